// The composition: what "Insertar Registro" takes from the grids, a saved trip loaded back,
// and the lists kept across the neighbour screens.
#include "trips/Composicion.h"
#include "trips/ViajesGuardados.h"

#include "core/grid/GridModel.h"

#include "TripsFeedlot.h"

#include "pens/RodeoData.h"
#include "recipes/GuardarReceta.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::trips;
using test::TripsFeedlot;

namespace {

// Each test starts from a fresh feedlot with the lists loaded and scenario 1 chosen, but with no
// recipe and no pen share set.
class Composition : public ::testing::Test {
protected:
    void SetUp() override
    {
        comp.cargarListas(f.conn());
        comp.elegirEscenario(1, QStringLiteral("General"));
    }
    // Gives the pen's position in comp.corrales, looked up anew on each call because a reload can
    // move the pens. It is -1 for an unknown id, so check that before using it as an index where
    // the pen may be gone.
    int pen(const char* id)
    {
        for (size_t i = 0; i < comp.corrales.size(); ++i)
            if (comp.corrales[i].id == QLatin1String(id))
                return int(i);
        return -1;
    }
    // The trip total is text as typed, with a dot for thousands: "1.000" is one thousand kilos.
    DatosViaje datos(const QString& kg = QStringLiteral("1.000"))
    {
        return { TripsFeedlot::kDia, QTime(9, 0), QStringLiteral("1"), kg };
    }

    // Declared first, so the scripted services are in place before the feedlot is built and
    // outlast it and the composition.
    test::ScriptedServicesScope services;
    TripsFeedlot f;
    Composicion comp;
};

} // namespace

TEST_F(Composition, WithoutARecipeTheTripHasNoneAndEveryOperatorStartsTicked)
{
    // Setting a share also ticks the pen, which is why pen 1 turns up among the discharges.
    comp.ponerPorcentaje(pen("1"), 50);
    const Result<int> i = comp.insertar(datos());
    ASSERT_TRUE(i.isOk());
    // The index returned by insertar points into registrar. The reference is read before the
    // second insertion, which may move the elements.
    const ViajeCompuesto& v = comp.registrar.at(size_t(i.value()));
    EXPECT_EQ(v.idReceta, 0);
    EXPECT_TRUE(v.receta.isEmpty());
    EXPECT_TRUE(v.cargas.empty());
    ASSERT_EQ(v.operarios.size(), 2u);
    EXPECT_EQ(v.operarios[0].nombre, QStringLiteral("Diaz, Luis"));
    ASSERT_EQ(v.descargas.size(), 1u);
    EXPECT_EQ(v.descargas[0].id, QStringLiteral("1"));
    // Inserting again without a change gives the same trip once more.
    ASSERT_TRUE(comp.insertar(datos()).isOk());
    EXPECT_EQ(comp.registrar.size(), 2u);
    EXPECT_EQ(comp.registrar[1].descargas.size(), 1u);
}

