/*
 * Wraps one SQLCipher database file: opening it, caching statements, nesting transactions, running
 * user-written queries under limits and rebuilding tables. The text given to prepare, query and
 * execute passes through the translator, then acquire takes a compiled statement from the cache or
 * makes one, and release takes it back; the Native calls skip the translator. The depth counter
 * decides between a real transaction and a savepoint, and when a write must be checked. Writes are
 * refused on a read-only connection and once another file stands at the path. Errors leave as
 * DbError with a category.
 */
#include "core/db/Connection.h"

#include "core/db/OleDate.h"
#include "core/db/QuoteIdentifier.h"
#include "core/db/TextMatch.h"
#include "core/db/jet/JetDialect.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>

#include <tuple>

#include <sys/stat.h>

namespace vf::db {

namespace {

// Once the cache is full nothing is evicted to make room; further statements are compiled for one
// use and finalized.
constexpr int kStatementCacheLimit = 400;

ErrorCategory categoryOf(int rc, const QString& msg)
{
    // The low byte of an extended code is its primary code: 787, a foreign key failure, gives 19,
    // SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        return ErrorCategory::NotADatabase;
    case SQLITE_CONSTRAINT:
        return ErrorCategory::Constraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorCategory::Busy;
    case SQLITE_CANTOPEN:
        return ErrorCategory::FileMissing;
    case SQLITE_CORRUPT:
        return ErrorCategory::Damaged;
    default:
        break;
    }
    // SQLite reports a missing table or column as a general error, so only the message tells them
    // apart.
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such column"))
        || msg.contains(QLatin1String("has no column named")))
        return ErrorCategory::MissingObject;
    return ErrorCategory::Other;
}

const QString kReemplazada
    = QStringLiteral("El archivo de la base de datos fue reemplazado mientras estaba abierto (otra ventana o programa "
                     "lo compactó, restauró o movió): no se guardó nada de lo último. Cierre el programa y vuelva a "
                     "abrirlo para trabajar sobre la base de datos actual.");

// The engine's error as the layer reports it: a lock past the busy time-out says so in Spanish,
// and so does a write the engine refuses because the file was moved or deleted.
DbError errorOf(int rc, const QString& msg, const QString& sql, const QVariantList& values = {})
{
    // Tested first, since categoryOf sees only the primary read-only code and would answer Other.
    if (rc == SQLITE_READONLY_DBMOVED)
        return DbError(rc, kReemplazada, ErrorCategory::Replaced, sql, values);
    const ErrorCategory category = categoryOf(rc, msg);
    if (category == ErrorCategory::Busy)
        return DbError(rc, QStringLiteral("La base de datos está en uso por otro programa."), category, sql, values);
    return DbError(rc, msg, category, sql, values);
}

// The file at the path: device and inode (0, 0 when there is none).
std::pair<quint64, quint64> fileId(const QString& path)
{
    // Device and inode name the file itself: writing in place keeps the pair, while another file
    // put at the same path changes it.
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return { 0, 0 };
    return { quint64(st.st_dev), quint64(st.st_ino) };
}

} // namespace

