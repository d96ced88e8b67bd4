// The stock projection: daily consumption from the latest planner snapshot or the last day of
// readings, the stock by each feed's kind, colours, days and the stock alarm.
#include "stock/ProyeccionStock.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/export/SpreadsheetExport.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::stock;
using Tipo = vf::stock::TipoComprobante;
using Feedlot = vf::test::SmallFeedlot;

namespace {

constexpr grid::Color kRojo = grid::Color::rgb(255, 0, 0);
constexpr grid::Color kNaranja = grid::Color::rgb(255, 128, 0);
constexpr grid::Color kAmarillo = grid::Color::rgb(192, 192, 0);
constexpr grid::Color kVerde = grid::Color::rgb(0, 128, 0);

// One line at a daily consumption, projected to today.
LineaProyeccion linea(double consumo, double stock, const UmbralesAlarma& u = {})
{
    // Only the two weights and the limits are set by hand; Reproyectar derives the texts and
    // colours the tests read. Passing the same date twice spans one day, so the projected stock is
    // the stock less one day's consumption.
    Proyeccion p;
    p.umbrales = u;
    LineaProyeccion l;
    l.kgConsumo = consumo;
    l.kgStock = stock;
    p.lineas.push_back(l);
    Reproyectar(p, Feedlot::kDia, Feedlot::kDia);
    return p.lineas[0];
}

TEST(ProyeccionLinea, BuiltInColoursAtADailyConsumptionOf100)
{
    // The projected colour uses the same scale as the current one, applied to the stock less 100.
    // So 119 is yellow today and orange with 19 left; 219 leaves 119, still yellow, while 220
    // leaves 120 and turns green. Zero and below are red.
    const struct {
        double stock;
        grid::Color actual, proyectado;
    } casos[] = { { -5, kRojo, kRojo }, { 0, kRojo, kRojo }, { 50, kNaranja, kRojo }, { 100, kAmarillo, kRojo },
        { 119, kAmarillo, kNaranja }, { 150, kVerde, kNaranja }, { 200, kVerde, kAmarillo }, { 219, kVerde, kAmarillo },
        { 220, kVerde, kVerde } };
    for (const auto& c : casos) {
        const LineaProyeccion l = linea(100, c.stock);
        EXPECT_EQ(l.colorStock, c.actual) << c.stock;
        EXPECT_EQ(l.colorProyectado, c.proyectado) << c.stock;
        EXPECT_EQ(l.consumoProyectado, QStringLiteral("100")) << "a projection to today counts one day";
    }
}

TEST(ProyeccionLinea, DaysAreRoundedWithoutSeparatorOrNoStock)
{
    // 1260 / 100 is 12.6 and reads as 13 days. "Sin Stock" replaces the count when the stock is
    // zero, negative or a fraction like 0.4 kg, and also when nothing is consumed, where the
    // division would have no result.
    const struct {
        double consumo, stock;
        const char* dias;
        grid::Color color;
    } casos[] = { { 100, 1260, "13 Días", grid::kBlack }, { 100, 123400, "1234 Días", grid::kBlack },
        { 100, 0, "Sin Stock", kRojo }, { 100, 0.4, "Sin Stock", kRojo }, { 0, 500, "Sin Stock", kRojo },
        { 100, -20, "Sin Stock", kRojo } };
    for (const auto& c : casos) {
        const LineaProyeccion l = linea(c.consumo, c.stock);
        EXPECT_EQ(l.dias, QString::fromUtf8(c.dias)) << c.stock;
        EXPECT_EQ(l.colorDias, c.color) << c.stock;
    }
    EXPECT_EQ(linea(100, 123400).stock, QStringLiteral("123.400"));
    EXPECT_EQ(linea(100, 123400).stockProyectado, QStringLiteral("123.300"));
}

TEST(ProyeccionLinea, ThresholdColoursCompareDaysOfStock)
{
    // With limits set, the colour comes from days of stock: at 100 a day, 500 kg is 5 days and
    // still orange, 600 is already yellow, and 1500 turns green. By the built-in scale 150 kg is
    // green.
    const UmbralesAlarma u { true, 0, 5, 10, 15 };
    const struct {
        double stock;
        grid::Color actual;
        const char* dias;
    } casos[] = { { 0, kRojo, "Sin Stock" }, { 500, kNaranja, "5 Días" }, { 600, kAmarillo, "6 Días" },
        { 1400, kAmarillo, "14 Días" }, { 1500, kVerde, "15 Días" } };
    for (const auto& c : casos) {
        const LineaProyeccion l = linea(100, c.stock, u);
        EXPECT_EQ(l.colorStock, c.actual) << c.stock;
        EXPECT_EQ(l.dias, QString::fromUtf8(c.dias)) << c.stock;
    }
    EXPECT_EQ(linea(100, 1600, u).colorProyectado, kVerde); // 15 days left after one
    EXPECT_EQ(linea(100, 1500, u).colorProyectado, kAmarillo);
}

TEST(ProyeccionLinea, AlarmIconsInBothModes)
{
    const UmbralesAlarma incorporado;
    const UmbralesAlarma umbrales { true, 0, 5, 10, 15 };
    // The icon is chosen from the day text itself, so the wording the projection produces is an
    // input here. The two modes part at "0 Días" (2 against 3), at 6 to 14 days (2 against 4) and
    // at 15 and 30 (2 against 1); they agree on "Sin Stock", 5 and 31.
    const struct {
        const char* dias;
        int incorporado, umbrales;
    } casos[] = { { "Sin Stock", 3, 3 }, { "0 Días", 2, 3 }, { "5 Días", 2, 2 }, { "6 Días", 2, 4 },
        { "10 Días", 2, 4 }, { "14 Días", 2, 4 }, { "15 Días", 2, 1 }, { "30 Días", 2, 1 }, { "31 Días", 1, 1 } };
    for (const auto& c : casos) {
        EXPECT_EQ(Icono_Alarma(QString::fromUtf8(c.dias), incorporado), c.incorporado) << c.dias;
        EXPECT_EQ(Icono_Alarma(QString::fromUtf8(c.dias), umbrales), c.umbrales) << c.dias;
    }
}

TEST(ProyeccionLinea, ADateBeforeTodayIsRefused)
{
    const Outcome o = Verificar_Fecha_Proyeccion(Feedlot::kDia.addDays(-1), Feedlot::kDia);
    EXPECT_TRUE(o.isRefused());
    EXPECT_EQ(o.text(), QStringLiteral("No puede elegir una fecha de proyección menor a la actual "));
    EXPECT_EQ(o.title(), QStringLiteral("Seleccion de proyección"));
    EXPECT_TRUE(Verificar_Fecha_Proyeccion(Feedlot::kDia, Feedlot::kDia).isOk());
    // Both end days count, so nine days ahead is ten days of consumption and today alone is one.
    EXPECT_EQ(Dias_Proyectados(Feedlot::kDia.addDays(9), Feedlot::kDia), 10);
}

// The small feedlot with a planner snapshot of three trips: Engorde in General (Silo 1000, Maiz
// 500, Balanceado 1000), Otra in General (Maiz 200) and Engorde in Seco (Silo 300); Maiz bought
// 2,000 kg (1,435 in stock after the day's loads).
class Proyectar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process, so they are reset on both sides of a test;
        // the alarm test, for one, expects Proyeccion_Cargada to start at 0.
        resetSharedSettings();
        const auto& i = f.ids();
        seco = test::insert(conn(), "escenarios", { { "descripcion", QStringLiteral("Seco") } });
        // Bought before the day's readings: 2,000 kg less the 565 kg of Maiz loaded on kDia gives
        // the 1,435 the tests expect.
        f.addComprobante({ Tipo::Compra, "0001-00000001", Feedlot::kDia.addDays(-5), { { i.maiz, 2000, 150 } } });
        Feedlot::Prescripcion p;
        // The scenario is the fourth value: -1 leaves a trip in General, and the third trip
        // carries the id inserted above.
        p.viajes = { { 1, Feedlot::kReceta, "1", -1, { { i.silo, 1000 }, { i.maiz, 500 }, { i.balanceado, 1000 } } },
            { 2, QStringLiteral("Otra"), "1", -1, { { i.maiz, 200 } } },
            { 3, Feedlot::kReceta, "2", seco, { { i.silo, 300 } } } };
        prescripcion = f.addPrescripcion(p);
    }
    void TearDown() override { resetSharedSettings(); }
    db::Connection& conn() { return f.conn(); }
    // Today is fixed to the fixture's day whatever the request holds, and a request with no date
    // is projected to that same day.
    Proyeccion proyectar(PedidoProyeccion p)
    {
        p.hoy = Feedlot::kDia;
        if (!p.fecha.isValid())
            p.fecha = Feedlot::kDia;
        Result<Proyeccion> r = Proyectar_Stock(conn(), p, {}, Feedlot::opcionesStock(false));
        // ASSERT_ macros need a void function, so a failure is recorded here and an empty
        // projection goes back to the caller.
        EXPECT_TRUE(r.isOk()) << r.outcome().text().toStdString();
        return r ? r.value() : Proyeccion {};
    }
    static QStringList textos(const Proyeccion& p, QString LineaProyeccion::*campo)
    {
        QStringList out;
        for (const LineaProyeccion& l : p.lineas)
            out << l.*campo;
        return out;
    }

    test::ScriptedServicesScope svc;
    Feedlot f;
    qint64 seco = 0, prescripcion = 0;
};

