/*
 * Loads a known week of trips into a grid and compares records, child lines, icons and footer with
 * figures worked out by hand. The TripView fixture holds the week's database and one grid; cargar
 * passes both to Cargar_Viajes, and the helpers then read the grid back by trip id or column item.
 * Each trip is a record whose children are a title row followed by its load and discharge lines.
 * The tests vary the filters or the stored readings and load again into the same grid, so a load
 * must replace what the previous one left. The state and position icons are also checked directly,
 * without a grid.
 */
#include "audit/CargarViajes.h"

#include "SemanaAuditoria.h"

#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::grid::GridModel;
using vf::grid::Record;
using vf::test::filtrosSemana;
using vf::test::SemanaAuditoria;
using vf::test::SmallFeedlot;

namespace {

// Keeps the order of the records and any repeated id, so comparisons also check sorting and
// duplicates. A hidden record is still in the grid, which is how the band filter is told apart
// from the filters that leave trips out.
std::vector<qint64> ids(const GridModel& g, bool soloVisibles = false)
{
    std::vector<qint64> out;
    for (const auto& r : g.records()) {
        if (!soloVisibles || r->isVisible())
            out.push_back(r->value(VIdViaje).toLongLong());
    }
    return out;
}

// Gives the first record with that id, or null. The grid keeps ownership of the record.
const Record* viaje(const GridModel& g, qint64 id)
{
    for (const auto& r : g.records()) {
        if (r->value(VIdViaje).toLongLong() == id)
            return r.get();
    }
    return nullptr;
}

// Looks the column up by its item, not by its position on screen; the two differ once a column is
// shown out of order, as VPuntos is.
QString footer(const GridModel& g, int item)
{
    return g.column(item)->footerText();
}

} // namespace

class TripView : public ::testing::Test {
protected:
    SemanaAuditoria w;
    GridModel g;
    // The outcome is returned for the test to check; the rows land in g.
    CargaVista cargar(const FiltrosAuditoria& f) { return Cargar_Viajes(w.f.conn(), g, f); }
};

