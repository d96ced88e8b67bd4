// The saved-trips list: its cells as the prescription reads them, the kilos replayed from the
// current recipes, heads and readings, the filters, and how a stopped or failed load ends; the
// remaining percentages read from it.
#include "trips/ViajesGuardados.h"
#include "trips/CalcularRestante.h"

#include "TripsFeedlot.h"

#include "recipes/GuardarReceta.h"

#include "core/grid/GridModel.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::trips;
using test::TripsFeedlot;

namespace {

class SavedTrips : public ::testing::Test {
protected:
    // Each call loads into the same `report`, so a test that calls it again also checks that the
    // rows of the earlier load are gone.
    CargaViajes cargar(const FiltrosViajes& filtros = {}, const Progress& p = {})
    {
        return Cargar_Viajes_Guardados(f.conn(), filtros, report, p);
    }
    // The result points into `report`, so it has to be fetched after the load whose rows are
    // wanted. Null when the trip is not listed.
    const grid::Record* viaje(qint64 id)
    {
        for (const grid::Record* r : viajesDe(report))
            if (r->value(celda_viaje::IdViaje).toLongLong() == id)
                return r;
        return nullptr;
    }
    // Gathers several cells of one row, in the order asked, so that a single comparison shows
    // every difference at once; columna() below does the same down one cell of many rows.
    static QStringList textos(const grid::Record* r, std::initializer_list<int> items)
    {
        QStringList out;
        for (int i : items)
            out << r->text(i);
        return out;
    }
    static QStringList columna(const std::vector<const grid::Record*>& filas, int item)
    {
        QStringList out;
        for (const grid::Record* r : filas)
            out << r->text(item);
        return out;
    }

    test::ScriptedServicesScope services;
    TripsFeedlot f;
    grid::GridModel report;
};

} // namespace

