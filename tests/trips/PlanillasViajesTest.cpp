// The yard's printouts of the saved trips (the loading and discharge sheet and the totals per pen
// and head) and the trips and kilos per group of the saved-trips grid.
#include "trips/PlanillasViajes.h"
#include "trips/CalcularRestante.h"
#include "trips/OrdenViajes.h"
#include "trips/ViajesGuardados.h"

#include "TripsFeedlot.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::trips;
using test::TripsFeedlot;

namespace {

// The feedlot's 07:00 and 15:00 trips of Engorde into pens 1 and 2; at 09:00 Recria into pen 1
// (400 kg) and pen 2 (600 kg), 40 % and 60 % of its 1.000; at 20:00 a recipe of Heno alone, a
// feed no earlier trip loads, into pen 1.
class TripSheets : public ::testing::Test {
protected:
    // The two extra trips go through the planner's save on top of the feedlot's own two, and the
    // grid is then loaded without filters, so `report` holds four trips. The load is checked with
    // EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor; after a failure here the tests still run, on an incomplete grid.
    TripSheets()
    {
        const qint64 heno = f.addAlimento({ QStringLiteral("Heno"), 0.85, 100 });
        const qint64 recetaHeno = f.addReceta(QStringLiteral("Heno solo"), { { heno, 8.5 } });
        const std::vector<qint64> ids = f.grabar(
            { f.viaje(f.recria, { { "1", 20 }, { "2", 60 } }, QStringLiteral("1.000"), QStringLiteral("09:00")),
                f.viaje(recetaHeno, { { "1", 10 } }, QStringLiteral("106"), QStringLiteral("20:00")) });
        // These are ids of saved trips, in the order passed to grabar. `f.recria` is the id of the
        // recipe, so the two are not interchangeable.
        recria = ids[0];
        conHeno = ids[1];
        EXPECT_TRUE(Cargar_Viajes_Guardados(f.conn(), {}, report).completa());
    }
    // Returns the column's item, the key that text(), value() and cellAt() take, not its position
    // on the sheet. A caption that is not there gives -1.
    int columna(const QString& caption) const
    {
        for (const grid::Column* c : via.columns())
            if (c->caption() == caption)
                return c->item();
        return -1;
    }
    // Searches the trip lines alone: pen lines are children of the records walked here, and their
    // Hora cell holds heads instead of an hour.
    const grid::Record* linea(const QString& hora) const
    {
        for (const auto& r : via.records())
            if (r->text(celda_planilla::Hora) == hora)
                return r.get();
        return nullptr;
    }
    // Returns a record the caller may change, which is how a test alters a loaded trip before
    // printing it. The row kind is checked first because a group's summary line also fills the
    // IdViaje cell, with text such as "3 viajes".
    grid::Record* enReport(qint64 id)
    {
        for (const auto& r : report.records())
            if (filaDe(*r) == FilaReport::Viaje && r->value(celda_viaje::IdViaje).toLongLong() == id)
                return r.get();
        return nullptr;
    }
    const grid::Record* totales(const QString& corral) const
    {
        for (const auto& r : rod.records())
            if (r->text(0) == corral)
                return r.get();
        return nullptr;
    }

    // Members are built in declaration order and destroyed in reverse, so the scripted services
    // are in place before the feedlot is made and outlast it.
    test::ScriptedServicesScope services;
    TripsFeedlot f;
    grid::GridModel report, via, rod;
    qint64 recria = 0, conHeno = 0;
};

} // namespace

