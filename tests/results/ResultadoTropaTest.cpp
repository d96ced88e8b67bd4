// The result, its indicators and the closing pass, from running totals given directly.
#include "results/ResultadoTropa.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace vf::results;

namespace {

// Checks the arithmetic and the layout of the report's closing block without a database. Each test
// fills the running totals by hand, sometimes adds section total rows, and calls
// Resultado_Tropa(), which appends eight rows of eight cells and then turns the markers in the
// earlier rows into shares of the output value. The helpers reduce rows to their texts, so
// expected values are compared as the reader sees them, rounding and separators included.
QStringList textos(const FilaReporte& f)
{
    QStringList out;
    for (const CeldaReporte& c : f.celdas)
        out << c.texto;
    return out;
}

// The seven closing rows after the rows a report had.
std::vector<QStringList> cierre(const ReporteTropa& r, size_t antes)
{
    std::vector<QStringList> out;
    // antes is the number of rows present before the call; with 0 the whole report is returned.
    for (size_t i = antes; i < r.filas.size(); ++i)
        out.push_back(textos(r.filas[i]));
    return out;
}

// A section's total row with its amount and the marker.
void total(ReporteTropa& r, double importe)
{
    // The closing pass works by position: the amount stands in cell 6 and the marker in cell 7.
    r.agregar(TipoFila::Total,
        { texto("Total"), vacia(), vacia(), vacia(), vacia(), vacia(), numero(importe, "#,##0.00"),
            texto(kParaElFinal) });
}

} // namespace

