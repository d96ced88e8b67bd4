/*
 * Runs SQL on a remote server through the ODBC driver manager and returns rows whose values carry
 * both a type and the raw text. The constructor opens the environment and connection handles;
 * consultar and ejecutar then wrap each statement in a Sentencia and run it through NetworkWait,
 * with its handle shown in an EnCurso so the waiting side can cancel it. A failed statement ends
 * as a CloudError built from the driver's diagnostics, a stopped one as Cancelled. Transactions
 * are made by turning the connection's autocommit off and on again, and m_transaccion tells which
 * state it is in.
 */
#include "core/cloud/CloudError.h"
#include "core/cloud/Transporte.h"
#include "core/services/ErrorText.h"
#include "core/services/NetworkWait.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <mutex>
#include <optional>

namespace vf::cloud::detail {

namespace {

// The first diagnostic record of a handle as an error.
CloudError diagnostico(SQLSMALLINT type, SQLHANDLE handle, const QString& fallback)
{
    SQLCHAR state[8] = { 0 };
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = { 0 };
    SQLSMALLINT len = 0;
    if (handle && SQL_SUCCEEDED(SQLGetDiagRecA(type, handle, 1, state, &native, message, sizeof message, &len))) {
        // A record without a native number is reported under ErrorOdbc; a null handle, or one with
        // no record, gives the fallback text instead.
        const int number = native != 0 ? int(native) : ErrorOdbc;
        return CloudError(number, QString::fromUtf8(reinterpret_cast<const char*>(message)));
    }
    return CloudError(ErrorOdbc, fallback);
}

// A connection-text value, braced when it holds characters the text gives a meaning to.
QString valor(const QString& v)
{
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
        || v.contains(QLatin1Char('=')) || v != v.trimmed()) {
        // Inside braces only the closing brace needs doubling. The value a;b} holds a semicolon,
        // becomes a;b}} and leaves as {a;b}}}. Blanks at either end also call for braces.
        QString b = v;
        b.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + b + QLatin1Char('}');
    }
    return v;
}

enum class Clase { Entero, Decimal, Fecha, FechaHora, Hora, Texto };

// The class picks the conversion in tipado and the type of a null in nulo. Dates and times are
// listed under both their ODBC 3 and ODBC 2 codes, so a driver may report either; a type not
// listed is read as text.
Clase clase(SQLSMALLINT type)
{
    switch (type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return Clase::Entero;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Clase::Decimal;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Clase::Fecha;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return Clase::FechaHora;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return Clase::Hora;
    default:
        return Clase::Texto;
    }
}

// The value typed by its column; dates and times that do not read (zero dates) stay text.
QVariant tipado(Clase c, const QString& text)
{
    switch (c) {
    case Clase::Entero:
        return text.toLongLong();
    case Clase::Decimal:
        // A double may round a long decimal; leer stores the text beside it, which keeps the
        // digits as the driver sent them.
        return text.toDouble();
    case Clase::Fecha: {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant(text);
    }
    // Only the first 19 characters count, up to the seconds: a 26-character value with
    // microseconds loses its last 7 before the zone mark is added.
    case Clase::FechaHora: {
        // A calendar date and time (UTC: no local daylight-saving rule moves or refuses it).
        const QDateTime d
            = QDateTime::fromString(text.left(19) + QStringLiteral(" Z"), QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
        return d.isValid() ? QVariant(d) : QVariant(text);
    }
    // An hour outside the day, such as 25:00:00, is no valid QTime and stays text.
    case Clase::Hora: {
        const QTime t = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
        return t.isValid() ? QVariant(t) : QVariant(text);
    }
    case Clase::Texto:
        break;
    }
    return text;
}

// Numbers get a null of their own type; date, time and text columns all get a null string.
QVariant nulo(Clase c)
{
    switch (c) {
    case Clase::Entero:
        return QVariant(QMetaType::fromType<qlonglong>());
    case Clase::Decimal:
        return QVariant(QMetaType::fromType<double>());
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

// The statement under way, for a cancel from the waiting thread.
class EnCurso {
public:
    void poner(SQLHSTMT h)
    {
        const std::lock_guard<std::mutex> l(m_mutex);
        m_stmt = h;
    }
    void cancelar()
    {
        // The lock is held across SQLCancel, so the worker cannot free the handle between the test
        // and the call: the destructor of Sentencia waits in poner until the cancel returns.
        const std::lock_guard<std::mutex> l(m_mutex);
        // Set even when no statement is registered yet, so a stop that comes early is still seen
        // by the checks in leer and fueraDelHilo.
        m_cancelado = true;
        if (m_stmt != SQL_NULL_HSTMT)
            SQLCancel(m_stmt);
    }
    bool cancelado()
    {
        const std::lock_guard<std::mutex> l(m_mutex);
        return m_cancelado;
    }

private:
    std::mutex m_mutex;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_cancelado = false;
};

// Owns one statement handle and keeps it registered in the EnCurso for as long as it can be
// cancelled.
class Sentencia {
public:
    Sentencia(SQLHDBC dbc, int segundos, EnCurso& enCurso)
        : m_enCurso(enCurso)
    {
        // No statement handle exists here yet, so the reason is read from the connection. A throw
        // from the constructor skips the destructor, and there is nothing to free.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt)))
            throw diagnostico(SQL_HANDLE_DBC, dbc, QStringLiteral("No se pudo preparar la instrucción"));
        SQLSetStmtAttr(m_stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(segundos)), 0);
        m_enCurso.poner(m_stmt);
    }
    ~Sentencia()
    {
        // Withdrawn before it is freed; in the other order a cancel could reach a freed handle.
        m_enCurso.poner(SQL_NULL_HSTMT);
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }
    SQLHSTMT get() const { return m_stmt; }

    void ejecutar(const QString& sql)
    {
        // The call takes a writable pointer, hence the local copy. Its UTF-8 bytes match the
        // utf8mb4 charset asked for in textoConexion.
        QByteArray text = sql.toUtf8();
        const SQLRETURN rc = SQLExecDirectA(m_stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size()));
        // SQL_NO_DATA is how ODBC 3 reports an update or delete that touched no rows, so it is no
        // error.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw diagnostico(SQL_HANDLE_STMT, m_stmt, QStringLiteral("La instrucción falló en el servidor"));
    }

private:
    EnCurso& m_enCurso;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// Runs a call off the window thread; a cancelled one ends as vf::Cancelled, whatever the
// driver made of the cancel.
template <typename F> void fueraDelHilo(F&& f)
{
    EnCurso enCurso;
    try {
        NetworkWait::run([&] { f(enCurso); }, [&] { enCurso.cancelar(); });
    } catch (const CloudError&) {
        if (enCurso.cancelado())
            throw Cancelled();
        throw;
    }
    // A statement that finished just before the stop also ends as Cancelled, so Cancelled does not
    // prove that the server did nothing.
    if (enCurso.cancelado())
        throw Cancelled();
}

} // namespace

QString TransporteOdbc::textoConexion(const Opciones& o)
{
    // Each time-out is raised to at least one second: a setting of 0 or -5 is sent as 1.
    return QStringLiteral("Driver={") + o.driver + QStringLiteral("};Server=") + valor(o.servidor)
        + QStringLiteral(";Port=") + QString::number(o.puerto) + QStringLiteral(";Database=") + valor(o.base)
        + QStringLiteral(";User=") + valor(o.usuario) + QStringLiteral(";Password=") + valor(o.clave)
        + QStringLiteral(";Option=3;CHARSET=utf8mb4;CONN_TIMEOUT=") + QString::number(qMax(1, o.segundosConexion))
        + QStringLiteral(";READ_TIMEOUT=") + QString::number(qMax(1, o.segundosRespuesta))
        + QStringLiteral(";WRITE_TIMEOUT=") + QString::number(qMax(1, o.segundosRespuesta)) + QLatin1Char(';');
}

// A throw from here skips the destructor, so each failing path frees the handles it has already
// made.
TransporteOdbc::TransporteOdbc(const Opciones& o)
    : m_segundosRespuesta(qMax(1, o.segundosRespuesta))
    , m_limite(o.limiteBytes)
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw CloudError(ErrorOdbc, QStringLiteral("No se pudo iniciar el acceso ODBC"));
    m_env = env;
    // The driver manager wants the version declared before a connection handle can be allocated.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        m_env = nullptr;
        throw CloudError(ErrorOdbc, QStringLiteral("No se pudo iniciar el acceso ODBC"));
    }
    m_dbc = dbc;
    SQLSetConnectAttr(
        dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(1, o.segundosConexion))), 0);
    QByteArray text = textoConexion(o).toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    SQLRETURN rc = SQL_ERROR;
    // The connection cannot be cancelled: its own time-out ends it.
    const bool cancelado = NetworkWait::run(
        [&] {
            rc = SQLDriverConnectA(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQLSMALLINT(text.size()), out,
                sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
        },
        {});
    // The text holds the password, so its bytes are overwritten once the connect call has
    // returned.
    text.fill('\0');
    if (!SQL_SUCCEEDED(rc) || cancelado) {
        // The diagnostic is read before the handles are freed, because it lives in the connection
        // handle. It stays empty when the connection opened but the wait was stopped; that
        // connection is closed and Cancelled is thrown.
        std::optional<CloudError> e;
        if (SQL_SUCCEEDED(rc))
            SQLDisconnect(dbc);
        else
            e = diagnostico(SQL_HANDLE_DBC, dbc, QStringLiteral("No se pudo conectar con el servidor"));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        m_dbc = m_env = nullptr;
        if (cancelado)
            throw Cancelled();
        throw CloudError(e->number(), e->description(), true);
    }
}

