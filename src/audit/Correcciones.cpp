/*
 * Applies corrections to reading lines from the load and discharge views, one typed value at a
 * time or the suggested kilos for a whole selection. Each correction is first put together as an
 * Escritura from the row's cells, then written inside a transaction, and only after the commit are
 * the cells changed. A failed write therefore leaves the grid showing the old values.
 * Recalcular_Pie adds the footer up again from the cells and is not called by the corrections
 * themselves.
 */
#include "audit/Correcciones.h"

#include "audit/CargarCargas.h"
#include "audit/CargarDescargas.h"
#include "audit/CargarViajes.h"
#include "audit/Celdas.h"

#include "core/db/Connection.h"
#include "core/db/DbError.h"
#include "core/db/Recordset.h"
#include "core/format/TypedNumber.h"
#include "core/grid/GridModel.h"
#include "core/schema/ColumnValues.h"
#include "core/score/CalcularPuntaje.h"
#include "core/services/Session.h"

#include <cmath>
#include <limits>

namespace vf::audit {

namespace {

const QString kDescKilosCarga = QStringLiteral("modificacion de kilos reales");
const QString kDescKilosDescarga = QStringLiteral("modificacion de Kg Reales");
const QString kDescCabezas = QStringLiteral("modificacion de Cabezas");

// The positions at which the two views keep the same data, so one code path serves both. celdasDe
// fills it by order, so a field added or moved here must be changed in both of its lists.
struct Celdas {
    int idViaje, sugeridos, reales, diferencia, porcentaje, idMod, estado, puntos;
};

Celdas celdasDe(VistaLinea v)
{
    if (v == VistaLinea::Cargas)
        return { CIdViaje, CKgSugeridos, CKgReales, CDiferencia, CDiferenciaPorc, CIdMod, CEstado, CPuntos };
    return { DIdViaje, DKgSugeridos, DKgReales, DDiferencia, DDiferenciaPorc, DIdMod, DEstado, DPuntos };
}

// A cell's shown number ("1.234" with the user's grouping), 0 when it shows none.
double numeroMostrado(const grid::Record& r, int item)
{
    // The result is rounded to whole kilos, so a cell holding 12.6 counts as 13. This is also the
    // previous value that goes into the history.
    const QVariant v = r.value(item);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? kilosEnteros(d) : 0.0;
}

// One correction's writes: the reading line, its history row, the trip's total.
struct Escritura {
    QString tabla, columna, descripcion;
    qint64 idMod = 0, viaje = 0;
    double anterior = 0, nuevo = 0;
    QString totalViaje; // Kg_Tot_Real, cab_Tot or empty
};

// Opens no transaction of its own: the caller must hold one, so that the line, its history row and
// the trip's total are committed together.
void escribir(db::Connection& c, const Escritura& e)
{
    // No row updated means the reading is gone. Throwing stops before the history row is written
    // and before the caller's commit.
    if (schema::update(c, e.tabla, { { e.columna, e.nuevo }, { QStringLiteral("estado"), kModif } },
            QStringLiteral("id_mod = ?"), { e.idMod })
        == 0)
        throw db::DbError(3021, QStringLiteral("No se encontro la lectura %1").arg(e.idMod));
    // Taken once, so the date and the time stored belong to the same moment even around midnight.
    const QDateTime ahora = vf::now();
    schema::insert(c, QStringLiteral("historial_modificaciones"),
        { { QStringLiteral("tabla"), e.tabla }, { QStringLiteral("id_tabla"), e.idMod },
            { QStringLiteral("fecha"), ahora.date() }, { QStringLiteral("usuario"), session().usuario.nombre },
            { QStringLiteral("descripcion"), e.descripcion }, { QStringLiteral("val_ant"), e.anterior },
            { QStringLiteral("val_act"), e.nuevo },
            { QStringLiteral("hora"), ahora.time().toString(QStringLiteral("HH:mm:ss")) } });
    // Discharge kilos leave this empty, as they update no total on the trip.
    if (e.totalViaje.isEmpty())
        return;
    // The total is summed again from all the trip's lines after the update above, so it already
    // includes the new value and does not build on the old total.
    const db::Recordset rs
        = c.query(QStringLiteral("select sum(%1) from %2 where id_viaje = ?").arg(e.columna, e.tabla), { e.viaje });
    const double suma = rs.rowCount() > 0 ? rs.row(0)[0].toDouble() : 0.0;
    schema::update(
        c, QStringLiteral("lectura_viajes"), { { e.totalViaje, suma } }, QStringLiteral("id = ?"), { e.viaje });
}

// The old button is cleared first, otherwise correcting a line twice would leave it with two.
void marcarModificada(grid::Record& r, int estado)
{
    grid::Cell& cell = r.set(estado, kModif);
    cell.clearButtons();
    cell.addButton(Icono_Estado(kModif, false));
}

// The difference is measured against the suggested kilos as whole kilos, so these must be in the
// row before the call.
void celdasKilos(grid::Record& r, const Celdas& k, double nuevo)
{
    celdaKilos(r, k.reales, nuevo);
    celdasDiferencia(r, k.diferencia, k.porcentaje, numeroMostrado(r, k.sugeridos), nuevo, true);
}

// Reads the previous kilos from the row, so it has to run before celdasKilos overwrites them.
Escritura escrituraKilos(const grid::Record& r, VistaLinea v, double nuevo)
{
    const Celdas k = celdasDe(v);
    Escritura e;
    const bool carga = v == VistaLinea::Cargas;
    e.tabla = carga ? kTablaCarga : kTablaDescarga;
    e.columna = QStringLiteral("Kg_Real");
    e.descripcion = carga ? kDescKilosCarga : kDescKilosDescarga;
    e.idMod = r.value(k.idMod).toLongLong();
    e.viaje = r.value(k.idViaje).toLongLong();
    e.anterior = numeroMostrado(r, k.reales);
    e.nuevo = nuevo;
    if (carga)
        e.totalViaje = QStringLiteral("Kg_Tot_Real");
    return e;
}

} // namespace

// Accepts 0 up to 2147483647, the largest 32-bit integer. Unreadable, negative or larger input
// gives nullopt, which the caller turns into a refusal.
std::optional<double> leerTecleado(const QString& texto)
{
    const std::optional<double> d = fmt::readTypedNumber(texto, fmt::NumberKind::Amount);
    if (!d || *d < 0 || *d > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return d;
}

// Child records, such as the batch breakdown of a discharge, are not lines and have a parent. The
// trip id is tested against 0 and not for being positive, while the line's key must be above 0.
bool esLineaLectura(const grid::Record& r, VistaLinea v)
{
    const Celdas k = celdasDe(v);
    // Trips made on this computer have negative ids.
    return r.parent() == nullptr && r.value(k.idViaje).toLongLong() != 0 && r.value(k.idMod).toLongLong() > 0;
}

Outcome Corregir_Linea(
    db::Connection& c, grid::Record& r, VistaLinea v, int item, const QString& tecleado, const LimitesPuntaje& limites)
{
    const Celdas k = celdasDe(v);
    const bool carga = v == VistaLinea::Cargas;
    const bool cabezas = !carga && item == DCabezas;
    // An edit in another column is accepted without writing anything, so ok does not mean that
    // something was stored.
    if (item != k.reales && !cabezas)
        return Outcome::ok();
    if (!carga && r.text(DIdViaje).trimmed().isEmpty())
        return Outcome::refused(kNoModificable);
    if (!esLineaLectura(r, v))
        return Outcome::refused(kNoModificable);
    const std::optional<double> nuevo = leerTecleado(tecleado);
    if (!nuevo)
        return Outcome::refused(QStringLiteral("Ingrese un numero valido"));

    Escritura e;
    if (cabezas) {
        e.tabla = kTablaDescarga;
        e.columna = QStringLiteral("Cabezas");
        e.descripcion = kDescCabezas;
        e.idMod = r.value(DIdMod).toLongLong();
        e.viaje = r.value(DIdViaje).toLongLong();
        e.anterior = numeroMostrado(r, DCabezas);
        // Heads are stored whole, 12.6 as 13. Kilos are stored as typed: 120.7 goes to the table
        // and to the grading, and only the cell's text shows 121.
        e.nuevo = std::round(*nuevo);
        e.totalViaje = QStringLiteral("cab_Tot");
    } else {
        e = escrituraKilos(r, v, *nuevo);
    }
    try {
        db::Transaction t(c);
        escribir(c, e);
        t.commit();
    } catch (const std::exception& ex) {
        return Outcome::failed(ex);
    }

    // A change in heads touches neither kilos nor points, so only that cell is redrawn; new kilos
    // also change the difference, the grade and the band.
    if (cabezas) {
        celdaKilos(r, DCabezas, e.nuevo);
    } else {
        celdasKilos(r, k, e.nuevo);
        const double sugerido = numeroMostrado(r, k.sugeridos);
        // A load is graded with the rigour kept in its own row, a discharge with 0.
        const double p
            = score::Calcular_Puntaje(e.nuevo, sugerido, carga, carga ? r.value(CRigurosidad).toDouble() : 0).puntaje;
        r.set(k.puntos, unDecimal(p), textoPuntaje(p));
        const Banda b = Banda_Puntaje(p, limites);
        // When the new points give no band, the icon already there is kept.
        if (b != SinBanda)
            r.cell(k.idViaje).setIcon(b);
    }
    marcarModificada(r, k.estado);
    if (r.model())
        r.model()->populate();
    return Outcome::ok();
}

void Recalcular_Pie(grid::GridModel& g, VistaLinea v)
{
    const bool carga = v == VistaLinea::Cargas;
    const int prescriptos = carga ? CKgPrescriptos : DKgPrescriptos;
    const Celdas k = celdasDe(v);
    TotalesLineas t;
    for (const auto& r : g.records()) {
        // Skips records that are not reading lines. Visibility is not checked, so hidden lines
        // count in the footer.
        if (!esLineaLectura(*r, v))
            continue;
        t.prescriptos += r->value(prescriptos).toDouble();
        t.sugeridos += r->value(k.sugeridos).toDouble();
        t.reales += r->value(k.reales).toDouble();
    }
    Pie_Lineas(g, t, prescriptos, k.sugeridos, k.reales, k.diferencia, k.porcentaje);
}

Result<int> Completar_Sugeridos(db::Connection& c, grid::GridModel& g, VistaLinea v)
{
    const Celdas k = celdasDe(v);
    std::vector<std::pair<grid::Record*, Escritura>> lineas;
    for (grid::Row* row : g.selectedRows()) {
        // A group row stands for no single record and is passed over.
        grid::Record* r = row->isGroupRow() ? nullptr : row->record();
        // The suggested kilos become the new real ones: with 250 suggested and 180 real, the
        // history gets 180 as previous and 250 as new. All writes are prepared here, before any
        // cell changes.
        if (r && esLineaLectura(*r, v))
            lineas.emplace_back(r, escrituraKilos(*r, v, numeroMostrado(*r, k.sugeridos)));
    }
    try {
        // One transaction covers the whole selection, so if any line fails none is committed.
        db::Transaction t(c);
        for (const auto& [r, e] : lineas)
            escribir(c, e);
        t.commit();
    } catch (const std::exception& ex) {
        return Outcome::failed(ex);
    }
    for (const auto& [r, e] : lineas) {
        // New real and suggested kilos are now equal, so the difference and its percentage become
        // 0.
        celdasKilos(*r, k, e.nuevo);
        marcarModificada(*r, k.estado);
    }
    g.populate();
    // The number of lines written, 0 when the selection held no reading line.
    return int(lineas.size());
}

} // namespace vf::audit
