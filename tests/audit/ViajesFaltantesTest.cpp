#include "audit/ViajesFaltantes.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::grid::GridModel;
using vf::grid::Record;
using vf::test::SmallFeedlot;

namespace {

// Four days from kDia-3 to kDia. Prescription A (kDia-3) lists trips 501 (1,000 kg) and 502
// (800 kg) of General; B (kDia-2) lists 501 (1,000 kg) and 503 (600 kg, scenario `otro`).
//   kDia-3: a reading of A/501 loading 990 and discharging 980; 502 never executed
//   kDia-2: readings of B/501 (500/490) and B/503 (600/600), and one without a prescription
//   kDia-1: no readings (A is still there)
//   kDia  : the fixture's own readings, without a prescription
struct CuatroDias {
    SmallFeedlot f;
    qint64 a = 0, b = 0, general = 0, otro = 0;
    QDate d0 = SmallFeedlot::kDia.addDays(-3);

    CuatroDias()
    {
        db::Connection& c = f.conn();
        general
            = c.scalar(QStringLiteral("select id from escenarios where descripcion = ?"), { SmallFeedlot::kEscenario })
                  .toInt();
        otro = test::insert(c, "escenarios", { { "descripcion", QStringLiteral("Aaa Verano") } });
        const auto& ids = f.ids();
        SmallFeedlot::Prescripcion pa;
        pa.fecha = d0;
        pa.viajes = { { 501, SmallFeedlot::kReceta, QStringLiteral("1"), -1, { { ids.silo, 1000 } } },
            { 502, SmallFeedlot::kReceta, QStringLiteral("2"), -1, { { ids.silo, 800 } } } };
        a = f.addPrescripcion(pa);
        SmallFeedlot::Prescripcion pb;
        pb.fecha = d0.addDays(1);
        pb.viajes = { { 501, SmallFeedlot::kReceta, QStringLiteral("1"), -1, { { ids.silo, 1000 } } },
            { 503, SmallFeedlot::kReceta, QStringLiteral("1"), otro, { { ids.maiz, 600 } } } };
        b = f.addPrescripcion(pb);
        lectura(3001, d0, a, 501, 990, 980);
        lectura(3002, d0.addDays(1), b, 501, 500, 490);
        lectura(3003, d0.addDays(1), b, 503, 600, 600);
        lectura(3004, d0.addDays(1), 0, 0, 70, 70);
    }

    void lectura(qint64 id, const QDate& dia, qint64 pres, qint64 viaje, double carga, double descarga)
    {
        SmallFeedlot::Lectura l;
        l.id = id;
        l.turno = QStringLiteral("1");
        l.receta = f.ids().engorde;
        l.fecha = dia;
        l.prescripcion = pres;
        l.cargas = { { f.ids().silo, carga, carga } };
        l.descargas = { { QStringLiteral("1"), descarga, descarga } };
        f.addLectura(l);
        if (viaje)
            f.conn().execute(QStringLiteral("update lectura_viajes set id_prg = ? where id = ?"), { viaje, id });
    }

    Outcome cargar(GridModel& g, int dias = 4, qint64 escenario = 0, const Progress& p = {})
    {
        return Cargar_Faltantes(f.conn(), g, d0, d0.addDays(dias - 1), escenario, p);
    }
};

QStringList fila(const Record& r)
{
    QStringList l;
    for (int i = FFecha; i <= FKgDescarga; ++i)
        l << r.text(i);
    return l;
}

std::vector<QStringList> visibles(const Record& dia)
{
    std::vector<QStringList> v;
    for (const auto& t : dia.children())
        if (t->isVisible())
            v.push_back(fila(*t));
    return v;
}

} // namespace

