// The result per batch without widgets: the run's checks and the two herds on the small feedlot.
#include "results/CargarDatos.h"
#include "results/ExistenciaTropa.h"

#include "core/db/Connection.h"

#include "support/SmallFeedlot.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::results;
using test::SmallFeedlot;

namespace {

const QDate kHoy = SmallFeedlot::kDia; // 15/03/2024

QDate dia(int d, int m)
{
    return { 2024, m, d };
}

QStringList textos(const FilaReporte& f)
{
    QStringList out;
    for (const CeldaReporte& c : f.celdas)
        out << c.texto;
    return out;
}

// The small feedlot with the result's tropas, all in pen 4:
// 0012  01/02 intake Ternero 50 x 200 kg (gain 1,2) and Novillo 30 x 300 (gain 1,0)
//       10/02 death of 2 Ternero; 15/02 8 Ternero become Novillo at 220 kg (gain 1,1)
//       05/03 weighing of Ternero, 262 kg (gain 1,2); 12/03 sale of 10 Novillo
// 0013  01/03 intake Ternero 40 x 250; 05/03 weighing 262 kg (gain 1,2); 14/03 all 40 sold
// and Ternero priced 2,40 from 04/03.
class Tropas : public ::testing::Test {
protected:
    Tropas()
    {
        const SmallFeedlot::Ids& ids = f.ids();
        intake(dia(1, 2), { linea("0012", ids.ternero, 50, 200, 1.2), linea("0012", ids.novillo, 30, 300, 1.0) });
        muerte(dia(10, 2), lote("0012", ids.ternero), 2);
        f.addCambioCategoria({ dia(15, 2), "0012", ids.ternero, ids.novillo, 8, 220, 1.1, "4" });
        f.addPesada({ dia(5, 3), "0012", ids.ternero, 40, 262, 1.2, "4" });
        venta(dia(12, 3), lote("0012", ids.novillo), 10);

        intake(dia(1, 3), { linea("0013", ids.ternero, 40, 250, 1.2) });
        f.addPesada({ dia(5, 3), "0013", ids.ternero, 40, 262, 1.2, "4" });
        venta(dia(14, 3), lote("0013", ids.ternero), 40);

        f.addPrecioCategoria(ids.ternero, dia(4, 3), 2.40);
    }

    static SmallFeedlot::LineaCompra linea(const QString& tropa, qint64 cat, qint64 cab, double kg, double gain)
    {
        return { QStringLiteral("4"), tropa, cat, cab, kg, gain };
    }
    qint64 intake(const QDate& fecha, const std::vector<SmallFeedlot::LineaCompra>& lineas)
    {
        return f.addRemitoCompra(
            { QStringLiteral("0001-%1").arg(++m_numero, 8, 10, QLatin1Char('0')), fecha, f.ids().haciendaSur, lineas });
    }
    void venta(const QDate& fecha, qint64 idDet, qint64 cab)
    {
        f.addRemitoEgreso({ false, QStringLiteral("0002-%1").arg(++m_numero, 8, 10, QLatin1Char('0')), fecha,
            f.ids().frigorifico, QStringLiteral("Directa"), { { idDet, cab } } });
    }
    void muerte(const QDate& fecha, qint64 idDet, qint64 cab)
    {
        f.addRemitoEgreso({ true, {}, fecha, 0, {}, { { idDet, cab } } });
    }
    qint64 lote(const QString& tropa, qint64 cat)
    {
        return f.conn()
            .scalar(
                QStringLiteral("select ID_det from detalle_rodeos where N_tropa = ? and id_cat = ?"), { tropa, cat })
            .toInt();
    }

    ReporteTropa cargar(const QString& tropa, const QDate& hasta) { return Cargar_Datos(f.conn(), tropa, hasta, kHoy); }

    // The rows of a herd section after its title, up to its total row included.
    static std::vector<QStringList> seccion(const ReporteTropa& r, const QString& titulo)
    {
        std::vector<QStringList> out;
        bool dentro = false;
        for (const FilaReporte& fila : r.filas) {
            if (fila.tipo == TipoFila::Titulo)
                dentro = fila.celdas[0].texto == titulo;
            else if (dentro)
                out.push_back(textos(fila));
            if (dentro && fila.tipo == TipoFila::Total)
                break;
        }
        return out;
    }

