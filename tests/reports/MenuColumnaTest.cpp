// The column menu, the recomputed footers, "Validar", the chart's values and the drill-down's
// day, on grid fixtures without widgets.
#include "reports/MenuColumna.h"
#include "reports/Grafico.h"
#include "reports/ListarReporte.h"
#include "reports/ReportColumn.h"
#include "reports/TotalesGrupo.h"

#include "report_designer/ReportDefinition.h"

#include "support/SchemaFixture.h"
#include "support/TempDb.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::reports;

namespace {

// Discharges: pen, day, kilos (summed), heads (averaged), kilos a head (formula).
struct Descargas {
    explicit Descargas(const char* fecha = "Fecha")
    {
        fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
        grid.addColumn(0, QStringLiteral("Corral"));
        grid.addColumn(1, QString::fromUtf8(fecha));
        grid.addColumn(2, QStringLiteral("Kg")).setIcon(kIconoSuma);
        grid.addColumn(3, QStringLiteral("Cab")).setIcon(kIconoPromedio);
        grid.addColumn(4, QStringLiteral("KgCab")).setIcon(kIconoCalculo).setTag(QStringLiteral("(2) / (3)"));
    }
    void add(const char* corral, QDate dia, double kg, double cab)
    {
        grid::Record& r = grid.addRecord();
        r.add(QString::fromUtf8(corral));
        r.add(dia);
        r.add(kg);
        r.add(cab);
        r.add(QVariant());
    }
    void semana()
    {
        add("T-101", QDate(2024, 3, 1), 1000, 10);
        add("T-102", QDate(2024, 3, 1), 500, 30);
        add("T-101", QDate(2024, 3, 3), 300, 10);
    }
    void agrupar(std::initializer_list<int> por)
    {
        quitarTotalesGrupales(grid);
        grid.clearGroupOrder();
        for (int c : por)
            grid.addGroupColumn(c);
        grid.populate();
        ASSERT_TRUE(totalesGrupales(grid, *std::prev(por.end())).outcome.isOk());
    }
    int totales() const
    {
        int n = 0;
        for (const auto& r : grid.records())
            n += esTotalGrupal(*r);
        return n;
    }
    EntradaGrafico entrada(const char* tipo, const char* agrupado, int por, std::vector<int> y) const
    {
        return { QString::fromUtf8(tipo), QString::fromUtf8(agrupado), por, QDate(2024, 3, 1), QDate(2024, 3, 5),
            std::move(y), QStringLiteral("Descargas") };
    }
    grid::GridModel grid;
};

std::vector<std::optional<double>> v(std::initializer_list<std::optional<double>> l)
{
    return l;
}

} // namespace

TEST(ReportColumnMenu, MarksAndGeneralTotals)
{
    Descargas d;
    d.semana();
    // Column 0 is refused by "Sumar" and "Promediar"; another column takes the mark at once.
    EXPECT_FALSE(marcarColumna(d.grid, 0, kIconoSuma));
    EXPECT_EQ(d.grid.column(0)->icon(), 0);
    EXPECT_TRUE(marcarColumna(d.grid, 1, kIconoSuma));
    EXPECT_EQ(d.grid.column(1)->icon(), kIconoSuma);
    EXPECT_EQ(d.grid.column(1)->footerText(), QString()); // the footer waits for the next listing
    std::vector<ChartValue> y = valoresMarcados(d.grid);
    ASSERT_EQ(y.size(), 4u);
    EXPECT_EQ(y[0].caption, QStringLiteral("Fecha"));
    d.grid.column(1)->setIcon(0);

    // Without total records: "Sumar" writes 0,00, "Promediar" leaves the footer; both register.
    std::vector<TotalGeneral> t;
    d.grid.setFooterText(3, QStringLiteral("antes"));
    totalGeneral(d.grid, 2, kSuma, t);
    totalGeneral(d.grid, 3, kPromedia, t);
    EXPECT_EQ(d.grid.column(2)->footerText(), QStringLiteral("0,00"));
    EXPECT_EQ(d.grid.column(3)->footerText(), QStringLiteral("antes"));
    ASSERT_EQ(t.size(), 2u);

    // Over the group totals; "Sumar" then "Promediar" on one column leaves one entry.
    d.agrupar({ 1 });
    totalGeneral(d.grid, 2, kPromedia, t);
    EXPECT_EQ(d.grid.column(2)->footerText(), QStringLiteral("900,00")); // (1500 + 300) / 2
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].columna, QStringLiteral("2"));
    EXPECT_EQ(t[0].operacion, kPromedia);
    // Column 0 may take a general total.
    totalGeneral(d.grid, 0, kSuma, t);
    EXPECT_EQ(t.size(), 3u);
}

