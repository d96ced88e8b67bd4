#pragma once

#include "MariaDb.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct HttpRequest {
    QByteArray method, target, path, query;
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
};

struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool drop = false; // close the connection without answering
    bool silent = false; // keep the connection open and never answer
};

// Minimal HTTP/1.1 server: keep-alive, Content-Length bodies on any method.
class HttpListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    HttpListener(Handler handler, QObject* parent = nullptr);
    ~HttpListener() override;
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    void close();

private:
    void onConnection();
    void onData(QTcpSocket* s);
    void send(QPointer<QTcpSocket> s, const HttpReply& r, bool keepAlive);

    QTcpServer m_server;
    Handler m_handler;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Ready database pairs (main and shared endpoint) kept by worker threads, so
// that a session starts at once: new pairs are created ahead, and the pairs of
// closed sessions are emptied and given out again.
class DatabasePool {
public:
    DatabasePool(QString socket, int spare, int workers);
    ~DatabasePool();
    int take(QString* error); // waits for a ready pair
    void giveBack(int id);
    static QString mainName(int id) { return QStringLiteral("vf%1_principal").arg(id); }
    static QString sharedName(int id) { return QStringLiteral("vf%1_compartida").arg(id); }

private:
    void work();
    bool create(MariaDbConnection& admin, int id, QString* error);
    bool clean(MariaDbConnection& admin, int id);

    QString m_socket;
    int m_spare;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<int> m_ready, m_dirty;
    int m_next = 1;
    int m_creating = 0;
    bool m_stop = false;
    QString m_error;
    std::vector<std::thread> m_threads;
    QStringList m_mainTables, m_sharedTables;
    QString m_mainScript, m_sharedScript;
};

// One test's own service: its endpoints on a port of their own, its databases,
// its request log and its faults.
class DoubleSession : public QObject {
    Q_OBJECT
public:
    DoubleSession(int id, const QString& socket, DatabasePool& pool, QObject* parent = nullptr);
    ~DoubleSession() override;
    bool create(QString* error);
    void drop();
    int id() const { return m_id; }
    quint16 port() const { return m_http->port(); }
    QString mainDatabase() const;
    QString sharedDatabase() const;
    bool closed() const { return m_closed; }

private:
    struct Fault {
        int nth = 0; // the Nth service request after the faults were set
        QRegularExpression pattern; // or every request whose body matches
        int remaining = -1; // times left for a pattern fault; -1: always
        int status = 0;
        QByteArray body; // the reply's text instead of the default error page
        int delayMs = 0;
        bool drop = false;
        bool silent = false;
    };

    HttpReply handle(const HttpRequest& r);
    HttpReply service(const HttpRequest& r, MariaDbConnection& db, bool logged);
    HttpReply control(const HttpRequest& r);
    bool setFaults(const QByteArray& json, QString* error);

    int m_id;
    QString m_socket;
    DatabasePool& m_pool;
    std::unique_ptr<HttpListener> m_http;
    MariaDbConnection m_main, m_shared;
    QJsonArray m_log;
    std::vector<Fault> m_faults;
    int m_counted = 0;
    int m_sequence = 0;
    QByteArray m_user, m_password;
    bool m_closed = false;
};

// The daemon: the MariaDB server, the control endpoint and the sessions.
class DoubleServer : public QObject {
    Q_OBJECT
public:
    explicit DoubleServer(QObject* parent = nullptr);
    ~DoubleServer() override;
    bool start(const QString& runFolder, const QString& stateFile, int idleSeconds, QString* error);

private:
    HttpReply control(const HttpRequest& r);
    void touch();
    void shutdown();

    MariaDbServer m_maria;
    std::unique_ptr<DatabasePool> m_pool;
    std::unique_ptr<HttpListener> m_http;
    std::map<int, std::unique_ptr<DoubleSession>> m_sessions;
    QString m_runFolder, m_stateFile, m_odbcFolder, m_password;
    QTimer m_idle;
    int m_idleSeconds = 0;
};
