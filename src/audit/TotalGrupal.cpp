/*
 * Adds and removes the total records of a grouped grid, with the columns of each view described by
 * a VistaTotales. Totales_Grupales offers each group header to Total_Grupal, which sums the child
 * records and appends one record, and a single populate at the end puts the totals in their
 * groups. A total is known only by its marker text, and the column that holds it can depend on the
 * grouping, so esTotal and Quitar_Totales need the same columnaGrupo that was used to add it.
 */
#include "audit/TotalGrupal.h"

#include "audit/CargarViajes.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <algorithm>

namespace vf::audit {

using grid::Record;
using grid::Row;

VistaTotales totalesViajes()
{
    VistaTotales v;
    v.sumadas = { VKgPrescriptos, VKgCarga, VKgDescarga };
    v.base = VKgCarga;
    v.real = VKgDescarga;
    v.diferencia = VDiferencia;
    v.porcentaje = VDiferenciaPorc;
    v.claves = { VFecha, VEscenario, VTurno, VReceta };
    v.vacias = { VGps, VIdMod, VEstado, VPuntos, VMixer };
    v.ultima = VMixer;
    return v;
}

Outcome Agrupar_Totales(int columnaGrupo)
{
    if (columnaGrupo == kPorViaje)
        return Outcome::refused(
            QStringLiteral("Una vez agrupado por viaje no puede calcular los importes totales por otra columna"));
    return Outcome::ok();
}

bool esTotal(const Record& r, const VistaTotales& v, int columnaGrupo)
{
    const int item = v.idPorViaje && columnaGrupo == kPorViaje ? 1 : 0;
    return r.text(item) == kTotalGrupal;
}

int Quitar_Totales(grid::GridModel& g, const VistaTotales& v, int columnaGrupo)
{
    // Collected first and removed afterwards, since removing inside the loop would change the list
    // being walked.
    std::vector<Record*> totales;
    for (const auto& r : g.records()) {
        if (esTotal(*r, v, columnaGrupo))
            totales.push_back(r.get());
    }
    for (Record* r : totales)
        g.removeRecord(r);
    if (!totales.empty())
        g.populate();
    return int(totales.size());
}

Totalizado Total_Grupal(grid::GridModel& g, const VistaTotales& v, Row* grupo, int columnaGrupo)
{
    if (!grupo || !grupo->isGroupRow())
        return Totalizado::NoEsGrupo;
    std::vector<const Record*> hijos;
    for (const Row* r : grupo->childRows()) {
        if (r->isGroupRow())
            return Totalizado::Anidado;
        // A total already in the group stops the work, so a second run neither adds its kilos to
        // the sum nor appends another one. It is only seen here once a populate has placed it
        // among the child rows.
        if (esTotal(*r->record(), v, columnaGrupo))
            return Totalizado::YaTotalizado;
        hijos.push_back(r->record());
    }
    if (hijos.empty())
        return Totalizado::NoEsGrupo;

    std::vector<double> sumas(v.sumadas.size(), 0.0);
    for (const Record* h : hijos) {
        for (size_t i = 0; i < v.sumadas.size(); ++i)
            sumas[i] += h->value(v.sumadas[i]).toDouble();
    }
    // The texts that identify the group are taken from its last record, so in columns that vary
    // inside the group the total shows that record's value.
    const Record* ultimo = hijos.back();
    const QString entero = QStringLiteral("#,##0");
    Record& t = g.addRecord();
    const bool porViaje = v.idPorViaje && columnaGrupo == kPorViaje;
    if (porViaje) {
        t.set(0, ultimo->value(0));
        t.set(1, kTotalGrupal);
    } else {
        t.set(0, kTotalGrupal);
        t.set(1, ultimo->value(1));
    }
    for (int k : v.claves) {
        // Grouped by trip, columns 0 and 1 already hold the trip id and the marker; copying a key
        // into column 1 would erase the marker that esTotal looks for.
        if (!porViaje || k > 1)
            t.set(k, ultimo->value(k));
    }
    double base = 0, real = 0;
    for (size_t i = 0; i < v.sumadas.size(); ++i) {
        t.set(v.sumadas[i], sumas[i], fmt::Format(sumas[i], entero));
        if (v.sumadas[i] == v.base)
            base = sumas[i];
        if (v.sumadas[i] == v.real)
            real = sumas[i];
    }
    // The difference is rounded to whole kilos before the percentage is taken: base 1000 and real
    // 950.4 give -49.6, rounded to -50, and so -5.00. A base of 0 gives 0 instead of a division by
    // zero.
    const double dif = fmt::roundHalfAway(real - base, 0);
    const double pct = base > 0 ? dif / base * 100.0 : 0.0;
    t.set(v.diferencia, dif, fmt::Format(dif, entero));
    t.set(v.porcentaje, pct, fmt::Format(pct, QStringLiteral("#,##0.00")));
    for (int k : v.vacias)
        t.set(k, QString());
    // The total stays inside its group whatever the column: a grouped cell keeps the group's
    // value under the text it shows.
    for (const auto& o : g.groupOrder()) {
        // The text is read before the value is replaced. With the trip view grouped by trip,
        // column 0 keeps showing "TOTAL GRUPAL" while its value becomes the trip id that places it
        // in the group.
        const QString shown = t.text(o.item);
        t.set(o.item, ultimo->value(o.item), shown);
    }
    for (int k = 0; k <= v.ultima; ++k) {
        const bool clave = std::find(v.claves.begin(), v.claves.end(), k) != v.claves.end();
        t.cell(k).setBold(true).setTextColor(clave ? grid::kWhite : grid::kBlack);
    }
    return Totalizado::Agregado;
}

int Totales_Grupales(grid::GridModel& g, const VistaTotales& v, int columnaGrupo, const vf::Progress& progress)
{
    if (!g.isGrouped())
        return 0;
    // Taken once, and populate waits until the loop is over, so the rows are not laid out again
    // while they are being walked.
    const std::vector<Row*> filas = g.allRows();
    int hechos = 0, agregados = 0;
    const int total = int(filas.size());
    progress(0, total, {});
    for (Row* r : filas) {
        if (r->isGroupRow() && Total_Grupal(g, v, r, columnaGrupo) == Totalizado::Agregado)
            ++agregados;
        // Progress counts rows, records included, not groups. Stopping keeps the totals added so
        // far, and the populate below still places them.
        if (!progress(++hechos, total))
            break;
    }
    g.populate();
    return agregados;
}

} // namespace vf::audit
