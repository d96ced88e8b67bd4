// The feed exit: recipe tree, composition, snapshot, booking and automatic exits.
#include "feed_exit/ComponerViaje.h"
#include "feed_exit/GrabarEgresos.h"
#include "feed_exit/GuardarPrescripciones.h"
#include "feed_exit/RecetaEgreso.h"
#include "feed_exit/RodeoEgreso.h"
#include "feed_exit/ViajesAutomaticos.h"

#include "feeding_plan/ViajesAutomaticos.h"
#include "feeds/Concentrados.h"
#include "stock/ComprobarStock.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feed_exit;
using test::SmallFeedlot;

namespace {

// The feedlot's own fixed day serves as today, so no expectation here depends on the clock of the
// machine.
const QDate kHoy = SmallFeedlot::kDia;
const QDateTime kAhora(kHoy, QTime(10, 0));

// Takes the feature through its real steps against a small database: rodeo() turns a pen into a
// discharge, viaje() composes discharges and the Engorde recipe into a trip, and grabar() books
// the trips. Composing writes nothing, so a test can change heads or recipes between the steps to
// see which step reads them.
class FeedExit : public ::testing::Test {
protected:
    qint64 count(const QString& sql, const QVariantList& p = {}) { return f.conn().scalar(sql, p).toInt(); }
    db::Recordset rows(const QString& sql, const QVariantList& p = {}) { return f.conn().query(sql, p); }

    // Loads the recipes at the first call and keeps them for the rest of the test. Recipe changes
    // made in the database after that call are not seen, so tests make them first. The reference
    // points into m_lista, which must not be reloaded while a reference is in use.
    const RecetaEgreso& engorde()
    {
        if (m_lista.recetas.empty())
            m_lista = Cargar_Recetas(f.conn());
        for (const RecetaEgreso& r : m_lista.recetas)
            if (r.id == f.ids().engorde)
                return r;
        throw std::runtime_error("no Engorde");
    }
    // Reads the pens from the database at every call, so heads updated by a test count from the
    // next call on. The total is worked out here, as heads times kilos a head, and stays fixed in
    // the returned discharge.
    DescargaEgreso rodeo(const QString& id, double kgCab)
    {
        for (const RodeoEgreso& p : Cargar_Rodeo(f.conn(), 0))
            if (p.id == id) {
                const KilosRodeo k = Kilos_Por_Cabeza(p.cabezas, kgCab);
                return { p.id, p.descripcion, k.kgCab, k.kgTotal, p.orden, p.cabezas, p.categoria, p.actividad,
                    p.corral };
            }
        throw std::runtime_error("no pen");
    }
    // Composes a trip of Engorde at 08:30 on the test's day. `automatico` decides how grabar()
    // books it: false gives a reading at once, true an exit repeated daily. A refusal is thrown
    // with its text, so it fails the test instead of passing on an empty trip.
    ViajeEgreso viaje(std::vector<DescargaEgreso> pens, bool automatico = false)
    {
        Eleccion e { &engorde(), std::move(pens), kHoy, QStringLiteral("08:30"), automatico };
        Result<ViajeEgreso> v = Componer_Viaje(e);
        if (!v)
            throw std::runtime_error(v.outcome().text().toStdString());
        return v.value();
    }
    // `reemplaza` is the id of the automatic exit that the trip takes the place of; without it the
    // trips are booked as new.
    Result<Grabado> grabar(const ViajesEgreso& v, std::optional<qint64> reemplaza = std::nullopt)
    {
        double leche = 0;
        return Grabar_Egresos(f.conn(), v, reemplaza, kAhora, leche);
    }