TEST_F(SavedTrips, TripCellsSectionsAndSequencesAreWhereTheirReadersLook)
{
    const CargaViajes c = cargar();
    ASSERT_TRUE(c.completa());
    EXPECT_EQ(c.viajes, 2);
    EXPECT_TRUE(c.avisos.isEmpty());
    const std::vector<const grid::Record*> viajes = viajesDe(report);
    ASSERT_EQ(viajes.size(), 2u);
    const grid::Record* m = viajes[0];
    EXPECT_EQ(m->value(celda_viaje::IdViaje).toLongLong(), f.ids().viajeManana);
    EXPECT_EQ(filaDe(*m), FilaReport::Viaje);
    EXPECT_EQ(m->value(celda_viaje::Fecha).toDate(), TripsFeedlot::kDia);
    // The cells are read by plain number here and through the celda_viaje names around it; both
    // have to point to the same places.
    EXPECT_EQ(textos(m, { 2, 3, 4, 5, 6, 7, 9, 10 }),
        (QStringList { "07:00", "1", "General", "Engorde", "1.620", "1", "1", "50,00" }));
    EXPECT_EQ(m->value(celda_viaje::IdDieta).toLongLong(), f.ids().engorde);
    EXPECT_DOUBLE_EQ(m->value(celda_viaje::KgViaje).toDouble(), 1620);
    // Pen 1 is due 900 kg of dry matter and pen 2 450. At 40 % and a recipe of 50 % dry matter,
    // 900 x 0,4 / 0,5 = 720 and 450 x 0,4 / 0,5 = 360.
    EXPECT_EQ(viajes[1]->text(celda_viaje::KgViaje), QStringLiteral("1.080")); // 720 + 360 at 40 %
    EXPECT_EQ(viajes[1]->text(celda_viaje::Orden), QStringLiteral("2"));

    // Four sections, each opened by its header; every child row's cell 0 is empty.
    QStringList cabeceras;
    for (const auto& h : m->children()) {
        EXPECT_TRUE(h->text(0).isEmpty());
        if (filaDe(*h) == FilaReport::Cabecera)
            cabeceras << h->text(celda_hijo::Nombre);
    }
    // SOBRANTES has its header although the trip carries no leftovers, so a header does not
    // promise rows beneath it.
    EXPECT_EQ(cabeceras, (QStringList { "ALIMENTOS", "SOBRANTES", "Corrales", "OPERARIOS" }));
    EXPECT_EQ(m->children().front()->text(celda_hijo::Secuencia), QStringLiteral("1"));
    // A header belongs to the section it opens, while a trip's top row belongs to none and gives
    // no value.
    EXPECT_EQ(seccionDe(*m->children().front()), Seccion::Alimentos);
    EXPECT_FALSE(seccionDe(*m).has_value());

    // Silo is 10 of the recipe's 23,9 kg as fed: 41,84 % of 1.620 kg, 678 kg (203 of dry matter).
    const auto feeds = filasDeSeccion(*m, Seccion::Alimentos);
    // filasDeSeccion leaves the header out: four feeds, not five rows.
    ASSERT_EQ(feeds.size(), 4u);
    EXPECT_EQ(textos(feeds[0], { 1, 2, 3, 4, 5, 6, 8 }),
        (QStringList { QString::number(f.ids().silo), "Silo", "41,84", "678", "203", "0,30", "Alimento" }));
    // The rounded kilos still add up to the trip: 678 + 339 + 339 + 264 = 1.620.
    EXPECT_EQ(columna(feeds, celda_hijo::Kilos), (QStringList { "678", "339", "339", "264" }));
    EXPECT_EQ(feeds[2]->text(celda_hijo::Tipo), QStringLiteral("Concentrado"));

    const auto pens = filasDeSeccion(*m, Seccion::Corrales);
    ASSERT_EQ(pens.size(), 2u);
    // The pen's kilos are its dry matter for the day x the trip's share / the recipe's dry matter:
    // 900 x 0,6 / 0,5 = 1.080. Cells 7 and 8 are its place in the discharge and its heads.
    EXPECT_EQ(textos(pens[0], { 1, 2, 3, 4, 7, 8 }), (QStringList { "1", "Corral 1", "60,00", "1.080", "1", "100" }));
    EXPECT_EQ(textos(pens[1], { 1, 4, 7, 8 }), (QStringList { "2", "540", "2", "50" }));
    EXPECT_TRUE(filasDeSeccion(*m, Seccion::Sobrantes).empty());
    EXPECT_EQ(columna(filasDeSeccion(*m, Seccion::Operarios), celda_hijo::Nombre),
        (QStringList { "Diaz, Luis", "Gomez, Ana" }));
    // The child rows run one sequence through the whole load.
    EXPECT_EQ(viajes[1]->children().front()->text(celda_hijo::Secuencia), QString::number(m->childCount() + 1));

    EXPECT_EQ(report.column(0)->footerText(), QStringLiteral("2"));
    EXPECT_EQ(report.column(celda_viaje::KgViaje)->footerText(), QStringLiteral("2.700"));
    // Hidden columns still carry their cells; 7 and 9 were read above.
    for (int hidden : { 7, 8, 9 })
        EXPECT_FALSE(report.column(hidden)->isShown());
}

TEST_F(SavedTrips, DischargesListInTheirStoredOrderWithTheirPlaces)
{
    trips::ViajeCompuesto v = f.viaje(f.ids().engorde, { { "1", 50 }, { "2", 50 }, { "3", 50 } });
    // The stored orders have gaps and do not follow the pen numbers: 5, 2 and 9 for pens 1, 2 and
    // 3. Sorted, they give pens 2, 1, 3.
    v.descargas[0].orden = 5;
    v.descargas[1].orden = 2;
    v.descargas[2].orden = 9;
    const qint64 id = f.grabar({ v })[0];
    ASSERT_TRUE(cargar().completa());
    const grid::Record* t = viaje(id);
    ASSERT_TRUE(t);
    const auto pens = filasDeSeccion(*t, Seccion::Corrales);
    EXPECT_EQ(columna(pens, celda_hijo::Id), (QStringList { "2", "1", "3" }));
    // The place shown is the rank in the list, 1 to 3, and not the stored 2, 5 and 9.
    EXPECT_EQ(columna(pens, celda_hijo::Posicion), (QStringList { "1", "2", "3" }));
    // At 50 % of the reading and 50 % dry matter each pen gets as many kilos as its dry matter for
    // the day. The trip was composed with a total of 1.000, yet its pens add up to 1.620: kilos
    // are worked out again on loading.
    EXPECT_EQ(columna(pens, celda_hijo::Kilos), (QStringList { "450", "900", "270" }));
    // Sorted by start hour: the 09:00 trip between the plan's two.
    EXPECT_EQ(viajesDe(report)[1], t);
}

