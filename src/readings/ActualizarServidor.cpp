/*
 * Writes kilo corrections and deletions made in the readings grid to the cloud tables.
 * Editar_Kilos marks an edited record and keeps its downloaded kilos in two extra cells;
 * Actualizar_Servidor later walks the grid, sends an update for each marked line and recalculates
 * the trip's totals after a load. Borrar_En_Nube deletes in the cloud first and in the grid
 * afterwards. Updates and deletes both rely on the kept kilos to find a line among its duplicates,
 * because the cloud still holds the values from before the edit.
 */
#include "readings/ActualizarServidor.h"

#include "readings/ColumnasSucesos.h"

#include "core/cloud/ConsultaNube.h"
#include "core/format/TypedNumber.h"
#include "core/grid/GridModel.h"

#include <QLocale>
#include <QTime>
#include <QUrlQuery>

#include <cmath>

namespace vf::readings {

namespace {

// The kilos of a marked line as downloaded, kept beside the columns until the next download.
constexpr int kSugDescargado = kColumnasSucesos + 1;
// Both copies lie past the grid's own columns, so they follow kColumnasSucesos if a column is
// added.
constexpr int kRealDescargado = kColumnasSucesos + 2;

// Goes through Numero_Celda, so a cell's value and not its displayed text reaches the statement.
QString numeroNube(const QVariant& v)
{
    return cloud::Texto_Numero_Nube(Numero_Celda(v));
}

// A number of a cloud answer ("" and null as 0).
double numeroRespuesta(const QString& texto)
{
    // Read with the C locale because the answer uses a decimal point whatever the user's
    // separators are: "8450.5" gives 8450.5.
    bool ok = false;
    const double d = QLocale::c().toDouble(texto.trimmed(), &ok);
    return ok ? d : 0;
}

// Gives the kilos the cloud row still has: the kept copy for a marked line, the cell itself for an
// unmarked one, which has not been edited.
QVariant descargado(const grid::Record& r, int item, int copia)
{
    return Tiene_Marca(r) && r.cellAt(copia) ? r.value(copia) : r.value(item);
}

// The condition that tells a line from the others of its feed or pen on the trip: its time and
// its kilos as downloaded. Empty when no other line shares the key cell.
QString soloEstaLinea(const grid::Record& linea, int clave)
{
    const grid::Record* viaje = linea.parent();
    if (!viaje)
        return {};
    // The count includes the line itself, so 1 means that the key cell alone identifies it. Loads
    // and discharges are counted apart, as they live in different tables.
    int iguales = 0;
    for (const auto& otra : viaje->children())
        if (Tipo_Fila(*otra) == Tipo_Fila(linea) && otra->text(clave) == linea.text(clave))
            ++iguales;
    if (iguales < 2)
        return {};
    const bool carga = Tipo_Fila(linea) == TipoFila::Carga;
    const QVariant hora = linea.value(carga ? int(CeldaCarga::Hora) : int(CeldaDescarga::Hora));
    QString out = hora.typeId() == QMetaType::QTime
        ? QStringLiteral(" and hora = ") + cloud::Texto_Nube(hora.toTime().toString(QStringLiteral("HH:mm:ss")))
        : QStringLiteral(" and hora is null");
    // Two loads of the same feed, one edited from 450 to 500 real kilos: the update sets 500 but
    // must look for 450, or it would match no row.
    out += QStringLiteral(" and kg_sug = ") + numeroNube(descargado(linea, 4, kSugDescargado));
    out += QStringLiteral(" and kg_real = ") + numeroNube(descargado(linea, 5, kRealDescargado));
    return out;
}

// Starts at the record itself, so it serves a trip as well as its lines. Gives 0 when no record up
// to the top has an id.
qint64 viajeDe(const grid::Record& r)
{
    for (const grid::Record* x = &r; x; x = x->parent()) {
        const qint64 id = Entero_Celda(x->value(0));
        if (id > 0)
            return id;
    }
    return 0;
}

// Turns a rejected statement into an exception, so that a run of statements stops at the first
// failure. The two public operations catch it and close the exchange.
void ejecutar(cloud::Consulta_Nube& nube, const QString& sql)
{
    if (!nube.Ejecutar(sql))
        throw AppError(
            5, QStringLiteral("El servidor Korvex no aceptó la sentencia (estado %1)").arg(nube.Ultimo_Estado()));
}

// The trip's cloud totals from its cloud loads: the real kilos, then the suggested.
void totalesViaje(cloud::Consulta_Nube& nube, qint64 viaje)
{
    // Must run after the line's update, as it sums what the cloud holds: loads of 3000 and 2450,
    // the second corrected to 2500, give 5500.
    const QString id = QString::number(viaje);
    if (nube.Es_Odbc()) {
        for (const auto& [columna, total] : { std::pair { "Kg_Real", "Kg_Tot_Real" }, { "Kg_sug", "Kg_Tot_sug" } }) {
            const auto filas = nube.Consultar(
                QStringLiteral("select sum(%1) from lectura_carga_feed where id_viaje = ").arg(QLatin1String(columna))
                + id);
            // Over ODBC the sum is read by position and an empty answer writes a total of 0. The
            // other connection reads it by its alias, and there an empty answer leaves the total
            // as it was.
            const double suma = filas.empty() ? 0 : numeroRespuesta(filas[0].texto(0));
            ejecutar(nube,
                QStringLiteral("update lectura_viajes_feed set %1 = ").arg(QLatin1String(total))
                    + cloud::Texto_Numero_Nube(suma) + QStringLiteral(" where id_viaje = ") + id + QStringLiteral(";"));
        }
        return;
    }
    const auto real
        = nube.Consultar(QStringLiteral("select sum(kg_real) as 'real' from lectura_carga_feed where id_viaje = ") + id
            + QStringLiteral(" "));
    if (real.empty())
        return; // no object in the answer: neither total
    ejecutar(nube,
        QStringLiteral("update lectura_viajes_feed set kg_tot_real = ")
            + cloud::Texto_Numero_Nube(numeroRespuesta(real[0].texto(QStringLiteral("real"))))
            + QStringLiteral(" where id_viaje = ") + id + QStringLiteral(";"));
    const auto sug = nube.Consultar(
        QStringLiteral("select sum(kg_sug) as 'sugerido' from lectura_carga_feed where id_viaje = ") + id);
    // The real total is already written at this point; only the suggested one is left alone.
    if (sug.empty())
        return;
    ejecutar(nube,
        QStringLiteral("update lectura_viajes_feed set kg_tot_sug = ")
            + cloud::Texto_Numero_Nube(numeroRespuesta(sug[0].texto(QStringLiteral("sugerido"))))
            + QStringLiteral(" where id_viaje = ") + id + QStringLiteral(";"));
}

} // namespace

bool Editar_Kilos(grid::ValueChanging& e)
{
    if (e.item != 4 && e.item != 5)
        return false;
    grid::Record* r = e.row ? e.row->record() : nullptr;
    if (!r)
        return false;
    // Parsed before anything is kept or marked, so a refused text leaves the record as it was.
    const std::optional<double> n = fmt::readTypedNumber(e.newValue.toString(), fmt::NumberKind::Amount);
    if (!n) {
        e.cancel = true;
        return false;
    }
    // Only the first edit keeps the kilos. With 450 changed to 500 and then to 520, the copy must
    // remain 450, the value in the cloud; this is why the mark is set after this test.
    if (!Tiene_Marca(*r)) {
        r->set(kSugDescargado, r->value(4));
        r->set(kRealDescargado, r->value(5));
    }
    // llround takes halves away from zero, so 12.5 becomes 13. The rounded number replaces the
    // typed text as the new value.
    e.newValue = qint64(std::llround(*n));
    e.cancel = false;
    r->set(15, QString::fromLatin1(kMarcaEdicion));
    return true;
}

bool Tiene_Marca(const grid::Record& r)
{
    return r.text(15) == QLatin1String(kMarcaEdicion);
}

// The new kilos go in the set part and the downloaded ones, if needed, in the condition. The line
// is matched by the name in cell 2, so soloEstaLinea must look for duplicates in that same cell.
// Empty for a record that is neither load nor discharge.
QString Sentencia_Correccion(const grid::Record& linea)
{
    const TipoFila tipo = Tipo_Fila(linea);
    if (tipo != TipoFila::Carga && tipo != TipoFila::Descarga)
        return {};
    const bool carga = tipo == TipoFila::Carga;
    const QString viaje = QString::number(viajeDe(linea));
    return QStringLiteral("update %1 set kg_sug = ")
               .arg(carga ? QStringLiteral("lectura_carga_feed") : QStringLiteral("lectura_descarga_feed"))
        + numeroNube(linea.value(4)) + QStringLiteral(", kg_real = ") + numeroNube(linea.value(5))
        + QStringLiteral(", suceso = 'X' where id_viaje = ") + viaje
        + (carga ? QStringLiteral(" and des_alim = ") : QStringLiteral(" and nom_rodeo = "))
        + cloud::Texto_Nube(linea.text(2)) + soloEstaLinea(linea, 2) + QStringLiteral(";");
}

// Lines are matched here by id, not by name as in the correction, so the duplicates are sought in
// the id cell. A line edited but not yet sent is still found, as its condition uses the downloaded
// kilos.
QStringList Sentencias_Borrar(const grid::Record& r)
{
    const QString viaje = QString::number(viajeDe(r));
    switch (Tipo_Fila(r)) {
    case TipoFila::Descarga:
        return { QStringLiteral("delete from lectura_descarga_feed where id_viaje = ") + viaje
            + QStringLiteral(" and id_rodeo = ") + numeroNube(r.value(CeldaDescarga::IdRodeo))
            + soloEstaLinea(r, CeldaDescarga::IdRodeo) };
    case TipoFila::Carga:
        return { QStringLiteral("delete from lectura_carga_feed where id_viaje = ") + viaje
            + QStringLiteral(" and id_alim = ") + numeroNube(r.value(CeldaCarga::IdAlim))
            + soloEstaLinea(r, CeldaCarga::IdAlim) };
    case TipoFila::Viaje:
        return { QStringLiteral("delete from lectura_viajes_feed where id_viaje = ") + viaje + QStringLiteral(" "),
            QStringLiteral("delete from lectura_carga_feed where id_viaje = ") + viaje + QStringLiteral(" "),
            QStringLiteral("delete from lectura_descarga_feed where id_viaje = ") + viaje + QStringLiteral(" ") };
    case TipoFila::Otra:
        break;
    }
    return {};
}

Outcome Actualizar_Servidor(cloud::Consulta_Nube& nube, const grid::GridModel& g)
{
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, false, true))
            return nube.Rechazo();
        // Every record, also those under a collapsed trip: the download that follows would drop them.
        for (const auto& viaje : g.records()) {
            for (const auto& linea : viaje->children()) {
                if (!Tiene_Marca(*linea))
                    continue;
                const QString sql = Sentencia_Correccion(*linea);
                // A marked record that is no load or discharge has nothing to send.
                if (sql.isEmpty())
                    continue;
                ejecutar(nube, sql);
                // Done once for each corrected load, so a trip with three of them has its totals
                // written three times and the last one counts. Discharges do not enter these
                // totals.
                if (Tipo_Fila(*linea) == TipoFila::Carga)
                    totalesViaje(nube, viajeDe(*linea));
            }
        }
        nube.Cerrar_Intercambio();
        return Outcome::ok();
    } catch (const std::exception& e) {
        // The exchange is closed on failure too, before the error is returned.
        nube.Cerrar_Intercambio();
        return Outcome::failed(e);
    }
}