    test::ScriptedServicesScope services;
    SmallFeedlot f;
    // Empty until engorde() is first called. The choice handed to Componer_Viaje points at a
    // recipe in here.
    ListaRecetasEgreso m_lista;
};

// ---------------------------------------------------------------- recipe tree

TEST_F(FeedExit, RecipeTreeExpandsConcentratesAndPricesThem)
{
    const qint64 a = f.addAlimento({ QStringLiteral("Afrechillo"), 0.9, 10 });
    const qint64 b = f.addAlimento({ QStringLiteral("Expeller"), 0.9, 20 });
    const qint64 conc = f.addConcentrado(QStringLiteral("Nucleo"), { { a, 3 }, { b, 1 } }, 10);
    // The components' mean price weighted by proportion is (3 x 10 + 1 x 20) / 4 = 12.5, and the
    // 10 % added on top makes 13.75. A null addition counts as 0, which leaves 12.5 below.
    EXPECT_DOUBLE_EQ(feeds::Buscar_Precio_C(f.conn(), conc), 13.75);
    f.conn().execute(QStringLiteral("update alimentos set adicionado = null where id = ?"), { conc });
    EXPECT_DOUBLE_EQ(feeds::Buscar_Precio_C(f.conn(), conc), 12.5);

    // A concentrate inside another, a component that is gone, and a cycle back to the outer one.
    const qint64 mix = f.addConcentrado(QStringLiteral("Premezcla"), { { conc, 1 }, { f.ids().balanceado, 1 } });
    f.addReceta(QStringLiteral("Con Premezcla"), { { f.ids().silo, 3 }, { mix, 4 } });
    // Written with plain SQL because 999 is the id of no feed. Orders 9 and 10 place this line and
    // the next after the two real components, hence the indexes 2 and 3 checked below.
    f.conn().execute(
        QStringLiteral("insert into detalle_concentrado (id_con, id_ali, prop, orden) values (?, 999, 5, 9)"),
        { conc });
    // Closes the cycle: Premezcla holds Nucleo, and Nucleo now holds Premezcla. Both ids must
    // exist before this line can be written.
    f.conn().execute(
        QStringLiteral("insert into detalle_concentrado (id_con, id_ali, prop, orden) values (?, ?, 1, 10)"),
        { conc, mix });

    const ListaRecetasEgreso l = Cargar_Recetas(f.conn());
    const auto r = std::find_if(
        l.recetas.begin(), l.recetas.end(), [](const RecetaEgreso& x) { return x.descripcion == "Con Premezcla"; });
    ASSERT_NE(r, l.recetas.end());
    ASSERT_EQ(r->lineas.size(), 2u);
    const LineaEgreso& pm = r->lineas[1];
    EXPECT_EQ(pm.tipo, kConcentrado);
    ASSERT_EQ(pm.componentes.size(), 2u);
    const LineaEgreso& nucleo = pm.componentes[0];
    // Inside a concentrate the amount is a proportion, kept in `cantidad`; the kilos as fed belong
    // to the recipe's own lines and stay 0 here.
    EXPECT_EQ(nucleo.kgtc, 0);
    ASSERT_EQ(nucleo.componentes.size(), 4u);
    EXPECT_EQ(nucleo.componentes[0].cantidad, 3);
    // A component that is gone keeps its place in the tree under this text and is not dropped. The
    // snapshot, in contrast, leaves it out.
    EXPECT_EQ(nucleo.componentes[2].descripcion, QStringLiteral("No Existe"));
    EXPECT_TRUE(nucleo.componentes[3].componentes.empty()) << "the cycle stops at the concentrate on the path";
    EXPECT_EQ(pm.componentes[1].componentes.size(), 2u) << "Balanceado's own Maiz and Soja";
    // The recipes load in spite of the damaged concentrate, and the trouble is reported through
    // the notices.
    EXPECT_FALSE(l.avisos.isEmpty());

    // First use of engorde() in this test, so it too loads after the changes above; the damaged
    // concentrate must not disturb other recipes.
    const RecetaEgreso& e = engorde();
    ASSERT_TRUE(e.ms.has_value());
    EXPECT_NEAR(*e.ms, 50, 0.01);
    EXPECT_DOUBLE_EQ(e.lineas[0].precio, 40); // a plain feed at its current price
}

// ---------------------------------------------------------------- composition

TEST_F(FeedExit, CompositionSharesThePensKilos)
{
    // Built by hand, without the database, so the sums can be followed: the lines weigh 30 and 10
    // as fed, with dry fractions of 0.3 and 0.9.
    RecetaEgreso r;
    r.id = 9;
    r.descripcion = QStringLiteral("Dos");
    r.ms = 60;
    r.lineas = { { 1, QStringLiteral("A"), 30, 0, 0.3, 0, kAlimento, {} },
        { 2, QStringLiteral("B"), 10, 0, 0.9, 0, kAlimento, {} } };
    DescargaEgreso p;
    p.idRodeo = QStringLiteral("1");
    p.cabezas = 100;
    // Only the total is given, not the kilos a head: the composition shares out kgTotal.
    p.kgTotal = 2000;
    const Result<ViajeEgreso> v = Componer_Viaje({ &r, { p }, kHoy, QStringLiteral("07:00"), false });
    ASSERT_TRUE(v);
    ASSERT_EQ(v->cargas.size(), 2u);
    // A line's share is its part of the recipe's kilos as fed, 30 / 40 = 75 %, and it takes that
    // part of the pens' kilos: 75 % of 2000 = 1500.
    EXPECT_DOUBLE_EQ(v->cargas[0].porcentaje, 75);
    EXPECT_DOUBLE_EQ(v->cargas[1].porcentaje, 25);
    EXPECT_DOUBLE_EQ(v->cargas[0].kgtc, 1500);
    EXPECT_DOUBLE_EQ(v->cargas[1].kgtc, 500);
    // Dry kilos use the line's own fraction, 1500 x 0.3 and 500 x 0.9, both 450. The recipe's `ms`
    // of 60 plays no part in them.
    EXPECT_DOUBLE_EQ(v->cargas[0].kgms, 450);
    EXPECT_DOUBLE_EQ(v->cargas[1].kgms, 450);
    EXPECT_DOUBLE_EQ(v->kilos, 2000);
    EXPECT_DOUBLE_EQ(v->cabezas, 100);

    // The opposite way to Kilos_Por_Cabeza: the total is given and the kilos a head follow, 1000 /
    // 40 = 25. It returns a Result because 0 heads cannot be divided by, a case refused below.
    const Result<KilosRodeo> k = Kilos_Totales(QStringLiteral("Corral 1"), 40, 1000);
    ASSERT_TRUE(k);
    EXPECT_DOUBLE_EQ(k->kgCab, 25);
    EXPECT_DOUBLE_EQ(Kilos_Por_Cabeza(40, 5.5).kgTotal, 220);
    // Point and comma both count as the decimal mark. Empty text gives no value at all, which is
    // different from 0.
    EXPECT_EQ(Leer_Kilos(QStringLiteral("5.5")), 5.5);
    EXPECT_EQ(Leer_Kilos(QStringLiteral("5,5")), 5.5);
    EXPECT_FALSE(Leer_Kilos(QString()));

    struct Rechazo {
        const char* caso;
        Outcome outcome;
        QString texto;
    };
    // Keeps its lines but with 0 kilos each, so there is no sum to take shares of; this has to be
    // refused before the division.
    RecetaEgreso vacia = r;
    vacia.descripcion = QStringLiteral("Vacia");
    for (auto& l : vacia.lineas)
        l.kgtc = 0;
    DescargaEgreso sinKilos = p;
    sinKilos.kgTotal = 0; // a checked pen whose kilos were never given counts 0
    // The outcomes are worked out while the array is filled; the loop only compares them. A
    // refusal carries a text for the user, of which only the beginning is compared.
    const Rechazo casos[] = {
        { "no recipe", Componer_Viaje({ nullptr, { p }, kHoy, {}, false }).outcome(),
            QStringLiteral("Debe seleccionar una receta") },
        { "no kilos", Componer_Viaje({ &r, { sinKilos }, kHoy, {}, false }).outcome(),
            QStringLiteral("Debe seleccionar un Rodeo por lo menos") },
        { "0 kilos as fed", Componer_Viaje({ &vacia, { p }, kHoy, {}, false }).outcome(),
            QStringLiteral("La receta Vacia no tiene kilos tal cual") },
        { "0 heads", Kilos_Totales(QStringLiteral("Corral 9"), 0, 1000).outcome(),
            QStringLiteral("El rodeo Corral 9 no tiene cabezas") },
    };
    for (const Rechazo& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_TRUE(c.outcome.isRefused());
        EXPECT_TRUE(c.outcome.text().startsWith(c.texto)) << c.outcome.text().toStdString();
    }
}

// ---------------------------------------------------------------- snapshot

TEST_F(FeedExit, SnapshotWritesTheTripsAndTheMasterData)
{
    // A leftover feed that comes from pen 1. Its price is not stored but follows from what that
    // pen ate, as checked further down.
    const qint64 sobrante = f.addSobrante(QStringLiteral("Sobrante Corral 1"), 0.3, { QStringLiteral("1") });
    f.conn().execute(QStringLiteral("update viajes set escenario = 1"));
    const qint64 sinTipo = f.addAlimento({ QStringLiteral("Sin Tipo"), 0.5, 12 });
    // Neither a plain feed nor a concentrate after this, so the snapshot is expected to give it an
    // empty type and price 0.
    f.conn().execute(QStringLiteral("update alimentos set alimento = 0 where id = ?"), { sinTipo });
    const qint64 mezcla = f.addConcentrado(QStringLiteral("Mezcla Propia"), { { f.ids().maiz, 1 } }, 0, true);
    // Stores the flag as -1, so the code has to take a value other than 1 as true. The feed must
    // still come out as "Mezcla", not "Concentrado".
    f.conn().execute(QStringLiteral("update alimentos set concentrado = -1 where id = ?"), { mezcla });
    // Balanceado gets a component that does not exist, which must not reach the snapshot's
    // concentrate lines.
    f.conn().execute(
        QStringLiteral("insert into detalle_concentrado (id_con, id_ali, prop, orden) values (?, 999, 1, 5)"),
        { f.ids().balanceado });

    // One manual and one automatic trip share a single snapshot. Trips are numbered from 1 within
    // it, in the order of this list.
    const ViajesEgreso v { viaje({ rodeo("1", 10) }), viaje({ rodeo("2", 8), rodeo("3", 5) }, true) };
    double leche = 0;
    const Result<PrescripcionEgreso> p = Guardar_Prescripciones(f.conn(), v, kAhora, leche);
    ASSERT_TRUE(p) << p.outcome().error().description.toStdString();
    const qint64 id = p->id;

    EXPECT_EQ(count(QStringLiteral("select count(*) from prescripcion_viajes where id_prescripcion = ?"), { id }), 2);
    const auto trips
        = rows(QStringLiteral("select id_viaje, turno, escenario, id_escenario from prescripcion_viajes where "
                              "id_prescripcion = ? order by id_viaje"),
            { id });
    EXPECT_EQ(trips.at(0, 0).toInt(), 1);
    EXPECT_EQ(trips.at(1, 0).toInt(), 2);
    EXPECT_EQ(trips.at(0, 1).toString(), kTurnoEgreso);
    EXPECT_EQ(trips.at(1, 2).toString(), kEgresoAutomatizado);
    // Trip 2 feeds two pens yet has one load row per recipe line: loads belong to the trip, while
    // the discharges, counted next, belong to the pens.
    const qint64 lineas = qint64(engorde().lineas.size());
    EXPECT_EQ(count(QStringLiteral("select count(*) from prescripcion_detalle_alimentos where id_prescripcion = ? and "
                                   "id_viaje = 2"),
                  { id }),
        lineas)
        << "exactly the loads, no header rows";
    EXPECT_EQ(count(QStringLiteral("select count(*) from prescripcion_descarga where id_prescripcion = ? and "
                                   "id_viaje = 2"),
                  { id }),
        2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from prescripcion_detalle_concentrado where id_prescripcion = ? "
                                   "and id_ali = 999"),
                  { id }),
        0);

    // Gives type and price, in that order, as frozen in this snapshot; reading `alimentos` instead
    // would show the current master data.
    auto tipo = [&](qint64 alim) {
        return rows(QStringLiteral("select Tipo, precio from prescripcion_alimentos where id_prescripcion = ? and "
                                   "id_alim = ?"),
            { id, alim });
    };
    EXPECT_EQ(tipo(f.ids().silo).at(0, 0).toString(), QStringLiteral("Alimento"));
    EXPECT_EQ(tipo(f.ids().balanceado).at(0, 0).toString(), QStringLiteral("Concentrado"));
    EXPECT_EQ(tipo(mezcla).at(0, 0).toString(), QStringLiteral("Mezcla"));
    EXPECT_EQ(tipo(sinTipo).at(0, 0).toString(), QString());
    EXPECT_EQ(tipo(sinTipo).at(0, 1).toDouble(), 0);
    EXPECT_EQ(tipo(sobrante).at(0, 0).toString(), QStringLiteral("Sobrante"));
    // Pen 1's first trip eats Engorde: its lines weighted by their kilos as fed.
    double s = 0, k = 0;
    // The same sum done by hand: each line's price times its kilos as fed, over all the kilos. A
    // concentrate is priced from its components, so it needs the other function.
    for (const LineaEgreso& l : engorde().lineas) {
        s += l.kgtc * (l.tipo == kConcentrado ? feeds::Buscar_Precio_C(f.conn(), l.id) : Buscar_Precio(f.conn(), l.id));
        k += l.kgtc;
    }
    EXPECT_NEAR(tipo(sobrante).at(0, 1).toDouble(), s / k, 1e-9);
    // Silo is no leftover, so there is no pen to derive a price from and the answer is 0.
    EXPECT_DOUBLE_EQ(Buscar_Precio_Sobrante(f.conn(), f.ids().silo), 0);

    // Every pen reads 10 kg at 90 %.
    const auto bunk = rows(
        QStringLiteral("select kgcab_final from prescripcion_lectura_comederos where id_prescripcion = ?"), { id });
    ASSERT_FALSE(bunk.isEmpty());
    EXPECT_DOUBLE_EQ(bunk.at(0, 0).toDouble(), 9);
    // The snapshot copies every pen of the feedlot, not just the three that these trips feed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from prescripcion_rodeos where id_prescripcion = ?"), { id }),
        count(QStringLiteral("select count(*) from rodeos")));
}

