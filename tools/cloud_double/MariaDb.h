#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct st_mysql;

// A MariaDB server of its own, on loopback, in a data folder of its own.
class MariaDbServer {
public:
    ~MariaDbServer();
    // Creates the data folder, starts the server and waits until it answers.
    bool start(const QString& folder, QString* error);
    void stop();
    int port() const { return m_port; }
    QString socket() const { return m_socket; }

private:
    QProcess m_process;
    QString m_folder, m_socket;
    int m_port = 0;
};

// One client connection over the server's socket.
class MariaDbConnection {
public:
    struct Result {
        bool ok = false;
        bool hasRows = false;
        QStringList names;
        std::vector<std::vector<std::optional<QByteArray>>> rows;
        unsigned errorNumber = 0;
        QString error;
    };

    MariaDbConnection() = default;
    ~MariaDbConnection();
    MariaDbConnection(const MariaDbConnection&) = delete;
    MariaDbConnection& operator=(const MariaDbConnection&) = delete;

    bool open(const QString& socket, const QString& database, QString* error);
    void close();
    Result run(const QByteArray& sql);
    // Runs a script of statements ended by ";" at the end of a line; stops at the first error.
    bool runScript(const QString& script, QString* error);

private:
    st_mysql* m_db = nullptr;
};
