/*
 * Answers SQL sent over HTTP with JSON rows, backed by a MariaDB server started for the run. A
 * POST to the control port takes an id from the pool, opens a session on that id's two databases
 * and returns the session's own port. A request to the session passes authorisation, then the
 * choice of a fault, then the database, and is logged last. A closed session gives its id back,
 * and pool threads empty or rebuild the databases. HTTP runs on the Qt event loop, and what the
 * pool threads change is guarded by the pool's mutex. Teardown goes sessions, pool, MariaDB.
 */
#include "DoubleServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrlQuery>

#include <mysql.h>

namespace {

// A status outside the list still gets a phrase, so a fault may ask for another number, 503 for
// example, and the status line stays complete.
const char* reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// A value that is not an array is sent as an object, so a plain string or number would come out as
// {}.
HttpReply jsonReply(const QJsonValue& v, int status = 200)
{
    HttpReply r;
    r.status = status;
    if (v.isArray())
        r.body = QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    else
        r.body = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    return r;
}

HttpReply textReply(int status, const QString& text)
{
    HttpReply r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body = text.toUtf8();
    return r;
}

// A JSON string as PHP's json_encode writes it: "/" and every non-ASCII
// character escaped.
void phpString(QByteArray& out, const QByteArray& utf8)
{
    out += '"';
    const QString s = QString::fromUtf8(utf8);
    // The loop walks UTF-16 units, so a character outside the basic plane gives two escapes, one
    // for each surrogate, as JSON requires.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (u < 0x20 || u > 0x7e)
                out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0')).toLatin1();
            else
                out += char(u);
        }
    }
    out += '"';
}

// Each row becomes an object keyed by column name. Values are sent as strings, numbers included,
// and SQL NULL as a bare null. A result without rows gives [].
QByteArray rowsJson(const MariaDbConnection::Result& r)
{
    QByteArray out = "[";
    bool firstRow = true;
    for (const auto& row : r.rows) {
        if (!firstRow)
            out += ',';
        firstRow = false;
        out += '{';
        for (qsizetype i = 0; i < r.names.size(); ++i) {
            if (i)
                out += ',';
            phpString(out, r.names[i].toUtf8());
            out += ':';
            if (row[size_t(i)])
                phpString(out, *row[size_t(i)]);
            else
                out += "null";
        }
        out += '}';
    }
    out += ']';
    return out;
}

QString randomToken()
{
    QString t;
    // bounded(36) yields 0 to 35, the indexes of the 36 characters, so the literal's closing zero
    // is not picked. Letters and digits alone also need no escaping inside the quoted SQL that
    // DoubleServer::start builds.
    for (int i = 0; i < 24; ++i)
        t += QLatin1Char("abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)]);
    return t;
}

QString readResource(const QString& name)
{
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

// ---- HttpListener ----

HttpListener::HttpListener(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpListener::onConnection);
}

// Only this machine can connect. With port 0 the system picks a free port.
bool HttpListener::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void HttpListener::close()
{
    m_server.close();
    // The keys are copied because disconnecting may emit disconnected at once, and that handler
    // removes entries from m_buffers during the loop.
    const auto sockets = m_buffers.keys();
    for (QTcpSocket* s : sockets)
        s->disconnectFromHost();
}

void HttpListener::onConnection()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
        m_buffers.insert(s, {});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_buffers.remove(s);
            // The socket is still emitting its own signal here, so it may only be deleted later,
            // from the event loop.
            s->deleteLater();
        });
    }
}

HttpListener::~HttpListener()
{
    // The sockets go with the server, after the buffers: their last signals must not reach
    // this listener any more.
    for (QTcpSocket* s : m_server.findChildren<QTcpSocket*>())
        s->disconnect(this);
}

