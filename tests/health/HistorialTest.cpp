// The treatment history without widgets: the period's lines with their batches, the grid
// they make, its group totals and the deletion, on the small feedlot.
#include "health/Historial.h"
#include "health/GrillaHistorial.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::health;
using test::SmallFeedlot;

namespace {

// The end falls one day before the fixture's last line, that of 15/03, so the default period has
// three lines with a cost of 35.250.
const QDate kDesde(2024, 3, 1), kHasta(2024, 3, 14);

// Fixture for the history at the level of functions: cargar reads a period from the database,
// llenar turns it into a grid, and totales reads back the group totals. There is no form here, so
// removing old totals and adding new ones are calls the test makes itself.
class HistorialTest : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    Historial cargar(const QDate& desde = kDesde, const QDate& hasta = kHasta)
    {
        return Cargar_Tratamientos(conn(), desde, hasta);
    }
    // The grid of the period, grouped by the items given.
    void llenar(std::initializer_list<int> grupos = {})
    {
        llenarHistorial(m, cargar());
        // The order given is the order of nesting: the first item makes the outer groups, the next
        // the groups inside them.
        for (int g : grupos)
            m.addGroupColumnByUser(g);
    }
    // "label|sum" of each total record, in display order.
    QStringList totales()
    {
        QStringList out;
        // allRows also walks the rows inside groups, where the totals are. The label is read from
        // the column itemEtiqueta names, as it changes with the grouping.
        for (const grid::Row* r : m.allRows())
            if (esTotalGrupal(r->record()))
                out << r->record()->text(itemEtiqueta(m)) + QLatin1Char('|') + r->record()->text(ItemCosto);
        return out;
    }
    SmallFeedlot f;
    grid::GridModel m;
};

} // namespace

TEST_F(HistorialTest, APeriodListsItsLinesBothEndsIncludedWithTheirBatches)
{
    const Historial h = cargar();
    QStringList vistas;
    for (const LineaHistorial& l : h.lineas)
        vistas << QStringLiteral("%1 %2 %3 %4")
                      .arg(l.fecha.toString(QStringLiteral("dd/MM")), l.corral, l.producto)
                      .arg(l.costoTotal);
    EXPECT_EQ(vistas,
        QStringList(
            { QStringLiteral("01/03 Corral 2 Vacuna Aftosa 8000"), QStringLiteral("01/03 Corral 2 Vitamina ADE 11250"),
                QStringLiteral("14/03 Corral 1 Vacuna Aftosa 16000") }));
    // 8.000 + 11.250 + 16.000. The last line alone is 100 heads x 2 doses x 80.
    EXPECT_DOUBLE_EQ(h.total, 35250);
    const LineaHistorial& l = h.lineas[2];
    EXPECT_EQ(l.id, f.ids().tratamientos[3]);
    EXPECT_EQ(l.cantidad, 100);
    // The dose is text, as in the catalogue, while the cost per dose is a number.
    EXPECT_EQ(l.dosis, QStringLiteral("2,00"));
    EXPECT_DOUBLE_EQ(l.costoDosis, 80);
    ASSERT_EQ(l.lotes.size(), 2u);
    EXPECT_EQ(l.lotes[0].tropa, QStringLiteral("T-101"));
    EXPECT_EQ(l.lotes[1].tropa, QStringLiteral("T-102"));
    EXPECT_EQ(l.lotes[1].categoria, QStringLiteral("Novillo"));
    EXPECT_EQ(l.lotes[1].raza, QStringLiteral("Hereford"));
    EXPECT_EQ(l.lotes[1].cabezas.toInt(), 40);

    // A time of day stored with the date keeps the line in its day; the pen gone shows so.
    conn().execute(QStringLiteral("update Tratamientos_Sanitarios set Fecha = ?, Corral = '99' where ID = ?"),
        { QDateTime(QDate(2024, 3, 14), QTime(18, 30)), f.ids().tratamientos[3] });
    const Historial otra = cargar();
    ASSERT_EQ(otra.lineas.size(), 3u);
    EXPECT_EQ(otra.lineas[2].corral, QStringLiteral("Inexistente"));
    // The line moved to 18:30 on the 14th does not spill into the next day: the 15th has just its
    // own line.
    EXPECT_EQ(cargar(QDate(2024, 3, 15), QDate(2024, 3, 15)).lineas.size(), 1u);
    EXPECT_TRUE(cargar(QDate(2024, 3, 16), QDate(2024, 4, 30)).lineas.empty());
}