TEST_F(SavedTrips, LeftoversAndLoadsFollowTheTripTotal)
{
    f.pen1DiezKilos(); // pen 1: 1.000 kg of dry matter
    trips::ViajeCompuesto conSobrante = f.viaje(f.ids().engorde, { { "1", 100 } });
    conSobrante.sobrantes.push_back({ f.sobrante, QStringLiteral("Sobrante Silo"), 10.0 });
    const trips::ViajeCompuesto recria = f.viaje(f.recria, { { "1", 90 } }, QStringLiteral("2.000"), "10:00");
    const std::vector<qint64> ids = f.grabar({ conSobrante, recria });
    ASSERT_TRUE(cargar().completa());

    // 2.000 kg at 50 % dry matter, the leftover's 0,25 at 10 %: 2.000 x 0,5 / 0,25 x 10 / 100.
    const grid::Record* a = viaje(ids[0]);
    // The trip was composed with the default 1.000 kg; the list works out 1.000 kg of dry matter x
    // 100 % / 50 % = 2.000 instead.
    EXPECT_EQ(a->text(celda_viaje::KgViaje), QStringLiteral("2.000"));
    const auto sob = filasDeSeccion(*a, Seccion::Sobrantes);
    ASSERT_EQ(sob.size(), 1u);
    // The leftover's 10 % is a share of the dry matter: 100 of the trip's 1.000 kg, which at 0,25
    // weigh 400 kg as fed.
    EXPECT_EQ(textos(sob[0], { 2, 3, 4, 8 }), (QStringList { "Sobrante Silo", "10,00", "400", "Sobrante" }));

    // 1.000 x 90 / 45: Recria's 30 and 10 kg as fed share it 75 / 25.
    const grid::Record* b = viaje(ids[1]);
    EXPECT_EQ(b->text(celda_viaje::KgViaje), QStringLiteral("2.000"));
    const auto feeds = filasDeSeccion(*b, Seccion::Alimentos);
    // Shares go by weight as fed, 30 and 10 of 40 kg, even though both feeds bring the same 9 kg
    // of dry matter.
    EXPECT_EQ(columna(feeds, celda_hijo::Porcentaje), (QStringList { "75,00", "25,00" }));
    EXPECT_EQ(columna(feeds, celda_hijo::Kilos), (QStringList { "1.500", "500" }));
    // Back in dry matter the two are equal again: 900 kg in all, half from each feed.
    EXPECT_EQ(columna(feeds, celda_hijo::KgMs), (QStringList { "450", "450" }));
}

