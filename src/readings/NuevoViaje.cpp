/*
 * Registers unplanned trips in the cloud table lectura_viajes_feed and reads trip data back from
 * it. The insert sends 0 as the id, so a registration inserts first and then learns the id the
 * service gave, in a way that depends on the mode. On the web that is a search by the very values
 * just inserted, which ties Tupla_Viaje and condiciones together. The exchange stays open across
 * both steps and is closed before the result is returned.
 */
#include "readings/NuevoViaje.h"

#include "core/cloud/ConsultaNube.h"
#include "core/services/Services.h"

#include <QLocale>

namespace vf::readings {

namespace {

QString noRegistrado()
{
    return QStringLiteral("no se pudo registrar el viaje en el servidor Korvex, intente mas tarde");
}

// The registration's values after the client, as conditions of the read-back.
QString condiciones(const ViajeNuevo& v)
{
    // Has to mirror Tupla_Viaje value for value, the zeros included: a change in only one of them
    // makes the web search miss the trip just inserted.
    return QStringLiteral(" and turno = ") + cloud::Texto_Nube(v.turno) + QStringLiteral(" and id_receta = ")
        + cloud::Texto_Nube(QString::number(v.idReceta)) + QStringLiteral(" and des_receta = ")
        + cloud::Texto_Nube(v.receta) + QStringLiteral(" and fecha = ") + cloud::Fecha_Nube(v.fecha)
        + QStringLiteral(" and cab_tot = 0 and kg_tot_sug = 0 and kg_tot_real = 0 and id_prg = 0 and mixer = ")
        + cloud::Texto_Nube(Mixer_Nuevo_Viaje()) + QStringLiteral(" and id_pres = 0");
}

} // namespace

QString Mixer_Nuevo_Viaje()
{
    return programTitle().left(8);
}

Outcome Validar_Viaje(const ViajeNuevo& v)
{
    if (v.receta.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("El nombre de la receta no puede quedar en blanco"));
    if (!v.fecha.isValid())
        return Outcome::refused(QStringLiteral("la fecha no puede quedar en blanco"));
    if (v.turno.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("El turno no puede quedar en blanco"));
    return Outcome::ok();
}

QString Tupla_Viaje(const QString& cliente, const ViajeNuevo& v)
{
    // Twelve values in the order of the column list in Registrar_Viaje; the 0 after the client
    // goes to id_viaje.
    return QStringLiteral("(") + cloud::Texto_Nube(cliente) + QStringLiteral(",0,") + cloud::Texto_Nube(v.turno)
        + QLatin1Char(',') + cloud::Texto_Nube(QString::number(v.idReceta)) + QLatin1Char(',')
        + cloud::Texto_Nube(v.receta) + QLatin1Char(',') + cloud::Fecha_Nube(v.fecha) + QStringLiteral(",0,0,0,0,")
        + cloud::Texto_Nube(Mixer_Nuevo_Viaje()) + QStringLiteral(",0)");
}

std::optional<qint64> Leer_Id_Viaje(cloud::Consulta_Nube& nube, const ViajeNuevo& v)
{
    // Descending ids put the newest first, so among equal trips the highest id is taken. The
    // exchange has to be open already.
    const auto filas = nube.Consultar(QStringLiteral("select id_viaje from lectura_viajes_feed where cliente = ")
        + nube.Cliente() + condiciones(v) + QStringLiteral(" order by id_viaje desc"));
    if (filas.empty())
        return std::nullopt;
    return filas[0].texto(0).trimmed().toLongLong();
}

Result<qint64> Registrar_Viaje(cloud::Consulta_Nube& nube, const ViajeNuevo& v)
{
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, false, true))
            return nube.Rechazo();
        if (!nube.Ejecutar(QStringLiteral("INSERT INTO lectura_viajes_feed (cliente, id_viaje, turno, id_receta, "
                                          "des_receta, fecha, cab_tot, kg_tot_sug, kg_tot_real, id_prg, mixer, "
                                          "id_pres) values ")
                + Tupla_Viaje(nube.Cliente(), v))) {
            nube.Cerrar_Intercambio();
            return Outcome::refused(noRegistrado(), MsgIcon::Critical);
        }
        qint64 id = 0;
        if (nube.Es_Odbc()) {
            // The id this connection's insert made: another device's trip cannot take its place.
            const auto filas = nube.Consultar(QStringLiteral("select LAST_INSERT_ID()"));
            // No row or no number gives 0, which the test after the closing turns into a refusal.
            id = filas.empty() ? 0 : filas[0].texto(0).trimmed().toLongLong();
        } else {
            const std::optional<qint64> leido = Leer_Id_Viaje(nube, v);
            if (!leido) {
                nube.Cerrar_Intercambio();
                return Outcome::refused(QStringLiteral("No existen datos a mostrar"), MsgIcon::Exclamation);
            }
            id = *leido;
        }
        nube.Cerrar_Intercambio();
        if (id <= 0)
            return Outcome::refused(noRegistrado(), MsgIcon::Critical);
        return id;
    } catch (const std::exception& e) {
        nube.Cerrar_Intercambio();
        return Outcome::failed(e);
    }
}

std::optional<TotalesNube> Totales_Viaje_Nube(cloud::Consulta_Nube& nube, qint64 viaje)
{
    if (!nube.Abrir_Sin_Verificar(cloud::Destino_Nube::Principal, false))
        return std::nullopt;
    const auto filas = nube.Consultar(QStringLiteral("select * from lectura_viajes_feed where cliente = ")
        + nube.Cliente() + QStringLiteral(" and id_viaje = ") + QString::number(viaje));
    nube.Cerrar_Intercambio();
    if (filas.empty())
        return std::nullopt;
    const bool odbc = nube.Es_Odbc();
    // A select * returns the columns in the table's own order, so ODBC positions 6 and 8 have to
    // stay cab_tot and kg_tot_real; the web finds them by name.
    const QString cab = odbc ? filas[0].texto(6) : filas[0].texto(QStringLiteral("cab_tot"));
    const QString kg = odbc ? filas[0].texto(8) : filas[0].texto(QStringLiteral("kg_tot_real"));
    // Heads are read as a decimal and cut to a whole number, so "120.0" gives 120; an empty text
    // gives 0.
    return TotalesNube { qint64(QLocale::c().toDouble(cab)), QLocale::c().toDouble(kg) };
}

} // namespace vf::readings
