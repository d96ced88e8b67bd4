// The cattle on hand per owner without widgets: the load's opening stock and movements with
// their days and charge, and the final rows over the grid's groups.
#include "results/Existencias.h"
#include "results/GrillaExistencias.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include "HaciendaHotelera.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::results;
using test::HaciendaHotelera;
using test::SmallFeedlot;

namespace {

const QString kLaNata = QStringLiteral("ESTANCIA LA ÑATA");
const QString kLaPaz = QStringLiteral("ESTANCIA LA PAZ");

// "fecha tropa hotelero movimiento cabezas dias importe"
QString describir(const FilaExistencia& f)
{
    // The four texts go in through one arg() call, so a % inside a name is not taken for a place
    // marker; the numbers then fill %5 to %7. The owner is cut to its last word, ESTANCIA LA ÑATA
    // giving ÑATA, so owners that share a last word print alike. A missing amount prints as -,
    // which keeps it apart from a computed 0,00.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(f.fecha.toString(QStringLiteral("dd/MM")), f.tropa, f.hotelero.section(QLatin1Char(' '), -1), f.movimiento)
        .arg(f.cabezas)
        .arg(f.dias)
        .arg(f.importe ? fmt::Format(*f.importe, QStringLiteral("#,##0.00")) : QStringLiteral("-"));
}

// Opening rows come first, then movements, each in the order the load returned them, so comparing
// this list also checks the load's sorting.
QStringList describir(const Existencias& e)
{
    QStringList out;
    for (const auto& f : e.iniciales)
        out << describir(f);
    for (const auto& f : e.movimientos)
        out << describir(f);
    return out;
}

class ExistenciasTest : public ::testing::Test {
protected:
    // With the defaults there is no owner filter and the price is 50 per head and day. A refused
    // load is reported with its message and gives an empty Existencias, so the test runs on
    // without reading a value that is not there.
    Existencias cargar(const QDate& desde, const QDate& hasta, const QString& hotelero = {},
        const QString& precio = QStringLiteral("50"))
    {
        auto r = Cargar_Existencias(f.conn(), desde, hasta, hotelero, precio);
        EXPECT_TRUE(r.isOk()) << r.outcome().text().toStdString();
        return r.isOk() ? r.value() : Existencias {};
    }
    // The final records' "fecha tropa categoria cabezas importe", in display order.
    static QStringList finales(const grid::GridModel& m)
    {
        // The list is joined before << applies, so each final record adds one string to the
        // result, not five.
        QStringList out;
        for (const grid::Row* r : m.allRows())
            if (esExistenciaFinal(r->record()))
                out << QStringList { r->record()->text(ItemFecha), r->record()->text(ItemTropa),
                    r->record()->text(ItemCategoria), r->record()->text(ItemCabezas), r->record()->text(ItemImporte) }
                           .join(QLatin1Char(' '));
        return out;
    }
    // Counts the records in the model, so a test can show that a repeated call added none.
    static int registros(const grid::GridModel& m) { return m.recordCount(); }