TEST_F(FeedExit, AFailedSnapshotLeavesNothing)
{
    // Counted before the save, since the feedlot may already hold rows; the test is that nothing
    // is added to them.
    const qint64 antes = count(QStringLiteral("select count(*) from prescripcion"));
    const qint64 lecturas = count(QStringLiteral("select count(*) from lectura_viajes"));
    // Makes a write fail inside the save, so that the rows written before it have to be undone as
    // well.
    f.conn().executeNative(QStringLiteral("drop table prescripcion_Lectura_Comederos"));
    const Result<Grabado> g = grabar({ viaje({ rodeo("1", 10) }) });
    // An error of the database is a failure, not a refusal; callers can tell the two apart.
    EXPECT_TRUE(g.isFailed());
    EXPECT_EQ(count(QStringLiteral("select count(*) from prescripcion")), antes);
    EXPECT_EQ(count(QStringLiteral("select count(*) from prescripcion_viajes")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_viajes")), lecturas);
}

// ---------------------------------------------------------------- booking

TEST_F(FeedExit, ManualTripsBecomeReadings)
{
    // Gives the table a lowest id of -7. New readings count downwards from there, so the two trips
    // must become -8 and -9.
    f.addLectura({ .id = -7, .turno = QStringLiteral("0"), .receta = f.ids().engorde });
    // Measured up to the day after the exit, so that the day's own readings fall within both
    // measurements.
    const double stockAntes = stock::Comprobar_Stock(
        f.conn(), { .idAlimento = f.ids().silo, .fechaHasta = kHoy.addDays(1) }, SmallFeedlot::opcionesStock(false))
                                  .stock;

    EXPECT_TRUE(grabar({}).isRefused()) << "nothing composed: no snapshot";
    EXPECT_EQ(count(QStringLiteral("select count(*) from prescripcion")), 0);

    const ViajesEgreso v { viaje({ rodeo("1", 10) }), viaje({ rodeo("2", 8), rodeo("3", 5) }) };
    const Result<Grabado> g = grabar(v);
    ASSERT_TRUE(g) << g.outcome().error().description.toStdString();
    // One reading per trip, however many pens the trip feeds.
    EXPECT_EQ(g->lecturas, 2);

    // Descending order of negative ids puts -8, the first trip, in row 0.
    const auto trips = rows(QStringLiteral("select id, turno, cab_tot, kg_tot_real, id_prg, id_pres, kg_tot_pres, "
                                           "fecha from lectura_viajes where id < -7 order by id desc"));
    ASSERT_EQ(trips.rows().size(), 2u);
    EXPECT_EQ(trips.at(0, 0).toInt(), -8);
    EXPECT_EQ(trips.at(1, 0).toInt(), -9);
    EXPECT_EQ(trips.at(0, 2).toInt(), 100);
    // Pens 2 and 3 together, 50 + 30 heads.
    EXPECT_EQ(trips.at(1, 2).toInt(), 80);
    EXPECT_DOUBLE_EQ(trips.at(0, 3).toDouble(), 1000);
    // `id_prg` holds the trip's number within the snapshot and `id_pres` the snapshot's id;
    // together they lead from a reading back to what was prescribed.
    EXPECT_EQ(trips.at(0, 4).toInt(), 1);
    EXPECT_EQ(trips.at(1, 4).toInt(), 2);
    EXPECT_EQ(trips.at(0, 5).toInt(), g->idPrescripcion);
    EXPECT_EQ(trips.at(1, 5).toInt(), g->idPrescripcion);

    const auto cargas = rows(QStringLiteral("select id_alim, porc, kg_sug, kg_real, kg_prescriptos from lectura_carga "
                                            "where id_viaje = -8 order by id_mod"));
    ASSERT_EQ(cargas.rows().size(), v[0].cargas.size());
    EXPECT_EQ(cargas.at(0, 0).toInt(), f.ids().silo);
    // A manual exit counts as carried out just as composed, so suggested, real and prescribed
    // kilos are all the same.
    EXPECT_DOUBLE_EQ(cargas.at(0, 2).toDouble(), v[0].cargas[0].kgtc);
    EXPECT_DOUBLE_EQ(cargas.at(0, 3).toDouble(), v[0].cargas[0].kgtc);
    EXPECT_DOUBLE_EQ(cargas.at(0, 4).toDouble(), v[0].cargas[0].kgtc);

    const auto descargas = rows(QStringLiteral("select id_rodeo, cabezas, kg_sug, kg_real, kg_prescriptos, id_mod "
                                               "from lectura_descarga where id_viaje = -9 order by id_mod"));
    ASSERT_EQ(descargas.rows().size(), 2u);
    EXPECT_EQ(descargas.at(0, 0).toInt(), 2);
    // Pen 2 takes 50 x 8 = 400 and pen 3 takes 30 x 5 = 150, in the order in which they were given
    // to the trip.
    EXPECT_DOUBLE_EQ(descargas.at(0, 3).toDouble(), 400);
    EXPECT_DOUBLE_EQ(descargas.at(1, 4).toDouble(), 150);
    // Pen 2 has one batch line in the snapshot; pen 1 two.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_detalle_descarga where id_mod = ?"),
                  { descargas.at(0, 5).variant() }),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_detalle_descarga d, lectura_descarga l "
                                   "where d.id_mod = l.id_mod and l.id_viaje = -8")),
        2);

    const double stockDespues = stock::Comprobar_Stock(
        f.conn(), { .idAlimento = f.ids().silo, .fechaHasta = kHoy.addDays(1) }, SmallFeedlot::opcionesStock(false))
                                    .stock;
    // The stock must fall by the silo of both trips. Silo is the first load of Engorde, hence
    // index 0 in each.
    EXPECT_DOUBLE_EQ(stockAntes - stockDespues, v[0].cargas[0].kgtc + v[1].cargas[0].kgtc);
}