// TCP delivers bytes in arbitrary pieces. They gather in the socket's buffer, and the loop takes
// out one complete request at a time, leaving a partial one for the next readyRead.
void HttpListener::onData(QTcpSocket* s)
{
    m_buffers[s] += s->readAll();
    for (;;) {
        // Looked up again for every request: a handler may close the socket (and drop its
        // buffer), as a session's own "close" does.
        const auto it = m_buffers.find(s);
        if (it == m_buffers.end())
            return;
        QByteArray& buf = *it;
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        HttpRequest req;
        const QList<QByteArray> lines = buf.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        const qsizetype q = req.target.indexOf('?');
        req.path = q < 0 ? req.target : req.target.left(q);
        req.query = q < 0 ? QByteArray() : req.target.mid(q + 1);
        // Names are stored in lower case, since HTTP header names ignore case and the lookups here
        // use lower case. Trimming also removes the \r left by splitting at \n.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // The body is measured by Content-Length alone, with a missing header counting as 0. If
        // the blank line starts at byte 80 and the length is 20, 80 + 4 + 20 = 104 bytes must have
        // arrived.
        const qsizetype length = req.headers.value("content-length", "0").toLongLong();
        if (buf.size() < end + 4 + length)
            return;
        req.body = buf.mid(end + 4, length);
        // The request is copied out and cut from the buffer before the handler runs, because the
        // handler may remove the buffer and leave buf dangling.
        buf.remove(0, end + 4 + length);
        const bool keepAlive = req.headers.value("connection").toLower() != "close";
        const HttpReply reply = m_handler(req);
        QPointer<QTcpSocket> guard(s);
        if (reply.drop) {
            s->abort();
            return;
        }
        if (reply.silent)
            return; // the connection stays open unanswered; later requests on it wait too
        if (reply.delayMs > 0) {
            // The socket may be gone when the timer fires. The guard is then null and send does
            // nothing; the listener as context cancels the timer if it is destroyed first.
            QTimer::singleShot(reply.delayMs, this, [this, guard, reply, keepAlive] { send(guard, reply, keepAlive); });
            return; // further pipelined requests wait for the reply
        }
        send(guard, reply, keepAlive);
        if (!guard || !keepAlive)
            return;
    }
}

void HttpListener::send(QPointer<QTcpSocket> s, const HttpReply& r, bool keepAlive)
{
    if (!s || s->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
    out += "Content-Type: " + r.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    for (const auto& h : r.headers)
        out += h.first + ": " + h.second + "\r\n";
    if (!keepAlive)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += r.body;
    s->write(out);
    // disconnectFromHost still sends the bytes already written. On a kept connection, requests
    // left in the buffer after a delayed reply would get no new readyRead, so onData is called
    // again from the event loop.
    if (!keepAlive)
        s->disconnectFromHost();
    else if (!m_buffers.value(s).isEmpty())
        QTimer::singleShot(0, this, [this, s] {
            if (s)
                onData(s);
        });
}

// ---- DatabasePool ----

namespace {

// The pattern needs CREATE TABLE in capitals followed by a bare name. A table written otherwise in
// the script would be missing here, and clean() would then find a different count and reject the
// pair.
QStringList tablesOf(const QString& script)
{
    QStringList t;
    static const QRegularExpression re(QStringLiteral("CREATE TABLE (\\w+)"));
    for (auto it = re.globalMatch(script); it.hasNext();)
        t << it.next().captured(1);
    return t;
}

} // namespace

DatabasePool::DatabasePool(QString socket, int spare, int workers)
    : m_socket(std::move(socket))
    , m_spare(spare)
{
    // The scripts and table lists must be ready before the first thread starts, because the
    // workers read them without taking the mutex.
    m_mainScript = readResource(QStringLiteral(":/cloud_double/principal.sql"));
    m_sharedScript = readResource(QStringLiteral(":/cloud_double/compartida.sql"));
    m_mainTables = tablesOf(m_mainScript);
    m_sharedTables = tablesOf(m_sharedScript);
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { work(); });
}

