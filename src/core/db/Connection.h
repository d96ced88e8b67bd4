#pragma once

#include "core/db/DbError.h"
#include "core/db/FileLock.h"
#include "core/db/Recordset.h"
#include "core/db/Statement.h"
#include "core/db/Value.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vf::db {

// Page cache of the connections whose options keep the default: an
// installation setting, 256 MB unless set.
int defaultCacheMb();
void setDefaultCacheMb(int mb);

// How long user SQL (reports, the SQL window) may run, in seconds: an installation setting,
// 60 unless set.
int defaultUserQuerySeconds();
void setDefaultUserQuerySeconds(int seconds);

// How much memory the rows of user SQL may take, in bytes: an installation setting, 512 MB
// unless set.
qint64 defaultUserQueryBytes();
void setDefaultUserQueryBytes(qint64 bytes);
// The refusal when a result's rows reach `maxBytes` (SQLITE_TOOBIG): what was reached and what to do.
QString resultTooLargeText(qint64 maxBytes);

// What user SQL may take while it runs. Past the time it stops with "tiempo agotado"; when
// `cancelled` answers true (asked now and then while it runs) with "consulta cancelada"; rows
// past `maxBytes` (counted as they arrive; negative: no limit) with resultTooLargeText.
struct UserQueryLimits {
    int seconds = defaultUserQuerySeconds();
    std::function<bool()> cancelled;
    qint64 maxBytes = defaultUserQueryBytes();
};

// The credential columns user SQL reads as NULL (table, column).
const std::vector<std::pair<QString, QString>>& hiddenColumns();

// Encrypted pages: new files get 4 KB pages; files of older installations have 1 KB ones until
// compacted. The installation setting names the size its files are opened with first.
constexpr int kNewPageSize = 4096;
constexpr int kOldPageSize = 1024;
int defaultPageSize();
void setDefaultPageSize(int bytes);

struct OpenOptions {
    QString key; // the database password (PRAGMA key)
    int cacheMb = defaultCacheMb(); // page cache: SQLCipher decrypts every page it reads
    int busyTimeoutMs = 5000;
    bool jetDialect = true; // translate statements and register the Jet functions
    // Encrypted page size: 0 opens with the installation's first and creates with kNewPageSize. A
    // file that does not read with it is tried with the other size (no second key derivation).
    int pageSize = 0;
    // Hold the database's lock file shared while open (FileLock), so that no other program
    // replaces the file meanwhile. Off only for scratch copies no other program opens.
    bool fileLock = true;
};

// A field of a result: its name as the statement gives it and its kind.
struct FieldInfo {
    QString name;
    FieldKind kind = FieldKind::Unknown;
};

struct ColumnInfo {
    int position = 0;
    QString name;
    QString declaredType;
    bool notNull = false;
    QString defaultValue; // as SQL text, empty when none
    bool primaryKey = false;
};

// The one shared connection: a SQLCipher database with Jet's SQL dialect on top.
// Every statement goes through prepare(), where the dialect translation happens.
class Connection {
public:
    // Opens an existing file read-write. A missing file is an error and no file is created.
    static std::unique_ptr<Connection> open(const QString& path, const OpenOptions& options);
    // Creates a new, empty encrypted database; fails when the file exists.
    static std::unique_ptr<Connection> create(const QString& path, const OpenOptions& options);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // Closes the file but keeps this object, so whoever holds the connection still holds it
    // when `reopen` opens the same file with the same options again (a backup copies or
    // replaces the closed file meanwhile). Using a closed connection is an error.
    void closeFile();
    void reopen();
    // The same object opened on another file with the same options (an archived copy opened or
    // left); on failure it stays as it was.
    void reopen(const QString& path);
    bool isOpen() const { return m_db != nullptr; }
    // Counts the reopenings, so a window that stays open can tell that its rows may be gone.
    quint64 openings() const { return m_openings; }

    // From now until the next opening every write is refused with `reason` (DbError ReadOnly):
    // transactions still begin, for reading.
    void setReadOnly(const QString& reason);
    bool isReadOnly() const { return !m_readOnly.isEmpty(); }
    // Whether another file stands at the path now (the database was replaced or removed while it
    // was open). From the first write that finds it so, every write is refused (DbError Replaced).
    bool fileReplaced() const;

    // Statements take the Jet dialect; values go in as bound '?' parameters.
    Statement prepare(const QString& sql);
    // The same for SQL already written for SQLite (no translation).
    Statement prepareNative(const QString& sql);
    int executeNative(const QString& sql, const QVariantList& params = {});
    Recordset queryNative(const QString& sql, const QVariantList& params = {});
    int execute(const QString& sql, const QVariantList& params = {});
    Recordset query(const QString& sql, const QVariantList& params = {});
    Value scalar(const QString& sql, const QVariantList& params = {});
    // Runs several statements separated by ';' (schema scripts); no parameters.
    void executeScript(const QString& sql);