TEST_F(Composition, TheNextTripsDischargesFollowThePensRowOrder)
{
    comp.elegirReceta(f.ids().engorde);
    for (const char* p : { "1", "2", "3" })
        comp.ponerPorcentaje(pen(p), 30);
    ASSERT_TRUE(comp.calcular().ok);
    // ordenCorrales holds positions in corrales, so reversing it changes the row order and leaves
    // the pens where they are. Pen 4 comes first now but has no share, so the discharges start at
    // pen 3.
    std::reverse(comp.ordenCorrales.begin(), comp.ordenCorrales.end());
    const ViajeCompuesto v = comp.componer(datos()).value();
    ASSERT_EQ(v.descargas.size(), 3u);
    EXPECT_EQ(v.descargas[0].id, QStringLiteral("3"));
    EXPECT_EQ(v.descargas[2].id, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(*v.descargas[2].kg, 540); // 900 x 30 / 50
    // The discharge keeps the pen's own priority, whatever row it was taken from.
    EXPECT_EQ(v.descargas[0].orden, 3); // pen 3's priority
    ASSERT_EQ(v.cargas.size(), 4u);
    EXPECT_EQ(fmt0(v.cargas[0].kgTc), QStringLiteral("418")); // 1.000 typed, Silo 10 of 23,9 kg
}

TEST_F(Composition, AnInsertionThatCannotComputeItsLoadAddsNothing)
{
    // A recipe whose kilos as fed add up to 0.
    const qint64 seca = f.addReceta(QStringLiteral("Sin kilos"), { { f.ids().silo, 0 } });
    comp.cargarRecetas(f.conn());
    comp.elegirReceta(seca);
    // Splitting the load by a sum of 0 cannot be done, and the refusal must come before anything
    // reaches registrar, with no half-built trip left behind.
    ASSERT_TRUE(comp.insertar(datos()).isOk() == false);
    EXPECT_TRUE(comp.registrar.empty());
}

TEST_F(Composition, ASavedTripLoadsBackWithItsSharesOrderAndKilos)
{
    ViajeCompuesto v = f.viaje(f.ids().engorde, { { "2", 40 }, { "1", 60 } });
    // The discharges follow the order given above, so [0] is pen 2 and [1] is pen 1. The stored
    // orders run the other way, which shows that loading sorts by them.
    v.descargas[0].orden = 8;
    v.descargas[1].orden = 3;
    v.sobrantes.push_back({ f.sobrante, QStringLiteral("Sobrante Silo"), 12.5 });
    const qint64 id = f.grabar({ v })[0];
    const auto c = comp.cargarViaje(f.conn(), id);
    ASSERT_TRUE(c.isOk());
    EXPECT_EQ(comp.idReceta, f.ids().engorde);
    EXPECT_EQ(comp.escenario, QStringLiteral("General"));
    EXPECT_EQ(c->datos.hora, QTime(9, 0));
    // Sorted by "orden": the stored order of the trip's pens (1 at 3, 2 at 8), the others' priority.
    QStringList orden;
    for (int i : comp.ordenCorrales)
        orden << comp.corrales[size_t(i)].id;
    // Pens 1 and 3 both stand at 3 and come out in that order, while pen 2's stored 8 puts it
    // last, behind pen 4, which is not on the trip.
    EXPECT_EQ(orden, (QStringList { "1", "3", "4", "2" }));
    const CorralViaje& p1 = comp.corrales[size_t(pen("1"))];
    EXPECT_TRUE(p1.marcado);
    EXPECT_DOUBLE_EQ(*p1.porc, 60);
    EXPECT_EQ(p1.orden, 3);
    // 900 x 60 / 50, computed again on loading from the scenario's kilos and the saved share.
    EXPECT_DOUBLE_EQ(*p1.kgDesc, 1080);
    EXPECT_EQ(c->datos.kgViaje, QStringLiteral("1.440")); // 1.080 + 450 x 40 / 50
    ASSERT_EQ(comp.operarios.size(), 2u);
    // The whole operator list comes back, and the ticks tell who was on the trip.
    EXPECT_FALSE(comp.operarios[0].marcado); // Diaz, Luis is not on it
    EXPECT_TRUE(comp.operarios[1].marcado);
    EXPECT_TRUE(comp.sobrantes[0].marcado);
    EXPECT_DOUBLE_EQ(*comp.sobrantes[0].porc, 12.5);

    // An unknown id is a refusal the caller can test, not an exception.
    EXPECT_TRUE(comp.cargarViaje(f.conn(), 999999).isRefused());
}

TEST_F(Composition, ATypedTripTotalSurvivesTheSaveTheListAndAModification)
{
    comp.elegirReceta(f.ids().engorde);
    comp.ponerPorcentaje(pen("1"), 100);
    const KilosViaje k = comp.calcular();
    ASSERT_TRUE(k.ok);
    ASSERT_EQ(k.totalTexto(), QStringLiteral("1.800")); // 900 x 100 / 50
    // Typing exactly what the pens add up to does not count as a typed total, so kgTecleado stays
    // empty and the trip goes on following its pens.
    EXPECT_FALSE(comp.componer(datos(k.totalTexto()))->kgTecleado) << "the pens' own total";

    ASSERT_TRUE(comp.insertar(datos(QStringLiteral("4.500"))).isOk());
    ASSERT_EQ(comp.registrar[0].kgTecleado, std::optional<double>(4500));
    const QString silo = fmt0(comp.registrar[0].cargas.at(0).kgTc);
    ASSERT_EQ(silo, QStringLiteral("1.883")); // Silo's 10 of 23,9 kg of 4.500
    const qint64 id = f.grabar(comp.registrar)[0];

    // Reads the saved trips from the database on each call, so it shows what was stored and not
    // what comp holds. It returns the trip's kilos, its first feed's and its first pen's.
    auto listado = [&] {
        grid::GridModel report;
        EXPECT_TRUE(Cargar_Viajes_Guardados(f.conn(), {}, report).completa());
        QStringList out;
        for (const grid::Record* r : viajesDe(report)) {
            if (r->value(celda_viaje::IdViaje).toLongLong() != id)
                continue;
            out << r->text(celda_viaje::KgViaje)
                << filasDeSeccion(*r, Seccion::Alimentos).at(0)->text(celda_hijo::Kilos)
                << filasDeSeccion(*r, Seccion::Corrales).at(0)->text(celda_hijo::Kilos);
        }
        return out;
    };
    // The trip and its loads keep the typed total; the pen still gets its own kilos.
    EXPECT_EQ(listado(), (QStringList { "4.500", silo, "1.800" }));

    // Loaded for a modification it shows the typed total, and saving it again keeps it.
    Composicion otra;
    // A second composition with nothing in memory, so the typed total can only come from the saved
    // trip.
    otra.cargarListas(f.conn());
    const auto c = otra.cargarViaje(f.conn(), id);
    ASSERT_TRUE(c.isOk());
    EXPECT_EQ(c->datos.kgViaje, QStringLiteral("4.500"));
    ASSERT_TRUE(Modificar_Viaje(f.conn(), id, otra.componer(c->datos).value()).isOk());
    EXPECT_EQ(listado(), (QStringList { "4.500", silo, "1.800" }));

    // Given back the pens' total, the trip follows its pens again.
    DatosViaje d = c->datos;
    d.kgViaje = QStringLiteral("1.800");
    ASSERT_TRUE(Modificar_Viaje(f.conn(), id, otra.componer(d).value()).isOk());
    // Halving the stored share behind the program's back shows which figures are computed: the pen
    // and the trip drop to 900 x 50 / 50 = 900 and Silo to 10 of 23,9 kg of that, 377. A typed
    // total still in force would have held the trip's kilos and load.
    f.conn().execute(QStringLiteral("update viajes_descarga set porc = 50 where id_via = ?"), { id });
    EXPECT_EQ(listado(), (QStringList { "900", "377", "900" }));
}

TEST_F(Composition, ATripWhoseRecipeOrScenarioIsGoneLoadsWithoutThem)
{
    const qint64 id = f.grabar({ f.viaje(f.recria, { { "1", 50 } }) })[0];
    ASSERT_TRUE(recipes::Eliminar_Receta(f.conn(), f.recria).isOk());
    f.conn().execute(QStringLiteral("update viajes set escenario = 77 where id = ?"), { id });
    // The fixture loaded the lists before the recipe was deleted, so they are loaded again or comp
    // would still offer it.
    comp.cargarListas(f.conn());
    const auto c = comp.cargarViaje(f.conn(), id);
    ASSERT_TRUE(c.isOk());
    EXPECT_EQ(comp.idReceta, 0);
    EXPECT_EQ(comp.escenario, kEliminada);
    EXPECT_TRUE(comp.escenarioEliminado);
    const CorralViaje& p1 = comp.corrales[size_t(pen("1"))];
    // With the scenario gone there is no reading, so the kilos per head are empty and not 0, and
    // the total falls to 0.
    EXPECT_FALSE(p1.kgCab.has_value());
    EXPECT_DOUBLE_EQ(p1.total, 0);
}

TEST_F(Composition, ThePensAndRecipesTickedBeforeANeighbourScreenStayTicked)
{
    comp.elegirReceta(f.recria);
    comp.ponerPorcentaje(pen("2"), 40);
    comp.ponerPorcentaje(pen("4"), 25);
    // Meanwhile pen 4 is deleted and a pen 5 added.
    pens::eliminarRodeos(f.conn(), { QStringLiteral("4") });
    f.addRodeo(
        { QStringLiteral("5"), QStringLiteral("Corral 5"), f.ids().novillo, f.ids().terminacion, f.ids().norte });
    // Ticks and shares are carried over by pen id: pen 2 keeps its own, pen 4's go with it and pen
    // 5 arrives unticked.
    comp.recargarCorrales(f.conn());
    EXPECT_EQ(pen("4"), -1);
    ASSERT_NE(pen("5"), -1);
    EXPECT_FALSE(comp.corrales[size_t(pen("5"))].marcado);
    const CorralViaje& p2 = comp.corrales[size_t(pen("2"))];
    EXPECT_TRUE(p2.marcado);
    EXPECT_DOUBLE_EQ(*p2.porc, 40);
    EXPECT_DOUBLE_EQ(p2.total, 450); // the scenario's kilos again

    comp.recargarRecetas(f.conn());
    EXPECT_EQ(comp.idReceta, f.recria);
    ASSERT_TRUE(recipes::Eliminar_Receta(f.conn(), f.recria).isOk());
    // The chosen recipe outlives a reload only while it exists; once deleted, the choice falls
    // back to 0, no recipe.
    comp.recargarRecetas(f.conn());
    EXPECT_EQ(comp.idReceta, 0);
}