TEST_F(SavedTrips, ADeletedRecipeOrScenarioListsEliminadaWithNoKilos)
{
    // The trip has to be saved while its recipe exists; the recipe is deleted afterwards and the
    // trip stays behind.
    const qint64 deRecria = f.grabar({ f.viaje(f.recria, { { "1", 50 } }) })[0];
    ASSERT_TRUE(recipes::Eliminar_Receta(f.conn(), f.recria).isOk());

    // A scenario the editor would not delete while used: an old file's trip.
    const qint64 invernada = test::insert(f.conn(), "escenarios", { { "descripcion", "Invernada" } });
    // General's row is passed along with the new one, so that pen 1 has a reading in both
    // scenarios when the trip is saved.
    feeding_plan::Guardar_Escenarios(f.conn(), QStringLiteral("1"),
        { TripsFeedlot::escenarios()[0],
            { QStringLiteral("1"), QStringLiteral("Invernada"), feeding_plan::fmt2(10), feeding_plan::fmt2(100),
                feeding_plan::fmt2(10), QString::number(invernada) } });
    trips::ViajeCompuesto v = f.viaje(f.ids().engorde, { { "1", 50 } });
    // Only the id moves to the new scenario; the trip keeps the name General. The list must
    // therefore find the scenario by id, or it would not show it as deleted.
    v.idEscenario = invernada;
    const qint64 deInvernada = f.grabar({ v })[0];
    f.conn().execute(QStringLiteral("delete from escenarios where id = ?"), { invernada });

    const CargaViajes c = cargar();
    ASSERT_TRUE(c.completa());
    // No recipe to divide by is no surprise here: nothing is told.
    EXPECT_TRUE(c.avisos.isEmpty()) << c.avisos.join(QLatin1Char('\n')).toStdString();
    const grid::Record* r = viaje(deRecria);
    EXPECT_EQ(r->text(celda_viaje::Receta), kEliminada);
    EXPECT_EQ(r->text(celda_viaje::KgViaje), QStringLiteral("0"));
    // A missing recipe leaves this cell without a value, which a reader can tell apart from a dry
    // matter of 0.
    EXPECT_FALSE(r->value(celda_viaje::MsReceta).isValid());
    EXPECT_TRUE(filasDeSeccion(*r, Seccion::Alimentos).empty());
    // The stored discharge into pen 1 is not listed either, since there are no kilos to give it.
    EXPECT_TRUE(filasDeSeccion(*r, Seccion::Corrales).empty());

    // Here the recipe is still there and the scenario is not; without it the pen has no reading,
    // and the trip ends with no kilos and no pens just the same.
    const grid::Record* e = viaje(deInvernada);
    EXPECT_EQ(e->text(celda_viaje::Escenario), kEliminada);
    EXPECT_EQ(e->text(celda_viaje::KgViaje), QStringLiteral("0"));
    EXPECT_TRUE(filasDeSeccion(*e, Seccion::Corrales).empty());
    // The trips before them keep their own totals.
    EXPECT_EQ(viaje(f.ids().viajeTarde)->text(celda_viaje::KgViaje), QStringLiteral("1.080"));
}