TEST_F(HistorialTest, ALineShowsACaptionRowAndOneRowPerBatchAndTheFooterTheTotal)
{
    // Built by hand, so no database row is involved. The figures agree with each other: 30 + 12 +
    // 20 = 62 heads, x 1 dose x 120 = 7.440.
    const LineaHistorial tres { 5, QDate(2024, 3, 2), QStringLiteral("Corral 3"), QStringLiteral("Ivermectina"), 120,
        62, QStringLiteral("1,00"), 7440,
        { { QStringLiteral("T-104"), QStringLiteral("Ternero"), QStringLiteral("Braford"), 30 },
            { QStringLiteral("T-105"), QStringLiteral("Ternero"), QStringLiteral("Braford"), 12 },
            { QStringLiteral("T-106"), QStringLiteral("Ternero"), QStringLiteral("Braford"), 20 } } };
    llenarHistorial(m, Historial { { tres }, 7440 });
    ASSERT_EQ(m.recordCount(), 1);
    const grid::Record& r = *m.record(0);
    EXPECT_EQ(r.text(ItemFecha), QStringLiteral("02/03/2024"));
    // A cell keeps the typed value beside the formatted text, so dates and amounts need not be
    // parsed back from what is displayed.
    EXPECT_EQ(r.value(ItemFecha).toDate(), QDate(2024, 3, 2));
    EXPECT_EQ(r.text(ItemCostoDosis), QStringLiteral("120,00"));
    EXPECT_EQ(r.text(ItemCosto), QStringLiteral("7.440,00"));
    EXPECT_DOUBLE_EQ(r.value(ItemCosto).toDouble(), 7440);
    EXPECT_EQ(r.value(ItemId).toLongLong(), 5);
    // One caption row and three batch rows; the batches therefore start at child 1.
    ASSERT_EQ(r.childCount(), 4);
    const grid::Record& titulo = *r.child(0);
    EXPECT_EQ(titulo.text(1), QStringLiteral("Tropa"));
    EXPECT_EQ(titulo.text(4), QStringLiteral("Cabezas"));
    for (int item = 0; item < 8; ++item) {
        EXPECT_EQ(titulo.cellAt(item)->background(), grid::Color::hex(0xE0E0E0));
        EXPECT_EQ(titulo.cellAt(item)->textColor(), grid::Color::rgb(0, 0, 255)) << "blue";
    }
    EXPECT_EQ(r.child(3)->text(1), QStringLiteral("T-106"));
    EXPECT_EQ(r.child(3)->text(4), QStringLiteral("20"));
    EXPECT_FALSE(r.child(3)->cellAt(1)->background().isValid());
    EXPECT_EQ(m.column(ItemCosto)->footerText(), QStringLiteral("7.440,00"));

    // Only the line row names a treatment line.
    m.expandAll();
    EXPECT_EQ(idDeFila(m.rowOf(&r)), 5);
    EXPECT_FALSE(idDeFila(m.rowOf(r.child(0))).has_value());
    EXPECT_FALSE(idDeFila(m.rowOf(r.child(1))).has_value());
}

