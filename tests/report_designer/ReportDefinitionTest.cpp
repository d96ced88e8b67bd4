/*
 * Checks how report definitions are stored: a header row in reportes plus options, charts,
 * groupings and totals in detail tables that share its id. The tests read a definition back by id
 * and by name, replace it, change one totals formula, and then force errors to see that earlier
 * content survives. Expected values come from the same SmallFeedlot definition that the fixture
 * stores, or from fixed column positions.
 */
#include "report_designer/ReportDefinition.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

TEST(ReportStore, WrittenAndReadBackByPosition)
{
    test::SmallFeedlot f;
    const std::optional<ReportDefinition> d = readReport(f.conn(), f.ids().repDescargas);
    ASSERT_TRUE(d);
    const ReportDefinition w = test::SmallFeedlot::reporteDescargas();
    EXPECT_EQ(d->nombre, w.nombre);
    EXPECT_EQ(d->icono, 3);
    EXPECT_FALSE(d->hijo);
    ASSERT_EQ(d->opciones.size(), 2u);
    EXPECT_EQ(d->opciones[0].sql, w.opciones[0].sql); // quotes stored unchanged
    EXPECT_EQ(d->opciones[0].filtros[2].reemplazo, QStringLiteral("d.Kg_Real >= 5"));
    EXPECT_EQ(d->opciones[1].subSql, w.opciones[1].subSql);
    // By position: slot 3 at columns 12 to 15, subSqlDb at 44.
    const db::Recordset rs = f.conn().query(
        QStringLiteral("SELECT * FROM detalle_reporte WHERE id = ? AND opcion = 0"), { f.ids().repDescargas });
    // Positions count from 0. Each filter slot takes four columns, label first and type second,
    // after the four leading columns: slot 3 begins at 4 + 2 * 4 = 12.
    EXPECT_EQ(rs.at(0, 12).toString(), QStringLiteral("Kilos desde:"));
    EXPECT_EQ(rs.at(0, 13).toString(), QStringLiteral("Numerico"));
    // Detail rows in insertion order: "X" before "Y", grouping and totals as given.
    ASSERT_EQ(d->chartRows(1).size(), 2u);
    EXPECT_EQ(d->chartRows(1)[0].eje, QStringLiteral("X"));
    EXPECT_EQ(d->groupingRows(1)[1].operacion, QStringLiteral("Suma"));
    EXPECT_EQ(d->totalsRows(0)[0].operacion, QStringLiteral("[Kg'] * 2"));
    EXPECT_EQ(readReport(f.conn(), f.ids().repRecetasDia)->hijo, f.ids().repRecetas);

    // Two of one name: the first one by name, each its own by id.
    ReportDefinition copia = w;
    // Only the option's name changes, so both reports are still called "Descargas" and the lookup
    // by name has two candidates. The option's name then tells which one was read.
    copia.opciones[0].nombre = QStringLiteral("Copia");
    const qint64 segunda = f.addReporte(copia);
    EXPECT_EQ(readReportByName(f.conn(), QStringLiteral("Descargas"))->id, f.ids().repDescargas);
    EXPECT_EQ(readReport(f.conn(), segunda)->opciones[0].nombre, QStringLiteral("Copia"));
}

TEST(ReportStore, ReplaceFormulaAndFailures)
{
    test::SmallFeedlot f;
    ReportDefinition d = *readReport(f.conn(), f.ids().repDescargas);
    d.nombre = QStringLiteral("Descargas 2");
    d.opciones.pop_back();
    d.graficos.clear();
    // The definition keeps its id. Options and charts missing from d must disappear from the
    // store, while the grouping rows, left alone in d, must still be there.
    ASSERT_TRUE(replaceReport(f.conn(), d).isOk());
    const ReportDefinition r = *readReport(f.conn(), d.id);
    EXPECT_EQ(r.nombre, QStringLiteral("Descargas 2"));
    EXPECT_EQ(r.opciones.size(), 1u);
    EXPECT_TRUE(r.graficos.empty());
    EXPECT_EQ(r.agrupa.size(), 2u);

    // The runner's write: the first totals row of the column; none: nothing stored.
    EXPECT_TRUE(setTotalsFormula(f.conn(), d.id, 0, 3, QStringLiteral("[Cab]/2")).value());
    EXPECT_EQ(readReport(f.conn(), d.id)->totalsRows(0)[1].operacion, QStringLiteral("[Cab]/2"));
    EXPECT_FALSE(setTotalsFormula(f.conn(), d.id, 1, 3, QStringLiteral("x")).value());

    // An option number out of range is refused; a failure midway leaves nothing.
    const qint64 before = f.conn().scalar(QStringLiteral("SELECT count(*) FROM reportes")).toInt();
    ReportDefinition bad = d;
    bad.opciones[0].opcion = 3;
    EXPECT_TRUE(writeReport(f.conn(), bad).isRefused());
    f.conn().executeNative(QStringLiteral(
        "CREATE TRIGGER no_totals BEFORE INSERT ON detalle_reporte_totaliza BEGIN SELECT RAISE(ABORT, 'x'); END"));
    EXPECT_TRUE(writeReport(f.conn(), d).isFailed());
    // Replacing has to bring the old rows back as well: the two totals rows are still there
    // afterwards, although the new ones could not be inserted.
    EXPECT_TRUE(replaceReport(f.conn(), d).isFailed());
    EXPECT_EQ(f.conn().scalar(QStringLiteral("SELECT count(*) FROM reportes")).toInt(), before);
    EXPECT_EQ(readReport(f.conn(), d.id)->totaliza.size(), 2u);
    // The two counts agree only if no option row has an id above RecetasDia, which is where a
    // half-written new report would have left its rows.
    EXPECT_EQ(f.conn().scalar(QStringLiteral("SELECT count(*) FROM detalle_reporte WHERE id > ?"), { d.id }).toInt(),
        f.conn()
            .scalar(QStringLiteral("SELECT count(*) FROM detalle_reporte WHERE id > ? AND id <= ?"),
                { d.id, f.ids().repRecetasDia })
            .toInt());
}
