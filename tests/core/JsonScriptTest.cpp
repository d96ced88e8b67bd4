/*
 * Runs scripts written as JSON through Eval and compares the text they produce. The items of a
 * list are evaluated in order and their results joined; an object's key names either a built-in
 * command or a function that is written out as <%NAME(arguments)%>. Messages are captured by the
 * scripted services and input is answered by a callback, so no dialog is needed.
 */
#include "core/json/cJSONScript.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using vf::json::cJSONScript;

namespace {

// Wraps "x" in depth lists, for depth from 1 up: nested(3) gives [[["x"]]].
QString nested(int depth)
{
    return QStringLiteral("[") + QString(depth - 1, QLatin1Char('[')) + QStringLiteral("\"x\"")
        + QString(depth - 1, QLatin1Char(']')) + QStringLiteral("]");
}

} // namespace

TEST(JsonScript, CommandsAndValues)
{
    // Case is ignored by switch and by eq, but not by gt: "B" (66) sorts below "a" (97), so that
    // row gives no. An unknown comparison type takes the false branch, and set writes nothing
    // itself, hence "-C4".
    const struct {
        const char* script;
        const char* out;
    } cases[] = {
        { R"(["Hola ", "mundo"])", "Hola mundo" },
        { R"([null, [true, false], 12.5, ["a", 1e3]])", "nulltruefalse12.5a1000" },
        { R"([{"Price": "10"}])", "<%PRICE(10)%>" },
        { R"([{"total": {"a": "1", "b": "2"}}])", "<%TOTAL(1,2)%>" },
        { R"([{"return": "solo"}])", "solo" },
        { R"([{"switch": {"case": "B", "default": "ninguno",
              "items": [{"case": "a", "return": "uno"}, {"case": "b", "return": "dos"}]}}])",
            "dos" },
        { R"([{"switch": {"case": "z", "default": "ninguno", "items": [{"case": "a", "return": "uno"}]}}])",
            "ninguno" },
        { R"([{"set": {"name": "corral", "value": {"return": "C4"}}}, "-", {"get": {"name": "corral"}}])", "-C4" },
        { R"([{"get": {"name": "falta", "default": "sin dato"}}])", "sin dato" },
        { R"([{"if": {"value1": "ABC", "value2": "abc", "type": "eq", "true": "si", "false": "no"}}])", "si" },
        { R"([{"if": {"value1": "b", "value2": "a", "type": "gt", "true": "si", "false": "no"}}])", "si" },
        { R"([{"if": {"value1": "B", "value2": "a", "type": "gt", "true": "si", "false": "no"}}])", "no" },
        { R"([{"if": {"value1": "a", "value2": "a", "type": "lte", "true": "si", "false": "no"}}])", "si" },
        { R"([{"if": {"value1": "a", "value2": "a", "type": "raro", "true": "si", "false": "no"}}])", "no" },
        { R"([{"a": "1", "B": "2"}])", "<%A(1)%><%B(2)%>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // A new object for each row, so a variable stored by set is not carried in it to the next.
        cJSONScript s;
        EXPECT_EQ(s.Eval(QString::fromUtf8(c.script)).toStdString(), c.out);
    }
}

TEST(JsonScript, NumbersKeepThePointWhateverTheLocale)
{
    cJSONScript s;
    // Inside a call the comma separates arguments, so 0.25 written as 0,25 would look like two.
    EXPECT_EQ(s.Eval(QStringLiteral("[12.5, {\"n\": 0.25}]")), QStringLiteral("12.5<%N(0.25)%>"));
}

TEST(JsonScript, NestingIsCutAfterFortyOneLevels)
{
    cJSONScript s;
    EXPECT_EQ(s.Eval(nested(41)), QStringLiteral("x"));
    EXPECT_EQ(s.Eval(nested(42)), QStringLiteral("ERROR: Nesting level exceeded."));
    // The rest of the script still runs.
    const QString script = QStringLiteral("[") + nested(42).mid(1).chopped(1) + QStringLiteral(", \"fin\"]");
    // The outer brackets are swapped for a list with a second item, so "x" still sits 42 deep.
    // Just the item that goes too deep turns into the error text.
    EXPECT_EQ(s.Eval(script), QStringLiteral("ERROR: Nesting level exceeded.fin"));
}

TEST(JsonScript, AlertInputAndParserErrors)
{
    test::ScriptedServicesScope svc;
    cJSONScript s;
    EXPECT_EQ(s.Eval(QStringLiteral(R"(["a", {"alert": {"message": "Listo", "title": "Aviso"}}, "b"])")),
        QStringLiteral("ab"));
    // Asserted, because last() needs a recorded message. The alert itself adds nothing to the
    // output "ab".
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("Listo"));
    EXPECT_EQ(svc.messages->last().title, QStringLiteral("Aviso"));
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Information);

    QStringList asked;
    // Captures asked by reference, so the list must be alive whenever Eval meets an input command.
    s.setInputBox([&](const QString& prompt, const QString& title, const QString& def) {
        asked << prompt << title << def;
        return QStringLiteral("350");
    });
    EXPECT_EQ(s.Eval(QStringLiteral(R"([{"input": {"prompt": "Kilos", "title": "Carga", "default": "0"}}])")),
        QStringLiteral("350"));
    EXPECT_EQ(asked, (QStringList { QStringLiteral("Kilos"), QStringLiteral("Carga"), QStringLiteral("0") }));

    EXPECT_EQ(s.Eval(QStringLiteral("no es json")), QString());
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("Invalid JSON"));
    EXPECT_EQ(svc.messages->last().title, QStringLiteral("Parser Error"));
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Exclamation);

    // The reader keeps both items of an unclosed list, yet Eval returns no text once a fault is
    // reported.
    EXPECT_EQ(s.Eval(QStringLiteral(R"(["a", "b")")), QString());
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("Missing ']': [\"a\", \"b\"\r\n"));
}
