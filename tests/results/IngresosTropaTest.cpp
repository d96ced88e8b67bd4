// INGRESOS with "Gastos de Compra", SANIDAD and MORTANDAD, each run alone on the small feedlot.
#include "results/IngresosTropa.h"

#include "SeccionTropa.h"

#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

using namespace vf;
using namespace vf::results;
using commercial::TipoLiquidacion;

namespace {

// 0020  01/02 12 Ternero x 300, settled at 6.120.000 with "Flete" 1.234,56 and "flete" 100;
//       05/02 5 Novillo x 200, unsettled (its kilos a head set to 0 by the test)
// 0030  01/02 1 Ternero x 12,5 and 1 Novillo x 12,5, unsettled
// 0040  01/02 10 x 100 worth 1000 on a note with 0041 20 x 100 worth 2000; "Comision" 500
// 0050  01/02 10 x 100 worth 1000 and 02/02 10 x 100 worth 2000, one settlement; "Comision" 300
class Ingresos : public test::SeccionTropa {
protected:
    Ingresos()
    {
        liquidar(TipoLiquidacion::Compra, { { compra(dia(1, 2), { linea("0020", 12, 300) }), { 6120000 } } },
            { { "Flete", 1234.56 }, { "flete", 100 } });
        sinKilos = compra(dia(5, 2), { linea("0020", 5, 200, false) });
        compra(dia(1, 2), { linea("0030", 1, 12.5), linea("0030", 1, 12.5, false) });
        liquidar(TipoLiquidacion::Compra,
            { { compra(dia(1, 2), { linea("0040", 10, 100), linea("0041", 20, 100) }), { 1000, 2000 } } },
            { { "Comision", 500 } });
        const qint64 e = compra(dia(1, 2), { linea("0050", 10, 100) });
        const qint64 g = compra(dia(2, 2), { linea("0050", 10, 100) });
        liquidar(TipoLiquidacion::Compra, { { e, { 1000 } }, { g, { 2000 } } }, { { "Comision", 300 } });
    }

    ReporteTropa ingresos(const QString& tropa, const QDate& desde = dia(31, 1))
    {
        return correr(Ingresos_Tropa, tropa, desde, dia(15, 3));
    }

    qint64 sinKilos = 0;
};

} // namespace

TEST_F(Ingresos, PurchaseLinesAndTheirTotal)
{
    f.conn().execute(QStringLiteral("update Detalle_Rem_Carne set Kg_Cab = 0 where Id_Mov = ?"), { sinKilos });
    struct Caso {
        const char* nombre;
        QString tropa;
        std::vector<QStringList> filas; // from the title row to the total row
        qint64 kilos;
    };
    const QStringList titulo { "INGRESOS", "Cabezas", "Categoria", "Promedio", "Kilos Carne", "Precio", "Importe",
        "%/Venta" };
    const Caso casos[] = {
        { "a priced line and one without kilos", "0020",
            { titulo, { "01/02/2024", "12", "Ternero", "300", "3.600", "1.700,00", "6.120.000,00", "" },
                { "05/02/2024", "5", "Novillo", "0", "0", "", "0,00", "" },
                { "Total", "17", "", "212", "3.600", "1.700,00", "6.120.000,00", "Para el Final" } },
            3600 },
        // 12,5 rounds to 12, then 24,5 to 24 (halves to even).
        { "kilos with fractions", "0030",
            { titulo, { "01/02/2024", "1", "Ternero", "12,50", "12,50", "0,00", "0,00", "" },
                { "01/02/2024", "1", "Novillo", "12,50", "12,50", "0,00", "0,00", "" },
                { "Total", "2", "", "12", "24", "0,00", "0,00", "Para el Final" } },
            24 },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ReporteTropa r = ingresos(c.tropa);
        EXPECT_EQ(filas(r, "INGRESOS"), c.filas);
        EXPECT_EQ(r.totales.Kg_Ingreso, c.kilos);
        EXPECT_TRUE(r.totales.Hay_Ingresos);
    }
    // Nothing in the period: no rows at all, and the totals stay 0.
    const ReporteTropa nada = ingresos(QStringLiteral("0020"), dia(6, 2));
    EXPECT_TRUE(nada.filas.empty());
    EXPECT_FALSE(nada.totales.Hay_Ingresos);
    EXPECT_EQ(nada.totales.Cab_Ingreso, 0);
}

