#pragma once

#include "core/services/Services.h"

#include <QDateTime>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace vf::test {

struct ShownMessage {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
};

// Message boxes answered from a script; every text shown is kept.
class ScriptedMessages : public MessageService {
public:
    MsgResult show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) override;
    void answer(MsgResult r) { answers.push_back(r); }
    const ShownMessage& last() const { return shown.back(); }
    QStringList texts() const;

    std::deque<MsgResult> answers; // when empty: Ok, or No for questions
    std::vector<ShownMessage> shown;
};

class ScriptedFiles : public FileDialogService {
public:
    QString openFile(const QString&, const QString&, const QString&) override { return next(); }
    QString saveFile(const QString& caption, const QString& dir, const QString& filter) override
    {
        saved.push_back({ caption, dir, filter });
        return next();
    }
    QString folder(const QString&, const QString&) override { return next(); }
    QString next();
    std::deque<QString> answers;
    struct SaveAsked {
        QString caption;
        QString dir;
        QString filter;
    };
    std::vector<SaveAsked> saved; // the save dialogs shown
};

class RecordingDesktop : public DesktopService {
public:
    bool open(const QString& p) override
    {
        opened << p;
        return true;
    }
    bool launch(const QString& program, const QStringList& arguments) override
    {
        launched.push_back(QStringList { program } + arguments);
        return launchResult;
    }
    QStringList opened;
    std::vector<QStringList> launched; // each: the program, then its arguments
    bool launchResult = true;
};

// Input boxes answered from a script (nothing: cancelled); every prompt asked is kept.
class ScriptedInputs : public InputService {
public:
    struct Asked {
        QString prompt;
        QString title;
        bool masked = false;
        QString initial;
    };
    std::optional<QString> text(
        const QString& prompt, const QString& title, const QString& initial, bool masked) override;
    void answer(std::optional<QString> a) { answers.push_back(std::move(a)); }
    std::deque<std::optional<QString>> answers; // when empty: cancelled
    std::vector<Asked> asked;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime t = QDateTime(QDate(2024, 3, 15), QTime(10, 0)))
        : current(std::move(t))
    { }
    QDateTime now() const override { return current; }
    void advanceSecs(qint64 s) { current = current.addSecs(s); }
    QDateTime current;
};

// Installs scripted services for the life of a test and restores headless ones after.
class ScriptedServicesScope {
public:
    ScriptedServicesScope();
    ~ScriptedServicesScope();
    std::shared_ptr<ScriptedMessages> messages;
    std::shared_ptr<ScriptedFiles> files;
    std::shared_ptr<RecordingDesktop> desktop;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<ScriptedInputs> inputs;
};

} // namespace vf::test