TEST(ReportColumnMenu, FooterFormulasAndGeneralTotals)
{
    struct Caso {
        const char* formula;
        const char* divisor; // the footer of column 3
        const char* esperado;
    };
    // A divisor of 0,50 is a number like any other; only a real division by zero gives 0,00.
    for (const Caso& c : { Caso { "(2) / (3)", "0,50", "2.000,00" }, Caso { "(2) / (3)", "0,00", "0,00" },
             Caso { "(2)/0", "1,00", "0,00" }, Caso { "(2) / 0.5", "1,00", "2.000,00" },
             Caso { "(2) * (3) + 1", "2,00", "2.001,00" } }) {
        Descargas d;
        d.grid.column(4)->setTag(QString::fromUtf8(c.formula));
        d.grid.setFooterText(2, QStringLiteral("1.000,00"));
        d.grid.setFooterText(3, QString::fromUtf8(c.divisor));
        ASSERT_TRUE(piesRecalculados(d.grid, {}, QLatin1Char(',')).isOk()) << c.formula;
        EXPECT_EQ(d.grid.column(4)->footerText(), QString::fromUtf8(c.esperado)) << c.formula << " " << c.divisor;
    }
    // General totals come back from their entries over the group totals.
    Descargas d;
    d.semana();
    d.agrupar({ 1 });
    d.grid.setFooterText(2, QStringLiteral("x"));
    d.grid.setFooterText(3, QStringLiteral("y"));
    d.grid.column(4)->setTag({});
    d.grid.column(4)->setIcon(0);
    ASSERT_TRUE(piesRecalculados(
        d.grid, { { QStringLiteral("2"), kSuma }, { QStringLiteral("3"), kPromedia } }, QLatin1Char(','))
                    .isOk());
    EXPECT_EQ(d.grid.column(2)->footerText(), QStringLiteral("1.800,00"));
    EXPECT_EQ(d.grid.column(3)->footerText(), QStringLiteral("15,00")); // (20 + 10) / 2
    // A formula whose token brings in a text fails when evaluated.
    d.grid.column(4)->setIcon(kIconoCalculo);
    d.grid.column(4)->setTag(QStringLiteral("(1) + 1"));
    d.grid.setFooterText(1, QStringLiteral("Corral"));
    EXPECT_TRUE(piesRecalculados(d.grid, {}, QLatin1Char(',')).isFailed());
    // One that does not parse leaves its footer empty; the general totals still come.
    d.grid.column(4)->setTag(QStringLiteral("(2) * / 2"));
    d.grid.setFooterText(4, QStringLiteral("9,99"));
    d.grid.setFooterText(2, QStringLiteral("x"));
    ASSERT_TRUE(piesRecalculados(d.grid, { { QStringLiteral("2"), kSuma } }, QLatin1Char(',')).isOk());
    EXPECT_EQ(d.grid.column(4)->footerText(), QString());
    EXPECT_EQ(d.grid.column(2)->footerText(), QStringLiteral("1.800,00"));
}

TEST(ReportColumnMenu, RegroupingRemovesEveryOldTotal)
{
    Descargas d;
    d.semana();
    d.agrupar({ 1 });
    EXPECT_EQ(d.totales(), 2); // one per day
    d.agrupar({ 1, 0 });
    EXPECT_EQ(d.totales(), 3); // the old ones gone, one per day and pen
    for (const grid::Row* r : d.grid.allRows())
        if (r->record() && esTotalGrupal(*r->record())) {
            EXPECT_TRUE(r->parentRow() && r->parentRow()->parentRow()); // under the pen's group
        }
    quitarTotalesGrupales(d.grid);
    d.grid.clearGroupOrder();
    d.grid.populate();
    EXPECT_EQ(d.totales(), 0);
    EXPECT_EQ(d.grid.recordCount(), 3);
}