TEST_F(Proyectar, TheoreticalModeAddsTheConcentratesComponentsOnTopOfItsLine)
{
    // An empty request runs in theoretical mode with the concentrates broken down. Maiz is then
    // 500 + 200 from the trips plus 750 from the concentrate, 1450, and Silo is 1000 + 300 across
    // both scenarios.
    const Proyeccion p = proyectar({});
    EXPECT_EQ(textos(p, &LineaProyeccion::alimento), (QStringList { "Balanceado", "Maiz", "Silo", "Soja" }));
    // Balanceado is Maiz 75 + Soja 25: 750 kg more Maiz, 250 of Soja, its own line kept.
    EXPECT_EQ(textos(p, &LineaProyeccion::consumo), (QStringList { "1.000", "1.450", "1.300", "250" }));
    // 1000 + 1450 + 1300 + 250: the concentrate and its components are both in the total, 1,000 kg
    // more than the trips' 3,000.
    EXPECT_EQ(p.pieConsumo, QStringLiteral("4.000 Kg"));
    ASSERT_EQ(p.desglose.size(), 2u);
    EXPECT_EQ(p.desglose[0].concentrado, QStringLiteral("Balanceado"));
    EXPECT_DOUBLE_EQ(p.desglose[0].kilos, 750);
    EXPECT_EQ(p.tituloConsumo, QStringLiteral("Consumo del Dia "));
    ASSERT_TRUE(p.origen);
    EXPECT_EQ(*p.origen,
        QStringLiteral("Datos tomados de la ultima prescripcion Nº %1 - 15/03/2024 06:00:00").arg(prescripcion));
    // Maiz: 1,435 in stock, 1,450 a day.
    EXPECT_EQ(p.lineas[1].stock, QStringLiteral("1.435"));
    EXPECT_EQ(p.lineas[1].consumoProyectado, QStringLiteral("1.450"));
    // The projected stock is not cut off at zero: 1435 - 1450.
    EXPECT_EQ(p.lineas[1].stockProyectado, QStringLiteral("-15"));
    // 1435 / 1450 is 0.99 and rounds up to one day, though the projected stock of the same line is
    // already negative.
    EXPECT_EQ(p.lineas[1].dias, QStringLiteral("1 Días"));
    EXPECT_EQ(p.lineas[2].dias, QStringLiteral("Sin Stock"));
    EXPECT_EQ(p.pieProyectado, QStringLiteral("4.000 Kg"));

    PedidoProyeccion sin;
    sin.incluirConcentrados = false;
    // Two days ahead makes three days: 700 kg of Maiz becomes 2100 and the footer 3 x 3000, while
    // the daily column stays per day. Without the breakdown Maiz loses its 750 and the Soja line
    // goes.
    sin.fecha = Feedlot::kDia.addDays(2);
    const Proyeccion q = proyectar(sin);
    EXPECT_EQ(textos(q, &LineaProyeccion::consumo), (QStringList { "1.000", "700", "1.300" }));
    EXPECT_EQ(textos(q, &LineaProyeccion::consumoProyectado), (QStringList { "3.000", "2.100", "3.900" }));
    EXPECT_EQ(q.pieProyectado, QStringLiteral("9.000 Kg"));
    EXPECT_TRUE(q.desglose.empty());
}