namespace {
// Defaults for the whole process, atomic so that threads may read and set them without a lock.
std::atomic<int> g_defaultCacheMb { 256 };
std::atomic<int> g_userQuerySeconds { 60 };
constexpr qint64 kDefaultUserQueryBytes = qint64(512) * 1024 * 1024;
std::atomic<qint64> g_userQueryBytes { kDefaultUserQueryBytes };
std::atomic<int> g_defaultPageSize { kNewPageSize };

int setPageSize(sqlite3* db, int bytes)
{
    const QByteArray sql = "PRAGMA cipher_page_size = " + QByteArray::number(bytes);
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

// The first read tells a wrong key or a file that is not a database. An encrypted file whose
// page size is not the one tried is read again with the other size: the key derived for the
// first try serves the second. Sets the size that read.
int firstRead(sqlite3* db, bool encrypted, int& pageSize)
{
    const char* const probe = "SELECT count(*) FROM sqlite_master";
    int rc = sqlite3_exec(db, probe, nullptr, nullptr, nullptr);
    // Only this answer can come from a wrong page size; a lock or damage is returned as it is,
    // with no second try.
    if (!encrypted || (rc & 0xff) != SQLITE_NOTADB)
        return rc;
    const int other = pageSize == kOldPageSize ? kNewPageSize : kOldPageSize;
    if (setPageSize(db, other) != SQLITE_OK)
        return rc;
    const int second = sqlite3_exec(db, probe, nullptr, nullptr, nullptr);
    // When neither size reads, the first one is put back and the first error returned, so the
    // caller sees the result of the size it asked for.
    if (second != SQLITE_OK) {
        setPageSize(db, pageSize);
        return rc;
    }
    pageSize = other;
    return second;
}
} // namespace

int defaultUserQuerySeconds()
{
    return g_userQuerySeconds.load();
}

void setDefaultUserQuerySeconds(int seconds)
{
    // Zero or less brings back the 60 seconds and does not mean unlimited.
    g_userQuerySeconds.store(seconds > 0 ? seconds : 60);
}

qint64 defaultUserQueryBytes()
{
    return g_userQueryBytes.load();
}

void setDefaultUserQueryBytes(qint64 bytes)
{
    g_userQueryBytes.store(bytes > 0 ? bytes : kDefaultUserQueryBytes);
}

QString resultTooLargeText(qint64 maxBytes)
{
    // Whole units, rounded down: 536870912 bytes reads as 512 MB, 1572864 as 1 MB and 2048 as 2
    // KB. A negative limit reads as 0 KB.
    constexpr qint64 kMb = 1024 * 1024;
    const QString limite = maxBytes >= kMb ? QStringLiteral("%1 MB").arg(maxBytes / kMb)
                                           : QStringLiteral("%1 KB").arg(std::max<qint64>(maxBytes / 1024, 0));
    return QStringLiteral("El resultado de la consulta supera los %1 que puede ocupar en memoria: no se muestra. "
                          "Agregue filtros que lo acoten, o pida que se amplíe el límite (\"MB_Consulta\" en "
                          "instalacion.ini).")
        .arg(limite);
}

// Pairs of table and column that readOnlyAuthorizer makes user queries read as NULL. The list is
// built once, so the reference stays good.
const std::vector<std::pair<QString, QString>>& hiddenColumns()
{
    static const std::vector<std::pair<QString, QString>> v {
        { QStringLiteral("usuario"), QStringLiteral("clave") },
        { QStringLiteral("mi_empresa"), QStringLiteral("Clave_Nube") },
    };
    return v;
}

int defaultPageSize()
{
    return g_defaultPageSize.load();
}

void setDefaultPageSize(int bytes)
{
    // One of the two known sizes is always stored: a value other than kOldPageSize becomes
    // kNewPageSize.
    g_defaultPageSize.store(bytes == kOldPageSize ? kOldPageSize : kNewPageSize);
}

int defaultCacheMb()
{
    return g_defaultCacheMb.load();
}

void setDefaultCacheMb(int mb)
{
    g_defaultCacheMb.store(std::max(mb, 1));
}

// ---------------------------------------------------------------- Connection

std::unique_ptr<Connection> Connection::open(const QString& path, const OpenOptions& options)
{
    return openImpl(path, options, false);
}

std::unique_ptr<Connection> Connection::create(const QString& path, const OpenOptions& options)
{
    return openImpl(path, options, true);
}

std::unique_ptr<Connection> Connection::openImpl(const QString& path, const OpenOptions& options, bool create)
{
    // Its size is used twice: an empty file is refused before opening, and after a failed read a
    // size that is no multiple of 1024 tells damage from a wrong key.
    const QFileInfo fi(path);
    if (!create && !fi.exists())
        throw DbError(
            SQLITE_CANTOPEN, QStringLiteral("No se encuentra el archivo '%1'.").arg(path), ErrorCategory::FileMissing);
    if (create && fi.exists())
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("El archivo '%1' ya existe.").arg(path), ErrorCategory::Other);
    // SQLite takes an empty file for a new database; here it is one that lost its contents.
    if (!create && fi.size() == 0)
        throw DbError(SQLITE_NOTADB, QStringLiteral("El archivo '%1' está vacío.").arg(path), ErrorCategory::Damaged);

    // From here a throw destroys the half-open connection, whose destructor closes the handle and
    // releases the lock.
    std::unique_ptr<Connection> c(new Connection);
    c->m_path = path;
    c->m_key = options.key;
    c->m_options = options;
    if (options.fileLock) {
        // Refused only while another program replaces the file; without a lock file (a
        // read-only folder) the file opens unguarded, and nothing can replace it there either.
        c->m_lock = FileLock::acquire(lockFileOf(path), FileLock::Mode::Shared);
        if (c->m_lock.status() == FileLock::Status::InUse)
            throw DbError(SQLITE_BUSY,
                QStringLiteral("Otra ventana o computadora está compactando, restaurando o archivando la base de "
                               "datos '%1': intente de nuevo cuando termine.")
                    .arg(path),
                ErrorCategory::Busy);
    }
    // A connection (and its statement cache) is used by one thread at a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    // A failed open can still leave a handle, which holds the message and is closed by the
    // destructor.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &c->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = c->m_db ? QString::fromUtf8(sqlite3_errmsg(c->m_db)) : QString();
        throw DbError(rc, msg, rc == SQLITE_CANTOPEN ? ErrorCategory::FileMissing : categoryOf(rc, msg));
    }
    // The file holds the feedlot's data: only its owner reads it (the journal takes its mode).
    if (create)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The identity of the file just opened; fileReplaced compares the path against it later.
    std::tie(c->m_device, c->m_inode) = fileId(path);
    // From here results carry extended codes, which is why the tests below mask with 0xff.
    sqlite3_extended_result_codes(c->m_db, 1);
    // The key goes in before anything reads the file, and the page size after the key but before
    // the first read.
    if (!options.key.isEmpty()) {
        const QByteArray k = options.key.toUtf8();
        rc = sqlite3_key(c->m_db, k.constData(), k.size());
        if (rc != SQLITE_OK)
            c->fail(rc);
        // A reference into the connection's own options: the size chosen here, or corrected by
        // firstRead, is kept for a later reopen of the same path.
        int& pageSize = c->m_options.pageSize;
        if (pageSize <= 0)
            pageSize = create ? kNewPageSize : defaultPageSize();
        if ((rc = setPageSize(c->m_db, pageSize)) != SQLITE_OK)
            c->fail(rc);
    }
    // SQLite falls back to reading only when the file is write-protected; every
    // save would then fail, so such a file is refused here.
    if (sqlite3_db_readonly(c->m_db, "main") == 1)
        throw DbError(
            SQLITE_READONLY, QStringLiteral("El archivo '%1' es de solo lectura.").arg(path), ErrorCategory::Other);
    // Set before the first read, so that a lock held by another program is waited for there too.
    sqlite3_busy_timeout(c->m_db, options.busyTimeoutMs);
    // The first read tells a wrong key or a file that is not a database; a file
    // another program holds locked is neither.
    rc = firstRead(c->m_db, !options.key.isEmpty(), c->m_options.pageSize);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw DbError(rc, QStringLiteral("La base de datos está en uso por otro programa."), ErrorCategory::Busy);
        // An encrypted file is whole pages: one cut short is damaged, not a wrong key.
        if ((rc & 0xff) == SQLITE_CORRUPT || fi.size() % 1024 != 0)
            throw DbError(rc, QStringLiteral("El archivo de la base de datos está dañado (incompleto o corrupto)."),
                ErrorCategory::Damaged);
        throw DbError(rc, QStringLiteral("La clave no es correcta o el archivo no es una base de datos."),
            ErrorCategory::NotADatabase);
    }
    // SQLite leaves foreign keys off on a new connection unless told otherwise. A negative cache
    // size counts KiB: 256 MB becomes -262144.
    c->executeScript(QStringLiteral("PRAGMA foreign_keys=ON; PRAGMA cache_size=-%1").arg(options.cacheMb * 1024));
    // A new file gets its first page at once: an empty file is never a database of ours.
    if (create)
        c->executeScript(QStringLiteral("PRAGMA user_version = 0"));
    // Functions belong to the connection handle, so they are registered at each opening.
    registerTextMatch(c->m_db);
    if (options.jetDialect)
        jet::installJetDialect(*c);
    return c;
}