    SmallFeedlot f;
    int m_numero = 0;
};

} // namespace

TEST_F(Tropas, TheRunsChecks)
{
    struct Caso {
        const char* nombre;
        QString tropa;
        QDate hasta;
        QString mensaje;
        QString titulo;
        bool limpiada;
    };
    const Caso casos[] = {
        { "to-date after today", "0012", kHoy.addDays(1), "La Fecha hasta no puede ser mayor al dia de hoy",
            "Resultado por Tropa", false },
        { "empty tropa", "", kHoy, "Debe seleccionar una tropa", "", true },
        { "a tropa without note lines", "0099", kHoy, "No existen movimientos de hacienda con la tropa seleccionada",
            "", true },
        { "a wildcard matches only itself", "001%", kHoy,
            "No existen movimientos de hacienda con la tropa seleccionada", "", true },
        { "a past to-date before the tropa's cattle", "0012", dia(20, 1),
            "La Tropa seleccionada no existe en el periodo seleccionado", "", true },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ReporteTropa r = cargar(c.tropa, c.hasta);
        ASSERT_TRUE(r.outcome.isRefused());
        EXPECT_EQ(r.outcome.text(), c.mensaje);
        EXPECT_EQ(r.outcome.title(), c.titulo);
        EXPECT_EQ(r.outcome.icon(), MsgIcon::Exclamation);
        EXPECT_EQ(r.limpiada, c.limpiada);
        EXPECT_TRUE(r.filas.empty());
    }
    // Whatever the from-date, the report starts the day before the first note; with the to-date
    // today the final herd always shows.
    const ReporteTropa hoy = cargar(QStringLiteral(" 0012 "), kHoy);
    EXPECT_TRUE(hoy.outcome.isOk());
    EXPECT_EQ(hoy.desde, dia(31, 1));
    EXPECT_EQ(seccion(hoy, "EX.FINAL").size(), 3u);
}

TEST_F(Tropas, TheFinalHerdAtAPastDate)
{
    const ReporteTropa r = cargar(QStringLiteral("0012"), dia(10, 3));
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_TRUE(seccion(r, "EX.INICIAL").empty());
    const auto filas = seccion(r, "EX.FINAL");
    ASSERT_EQ(filas.size(), 3u);
    // Ternero from the weighing five days before (262 + 1,2 x 5); Novillo from its last movement,
    // the category change (220 + 1,1 x 24 days).
    EXPECT_EQ(filas[0], (QStringList { "", "40", "Ternero", "268", "10.720", "2,40", "25.728,00", "" }));
    EXPECT_EQ(filas[1], (QStringList { "", "38", "Novillo", "246,40", "9.363", "1.650,00", "15.449.280,00", "" }));
    EXPECT_EQ(r.totales.Cab_Final, 78);
    EXPECT_EQ(r.totales.Kg_Final, 20083);
    EXPECT_EQ(r.totales.Importe_Final, 15475008);
    EXPECT_EQ(filas[2], (QStringList { "Total", "78", "", "257", "20.083", "770,55", "15.475.008", "100,00%" }));

    // One category alone: its figures are the total's.
    const ReporteTropa una = cargar(QStringLiteral("0013"), dia(10, 3));
    const auto t = seccion(una, "EX.FINAL");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].mid(1, 6), (QStringList { "40", "", "268", "10.720", "2,40", "25.728" }));
}