TEST(ReportColumnMenu, ValidarRewritesAndAddsTotalsRows)
{
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    db::Connection& c = db->conn();
    report_designer::ReportDefinition def;
    def.nombre = QStringLiteral("Descargas");
    def.opciones.push_back({ .opcion = 0, .nombre = QStringLiteral("Todas"), .sql = QStringLiteral("SELECT 1") });
    def.totaliza.push_back({ 0, 2, QStringLiteral("Kg'"), QStringLiteral("(1) * 2") });
    const Result<qint64> id = report_designer::writeReport(c, def);
    ASSERT_TRUE(id.isOk());
    ASSERT_TRUE(Validar_Formulas(c, id.value(), 0,
        { { 1, QStringLiteral("Fecha"), {} }, { 2, QStringLiteral("Kg'"), QStringLiteral("(1) * 3") },
            { 4, QStringLiteral("KgCab^"), QStringLiteral("(2) / (3)") } })
                    .isOk());
    const auto filas = c.query(QStringLiteral("SELECT id_campo, campo, operacion FROM detalle_reporte_totaliza WHERE "
                                              "id = ? AND opcion = 0 ORDER BY id_campo"),
                            { id.value() })
                           .rows();
    ASSERT_EQ(filas.size(), 2u); // no row for a column without a formula
    EXPECT_EQ(filas[0][2].toString(), QStringLiteral("(1) * 3"));
    EXPECT_EQ(filas[1][0].toInt(), 4);
    EXPECT_EQ(filas[1][1].toString(), QStringLiteral("KgCab^")); // markers kept
    EXPECT_EQ(filas[1][2].toString(), QStringLiteral("(2) / (3)"));
}