TEST_F(SavedTrips, FiltersApplyWhileTheirBoxIsTickedAndNotAtTodos)
{
    struct Case {
        const char* what;
        // Designated initializers set one filter per case; the rest keep their defaults, which by
        // the first case let every trip through.
        FiltrosViajes filtros;
        int viajes;
    };
    const QDate d = TripsFeedlot::kDia;
    // A filter can be off in more than one way: left unset, set to kTodos, or, for the pen, set to
    // "0". The date range includes both ends, so one day is written as the pair d, d.
    const Case cases[] = {
        { "none", {}, 2 },
        { "recipe Todos...", { .receta = kTodos }, 2 },
        { "recipe Engorde", { .receta = QStringLiteral("Engorde") }, 2 },
        { "another recipe", { .receta = QStringLiteral("Recria") }, 0 },
        { "shift 2", { .turno = QStringLiteral("2") }, 1 },
        { "shift Todos...", { .turno = kTodos }, 2 },
        { "scenario General", { .escenario = 1 }, 2 },
        { "another scenario", { .escenario = 99 }, 0 },
        { "pen 1", { .corral = QStringLiteral("1") }, 2 },
        { "pen 3, in no trip", { .corral = QStringLiteral("3") }, 0 },
        { "pen 0: every pen", { .corral = QStringLiteral("0") }, 2 },
        { "the day", { .fechas = std::pair { d, d } }, 2 },
        { "other days", { .fechas = std::pair { d.addDays(1), d.addDays(9) } }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CargaViajes r = cargar(c.filtros);
        ASSERT_TRUE(r.completa());
        EXPECT_EQ(int(viajesDe(report).size()), c.viajes);
        EXPECT_EQ(report.column(0)->footerText(), QString::number(c.viajes));
        // With no trips the kilos footer reads "0" and is not left blank; a blank footer is what a
        // failed load leaves.
        if (c.viajes == 0) {
            EXPECT_EQ(report.column(celda_viaje::KgViaje)->footerText(), QStringLiteral("0"));
        }
    }
}

TEST_F(SavedTrips, AStoppedLoadKeepsItsTripsAndAFailedOneItsRowsBothIncomplete)
{
    // The callback lets the load go on while no trip is done and stops it once the first one is,
    // so one trip stays in the grid.
    const CargaViajes parada = cargar({}, [](int done, int, const QString&) { return done < 1; });
    EXPECT_TRUE(parada.outcome.isCancelled());
    EXPECT_FALSE(parada.completa());
    EXPECT_EQ(viajesDe(report).size(), 1u);
    EXPECT_EQ(report.column(0)->footerText(), QStringLiteral("1"));
    // A stopped load still writes its footers, for the trips it kept.
    EXPECT_EQ(report.column(celda_viaje::KgViaje)->footerText(), QStringLiteral("1.620"));

    // A leftover without dry matter cannot give its kilos: the load ends at that trip.
    const qint64 seco = f.addSobrante(QStringLiteral("Sin materia seca"), 0, {});
    trips::ViajeCompuesto v = f.viaje(f.ids().engorde, { { "1", 50 } });
    v.sobrantes.push_back({ seco, QStringLiteral("Sin materia seca"), 10.0 });
    f.grabar({ v });
    const CargaViajes fallida = cargar();
    ASSERT_TRUE(fallida.outcome.isFailed());
    EXPECT_EQ(fallida.outcome.error().number, 11);
    EXPECT_FALSE(fallida.completa());
    // Trips load by start hour, so the failing 09:00 trip ends the load before the 15:00 one is
    // reached.
    EXPECT_EQ(report.recordCount(), 2); // the 07:00 trip and the one that failed
    // The stopped load above left "1" in this footer, so finding it empty shows that a failed load
    // clears it.
    EXPECT_TRUE(report.column(0)->footerText().isEmpty());
}

TEST_F(SavedTrips, RemainingPercentagesPerPenAndScenario)
{
    ASSERT_TRUE(cargar().completa());
    // Gives no value when the pen has no entry for that scenario, which is different from an entry
    // with 0 % left.
    auto entrada = [](const std::vector<Restante>& rs, const char* pen, const char* esc) -> std::optional<double> {
        for (const Restante& r : rs)
            if (r.idCorral == QLatin1String(pen) && r.escenario == QLatin1String(esc))
                return r.porcentaje;
        return std::nullopt;
    };
    // 60 % at 07:00 and 40 % at 15:00.
    std::vector<Restante> rs = Calcular_Restante(report);
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(entrada(rs, "1", "General"), 0.0);
    EXPECT_EQ(entrada(rs, "2", "General"), 0.0);
    // No trip discharges into pen 3, so it has no entry at all, not one of 100 %.
    EXPECT_FALSE(entrada(rs, "3", "General"));

    // Changes the scenario's name alone; the id stays at 1 in all of these trips. The separate
    // results below show that entries are kept by name.
    auto enEscenario = [&](const char* esc, std::vector<std::pair<QString, double>> pens) {
        trips::ViajeCompuesto v = f.viaje(f.ids().engorde, pens);
        v.escenario = QString::fromLatin1(esc);
        return v;
    };
    // These trips are not saved: they are handed over beside the grid and counted together with
    // its rows.
    const std::vector<trips::ViajeCompuesto> registrar { enEscenario("A", { { "3", 60 } }),
        enEscenario("B", { { "3", 30 } }), enEscenario("C", { { "3", 70 } }), enEscenario("C", { { "3", 70 } }) };
    rs = Calcular_Restante(report, &registrar);
    EXPECT_EQ(entrada(rs, "3", "A"), 40.0);
    EXPECT_EQ(entrada(rs, "3", "B"), 70.0);
    // C's two trips share one entry: 100 - 70 - 70 = -40. Going over 100 % shows as a negative
    // figure and is not cut at 0.
    EXPECT_EQ(entrada(rs, "3", "C"), -40.0);
    // Pens 1 and 2 in General, plus pen 3 in A, B and C.
    EXPECT_EQ(rs.size(), 5u);
}
