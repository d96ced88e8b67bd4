/*
 * Checks a lenient JSON reader: which loose syntax it accepts, what it keeps of a faulty text and
 * the exact wording of its error report. Table rows go through run, which renders the Value it
 * reads with dump, so a whole tree is compared as one string. The error text is shared between
 * calls and replaced by Leer_Json, so a test has to fetch Errores_Json before the next reading.
 */
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace vf::json;

namespace {

// Compact rendering of a read value: {k=v;...} [v,...] "text" 1.5 true null ~(empty)
QString dump(const Value& v)
{
    switch (v.type()) {
    // Kept apart from Null, because a value whose reading broke off stays empty: {"a":tru} gives
    // {a=~}, while {"a":null} gives {a=null}.
    case Value::Type::Empty:
        return QStringLiteral("~");
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Number:
        // Seventeen significant digits tell different doubles apart, and 'g' drops trailing zeros,
        // so -2.5e1 shows as -25.
        return QString::number(v.toNumber(), 'g', 17);
    case Value::Type::String:
        // Nothing is escaped here, so x"y is rendered as "x"y".
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    case Value::Type::Object: {
        QStringList parts;
        for (const auto& m : v.object())
            parts << m.key + QLatin1Char('=') + dump(m.value);
        return QLatin1Char('{') + parts.join(QLatin1Char(';')) + QLatin1Char('}');
    }
    case Value::Type::Array: {
        QStringList parts;
        for (const auto& item : v.array())
            parts << dump(item);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    }
    return {};
}

struct Case {
    const char* name;
    QString text;
    QString read; // dump of the result; "nothing" for no document
    QString errors; // exact error text
};

// An empty Value at the top means no document was read; "nothing" sets it apart from the ~ of an
// empty value inside a document.
QString run(const QString& text)
{
    const Value v = Leer_Json(text);
    return v.isEmpty() ? QStringLiteral("nothing") : dump(v);
}

// Ends each collected fault in the expected reports, so two faults make two lines; "Invalid JSON"
// stands without it.
const QString CRLF = QStringLiteral("\r\n");

} // namespace

TEST(JsonReader, DocumentsAndFaults)
{
    // Rows run from accepted texts through texts without a document to faults, where what was read
    // before the fault is kept. Positions count from 1: in {"a":tru} the t is character 6. In
    // [[fals]] the inner list stops at position 3 without moving on and the outer list tries its
    // next item there, so the message comes twice and the result is [[~],~].
    const std::vector<Case> cases = {
        { "flat row as the service sends it", QStringLiteral(R"([{"id":"7","nombre":"Maíz"}])"),
            QStringLiteral(R"([{id="7";nombre="Maíz"}])"), {} },
        { "empty array", QStringLiteral("[]"), QStringLiteral("[]"), {} },
        { "all value kinds", QStringLiteral(R"({"a":1,"b":-2.5e1,"c":true,"d":false,"e":null,"f":[],"g":{}})"),
            QStringLiteral("{a=1;b=-25;c=true;d=false;e=null;f=[];g={}}"), {} },
        { "single quotes and unquoted keys", QStringLiteral("{clave: 'x\"y', 'otra' : \"z'w\"}"),
            QStringLiteral("{clave=\"x\"y\";otra=\"z'w\"}"), {} },
        { "members need no comma", QStringLiteral(R"({"a":1 "b":2})"), QStringLiteral("{a=1;b=2}"), {} },
        { "blanks dropped from keys, quoted colon kept", QStringLiteral("{\" a b\" : 1, \"x:y\":2, u v:3}"),
            QStringLiteral("{ab=1;x:y=2;uv=3}"), {} },
        { "leading paren and comments", QStringLiteral("( // reply\n/* rows */ [1, /*x*/ 2] )"),
            QStringLiteral("[1,2]"), {} },
        { "text after the document ignored", QStringLiteral("[1] garbage {"), QStringLiteral("[1]"), {} },
        { "escapes", QStringLiteral(R"(["\"\\\/\'\b\f\n\r\t", "\u00e1\x", "\ud83d\ude00"])"),
            QStringLiteral("[\"\"\\/'\b\f\n\r\t\",\"áx\",\"") + QString::fromUtf8("😀") + QStringLiteral("\"]"), {} },
        { "\\u without four hex digits keeps the u", QStringLiteral(R"(["\u12g4"])"), QStringLiteral("[\"u12g4\"]"),
            {} },
        { "unterminated string runs to the end without fault", QStringLiteral("[\"abc"), QStringLiteral("[\"abc\"]"),
            QStringLiteral("Missing ']': [\"abc") + CRLF },
        { "numbers", QStringLiteral("[12.5, 1e3, -0.25, +4, .5, 5., 1E-2]"),
            QStringLiteral("[12.5,1000,-0.25,4,0.5,5,0.01]"), {} },
        { "number at the very end", QStringLiteral("[1, 2"), QStringLiteral("[1,2]"),
            QStringLiteral("Missing ']': [1, 2") + CRLF },

        { "empty text", QString(), QStringLiteral("nothing"), QStringLiteral("Invalid JSON") },
        { "blank text", QStringLiteral("  \r\n "), QStringLiteral("nothing"), QStringLiteral("Invalid JSON") },
        { "a scalar", QStringLiteral("\"x\""), QStringLiteral("nothing"), QStringLiteral("Invalid JSON") },
        { "an error page", QStringLiteral("<html>500</html>"), QStringLiteral("nothing"),
            QStringLiteral("Invalid JSON") },

        { "repeated key keeps members before it", QStringLiteral(R"({"a":1,"b":2,"a":3,"c":4})"),
            QStringLiteral("{a=1;b=2}"),
            QStringLiteral("This key is already associated with an element of this collection: a") + CRLF },
        { "keys compared with case", QStringLiteral(R"({"a":1,"A":2})"), QStringLiteral("{a=1;A=2}"), {} },
        { "missing ] reports the last 20 characters", QStringLiteral(R"(["uno", "dos", "tres", "cuatro")"),
            QStringLiteral(R"(["uno","dos","tres","cuatro"])"),
            QStringLiteral(R"(Missing ']': s", "tres", "cuatro")") + CRLF },
        { "missing }", QStringLiteral(R"({"a":1)"), QStringLiteral("{a=1}"),
            QStringLiteral(R"(Missing '}': {"a":1)") + CRLF },
        { "capitalised True is no value", QStringLiteral(R"({"a":True})"), QStringLiteral("{}"),
            QStringLiteral("Type mismatch: a") + CRLF },
        // the unread "tru}" is then taken as the next key, whose value is missing
        { "broken boolean keeps an empty value", QStringLiteral(R"({"a":tru})"), QStringLiteral("{a=~}"),
            QStringLiteral(R"(Invalid Boolean at position 6 : tru})") + CRLF + QStringLiteral("Type mismatch: tru}")
                + CRLF },
        { "broken null ends the list", QStringLiteral("[nul, 1]"), QStringLiteral("[~]"),
            QStringLiteral("Invalid null value at position 2 : nul, 1]") + CRLF },
        { "broken boolean in nested lists", QStringLiteral("[[fals]]"), QStringLiteral("[[~],~]"),
            QStringLiteral("Invalid Boolean at position 3 : fals]]") + CRLF
                + QStringLiteral("Invalid Boolean at position 3 : fals]]") + CRLF },
        { "ill-formed number in an array", QStringLiteral("[1, 1.2.3, 4]"), QStringLiteral("[1]"),
            QStringLiteral("Type mismatch: , 4]") + CRLF },
        { "huge number", QStringLiteral("[1e999]"), QStringLiteral("[]"), QStringLiteral("Overflow: ]") + CRLF },
        { "trailing comma in an array", QStringLiteral("[1,]"), QStringLiteral("[1]"),
            QStringLiteral("Type mismatch: ]") + CRLF },
        { "closing quote not followed by a colon", QStringLiteral(R"({"ab" 1})"), QStringLiteral("{ab=1}"),
            QStringLiteral("Invalid Key at position 7 : ab") + CRLF },
        { "nested fault leaves the list on the bad character", QStringLiteral(R"([{"a":x}, 2])"),
            QStringLiteral("[{}]"),
            QStringLiteral("Type mismatch: a") + CRLF + QStringLiteral("Type mismatch: x}, 2]") + CRLF },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede the Errores_Json check, as this call does the reading. Both sides become
        // std::string, which GoogleTest prints as plain text on a mismatch.
        EXPECT_EQ(run(c.text).toStdString(), c.read.toStdString());
        EXPECT_EQ(Errores_Json().toStdString(), c.errors.toStdString());
    }
}

TEST(JsonReader, ErrorTextEmptiedByNextReading)
{
    Leer_Json(QStringLiteral("x"));
    EXPECT_EQ(Errores_Json(), QStringLiteral("Invalid JSON"));
    // A faultless text, so anything still in the report would be left over from the failed reading
    // above.
    Leer_Json(QStringLiteral("[1]"));
    EXPECT_TRUE(Errores_Json().isEmpty());
}

TEST(JsonReader, NumbersIgnoreTheLocale)
{
    const QLocale before;
    // This locale writes the decimal sign as a comma, so a reader that followed it would not get
    // 12.5 from "12.5".
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const char* saved = setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the buffer behind the pointer.
    const std::string keep = saved ? saved : "C";
    setlocale(LC_NUMERIC, "es_AR.UTF-8"); // may be missing: the reader must not care either way
    const Value v = Leer_Json(QStringLiteral("[12.5]"));
    // Both locales are restored before the check, so later tests in the process run unaffected.
    setlocale(LC_NUMERIC, keep.c_str());
    QLocale::setDefault(before);
    EXPECT_DOUBLE_EQ(v.item(1).toNumber(), 12.5);
}

TEST(JsonReader, LookupsAndPositionsFromOne)
{
    const Value v = Leer_Json(QStringLiteral(R"([{"id":"3","kg":1500.5}, "b"])"));
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.array().size(), 2);
    EXPECT_EQ(v.item(1)["id"].toString(), QStringLiteral("3"));
    EXPECT_EQ(v.item(1)["kg"].toString(), QStringLiteral("1500.5"));
    EXPECT_TRUE(v.item(1)["falta"].isEmpty());
    // Valid positions are 1 and 2 here; 0 and 3 fall outside and give an empty Value.
    EXPECT_TRUE(v.item(0).isEmpty());
    EXPECT_TRUE(v.item(3).isEmpty());
    EXPECT_EQ(v.item(2).toString(), QStringLiteral("b"));
    EXPECT_TRUE(v["id"].isEmpty()); // a list has no members
}