    // The feedlot must stay declared before h: members are built in declaration order and h is
    // constructed from f.
    SmallFeedlot f;
    HaciendaHotelera h { f };
};

TEST_F(ExistenciasTest, OpeningStockAndMovementsCountTheirDaysAndCharge)
{
    const Existencias e = cargar(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta);
    // Both ends count, so 01/06 to 30/06 is 30 days. An intake counts its own day: 21/06 gives 30
    // - 21 + 1 = 10. An exit discounts only the days after it: 10/06 gives 30 - 10 = 20, shown as
    // -20.
    EXPECT_EQ(e.diasPeriodo, 30);
    // No opening row for T-400 (in and out before the period); the pen change counts nothing;
    // the two sales of T-600 of one day that agree in every value both stay.
    EXPECT_EQ(describir(e),
        QStringList({
            QStringLiteral("01/06 T-200 ÑATA Existencia Inicial 20 30 30.000,00"),
            QStringLiteral("01/06 T-300 PAZ Existencia Inicial 10 30 15.000,00"),
            QStringLiteral("01/06 T-300 ÑATA Existencia Inicial 5 30 7.500,00"),
            QStringLiteral("01/06 T-600 PAZ Existencia Inicial 6 30 9.000,00"),
            QStringLiteral("10/06 T-600 PAZ Egreso -2 -20 -2.000,00"),
            QStringLiteral("10/06 T-600 PAZ Egreso -2 -20 -2.000,00"),
            QStringLiteral("21/06 T-200 ÑATA Ingreso 4 10 2.000,00"),
            QStringLiteral("26/06 T-200 ÑATA Muerte -1 -4 -200,00"),
        }));
    // Opening rows add up to 61.500 and movements to -2.200. An exit shows both heads and days as
    // negative, yet its amount is negative too: 2 heads x 20 days x 50 is charged as -2.000, so it
    // is not the plain product of the two columns.
    EXPECT_DOUBLE_EQ(e.importeTotal, 59300);
}

// The opening stock leaves out what happens on the from-date itself: from 21/06 it is still 20
// heads, with that day's 4 as a movement, while from 26/06 it is 24 and the death of that day is
// not yet taken off.
TEST_F(ExistenciasTest, TheDaysAtTheEdgesOfThePeriod)
{
    struct Caso {
        QDate desde, hasta;
        QStringList t200;
    } casos[] = {
        // An exit on the to-date discounts nothing.
        { { 2024, 6, 1 }, { 2024, 6, 26 },
            { QStringLiteral("01/06 T-200 ÑATA Existencia Inicial 20 26 26.000,00"),
                QStringLiteral("21/06 T-200 ÑATA Ingreso 4 6 1.200,00"),
                QStringLiteral("26/06 T-200 ÑATA Muerte -1 0 0,00") } },
        // An intake on the to-date counts its day.
        { { 2024, 6, 1 }, { 2024, 6, 21 },
            { QStringLiteral("01/06 T-200 ÑATA Existencia Inicial 20 21 21.000,00"),
                QStringLiteral("21/06 T-200 ÑATA Ingreso 4 1 200,00") } },
        // One day: the opening heads one day, an intake that day one day, an exit none.
        { { 2024, 6, 21 }, { 2024, 6, 21 },
            { QStringLiteral("21/06 T-200 ÑATA Existencia Inicial 20 1 1.000,00"),
                QStringLiteral("21/06 T-200 ÑATA Ingreso 4 1 200,00") } },
        { { 2024, 6, 26 }, { 2024, 6, 26 },
            { QStringLiteral("26/06 T-200 ÑATA Existencia Inicial 24 1 1.200,00"),
                QStringLiteral("26/06 T-200 ÑATA Muerte -1 0 0,00") } },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.desde.toString().toStdString() + " - " + c.hasta.toString().toStdString());
        QStringList t200;
        // Other tropas have rows in these periods as well; only those of T-200 are compared.
        for (const QString& l : describir(cargar(c.desde, c.hasta)))
            if (l.contains(QLatin1String("T-200")))
                t200 << l;
        EXPECT_EQ(t200, c.t200);
    }
}

TEST_F(ExistenciasTest, RefusesAPeriodBackwardsAndAPriceThatIsNoNumber)
{
    // The two dates are swapped on purpose; the price is valid, so the refusal can only come from
    // the period.
    auto r = Cargar_Existencias(f.conn(), HaciendaHotelera::kHasta, HaciendaHotelera::kDesde, {}, QStringLiteral("50"));
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.outcome().text(), kFechaDesdeMayor);
    r = Cargar_Existencias(f.conn(), HaciendaHotelera::kDesde, HaciendaHotelera::kHasta, {}, QStringLiteral("5-0/"));
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.outcome().text(), kPrecioNoNumerico);
    // The typed price as the field reads it: "1.320,5" and the keypad's "12.5".
    EXPECT_EQ(precioDiario(QStringLiteral("1.320,5")), 1320.5);
    // Here the dot is the decimal sign, giving 12.5 and not 125, whereas in 1.320,5 it separates
    // thousands.
    EXPECT_EQ(precioDiario(QStringLiteral("12.5")), 12.5);
    // A blank price reads as 0 and does not count as text that is no number.
    EXPECT_EQ(precioDiario(QStringLiteral(" ")), 0.0);
}

TEST_F(ExistenciasTest, WithoutAPriceNoAmountAndTheTotalsShowZero)
{
    // An empty price does not refuse the load: the rows come back with their heads and days but
    // without an amount.
    const Existencias e = cargar(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta, {}, QString());
    for (const QString& l : describir(e))
        EXPECT_TRUE(l.endsWith(QLatin1String(" -"))) << l.toStdString();
    grid::GridModel m;
    llenarExistencias(m, e);
    EXPECT_EQ(m.column(ItemMovimiento)->footerText(), QStringLiteral("0,00"));
    agruparExistencias(m);
    Agregar_Existencias_Finales(m, HaciendaHotelera::kHasta);
    // The heads do not depend on the price: T-200 still ends at 20 + 4 - 1 = 23. Only the amounts
    // fall to 0,00.
    EXPECT_EQ(finales(m),
        QStringList({ QStringLiteral("30/06/2024 T-200 Novillo 23 0,00"),
            QStringLiteral("30/06/2024 T-300 Ternero 15 0,00"), QStringLiteral("30/06/2024 T-600 Novillo 2 0,00") }));
}

