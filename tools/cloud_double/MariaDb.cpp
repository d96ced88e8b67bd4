/*
 * Runs a private MariaDB server as a child process and speaks to it through the MySQL C client.
 * MariaDbServer::start fills a data folder, launches mariadbd and polls it with short-lived
 * MariaDbConnection objects until one can log in over the socket file. After that, callers open
 * their own connections on that socket, and run copies each result into plain Qt values, so no
 * client library memory leaves this code. Failures come back as text, through an error pointer or
 * inside Result.
 */
#include "MariaDb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <mysql.h>

#include <unistd.h>

namespace {

// Binding to port 0 makes the system pick an unused port. The probe socket closes on return, so
// the number is only a candidate until mariadbd binds it; 0 means that no port could be had.
int freePort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

// The PATH is searched first, then the system folders, because /usr/sbin is often missing from an
// ordinary user's PATH. The result is empty when neither search finds the program.
QString program(const char* name)
{
    QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(
            QString::fromLatin1(name), { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin") });
    return p;
}

} // namespace

MariaDbServer::~MariaDbServer()
{
    stop();
}

bool MariaDbServer::start(const QString& folder, QString* error)
{
    m_folder = folder;
    const QString data = folder + QStringLiteral("/data");
    m_socket = folder + QStringLiteral("/mysql.sock");
    QDir().mkpath(folder);

    const QString install = program("mariadb-install-db");
    const QString server = program("mariadbd");
    if (install.isEmpty() || server.isEmpty()) {
        *error = QStringLiteral("mariadb-install-db or mariadbd not found (package mariadb-server)");
        return false;
    }
    // mariadbd refuses to run as root unless --user=root says so explicitly.
    const bool root = geteuid() == 0;
    // A temporary folder of its own: servers started side by side would share /tmp's names.
    QDir().mkpath(folder + QStringLiteral("/tmp"));
    // Both the install step and the server get these options: a data folder created with one
    // lower-case-table-names value must be served with the same one.
    QStringList common { QStringLiteral("--tmpdir=") + folder + QStringLiteral("/tmp"),
        QStringLiteral("--lower-case-table-names=1"), QStringLiteral("--innodb-file-per-table=0"),
        QStringLiteral("--innodb-buffer-pool-size=32M"), QStringLiteral("--innodb-log-file-size=16M") };
    {
        QProcess p;
        // --no-defaults has to be the first argument, and it keeps the machine's own configuration
        // files out. The normal authentication method leaves root with an empty password, which is
        // how open logs in.
        QStringList args { QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
            QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
            QStringLiteral("--skip-name-resolve") };
        if (root)
            args << QStringLiteral("--user=root");
        args << common;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(install, args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            *error = QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(p.readAll()).right(2000);
            return false;
        }
    }

    // Each attempt takes a new port, since another process may grab the candidate before mariadbd
    // does.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        // The data is disposable, so the flush, doublewrite and binary log settings give up crash
        // safety for speed. The empty sql-mode turns strict mode off, so unfit values are adjusted
        // with a warning instead of rejected.
        QStringList args { QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
            QStringLiteral("--socket=") + m_socket, QStringLiteral("--port=") + QString::number(m_port),
            QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--skip-name-resolve"),
            QStringLiteral("--pid-file=") + folder + QStringLiteral("/mysql.pid"),
            QStringLiteral("--log-error=") + folder + QStringLiteral("/mysql.err"), QStringLiteral("--sql-mode="),
            QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--collation-server=utf8mb4_general_ci"),
            QStringLiteral("--default-storage-engine=InnoDB"), QStringLiteral("--innodb-flush-log-at-trx-commit=0"),
            QStringLiteral("--innodb-doublewrite=0"), QStringLiteral("--skip-log-bin"),
            QStringLiteral("--max-connections=1000") };
        if (root)
            args << QStringLiteral("--user=root");
        args << common;
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(server, args);
        if (!m_process.waitForStarted(10000)) {
            *error = QStringLiteral("mariadbd did not start");
            return false;
        }
        // A started process is not yet a listening one. A successful login over the socket is the
        // proof of readiness, tried about every 50 ms for up to a minute.
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            MariaDbConnection c;
            QString ignored;
            if (c.open(m_socket, {}, &ignored))
                return true;
            QThread::msleep(50);
        }
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QFile log(folder + QStringLiteral("/mysql.err"));
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("mariadbd did not answer: ") + QString::fromLocal8Bit(log.readAll()).right(2000);
    return false;
}

// SIGTERM lets the server shut down in order; it is killed only after 15 seconds. Calling this
// again once the process has ended does nothing.
void MariaDbServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

MariaDbConnection::~MariaDbConnection()
{
    close();
}

bool MariaDbConnection::open(const QString& socket, const QString& database, QString* error)
{
    // Closing first lets one object be reopened without leaking its previous handle.
    close();
    m_db = mysql_init(nullptr);
    const QByteArray sock = QFile::encodeName(socket);
    const QByteArray db = database.toUtf8();
    // The character set must be set after mysql_init and before connecting to apply to the
    // session.
    mysql_options(m_db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(
            m_db, "localhost", "root", "", db.isEmpty() ? nullptr : db.constData(), 0, sock.constData(), 0)) {
        *error = QString::fromUtf8(mysql_error(m_db));
        // The message belongs to the handle, so it is copied out before the handle is closed.
        close();
        return false;
    }
    return true;
}

void MariaDbConnection::close()
{
    if (m_db)
        mysql_close(m_db);
    m_db = nullptr;
}

MariaDbConnection::Result MariaDbConnection::run(const QByteArray& sql)
{
    Result r;
    if (!m_db) {
        r.error = QStringLiteral("not connected");
        return r;
    }
    // The length is passed explicitly, so a statement may contain zero bytes.
    if (mysql_real_query(m_db, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
        r.errorNumber = mysql_errno(m_db);
        r.error = QString::fromUtf8(mysql_error(m_db));
        return r;
    }
    r.ok = true;
    // No columns means a statement such as INSERT, which succeeds with hasRows still false. A
    // SELECT that matches nothing has columns, so it gives hasRows true and an empty rows.
    if (mysql_field_count(m_db) == 0)
        return r;
    MYSQL_RES* res = mysql_store_result(m_db);
    if (!res) {
        r.ok = false;
        r.errorNumber = mysql_errno(m_db);
        r.error = QString::fromUtf8(mysql_error(m_db));
        return r;
    }
    r.hasRows = true;
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < n; ++i)
        r.names << QString::fromUtf8(fields[i].name, int(fields[i].name_length));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        unsigned long* lengths = mysql_fetch_lengths(res);
        std::vector<std::optional<QByteArray>> values;
        values.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            // A null pointer is SQL NULL and becomes nullopt, distinct from an empty string. The
            // lengths array keeps zero bytes inside values intact.
            if (row[i])
                values.emplace_back(QByteArray(row[i], qsizetype(lengths[i])));
            else
                values.emplace_back(std::nullopt);
        }
        r.rows.push_back(std::move(values));
    }
    mysql_free_result(res);
    return r;
}

// Lines gather until one ends in ";". For "CREATE TABLE t (", "a INT" and ");" the third line
// triggers a single run of all three. Statements run before a failing one stay in effect.
bool MariaDbConnection::runScript(const QString& script, QString* error)
{
    QString statement;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QStringLiteral("--")) || t.isEmpty())
            continue;
        statement += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            const Result r = run(statement.toUtf8());
            if (!r.ok) {
                *error = r.error;
                return false;
            }
            statement.clear();
        }
    }
    return true;
}