TEST_F(Ingresos, PurchaseExpensesSharedOutOnce)
{
    struct Caso {
        const char* nombre;
        QString tropa;
        std::vector<QStringList> gastos; // the detail rows
        double total;
    };
    const Caso casos[] = {
        // The line is its note's whole amount: in full; descriptions differ by case.
        { "a note of one line", "0020",
            { { "Flete", "", "", "", "", "0,02%", "1.234,56", "" },
                { "flete", "", "", "", "", "0,00%", "100,00", "" } },
            1334.56 },
        { "unsettled notes only", "0030", {}, 0 },
        // 500 x 1000 / 3000 = 166,67.
        { "a line of a larger note", "0040", { { "Comision", "", "", "", "", "16,70%", "167,00", "" } }, 167 },
        // 300 x 1000 / 3000 + 300 x 2000 / 3000: the expense counts once over both notes.
        { "one settlement over two notes", "0050", { { "Comision", "", "", "", "", "10,00%", "300,00", "" } }, 300 },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ReporteTropa r = ingresos(c.tropa);
        const auto g = filas(r, "Gastos de Compra");
        EXPECT_EQ(r.totales.Gastos_Compra, c.total);
        if (c.gastos.empty()) {
            EXPECT_TRUE(g.empty());
            continue;
        }
        ASSERT_EQ(g.size(), c.gastos.size() + 2);
        EXPECT_TRUE(r.filas[r.filas.size() - g.size()].celdas[0].negrita);
        EXPECT_EQ(std::vector<QStringList>(g.begin() + 1, g.end() - 1), c.gastos);
        EXPECT_EQ(g.back().last(), "Para el Final");
        EXPECT_EQ(g.back()[6], QString(fmt::Format(c.total, QStringLiteral("#,##0.00"))));
    }
}

TEST_F(Ingresos, HealthUpToTheToDate)
{
    compra(dia(1, 2), { linea("0060", 20, 200) });
    const qint64 producto = f.addProducto({ QStringLiteral("Antiparasitario"), QStringLiteral("2,50"), 40 });
    for (const QDate& d : { dia(20, 1), dia(10, 2), dia(11, 2), dia(14, 3) })
        f.addTratamiento({ d, QStringLiteral("4"), producto, { QStringLiteral("0060") } });
    f.conn().execute(
        QStringLiteral("update Tratamientos_Sanitarios set Dosis = '2 ml' where Fecha = ?"), { db::toOle(dia(11, 2)) });

    const ReporteTropa r = correr(Sanidad_Tropa, QStringLiteral("0060"), dia(31, 1), dia(10, 3));
    // Before the first note counts; after the to-date not; a dose that is no number adds nothing.
    EXPECT_EQ(filas(r, "SANIDAD"),
        (std::vector<QStringList> {
            { "SANIDAD", "Producto", "", "Dosis", "Precio", "", "Importe", "%/Venta" },
            { "20/01/2024", "Antiparasitario", "", "2,50", "40,00", "", "2.000,00", "" },
            { "10/02/2024", "Antiparasitario", "", "2,50", "40,00", "", "2.000,00", "" },
            { "11/02/2024", "Antiparasitario", "", "2 ml", "40,00", "", "", "" },
            { "Total", "", "", "", "", "", "4.000,00", "Para el Final" },
        }));
    EXPECT_EQ(r.totales.Importe_Sanidad, 4000);
    EXPECT_TRUE(r.filas.front().tipo == TipoFila::Blanco);
    EXPECT_TRUE(correr(Sanidad_Tropa, QStringLiteral("0060"), dia(31, 1), dia(19, 1)).filas.empty());
}

TEST_F(Ingresos, DeathsWithTheirStay)
{
    compra(dia(1, 2), { linea("0070", 50, 200) });
    compra(dia(10, 2), { linea("0070", 10, 200) });
    egreso(dia(11, 3), QStringLiteral("0070"), 2, true);
    // A death dated before any intake of the tropa.
    const qint64 antes = egreso(dia(5, 3), QStringLiteral("0070"), 1, true);
    f.conn().execute(
        QStringLiteral("update Remitos_Carne set Fec_Ing = ? where ID = ?"), { db::toOle(dia(15, 1)), antes });

    Totales t;
    t.Cab_Ingreso = 60;
    t.Cab_Inicial = 40;
    const ReporteTropa r = correr(Mortandad_Tropa, QStringLiteral("0070"), dia(14, 1), dia(15, 3), t);
    const auto m = filas(r, "MORTANDAD");
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0],
        (QStringList { "MORTANDAD", "Cantidad", "Categoria", "% Mortandad", "Estadia", "Importe", "Motivo", "" }));
    EXPECT_EQ(m[1].mid(0, 6), (QStringList { "15/01/2024", "1", "Ternero", "", "", "0,00" }));
    // 30 days from the latest intake, 10/02.
    EXPECT_EQ(m[2].mid(0, 6), (QStringList { "11/03/2024", "2", "Ternero", "", "30 Dias", "0,00" }));
    // 3 of 60 bought and 40 at the start; the average leaves out the row without a stay.
    EXPECT_EQ(m[3], (QStringList { "Total", "3", "", "3,00%", "30 Dias", "0,00", "", "" }));
    EXPECT_EQ(r.totales.Cab_Muerte, 3);
    EXPECT_TRUE(r.totales.Hay_Mortandad);
    EXPECT_FALSE(r.filas[1].celdas[7].sombreada);
}