TEST_F(HistorialTest, EachGroupGetsOneTotalOfItsCostAndGroupingAgainReplacesThem)
{
    llenar({ ItemProducto });
    // Returns the number of totals added. Vacuna Aftosa sums 8.000 + 16.000; Vitamina ADE has a
    // single line and still gets its total.
    EXPECT_EQ(Totalizar_Grupos(m), 2);
    EXPECT_EQ(
        totales(), QStringList({ QStringLiteral("TOTAL GRUPAL|24.000,00"), QStringLiteral("TOTAL GRUPAL|11.250,00") }));
    // The total sits in its group, after its lines, only the label and the sum in black.
    const grid::Row* aftosa = m.topRows().at(0);
    ASSERT_TRUE(aftosa->isGroupRow());
    // Two lines and the total, which comes last.
    ASSERT_EQ(aftosa->childCount(), 3);
    const grid::Record* t = aftosa->childRows().back()->record();
    ASSERT_TRUE(esTotalGrupal(t));
    // The total carries the product of its group, which is what keeps it in that group. The text
    // is white so that it does not show beside the label and the sum.
    EXPECT_EQ(t->text(ItemProducto), QStringLiteral("Vacuna Aftosa"));
    EXPECT_EQ(t->cellAt(ItemProducto)->textColor(), grid::kWhite);
    EXPECT_EQ(t->cellAt(ItemFecha)->textColor(), grid::kBlack);
    EXPECT_EQ(t->cellAt(ItemCosto)->textColor(), grid::kBlack);
    // Without an ID the row names no treatment line, so it cannot be taken for one when deleting.
    EXPECT_TRUE(t->value(ItemId).isNull());
    EXPECT_FALSE(idDeFila(m.rowOf(t)).has_value());
    EXPECT_EQ(Totalizar_Grupos(m), 0) << "a group that has its total gets no second one";

    // Grouping by another column first takes the old totals out.
    m.removeGroupColumnByUser(ItemProducto);
    // Totals are ordinary records, so they must go before the next grouping; left in, they would
    // be sorted into the new groups beside the lines. The result is the number removed.
    EXPECT_EQ(quitarTotalesGrupales(m), 2);
    m.addGroupColumnByUser(ItemFecha);
    EXPECT_EQ(itemEtiqueta(m), ItemCorral);
    EXPECT_EQ(Totalizar_Grupos(m), 2);
    EXPECT_EQ(
        totales(), QStringList({ QStringLiteral("TOTAL GRUPAL|19.250,00"), QStringLiteral("TOTAL GRUPAL|16.000,00") }));
    // 35.250 is the cost of the three lines alone. With the totals counted in, it would double.
    EXPECT_EQ(m.column(ItemCosto)->footerText(), QStringLiteral("35.250,00")) << "the totals leave the footer alone";
}

TEST_F(HistorialTest, GroupedByTwoColumnsEachInnerGroupGetsItsTotal)
{
    llenar({ ItemCorral, ItemProducto });
    EXPECT_EQ(itemEtiqueta(m), ItemFecha);
    // Three innermost groups: aftosa in Corral 1, and aftosa and vitamin in Corral 2. The outer
    // groups get no total of their own, as the child counts below confirm.
    EXPECT_EQ(Totalizar_Grupos(m), 3);
    EXPECT_EQ(totales(),
        QStringList({ QStringLiteral("TOTAL GRUPAL|16.000,00"), QStringLiteral("TOTAL GRUPAL|8.000,00"),
            QStringLiteral("TOTAL GRUPAL|11.250,00") }));
    // Each stays in its inner group: Corral 1 has one product, Corral 2 two.
    const auto& corrales = m.topRows();
    ASSERT_EQ(corrales.size(), 2u);
    EXPECT_EQ(corrales[0]->childCount(), 1);
    EXPECT_EQ(corrales[1]->childCount(), 2);
    for (const grid::Row* producto : corrales[1]->childRows())
        EXPECT_EQ(producto->childCount(), 2) << "a line and its total";
    // Filling the grid again also drops its grouping, so there is no group left to total.
    llenarHistorial(m, cargar());
    EXPECT_EQ(Totalizar_Grupos(m), 0) << "not grouped: no totals";
}

TEST_F(HistorialTest, DeletingALineTakesItsBatchesWithIt)
{
    const qint64 id = f.ids().tratamientos[3];
    ASSERT_EQ(conn().scalar(QStringLiteral("select count(*) from Detalle_trat_sanit where Id = ?"), { id }).toInt(), 2);
    ASSERT_TRUE(eliminarTratamiento(conn(), id).isOk());
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from Detalle_trat_sanit where Id = ?"), { id }).toInt(), 0);
    EXPECT_EQ(cargar().lineas.size(), 2u);
    // 8.000 + 11.250, what is left of the period once the 16.000 line is gone.
    EXPECT_DOUBLE_EQ(cargar().total, 19250);
    // Deleting an ID that no longer exists comes back as a refusal, so a caller can tell it from a
    // deletion that took place.
    const Outcome otra = eliminarTratamiento(conn(), id);
    EXPECT_TRUE(otra.isRefused()) << "already gone";
    // The other lines and their batches stay.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from Detalle_trat_sanit")).toInt(), 5);
}