TEST_F(TripView, TripsAndTheirLines)
{
    const CargaVista r = cargar(filtrosSemana());
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(g.columnCount(), 15);
    EXPECT_EQ(g.columnAt(10)->item(), int(VPuntos)); // shown right after "Diferencia %"
    EXPECT_EQ(ids(g), (std::vector<qint64> { 2001, 2002, 1001, 1002 }));

    const Record* t = viaje(g, 2001);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text(VFecha), QStringLiteral("13/03/2024"));
    EXPECT_EQ(t->text(VEscenario), QStringLiteral("General"));
    EXPECT_EQ(t->text(VTurno), QStringLiteral("1"));
    EXPECT_EQ(t->text(VKgPrescriptos), QStringLiteral("1.620"));
    EXPECT_EQ(t->text(VKgCarga), QStringLiteral("710"));
    EXPECT_EQ(t->text(VKgDescarga), QStringLiteral("1.570"));
    // The difference is discharged minus loaded, 1,570 - 710 = 860, and the percentage is taken on
    // the loaded kilos: 860 / 710 = 121,13 %. The 1,620 prescribed play no part in either.
    EXPECT_EQ(t->text(VDiferencia), QStringLiteral("860"));
    EXPECT_EQ(t->text(VDiferenciaPorc), QStringLiteral("121,13"));
    // Lines 9.8, 0.0 (Maiz with nothing suggested), 9.9 and 9.3: average 7.2, lowest 0.
    EXPECT_EQ(t->text(VPuntos), QStringLiteral("7,2"));
    // The icon on the trip's id cell carries the band. The average of 7,2 would be Regular, but
    // the Maiz line's 0 makes the trip Mal.
    EXPECT_EQ(t->cellAt(VIdViaje)->icon(), int(Mal));
    EXPECT_EQ(t->text(VMixer), QStringLiteral("Mixer 1"));
    EXPECT_TRUE(t->text(VGps).isEmpty());

    // One title row plus four lines, which is why line i is read from child i + 1 below.
    ASSERT_EQ(t->childCount(), 5);
    const Record* titulos = t->child(0);
    EXPECT_EQ(titulos->text(0), QStringLiteral("TITULOS"));
    EXPECT_EQ(titulos->text(14), QStringLiteral("Motivo Ignorado"));
    EXPECT_EQ(titulos->cellAt(3)->background(), grid::Color::rgb(192, 192, 192));

    struct Linea {
        const char* tipo;
        const char* operario;
        const char* nombre;
        const char* dif;
        const char* pct;
        const char* puntos;
        int banda;
        int estado;
        int gps; // 0: no button
        const char* motivo;
    };
    // Percentages are taken on the suggested kilos: Corral 2 is 40 short of 540, so -7,41 % and 10
    // - 0.741 = 9,3. Maiz has nothing suggested, so its deviation is set to 100 and its score to
    // 0. The trip averages the unrounded scores: 9.823 + 0 + 9.907 + 9.259 = 28.99, over 4 is
    // 7.247 and reads 7,2; the rounded ones would average 7.25.
    const Linea lineas[] = {
        { "CARGA", "Ana Prescripta", "Silo", "12", "1,77", "9,8", Bien, 10, 0, "" },
        { "CARGA", "Ana Prescripta", "Maiz", "20", "100,00", "0,0", Mal, 10, 0, "" },
        { "DESCARGA", "Ana Prescripta", "Corral 1", "-10", "-0,93", "9,9", Bien, 10, 8, "" },
        { "DESCARGA", "Luis, Diaz", "Corral 2", "-40", "-7,41", "9,3", Bien, 13, 7, "" },
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Linea& e = lineas[i];
        const Record* l = t->child(i + 1);
        // Child lines reuse the trip's columns with another meaning: the id column holds the line
        // type, the turn column the operator, the recipe column the feed or pen, and the mixer
        // column the reason for ignoring.
        EXPECT_EQ(l->text(VIdViaje), QString::fromUtf8(e.tipo));
        EXPECT_EQ(l->text(VTurno), QString::fromUtf8(e.operario));
        EXPECT_EQ(l->text(VReceta), QString::fromUtf8(e.nombre));
        EXPECT_EQ(l->text(VDiferencia), QString::fromUtf8(e.dif));
        EXPECT_EQ(l->text(VDiferenciaPorc), QString::fromUtf8(e.pct));
        EXPECT_EQ(l->text(VPuntos), QString::fromUtf8(e.puntos));
        EXPECT_EQ(l->cellAt(VIdViaje)->icon(), e.banda);
        // Asserted rather than expected, because the next line indexes the first button.
        ASSERT_EQ(l->cellAt(VEstado)->buttons().size(), 1u);
        EXPECT_EQ(l->cellAt(VEstado)->buttons()[0].icon, e.estado);
        const grid::Cell* gps = l->cellAt(VGps);
        // Load lines have no position button, and their cell may be missing altogether; both count
        // as 0. A discharge gets 7 when it has a position and 8 when it has none.
        EXPECT_EQ(gps && !gps->buttons().empty() ? gps->buttons()[0].icon : 0, e.gps);
        EXPECT_EQ(l->text(VMixer), QString::fromUtf8(e.motivo));
        EXPECT_GT(l->value(VIdMod).toLongLong(), 0);
        // Loads and discharges are told apart by background colour; the first two rows of the
        // table are the loads.
        EXPECT_EQ(
            l->cellAt(1)->background(), i < 2 ? grid::Color::rgb(192, 255, 192) : grid::Color::rgb(255, 255, 128));
    }

    // Turn 99 shows "-"; the unknown operator's line is "Anonimo"; no prescription: empty cells.
    const Record* sinTurno = viaje(g, 2002);
    EXPECT_EQ(sinTurno->text(VTurno), QStringLiteral("-"));
    EXPECT_EQ(sinTurno->text(VEscenario), QStringLiteral("-"));
    EXPECT_TRUE(sinTurno->text(VKgPrescriptos).isEmpty());
    EXPECT_EQ(sinTurno->child(1)->text(VTurno), QStringLiteral("Luis, Diaz"));
    EXPECT_EQ(sinTurno->child(2)->text(VTurno), QStringLiteral("Anonimo"));
    EXPECT_EQ(sinTurno->child(2)->cellAt(VEstado)->buttons()[0].icon, 12);
    // With no turn the cell stays empty, unlike the "-" of trip 2002.
    const Record* delDia = viaje(g, 1001);
    EXPECT_TRUE(delDia->text(VTurno).isEmpty());
    EXPECT_TRUE(delDia->text(VKgPrescriptos).isEmpty());

    // Footer: 710 + 150 + 1,614 + 1,076 loaded, 1,570 + 100 + 1,614 + 1,076 discharged.
    EXPECT_TRUE(g.isFooterVisible());
    EXPECT_EQ(footer(g, VKgPrescriptos), QStringLiteral("1.620"));
    EXPECT_EQ(footer(g, VKgCarga), QStringLiteral("3.550"));
    EXPECT_EQ(footer(g, VKgDescarga), QStringLiteral("4.360"));
    // The footer works on the totals instead of averaging the rows: 4,360 - 3,550 = 810, and 810 /
    // 3,550 = 22,82 %.
    EXPECT_EQ(footer(g, VDiferencia), QStringLiteral("810"));
    EXPECT_EQ(footer(g, VDiferenciaPorc), QStringLiteral("22,82"));
}