Connection::~Connection()
{
    closeFile();
}

// Statements are finalized before the handle closes, since an open one would keep it alive. The
// lock goes last: while it is held, a program that wants to replace the file is kept out.
void Connection::closeFile()
{
    for (auto& cs : m_stmtCache)
        sqlite3_finalize(cs.stmt);
    m_stmtCache.clear();
    m_tableInfo.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
    m_pageWatch = nullptr;
    m_lock.release();
}

void Connection::setReadOnly(const QString& reason)
{
    // The text is also the flag: a non-empty m_readOnly means read-only, so an empty reason needs
    // a text of its own.
    m_readOnly = reason.isEmpty() ? QStringLiteral("La base de datos abierta es de solo lectura.") : reason;
}

bool Connection::fileReplaced() const
{
    // An inode of 0 means the identity could not be read at opening, and then no replacement is
    // reported. A file that has vanished gives (0, 0), which differs and counts as replaced.
    if (m_inode == 0)
        return false;
    return fileId(m_path) != std::make_pair(m_device, m_inode);
}

void Connection::requireWritable()
{
    if (!m_readOnly.isEmpty())
        throw DbError(SQLITE_READONLY, m_readOnly, ErrorCategory::ReadOnly);
    // Once seen, the replacement sticks until reopen, even if the first file returns to its path.
    if (m_replaced || fileReplaced()) {
        m_replaced = true;
        throw DbError(SQLITE_READONLY_DBMOVED, kReemplazada, ErrorCategory::Replaced);
    }
}

void Connection::requireOpen() const
{
    if (!m_db)
        throw DbError(3704, QStringLiteral("La conexión con la base de datos está cerrada."), ErrorCategory::Other);
}

void Connection::reopen()
{
    reopen(m_path);
}

void Connection::reopen(const QString& path)
{
    OpenOptions options = m_options;
    if (path != m_path)
        options.pageSize = 0; // another file may have the other page size
    // The new connection is opened in full before the old one closes, so a failure leaves this one
    // working as before.
    std::unique_ptr<Connection> fresh = openImpl(path, options, false);
    closeFile();
    // After closeFile this side holds no handle and no lock, so fresh takes those and its
    // destructor closes nothing in use.
    std::swap(m_db, fresh->m_db);
    std::swap(m_lock, fresh->m_lock);
    m_device = fresh->m_device;
    m_inode = fresh->m_inode;
    m_replaced = false;
    m_readOnly.clear();
    m_path = path;
    m_options.pageSize = fresh->m_options.pageSize; // a compaction may have changed it
    // The translator comes from the new opening; one set by hand with setTranslator is not carried
    // over.
    m_translator = std::move(fresh->m_translator);
    m_translated.clear();
    ++m_openings;
}

void Connection::fail(int rc, const QString& sql, const QVariantList& values) const
{
    // Code and message describe the last call on the connection, so nothing else may run on it
    // between the failure and this function. The caller's rc serves when the connection reports no
    // error.
    const int number = sqlite3_extended_errcode(m_db) ? sqlite3_extended_errcode(m_db) : rc;
    throw errorOf(number, QString::fromUtf8(sqlite3_errmsg(m_db)), sql, values);
}

// Autocommit being on while the depth is above zero shows that the transaction is gone. With the
// count at 0, the next begin opens a real transaction instead of a savepoint.
void Connection::syncDepthAfterError()
{
    // Some errors make SQLite roll back the whole transaction by itself.
    if (m_depth > 0 && sqlite3_get_autocommit(m_db))
        m_depth = 0;
}

void Connection::setTranslator(Translator t)
{
    m_translator = std::move(t);
    // Texts made by the former translator must not be served by the new one.
    m_translated.clear();
}

QString Connection::translate(const QString& sql)
{
    if (!m_translator)
        return sql;
    auto it = m_translated.constFind(sql);
    if (it != m_translated.constEnd())
        return *it;
    QString out = m_translator(sql);
    // Keeps memory bounded for programs that build ever new texts: past 4096 entries the whole map
    // is emptied and fills again from use.
    if (m_translated.size() > 4096)
        m_translated.clear();
    m_translated.insert(sql, out);
    return out;
}

