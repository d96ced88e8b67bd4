/*
 * Keeps the single Session object and its owned database connection, and resolves data dates and
 * file paths from its fields.
 */
#include "core/services/Session.h"

#include "core/db/Connection.h"
#include "core/services/Services.h"

#include <QDir>

namespace vf {

namespace {
std::unique_ptr<Session>& holder()
{
    static std::unique_ptr<Session> s = std::make_unique<Session>();
    return s;
}
} // namespace

Session::Session() = default;
Session::~Session() = default;

QDate Session::finDatosReales() const
{
    const QDate hoy = today();
    // With today 12 March, a stored 10 March is returned as it is; 13 March or an invalid date
    // gives 12 March.
    return fechaDatosReales.isValid() && fechaDatosReales < hoy ? fechaDatosReales : hoy;
}

db::Connection& Session::db() const
{
    // Throws where conexionBase() would return null, so callers can use the reference unchecked.
    if (!m_conexion)
        throw db::DbError(3704, QStringLiteral("La conexión con la base de datos está cerrada."));
    return *m_conexion;
}

void Session::setConexionBase(std::unique_ptr<db::Connection> c)
{
    m_conexion = std::move(c);
}

std::unique_ptr<db::Connection> Session::takeConexionBase()
{
    return std::move(m_conexion);
}

QString Session::dataFile(const QString& name) const
{
    if (dataFolder.isEmpty())
        return name;
    return QDir(dataFolder).filePath(name);
}

Session& session()
{
    return *holder();
}

void resetSession()
{
    // Destroys the old object, so references kept from session() become invalid.
    holder() = std::make_unique<Session>();
}

} // namespace vf
