#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace vf::db {
class Connection;
}

namespace vf {

// What the opener of a screen tells it: the main window for a command, or another screen.
struct ScreenRequest {
    QObject* owner = nullptr; // the window that opens it (a QWidget)
    bool modal = true; // modal: the opener returns when the screen has closed
    int commandId = 0;
    QString key; // lower-case command key; the one the rights are checked on
    QString caption; // the command's caption (the report runner's report name)
    int windowIcon = 0; // image number of the menu icons; 0 none
    QString option; // a preset of the screen ("OptCompra", "OptRec", "OptProd")
    QDate day; // the day a screen opens on (the trip audit's drill-down)
    // A drill-down window (the trip audit's second instance), also without a day. While one is
    // on show another opens nothing: the screen sets *alreadyShown, or says so itself without it.
    bool drillDown = false;
    bool* alreadyShown = nullptr;
    // The connection the screen works on: the shared one unless the opener gives another.
    db::Connection* connection = nullptr;
    qint64 recordId = 0; // the record a screen opens on (the report runner's definition id, a stock voucher to modify)
    qint64 relatedId = 0; // a record shown with it (the prescription of the read trip `recordId`)
    // What a screen hands back to an opener that asks for it: whether its work wants the opener's
    // view loaded again, and the record it chose (the prescription confirmed for a trip).
    struct Reply {
        bool changed = false;
        qint64 recordId = 0;
    };
    Reply* reply = nullptr;
};

using ScreenOpener = std::function<void(const ScreenRequest&)>;

// The screens of every subsystem, by their form name ("FrmRodeos", "FrmTablero", ...). The
// program registers them at start from the list the build makes. Every way into a screen
// goes through `open`, which checks the signed-in profile's rights (the access check the
// main window installs) before anything is created, so a screen opened from another screen
// keeps to the same rights as the ribbon.
class ScreenRegistry {
public:
    // Whether a request for the screen may go on; the main window answers from the route
    // table and the profile's rights. No check installed: everything may open.
    using AccessCheck = std::function<bool(const QString& screen, const ScreenRequest& request)>;

    // Most screens need a database to work on; the maintenance screen also opens without one
    // (a restore when no database can be opened).
    enum class Needs { Connection, Nothing };
    void add(const QString& screen, ScreenOpener opener, Needs needs = Needs::Connection);
    void remove(const QString& screen) { m_entries.remove(screen); }
    bool has(const QString& screen) const { return m_entries.contains(screen); }
    QStringList names() const { return m_entries.keys(); }
    void clear();

    void setAccessCheck(AccessCheck check) { m_access = std::move(check); }

    // Registered and allowed to the profile: what enables a button that opens the screen.
    bool canOpen(const QString& screen, const QString& key = {}) const;
    // Opens the screen. False when it is not registered, when the profile may not use it
    // (said in a message), or when it needs a connection and there is none.
    bool open(const QString& screen, ScreenRequest request) const;

private:
    struct Entry {
        ScreenOpener opener;
        Needs needs = Needs::Connection;
    };
    QHash<QString, Entry> m_entries;
    AccessCheck m_access;
};

ScreenRegistry& screens();

// "No tiene permiso para usar esta opción."
const QString& textoSinPermiso();

} // namespace vf
