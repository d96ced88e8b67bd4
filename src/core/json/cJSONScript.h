#pragma once

#include "core/json/Json.h"

#include <QHash>
#include <QString>

#include <functional>

namespace vf::json {

// Evaluates a small template script written as a JSON list: texts are copied
// to the output, objects are commands (alert, input, switch, set, get, if,
// return; any other name becomes a "<%NAME(args)%>" placeholder).
class cJSONScript {
public:
    // Asks the user for a value; returns what was typed, empty when cancelled.
    using InputBox = std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)>;

    // Without an input box "input" reads as cancelled.
    void setInputBox(InputBox box) { m_input = std::move(box); }

    // Reads and evaluates the script; a script the reader faults on shows the
    // reader's errors ("Parser Error") and gives "".
    QString Eval(const QString& script);
    // Evaluates one read value.
    QString ExecCommand(const Value& value);

    static constexpr int kMaxNesting = 40;

private:
    QString command(const QString& name, const Value& arg);

    QHash<QString, QString> m_variables;
    int m_depth = 0;
    InputBox m_input;
};

} // namespace vf::json
