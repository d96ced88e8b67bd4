/*
 * Turns a JSON script into one output string. Eval reads the text and joins the results of the
 * top-level elements; ExecCommand turns a value into text and hands each object member to command,
 * which calls ExecCommand again for its arguments, so commands nest freely. The depth counter and
 * the variables are shared by these calls, and variables set in one Eval are still there in the
 * next.
 */
#include "core/json/cJSONScript.h"

#include "core/services/Services.h"

#include <QStringList>

namespace vf::json {

namespace {

// Counts one nesting level for as long as it lives, so each return path of ExecCommand, and an
// exception too, gives the level back.
struct DepthGuard {
    explicit DepthGuard(int& d)
        : depth(d)
    {
        ++depth;
    }
    ~DepthGuard() { --depth; }
    int& depth;
};

} // namespace

QString cJSONScript::Eval(const QString& script)
{
    const Value doc = Leer_Json(script);
    const QString errors = Errores_Json();
    if (doc.isEmpty() || !errors.isEmpty()) {
        msgBox(errors, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Parser Error"));
        return {};
    }
    if (!doc.isArray())
        return ExecCommand(doc);
    QString out;
    for (const Value& element : doc.array()) {
        if (element.isNull())
            out += QStringLiteral("null");
        else if (element.isString())
            out += element.toString();
        else
            out += ExecCommand(element);
    }
    return out;
}

QString cJSONScript::ExecCommand(const Value& value)
{
    // Tested before the guard counts this call: the outermost call sees 0 and the one that sees 40
    // still runs, so 41 can be active. The message becomes part of the output and evaluation goes
    // on after it.
    if (m_depth > kMaxNesting)
        return QStringLiteral("ERROR: Nesting level exceeded.");
    DepthGuard guard(m_depth);

    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::String:
        return value.toString();
    case Value::Type::Array: {
        QString out;
        for (const Value& item : value.array())
            out += ExecCommand(item);
        return out;
    }
    case Value::Type::Object: {
        QString out;
        // The members of one object run in order and their results are joined, so one object can
        // hold several commands.
        for (const Object::Member& m : value.object())
            out += command(m.key.toLower(), m.value);
        return out;
    }
    case Value::Type::Number:
    case Value::Type::Empty:
        break;
    }
    return value.toString().replace(QLatin1Char(','), QLatin1Char('.'));
}

QString cJSONScript::command(const QString& name, const Value& arg)
{
    // Evaluates a member only when called, so commands inside a branch that is not taken have no
    // effect.
    const auto member = [&](const char* key) { return ExecCommand(arg[key]); };

    if (name == QLatin1String("alert")) {
        msgBox(member("message"), MsgIcon::Information, MsgButtons::Ok, member("title"));
        return {};
    }
    if (name == QLatin1String("input")) {
        // Separate locals fix the order in which the members run, and they run even without an
        // input box.
        const QString prompt = member("prompt");
        const QString title = member("title");
        const QString defaultText = member("default");
        return m_input ? m_input(prompt, title, defaultText) : QString();
    }
    if (name == QLatin1String("switch")) {
        const QString wanted = member("case").toLower();
        // The first matching item wins and later ones are not evaluated; case is ignored on both
        // sides.
        for (const Value& item : arg["items"].array()) {
            if (ExecCommand(item["case"]).toLower() == wanted)
                return ExecCommand(item["return"]);
        }
        return member("default");
    }
    if (name == QLatin1String("set")) {
        m_variables.insert(arg["name"].toString(), member("value"));
        return {};
    }
    if (name == QLatin1String("get")) {
        const QString stored = ExecCommand(Value(m_variables.value(member("name"))));
        // A variable holding an empty text counts as unset and gives the default.
        return stored.isEmpty() ? member("default") : stored;
    }
    if (name == QLatin1String("if")) {
        const QString a = member("value1");
        const QString b = member("value2");
        const QString type = member("type").toLower();
        // Stays false for an unknown type, which then selects the "false" member.
        bool holds = false;
        if (type == QLatin1String("eq"))
            holds = a.compare(b, Qt::CaseInsensitive) == 0;
        else if (type == QLatin1String("gt"))
            holds = a.compare(b) > 0;
        else if (type == QLatin1String("lt"))
            holds = a.compare(b) < 0;
        else if (type == QLatin1String("gte"))
            holds = a.compare(b) >= 0;
        else if (type == QLatin1String("lte"))
            holds = a.compare(b) <= 0;
        return holds ? member("true") : member("false");
    }
    if (name == QLatin1String("return"))
        return ExecCommand(arg);

    // Member names are dropped and only their values are listed: {"total": {"a": "x", "b": "y"}}
    // gives <%TOTAL(x,y)%>.
    QString args;
    if (arg.isObject()) {
        QStringList parts;
        for (const Object::Member& m : arg.object())
            parts << ExecCommand(m.value);
        args = parts.join(QLatin1Char(','));
    } else {
        args = ExecCommand(arg);
    }
    return QStringLiteral("<%") + name.toUpper() + QLatin1Char('(') + args + QStringLiteral(")%>");
}

} // namespace vf::json
