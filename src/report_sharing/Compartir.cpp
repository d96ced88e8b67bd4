/*
 * Moves report definitions between the local database and the shared cloud library: uploading,
 * listing, deleting and downloading. Each operation opens an exchange, runs the statements built
 * by the library module, closes the exchange again and turns exceptions into outcomes. An upload
 * first deletes the account's earlier copy and then inserts the local rows; a download gives the
 * copies new local ids and links sub-reports to their new parent. Whether the exchange is ODBC or
 * web decides if columns are read by position or by name.
 */
#include "report_sharing/Compartir.h"

#include "report_sharing/Biblioteca.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/db/DbError.h"
#include "core/schema/ColumnValues.h"

#include <algorithm>

namespace vf::report_sharing {

using cloud::Consulta_Nube;
using cloud::Destino_Nube;
using cloud::Fila_Nube;

QString Mensaje_Subida()
{
    return QStringLiteral("Los datos fueron enviados exitosamente");
}

QString Mensaje_Sin_Datos()
{
    return QStringLiteral("No existen datos a mostrar");
}

QString Mensaje_Sin_Marcados()
{
    return QStringLiteral("Debe tildar los reportes que desee guardar en esta base de datos");
}

QString Pregunta_Eliminar()
{
    return QStringLiteral("¿Esta seguro de eliminar el reporte desde el servidor?");
}

namespace {

// The rows of one report in one local table, in reading order.
std::vector<QVariantList> filasLocales(db::Connection& c, const TablaBiblioteca& t, qint64 id)
{
    // The values come out in the order of t.locales, as Literales_Fila expects. Table and column
    // names come from the fixed descriptions, and the id is bound as a parameter.
    const db::Recordset rs = c.query(QStringLiteral("SELECT ") + t.locales.join(QStringLiteral(", "))
            + QStringLiteral(" FROM ") + t.nombre + QStringLiteral(" WHERE id = ? ORDER BY rowid"),
        { id });
    std::vector<QVariantList> out;
    for (const db::Row& r : rs.rows()) {
        QVariantList v;
        for (qsizetype i = 0; i < t.locales.size(); ++i)
            v << r[size_t(i)].variant();
        out.push_back(v);
    }
    return out;
}

// One INSERT of the report's rows of the table, the last read first; none without rows.
Outcome subirTabla(Consulta_Nube& nube, db::Connection& c, const TablaBiblioteca& t, qint64 cliente, qint64 id)
{
    const std::vector<QVariantList> locales = filasLocales(c, t, id);
    // A report without, say, grouping rows is normal, so an empty table counts as success and
    // sends nothing.
    if (locales.empty())
        return Outcome::ok();
    std::vector<QStringList> filas;
    for (auto it = locales.rbegin(); it != locales.rend(); ++it)
        filas.push_back(Literales_Fila(t, cliente, *it));
    // A refused INSERT becomes the table's own message and stops the remaining tables. An
    // exception is not handled here; it climbs to Subir_Reporte.
    if (!nube.Ejecutar(Sentencia_Insertar(t, filas)))
        return Outcome::refused(t.errorSubida, MsgIcon::Critical, QStringLiteral("Error"));
    return Outcome::ok();
}

// The row in reportes goes first and its detail tables follow; the first outcome that is not ok
// ends the loop and is returned.
Outcome subirConDetalle(Consulta_Nube& nube, db::Connection& c, qint64 cliente, qint64 id)
{
    Outcome o = subirTabla(nube, c, tablaReportes(), cliente, id);
    for (const TablaBiblioteca& t : tablasDetalle()) {
        if (!o.isOk())
            break;
        o = subirTabla(nube, c, t, cliente, id);
    }
    return o;
}

Outcome subir(Consulta_Nube& nube, db::Connection& c, qint64 idReporte)
{
    const qint64 cliente = Exigir_Id(nube.Cliente(), QStringLiteral("número de cliente"));
    const bool odbc = nube.Es_Odbc();
    if (odbc)
        nube.Iniciar_Transaccion();
    // The earlier copy is removed first, so uploading a report again replaces it instead of adding
    // its rows a second time.
    for (const char* t : { "reportes", "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa",
             "detalle_reporte_totaliza" })
        nube.Ejecutar(Sentencia_Borrar(QLatin1String(t), cliente, idReporte));
    // The sub-reports to delete are looked up on the server, not locally. One that was since
    // deleted from the local database would otherwise stay behind in the library.
    for (const Fila_Nube& f : nube.Consultar(Sentencia_Subreportes_Cuenta(cliente, idReporte))) {
        const qint64 sub = Exigir_Id(Texto_Fila(f, odbc, 1, QStringLiteral("id")), QStringLiteral("id de reporte"));
        // Here the reportes row goes last. The query above finds the sub-report through that row,
        // so if the deletes break off midway a later upload can still find it.
        for (const char* t : { "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa",
                 "detalle_reporte_totaliza", "reportes" })
            nube.Ejecutar(Sentencia_Borrar(QLatin1String(t), cliente, sub));
    }
    Outcome o = subirConDetalle(nube, c, cliente, idReporte);
    if (o.isOk()) {
        // Now the local sub-reports are sent, in id order. Only direct children are taken; the
        // search does not go down to a further level.
        const db::Recordset subs
            = c.query(QStringLiteral("SELECT id FROM reportes WHERE Hijo = ? ORDER BY id"), { idReporte });
        for (const db::Row& r : subs.rows()) {
            o = subirConDetalle(nube, c, cliente, r[0].toInt());
            if (!o.isOk())
                break;
        }
    }
    if (odbc)
        nube.Confirmar_Transaccion();
    return o;
}

} // namespace

Outcome Subir_Reporte(Consulta_Nube& nube, db::Connection& c, qint64 idReporte)
{
    try {
        // Zero or a negative id means that no report is selected.
        if (idReporte <= 0)
            return Outcome::refused(QStringLiteral("Elija en el árbol el reporte que desea subir."));
        // This must come before the upload. For a report missing locally, subir would delete the
        // server copy, find no rows to insert and still answer ok.
        if (c.scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE id = ?"), { idReporte }).toInt() == 0)
            return Outcome::refused(QStringLiteral("El reporte elegido ya no existe en esta base de datos."));
        if (!nube.Abrir_Intercambio(Destino_Nube::Compartido, false, true))
            return nube.Rechazo();
        const Outcome o = subir(nube, c, idReporte);
        nube.Cerrar_Intercambio(); // an ODBC transaction left open (a refusal) is rolled back here
        return o;
    } catch (const std::exception& e) {
        // Also reached when Exigir_Id rejects an account number or an id, so the exchange does not
        // stay open after a bad reply.
        nube.Cerrar_Intercambio();
        return Outcome::failed(e);
    }
}

// Runs one query for the roots and one more per root for its sub-reports. An exception at any
// point gives a failed outcome and drops the part already read.
Result<std::vector<ReporteCompartido>> Leer_Compartidos(Consulta_Nube& nube, const Progress& avance)
{
    try {
        if (!nube.Abrir_Intercambio(Destino_Nube::Compartido, true, true))
            return nube.Rechazo();
        const bool odbc = nube.Es_Odbc();
        const std::vector<Fila_Nube> raices = nube.Consultar(Sentencia_Lista());
        // An empty library is a refusal with a message over the web, but over ODBC it is a
        // successful, empty list.
        if (raices.empty() && !odbc) {
            nube.Cerrar_Intercambio();
            return Outcome::refused(Mensaje_Sin_Datos(), MsgIcon::Exclamation);
        }
        // Over ODBC the bar runs up to the number of roots and moves after each one has its
        // sub-reports. Over the web the scale is fixed at 100 and the value wraps from 100 to 1,
        // so after 250 roots it stands at 50.
        const int maximo = odbc ? int(raices.size()) : 100;
        int valor = 0;
        avance(0, maximo, odbc ? QString() : QStringLiteral("Descargando datos... ESPERE"));
        std::vector<ReporteCompartido> out;
        for (const Fila_Nube& f : raices) {
            ReporteCompartido r;
            r.idCli = Exigir_Id(Texto_Fila(f, odbc, 0, QStringLiteral("id_cli")), QStringLiteral("número de cliente"));
            r.id = Exigir_Id(Texto_Fila(f, odbc, 1, QStringLiteral("id")), QStringLiteral("id de reporte"));
            r.nombre = Texto_Fila(f, odbc, 2, QStringLiteral("Nombre"));
            r.icono = Texto_Fila(f, odbc, 3, QStringLiteral("Icono")).toInt();
            // Position 4 is Hijo, which is not read here, so the company is at 5.
            r.empresa = Texto_Fila(f, odbc, 5, QStringLiteral("Empresa"));
            if (!odbc) {
                valor = valor == 100 ? 1 : valor + 1;
                avance(valor, maximo, QStringLiteral("Descargando ") + r.nombre + QStringLiteral(" ... ESPERE"));
            }
            // Sub-reports take the account of their root, and their empresa is not filled in.
            for (const Fila_Nube& s : nube.Consultar(Sentencia_Subreportes_Lista(r.id, r.idCli))) {
                ReporteCompartido h;
                h.idCli = r.idCli;
                h.id = Exigir_Id(Texto_Fila(s, odbc, 1, QStringLiteral("id")), QStringLiteral("id de reporte"));
                h.nombre = Texto_Fila(s, odbc, 2, QStringLiteral("Nombre"));
                h.icono = Texto_Fila(s, odbc, 3, QStringLiteral("Icono")).toInt();
                r.subreportes.push_back(std::move(h));
            }
            if (odbc)
                avance(++valor, maximo);
            out.push_back(std::move(r));
        }
        nube.Cerrar_Intercambio();
        return out;
    } catch (const std::exception& e) {
        nube.Cerrar_Intercambio();
        return Outcome::failed(e);
    }
}

Outcome Borrar_Compartido(Consulta_Nube& nube, const QString& cuenta, const QString& idCelda, const QString& idCliCelda)
{
    try {
        // Both ids arrive as the text of grid cells, so they are parsed before anything else is
        // done.
        const qint64 id = Exigir_Id(idCelda, QStringLiteral("id de reporte"));
        const qint64 duenio = Exigir_Id(idCliCelda, QStringLiteral("número de cliente"));
        // Id_Entero is used here rather than Exigir_Id, so an account without a valid number gets
        // the same refusal as a foreign one instead of an exception. With account 7, a row owned
        // by 9 is refused before the exchange opens.
        const auto propio = Id_Entero(cloud::Numero_Cliente(cuenta));
        if (!propio || *propio != duenio)
            return Outcome::refused(
                QStringLiteral("Solo puede eliminar del servidor los reportes que compartió su cuenta."),
                MsgIcon::Information);
        if (!nube.Abrir_Intercambio(Destino_Nube::Compartido, true, true))
            return nube.Rechazo();
        for (const char* t : { "reportes", "detalle_reporte", "detalle_reporte_agrupa", "detalle_reporte_grafico",
                 "detalle_reporte_totaliza" })
            nube.Ejecutar(Sentencia_Borrar(QLatin1String(t), duenio, id));
        nube.Cerrar_Intercambio();
        return Outcome::ok();
    } catch (const std::exception& e) {
        // An id that does not parse throws before the exchange is opened, so this close can also
        // run with nothing open.
        nube.Cerrar_Intercambio();
        return Outcome::failed(e);
    }
}

// Copies the rows of the four detail tables of one library report into the local database under
// nuevoId. The exchange must already be open. It neither starts nor commits a transaction:
// descargarUno calls it inside its own, for the report and again for each sub-report.
void Copiar_Detalles(Consulta_Nube& nube, db::Connection& c, qint64 nuevoId, qint64 id, qint64 cliente)
{
    const bool odbc = nube.Es_Odbc();
    for (const TablaBiblioteca& t : tablasDetalle()) {
        const QStringList remotas = t.remotas();
        for (const Fila_Nube& f : nube.Consultar(Sentencia_Detalle(t.nombre, cliente, id))) {
            // The first two columns are set apart from the loop: id takes the new local number
            // instead of the library's, and opcion keeps its value as received rather than as
            // text. Its position is 2 because id_cli and id come before it.
            schema::ColumnValues v { { QStringLiteral("id"), nuevoId },
                { QStringLiteral("opcion"), Valor_Fila(f, odbc, 2, QStringLiteral("opcion")) } };
            for (qsizetype k = 2; k < t.locales.size(); ++k) {
                // The shift by one skips id_cli. In detalle_reporte, k = 2 is Nombre at position
                // 3, and k = 44 is subSqlDb at position 45, called subsqldb over the web. Each "!"
                // turns back into an apostrophe. Since opcion is handled above, id_campo is the
                // one number column that reaches the empty check below.
                const QString texto = Desescapar_Detalle(Texto_Fila(f, odbc, k + 1, remotas[k + 1]));
                // A number column keeps no empty text: it stays empty (null).
                if (t.numericas.contains(t.locales[k]) && texto.isEmpty())
                    v.emplace_back(t.locales[k], QVariant());
                else
                    v.emplace_back(t.locales[k], texto);
            }
            schema::insert(c, t.nombre, v);
        }
    }
}

namespace {

// One ticked report with its sub-reports; false when the library no longer holds it.
bool descargarUno(Consulta_Nube& nube, db::Connection& c, const Marcado& m, qint64& nuevo, QString& procedimiento,
    const Progress& avance, int& valor)
{
    const bool odbc = nube.Es_Odbc();
    const QString copia = odbc ? QStringLiteral("Insertar_Reporte_ODBC") : QStringLiteral("Insertar_Reporte_Web");
    const qint64 cliente = Exigir_Id(m.idCli, QStringLiteral("número de cliente"));
    const qint64 id = Exigir_Id(m.id, QStringLiteral("id de reporte"));
    const std::vector<Fila_Nube> filas = nube.Consultar(Sentencia_Reporte(cliente, id));
    if (filas.empty())
        return false;
    const Fila_Nube& f = filas.front();
    // Opened only once the library is known to hold the report. The report, its details and its
    // sub-reports are committed together at the end, so a failure halfway does not commit a report
    // with parts missing.
    db::Transaction tx(c);
    // The owner's company is added to the name: "Ventas" from "Norte" is stored as "Ventas
    // (Norte)". Hijo is not set, so the copy becomes a root. The returned id is what the details
    // and sub-reports are tied to.
    nuevo = schema::insert(c, QStringLiteral("reportes"),
        { { QStringLiteral("Nombre"),
              Texto_Fila(f, odbc, 2, QStringLiteral("Nombre")) + QStringLiteral(" (") + m.empresa + QLatin1Char(')') },
            { QStringLiteral("Icono"), Texto_Fila(f, odbc, 3, QStringLiteral("Icono")).toInt() } });
    avance(++valor, 100);
    // The caller reads procedimiento when an exception arrives, to say which step failed. It is
    // therefore switched just before the details are copied and switched back right after.
    procedimiento = copia;
    Copiar_Detalles(nube, c, nuevo, id, cliente);
    procedimiento = QStringLiteral("CmdDescargar_Click");
    for (const Fila_Nube& s : nube.Consultar(Sentencia_Subreportes(cliente, id))) {
        const qint64 sub = Exigir_Id(Texto_Fila(s, odbc, 1, QStringLiteral("id")), QStringLiteral("id de reporte"));
        // Hijo takes the new local id of the parent, since the library's number could belong to
        // another report here. Sub-reports keep their name without the company.
        const qint64 nuevoSub = schema::insert(c, QStringLiteral("reportes"),
            { { QStringLiteral("Nombre"), Texto_Fila(s, odbc, 2, QStringLiteral("Nombre")) },
                { QStringLiteral("Icono"), Texto_Fila(s, odbc, 3, QStringLiteral("Icono")).toInt() },
                { QStringLiteral("Hijo"), nuevo } });
        procedimiento = copia;
        Copiar_Detalles(nube, c, nuevoSub, sub, cliente);
        procedimiento = QStringLiteral("CmdDescargar_Click");
    }
    tx.commit();
    return true;
}

} // namespace

// Each ticked report stands alone. If the second of three fails on a statement, nuevos holds the
// ids of the first and third and fallas one entry.
ResultadoDescarga Descargar_Reportes(
    Consulta_Nube& nube, db::Connection& c, const std::vector<Marcado>& marcados, const Progress& avance)
{
    ResultadoDescarga r;
    int valor = 0;
    avance(0, 100, QStringLiteral("Descargando Reportes... ESPERE"));
    for (const Marcado& m : marcados) {
        try {
            // A failed statement closes the exchange: the next report opens it again.
            if (!nube.Abierto() && !nube.Abrir_Sin_Verificar(Destino_Nube::Compartido, true)) {
                // Without an exchange no further report can be read, so the loop ends. Reports
                // already downloaded stay in nuevos.
                r.outcome = nube.Rechazo();
                break;
            }
        } catch (const std::exception& e) {
            r.outcome = Outcome::failed(e);
            break;
        }
        // Set afresh for each report, so a failure never carries the step name left by the one
        // before.
        QString procedimiento = QStringLiteral("CmdDescargar_Click");
        qint64 nuevo = 0;
        try {
            // A report the library no longer holds returns false and is passed over: it enters
            // neither nuevos nor fallas.
            if (descargarUno(nube, c, m, nuevo, procedimiento, avance, valor))
                r.nuevos.push_back(nuevo);
        } catch (const std::exception& e) {
            const Outcome o = Outcome::failed(e);
            // A library out of reach fails every report alike: said once, the rest not tried.
            const auto* red = dynamic_cast<const cloud::CloudError*>(&e);
            // A cancellation ends the loop too, and goes to the overall outcome instead of the
            // list of failures.
            if (o.isCancelled() || (red && red->sinConexion())) {
                r.outcome = o;
                break;
            }
            r.fallas.push_back({ o, procedimiento });
        }
    }
    // The loop is left by break and not by return, so every path passes through this close.
    nube.Cerrar_Intercambio();
    return r;
}

} // namespace vf::report_sharing