sqlite3_stmt* Connection::acquire(const QString& translated, bool& cached)
{
    requireOpen();
    auto it = m_stmtCache.find(translated);
    // A statement still being read cannot serve a second reader, so the same text asked for again
    // meanwhile gets a statement of its own.
    if (it != m_stmtCache.end() && !it->inUse) {
        // A write outside a transaction is checked here; inside one, its begin checked.
        if ((m_depth == 0 || !m_readOnly.isEmpty()) && !sqlite3_stmt_readonly(it->stmt))
            requireWritable();
        it->inUse = true;
        cached = true;
        return it->stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = translated.toUtf8();
    const char* tail = nullptr;
    // Only the first statement of the text is compiled; several at once go through executeScript.
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &stmt, &tail);
    if (rc != SQLITE_OK)
        fail(rc, translated);
    // Blank text or a bare comment compiles without error and yields no statement.
    if (!stmt)
        throw DbError(SQLITE_MISUSE, QStringLiteral("Sentencia vacía"), ErrorCategory::Other, translated);
    // The same rule as for a cached statement. A read-only connection is checked inside
    // transactions too, because its begin does not call requireWritable.
    if ((m_depth == 0 || !m_readOnly.isEmpty()) && !sqlite3_stmt_readonly(stmt)) {
        try {
            requireWritable();
        } catch (...) {
            // The statement has no owner yet, so it is finalized here before the error goes on.
            sqlite3_finalize(stmt);
            throw;
        }
    }
    cached = false;
    // When the text is already in the map its entry is in use; this second copy stays out of the
    // cache and release finalizes it.
    if (it == m_stmtCache.end() && m_stmtCache.size() < kStatementCacheLimit) {
        m_stmtCache.insert(translated, CachedStmt { stmt, true });
        cached = true;
    }
    return stmt;
}

void Connection::release(sqlite3_stmt* stmt, bool cached)
{
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    // A statement that has just sorted a large set runs markedly slower when it is reset and
    // run again (2-3x on a 1,000,000-row GROUP BY), so it is prepared afresh next time.
    const bool largeSort = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 1) > 0
        && sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1) > 200000;
    // The reset ends the read and the locks it holds; clearing the bindings keeps the next user
    // from inheriting old values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Only the pointer is known here, not the text, so the entry is searched for; the map's limit
    // keeps that short.
    for (auto it = m_stmtCache.begin(); it != m_stmtCache.end(); ++it) {
        if (it->stmt == stmt) {
            if (largeSort) {
                m_stmtCache.erase(it);
                break;
            }
            it->inUse = false;
            return;
        }
    }
    // Reached after a large sort has lost its entry, so the statement is not left without an
    // owner.
    sqlite3_finalize(stmt);
}

Statement Connection::prepare(const QString& sql)
{
    return prepareNative(translate(sql));
}

Statement Connection::prepareNative(const QString& sql)
{
    bool cached = false;
    sqlite3_stmt* s = acquire(sql, cached);
    return Statement(this, s, cached, sql);
}

int Connection::execute(const QString& sql, const QVariantList& params)
{
    return executeNative(translate(sql), params);
}

Recordset Connection::queryNative(const QString& sql, const QVariantList& params)
{
    Statement st = prepareNative(sql);
    st.bindAll(params);
    return Recordset::fromStatement(st);
}

int Connection::executeNative(const QString& sql, const QVariantList& params)
{
    Statement st = prepareNative(sql);
    st.bindAll(params);
    const int n = st.execute();
    // A changed table would leave stale columns in tableInfo. The test is coarse on purpose of
    // safety of data: a needless match costs one more schema read.
    const QStringView text = QStringView(st.sql()).trimmed();
    if (text.contains(QLatin1String("TABLE"), Qt::CaseInsensitive)
        && (text.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)))
        dropSchemaCache();
    return n;
}

Recordset Connection::query(const QString& sql, const QVariantList& params)
{
    Statement st = prepare(sql);
    st.bindAll(params);
    return Recordset::fromStatement(st);
}

Value Connection::scalar(const QString& sql, const QVariantList& params)
{
    Statement st = prepare(sql);
    st.bindAll(params);
    // A query without rows gives an empty Value, the same way for a missing row as for no match.
    if (!st.step())
        return Value();
    return st.column(0);
}

void Connection::executeScript(const QString& sql)
{
    requireOpen();
    char* err = nullptr;
    // The text runs as given: it is not translated, parameters are not bound and requireWritable
    // is not asked. Statements run in order up to the first failure, and the earlier ones stand
    // unless a transaction surrounds them.
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        syncDepthAfterError();
        throw errorOf(rc, msg, sql);
    }
    dropSchemaCache();
}