TEST(JsonReader, LargeObjectKeepsOrderAndFindsKeys)
{
    QString text = QStringLiteral("{");
    // Counting down makes insertion order differ from sorted order: the first key must be k40,
    // where sorting would put k1 first.
    for (int k = 40; k > 0; --k)
        text += QStringLiteral("\"k%1\":%1,").arg(k);
    text += QStringLiteral("\"k7\":0}");
    const Value v = Leer_Json(text);
    // The second k7 adds no member, so the size stays 40. Asserted, because first() below needs a
    // non-empty list.
    ASSERT_EQ(v.object().size(), 40);
    EXPECT_EQ(v.object().keys().first(), QStringLiteral("k40"));
    EXPECT_EQ(v["k1"].toNumber(), 1);
    EXPECT_EQ(v["k33"].toNumber(), 33);
    EXPECT_EQ(
        Errores_Json(), QStringLiteral("This key is already associated with an element of this collection: k7\r\n"));
}

TEST(JsonReader, ObjectAtPositionLeavesPositionAfterBrace)
{
    const QString reply = QStringLiteral(R"([ {"a":"1"} , {"a":"2"}])");
    // Position 2 is the blank before the first brace; the call skips it.
    int pos = 2;
    Value first = Leer_Objeto_Json(reply, pos);
    EXPECT_EQ(first["a"].toString(), QStringLiteral("1"));
    // pos is now 12, just past the brace at 11; mid counts from 0, hence pos - 1.
    EXPECT_EQ(reply.mid(pos - 1, 2), QStringLiteral(" ,"));
    pos += 2;
    Value second = Leer_Objeto_Json(reply, pos);
    EXPECT_EQ(second["a"].toString(), QStringLiteral("2"));
    // The second object's brace is character 23, so pos is 24, the closing bracket. Counting from
    // 1, the last character's position equals the size.
    EXPECT_EQ(pos, reply.size());

    // Empties the error text, so the report checked below comes from the object reading alone.
    Leer_Json(QStringLiteral("[]"));
    int bad = 1;
    // Two blanks are skipped, so the report names position 3 although bad starts at 1. The result
    // is an object without members, not an empty Value.
    Value none = Leer_Objeto_Json(QStringLiteral("  x"), bad);
    EXPECT_TRUE(none.isObject());
    EXPECT_TRUE(none.object().isEmpty());
    EXPECT_EQ(Errores_Json(), QStringLiteral("Invalid Object at position 3 : x\r\n"));
}