TEST(ReportChart, ValuesAndLabelsByMode)
{
    Descargas d;
    d.semana();
    // Grouped by a date column: one position per day, 0 up to the last total, later days empty.
    d.agrupar({ 1 });
    DatosGrafico g = Dibujar_Grafico(d.grid, d.entrada("Lineas", "Fecha", 1, { 2, 3 }));
    ASSERT_TRUE(g.outcome.isOk()) << qPrintable(g.outcome.text());
    EXPECT_EQ(g.etiquetas.size(), 5);
    EXPECT_EQ(g.etiquetas.first(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(g.tituloX, QStringLiteral("Fecha"));
    ASSERT_EQ(g.series.size(), 2u);
    EXPECT_EQ(g.series[0].nombre, QStringLiteral("Kg"));
    EXPECT_EQ(g.series[0].valores, v({ 1500, 0, 300, {}, {} }));
    EXPECT_EQ(g.series[1].valores, v({ 20, 0, 10, {}, {} }));
    // No Y column: the frame only. "Torta": the last column's values.
    EXPECT_TRUE(Dibujar_Grafico(d.grid, d.entrada("Barras", "Fecha", 1, {})).series.empty());
    g = Dibujar_Grafico(d.grid, d.entrada("Torta", "Fecha", 1, { 2, 3, 4 }));
    ASSERT_EQ(g.series.size(), 1u);
    EXPECT_EQ(g.series[0].nombre, QStringLiteral("KgCab"));
    EXPECT_EQ(g.tituloX, QString());
    EXPECT_EQ(Dibujar_Grafico(d.grid, d.entrada("Otro", "Fecha", 1, { 2 })).tipo, DatosGrafico::Tipo::Ninguno);

    // Label mode: one label per lowest group; the X title is the last grouping column.
    d.agrupar({ 1, 0 });
    g = Dibujar_Grafico(d.grid, d.entrada("Barras", "Corral", 0, { 2 }));
    ASSERT_TRUE(g.outcome.isOk()) << qPrintable(g.outcome.text());
    EXPECT_EQ(g.tituloX, QStringLiteral("Corral"));
    EXPECT_EQ(g.etiquetas, (QStringList { "T-101", "T-102", "T-101" }));
    EXPECT_EQ(g.series[0].valores, v({ 1000, 500, 300 }));
    // A column whose caption is no "fecha": its group values are the labels.
    Descargas dia("Dia");
    dia.semana();
    dia.agrupar({ 1 });
    g = Dibujar_Grafico(dia.grid, dia.entrada("Lineas", "Dia", 1, { 2 }));
    EXPECT_EQ(g.etiquetas, (QStringList { "01/03/2024", "03/03/2024" }));
    EXPECT_EQ(g.series[0].valores, v({ 1500, 300 }));
}

TEST(ReportChart, UngroupedRunsAndTotalsOutsideThePeriod)
{
    // Runs of equal column-0 texts: summed, or averaged for an averaged column.
    Descargas d;
    d.add("T-101", QDate(2024, 3, 1), 1000, 10);
    d.add("T-101", QDate(2024, 3, 1), 500, 30);
    d.add("T-102", QDate(2024, 3, 3), 300, 10);
    d.add("T-101", QDate(2024, 3, 3), 100, 50);
    d.grid.populate();
    DatosGrafico g = Dibujar_Grafico(d.grid, d.entrada("Lineas", "Sin Agrupar", kSinAgrupar, { 2, 3 }));
    ASSERT_TRUE(g.outcome.isOk());
    EXPECT_EQ(g.etiquetas, (QStringList { "T-101", "T-102", "T-101" }));
    EXPECT_EQ(g.tituloX, QString());
    EXPECT_EQ(g.series[0].valores, v({ 1500, 300, 100 }));
    EXPECT_EQ(g.series[1].valores, v({ 20, 10, 50 }));

    // Column 0 a date: runs placed on their days.
    Descargas f;
    f.grid.column(0)->setCaption(QStringLiteral("Fecha"));
    f.grid.column(1)->setCaption(QStringLiteral("Dia"));
    f.add("01/03/2024", {}, 10, 1);
    f.add("01/03/2024", {}, 20, 1);
    f.add("04/03/2024", {}, 5, 1);
    f.grid.populate();
    g = Dibujar_Grafico(f.grid, f.entrada("Lineas", "Sin Agrupar", kSinAgrupar, { 2 }));
    ASSERT_TRUE(g.outcome.isOk()) << qPrintable(g.outcome.text());
    EXPECT_EQ(g.series[0].valores, v({ 30, 0, 0, 5, {} }));

    // A total outside the period: no values, and the reason in one line.
    Descargas fuera;
    fuera.semana();
    fuera.add("T-103", QDate(2024, 3, 9), 50, 5);
    fuera.agrupar({ 1 });
    g = Dibujar_Grafico(fuera.grid, fuera.entrada("Lineas", "Fecha", 1, { 2 }));
    EXPECT_TRUE(g.outcome.isRefused());
    EXPECT_TRUE(g.series.empty());
    EXPECT_EQ(g.outcome.text(),
        QStringLiteral("No se pudo dibujar el gráfico: el total del 09/03/2024 queda fuera del período del 01/03/2024 "
                       "al 05/03/2024."));
}

TEST(ReportDrillDown, TheDayOfARowAndOfAPoint)
{
    const QDate hoy(2024, 3, 20);
    struct Caso {
        const char* caption;
        QVariant celda;
        std::optional<QDate> dia; // nothing: fails
    };
    for (const Caso& c : { Caso { "Fecha", QDate(2021, 3, 15), QDate(2021, 3, 15) },
             Caso { "FECHA", QStringLiteral("15/03/2021"), QDate(2021, 3, 15) },
             Caso { "Fecha de carga", QDate(2021, 3, 15), hoy }, Caso { "fecha", QStringLiteral("T-101"), {} } }) {
        grid::GridModel g;
        g.addColumn(0, QStringLiteral("Corral"));
        g.addColumn(1, QString::fromUtf8(c.caption));
        grid::Record& r = g.addRecord();
        r.add(QStringLiteral("T-101"));
        r.add(c.celda);
        g.populate();
        const Result<QDate> d = fechaDeFila(g, g.row(0), hoy);
        EXPECT_EQ(d.isOk(), c.dia.has_value()) << c.caption;
        if (d && c.dia) {
            EXPECT_EQ(d.value(), *c.dia) << c.caption;
        }
    }
    EXPECT_EQ(diaDelPunto(QStringLiteral("FECHA"), QStringLiteral("15/03/2021")), QDate(2021, 3, 15));
    EXPECT_EQ(diaDelPunto(QStringLiteral("Fecha Carga"), QStringLiteral("15/03/2021")), std::nullopt);
    EXPECT_EQ(diaDelPunto(QString(), QStringLiteral("15/03/2021")), std::nullopt);
}