namespace {

// Functions user SQL may not call: they write files, attach databases or load code.
bool forbiddenFunction(const char* name)
{
    if (!name)
        return false;
    // SQL function names ignore case, so the name is lowered before comparing.
    const QByteArray n = QByteArray(name).toLower();
    return n.startsWith("sqlcipher") || n == "load_extension" || n == "fts3_tokenizer" || n == "writefile"
        || n == "readfile" || n == "edit";
}

int readOnlyAuthorizer(void*, int action, const char* a1, const char* a2, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // The column reads as NULL and the query is not refused, so a SELECT * over such a table
        // still runs.
        for (const auto& [table, column] : hiddenColumns())
            if (a1 && a2 && table.compare(QLatin1String(a1), Qt::CaseInsensitive) == 0
                && column.compare(QLatin1String(a2), Qt::CaseInsensitive) == 0)
                return SQLITE_IGNORE; // read as NULL
        return SQLITE_OK;
    // For this action SQLite passes the function name in the second argument.
    case SQLITE_FUNCTION:
        return forbiddenFunction(a2) ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// The limits of one user query, in force while it runs.
struct UserQueryRun {
    const UserQueryLimits& limits;
    QElapsedTimer clock;
    enum class Stop { None, Time, Cancel } stop = Stop::None;

    // The progress handler calls this between steps, and a non-zero answer interrupts the
    // statement. The reason is kept in stop because SQLite reports the same interrupt for both.
    // With 60 seconds it stops past 60000 ms; zero or less sets no time limit.
    static int check(void* self)
    {
        auto* r = static_cast<UserQueryRun*>(self);
        if (r->limits.seconds > 0 && r->clock.elapsed() > qint64(r->limits.seconds) * 1000)
            r->stop = Stop::Time;
        else if (r->limits.cancelled && r->limits.cancelled())
            r->stop = Stop::Cancel;
        return r->stop == Stop::None ? 0 : 1;
    }
};

// Text and blobs user SQL may build, and the engine's memory while it runs.
constexpr int kUserMaxLength = 64 * 1024 * 1024;
constexpr sqlite3_int64 kUserSoftHeap = sqlite3_int64(512) * 1024 * 1024;
// Passed to the recordset in queryReadOnly; readOnlyRows hands rows out singly and does not use
// it.
constexpr qsizetype kUserMaxRows = 2'000'000;
const QString kSoloLectura = QStringLiteral("Solo se permiten consultas de lectura.");

} // namespace

Statement Connection::prepareUserStatement(const QString& t)
{
    // Compiled outside the cache: a cached statement may have been compiled without the
    // authorizer. The caller must have installed it already.
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = t.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &stmt, nullptr);
    // The read-only authorizer's refusal (a write, an attach, a forbidden function) says why.
    if (rc == SQLITE_AUTH)
        throw DbError(SQLITE_AUTH, kSoloLectura, ErrorCategory::Other, t);
    if (rc != SQLITE_OK)
        fail(rc, t);
    if (!stmt)
        throw DbError(SQLITE_MISUSE, QStringLiteral("Sentencia vacía"), ErrorCategory::Other, t);
    // A second check on the compiled statement itself, besides the authorizer's.
    if (!sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw DbError(SQLITE_AUTH, kSoloLectura, ErrorCategory::Other, t);
    }
    return Statement(this, stmt, false, t);
}

namespace {

// The limits in force while a user statement steps; the time and cancel stops as errors.
template <typename Work> auto underUserLimits(sqlite3* db, const UserQueryLimits& limits, const QString& t, Work work)
{
    UserQueryRun run { limits, {} };
    run.clock.start();
    // Both calls return the former value, which the guard puts back. The heap limit belongs to the
    // whole process, not to this connection.
    const int length = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kUserMaxLength);
    const sqlite3_int64 heap = sqlite3_soft_heap_limit64(kUserSoftHeap);
    sqlite3_progress_handler(db, 1000, &UserQueryRun::check, &run);
    const auto restore = qScopeGuard([&] {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        sqlite3_soft_heap_limit64(heap);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, length);
    });
    // An interrupted step arrives as an ordinary DbError; the recorded reason replaces its text,
    // and other errors pass unchanged.
    try {
        return work();
    } catch (const DbError& e) {
        if (run.stop == UserQueryRun::Stop::Time)
            throw DbError(SQLITE_INTERRUPT, QStringLiteral("tiempo agotado"), ErrorCategory::Other, t);
        if (run.stop == UserQueryRun::Stop::Cancel)
            throw DbError(SQLITE_INTERRUPT, QStringLiteral("consulta cancelada"), ErrorCategory::Other, t);
        throw;
    }
}

} // namespace

std::vector<FieldKind> Connection::toldKinds(const QString& sql)
{
    return m_kindReporter ? m_kindReporter(*this, sql) : std::vector<FieldKind> {};
}

static std::vector<FieldInfo> userFields(const Statement& st, const std::vector<FieldKind>& told)
{
    std::vector<FieldInfo> f;
    for (int i = 0; i < st.columnCount(); ++i)
        f.push_back({ st.columnName(i), st.columnKind(i) });
    // Matched by position, and only an Unknown kind is filled: if only the second of two columns
    // is Unknown, only told[1] is used. Surplus entries are ignored.
    for (size_t i = 0; i < f.size() && i < told.size(); ++i)
        if (f[i].kind == FieldKind::Unknown)
            f[i].kind = told[i];
    return f;
}

Recordset Connection::queryReadOnly(const QString& sql, const QVariantList& params, const UserQueryLimits& limits)
{
    requireOpen();
    const QString t = translate(sql);
    // The dialect reads the schema, which the authorizer below refuses.
    const std::vector<FieldKind> told = toldKinds(sql);
    // The authorizer stays in force until the statement is done: changing it expires the
    // statement, and one prepared again without it would read and call what it refused.
    sqlite3_set_authorizer(m_db, readOnlyAuthorizer, nullptr);
    // Declared before the statement, so it is destroyed after it: the statement is finalized while
    // the authorizer is still in force.
    const auto noAuthorizer = qScopeGuard([this] { sqlite3_set_authorizer(m_db, nullptr, nullptr); });
    Statement st = prepareUserStatement(t);
    st.bindAll(params);
    std::vector<FieldKind> kinds;
    for (const FieldInfo& f : userFields(st, told))
        kinds.push_back(f.kind);
    return underUserLimits(
        m_db, limits, t, [&] { return Recordset::fromStatement(st, kUserMaxRows, kinds, limits.maxBytes); });
}

