// The history table of the ticked prescriptions and the record set the spreadsheet gets.
#include "prescriptions/ExportarPlanilla.h"
#include "prescriptions/CargarPrescripciones.h"

#include "Snapshots.h"

#include "core/db/Recordset.h"
#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridModel.h"
#include "support/XlsxReadBack.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>

using namespace vf;
using namespace vf::prescriptions;

namespace {

// Builds the history table of the ticked prescriptions and checks its columns, its cells and the
// workbook written from it. The constructor loads the tree for 8 to 15 March 2024, and the tests
// tick rows there, so the ids reach Exportar_Planilla through Prescripciones_Marcadas as they
// would from a screen. Recordset_Historial then turns the table into typed fields for the
// spreadsheet writer. The tree and the database are shared by the helpers, so the tree must be
// loaded before a test drops a table.
class Historial : public ::testing::Test {
protected:
    Historial() { Cargar_Prescripciones(s.conn(), arbol, QDate(2024, 3, 8), QDate(2024, 3, 15)); }

    // Ticks the tree's rows of these prescriptions and builds the table.
    TablaHistorial marcar(const std::vector<qint64>& ids)
    {
        // Sets every row, ticked or not, so the ticks of an earlier call do not linger. The order
        // of ids has no effect: the export follows the tree.
        for (const auto& r : arbol.records()) {
            const qint64 id = r->value(IIdPrescripcion).toLongLong();
            r->cell(ISeleccion).setChecked(std::find(ids.begin(), ids.end(), id) != ids.end());
        }
        Result<TablaHistorial> t = Exportar_Planilla(s.conn(), Prescripciones_Marcadas(arbol));
        EXPECT_TRUE(t.isOk());
        // A failed build is recorded and an empty table returned, so the calling test goes on to
        // its own checks.
        return t ? t.value() : TablaHistorial {};
    }
    static QVariant celda(const TablaHistorial& t, int fila, const QString& columna)
    {
        // An unknown caption gives -1 from indexOf, which becomes a huge index that at() rejects
        // instead of reading another column.
        return t.filas.at(size_t(fila)).at(size_t(t.columnas.indexOf(columna)));
    }