Outcome Borrar_En_Nube(cloud::Consulta_Nube& nube, grid::GridModel& g, grid::Record& r)
{
    // Built before the exchange opens: a record with nothing to delete returns ok without
    // contacting the cloud and stays in the grid.
    const QStringList sentencias = Sentencias_Borrar(r);
    if (sentencias.isEmpty())
        return Outcome::ok();
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, false, true))
            return nube.Rechazo();
        for (const QString& sql : sentencias)
            ejecutar(nube, sql);
        nube.Cerrar_Intercambio();
    } catch (const std::exception& e) {
        nube.Cerrar_Intercambio();
        return Outcome::failed(e);
    }
    // Reached only when every statement was accepted, so after a failure the record stays visible
    // and can be deleted again. A line is removed from its trip, a trip from the model itself.
    if (grid::Record* viaje = r.parent())
        viaje->removeChild(r.index());
    else
        g.removeRecord(&r);
    g.populate();
    return Outcome::ok();
}

std::optional<QUrl> Direccion_Mapa(const QString& servicio, const QString& gps)
{
    const QString posicion = gps.trimmed();
    if (posicion.isEmpty() || posicion == QLatin1String(","))
        return std::nullopt;
    QUrl url(servicio);
    // Starts from the service address's own query, so its other keys are kept. An existing "q" is
    // dropped first, as adding would leave two. The position "-31.5,-62.1" is added as
    // "-31.5%2C-62.1".
    QUrlQuery q(url);
    q.removeAllQueryItems(QStringLiteral("q"));
    // Encoded here whole, so "&", "=", "+" and "#" stay part of the position.
    q.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(posicion)));
    url.setQuery(q);
    return url;
}

} // namespace vf::readings