DatabasePool::~DatabasePool()
{
    {
        // The flag is set under the mutex so that a worker cannot test it, miss the notification
        // and then sleep for good. A worker in the middle of a job finishes it before join
        // returns.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

// Blocks the caller until a pair is ready, a worker has reported an error or 120 seconds pass. A
// ready pair wins over a recorded error. 0 means failure, with the reason in error.
int DatabasePool::take(QString* error)
{
    std::unique_lock lock(m_mutex);
    m_cv.notify_all();
    if (!m_cv.wait_for(lock, std::chrono::seconds(120), [this] { return !m_ready.empty() || !m_error.isEmpty(); })) {
        *error = QStringLiteral("no database ready");
        return 0;
    }
    if (m_ready.empty()) {
        *error = m_error;
        return 0;
    }
    const int id = m_ready.front();
    m_ready.pop_front();
    // Taking one may drop the stock below m_spare, so the workers are woken to build another.
    m_cv.notify_all();
    return id;
}

// Only queues the id; a worker does the cleaning. The caller must have closed its connections to
// the two databases first.
void DatabasePool::giveBack(int id)
{
    {
        std::lock_guard lock(m_mutex);
        m_dirty.push_back(id);
    }
    m_cv.notify_all();
}

// Each worker has its own admin connection and loops with the mutex held, giving it up for the
// slow SQL and while waiting. Returned databases come before new spares, as a caller may be
// waiting in take().
void DatabasePool::work()
{
    // The MySQL client library keeps data per thread, so each way out of this function has to call
    // mysql_thread_end.
    mysql_thread_init();
    MariaDbConnection admin;
    QString error;
    if (!admin.open(m_socket, {}, &error)) {
        std::lock_guard lock(m_mutex);
        m_error = error;
        m_cv.notify_all();
        mysql_thread_end();
        return;
    }
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (!m_dirty.empty()) {
            const int id = m_dirty.front();
            m_dirty.pop_front();
            lock.unlock();
            bool ok = clean(admin, id);
            int newId = id;
            if (!ok) {
                // A pair that could not be emptied is dropped and replaced under a fresh id, so
                // leftovers of a failed drop cannot collide with the new names. m_next is shared,
                // hence the brief lock.
                admin.run("DROP DATABASE IF EXISTS `" + mainName(id).toUtf8() + "`");
                admin.run("DROP DATABASE IF EXISTS `" + sharedName(id).toUtf8() + "`");
                lock.lock();
                newId = m_next++;
                lock.unlock();
                ok = create(admin, newId, &error);
            }
            lock.lock();
            if (ok)
                m_ready.push_back(newId);
            else
                m_error = error;
            m_cv.notify_all();
        } else if (int(m_ready.size()) + m_creating < m_spare && m_error.isEmpty()) {
            // m_creating counts pairs still being built, so the workers together do not overshoot.
            // With m_spare 4, one ready and three under way, 1 + 3 is not below 4 and a further
            // worker waits.
            const int id = m_next++;
            ++m_creating;
            lock.unlock();
            const bool ok = create(admin, id, &error);
            lock.lock();
            --m_creating;
            if (ok)
                m_ready.push_back(id);
            else
                m_error = error;
            m_cv.notify_all();
        } else {
            m_cv.wait(lock);
        }
    }
    lock.unlock();
    admin.close();
    mysql_thread_end();
}

// The admin connection creates each database, then a second connection opened on it runs the
// script, so that unqualified table names land there. The first failure ends the work with its
// text in error.
bool DatabasePool::create(MariaDbConnection& admin, int id, QString* error)
{
    for (const auto& [db, script] :
        { std::pair { mainName(id), &m_mainScript }, std::pair { sharedName(id), &m_sharedScript } }) {
        const auto r
            = admin.run("CREATE DATABASE `" + db.toUtf8() + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
        if (!r.ok) {
            *error = r.error;
            return false;
        }
        MariaDbConnection c;
        if (!c.open(m_socket, db, error) || !c.runScript(*script, error))
            return false;
    }
    return true;
}

bool DatabasePool::clean(MariaDbConnection& admin, int id)
{
    // Emptied in place; a pair whose tables a test changed is made anew.
    for (const auto& [db, tables] :
        { std::pair { mainName(id), &m_mainTables }, std::pair { sharedName(id), &m_sharedTables } }) {
        const auto count
            = admin.run("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '" + db.toUtf8() + "'");
        // An extra or missing table shows up as a different count. If one table was swapped for
        // another the count still agrees, but the DELETE on the missing one fails below.
        if (!count.ok || count.rows.empty() || count.rows[0][0].value_or("0").toInt() != tables->size())
            return false;
        for (const QString& t : *tables) {
            const QByteArray name = "`" + db.toUtf8() + "`.`" + t.toUtf8() + "`";
            if (!admin.run("DELETE FROM " + name).ok)
                return false;
        }
    }
    // DELETE keeps the auto-increment counter, so this table's is set back and its ids start at 1
    // again for the next session.
    return admin.run("ALTER TABLE `" + mainName(id).toUtf8() + "`.lectura_viajes_feed AUTO_INCREMENT = 1").ok;
}

// ---- DoubleSession ----

DoubleSession::DoubleSession(int id, const QString& socket, DatabasePool& pool, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_socket(socket)
    , m_pool(pool)
{
    m_http = std::make_unique<HttpListener>([this](const HttpRequest& r) { return handle(r); }, this);
}

DoubleSession::~DoubleSession()
{
    drop();
}

QString DoubleSession::mainDatabase() const
{
    return DatabasePool::mainName(m_id);
}

QString DoubleSession::sharedDatabase() const
{
    return DatabasePool::sharedName(m_id);
}

// On failure the session still holds its id; destroying it runs drop(), which returns the id to
// the pool.
bool DoubleSession::create(QString* error)
{
    if (!m_main.open(m_socket, mainDatabase(), error) || !m_shared.open(m_socket, sharedDatabase(), error))
        return false;
    if (!m_http->listen()) {
        *error = QStringLiteral("no port for the session");
        return false;
    }
    return true;
}

// Runs once, whether asked for by a close request or by the destructor. The id goes back last,
// because a worker may start emptying the databases at once.
void DoubleSession::drop()
{
    if (m_closed)
        return;
    m_closed = true;
    m_http->close();
    m_main.close();
    m_shared.close();
    m_pool.giveBack(m_id);
}

HttpReply DoubleSession::handle(const HttpRequest& r)
{
    if (r.path.startsWith("/_double/"))
        return control(r);
    // Only the last path segment picks the service, so a client may use whatever folder it is set
    // up with.
    const QByteArray file = r.path.mid(r.path.lastIndexOf('/') + 1);
    if (file == "zadevizo.php")
        return service(r, m_main, true);
    if (file == "vremoto.php")
        return service(r, m_shared, true);
    return textReply(404, QStringLiteral("<html><body>404 Not Found</body></html>"));
}

// Runs the request body as SQL on db, unless authorisation or a fault stops it first. With logged
// false, as the sql control uses it, the request is not counted, cannot hit a fault and leaves no
// log entry, but it still needs the login if one is set.
HttpReply DoubleSession::service(const HttpRequest& r, MariaDbConnection& db, bool logged)
{
    QJsonObject entry;
    HttpReply reply;
    QString fault;
    QByteArray user;
    bool authorised = true;
    // An empty user name switches authorisation off. Otherwise the pair is split at the first
    // colon, so a password may itself contain colons.
    if (!m_user.isEmpty()) {
        const QByteArray auth = r.headers.value("authorization");
        authorised = false;
        if (auth.startsWith("Basic ")) {
            const QByteArray pair = QByteArray::fromBase64(auth.mid(6));
            const qsizetype colon = pair.indexOf(':');
            user = pair.left(colon);
            authorised = colon > 0 && user == m_user && pair.mid(colon + 1) == m_password;
        }
    }
    if (!authorised) {
        reply = textReply(401, QStringLiteral("<html><body>401 Authorization Required</body></html>"));
        reply.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Korvex\"")));
    } else {
        const Fault* hit = nullptr;
        if (logged) {
            // Refused logins do not get here, so they are logged but do not advance the count that
            // nth is compared with.
            ++m_counted;
            for (Fault& f : m_faults) {
                // A fault with nth above 0 goes by position alone: 3 hits the third counted
                // request. The others need a usable pattern found in the body and uses left. The
                // first match in the list wins.
                const bool match = f.nth > 0
                    ? f.nth == m_counted
                    : (f.remaining != 0 && f.pattern.isValid() && !f.pattern.pattern().isEmpty()
                        && f.pattern.match(QString::fromUtf8(r.body)).hasMatch());
                if (match) {
                    // A positive count runs down to 0 and the fault is spent: times 2 allows two
                    // hits. A negative count is left alone, so it has no limit.
                    if (f.remaining > 0)
                        --f.remaining;
                    hit = &f;
                    break;
                }
            }
        }
        if (hit && hit->drop) {
            reply.drop = true;
            fault = QStringLiteral("drop");
        } else if (hit && hit->silent) {
            reply.silent = true;
            fault = QStringLiteral("silent");
        } else if (hit && (hit->status || !hit->body.isNull())) {
            reply = textReply(hit->status ? hit->status : 200,
                hit->body.isNull() ? QStringLiteral("<html><body>Error simulado del servidor</body></html>")
                                   : QString::fromUtf8(hit->body));
            fault = QStringLiteral("status");
        } else {
            // Only here does the statement run; drop, silent and status faults answer without
            // touching the database. A delay fault runs it now and holds back just the reply.
            const MariaDbConnection::Result res = db.run(r.body);
            if (!res.ok)
                reply = textReply(500, QStringLiteral("Error %1: %2").arg(res.errorNumber).arg(res.error));
            else if (res.hasRows)
                reply.body = rowsJson(res);
            if (hit && hit->delayMs) {
                reply.delayMs = hit->delayMs;
                fault = QStringLiteral("delay");
            }
        }
    }
    if (logged) {
        // The number goes on rising after the log is emptied, so entries from before and after
        // stay distinct.
        entry.insert(QStringLiteral("n"), ++m_sequence);
        entry.insert(QStringLiteral("method"), QString::fromLatin1(r.method));
        entry.insert(QStringLiteral("path"), QString::fromUtf8(r.path));
        entry.insert(QStringLiteral("query"), QString::fromUtf8(r.query));
        entry.insert(QStringLiteral("body"), QString::fromUtf8(r.body));
        // 0 records that the client got no HTTP status at all.
        entry.insert(QStringLiteral("status"), reply.drop || reply.silent ? 0 : reply.status);
        entry.insert(QStringLiteral("user"), QString::fromUtf8(user));
        entry.insert(QStringLiteral("fault"), fault);
        entry.insert(QStringLiteral("content_type"), QString::fromUtf8(r.headers.value("content-type")));
        m_log.append(entry);
    }
    return reply;
}