// Compiles the query to learn its columns but never steps it, so no row is read and parameters
// need no values.
std::vector<FieldInfo> Connection::fieldsReadOnly(const QString& sql)
{
    requireOpen();
    const QString t = translate(sql);
    const std::vector<FieldKind> told = toldKinds(sql);
    sqlite3_set_authorizer(m_db, readOnlyAuthorizer, nullptr);
    const auto noAuthorizer = qScopeGuard([this] { sqlite3_set_authorizer(m_db, nullptr, nullptr); });
    return userFields(prepareUserStatement(t), told);
}

void Connection::readOnlyRows(
    const QString& sql, const QVariantList& params, const UserQueryLimits& limits, const RowVisitor& onRow)
{
    requireOpen();
    const QString t = translate(sql);
    const std::vector<FieldKind> told = toldKinds(sql);
    sqlite3_set_authorizer(m_db, readOnlyAuthorizer, nullptr);
    const auto noAuthorizer = qScopeGuard([this] { sqlite3_set_authorizer(m_db, nullptr, nullptr); });
    Statement st = prepareUserStatement(t);
    st.bindAll(params);
    const std::vector<FieldInfo> fields = userFields(st, told);
    std::vector<FieldKind> kinds;
    for (const FieldInfo& f : fields)
        kinds.push_back(f.kind);
    underUserLimits(m_db, limits, t, [&] {
        std::vector<Value> cells;
        qint64 bytes = 0;
        while (st.step()) {
            // The sum runs over all rows, even those already handed out. A negative limit turns
            // the check off, while 0 refuses the first row that has bytes. Rows before the limit
            // have reached the visitor by then.
            bytes += st.rowBytes();
            if (limits.maxBytes >= 0 && bytes > limits.maxBytes)
                throw DbError(SQLITE_TOOBIG, resultTooLargeText(limits.maxBytes), ErrorCategory::Other, t);
            cells.clear();
            st.appendRow(cells, kinds);
            Row row(cells.size());
            for (size_t i = 0; i < cells.size(); ++i)
                row[i] = std::move(cells[i]);
            // The visitor ends the reading early by answering false; that is no error.
            if (!onRow(fields, row))
                break;
        }
        return 0;
    });
}

Recordset Connection::openTable(const QString& table, const QString& whereAndOrder, const QVariantList& params)
{
    // Jet text (the caller's WHERE and ORDER BY): brackets quote the name in both dialects.
    QString sql = QStringLiteral("SELECT rowid AS vf_rowid, * FROM [") + table + QLatin1Char(']');
    if (!whereAndOrder.trimmed().isEmpty())
        sql += QLatin1Char(' ') + whereAndOrder;
    Statement st = prepare(sql);
    st.bindAll(params);
    Recordset rs;
    const int n = st.columnCount();
    // Column 0 is the added rowid: it goes to m_rowIds and is left out of the names, kinds and
    // cells. With 4 result columns each row has 3 cells, column 1 going to cell 0.
    for (int i = 1; i < n; ++i) {
        rs.m_names.push_back(st.columnName(i));
        rs.m_kinds.push_back(st.columnKind(i));
    }
    while (st.step()) {
        rs.m_rowIds.push_back(st.columnInt(0));
        Value* f = rs.m_rows.addRow(size_t(n - 1));
        for (int i = 1; i < n; ++i)
            f[i - 1] = st.column(i);
    }
    // Kinds from the table's declared types (expressions give none).
    const auto& info = tableInfo(table);
    // SELECT * lists columns in table order, so the position alone pairs a kind with its declared
    // type.
    for (size_t i = 0; i < rs.m_kinds.size() && i < info.size(); ++i)
        rs.m_kinds[i] = kindFromDeclaredType(info[i].declaredType.toUtf8().constData());
    rs.m_conn = this;
    rs.m_table = table;
    return rs;
}

qint64 Connection::insertRow(const QString& table, const QVariantList& values)
{
    const auto& info = tableInfo(table);
    // tableInfo answers an unknown table with an empty list, not with an error.
    if (info.empty())
        throw DbError(SQLITE_ERROR, QStringLiteral("no such table: %1").arg(table), ErrorCategory::MissingObject);
    if (values.size() > int(info.size()))
        throw DbError(SQLITE_RANGE, QStringLiteral("Demasiados valores para la tabla %1").arg(table));
    QStringList cols;
    QVariantList bound;
    for (int i = 0; i < values.size(); ++i) {
        // An invalid value leaves its column out, so the table's default applies. Values 5,
        // invalid, 7 over columns a, b, c insert only a and c. A typed null is valid and is passed
        // on to be stored.
        if (!values[i].isValid())
            continue;
        cols << info[i].name;
        bound << storedValue(values[i], kindFromDeclaredType(info[i].declaredType.toUtf8().constData()));
    }
    return insertColumns(table, cols, bound);
}