TransporteOdbc::~TransporteOdbc()
{
    if (m_dbc) {
        // ODBC refuses to disconnect while a transaction is open, so the rollback goes first; then
        // the connection is freed before the environment that owns it.
        if (m_transaccion)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

std::vector<Fila_Nube> TransporteOdbc::consultar(const QString& sql)
{
    std::vector<Fila_Nube> filas;
    fueraDelHilo([&](EnCurso& enCurso) { filas = leer(sql, &enCurso); });
    return filas;
}

std::vector<Fila_Nube> TransporteOdbc::leer(const QString& sql, void* enCursoPtr)
{
    // The untyped pointer keeps EnCurso out of the header; consultar passes the address of a real
    // one.
    EnCurso& enCurso = *static_cast<EnCurso*>(enCursoPtr);
    Sentencia st(static_cast<SQLHDBC>(m_dbc), m_segundosRespuesta, enCurso);
    st.ejecutar(sql);
    SQLHSTMT h = st.get();
    SQLSMALLINT cols = 0;
    SQLNumResultCols(h, &cols);
    struct Col {
        QString nombre;
        Clase tipo = Clase::Texto;
    };
    std::vector<Col> info(size_t(qMax<SQLSMALLINT>(cols, 0)));
    // ODBC numbers columns from 1 and the vector from 0, hence i + 1 in the calls and i in info.
    for (SQLSMALLINT i = 0; i < cols; ++i) {
        SQLCHAR name[256] = { 0 };
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColA(h, SQLUSMALLINT(i + 1), name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
        info[size_t(i)] = { QString::fromUtf8(reinterpret_cast<const char*>(name)), clase(type) };
    }
    std::vector<Fila_Nube> filas;
    // Counts the bytes of the whole result, not of one row or value.
    qint64 leidos = 0;
    for (;;) {
        // Asked before each row, so a stop also ends a read in which SQLCancel found nothing to
        // interrupt.
        if (enCurso.cancelado())
            throw Cancelled();
        const SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            throw diagnostico(SQL_HANDLE_STMT, h, QStringLiteral("No se pudieron leer las filas"));
        Fila_Nube fila;
        for (SQLSMALLINT i = 0; i < cols; ++i) {
            QByteArray value;
            bool isNull = false;
            char buf[4096];
            for (;;) {
                SQLLEN ind = 0;
                const SQLRETURN g = SQLGetData(h, SQLUSMALLINT(i + 1), SQL_C_CHAR, buf, sizeof buf, &ind);
                if (g == SQL_NO_DATA)
                    break;
                if (!SQL_SUCCEEDED(g))
                    throw diagnostico(SQL_HANDLE_STMT, h, QStringLiteral("No se pudieron leer las filas"));
                if (ind == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                // Success with info can be a mere warning, so the length decides whether the value
                // was cut. A cut piece fills the buffer but for its closing zero. A value of 10000
                // bytes arrives as 4095, 4095 and 1810: the indicator says 10000, then 5905, then
                // 1810, which fits and ends the loop.
                const bool parcial = g == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf));
                const qsizetype n = parcial ? qsizetype(sizeof buf - 1) : qsizetype(ind);
                leidos += n;
                // Tested before the piece is stored; a result of exactly the limit passes.
                if (m_limite > 0 && leidos > m_limite)
                    throw Error_Respuesta_Grande(m_limite);
                value.append(buf, n);
                if (!parcial)
                    break;
            }
            const Col& c = info[size_t(i)];
            if (isNull) {
                fila.agregar(c.nombre, nulo(c.tipo), QString());
            } else {
                // Decoded only once the pieces are joined, because a cut can fall inside a
                // multi-byte character.
                const QString text = QString::fromUtf8(value);
                fila.agregar(c.nombre, tipado(c.tipo, text), text);
            }
        }
        filas.push_back(std::move(fila));
    }
    return filas;
}

void TransporteOdbc::ejecutar(const QString& sql)
{
    fueraDelHilo([&](EnCurso& enCurso) {
        Sentencia st(static_cast<SQLHDBC>(m_dbc), m_segundosRespuesta, enCurso);
        st.ejecutar(sql);
    });
}

// Transactions do not nest: a second call changes nothing, and one confirmar or deshacer ends the
// transaction. If the driver refuses, the flag stays false.
void TransporteOdbc::iniciar()
{
    if (m_transaccion)
        return;
    if (!SQL_SUCCEEDED(
            SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        throw diagnostico(SQL_HANDLE_DBC, m_dbc, QStringLiteral("No se pudo iniciar la transacción remota"));
    m_transaccion = true;
}

void TransporteOdbc::confirmar()
{
    if (!m_transaccion)
        return;
    // Cleared before the attempt, so after a failed commit neither deshacer nor the destructor
    // sends a rollback.
    m_transaccion = false;
    SQLRETURN rc = SQL_ERROR;
    // A commit is not cancelled: it ends within the connection's time-outs.
    NetworkWait::run([&] { rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT); }, {});
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (!SQL_SUCCEEDED(rc))
        throw diagnostico(SQL_HANDLE_DBC, m_dbc, QStringLiteral("No se pudo confirmar la transacción remota"));
}

// Does nothing without an open transaction, and the driver's answer to the rollback is not looked
// at.
void TransporteOdbc::deshacer()
{
    if (!m_transaccion)
        return;
    m_transaccion = false;
    NetworkWait::run([&] { SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK); }, {});
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

} // namespace vf::cloud::detail