TEST_F(Tropas, WhichMovementsAndWeighingsCount)
{
    const SmallFeedlot::Ids& ids = f.ids();
    struct Caso {
        const char* nombre;
        QString tropa;
        QDate hasta;
        QString categoria;
        QStringList celdas; // heads, category, kilos per head, kilos (as many as given)
    };
    const Caso casos[] = {
        // The death on 10/02 leaves the intake's kilos: 200 + 1,2 x 10.
        { "a later death changes nothing", "0012", dia(11, 2), "Ternero", { "48", "Ternero", "212", "10.176" } },
        // The sale dated on the to-date counts.
        { "a movement on the to-date", "0012", dia(12, 3), "Novillo", { "28", "Novillo" } },
        // 262 + 1,2 x 9 from the weighing.
        { "sold out before the cut-off", "0013", dia(14, 3), "Ternero", { "0", "Ternero", "272,80", "0" } },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto filas = seccion(cargar(c.tropa, c.hasta), "EX.FINAL");
        bool hallada = false;
        for (const QStringList& fila : filas)
            if (fila[2] == c.categoria) {
                hallada = true;
                EXPECT_EQ(fila.mid(1, int(c.celdas.size())), c.celdas);
                if (c.celdas[0] == "0") {
                    EXPECT_EQ(fila[6], "0,00");
                }
            }
        EXPECT_TRUE(hallada);
    }

    // A weighing on the cut-off date is used with no days of gain; one after it is ignored.
    f.addPesada({ dia(10, 3), "0012", ids.ternero, 40, 270, 1.0, "4" });
    f.addPesada({ dia(11, 3), "0012", ids.ternero, 40, 300, 1.0, "4" });
    const auto filas = seccion(cargar(QStringLiteral("0012"), dia(10, 3)), "EX.FINAL");
    EXPECT_EQ(filas[0].mid(1, 4), (QStringList { "40", "Ternero", "270", "10.800" }));
}

TEST_F(Tropas, TheHerdAtTheStart)
{
    const SmallFeedlot::Ids& ids = f.ids();
    // Category changes before the tropa's first note: the only rows the starting herd can have.
    // One on the from-date itself stays out.
    f.addCambioCategoria({ dia(20, 1), "0012", ids.ternero, ids.novillo, 5, 180, 1.0, "4" });
    f.addCambioCategoria({ dia(31, 1), "0012", ids.ternero, ids.novillo, 7, 190, 1.0, "4" });
    const ReporteTropa r = cargar(QStringLiteral("0012"), kHoy);
    const auto filas = seccion(r, "EX.INICIAL");
    ASSERT_EQ(filas.size(), 3u);
    // No price before 01/02: the value is 0.
    EXPECT_EQ(filas[0], (QStringList { "Ult. Mov.20/01/2024", "-5", "Ternero", "191", "-955", "0,00", "0,00", "" }));
    EXPECT_EQ(filas[1], (QStringList { "Ult. Mov.20/01/2024", "5", "Novillo", "191", "955", "0,00", "0,00", "" }));
    // No heads and no kilos in all: the average and the price per kilo stay empty; a total of 0
    // leaves its share empty.
    EXPECT_EQ(filas[2], (QStringList { "Total", "0", "", "", "0", "", "0,00", "" }));
    EXPECT_TRUE(r.totales.Hay_Inicial);

    // With a weighing of the category before the from-date, its date and kilos.
    f.addPesada({ dia(25, 1), "0012", ids.novillo, 5, 185, 1.0, "4" });
    const auto pesada = seccion(cargar(QStringLiteral("0012"), kHoy), "EX.INICIAL");
    EXPECT_EQ(pesada[1].mid(0, 4), (QStringList { "Ult. Pes. 25/01/2024", "5", "Novillo", "191" }));
}

TEST_F(Tropas, TheFinalHerdTodayComesFromThePens)
{
    const SmallFeedlot::Ids& ids = f.ids();
    const ReporteTropa r = cargar(QStringLiteral("0012"), kHoy);
    const auto filas = seccion(r, "EX.FINAL");
    ASSERT_EQ(filas.size(), 3u);
    const double kgTernero = f.conn()
                                 .scalar(QStringLiteral("select Kg_Tot from detalle_rodeos where ID_det = ?"),
                                     { lote("0012", ids.ternero) })
                                 .toDouble();
    // By category name: Novillo, then Ternero; the pens know nothing of the category change.
    EXPECT_EQ(filas[0].mid(1, 2), (QStringList { "20", "Novillo" }));
    EXPECT_EQ(filas[1].mid(1, 2), (QStringList { "48", "Ternero" }));
    EXPECT_EQ(kgTernero, 200 * 48);
    EXPECT_EQ(filas[1][3], "200");
    EXPECT_EQ(r.totales.Cab_Final, 68);

    // Sold out: the title and a zero total all the same.
    const ReporteTropa vacia = cargar(QStringLiteral("0013"), kHoy);
    ASSERT_TRUE(vacia.outcome.isOk());
    const auto t = seccion(vacia, "EX.FINAL");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], (QStringList { "Total", "0", "", "0", "0", "", "0", "" }));
}