TEST(ResultadoTropa, TheResultAndItsIndicators)
{
    ReporteTropa r;
    // Output is 500,000 + 100,000 and the six costs add up to 500,000, so 100,000 remains: 20% of
    // the costs, 16.67% of the output, 1,000 for each of the 90 + 10 heads and 20 for each of the
    // 5,000 head-days.
    Totales& t = r.totales;
    t.Importe_Final = 500000;
    t.Cab_Final = 90;
    t.Kg_Final = 30000;
    t.Importe_Salida = 100000;
    t.Cab_Salida = 10;
    t.Kg_Salida = 3000;
    t.Importe_Ingreso = 300000;
    t.Kg_Ingreso = 25000;
    t.Importe_Consumo = 100000;
    t.Kg_Consumo = 50000;
    t.Importe_Hotel = 50000;
    t.Cab_Dias = 5000;
    t.Importe_Sanidad = 30000;
    t.Gastos_Compra = 10000;
    t.Gastos_Venta = 10000;
    t.Cab_Muerte = 2;
    Resultado_Tropa(r);
    const auto filas = cierre(r, 0);
    ASSERT_EQ(filas.size(), 8u);
    EXPECT_EQ(filas[0], QStringList(8, QString()));
    // 600.000 of output against 500.000 of costs.
    EXPECT_EQ(filas[1], (QStringList { "Renta Financiera:", "20,00%", "", "", "", "RESULTADO:", "100.000", "16,67%" }));
    EXPECT_EQ(
        filas[2], (QStringList { "Resultado por Cabeza:", "1.000", "", "", "", "Renta x Cab x Dia:", "20,00", "" }));
    // Kilos are 30,000 + 3,000 - 25,000. The average stay counts the dead as well: 5,000 / 102 =
    // 49.02, where 100 heads would give 50.
    EXPECT_EQ(filas[3], QStringList(8, QString()));
    // 8.000 kilos produced; the feed's 12,5 a kilo rounds to 12 (half to even), then 6,25 + 12.
    EXPECT_EQ(filas[4], (QStringList { "Producción de Carne:", "8.000", "Kg", "", "Dias Prom.", "49", "", "" }));
    EXPECT_EQ(filas[5], (QStringList { "ADPV:", "1,600", "Kgs/Cab/D", "", "Kgs Ganados", "78", "", "" }));
    EXPECT_EQ(
        filas[6], (QStringList { "Consumo:", "10,00", "KgsMS/C/D", "", "Costo Alim. x Kg Prod", "12", "$/KgP", "" }));
    // The sum takes the feed cost already rounded: 12 + 6.25 = 18.25 gives 18, while 12.5 + 6.25
    // would give 19.
    EXPECT_EQ(filas[7], (QStringList { "Conversion:", "6,25", "", "", "Costo Comida + Hotel", "18", "$/KgP", "" }));

    const FilaReporte& resultado = r.filas[1];
    for (const CeldaReporte& c : resultado.celdas)
        EXPECT_TRUE(c.sombreada);
    EXPECT_TRUE(resultado.celdas[5].negrita && resultado.celdas[6].negrita);
    EXPECT_FALSE(resultado.celdas[0].negrita);
    EXPECT_EQ(r.filas[6].celdas[6].alineacion, Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(ResultadoTropa, ALossAndTheZeroDivisors)
{
    struct Caso {
        const char* nombre;
        Totales t;
        QStringList resultado, porCabeza, indicadores;
    };
    // The loss of 100,000 is 20% of the costs but 25% of the output. With no head-days the daily
    // figure falls back to 0,00.
    Totales perdida;
    perdida.Importe_Final = 400000;
    perdida.Importe_Inicial = 500000;
    perdida.Cab_Final = 100;
    // Another check on rounding first: 8.4 becomes 8, and 8 + 1.3 = 9.3 shows 9; unrounded, 9.7
    // would show 10. The output is 0, so its share reads a plain "0".
    Totales alimento; // 8.400 of feed and 1.300 of boarding over 1.000 kilos produced
    alimento.Kg_Final = 1000;
    alimento.Importe_Consumo = 8400;
    alimento.Importe_Hotel = 1300;
    const Caso casos[] = {
        { "a loss", perdida, { "-20,00%", "-100.000", "-25,00%" }, { "-1.000", "0,00" },
            { "0", "0", "0,000", "0", "0,00", "0", "0,00", "0" } },
        { "nothing at all", Totales {}, { "0,00%", "0", "0" }, { "0", "0,00" },
            { "0", "0", "0,000", "0", "0,00", "0", "0,00", "0" } },
        { "feed and boarding per kilo", alimento, { "-100,00%", "-9.700", "0" }, { "0", "0,00" },
            { "1.000", "0", "0,000", "0", "0,00", "8", "0,00", "9" } },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new report for each case, because Resultado_Tropa() appends to the rows it finds.
        ReporteTropa r;
        r.totales = c.t;
        Resultado_Tropa(r);
        const auto f = cierre(r, 0);
        ASSERT_EQ(f.size(), 8u);
        EXPECT_EQ((QStringList { f[1][1], f[1][6], f[1][7] }), c.resultado);
        EXPECT_EQ((QStringList { f[2][1], f[2][6] }), c.porCabeza);
        // Read row by row, left value then right: kilos produced and average days, daily gain and
        // kilos gained, consumption and feed cost, conversion and feed plus boarding.
        EXPECT_EQ(
            (QStringList { f[4][1], f[4][5], f[5][1], f[5][5], f[6][1], f[6][5], f[7][1], f[7][5] }), c.indicadores);
    }
}

TEST(ResultadoTropa, TheClosingPassReadsTheStoredAmounts)
{
    ReporteTropa r;
    // The output value is 600,000, so the 300,000 row becomes 50% and the 60,000 row 10%; the zero
    // and negative rows lose their marker.
    r.totales.Importe_Final = 500000;
    r.totales.Importe_Salida = 100000;
    total(r, 300000);
    total(r, 0);
    total(r, -50);
    // A shown text that would read as another number: the stored amount counts.
    total(r, 60000);
    // Changes the shown text only; the cell's stored value stays 60,000, and the 10,00% below
    // proves that it was used.
    r.filas.back().celdas[6].texto = QStringLiteral("1.234");
    Resultado_Tropa(r);
    EXPECT_EQ(r.filas[0].celdas[7].texto, "50,00%");
    EXPECT_TRUE(r.filas[0].celdas[7].negrita);
    EXPECT_EQ(r.filas[1].celdas[7].texto, "");
    EXPECT_EQ(r.filas[2].celdas[7].texto, "");
    EXPECT_EQ(r.filas[3].celdas[7].texto, "10,00%");

    // Without an output value every positive marker is emptied too.
    ReporteTropa sin;
    total(sin, 300000);
    Resultado_Tropa(sin);
    EXPECT_EQ(sin.filas[0].celdas[7].texto, "");
    // Index 2 is the result row: the section total is 0 and the blank row 1.
    EXPECT_EQ(sin.filas[2].celdas[7].texto, "0");
}

TEST(ResultadoTropa, TheResultPerHeadADayGroupsItsThousands)
{
    ReporteTropa r;
    // No costs, so the whole 100,000 is result: over 40 head-days it gives 2,500, large enough to
    // need the separator.
    r.totales.Importe_Salida = 100000;
    r.totales.Cab_Dias = 40;
    Resultado_Tropa(r);
    ASSERT_GE(r.filas.size(), 3u);
    EXPECT_EQ(textos(r.filas[2])[6], "2.500,00");
}