qint64 Connection::insertColumns(const QString& table, const QStringList& columns, const QVariantList& values)
{
    // SQL has no form with an empty column list; this one fills the row with defaults.
    if (columns.isEmpty()) {
        executeNative(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table)));
        return lastInsertId();
    }
    // Names are quoted into the text and values bound to the marks, so both lists must have the
    // same order and length.
    QStringList cols;
    QStringList marks;
    for (const QString& col : columns) {
        cols << quoteIdentifier(col);
        marks << QStringLiteral("?");
    }
    executeNative(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdentifier(table), cols.join(','), marks.join(',')),
        values);
    return lastInsertId();
}

int Connection::updateColumns(const QString& table, const QStringList& columns, const QVariantList& values,
    const QString& nativeWhere, const QVariantList& whereParams)
{
    QStringList sets;
    for (const QString& col : columns)
        sets << quoteIdentifier(col) + QStringLiteral("=?");
    // Marks are filled from left to right: the new values first, then those of the condition.
    // Setting a and b where id=? takes values[0], values[1] and whereParams[0]. An empty condition
    // updates every row.
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(quoteIdentifier(table), sets.join(','));
    if (!nativeWhere.isEmpty())
        sql += QStringLiteral(" WHERE ") + nativeWhere;
    return executeNative(sql, values + whereParams);
}

qint64 Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    // Counts the rows of the last insert, update or delete; those changed by its triggers are not
    // included.
    return sqlite3_changes(m_db);
}

void Connection::watchPagesRead(std::function<void(qint64)> watch)
{
    requireOpen();
    // An empty function ends the watch and removes the handler.
    m_pageWatch = std::move(watch);
    if (!m_pageWatch) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    // SQLite takes a plain function pointer, so the lambda captures nothing and gets the
    // connection through self. The counter is read without resetting it, so the watcher is told a
    // running total; returning 0 lets the statement go on.
    const auto tell = [](void* self) -> int {
        auto* c = static_cast<Connection*>(self);
        int misses = 0;
        int highest = 0;
        if (c->m_pageWatch && sqlite3_db_status(c->m_db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0) == SQLITE_OK)
            c->m_pageWatch(misses);
        return 0;
    };
    sqlite3_progress_handler(m_db, 20000, tell, this);
}

void Connection::begin()
{
    // IMMEDIATE: the write lock is taken at the start, so a lock held by another program is
    // waited for (the busy time-out) instead of failing at the first write. A read-only
    // connection reads in its transactions: its writes are refused one by one.
    if (m_depth == 0 && !m_readOnly.isEmpty()) {
        executeScript(QStringLiteral("BEGIN"));
    } else if (m_depth == 0) {
        requireWritable();
        executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    } else
        executeScript(QStringLiteral("SAVEPOINT vf_sp%1").arg(m_depth));
    // Raised only after SQLite has accepted the statement. The first begin opens the transaction
    // and makes the depth 1; a second one opens vf_sp1 and makes it 2.
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth <= 0)
        throw DbError(SQLITE_MISUSE, QStringLiteral("No hay una transacción abierta."));
    if (m_depth == 1) {
        // Committed into a file that is no longer the database, the work would vanish unseen.
        if (m_readOnly.isEmpty() && (m_replaced || fileReplaced())) {
            // The rollback ends the transaction in the old file, then requireWritable throws the
            // error that tells the user.
            rollback();
            requireWritable();
        }
        executeScript(QStringLiteral("COMMIT"));
    } else {
        // The savepoint was named with the depth before its begin: at depth 2 this releases
        // vf_sp1, which merges the work into the outer level.
        executeScript(QStringLiteral("RELEASE vf_sp%1").arg(m_depth - 1));
    }
    // Not reached when the commit throws, so a transaction that is still open can be rolled back.
    --m_depth;
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    // Lowered first, so that the depth equals the number in the savepoint's name below.
    --m_depth;
    // Nothing may stay half-read when rolling back.
    for (auto& cs : m_stmtCache)
        if (!cs.inUse)
            sqlite3_reset(cs.stmt);
    if (m_depth == 0) {
        // SQLite may have rolled back by itself after an error, and a second ROLLBACK would fail.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint open; the RELEASE removes it.
        const QByteArray sp = QStringLiteral("ROLLBACK TO vf_sp%1; RELEASE vf_sp%1").arg(m_depth).toUtf8();
        sqlite3_exec(m_db, sp.constData(), nullptr, nullptr, nullptr);
    }
    // Tables created or altered in the undone work may still be in the cache.
    dropSchemaCache();
}

// Tells whether the text compiles against the present schema; nothing is run. Finalizing is
// harmless when the compile failed and left a null statement.
bool Connection::probe(const QString& sql)
{
    const QString t = translate(sql);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = t.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &stmt, nullptr);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

bool Connection::tableExists(const QString& table)
{
    Statement st
        = prepareNative(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    st.bind(1, table);
    return st.step();
}

bool Connection::columnExists(const QString& table, const QString& column)
{
    for (const auto& c : tableInfo(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The reference points into the cache and holds until the cache changes; code that alters the
// schema while using it must take a copy. An unknown table gives an empty list, which is cached
// too.
const std::vector<ColumnInfo>& Connection::tableInfo(const QString& table)
{
    const QString key = table.toLower();
    auto it = m_tableInfo.find(key);
    if (it != m_tableInfo.end())
        return *it;
    std::vector<ColumnInfo> cols;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)).toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ColumnInfo c;
            c.position = sqlite3_column_int(stmt, 0);
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            c.declaredType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
            c.notNull = sqlite3_column_int(stmt, 3) != 0;
            // NULL here means no default clause; otherwise the column holds the default's SQL
            // text.
            if (sqlite3_column_type(stmt, 4) != SQLITE_NULL)
                c.defaultValue = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4)));
            // SQLite gives the column's place within the key, counted from 1, and 0 for a column
            // outside it.
            c.primaryKey = sqlite3_column_int(stmt, 5) != 0;
            cols.push_back(std::move(c));
        }
    }
    sqlite3_finalize(stmt);
    return *m_tableInfo.insert(key, std::move(cols));
}