    // Statements written by users (reports, SQL window): read only, no ATTACH, no PRAGMA, no
    // function that writes or attaches; credential columns read as NULL; bounded in time,
    // text and blob length and memory while they run. Stopped: DbError SQLITE_INTERRUPT.
    Recordset queryReadOnly(const QString& sql, const QVariantList& params = {}, const UserQueryLimits& limits = {});
    // The fields of such a statement by prepare alone, under the same guard: nothing runs.
    std::vector<FieldInfo> fieldsReadOnly(const QString& sql);
    // Steps through such a statement's rows under the same guard and limits, one row at a time
    // (a long result is never held whole); `onRow` answers whether to go on.
    using RowVisitor = std::function<bool(const std::vector<FieldInfo>& fields, const Row& row)>;
    void readOnlyRows(
        const QString& sql, const QVariantList& params, const UserQueryLimits& limits, const RowVisitor& onRow);

    // An editable snapshot of a table's rows ("SELECT * FROM table [WHERE ...] [ORDER BY ...]"),
    // fields by table position; addNew/edit/set/update write through INSERT/UPDATE.
    Recordset openTable(const QString& table, const QString& whereAndOrder = {}, const QVariantList& params = {});
    // Positional insert: values[i] goes to column i; an invalid QVariant keeps the default.
    qint64 insertRow(const QString& table, const QVariantList& values);
    // The writes behind the positional and named ones: columns by their own names (quoted
    // here), values already as stored. An insert without columns takes every default; the
    // update's condition is SQLite text with its own parameters after the values.
    qint64 insertColumns(const QString& table, const QStringList& columns, const QVariantList& values);
    int updateColumns(const QString& table, const QStringList& columns, const QVariantList& values,
        const QString& nativeWhere, const QVariantList& whereParams = {});

    qint64 lastInsertId() const;
    int changes() const;
    // While set, `watch` is told now and then, as statements run, how many pages this connection
    // has read from its files so far (its cache misses, attached files included): work on a whole
    // file tells its progress by it. Empty stops it; user SQL run meanwhile puts it aside.
    void watchPagesRead(std::function<void(qint64 pagesRead)> watch);

    // Transactions; a nested begin is a savepoint.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    bool inTransaction() const { return m_depth > 0; }

    // Schema helpers.
    bool probe(const QString& sql); // prepares, fetches nothing
    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    const std::vector<ColumnInfo>& tableInfo(const QString& table);
    void dropSchemaCache();
    // Re-creates a table from a new CREATE TABLE text (same table name), copying the columns
    // both share by name, keeping its indexes; foreign keys off during, checked after.
    // Must be called outside any transaction. With translateCreate false the CREATE text is
    // SQLite's own and skips the Jet translation.
    void rebuildTable(const QString& table, const QString& createSql,
        const QHash<QString, QString>& columnExpressions = {}, bool translateCreate = true);

    // Dialect hook, installed by the Jet dialect; identity when not set.
    using Translator = std::function<QString(const QString&)>;
    void setTranslator(Translator t);
    QString translate(const QString& sql);
    // The kinds of a user statement's items the dialect tells (dates of Max(fecha), CDate ...).
    using KindReporter = std::function<std::vector<FieldKind>(Connection&, const QString& sql)>;
    void setKindReporter(KindReporter k) { m_kindReporter = std::move(k); }

    // The key of the opened file (for attach/export of copies with the same key).
    const QString& key() const { return m_key; }
    // The encrypted page size the file opened with (0 for a file without a key).
    int pageSize() const { return m_key.isEmpty() ? 0 : m_options.pageSize; }

private:
    Connection() = default;
    static std::unique_ptr<Connection> openImpl(const QString& path, const OpenOptions& options, bool create);
    sqlite3_stmt* acquire(const QString& translated, bool& cached);
    void release(sqlite3_stmt* stmt, bool cached);
    [[noreturn]] void fail(int rc, const QString& sql = {}, const QVariantList& values = {}) const;
    void requireOpen() const;
    void syncDepthAfterError();
    // Refuses a write on a read-only connection or on a file that was replaced.
    void requireWritable();
    // A user statement prepared under the read-only authorizer, which the caller keeps in
    // force (`sqlite3_set_authorizer`) until the statement is done.
    Statement prepareUserStatement(const QString& translated);
    // What the dialect tells of a user statement's item kinds (read before the authorizer).
    std::vector<FieldKind> toldKinds(const QString& sql);
    friend class Statement;
    friend class Recordset;

    sqlite3* m_db = nullptr;
    FileLock m_lock;
    quint64 m_device = 0; // the file opened, to tell when another takes its place
    quint64 m_inode = 0;
    bool m_replaced = false;
    QString m_readOnly;
    QString m_path;
    QString m_key;
    OpenOptions m_options;
    int m_depth = 0;
    quint64 m_openings = 0;
    Translator m_translator;
    KindReporter m_kindReporter;
    std::function<void(qint64)> m_pageWatch;
    QHash<QString, QString> m_translated;
    struct CachedStmt {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    QHash<QString, CachedStmt> m_stmtCache;
    QHash<QString, std::vector<ColumnInfo>> m_tableInfo;
};

// Rolls back unless committed; nests as a savepoint inside another transaction.
class Transaction {
public:
    explicit Transaction(Connection& c)
        : m_conn(c)
    {
        m_conn.begin();
    }
    ~Transaction();
    void commit();
    void rollback();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_conn;
    bool m_done = false;
};

} // namespace vf::db