TEST_F(TripView, Filters)
{
    const auto& fid = w.f.ids();
    struct Caso {
        const char* nombre;
        std::function<void(FiltrosAuditoria&)> ajuste;
        std::vector<qint64> viajes; // records added
        std::vector<qint64> visibles;
        const char* prescriptos;
        const char* carga;
    };
    // Filtering by operator also narrows the loaded kilos to that operator's lines. Luis keeps
    // trip 2001 through his discharge, but its 710 loaded kilos are Ana's and drop out, while its
    // 1,620 prescribed remain. For Ana the sum is 710 + 1,614 = 2,324.
    const Caso casos[] = {
        { "a turn drops turn 99 and trips without a prescription",
            [](FiltrosAuditoria& f) { f.turno = QStringLiteral("1"); }, { 2001 }, { 2001 }, "1.620", "710" },
        { "a scenario", [](FiltrosAuditoria& f) { f.escenario = QStringLiteral("General"); }, { 2001 }, { 2001 },
            "1.620", "710" },
        { "Ana: trips without her lines leave, their prescribed kilos stay",
            [&](FiltrosAuditoria& f) { f.operario = fid.ana; }, { 2001, 1001 }, { 2001, 1001 }, "1.620", "2.324" },
        { "Luis", [&](FiltrosAuditoria& f) { f.operario = fid.luis; }, { 2001, 2002, 1002 }, { 2001, 2002, 1002 },
            "1.620", "1.176" },
        { "the band filter hides, the footer keeps them", [](FiltrosAuditoria& f) { f.banda = Mal; },
            { 2001, 2002, 1001, 1002 }, { 2001 }, "1.620", "3.550" },
        { "pen 3", [](FiltrosAuditoria& f) { f.rodeo = QStringLiteral("3"); }, { 2002 }, { 2002 }, "0", "150" },
        { "a recipe", [](FiltrosAuditoria& f) { f.receta = QStringLiteral("Otra"); }, {}, {}, "0", "0" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case adjusts a fresh set of filters, so no setting carries over from the case
        // before.
        FiltrosAuditoria f = filtrosSemana();
        c.ajuste(f);
        ASSERT_TRUE(cargar(f).outcome.isOk());
        EXPECT_EQ(ids(g), c.viajes);
        EXPECT_EQ(ids(g, true), c.visibles);
        EXPECT_EQ(footer(g, VKgPrescriptos), QString::fromUtf8(c.prescriptos));
        EXPECT_EQ(footer(g, VKgCarga), QString::fromUtf8(c.carga));
    }
}

TEST_F(TripView, PenChosenListsATripOncePerDischargeAndRecipeNamesAreParameters)
{
    db::Connection& c = w.f.conn();
    // Gives trip 1001 a second discharge to pen 1. With that pen chosen the trip is listed once
    // per matching discharge, so its id must come back twice.
    readings::LecturaDescarga d;
    d.viaje = 1001;
    d.rodeo = 1;
    d.descripcion = QStringLiteral("Corral 1");
    d.kgSug = 10;
    d.kgReal = 10;
    readings::Agregar_Lectura_Descarga(c, d);
    FiltrosAuditoria f = filtrosSemana();
    f.rodeo = QStringLiteral("1");
    ASSERT_TRUE(cargar(f).outcome.isOk());
    EXPECT_EQ(ids(g), (std::vector<qint64> { 2001, 1001, 1001, 1002 }));

    readings::LecturaViaje v;
    v.id = 3001;
    // The apostrophe would end a quoted SQL literal, so this recipe is found only if its name is
    // bound as a parameter.
    v.desReceta = QStringLiteral("Recria D'Oro");
    v.fecha = SmallFeedlot::kDia;
    readings::Agregar_Lectura_Viaje(c, v);
    EXPECT_EQ(Cargar_ReceFil(c).front().texto, QStringLiteral("Engorde"));
    f = filtrosSemana();
    f.receta = QStringLiteral("Recria D'Oro");
    ASSERT_TRUE(cargar(f).outcome.isOk());
    EXPECT_EQ(ids(g), (std::vector<qint64> { 3001 }));
    // A trip without lines: 0,0 and "Bien".
    EXPECT_EQ(g.record(0)->text(VPuntos), QStringLiteral("0,0"));
    EXPECT_EQ(g.record(0)->cellAt(VIdViaje)->icon(), int(Bien));
    // Nothing was loaded, so the percentage has no base to divide by and reads 0,00.
    EXPECT_EQ(g.record(0)->text(VDiferenciaPorc), QStringLiteral("0,00"));
}

TEST_F(TripView, AFailureStopsTheLoadAndKeepsWhatWasAdded)
{
    // Removing a table the load depends on forces a database error midway. It must come back as a
    // failed outcome, not as an exception, with the 15 columns already in place.
    w.f.conn().execute(QStringLiteral("drop table Prescripcion_operarios"));
    const CargaVista r = cargar(filtrosSemana());
    EXPECT_TRUE(r.outcome.isFailed());
    EXPECT_EQ(g.columnCount(), 15);
}

TEST(TripViewIcons, StateAndPositionButtons)
{
    struct Caso {
        const char* estado;
        int carga, descarga;
    };
    // Only "L" depends on the kind of line: 9 for a load, 13 for a discharge. An empty or unknown
    // state falls back to 9 for both, so a discharge with "Z" does not get 13.
    for (const Caso& c : { Caso { "M", 10, 10 }, { "S", 11, 11 }, { "L", 9, 13 }, { "I", 12, 12 }, { "X", 14, 14 },
             { "modif", 2, 2 }, { "", 9, 9 }, { "Z", 9, 9 } }) {
        SCOPED_TRACE(c.estado);
        EXPECT_EQ(Icono_Estado(QString::fromUtf8(c.estado), false), c.carga);
        EXPECT_EQ(Icono_Estado(QString::fromUtf8(c.estado), true), c.descarga);
    }
    EXPECT_EQ(Icono_Gps(QString()), 8);
    // A lone comma is a pair with both coordinates empty and counts as no position.
    EXPECT_EQ(Icono_Gps(QStringLiteral(",")), 8);
    EXPECT_EQ(Icono_Gps(QStringLiteral("-34.6,-60.9")), 7);
}
