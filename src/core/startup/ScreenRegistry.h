#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace vf {

// What the main window tells a screen when it opens it for a command.
struct ScreenRequest {
    QObject* owner = nullptr; // the main window (a QWidget)
    bool modal = true; // modal: the opener returns when the screen has closed
    int commandId = 0;
    QString key; // lower-case command key
    QString caption; // the command's caption (the report runner's report name)
    int windowIcon = 0; // image number of the menu icons; 0 none
    QString option; // a preset of the screen ("OptCompra", "OptRec", "OptProd")
};

using ScreenOpener = std::function<void(const ScreenRequest&)>;

// The screens of every subsystem, by their form name ("FrmRodeos", "FrmTablero", ...).
// A subsystem's screens library registers its openers at start; a command whose screen
// is not registered shows in the ribbon but cannot be chosen.
class ScreenRegistry {
public:
    void add(const QString& screen, ScreenOpener opener) { m_openers.insert(screen, std::move(opener)); }
    void remove(const QString& screen) { m_openers.remove(screen); }
    bool has(const QString& screen) const { return m_openers.contains(screen); }
    // False when the screen is not registered.
    bool open(const QString& screen, const ScreenRequest& request) const;
    void clear() { m_openers.clear(); }

private:
    QHash<QString, ScreenOpener> m_openers;
};

ScreenRegistry& screens();

} // namespace vf
