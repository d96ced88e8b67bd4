/*
 * Replaces the local plain feeds with the client's feeds from the cloud. The reply is read in
 * full, the exchange is closed, and the rows are checked for form and for ids in use before the
 * user is asked to confirm. Only then do the backup and the transaction that deletes and inserts
 * run, so each earlier exit leaves the database untouched. The local connection is requested again
 * after the backup, which closes and reopens it.
 */
#include "feeds/ImportarAlimentos.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/services/Services.h"

#include <QSet>

#include <vector>

namespace vf::feeds {

namespace {

struct AlimentoNube {
    qint64 id = 0;
    QString descripcion;
};

// The rows as feeds; nothing when a row has no whole positive id or no description.
std::optional<std::vector<AlimentoNube>> leerFilas(const std::vector<cloud::Fila_Nube>& filas, bool odbc)
{
    std::vector<AlimentoNube> v;
    for (const auto& f : filas) {
        // Over ODBC the fields are taken by position, otherwise by name, so the two must stay in
        // step with the columns of the remote table.
        const QString id = (odbc ? f.texto(1) : f.texto(QStringLiteral("Id"))).trimmed();
        const QVariant des = odbc ? f.valor(2) : f.valor(QStringLiteral("Descripcion"));
        bool ok = false;
        const qint64 n = id.toLongLong(&ok);
        // One bad row rejects the whole reply: since the local feeds are deleted first, skipping
        // it would silently lose that feed.
        if (!ok || n <= 0 || !des.isValid() || des.isNull())
            return std::nullopt;
        v.push_back({ n, des.toString() });
    }
    return v;
}

} // namespace

ResultadoImportacion Importar_Alimentos_Nube(cloud::Consulta_Nube& nube, const ServiciosImportacion& s)
{
    if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, true, false))
        return ResultadoImportacion::CuentaRechazada;
    const bool odbc = nube.Es_Odbc();
    const auto filas = nube.Consultar(
        QStringLiteral("select * from alimentos where Cliente = ? order by Id"), { nube.Cliente().toLongLong() });
    if (filas.empty()) {
        // Closed before the message, so the exchange is not held open while the user reads it.
        nube.Cerrar_Intercambio();
        msgBox(odbc ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"),
            MsgIcon::Exclamation);
        return ResultadoImportacion::SinFilas;
    }
    const auto alimentos = leerFilas(filas, odbc);
    nube.Cerrar_Intercambio();
    if (!alimentos) {
        msgBox(QStringLiteral("La respuesta de la nube no es valida: no se modifico ningun alimento"),
            MsgIcon::Exclamation);
        return ResultadoImportacion::RespuestaInvalida;
    }
    {
        db::Connection& c = s.conexion();
        for (const auto& a : *alimentos) {
            // Rows that are not plain feeds survive the delete further down, so a cloud feed with
            // one of their ids could not be inserted under it. Checking now avoids asking and
            // backing up for nothing.
            const db::Recordset otro = c.query(
                QStringLiteral("select descripcion from alimentos where id = ? and alimento = false"), { a.id });
            if (!otro.isEmpty()) {
                msgBox(QStringLiteral("El alimento %1 de la nube tiene el Id %2, que ya usa %3: no se modifico "
                                      "ningun alimento")
                           .arg(a.descripcion)
                           .arg(a.id)
                           .arg(otro.at(0, 0).toString()),
                    MsgIcon::Exclamation);
                return ResultadoImportacion::RespuestaInvalida;
            }
        }
    }
    if (!askYesNo(QStringLiteral("ATENCION: Se van a reemplazar los Alimentos actuales con los existentes en la "
                                 "nube, ¿Esta Seguro?"),
            QStringLiteral("Importante")))
        return ResultadoImportacion::Cancelada;
    if (s.respaldar)
        s.respaldar();

    // Must be obtained after `respaldar`; a reference taken earlier may no longer be valid, which
    // is why the one above is confined to its own block.
    db::Connection& c = s.conexion();
    db::Transaction t(c);
    c.execute(QStringLiteral("delete from alimentos where alimento = true"));
    int hechos = 0;
    for (const auto& a : *alimentos) {
        // Leaving without commit undoes the delete and the inserts made so far. The counter passed
        // starts at 0 for the first feed.
        if (!s.avance(hechos++, int(alimentos->size()), a.descripcion))
            return ResultadoImportacion::Cancelada;
        // The rows get a fixed dry matter as a fraction: 0 for water, 1 for the rest. The whole
        // name must match, in any case: "Agua" gets 0, "Agua de pozo" gets 1.
        const double ms = a.descripcion.toLower() == QLatin1String("agua") ? 0 : 1;
        QVariantList fila { a.id, a.descripcion, ms };
        // insertRow takes values by position; the nulls fill columns 4 to 22 so that `true` lands
        // in the 23rd, the flag that marks a plain feed.
        while (fila.size() < 22)
            fila << QVariant();
        fila << true << QVariant() << QVariant() << QVariant() << 10;
        c.insertRow(QStringLiteral("alimentos"), fila);
    }
    t.commit();
    return ResultadoImportacion::Importada;
}

} // namespace vf::feeds
