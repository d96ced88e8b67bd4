/*
 * Replaces message boxes, file dialogs and input boxes with queues of prepared answers, taken from
 * the front in the order the test gave them. ScriptedServicesScope installs the doubles and shares
 * their ownership, so a test can read what was recorded while they are in use.
 */
#include "support/ScriptedServices.h"

namespace vf::test {

MsgResult ScriptedMessages::show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    shown.push_back({ text, icon, buttons, title });
    if (!answers.empty()) {
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    // With no answer left, a box with Ok or OkCancel gives Ok and the other button sets give No.
    return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? MsgResult::Ok : MsgResult::No;
}

QStringList ScriptedMessages::texts() const
{
    QStringList l;
    for (const auto& m : shown)
        l << m.text;
    return l;
}

std::optional<QString> ScriptedInputs::text(
    const QString& prompt, const QString& title, const QString& initial, bool masked)
{
    asked.push_back({ prompt, title, masked, initial });
    if (answers.empty())
        return std::nullopt;
    // Whether the answer was a cancel is noted before value_or turns it into an empty string, so a
    // typed empty text stays distinct from a cancel.
    const bool cancelled = !answers.front().has_value();
    const QString a = answers.front().value_or(QString());
    answers.pop_front();
    if (cancelled)
        return std::nullopt;
    return a;
}

QString ScriptedFiles::next()
{
    if (answers.empty())
        return {};
    QString s = answers.front();
    answers.pop_front();
    return s;
}

ScriptedServicesScope::ScriptedServicesScope()
    : messages(std::make_shared<ScriptedMessages>())
    , files(std::make_shared<ScriptedFiles>())
    , desktop(std::make_shared<RecordingDesktop>())
    , clock(std::make_shared<FakeClock>())
    , inputs(std::make_shared<ScriptedInputs>())
{
    installServices(ServiceSet { messages, files, desktop, clock, inputs });
}

ScriptedServicesScope::~ScriptedServicesScope()
{
    installServices(headlessServices());
}

} // namespace vf::test
