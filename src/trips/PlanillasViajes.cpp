/*
 * Turns the saved trips of the planner's grid into two print sheets, and adds summary lines to the
 * groups of that grid. The first sheet is built from the trip records and their feed and pen rows;
 * the second reads nothing but the first, so the first must be filled before it, and its feed
 * columns decide those of the second. Both empty their target grid, columns included, and populate
 * it at the end. Summary lines are ordinary records told apart by their tag, which is how the
 * sheets pass over them and how they are found again for removal.
 */
#include "trips/PlanillasViajes.h"

#include "trips/CalcularKilos.h"
#include "trips/ViajesGuardados.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <QHash>

#include <algorithm>

namespace vf::trips {

namespace {

constexpr grid::Color kGrisCorral = grid::Color::rgb(192, 192, 192);

// A number cell that shows in the given pattern.
void numero(grid::Record& r, int item, double v, const QString& patron)
{
    r.set(item, v, fmt::Format(v, patron)).setAlignment(Qt::AlignRight);
}

// A cell read as a number: empty counts 0.
double valor(const grid::Record& r, int item)
{
    const QVariant v = r.value(item);
    return v.isValid() && !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? fmt::CDbl(v)
                                                                                                       : 0;
}

// Tells a cell that was not filled from one that holds 0: a trip that loads 0 kg of a feed still
// gives its pens a "0", while a feed it does not load leaves them blank.
bool vacia(const grid::Record& r, int item)
{
    const QVariant v = r.value(item);
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Feed columns are recognised by item number, not caption, so a new fixed column must stay below
// PrimerAlimento.
std::vector<const grid::Column*> columnasDeAlimentos(const grid::GridModel& via)
{
    std::vector<const grid::Column*> out;
    for (const grid::Column* col : via.columns())
        if (col->item() >= celda_planilla::PrimerAlimento)
            out.push_back(col);
    return out;
}

// Descends until a group's first child is not a group row and collects that group. Looking at the
// first child alone relies on the children of a group being of one kind. Grouped by shift and then
// scenario, the scenario groups are collected and the shift groups are not.
void juntarGruposFinales(const std::vector<grid::Row*>& rows, std::vector<const grid::Row*>& out)
{
    for (const grid::Row* r : rows) {
        if (!r->isGroupRow())
            continue;
        const auto& hijos = r->childRows();
        if (!hijos.empty() && hijos.front()->isGroupRow())
            juntarGruposFinales(hijos, out);
        else
            out.push_back(r);
    }
}

} // namespace

void Imprimir_Planilla(const grid::GridModel& report, grid::GridModel& via)
{
    via.removeAllRecords();
    via.removeAllColumns();
    via.addColumn(celda_planilla::Hora, QStringLiteral("Hora / Cab."), 50);
    via.addColumn(celda_planilla::Receta, QStringLiteral("Receta / Corral"), 100);
    via.addColumn(celda_planilla::Kilos, QStringLiteral("Carga / Descarga"), 50).setAlignment(Qt::AlignRight);
    via.setTreeColumn(celda_planilla::Hora);
    via.setFooterVisible(true);

    // Items follow first use: the first feed gets 3, the next 4. `lineas` keeps the trip records
    // for the footer sums, so pen lines, which hold shares of the same kilos, are not counted
    // twice.
    QHash<QString, int> columna; // feed name: its item
    std::vector<grid::Record*> lineas;
    for (const grid::Record* v : viajesDe(report)) {
        grid::Record& t = via.addRecord();
        lineas.push_back(&t);
        t.set(celda_planilla::Hora, v->text(celda_viaje::HoraInicio));
        t.set(celda_planilla::Receta, v->text(celda_viaje::Receta));
        const double kgViaje = valor(*v, celda_viaje::KgViaje);
        numero(t, celda_planilla::Kilos, kgViaje, QStringLiteral("#,##0"));

        for (const grid::Record* a : filasDeSeccion(*v, Seccion::Alimentos)) {
            const QString nombre = a->text(celda_hijo::Nombre);
            auto it = columna.constFind(nombre);
            if (it == columna.constEnd()) {
                const int item = celda_planilla::PrimerAlimento + int(columna.size());
                via.addColumn(item, nombre, 50).setAlignment(Qt::AlignRight);
                it = columna.insert(nombre, item);
            }
            // A feed listed twice in one trip adds up rather than losing a load.
            const double kilos = (vacia(t, *it) ? 0 : valor(t, *it)) + valor(*a, celda_hijo::Kilos);
            numero(t, *it, kilos, QStringLiteral("#,##0"));
        }

        // Runs after the feed loop because the shares are taken from the trip line's finished feed
        // cells.
        for (const grid::Record* p : filasDeSeccion(*v, Seccion::Corrales)) {
            grid::Record& l = t.addChild();
            const double kgCorral = valor(*p, celda_hijo::Kilos);
            l.set(celda_planilla::Hora, p->value(celda_hijo::Cabezas).toLongLong());
            l.set(celda_planilla::Receta, p->text(celda_hijo::Nombre));
            numero(l, celda_planilla::Kilos, kgCorral, QStringLiteral("#,##0"));
            // A trip of 0 kg gives no shares: its pens' feed cells stay empty.
            if (kgViaje == 0)
                continue;
            // The pen's percentage of the trip. With 1000 of 2000 kg it is 50, and a feed of 405
            // kg gives 202.5, stored as 203. Shares are rounded one by one, so two such pens show
            // 406 against the trip's 405.
            const double parte = kgCorral * 100 / kgViaje;
            for (const int item : columna) {
                // `columna` also holds feeds that earlier trips brought in; those this trip does
                // not load are skipped.
                if (vacia(t, item))
                    continue;
                const double kilos = fmt::roundHalfAway(valor(t, item) * parte / 100, 0);
                l.set(item, kilos, fmt::Format(kilos, QStringLiteral("0")))
                    .setBackground(kGrisCorral)
                    .setAlignment(Qt::AlignRight);
            }
        }
    }
    for (const int item : columna) {
        double suma = 0;
        for (const grid::Record* t : lineas)
            suma += valor(*t, item);
        via.setFooterText(item, fmt0(suma), Qt::AlignRight);
    }
    via.populate();
    via.expandAll();
}

void Imprimir_Planilla_Rodeos(const grid::GridModel& via, grid::GridModel& rod)
{
    rod.removeAllRecords();
    rod.removeAllColumns();
    rod.addColumn(0, QStringLiteral("Corrales"), 100);
    rod.addColumn(1, QStringLiteral("Cabezas"), 40);
    const std::vector<const grid::Column*> alimentos = columnasDeAlimentos(via);
    for (size_t i = 0; i < alimentos.size(); ++i)
        rod.addColumn(2 + int(i), alimentos[i]->caption(), 50).setAlignment(Qt::AlignRight);
    // The totals column follows the last feed: with three feeds they take items 2 to 4 and the
    // totals item 5.
    const int totales = 2 + int(alimentos.size());
    rod.addColumn(totales, QStringLiteral("Totales"), 50).setAlignment(Qt::AlignRight);

    struct Linea {
        qint64 cabezas = 0;
        std::vector<double> kilos;
    };
    // The hash finds a pen's line by description; the two vectors, indexed alike, keep the order
    // of first occurrence, which a QHash does not.
    QHash<QString, int> indice;
    std::vector<QString> nombres;
    std::vector<Linea> lineas;
    for (const auto& t : via.records())
        for (const auto& p : t->children()) {
            const QString nombre = p->text(celda_planilla::Receta);
            auto it = indice.constFind(nombre);
            if (it == indice.constEnd()) {
                it = indice.insert(nombre, int(lineas.size()));
                nombres.push_back(nombre);
                // The heads are taken from the first line of the pen. Later lines with the same
                // description add kilos but not heads, so a pen fed by two trips is divided by its
                // head count once.
                lineas.push_back(
                    { p->value(celda_planilla::Hora).toLongLong(), std::vector<double>(alimentos.size()) });
            }
            // Taken after the push_back, which may move the vector's elements.
            Linea& l = lineas[size_t(*it)];
            for (size_t i = 0; i < alimentos.size(); ++i)
                l.kilos[i] += valor(*p, alimentos[i]->item());
        }

    for (size_t n = 0; n < lineas.size(); ++n) {
        const Linea& l = lineas[n];
        grid::Record& r = rod.addRecord();
        r.set(0, nombres[n]);
        r.set(1, l.cabezas);
        // A pen of 0 heads has no kilos per head.
        if (l.cabezas == 0)
            continue;
        double suma = 0;
        for (size_t i = 0; i < l.kilos.size(); ++i) {
            // The kilos of the whole sheet are added up before dividing. The total then sums the
            // rounded figures, so the printed row adds up: 10 kg and 10 kg over 3 heads give 3.33
            // + 3.33 = 6.66, not 6.67.
            const double porCabeza = fmt::roundHalfAway(l.kilos[i] / double(l.cabezas), 2);
            numero(r, 2 + int(i), porCabeza, QStringLiteral("0.00"));
            suma += porCabeza;
        }
        numero(r, totales, fmt::roundHalfAway(suma, 2), QStringLiteral("0.00"));
    }
    rod.populate();
}

void quitarResumenes(grid::GridModel& report)
{
    // Goes from the last record to the first, since a removal shifts the indexes after it.
    for (int i = report.recordCount() - 1; i >= 0; --i)
        if (filaDe(*report.record(i)) == FilaReport::Resumen)
            report.removeRecordAt(i);
    report.populate();
}

int Resumir_Grupos(grid::GridModel& report)
{
    if (!report.isGrouped())
        return 0;
    for (const grid::OrderColumn& g : report.groupOrder())
        if (g.item == celda_viaje::IdViaje || g.item == celda_viaje::KgViaje)
            return 0;
    // The groups are walked to the end before a record is added, so the walk does not meet the
    // lines this call creates.
    std::vector<const grid::Row*> grupos;
    juntarGruposFinales(report.topRows(), grupos);

    struct Resumen {
        const grid::Record* ultimo;
        int viajes;
        double kilos;
    };
    std::vector<Resumen> nuevos;
    for (const grid::Row* g : grupos) {
        Resumen s { nullptr, 0, 0 };
        bool hecho = false;
        for (const grid::Row* h : g->childRows()) {
            const grid::Record* r = h->record();
            if (!r)
                continue;
            // The group already has its line: what was counted so far is dropped through `hecho`,
            // and the group is not summarised twice.
            if (filaDe(*r) == FilaReport::Resumen) {
                hecho = true;
                break;
            }
            if (filaDe(*r) != FilaReport::Viaje)
                continue;
            // Overwritten at each trip, so it ends as the last one in display order. It stays null
            // in a group without trips, which then gets no line.
            s.ultimo = r;
            ++s.viajes;
            s.kilos += valor(*r, celda_viaje::KgViaje);
        }
        if (!hecho && s.ultimo)
            nuevos.push_back(s);
    }
    for (const Resumen& s : nuevos) {
        grid::Record& r = report.addRecord();
        r.tag = int(FilaReport::Resumen);
        r.set(celda_viaje::IdViaje, QStringLiteral("%1 viajes").arg(s.viajes));
        for (int item = celda_viaje::Fecha; item <= celda_viaje::Receta; ++item)
            r.set(item, s.ultimo->value(item), s.ultimo->text(item));
        r.set(celda_viaje::KgViaje, s.kilos, fmt0(s.kilos)).setAlignment(Qt::AlignRight);
        // Hidden keys of the last trip: the line groups and sorts with it.
        for (const int item : { int(celda_viaje::IdEscenario), int(celda_viaje::IdDieta), int(celda_viaje::Orden),
                 int(celda_viaje::MsReceta) })
            if (s.ultimo->cellAt(item))
                r.set(item, s.ultimo->value(item));
        // The cells copied from the last trip are there for grouping and sorting; white text keeps
        // them from showing on a white background, and the count and the kilos stay black.
        for (int item = 0; item <= celda_viaje::KgViaje; ++item)
            r.cell(item).setBold(true).setTextColor(
                item == celda_viaje::IdViaje || item == celda_viaje::KgViaje ? grid::kBlack : grid::kWhite);
        r.cell(celda_viaje::MsReceta).setTextColor(grid::kWhite);
    }
    report.populate();
    return int(nuevos.size());
}

} // namespace vf::trips