TEST_F(TripSheets, FeedColumnsInTheOrderTheTripsFirstUseThem)
{
    Imprimir_Planilla(report, via);
    ASSERT_EQ(via.recordCount(), 4);
    QStringList horas;
    for (const auto& r : via.records())
        horas << r->text(celda_planilla::Hora);
    // The 09:00 trip was saved after the 15:00 one, so the lines must follow the start hour and
    // not the order of saving.
    EXPECT_EQ(horas, (QStringList { "07:00", "09:00", "15:00", "20:00" }));
    EXPECT_EQ(via.columnAt(0)->caption(), QStringLiteral("Hora / Cab."));
    EXPECT_EQ(via.columnAt(1)->caption(), QStringLiteral("Receta / Corral"));
    EXPECT_EQ(via.columnAt(2)->caption(), QStringLiteral("Carga / Descarga"));

    // Every feed once; Heno, first loaded by the last trip, last, empty on the earlier lines.
    QStringList alimentos;
    for (const grid::Column* c : via.columns())
        if (c->item() >= celda_planilla::PrimerAlimento)
            alimentos << c->caption();
    // removeDuplicates() returns how many entries it took out, so 0 means that no feed has a
    // second column.
    EXPECT_EQ(alimentos.removeDuplicates(), 0);
    ASSERT_EQ(alimentos.back(), QStringLiteral("Heno"));
    const int heno = columna(QStringLiteral("Heno"));
    for (const char* h : { "07:00", "09:00", "15:00" })
        EXPECT_TRUE(linea(QString::fromLatin1(h))->text(heno).isEmpty()) << h;
    // Heno is the whole recipe of this trip, so its cell must repeat the trip's total, about 900 x
    // 10 % / 0,85 = 106 kg.
    EXPECT_EQ(linea(QStringLiteral("20:00"))->text(heno), linea(QStringLiteral("20:00"))->text(celda_planilla::Kilos));

    // Silo is loaded by the Engorde and the Recria trips: one column; its footer adds the lines.
    const int silo = columna(QStringLiteral("Silo"));
    ASSERT_GE(silo, 0);
    double suma = 0;
    for (const char* h : { "07:00", "09:00", "15:00" }) {
        EXPECT_FALSE(linea(QString::fromLatin1(h))->text(silo).isEmpty()) << h;
        suma += linea(QString::fromLatin1(h))->value(silo).toDouble();
    }
    // The footer counts trip lines only, roughly 678 + 750 + 452 = 1.880 kg. Adding the pen lines
    // as well would count the same kilos twice.
    EXPECT_EQ(via.column(silo)->footerText(), fmt::Format(suma, QStringLiteral("#,##0")));
}