TEST_F(Proyectar, RecipesAndScenarioNarrowTheConsumption)
{
    PedidoProyeccion otra;
    otra.recetas = { QStringLiteral("Otra") };
    EXPECT_EQ(textos(proyectar(otra), &LineaProyeccion::consumo), QStringList { "200" });
    PedidoProyeccion enSeco;
    enSeco.escenario = seco;
    EXPECT_EQ(textos(proyectar(enSeco), &LineaProyeccion::alimento), QStringList { "Silo" });
    PedidoProyeccion ambas;
    ambas.recetas = { QStringLiteral("Otra"), Feedlot::kReceta };
    ambas.incluirConcentrados = false;
    EXPECT_EQ(textos(proyectar(ambas), &LineaProyeccion::consumo), (QStringList { "1.000", "700", "1.300" }));
}

TEST_F(Proyectar, AFeedExitSnapshotAfterThePlannersIsSkipped)
{
    // Had this later snapshot been taken, Silo would read 5.000 and the other feeds would be gone.
    f.addPrescripcionEgreso({ { f.ids().silo, 5000 } });
    const Proyeccion p = proyectar({});
    EXPECT_EQ(textos(p, &LineaProyeccion::consumo), (QStringList { "1.000", "1.450", "1.300", "250" }));
    // The space after the number matters: without it, number 1 would also match 12.
    EXPECT_TRUE(p.origen->contains(QStringLiteral("Nº %1 ").arg(prescripcion)));
}

