// HOTELERIA, SALIDAS with "Gastos de Venta", and the whole run over them, on the small feedlot.
#include "results/SalidasTropa.h"

#include "results/CargarDatos.h"

#include "SeccionTropa.h"

#include "core/format/VbFormat.h"

using namespace vf;
using namespace vf::results;
using commercial::TipoLiquidacion;

namespace {

// 0080 in pen 4: 01/02 50 Ternero x 200 in, settled at 1.000.000 with "Flete" 10.000;
//      03/02 5 dead and 10 more in; 05/02 5 sold without amount; 06/02 10 sold, settled at
//      20.000 with "Flete" 500. Sold lines weigh 250 kg a head.
// Stay prices: the fixture's 320 from 01/02, then 400 from 04/02, and on 05/02 410 then 430.
class Salidas : public test::SeccionTropa {
protected:
    Salidas()
    {
        const qint64 ingreso = compra(dia(1, 2), { linea("0080", 50, 200) });
        liquidar(TipoLiquidacion::Compra, { { ingreso, { 1000000 } } }, { { "Flete", 10000 } });
        egreso(dia(3, 2), kTropa, 5, true);
        compra(dia(3, 2), { linea("0080", 10, 200) });
        const qint64 sinImporte = egreso(dia(5, 2), kTropa, 5);
        const qint64 venta = egreso(dia(6, 2), kTropa, 10);
        f.conn().execute(
            QStringLiteral("update Detalle_Rem_Carne set Kg_Cab = 250 where Id_Mov in (?, ?)"), { sinImporte, venta });
        liquidar(TipoLiquidacion::Venta, { { venta, { 20000 } } }, { { "Flete", 500 } });
        f.addPrecioEstadia(dia(4, 2), 400);
        f.addPrecioEstadia(dia(5, 2), 410);
        f.addPrecioEstadia(dia(5, 2), 430);
    }

    CargaTropa carga(ReporteTropa& r, const QDate& hasta = kHasta)
    {
        return { f.conn(), kTropa, dia(31, 1), hasta, test::SmallFeedlot::kDia, r };
    }

    static inline const QString kTropa = QStringLiteral("0080");
    static inline const QDate kHasta { 2024, 2, 7 };
};

} // namespace

TEST_F(Salidas, BoardingDayByDay)
{
    ReporteTropa r;
    std::vector<QStringList> dias;
    for (const DiaHotel& d : Dias_Hotel(carga(r)))
        dias.push_back(
            { d.fecha.toString(QStringLiteral("dd/MM")), QString::number(d.cabezas), QString::number(d.precio) });
    // Two movements on the 3rd make one day with the heads after both; the 5th is counted once
    // at its later price; the to-date has no day.
    EXPECT_EQ(dias,
        (std::vector<QStringList> { { "01/02", "50", "320" }, { "02/02", "50", "320" }, { "03/02", "55", "320" },
            { "04/02", "55", "400" }, { "05/02", "50", "430" }, { "06/02", "40", "430" } }));

    const ReporteTropa h = correr(Hoteleria_Tropa, kTropa, dia(31, 1), kHasta);
    EXPECT_EQ(h.totales.Cab_Dias, 300);
    EXPECT_DOUBLE_EQ(h.totales.Importe_Hotel, 110300);
    ASSERT_EQ(h.filas.size(), 3u); // blank, title, boarding
    EXPECT_EQ(textos(h.filas[1]), (QStringList { "HOTELERIA", "", "", "", "", "", "", "" }));
    EXPECT_EQ(textos(h.filas.back()),
        (QStringList { "Hospedaje", "", "300", "Precio:", "367,67", "Importe:", "110.300", "Para el Final" }));

    // Only a pen change in the period: no boarding.
    f.addCambioCorral({ f.ids().t103, 10, QStringLiteral("4"), dia(10, 3) });
    const ReporteTropa cambio = correr(Hoteleria_Tropa, QStringLiteral("T-103"), dia(9, 3), dia(15, 3));
    EXPECT_TRUE(cambio.filas.empty());
    EXPECT_FALSE(cambio.totales.Hay_Hotel);
}

