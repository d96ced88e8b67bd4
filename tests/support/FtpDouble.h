#pragma once

#include "core/startup/InstallSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimeZone>

#include <memory>

namespace vf::test {

// A scripted FTP server on loopback, in a thread of its own so a blocking client in the test's
// thread can talk to it. It speaks USER, PASS, PWD, CWD, EPSV/PASV, TYPE, FEAT, MLSD and LIST (the
// Unix form), MKD, RMD, STOR, RETR, SIZE, RNFR/RNTO, DELE and QUIT over a small tree of folders
// and files in memory, keeps every command it was sent, fails the commands it is told to, and can
// accept connections and never answer.
class FtpDouble {
public:
    struct Entry {
        QString name;
        bool folder = false;
        qint64 size = 0;
        QDateTime modified = QDateTime(QDate(2024, 3, 15), QTime(10, 0), Qt::UTC);
    };

    FtpDouble();
    ~FtpDouble();

    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>", what the client takes as its server.
    QString host() const;

    // The update check's settings for this server's account: the update folder, the codes "VF"
    // (program) and "DS" (synchronisation tool), the maker's https addresses and short time-outs.
    startup::UpdateSettings updateSettings(const QString& folder) const;

    // The account; a login with anything else is refused (530).
    void setAccount(const QString& user, const QString& password);
    // Folders are absolute paths ("/pub/velmor"); their parents are made too.
    void addFolder(const QString& path);
    void addFile(const QString& folder, const QString& name, qint64 size,
        const QDateTime& modified = QDateTime(QDate(2024, 3, 15), QTime(10, 0), Qt::UTC));
    void setFileContent(const QString& path, const QByteArray& content);
    QByteArray fileContent(const QString& path) const;
    bool exists(const QString& path) const;
    // Without MLSD the server neither lists it in FEAT nor understands it.
    void setMlsd(bool offered);
    // Each command named here (its verb, "MKD") is answered with 550.
    void failCommand(const QString& verb);
    // New connections are accepted and never answered.
    void setSilent(bool silent);

    // Every command received, as sent ("CWD /a/"), in order; clearLog empties it.
    QStringList log() const;
    QStringList commands(const QString& verb) const; // the arguments sent with that verb
    void clearLog();

    // Shared with the server's thread.
    struct State {
        mutable QMutex mutex;
        QString user = QStringLiteral("velmor");
        QString password = QStringLiteral("clave");
        QMap<QString, QMap<QString, Entry>> folders; // path -> name -> entry
        QMap<QString, QByteArray> contents;
        QSet<QString> failing;
        bool mlsd = true;
        bool silent = false;
        QStringList log;
    };

private:
    std::shared_ptr<State> m_state;
    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
};

} // namespace vf::test