TEST_F(TripSheets, PenLinesSplitEveryFeedByTheirShare)
{
    Imprimir_Planilla(report, via);
    const grid::Record* t = linea(QStringLiteral("09:00"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(celda_planilla::Receta), TripsFeedlot::kRecria);
    EXPECT_EQ(t->text(celda_planilla::Kilos), QStringLiteral("1.000"));
    const int silo = columna(QStringLiteral("Silo")), maiz = columna(QStringLiteral("Maiz"));
    // Recria takes 30 kg of Silo and 10 of Maiz as fed, so Silo is 30 / 40 of the 1.000 kg.
    EXPECT_EQ(t->text(silo), QStringLiteral("750"));
    EXPECT_EQ(t->text(maiz), QStringLiteral("250"));
    ASSERT_EQ(t->childCount(), 2);
    const grid::Record* p1 = t->child(0);
    const grid::Record* p2 = t->child(1);
    // Pen lines share the trip's columns with another meaning, as the double captions say: Hora
    // holds the heads, Receta the pen and Kilos its discharge.
    EXPECT_EQ(p1->text(celda_planilla::Hora), QStringLiteral("100"));
    EXPECT_EQ(p1->text(celda_planilla::Receta), QStringLiteral("Corral 1"));
    EXPECT_EQ(p1->text(celda_planilla::Kilos), QStringLiteral("400"));
    // The pen's share of the trip is 400 / 1.000, and 40 % of the 750 kg of Silo is 300.
    EXPECT_EQ(p1->text(silo), QStringLiteral("300"));
    EXPECT_EQ(p1->text(maiz), QStringLiteral("100"));
    EXPECT_EQ(p2->text(silo), QStringLiteral("450"));
    EXPECT_EQ(p2->text(maiz), QStringLiteral("150"));
    EXPECT_EQ(p1->cellAt(silo)->background(), grid::Color::rgb(192, 192, 192));
    // Feeds the trip does not load stay empty on its pens.
    EXPECT_TRUE(p1->text(columna(QStringLiteral("Heno"))).isEmpty());
    // Leftovers and operators are not printed.
    EXPECT_EQ(linea(QStringLiteral("07:00"))->childCount(), 2);
}

TEST_F(TripSheets, TotalsPerPenAndHead)
{
    Imprimir_Planilla(report, via);
    // The totals are built from the printed sheet and not from `report`, so Imprimir_Planilla has
    // to run first.
    Imprimir_Planilla_Rodeos(via, rod);
    ASSERT_EQ(rod.recordCount(), 2); // pen 1 discharged by all four trips, once
    EXPECT_EQ(rod.columnAt(0)->caption(), QStringLiteral("Corrales"));
    EXPECT_EQ(rod.columnAt(1)->caption(), QStringLiteral("Cabezas"));
    EXPECT_EQ(rod.columnAt(rod.columnCount() - 1)->caption(), QStringLiteral("Totales"));
    // The sheet's three fixed columns drop out and Corrales, Cabezas and Totales come in; the feed
    // columns in between stay the same in number.
    ASSERT_EQ(rod.columnCount(), via.columnCount() - 3 + 3);

    const grid::Record* p1 = totales(QStringLiteral("Corral 1"));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->value(1).toLongLong(), 100);
    // Silo: the pen lines of the 07:00, 09:00 and 15:00 trips, a head.
    const int silo = columna(QStringLiteral("Silo"));
    double kilos = 0;
    // All four trips are walked; the 20:00 one loads no Silo, and its empty cell converts to 0.
    for (const auto& t : via.records())
        for (const auto& p : t->children())
            if (p->text(celda_planilla::Receta) == QStringLiteral("Corral 1"))
                kilos += p->value(silo).toDouble();
    // The item is looked up again by caption because columna() searches the sheet, and the totals
    // grid has columns of its own.
    int enRod = -1;
    for (const grid::Column* c : rod.columns())
        if (c->caption() == QStringLiteral("Silo"))
            enRod = c->item();
    // Pen 1 gets about 452 + 300 + 301 = 1.053 kg of Silo over the day, 10,53 for each of its 100
    // heads.
    EXPECT_EQ(p1->text(enRod), fmt::Format(kilos / 100, QStringLiteral("0.00")));
    double suma = 0;
    // Feeds lie between the first two columns and the last. Their printed texts are added up, so
    // the total has to agree with the two-decimal figures a reader sees.
    for (int i = 2; i < rod.columnCount() - 1; ++i)
        suma += fmt::CDbl(p1->text(rod.columnAt(i)->item()));
    EXPECT_EQ(p1->text(rod.columnAt(rod.columnCount() - 1)->item()), fmt::Format(suma, QStringLiteral("0.00")));
}

TEST_F(TripSheets, NoKilosAndNoHeadsGiveEmptyCells)
{
    // A free trip with pens and no kilos, and pen 2 with no heads.
    enReport(recria)->set(celda_viaje::KgViaje, 0, QStringLiteral("0"));
    // The pen is changed under every trip that discharges into it, so no trip is left to supply
    // its old heads. filasDeSeccion hands out const records, but they belong to the fixture's own
    // non-const grid, so writing through the cast is allowed.
    for (const auto& r : report.records())
        for (const grid::Record* p : filasDeSeccion(*r, Seccion::Corrales))
            if (p->text(celda_hijo::Id) == QStringLiteral("2"))
                const_cast<grid::Record*>(p)->set(celda_hijo::Cabezas, 0);
    Imprimir_Planilla(report, via);
    const grid::Record* t = linea(QStringLiteral("09:00"));
    ASSERT_EQ(t->childCount(), 2);
    for (const grid::Column* c : via.columns())
        if (c->item() >= celda_planilla::PrimerAlimento) {
            // With a trip total of 0 the pen's share would be its kilos divided by zero; the feed
            // cells are left blank instead.
            EXPECT_TRUE(t->child(0)->text(c->item()).isEmpty()) << c->caption().toStdString();
        }
    Imprimir_Planilla_Rodeos(via, rod);
    const grid::Record* p2 = totales(QStringLiteral("Corral 2"));
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->text(1), QStringLiteral("0"));
    // Pen 2 keeps its line and shows 0 heads, but there is nothing to divide its kilos by, so the
    // feeds and the total are all blank.
    for (int i = 2; i < rod.columnCount(); ++i)
        EXPECT_TRUE(p2->text(rod.columnAt(i)->item()).isEmpty()) << i;
    EXPECT_FALSE(totales(QStringLiteral("Corral 1"))->text(2).isEmpty());
}