TEST(JsonReader, DeepNestingIsAFaultNotACrash)
{
    // The brackets balance, so depth is the only thing wrong with this text.
    const QString text = QString(20000, QLatin1Char('[')) + QString(20000, QLatin1Char(']'));
    const Value v = Leer_Json(text);
    EXPECT_TRUE(v.isArray());
    EXPECT_TRUE(Errores_Json().contains(QStringLiteral("Out of stack space")));

    // A hundred levels must still pass, so the limit has to lie above that and below 20000.
    QString ok = QString(100, QLatin1Char('[')) + QString(100, QLatin1Char(']'));
    Leer_Json(ok);
    EXPECT_TRUE(Errores_Json().isEmpty());
}

TEST(JsonReader, ValueConversions)
{
    const Value v = Leer_Json(QStringLiteral(R"({"s":"12.5","n":3,"t":true,"z":null})"));
    EXPECT_DOUBLE_EQ(v["s"].toNumber(), 12.5);
    EXPECT_EQ(v["n"].toString(), QStringLiteral("3"));
    // True converts to -1, not 1, and its text form is capitalised, unlike the literal in JSON.
    EXPECT_EQ(v["t"].toNumber(), -1);
    EXPECT_EQ(v["t"].toString(), QStringLiteral("True"));
    EXPECT_TRUE(v["z"].isNull());
    EXPECT_TRUE(v["z"].toVariant().isNull());
    EXPECT_FALSE(v["falta"].toVariant().isValid());
    // toVariant keeps the kind of the value: "12.5" stays a string although toNumber reads it as
    // 12.5.
    EXPECT_EQ(v["s"].toVariant(), QVariant(QStringLiteral("12.5")));
}