bool DoubleSession::setFaults(const QByteArray& json, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (!doc.isArray()) {
        *error = pe.errorString();
        return false;
    }
    // The faults are built aside and swapped in at the end, so input that is not an array leaves
    // the earlier ones in force.
    std::vector<Fault> faults;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        Fault f;
        f.nth = o.value(QStringLiteral("nth")).toInt();
        if (o.contains(QStringLiteral("match")))
            f.pattern = QRegularExpression(
                o.value(QStringLiteral("match")).toString(), QRegularExpression::CaseInsensitiveOption);
        // Without times the fault has no limit, which -1 stands for.
        f.remaining = o.value(QStringLiteral("times")).toInt(-1);
        f.status = o.value(QStringLiteral("status")).toInt();
        // The body is set only when the key is there, because service() takes a null body to mean
        // none was asked for.
        if (o.contains(QStringLiteral("body")))
            f.body = o.value(QStringLiteral("body")).toString().toUtf8();
        f.delayMs = o.value(QStringLiteral("delay_ms")).toInt();
        f.drop = o.value(QStringLiteral("drop")).toBool();
        f.silent = o.value(QStringLiteral("silent")).toBool();
        faults.push_back(f);
    }
    m_faults = std::move(faults);
    // Counting starts again, so nth refers to requests made after this call.
    m_counted = 0;
    return true;
}

