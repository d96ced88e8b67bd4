/*
 * Holds the one set of services behind message boxes, input boxes, file dialogs, desktop calls and
 * the clock, plus free functions that forward to it. Calls such as inform and askYesNo go through
 * msgBox to the set in current(), which starts out headless and is replaced member by member in
 * installServices. The headless classes answer at once without showing anything, so code that asks
 * the user also runs without a screen.
 */
#include "core/services/Services.h"

#include <QUrl>

namespace vf {

namespace {

// Answers without showing anything: Ok where the button set has it, otherwise No. A YesNo or
// YesNoCancel question is therefore declined, and askYesNo returns false.
class HeadlessMessages : public MessageService {
public:
    MsgResult show(const QString&, MsgIcon, MsgButtons b, const QString&) override
    {
        switch (b) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return MsgResult::Ok;
        default:
            return MsgResult::No;
        }
    }
};

class NoFiles : public FileDialogService {
public:
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
};

class NoDesktop : public DesktopService {
public:
    bool open(const QString&) override { return false; }
};

class NoInputs : public InputService {
public:
    std::optional<QString> text(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
};

class SystemClock : public Clock {
public:
    // The local calendar date and time, held as UTC like every date read from the database,
    // so the two compare as the wall clock shows them.
    QDateTime now() const override
    {
        // Relabels the local reading as UTC without converting it: 22:30 on 5 March at UTC-3 stays
        // 22:30 on 5 March, where a conversion would give 01:30 on the 6th and move today() a day
        // ahead.
        const QDateTime local = QDateTime::currentDateTime();
        return QDateTime(local.date(), local.time(), Qt::UTC);
    }
};

ServiceSet& current()
{
    // Built on first use, so a call made before any installServices still finds a full set.
    static ServiceSet s = headlessServices();
    return s;
}

} // namespace

ServiceSet headlessServices()
{
    return ServiceSet { std::make_shared<HeadlessMessages>(), std::make_shared<NoFiles>(),
        std::make_shared<NoDesktop>(), std::make_shared<SystemClock>(), std::make_shared<NoInputs>() };
}

// The reference is to the live set. Members changed through it must stay non-null, because msgBox,
// inputBox and now() dereference them unchecked.
ServiceSet& services()
{
    return current();
}

void installServices(ServiceSet set)
{
    ServiceSet& c = current();
    // A null member falls back to the headless service, not to the one installed before: a set
    // holding only messages also puts the real clock back.
    const ServiceSet d = headlessServices();
    c.messages = set.messages ? set.messages : d.messages;
    c.files = set.files ? set.files : d.files;
    c.desktop = set.desktop ? set.desktop : d.desktop;
    c.clock = set.clock ? set.clock : d.clock;
    c.inputs = set.inputs ? set.inputs : d.inputs;
}

const QString& programTitle()
{
    static const QString t = QStringLiteral("Velmor FeedLot");
    return t;
}

MsgResult msgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    return current().messages->show(text, icon, buttons, title.isEmpty() ? programTitle() : title);
}

void inform(const QString& text, const QString& title)
{
    msgBox(text, MsgIcon::Information, MsgButtons::Ok, title);
}

void warn(const QString& text, const QString& title)
{
    msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok, title);
}

void critical(const QString& text, const QString& title)
{
    msgBox(text, MsgIcon::Critical, MsgButtons::Ok, title);
}

bool askYesNo(const QString& text, const QString& title, MsgIcon icon)
{
    return msgBox(text, icon, MsgButtons::YesNo, title) == MsgResult::Yes;
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& initial, bool masked)
{
    return current().inputs->text(prompt, title.isEmpty() ? programTitle() : title, initial, masked);
}

QDateTime now()
{
    return current().clock->now();
}

QDate today()
{
    return now().date();
}

} // namespace vf