TEST_F(Salidas, SalesAndTheirExpenses)
{
    const ReporteTropa r = correr(Salidas_Tropa, kTropa, dia(31, 1), kHasta);
    EXPECT_EQ(filas(r, "SALIDAS"),
        (std::vector<QStringList> {
            { "SALIDAS", "Cabezas", "Categoria", "Promedio", "Kilos Carne", "Precio", "Importe", "%/Venta" },
            // No amount: 0,00 and nothing added.
            { "05/02/2024", "5", "Ternero", "250", "1.250", "0,00", "0,00", "" },
            { "06/02/2024", "10", "Ternero", "250", "2.500", "8,00", "20.000,00", "" },
            { "Total", "15", "", "250", "3.750", "5,33", "20.000,00", "Para el Final" },
        }));
    // The percentages stand under "Precio".
    EXPECT_EQ(filas(r, "Gastos de Venta"),
        (std::vector<QStringList> { { "Gastos de Venta", "", "", "", "", "", "", "" },
            { "Flete", "", "", "", "", "2,50%", "500,00", "" },
            { "Total", "", "", "", "", "2,50%", "500,00", "Para el Final" } }));
    EXPECT_EQ(r.totales.Cab_Salida, 15);
    EXPECT_EQ(r.totales.Kg_Salida, 3750);
    EXPECT_DOUBLE_EQ(r.totales.Importe_Salida, 20000);
    EXPECT_DOUBLE_EQ(r.totales.Gastos_Venta, 500);
}

TEST_F(Salidas, TheResultIsTheSumOfTheSections)
{
    const ReporteTropa r = Cargar_Datos(f.conn(), kTropa, kHasta, test::SmallFeedlot::kDia);
    ASSERT_TRUE(r.outcome.isOk());
    const Totales& t = r.totales;
    EXPECT_EQ(t.Importe_Ingreso, 1000000);
    EXPECT_DOUBLE_EQ(t.Gastos_Compra, 10000);
    EXPECT_EQ(t.Cab_Muerte, 5);
    EXPECT_EQ(t.Cab_Dias, 300);
    const double salida = double(t.Importe_Final) + t.Importe_Salida;
    const double costos = t.Importe_Inicial + double(t.Importe_Ingreso) + t.Gastos_Compra + double(t.Importe_Sanidad)
        + t.Importe_Consumo + t.Importe_Hotel + t.Gastos_Venta;
    ASSERT_NE(salida, 0);
    bool resultado = false;
    int marcas = 0;
    for (const FilaReporte& fila : r.filas) {
        if (fila.celdas[5].texto == "RESULTADO:") {
            resultado = true;
            EXPECT_DOUBLE_EQ(fila.celdas[6].valor.toDouble(), double(redondear(salida - costos)));
            continue;
        }
        // Every section's marker became its amount's share of the output value.
        EXPECT_NE(fila.celdas[7].texto, kParaElFinal);
        const QString titulo = fila.celdas[0].texto;
        if (fila.tipo == TipoFila::Total || titulo == "Hospedaje") {
            bool ok = false;
            const double importe = fila.celdas[6].valor.toDouble(&ok);
            if (ok && importe > 0 && !fila.celdas[7].vacia()) {
                ++marcas;
                EXPECT_EQ(fila.celdas[7].texto, fmt::Format(importe / salida, QStringLiteral("0.00%")));
            }
        }
    }
    EXPECT_TRUE(resultado);
    // INGRESOS, Gastos de Compra, HOTELERIA, SALIDAS and Gastos de Venta; the final herd is
    // worth 0 (Ternero has no price before 01/03).
    EXPECT_EQ(marcas, 5);
}