HttpReply DoubleSession::control(const HttpRequest& r)
{
    const QByteArray what = r.path.mid(int(qstrlen("/_double/")));
    if (what == "log") {
        if (r.method == "DELETE") {
            m_log = {};
            return jsonReply(QJsonObject {});
        }
        return jsonReply(m_log);
    }
    if (what == "faults") {
        QString error;
        if (r.method == "DELETE") {
            m_faults.clear();
            m_counted = 0;
            return jsonReply(QJsonObject {});
        }
        if (!setFaults(r.body, &error))
            return textReply(400, error);
        return jsonReply(QJsonObject {});
    }
    if (what == "auth") {
        // A body that is not a JSON object gives an empty user, which turns authorisation off.
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        m_user = o.value(QStringLiteral("user")).toString().toUtf8();
        m_password = o.value(QStringLiteral("password")).toString().toUtf8();
        return jsonReply(QJsonObject {});
    }
    if (what == "sql") {
        const QString db = QUrlQuery(QString::fromUtf8(r.query)).queryItemValue(QStringLiteral("db"));
        return service(r, db == QLatin1String("shared") ? m_shared : m_main, false);
    }
    if (what == "close") {
        // Dropping waits for the next turn of the event loop, so this reply is written before the
        // listener closes its sockets.
        QTimer::singleShot(0, this, [this] { drop(); });
        return jsonReply(QJsonObject {});
    }
    return textReply(404, QStringLiteral("unknown control"));
}