TEST_F(ExistenciasTest, TheOwnerFilterMatchesTheNameLiterallyInAnyCase)
{
    const auto& id = f.ids();
    // The three names probe the filter: an Ñ, a literal % and a name that 50% Campo would also
    // match if its % worked as a wildcard.
    const qint64 pena = f.addPersona({ .razon = QStringLiteral("Peña"), .hotelero = true });
    const qint64 campo50 = f.addPersona({ .razon = QStringLiteral("50% Campo"), .hotelero = true });
    const qint64 campo500 = f.addPersona({ .razon = QStringLiteral("500 Campo"), .hotelero = true });
    // One tropa is shared by three owners with different heads. Both Campo owners print as CAMPO,
    // so only the 8 or the 9 tells which one was found. The charge runs 26 days, from 05/06 to
    // 30/06: 7 x 26 x 50 = 9.100.
    h.compra(QDate(2024, 6, 5),
        { HaciendaHotelera::linea(QStringLiteral("T-500"), id.novillo, 7, pena),
            HaciendaHotelera::linea(QStringLiteral("T-500"), id.novillo, 8, campo50),
            HaciendaHotelera::linea(QStringLiteral("T-500"), id.novillo, 9, campo500) });

    struct Caso {
        QString filtro;
        QStringList filas;
    } casos[] = {
        { QStringLiteral("Peña"), { QStringLiteral("05/06 T-500 PEÑA Ingreso 7 26 9.100,00") } },
        { QStringLiteral("50% Campo"), { QStringLiteral("05/06 T-500 CAMPO Ingreso 8 26 10.400,00") } },
        { QStringLiteral("estancia la ñata"),
            { QStringLiteral("01/06 T-200 ÑATA Existencia Inicial 20 30 30.000,00"),
                QStringLiteral("01/06 T-300 ÑATA Existencia Inicial 5 30 7.500,00"),
                QStringLiteral("21/06 T-200 ÑATA Ingreso 4 10 2.000,00"),
                QStringLiteral("26/06 T-200 ÑATA Muerte -1 -4 -200,00") } },
        { QStringLiteral("50_ Campo"), {} },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro.toStdString());
        EXPECT_EQ(describir(cargar(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta, c.filtro)), c.filas);
    }
    // Without a filter there are the four movements of the base data plus the three intakes added
    // here.
    EXPECT_EQ(cargar(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta).movimientos.size(), 4u + 3u);
}