void Connection::dropSchemaCache()
{
    m_tableInfo.clear();
}

void Connection::rebuildTable(const QString& table, const QString& createSql,
    const QHash<QString, QString>& columnExpressions, bool translateCreate)
{
    if (m_depth > 0)
        throw DbError(SQLITE_MISUSE,
            QStringLiteral("La reconstrucción de %1 no puede correr dentro de una transacción.").arg(table));
    const auto oldCols = tableInfo(table); // copy: the cache is dropped below
    if (oldCols.empty())
        throw DbError(SQLITE_ERROR, QStringLiteral("no such table: %1").arg(table), ErrorCategory::MissingObject);

    // Indexes and triggers of the table, to re-create after the swap.
    QStringList extras;
    {
        // Indexes that SQLite makes for UNIQUE and PRIMARY KEY have no SQL text; the new CREATE
        // TABLE brings its own.
        Statement st = prepareNative(QStringLiteral(
            "SELECT sql FROM sqlite_master WHERE tbl_name=? COLLATE NOCASE AND type IN ('index','trigger') "
            "AND sql IS NOT NULL"));
        st.bind(1, table);
        while (st.step())
            extras << st.columnText(0);
    }

    const QString tmp = QStringLiteral("vf_rebuild_") + table;
    // The new CREATE text names the table; create it under the temporary name.
    QString createTmp = translateCreate ? translate(createSql) : createSql;
    // Captures the name in its quotes or bare: from CREATE TABLE [Mi Tabla] ( it takes [Mi Tabla].
    // A text with IF NOT EXISTS does not match and is refused.
    static const QRegularExpression nameRe(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"[^\"]+\"|\\[[^\\]]+\\]|`[^`]+`|\\S+?)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = nameRe.match(createTmp);
    if (!m.hasMatch())
        throw DbError(SQLITE_ERROR, QStringLiteral("CREATE TABLE esperado"), ErrorCategory::Other, createSql);
    createTmp.replace(m.capturedStart(1), m.capturedLength(1), quoteIdentifier(tmp));

    // With enforcement on, dropping the old table would first delete its rows, and the rows that
    // refer to them would be affected.
    executeScript(QStringLiteral("PRAGMA foreign_keys=OFF"));
    try {
        executeScript(QStringLiteral("BEGIN"));
        executeScript(createTmp);
        dropSchemaCache();
        // A copy, because each executeScript below empties the cache.
        const auto newCols = tableInfo(tmp);
        QStringList dst;
        QStringList src;
        // A given expression wins over a column of the same name, and its key must be in lower
        // case. If a is old and b has the expression 0, the copy inserts (a,b) from a,0. A new
        // column with neither source is left out and takes its default.
        for (const auto& nc : newCols) {
            const auto ex = columnExpressions.constFind(nc.name.toLower());
            if (ex != columnExpressions.constEnd()) {
                dst << quoteIdentifier(nc.name);
                src << *ex;
                continue;
            }
            for (const auto& oc : oldCols) {
                if (oc.name.compare(nc.name, Qt::CaseInsensitive) == 0) {
                    dst << quoteIdentifier(nc.name);
                    src << quoteIdentifier(oc.name);
                    break;
                }
            }
        }
        if (!dst.isEmpty())
            executeScript(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                              .arg(quoteIdentifier(tmp), dst.join(','), src.join(','), quoteIdentifier(table)));
        // The old table is dropped before the new one takes its name, so relations declared in
        // other tables still refer to that name.
        executeScript(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(table)));
        executeScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(tmp), quoteIdentifier(table)));
        // Dropping the table removed these, and their texts name the final table, so they run
        // after the rename.
        for (const QString& x : extras)
            executeScript(x);
        // Relations must still hold after the copy.
        {
            // Nothing enforced the relations during the swap. One row from this check is enough to
            // abandon it, while the rollback is still possible.
            sqlite3_stmt* chk = nullptr;
            sqlite3_prepare_v2(m_db, "PRAGMA foreign_key_check", -1, &chk, nullptr);
            const bool broken = sqlite3_step(chk) == SQLITE_ROW;
            sqlite3_finalize(chk);
            if (broken)
                throw DbError(SQLITE_CONSTRAINT_FOREIGNKEY,
                    QStringLiteral("La reconstrucción de %1 rompe una relación.").arg(table),
                    ErrorCategory::Constraint);
        }
        executeScript(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        dropSchemaCache();
        throw;
    }
    executeScript(QStringLiteral("PRAGMA foreign_keys=ON"));
    dropSchemaCache();
}

// ---------------------------------------------------------------- Transaction

Transaction::~Transaction()
{
    // Leaving the scope without a commit, by an exception or an early return, undoes the work.
    if (!m_done)
        m_conn.rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_conn.commit();
    // Set only after the commit succeeds: if it throws, the destructor still rolls back.
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    // Set first, so the destructor does not roll back a second time and undo an outer level.
    m_done = true;
    m_conn.rollback();
}

} // namespace vf::db