TEST(ViajesFaltantes, DaysTripsAndRealKilos)
{
    CuatroDias s;
    GridModel g;
    ASSERT_TRUE(s.cargar(g).isOk());
    ASSERT_EQ(g.recordCount(), 4);
    const QString a = QString::number(s.a), b = QString::number(s.b);
    Record& d0 = *g.records()[0];
    EXPECT_EQ(d0.value(FFecha).toDate(), s.d0);
    EXPECT_EQ(d0.text(FFecha), s.d0.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(d0.cell(FFecha).isBold());
    // 502 was never executed: its real cells are empty.
    EXPECT_EQ(visibles(d0),
        (std::vector<QStringList> {
            { a, "501", SmallFeedlot::kReceta, "1", SmallFeedlot::kEscenario, "1.000", "990", "980" },
            { a, "502", SmallFeedlot::kReceta, "2", SmallFeedlot::kEscenario, "800", "", "" } }));
    EXPECT_EQ(fila(d0).mid(FKgPrescriptos), (QStringList { "1.800", "990", "980" }));
    // The reading without a prescription neither fails the day nor lists trips; the others count.
    const Record& d1 = *g.records()[1];
    ASSERT_EQ(visibles(d1).size(), 2u);
    EXPECT_EQ(visibles(d1)[0].mid(FViaje, 1), QStringList { "501" });
    EXPECT_EQ(visibles(d1)[1].mid(FKgCarga), (QStringList { "600", "600" }));
    // Only General's trips (scenario 1) count as prescribed; real kilos of all visible trips.
    EXPECT_EQ(fila(d1).mid(FKgPrescriptos), (QStringList { "1.000", "1.100", "1.090" }));
    // No readings, no trips, even with prescription A on hand.
    for (int i : { 2, 3 }) {
        EXPECT_EQ(g.records()[size_t(i)]->childCount(), 0);
        EXPECT_EQ(fila(*g.records()[size_t(i)]).mid(FKgPrescriptos), (QStringList { "0", "0", "0" }));
    }
}

TEST(ViajesFaltantes, RangeAndScenarioFilter)
{
    CuatroDias s;
    GridModel g;
    EXPECT_TRUE(Cargar_Faltantes(s.f.conn(), g, s.d0, s.d0.addDays(-1), 0).isOk());
    EXPECT_EQ(g.recordCount(), 0);
    EXPECT_EQ(g.columns().size(), 9u);

    ASSERT_TRUE(s.cargar(g, 2, s.otro).isOk());
    ASSERT_EQ(g.recordCount(), 2);
    EXPECT_EQ(g.records()[0]->childCount(), 0);
    ASSERT_EQ(visibles(*g.records()[1]).size(), 1u);
    EXPECT_EQ(visibles(*g.records()[1])[0].mid(FViaje, 1), QStringList { "503" });
    // A scenario other than 1: no prescribed total, the real ones filled.
    EXPECT_EQ(fila(*g.records()[1]).mid(FKgPrescriptos), (QStringList { "0", "600", "600" }));
}

TEST(ViajesFaltantes, RepeatedTripsOfOneDay)
{
    // Trip 501 under prescriptions A and B on one day: (A has a load, B has a load) -> visible rows.
    const struct {
        bool cargaA, cargaB;
        std::vector<bool> visibles;
    } casos[] = {
        { true, false, { true, false } },
        { false, true, { false, true } },
        { false, false, { true, false } },
        { true, true, { true, true } },
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(testing::Message() << k.cargaA << k.cargaB);
        CuatroDias s;
        const QDate dia = s.d0.addDays(2);
        db::Connection& c = s.f.conn();
        // Two readings on one day: one of A, one of B; a trip without load carries another planned trip.
        s.lectura(4001, dia, s.a, k.cargaA ? 501 : 777, 100, 100);
        s.lectura(4002, dia, s.b, k.cargaB ? 501 : 777, 200, 200);
        GridModel g;
        ASSERT_TRUE(Cargar_Faltantes(c, g, dia, dia, 0).isOk());
        ASSERT_EQ(g.recordCount(), 1);
        std::vector<bool> v;
        for (const auto& t : g.records()[0]->children())
            if (t->text(FViaje) == QLatin1String("501"))
                v.push_back(t->isVisible());
        EXPECT_EQ(v, k.visibles);
    }
}

TEST(ViajesFaltantes, CancelAfterTheSecondDay)
{
    CuatroDias s;
    GridModel g;
    int llamadas = 0;
    const Outcome o = s.cargar(g, 4, 0, [&](int, int, const QString&) { return ++llamadas < 2; });
    EXPECT_TRUE(o.isCancelled());
    EXPECT_EQ(g.recordCount(), 2);
    // Neither hidden repetitions nor totals: the day rows keep their "0".
    EXPECT_EQ(fila(*g.records()[0]).mid(FKgPrescriptos), (QStringList { "0", "0", "0" }));
}

TEST(ViajesFaltantes, TripDetailOnce)
{
    CuatroDias s;
    GridModel g;
    ASSERT_TRUE(s.cargar(g, 1).isOk());
    Record& dia = *g.records()[0];
    EXPECT_FALSE(Detalle_Viaje(s.f.conn(), dia));
    Record& viaje = *dia.child(0);
    ASSERT_TRUE(Detalle_Viaje(s.f.conn(), viaje));
    const int n = viaje.childCount();
    QStringList encabezados;
    for (const auto& r : viaje.children())
        if (r->cell(0).isBold())
            encabezados << r->text(0);
    EXPECT_EQ(encabezados, (QStringList { "Id_Alimento", "id_sobrante", "Id_Corral", "Id_op" }));
    EXPECT_EQ(viaje.child(0)->cell(0).background(), grid::Color::rgb(255, 192, 192));
    EXPECT_EQ(viaje.child(1)->text(3), QStringLiteral("1.000"));
    EXPECT_FALSE(Detalle_Viaje(s.f.conn(), viaje));
    EXPECT_EQ(viaje.childCount(), n);
}

TEST(ViajesFaltantes, ChartData)
{
    CuatroDias s;
    GridModel g;
    ASSERT_TRUE(s.cargar(g, 2).isOk());
    // A range wider than the grid: the days without a day row get 0.
    const GraficoFaltantes d = Grafico_Faltantes(g, s.d0.addDays(-1), s.d0.addDays(2), QStringLiteral("Todos"));
    EXPECT_EQ(d.titulo, QStringLiteral("Comparativo por: Todos"));
    EXPECT_TRUE(d.tituloX.isEmpty());
    ASSERT_EQ(d.etiquetas.size(), 4);
    EXPECT_EQ(d.etiquetas[1], s.d0.toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_EQ(d.series.size(), 3u);
    EXPECT_EQ(d.series[0].nombre, QStringLiteral("Kg Prescriptos"));
    EXPECT_EQ(d.series[0].azul, 255);
    EXPECT_EQ(d.series[0].valores, (std::vector<double> { 0, 1800, 1000, 0 }));
    EXPECT_EQ(d.series[1].valores, (std::vector<double> { 0, 990, 1100, 0 }));
    EXPECT_EQ(d.series[2].valores, (std::vector<double> { 0, 980, 1090, 0 }));
}

TEST(ViajesFaltantes, ScenarioList)
{
    CuatroDias s;
    const ComboList l = Cargar_Escenarios(s.f.conn());
    ASSERT_GE(l.entries.size(), 3u);
    EXPECT_EQ(l.entries[0].text, QStringLiteral("Todos"));
    EXPECT_EQ(l.entries[0].key, 0);
    EXPECT_EQ(l.entries[1].text, QStringLiteral("Aaa Verano"));
    EXPECT_EQ(l.entries[1].key, s.otro);
}
