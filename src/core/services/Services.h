#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Every message box, input box, file dialog, desktop call and "now" of the system goes
// through these interfaces, so tests can answer them.
namespace vf {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;
    // An empty title means the program title.
    virtual MsgResult show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) = 0;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Empty result: cancelled.
    virtual QString openFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString folder(const QString& caption, const QString& dir) = 0;
};

class DesktopService {
public:
    virtual ~DesktopService() = default;
    // Opens a document or an address with the desktop's default program.
    virtual bool open(const QString& pathOrUrl) = 0;
    // Starts a desktop program with its arguments, no shell between; false when it cannot be
    // started or reports a failure.
    virtual bool launch(const QString& program, const QStringList& arguments)
    {
        Q_UNUSED(program);
        Q_UNUSED(arguments);
        return false;
    }
};

class InputService {
public:
    virtual ~InputService() = default;
    // A line of text asked for under a prompt; a masked one shows "*" for every character.
    // Nothing: cancelled. An empty title means the program title.
    virtual std::optional<QString> text(
        const QString& prompt, const QString& title, const QString& initial, bool masked)
        = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time of day as a QDateTime in UTC, as dates from the database are
    // (db::calendarDateTime): no zone rule moves either.
    virtual QDateTime now() const = 0;
};

// The services in force; the program installs the widget ones, tests scripted ones.
struct ServiceSet {
    std::shared_ptr<MessageService> messages;
    std::shared_ptr<FileDialogService> files;
    std::shared_ptr<DesktopService> desktop;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<InputService> inputs;
};

ServiceSet& services();
void installServices(ServiceSet set);
// Headless defaults: messages answer the default button, dialogs and input boxes cancel, the clock is real.
ServiceSet headlessServices();

const QString& programTitle(); // "Velmor FeedLot"

// Shortcuts.
MsgResult msgBox(
    const QString& text, MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok, const QString& title = {});
void inform(const QString& text, const QString& title = {});
void warn(const QString& text, const QString& title = {});
void critical(const QString& text, const QString& title = {});
bool askYesNo(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Question);
// InputBox: the text typed, nothing when cancelled.
std::optional<QString> inputBox(
    const QString& prompt, const QString& title = {}, const QString& initial = {}, bool masked = false);

QDateTime now();
QDate today();

} // namespace vf