TEST_F(Proyectar, RealModeTakesTheLastReadingDayAndIgnoresTheScenario)
{
    // A reading three days older than the fixture's own, with 900 kg of Soja; a Soja line in the
    // result would mean that more than the last day was summed.
    Feedlot::Lectura vieja;
    vieja.id = 3001;
    vieja.receta = f.ids().engorde;
    vieja.turno = QStringLiteral("1");
    vieja.fecha = Feedlot::kDia.addDays(-3);
    vieja.cargas = { { f.ids().soja, 900, 900 } };
    f.addLectura(vieja);
    PedidoProyeccion p;
    p.teorico = false;
    p.escenario = seco;
    const Proyeccion r = proyectar(p);
    EXPECT_EQ(textos(r, &LineaProyeccion::alimento), (QStringList { "Agua", "Balanceado", "Maiz", "Silo" }));
    // The day's loads appear although a scenario was set, and Balanceado stays one line with no
    // component added.
    EXPECT_EQ(textos(r, &LineaProyeccion::consumo), (QStringList { "430", "565", "565", "1.130" }));
    EXPECT_EQ(*r.origen, QStringLiteral("Datos tomados del dia 15/03/2024"));
    EXPECT_EQ(r.tituloConsumo, QStringLiteral("Consumo del Dia 15/03/2024"));
    EXPECT_TRUE(r.desglose.empty());
    EXPECT_EQ(Cargar_Recetas(conn(), true).size(), 1u);
}

TEST_F(Proyectar, AMixsStockCountsItsProduction)
{
    const qint64 mezcla = f.addConcentrado(QStringLiteral("Mezcla Propia"), { { f.ids().soja, 100 } }, 0, true);
    // The mix's production is a reading whose recipe is the mix itself; its 600 kg loaded the day
    // before become the mix's stock.
    Feedlot::Lectura prod;
    prod.id = 2001;
    prod.turno = QStringLiteral("99");
    prod.receta = mezcla;
    prod.fecha = Feedlot::kDia.addDays(-1);
    prod.cargas = { { f.ids().soja, 600, 600 } };
    f.addLectura(prod);
    // This newer snapshot replaces the one from SetUp as the source, so that one's feeds are
    // absent below.
    Feedlot::Prescripcion p;
    p.viajes = { { 1, Feedlot::kReceta, "1", -1, { { mezcla, 100 } } } };
    f.addPrescripcion(p);
    const Proyeccion r = proyectar({});
    ASSERT_EQ(textos(r, &LineaProyeccion::alimento), (QStringList { "Mezcla Propia", "Soja" }));
    EXPECT_EQ(r.lineas[0].stock, QStringLiteral("600"));
    EXPECT_EQ(r.lineas[0].dias, QStringLiteral("6 Días"));
}