// ---- DoubleServer ----

DoubleServer::DoubleServer(QObject* parent)
    : QObject(parent)
{
    m_idle.setSingleShot(true);
    // Ends an abandoned double: no open session and no control request for a while.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        // One open session is enough to keep the double alive: the timer is started again and
        // nothing is shut down.
        for (const auto& [id, s] : m_sessions)
            if (!s->closed())
                return touch();
        shutdown();
    });
}

DoubleServer::~DoubleServer()
{
    // Sessions hold a reference to the pool and give their ids back to it, so they go first. The
    // pool then joins its threads, which still use MariaDB, and the server stops last.
    m_sessions.clear();
    m_pool.reset();
    m_maria.stop();
}

// Restarts the countdown. With m_idleSeconds at 0 or below the timer is not started and the double
// stays until it is told to stop.
void DoubleServer::touch()
{
    if (m_idleSeconds > 0)
        m_idle.start(m_idleSeconds * 1000);
}

// The steps depend on one another: the account and the pool need a running MariaDB, and the state
// file must come after the control listener whose port it gives. When a step fails, the destructor
// stops what was already started.
bool DoubleServer::start(const QString& runFolder, const QString& stateFile, int idleSeconds, QString* error)
{
    m_runFolder = runFolder;
    m_stateFile = stateFile;
    m_idleSeconds = idleSeconds;
    if (!m_maria.start(runFolder + QStringLiteral("/mysql"), error))
        return false;

    // The account the ODBC tests use, with a password made for this run.
    m_password = randomToken();
    {
        MariaDbConnection admin;
        if (!admin.open(m_maria.socket(), {}, error))
            return false;
        // MariaDB treats the two hosts as separate accounts, so both are created, with the same
        // password.
        for (const char* host : { "127.0.0.1", "localhost" }) {
            const QByteArray h(host);
            const auto r1 = admin.run("CREATE USER 'vf'@'" + h + "' IDENTIFIED BY '" + m_password.toUtf8() + "'");
            const auto r2 = admin.run("GRANT ALL ON *.* TO 'vf'@'" + h + "'");
            if (!r1.ok || !r2.ok) {
                *error = r1.ok ? r2.error : r1.error;
                return false;
            }
        }
    }

    // The ODBC driver registered under the name the client asks for, in a
    // driver list of the double's own (ODBCSYSINI), touching nothing in /etc.
    m_odbcFolder = runFolder + QStringLiteral("/odbc");
    QDir().mkpath(m_odbcFolder);
    QString driver;
    // The first path that exists is used. If none does, driver stays empty in odbcinst.ini and in
    // the state file.
    for (const char* p : { "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so",
             "/usr/lib/aarch64-linux-gnu/odbc/libmaodbc.so", "/usr/lib/odbc/libmaodbc.so", "/usr/lib64/libmaodbc.so" })
        if (QFile::exists(QString::fromLatin1(p))) {
            driver = QString::fromLatin1(p);
            break;
        }
    {
        QFile f(m_odbcFolder + QStringLiteral("/odbcinst.ini"));
        f.open(QIODevice::WriteOnly);
        f.write("[MySQL ODBC 3.51 Driver]\nDescription=MariaDB Connector/ODBC\nDriver=" + driver.toUtf8()
            + "\nThreading=0\n");
        QFile o(m_odbcFolder + QStringLiteral("/odbc.ini"));
        o.open(QIODevice::WriteOnly);
    }

    // Keeps four spare pairs, built by four threads. They start working now, so the first session
    // may find one ready.
    m_pool = std::make_unique<DatabasePool>(m_maria.socket(), 4, 4);

    m_http = std::make_unique<HttpListener>(
        [this](const HttpRequest& r) {
            touch();
            return control(r);
        },
        this);
    if (!m_http->listen()) {
        *error = QStringLiteral("no control port");
        return false;
    }

    QJsonObject state { { QStringLiteral("control_port"), m_http->port() },
        { QStringLiteral("mysql_port"), m_maria.port() }, { QStringLiteral("socket"), m_maria.socket() },
        { QStringLiteral("odbcsysini"), m_odbcFolder }, { QStringLiteral("odbc_driver"), driver },
        { QStringLiteral("pid"), qint64(QCoreApplication::applicationPid()) } };
    // QSaveFile writes to a temporary file and renames it on commit, so a process watching for the
    // state file does not read half of it.
    QSaveFile f(stateFile);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write ") + stateFile;
        return false;
    }
    f.write(QJsonDocument(state).toJson());
    if (!f.commit()) {
        *error = QStringLiteral("cannot write ") + stateFile;
        return false;
    }
    touch();
    return true;
}