TEST_F(Tropas, OwnersAndIdenticalChangesAndLargeHerds)
{
    const SmallFeedlot::Ids& ids = f.ids();
    // Own and boarded cattle of one tropa: listed and totalled once.
    intake(dia(1, 2),
        { linea("0015", ids.ternero, 10, 200, 1.0),
            { QStringLiteral("4"), "0015", ids.ternero, 5, 200, 1.0, QStringLiteral("Machos"), QStringLiteral("Angus"),
                ids.laNata } });
    // Two identical changes of one day both count.
    f.addCambioCategoria({ dia(20, 2), "0015", ids.ternero, ids.novillo, 2, 210, 1.0, "4" });
    f.addCambioCategoria({ dia(20, 2), "0015", ids.ternero, ids.novillo, 2, 210, 1.0, "4" });
    const auto filas = seccion(cargar(QStringLiteral("0015"), dia(1, 3)), "EX.FINAL");
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].mid(1, 2), (QStringList { "11", "Ternero" }));
    EXPECT_EQ(filas[1].mid(1, 2), (QStringList { "4", "Novillo" }));
    EXPECT_EQ(filas[2][1], "15");

    // A herd worth more than 2.147.483.647: 5.000 x 415,6 kg x 1.650.
    intake(dia(1, 3), { linea("0016", ids.novillo, 5000, 400, 1.2) });
    const ReporteTropa grande = cargar(QStringLiteral("0016"), dia(14, 3));
    const auto g = seccion(grande, "EX.FINAL");
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0][6], "3.428.700.000,00");
    EXPECT_EQ(g[1][6], "3.428.700.000");
    EXPECT_EQ(grande.totales.Importe_Final, 3428700000LL);
}

TEST_F(Tropas, TheMovementsOfATropa)
{
    const SmallFeedlot::Ids& ids = f.ids();
    using T = MovimientoTropa::Tipo;
    // A category whose first row is a death takes the death's kilos and date.
    intake(dia(1, 2), { linea("0014", ids.ternero, 10, 200, 1.0) });
    f.conn().execute(QStringLiteral("update detalle_rodeos set id_cat = ? where N_tropa = '0014'"), { ids.novillo });
    muerte(dia(10, 2), lote("0014", ids.novillo), 1);
    const auto movs = Movimientos_Tropa(f.conn(), QStringLiteral("0014"), dia(15, 2), true);
    ASSERT_EQ(movs.size(), 2u);
    EXPECT_EQ(movs[0].tipo, T::Ingreso);
    EXPECT_EQ(movs[1].tipo, T::Muerte);
    EXPECT_EQ(movs[1].cabezas, -1);
    const auto filas = seccion(cargar(QStringLiteral("0014"), dia(15, 2)), "EX.FINAL");
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[1].mid(1, 2), (QStringList { "-1", "Novillo" }));
    EXPECT_EQ(movs[1].kgCab + movs[1].engorde * 5, 205);
    EXPECT_EQ(filas[1][3], "205");

    // The main tropa up to its sale, in date order; the strict cut-off leaves the day out.
    const auto todos = Movimientos_Tropa(f.conn(), QStringLiteral("0012"), dia(12, 3), true);
    std::vector<T> tipos;
    for (const MovimientoTropa& m : todos)
        tipos.push_back(m.tipo);
    EXPECT_EQ(tipos,
        (std::vector<T> { T::Ingreso, T::Ingreso, T::Muerte, T::EgresoCategoria, T::IngresoCategoria, T::Egreso }));
    EXPECT_EQ(Movimientos_Tropa(f.conn(), QStringLiteral("0012"), dia(12, 3), false).size(), 5u);
}

TEST_F(Tropas, ADatabaseErrorEndsTheRunKeepingItsRows)
{
    f.conn().execute(QStringLiteral("drop table Pesadas"));
    const ReporteTropa r = cargar(QStringLiteral("0012"), dia(10, 3));
    ASSERT_TRUE(r.outcome.isFailed());
    EXPECT_FALSE(r.outcome.error().description.isEmpty());
    // The period's sections, then the blank row and the title of the final herd were written
    // before the first weighing looked up.
    ASSERT_GT(r.filas.size(), 2u);
    EXPECT_EQ(r.filas.front().celdas[0].texto, "INGRESOS");
    EXPECT_EQ(r.filas.back().celdas[0].texto, "EX.FINAL");
}