TEST_F(TripSheets, GroupLinesCountTripsAndKilosOnce)
{
    // Taken before any summary line exists, to be compared with the count read once the lines are
    // in the grid.
    const std::vector<Restante> restante = Calcular_Restante(report, nullptr);
    report.addGroupColumn(celda_viaje::Turno);
    report.populate();
    // The summary works on the group rows, which populate() has to build first. Two shifts give
    // two lines.
    ASSERT_EQ(Resumir_Grupos(report), 2);
    EXPECT_EQ(Resumir_Grupos(report), 0); // a group already summed gets no second line

    // Collects the summary lines of each group as "trips|kilos". The list under each caption would
    // show a second line in the same group.
    auto resumenes = [this] {
        std::map<QString, QStringList> out; // by the group's caption
        for (const grid::Row* g : report.topRows())
            for (const grid::Row* h : g->childRows())
                if (filaDe(*h->record()) == FilaReport::Resumen)
                    out[g->groupValue().toString()] << h->record()->text(celda_viaje::IdViaje) + QLatin1Char('|')
                            + h->record()->text(celda_viaje::KgViaje);
        return out;
    };
    // Shift 1: 07:00 (1.620), 09:00 (1.000), 20:00 (106); shift 2: 15:00 (1.080).
    const double heno = enReport(conHeno)->value(celda_viaje::KgViaje).toDouble();
    // Heno's kilos are read from the grid: 1.620 + 1.000 + about 106 makes 2.726 for shift 1.
    std::map<QString, QStringList> esperado {
        { QStringLiteral("1"), { QStringLiteral("3 viajes|") + fmt::Format(2620 + heno, QStringLiteral("#,##0")) } },
        { QStringLiteral("2"), { QStringLiteral("1 viajes|1.080") } },
    };
    EXPECT_EQ(resumenes(), esperado);
    // The line is the last of its group and bold.
    const grid::Row* turno1 = report.topRows().front();
    EXPECT_EQ(filaDe(*turno1->childRows().back()->record()), FilaReport::Resumen);
    EXPECT_TRUE(turno1->childRows().back()->record()->cellAt(celda_viaje::IdViaje)->isBold());

    // The readers pass over it.
    EXPECT_EQ(viajesDe(report).size(), 4u);
    EXPECT_EQ(Calcular_Restante(report, nullptr).size(), restante.size());
    Imprimir_Planilla(report, via);
    EXPECT_EQ(via.recordCount(), 4);
    report.clearSelection();
    // The summary line is the sole selected row, so the move up has no trip to act on and must
    // report no change.
    report.select(turno1->childRows().back());
    EXPECT_FALSE(moverFilas(report, Sentido::Arriba).cambio);
    EXPECT_EQ(Guardar_Orden(f.conn(), report).guardados, 4);

    // Grouping by another column replaces the lines.
    quitarResumenes(report);
    // The shift leaves the grouping before the recipe enters it, and populate() then rebuilds the
    // rows that the next summary reads.
    report.clearGroupOrder();
    report.addGroupColumn(celda_viaje::Receta);
    report.populate();
    EXPECT_EQ(Resumir_Grupos(report), 3);
    const auto porReceta = resumenes();
    EXPECT_EQ(porReceta.size(), 3u);
    // Engorde's two trips fall in different shifts but in one recipe group: 1.620 + 1.080 = 2.700.
    EXPECT_EQ(porReceta.at(TripsFeedlot::kReceta), (QStringList { QStringLiteral("2 viajes|2.700") }));
    int lineas = 0;
    // Counts over the records instead of the visible rows: summary lines are records themselves,
    // so leftovers from the shift grouping would make this 5.
    for (const auto& r : report.records())
        lineas += filaDe(*r) == FilaReport::Resumen;
    EXPECT_EQ(lineas, 3);
}