TEST_F(Proyectar, NoPrescriptionLeavesNoLineAndTheLabelAlone)
{
    conn().execute(QStringLiteral("delete from Prescripcion"));
    const Proyeccion p = proyectar({});
    EXPECT_TRUE(p.lineas.empty());
    EXPECT_FALSE(p.origen);
    // With no lines the two footers differ: the daily one is empty and the projected one still
    // reads zero.
    EXPECT_EQ(p.pieConsumo, QString());
    EXPECT_EQ(p.pieProyectado, QStringLiteral("0 Kg"));
    EXPECT_EQ(p.tituloConsumo, QStringLiteral("Consumo"));
}

TEST_F(Proyectar, ExportWritesTheTextsAsShownWithoutTheDailyConsumption)
{
    const Proyeccion p = proyectar({});
    db::Recordset rs = Planilla_Proyeccion(p);
    ASSERT_EQ(rs.fieldCount(), 5);
    EXPECT_EQ(rs.fieldName(4), QStringLiteral("Stock_Para"));
    ASSERT_EQ(rs.rowCount(), 4);
    EXPECT_EQ(rs.at(2, 0).toString(), QStringLiteral("Silo"));
    EXPECT_EQ(rs.at(2, 1).toString(), QStringLiteral("1.300"));
    EXPECT_EQ(rs.at(2, 4).toString(), QStringLiteral("Sin Stock"));
    EXPECT_EQ(rs.at(1, 4).toString(), QStringLiteral("1 Días"));
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(spreadsheet::Planilla_Recordset(
        rs, QStringLiteral("Hoja1"), QStringLiteral("Proyeccion de Stock"), {}, {}, buf, &error))
        << error.toStdString();
    EXPECT_GT(buf.size(), 0);
}

TEST_F(Proyectar, TheBackgroundPassFillsTheAlarmInOrderUnlessATransactionIsOpen)
{
    std::vector<AlarmTable> mostradas;
    mainWindowCalls().mostrarAlarmaStock = [&](const AlarmTable& t) { mostradas.push_back(t); };
    {
        // With a transaction open the pass gives up as cancelled: no table is shown and the loaded
        // mark stays 0. The transaction ends with this block, which lets the next call go through.
        db::Transaction tx(conn());
        EXPECT_TRUE(Pasada_Alarma_Stock(conn(), Feedlot::kDia).isCancelled());
    }
    EXPECT_TRUE(mostradas.empty());
    EXPECT_EQ(sharedSettings().Proyeccion_Cargada, 0);

    ASSERT_TRUE(Pasada_Alarma_Stock(conn(), Feedlot::kDia).isOk());
    mainWindowCalls().mostrarAlarmaStock = {};
    ASSERT_EQ(mostradas.size(), 1u);
    const AlarmTable& t = mostradas[0];
    ASSERT_EQ(t.columns.size(), 2);
    EXPECT_EQ(t.columns[0].caption, QStringLiteral("Alimento"));
    EXPECT_EQ(t.columns[1].caption, QStringLiteral("Dias"));
    EXPECT_TRUE(t.columns[1].right);
    // The first scenario by description (General): Seco's Silo is left out.
    ASSERT_EQ(t.rows.size(), 4);
    const QStringList nombres { t.rows[0].cells[0], t.rows[1].cells[0], t.rows[2].cells[0], t.rows[3].cells[0] };
    EXPECT_EQ(nombres, (QStringList { "Balanceado", "Maiz", "Silo", "Soja" }));
    EXPECT_EQ(t.rows[1].cells[1], QStringLiteral("1 Días"));
    EXPECT_EQ(t.rows[1].icon, 2);
    EXPECT_EQ(t.rows[2].icon, 3);
    EXPECT_EQ(sharedSettings().Proyeccion_Cargada, 1);
}

} // namespace