    test::Snapshots s;
    grid::GridModel arbol;
};

// The fixed columns that open every table, even one with no prescription ticked; feeds and pens
// are appended after them.
const QStringList kTextos { "Fecha", "Receta", "Turno", "Escenario" };

// Feeds give columns even for a prescription without trips, while pens and rows come only from
// trips. In the last case a pen and a feed share the caption Soja and therefore one column.
TEST_F(Historial, ColumnsComeFromTheTickedPrescriptionsFeedsAndPens)
{
    const struct {
        const char* caso;
        std::vector<qint64> marcadas;
        QStringList columnas;
        size_t filas;
    } casos[] = {
        { "nothing ticked", {}, kTextos, 0 },
        { "no trips: every feed, no pen", { s.tarde }, kTextos + QStringList { "Silo", "Maiz", "Soja", "Afrechillo" },
            0 },
        { "in tree order, one column per caption, the pen named Soja in the feed's column",
            { s.antes, s.manana, s.tarde },
            kTextos
                + QStringList { "Silo", "Maiz", "Soja", "Afrechillo", "Sobrante Silo", "Corral 1", "Corral 2",
                    "Corral 3", "Pellet" },
            3 },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const TablaHistorial t = marcar(c.marcadas);
        EXPECT_EQ(t.columnas, c.columnas);
        EXPECT_EQ(t.filas.size(), c.filas);
        // Rows built before a later prescription added columns must still be as wide as the final
        // list.
        for (const auto& f : t.filas)
            EXPECT_EQ(f.size(), size_t(t.columnas.size()));
    }
}

// The ids are passed in the opposite order to the tree's, yet rows 0 and 1 are the trips of 14/03
// and row 2 the one of 10/03.
TEST_F(Historial, RowsHoldTheTripsKilosAsStoredAndNothingElse)
{
    const TablaHistorial t = marcar({ s.manana, s.antes });
    ASSERT_EQ(t.filas.size(), 3u);
    // An invalid QVariant, so an empty cell is told apart from a stored zero.
    const QVariant nada;
    const struct {
        int fila;
        const char* columna;
        QVariant valor;
    } celdas[] = {
        { 0, "Fecha", QStringLiteral("14/03/2024") },
        { 0, "Receta", QStringLiteral("Engorde") },
        { 0, "Turno", QStringLiteral("1") },
        { 0, "Escenario", QStringLiteral("General") },
        { 0, "Silo", 740.6 },
        { 0, "Maiz", 493.8 },
        { 0, "Corral 2", 549.4 },
        { 0, "Soja", nada }, // a feed no trip carries
        { 0, "Sobrante Silo", nada }, // leftovers have no kilos
        { 0, "Pellet", nada }, // a column added after the row
        { 1, "Receta", QStringLiteral("Recria") },
        { 1, "Corral 3", 500.0 },
        { 1, "Corral 1", nada },
        { 2, "Fecha", QStringLiteral("10/03/2024") },
        { 2, "Escenario", QStringLiteral("Invierno") },
        { 2, "Soja", 300.0 }, // the pen named like a feed
        { 2, "Maiz", 300.0 },
        { 2, "Silo", nada },
    };
    for (const auto& c : celdas) {
        SCOPED_TRACE(std::to_string(c.fila) + " " + c.columna);
        EXPECT_EQ(celda(t, c.fila, QString::fromLatin1(c.columna)), c.valor);
    }
}

TEST_F(Historial, TheRecordSetHasFourShortTextsThenDoublesAndTheWorkbookReadsBack)
{
    TablaHistorial t = marcar({ s.manana });
    // Overwrites a recipe name with 160 characters; the record set must cut it to 150.
    t.filas[1][1] = QString(160, u'x');
    const db::Recordset rs = Recordset_Historial(t);
    ASSERT_EQ(rs.fieldCount(), t.columnas.size());
    for (int i = 0; i < rs.fieldCount(); ++i) {
        EXPECT_EQ(rs.fieldName(i), t.columnas.at(i));
        // The kind depends on the position and not on the content, so a column whose cells are
        // empty is still Real.
        EXPECT_EQ(rs.fieldKind(i), i < 4 ? db::FieldKind::Text : db::FieldKind::Real) << i;
    }
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.at(1, 1).toString().size(), 150);
    EXPECT_TRUE(rs.at(0, t.columnas.indexOf(QStringLiteral("Soja"))).isNull());

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(spreadsheet::Planilla_Recordset(
        rs, QStringLiteral("Hoja1"), QStringLiteral("Historial de Prescripciones"), {}, {}, out));
    const test::Sheet hoja = test::readBack(out.data());
    EXPECT_EQ(hoja.name, QStringLiteral("Hoja1"));
    EXPECT_EQ(hoja.text("A1"), QStringLiteral("Historial de Prescripciones"));
    // Headings stand in row 4, in capitals, and the data starts in row 5.
    EXPECT_EQ(hoja.text("A4"), QStringLiteral("FECHA"));
    EXPECT_EQ(hoja.text("D4"), QStringLiteral("ESCENARIO"));
    EXPECT_EQ(hoja.text("E4"), QStringLiteral("SILO"));
    EXPECT_EQ(hoja.text("A5"), QStringLiteral("14/03/2024"));
    // Type "n" marks a numeric cell in the workbook, so the kilos are not written as text.
    EXPECT_EQ(hoja.cells.value(QStringLiteral("E5")).type, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(hoja.number("E5"), 740.6);
    EXPECT_FALSE(hoja.cells.contains(QStringLiteral("G5"))); // Soja: empty
}

TEST_F(Historial, AFailedBuildGivesNoTable)
{
    s.conn().executeNative(QStringLiteral("drop table Prescripcion_DESCARGA"));
    // A row has to be ticked for the missing table to matter: with nothing ticked the build gives
    // an empty table.
    arbol.record(1)->cell(ISeleccion).setChecked(true);
    EXPECT_TRUE(Exportar_Planilla(s.conn(), Prescripciones_Marcadas(arbol)).isFailed());
}

} // namespace