TEST_F(ExistenciasTest, EveryInnermostGroupEndsInItsFinalStock)
{
    grid::GridModel m;
    llenarExistencias(m, cargar(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta));
    // The amount total sits in the footer of the movement column, with its label under the date
    // column.
    EXPECT_EQ(m.column(ItemMovimiento)->footerText(), QStringLiteral("59.300,00"));
    EXPECT_EQ(m.column(ItemFecha)->footerText(), QStringLiteral("IMPORTE FINAL"));
    // Grouping has to come before the final rows, since one is added per innermost group, here
    // each category within a tropa.
    agruparExistencias(m);
    ASSERT_EQ(m.groupOrder().size(), 2u);
    EXPECT_EQ(m.groupOrder()[0].item, ItemTropa);
    EXPECT_EQ(m.groupOrder()[1].item, ItemCategoria);
    // The call returns the final heads of all groups together, 23 + 15 + 2, and the same figure
    // goes into the footer of the days column.
    EXPECT_EQ(Agregar_Existencias_Finales(m, HaciendaHotelera::kHasta), 40);
    EXPECT_EQ(m.column(ItemDias)->footerText(), QStringLiteral("40"));
    // Each amount is the sum of its group's rows: T-200 has 30.000 + 2.000 - 200 = 31.800. T-300
    // has two owners but one category, so it gets a single row of 10 + 5 heads. The three amounts
    // add up to the 59.300 of the footer.
    const QStringList esperadas { QStringLiteral("30/06/2024 T-200 Novillo 23 31.800,00"),
        QStringLiteral("30/06/2024 T-300 Ternero 15 22.500,00"),
        QStringLiteral("30/06/2024 T-600 Novillo 2 5.000,00") };
    EXPECT_EQ(finales(m), esperadas);

    // Each final record is the last of its group, bold, with only its date, heads, amount and
    // label in black.
    const grid::Row* t200 = m.topRows().front()->childRows().front();
    const grid::Record* fin = t200->childRows().back()->record();
    ASSERT_TRUE(esExistenciaFinal(fin));
    EXPECT_EQ(fin->text(ItemMovimiento), kExistenciaFinal);
    EXPECT_TRUE(fin->cellAt(ItemCabezas)->isBold());
    // The owner is written in white, not left out: the regrouping test below reads it back from
    // the final rows. The sex, by contrast, is empty.
    EXPECT_EQ(fin->cellAt(ItemHotelero)->textColor(), grid::kWhite);
    EXPECT_EQ(fin->cellAt(ItemImporte)->textColor(), grid::kBlack);
    EXPECT_TRUE(fin->text(ItemSexo).isEmpty());

    // The kinds' colours.
    const auto fondo = [&](int fila) { return t200->childRows()[size_t(fila)]->record()->cellAt(ItemMovimiento); };
    // The group keeps the load's order, so rows 0, 1 and 2 are the opening stock, the intake and
    // the death.
    EXPECT_EQ(fondo(0)->background(), grid::Color::rgb(192, 192, 192));
    EXPECT_EQ(fondo(1)->background(), grid::Color::rgb(0, 255, 0));
    EXPECT_EQ(fondo(2)->background(), grid::Color::rgb(255, 0, 0));
    EXPECT_EQ(fondo(2)->textColor(), grid::kWhite);

    // A group that already has its final row gets no second one.
    const int antes = registros(m);
    Agregar_Existencias_Finales(m, HaciendaHotelera::kHasta);
    EXPECT_EQ(registros(m), antes);
    // A data row is no group and answers NO, while a group that already has its final row answers
    // with an empty text. Neither adds a record.
    EXPECT_EQ(Agregar_Existencia_Final(m, t200->childRows().front(), HaciendaHotelera::kHasta), QStringLiteral("NO"));
    EXPECT_TRUE(Agregar_Existencia_Final(m, t200, HaciendaHotelera::kHasta).isEmpty());
    EXPECT_EQ(registros(m), antes);
}

TEST_F(ExistenciasTest, RegroupedTheFinalRowsFollowTheNewGroups)
{
    grid::GridModel m;
    llenarExistencias(m, cargar(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta));
    agruparExistencias(m);
    Agregar_Existencias_Finales(m, HaciendaHotelera::kHasta);
    // The final rows belong to the old groups, so they are taken out before the grouping changes;
    // the return value is how many were removed.
    EXPECT_EQ(quitarExistenciasFinales(m), 3);

    // By owner alone: the tropa of two owners puts its opening heads into each owner's group.
    m.clearGroupOrder();
    m.addGroupColumn(ItemHotelero);
    // The total stays at 40 however the rows are grouped. T-300 is now split: LA ÑATA has 20 + 5 +
    // 4 - 1 = 28 and LA PAZ 10 + 6 - 2 - 2 = 12.
    EXPECT_EQ(Agregar_Existencias_Finales(m, HaciendaHotelera::kHasta), 40);
    QStringList porDueno;
    for (const grid::Row* g : m.topRows())
        porDueno << g->childRows().back()->record()->text(ItemHotelero) + QLatin1Char(' ')
                + g->childRows().back()->record()->text(ItemCabezas);
    EXPECT_EQ(porDueno, QStringList({ kLaNata + QStringLiteral(" 28"), kLaPaz + QStringLiteral(" 12") }));

    // Grouped by a column the final row leaves empty or changes, each still falls into its group.
    for (int item : { int(ItemSexo), int(ItemMovimiento), int(ItemFecha), int(ItemCabezas) }) {
        SCOPED_TRACE(item);
        // Final rows of the previous grouping must go first, or they would be counted among the
        // groups below.
        quitarExistenciasFinales(m);
        m.clearGroupOrder();
        m.addGroupColumn(item);
        // Counted before the final rows are added, so an equal count afterwards shows that none
        // opened a group of its own. By date, for instance, a final row carries 30/06, a day on
        // which no loaded row falls, and still has to end the group of 01/06 or 10/06 it sums up.
        const size_t grupos = m.topRows().size();
        Agregar_Existencias_Finales(m, HaciendaHotelera::kHasta);
        EXPECT_EQ(m.topRows().size(), grupos);
        for (const grid::Row* g : m.topRows())
            EXPECT_TRUE(esExistenciaFinal(g->childRows().back()->record()));
    }
}

} // namespace