HttpReply DoubleServer::control(const HttpRequest& r)
{
    if (r.path == "/ping")
        return jsonReply(QJsonObject { { QStringLiteral("ok"), true } });
    if (r.path == "/sessions" && r.method == "POST") {
        // Closed sessions are forgotten here, on the next creation.
        for (auto it = m_sessions.begin(); it != m_sessions.end();)
            it = it->second->closed() ? m_sessions.erase(it) : std::next(it);
        QString error;
        // The pool may hand out the id of a closed session again. Its old entry must be gone by
        // now, since emplace below would keep that entry and discard the new session.
        const int id = m_pool->take(&error);
        if (id == 0)
            return textReply(500, error);
        auto s = std::make_unique<DoubleSession>(id, m_maria.socket(), *m_pool, this);
        if (!s->create(&error))
            return textReply(500, error);
        QJsonObject o { { QStringLiteral("id"), id }, { QStringLiteral("port"), s->port() },
            { QStringLiteral("main"), s->mainDatabase() }, { QStringLiteral("shared"), s->sharedDatabase() },
            { QStringLiteral("mysql_port"), m_maria.port() }, { QStringLiteral("user"), QStringLiteral("vf") },
            { QStringLiteral("password"), m_password }, { QStringLiteral("odbcsysini"), m_odbcFolder } };
        m_sessions.emplace(id, std::move(s));
        return jsonReply(o);
    }
    if (r.path == "/shutdown") {
        // Deferred like a session's close, so the reply goes out before the listener is closed.
        QTimer::singleShot(0, this, [this] { shutdown(); });
        return jsonReply(QJsonObject {});
    }
    return textReply(404, QStringLiteral("unknown"));
}

// exit(0) only asks the event loop to end. The destructor may follow and repeat the teardown, so
// these steps have to bear being run twice.
void DoubleServer::shutdown()
{
    m_sessions.clear();
    m_pool.reset();
    if (m_http)
        m_http->close();
    m_maria.stop();
    QFile::remove(m_stateFile);
    QDir(m_runFolder).removeRecursively();
    QCoreApplication::exit(0);
}