// ---------------------------------------------------------------- automated exits

TEST_F(FeedExit, AutomatedExitsBecomeDailyReadings)
{
    // Must come before rodeo(), which takes the heads from the table: 40 x 12.5 = 500 kilos at the
    // time of saving.
    f.conn().execute(QStringLiteral("update rodeos set cabezas = 40 where id = '3'"));
    const ViajesEgreso v { viaje({ rodeo("3", 12.5) }, true) };
    const Result<Grabado> g = grabar(v);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->lecturas, 0);
    const qint64 id = g->idViajeAutomatico;
    const auto t
        = rows(QStringLiteral("select actualizado, fecha, id_pres from viajes_automaticos where id = ?"), { id });
    // A new exit is marked as done up to yesterday, so the run for today still books it.
    EXPECT_EQ(t.at(0, 0).toDateTime().date(), kHoy.addDays(-1));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_viajes where id_pres = ?"), { g->idPrescripcion }), 0);
    const auto d
        = rows(QStringLiteral("select kg_sug, kg_real, cabezas from descargas_automaticos where id_viaje = ?"), { id });
    // In these rows `kg_sug` holds the kilos a head and `kg_real` the pen's total, unlike in the
    // readings, where both are totals.
    EXPECT_DOUBLE_EQ(d.at(0, 0).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(d.at(0, 1).toDouble(), 500);

    // 44 heads on the day of the run: 550 kilos.
    f.conn().execute(QStringLiteral("update rodeos set cabezas = 44 where id = '3'"));
    // The run uses the pen's present heads with the stored kilos a head, 44 x 12.5 = 550, and not
    // the 500 saved with the exit.
    const Result<int> run = feeding_plan::dar_viajes_automaticos(f.conn(), kHoy);
    ASSERT_TRUE(run);
    EXPECT_EQ(run.value(), 1);
    // The first run moved the exit's mark on to today, so a second run on the same day books
    // nothing.
    EXPECT_EQ(feeding_plan::dar_viajes_automaticos(f.conn(), kHoy).value(), 0);
    const auto r = rows(
        QStringLiteral("select kg_tot_real, fecha, id from lectura_viajes where id_pres = ?"), { g->idPrescripcion });
    ASSERT_EQ(r.rows().size(), 1u);
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 550);
    EXPECT_EQ(r.at(0, 1).toDateTime().date(), kHoy);

    // Modify: the kilos a head come back from Kg_Real / Cabezas; Actualizado carries over.
    f.conn().execute(QStringLiteral("update descargas_automaticos set kg_sug = 99"));
    const std::optional<ViajeAutomatico> m = Cargar_Viaje_Automatico(f.conn(), id);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->descargas.size(), 1u);
    EXPECT_DOUBLE_EQ(m->descargas[0].kgCab, 12.5);
    // What the exit books now: the pen's 44 heads at its kilos a head, at the trip's hour.
    EXPECT_EQ(m->cabezas, 44);
    EXPECT_DOUBLE_EQ(m->kilos, 550);
    EXPECT_EQ(m->descargas[0].cabezas, 44);
    EXPECT_EQ(m->hora, QStringLiteral("08:30"));
    // Passing the id replaces the exit in place: still one row, with the same id, now at 12 kilos
    // a head.
    const Result<Grabado> g2 = grabar({ viaje({ rodeo("3", 12) }, true) }, id);
    ASSERT_TRUE(g2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_automaticos")), 1);
    EXPECT_EQ(g2->idViajeAutomatico, id) << "a modified exit keeps its id";
    EXPECT_DOUBLE_EQ(
        rows(QStringLiteral("select kg_sug from descargas_automaticos where id_viaje = ?"), { id }).at(0, 0).toDouble(),
        12);
    // The mark stays at today. Were it set to yesterday, as for a new exit, the next run would
    // book today's feed a second time.
    EXPECT_EQ(rows(QStringLiteral("select actualizado from viajes_automaticos where id = ?"), { id })
                  .at(0, 0)
                  .toDateTime()
                  .date(),
        kHoy);
    EXPECT_EQ(feeding_plan::dar_viajes_automaticos(f.conn(), kHoy).value(), 0) << "today is not read again";

    // Delete: the lines go, the readings stay.
    const Result<int> del = Eliminar_Viajes_Automaticos(f.conn(), { id });
    ASSERT_TRUE(del);
    EXPECT_EQ(del.value(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from descargas_automaticos")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from cargas_automaticos")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_viajes where id = ?"), { r.at(0, 2).variant() }), 1);
    // A modification of an exit deleted meanwhile does not make it anew.
    EXPECT_TRUE(grabar({ viaje({ rodeo("3", 12) }, true) }, id).isRefused());
    EXPECT_TRUE(Cargar_Viajes_Automaticos(f.conn()).empty());
}

} // namespace
