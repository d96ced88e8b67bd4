/*
 * Runs one prepared SQLite statement: binds Qt values to its parameters, steps through its rows
 * and turns the current row's columns into Values. The sqlite3_stmt goes back to the Connection in
 * the destructor and errors are raised through it, so the Connection has to outlive the Statement.
 * The order of calls is bind or bindAll, then step until false (or execute), then reset before
 * binding again. Column values may be read only while the last step returned true.
 */
#include "core/db/Statement.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"

#include <sqlcipher/sqlite3.h>

#include <cmath>

namespace vf::db {

Statement::Statement(Connection* c, sqlite3_stmt* s, bool cached, QString sql)
    : m_conn(c)
    , m_stmt(s)
    , m_cached(cached)
    , m_sql(std::move(sql))
{ }

Statement::Statement(Statement&& o) noexcept
    : m_conn(o.m_conn)
    , m_stmt(o.m_stmt)
    , m_cached(o.m_cached)
    , m_done(o.m_done)
    , m_sql(std::move(o.m_sql))
    , m_values(std::move(o.m_values))
{
    // The null handle marks the source as empty, so its destructor releases nothing and the
    // statement goes back to the connection once.
    o.m_stmt = nullptr;
}

Statement::~Statement()
{
    if (m_stmt)
        m_conn->release(m_stmt, m_cached);
}

Statement& Statement::bind(int index, const QVariant& v)
{
    int rc = SQLITE_OK;
    switch (variantType(v)) {
    case VariantType::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case VariantType::Bool:
        // True is stored as -1, as VB and Jet do; Value::toBool takes any non-zero number as true.
        rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? -1 : 0);
        break;
    case VariantType::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        break;
    case VariantType::Real:
        rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
        break;
    case VariantType::Date:
        // Dates and times are stored as OLE day numbers: whole days since 30/12/1899, with the
        // time as the fraction. Noon on 15/03/2023 is 45000.5.
        rc = sqlite3_bind_double(m_stmt, index, toOle(v.toDate()));
        break;
    case VariantType::DateTime:
        rc = sqlite3_bind_double(m_stmt, index, toOle(v.toDateTime()));
        break;
    case VariantType::Time:
        rc = sqlite3_bind_double(m_stmt, index, toOle(v.toTime()));
        break;
    case VariantType::Bytes: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local buffer is gone
        // before the statement is stepped.
        rc = sqlite3_bind_blob(m_stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    case VariantType::Text:
    case VariantType::Char:
    case VariantType::Other: {
        const QByteArray u = v.toString().toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, u.constData(), u.size(), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        m_conn->fail(rc, m_sql);
    return *this;
}

Statement& Statement::bindAll(const QVariantList& values)
{
    // The count must match exactly, because SQLite would silently run a parameter left unbound as
    // NULL.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (values.size() != expected)
        throw DbError(SQLITE_RANGE,
            QStringLiteral("La sentencia espera %1 parámetros y recibió %2").arg(expected).arg(values.size()),
            ErrorCategory::Other, m_sql);
    // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
    m_values = values; // named by the error when the statement fails
    return *this;
}

bool Statement::step()
{
    // Stepping a finished statement again would make SQLite restart it, and an INSERT would run
    // twice. Once done, or after an error, this gives false until reset.
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc == SQLITE_DONE)
        return false;
    m_conn->syncDepthAfterError();
    // The reset comes before fail, which has to throw: no return value follows it.
    sqlite3_reset(m_stmt);
    m_conn->fail(rc, m_sql, m_values);
}

int Statement::execute()
{
    while (step()) { }
    return sqlite3_changes(m_conn->handle());
}

void Statement::reset()
{
    // SQLite refuses new bindings on a stepped statement until it is reset. The reset keeps the
    // old bindings, so a rerun without binding uses the same values.
    sqlite3_reset(m_stmt);
    m_done = false;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

FieldKind Statement::columnKind(int i) const
{
    // A result column that is an expression has no declared type, so SQLite gives a null pointer
    // and the kind is Unknown.
    return kindFromDeclaredType(sqlite3_column_decltype(m_stmt, i));
}

bool Statement::columnIsNull(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

qint64 Statement::columnInt(int i) const
{
    // SQLite's own conversion would cut the fraction; this rounds halves away from zero, so 2.5
    // gives 3 and not 2. NULL reads as 0.
    if (sqlite3_column_type(m_stmt, i) == SQLITE_FLOAT)
        return std::llround(sqlite3_column_double(m_stmt, i));
    return sqlite3_column_int64(m_stmt, i);
}

double Statement::columnDouble(int i) const
{
    return sqlite3_column_double(m_stmt, i);
}

QString Statement::columnText(int i) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    // The length is asked after the text, since fetching the text may convert the value. NULL
    // gives a null QString.
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, i)) : QString();
}

Value Statement::column(int i) const
{
    return column(i, columnKind(i));
}

namespace {
inline Value columnValue(sqlite3_stmt* st, int i, FieldKind k)
{
    // Goes by the storage class of this very value, which in SQLite can differ from row to row,
    // while k only labels the result. The class is asked before any read that could convert the
    // value.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(st, i), k);
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(st, i), k);
    case SQLITE_TEXT:
        return Value::utf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i), k);
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, i));
        // An empty blob comes as a null pointer with size 0, which gives an empty Bytes value
        // rather than a Null one.
        return Value::bytes(QByteArray(b, sqlite3_column_bytes(st, i)), k);
    }
    default:
        return Value::null(k);
    }
}
} // namespace

void Statement::appendRow(std::vector<Value>& out, const std::vector<FieldKind>& kinds) const
{
    // The count comes from kinds, so kinds must not be longer than the row.
    const int n = int(kinds.size());
    for (int i = 0; i < n; ++i)
        out.push_back(columnValue(m_stmt, i, kinds[size_t(i)]));
}

qint64 Statement::rowBytes() const
{
    const int n = sqlite3_column_count(m_stmt);
    // With 16-byte Values, three columns holding an integer, a 20-byte text and a 100-byte blob
    // count 48 + 40 + 100 = 188.
    qint64 bytes = qint64(n) * qint64(sizeof(Value));
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_TEXT:
            bytes += 2 * qint64(sqlite3_column_bytes(m_stmt, i)); // UTF-8 bytes as UTF-16 at most
            break;
        case SQLITE_BLOB:
            bytes += sqlite3_column_bytes(m_stmt, i);
            break;
        default:
            break;
        }
    }
    return bytes;
}

Value Statement::column(int i, FieldKind k) const
{
    return columnValue(m_stmt, i, k);
}

} // namespace vf::db
