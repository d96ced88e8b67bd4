/*
 * Writes grids and query results as workbooks, reads the bytes back and checks the cells, so the
 * tests judge the finished file and not the calls that made it. A grid goes through toExportTable
 * and Planilla_Reporte, a recordset through Planilla_Recordset; both write to a device, here
 * usually a buffer in memory. The later tests go one level up, to the functions that choose a
 * path, save the file and then open it or confirm it through the scripted services. Shown text
 * depends on the process-wide separators, which SeparatorsScope sets and restores, while the
 * numbers in the file must not.
 */
#include "core/export/SpreadsheetExport.h"

#include "core/db/Connection.h"
#include "core/db/Value.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "support/CommaNumbersScope.h"
#include "support/ScriptedServices.h"
#include "support/TempDb.h"
#include "support/XlsxReadBack.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace vf;
using namespace vf::spreadsheet;
using vf::test::readBack;
using vf::test::Sheet;
using vf::test::SheetCell;

namespace {

// Takes a table through the writer and the reader in one step. A failed write is recorded as a
// failure with the writer's own message, but the helper still returns a sheet, so the caller's
// checks run too.
Sheet reportSheet(const grid::ExportTable& t)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(Planilla_Reporte(t, buf, &error)) << error.toStdString();
    return readBack(buf.data());
}

// Sets the decimal sign for one test and puts the earlier separators back at the end of the block,
// also when an ASSERT leaves the test early.
class SeparatorsScope {
public:
    explicit SeparatorsScope(QChar decimal)
        : m_saved(fmt::separators())
    {
        // The grouping sign is always the other of the two, because the same sign in both roles
        // would make a number ambiguous: a comma for decimals gives 1.234,50, a point gives
        // 1,234.50.
        fmt::setSeparators({ decimal, decimal == u',' ? QLatin1Char('.') : QLatin1Char(',') });
    }
    ~SeparatorsScope() { fmt::setSeparators(m_saved); }

private:
    // Filled in the initialiser list, before the constructor body changes the shared setting.
    fmt::Separators m_saved;
};

} // namespace

// Cells go to the sheet by their typed value, never by reading the shown text: batch and
// identity numbers keep their zeros, "1e5" stays text, numbers keep every decimal and take
// their column's number format.
TEST(ExportSpreadsheet, ReportCellTypesFromTypedValues)
{
    // With a decimal comma on screen, any number taken from its shown text would come out wrong or
    // as text.
    SeparatorsScope sep(u',');
    grid::GridModel g;
    g.addColumn(0, QStringLiteral("Tropa"));
    g.addColumn(1, QStringLiteral("Nota"));
    // The format belongs to the column and is expected on its cells in the file; Kg has none, and
    // its cell must come back with an empty format.
    g.addColumn(2, QStringLiteral("Precio")).setNumberFormat(QStringLiteral("$ #,##0.00"));
    g.addColumn(3, QStringLiteral("Cabezas")).setNumberFormat(QStringLiteral("#,##0"));
    g.addColumn(4, QStringLiteral("MS")).setNumberFormat(QStringLiteral("0.00"));
    g.addColumn(5, QStringLiteral("Kg"));
    g.addColumn(6, QStringLiteral("Fecha"));
    g.addColumn(7, QStringLiteral("Hora"));
    g.addColumn(8, QStringLiteral("Activo"));
    grid::Record& r = g.addRecord();
    r.set(0, QStringLiteral("00123"));
    r.set(1, QStringLiteral("1e5"));
    r.set(2, 1234.5);
    r.set(3, 1200);
    r.set(4, 0.8812);
    r.set(5, 410.5, QStringLiteral("410,50 Kg")); // an own text: a number all the same
    r.set(6, QDate(2021, 3, 5), QStringLiteral("05/03/2021"));
    r.set(7, QTime(7, 30));
    r.set(8, true);
    g.addRecord().set(0, QStringLiteral("05/03/2021")); // a text that looks like a date
    g.populate();
    // Shows the contrast the test is about: the grid displays "$ 1.234,50", while cell C2 below
    // must hold 1234.5 and leave the look to its format.
    ASSERT_EQ(g.record(0)->text(2), QStringLiteral("$ 1.234,50"));

    const Sheet s = reportSheet(grid::toExportTable(g));
    struct Expected {
        const char* ref;
        const char* type;
        QString value;
        const char* format;
    };
    // Dates and times are stored as day numbers counted from 30 December 1899: 5 March 2021 is
    // 44260, and 7:30 is 7.5 / 24 = 0.3125 of a day. Their formats come from the kind of value,
    // since those columns set none. A3 looks like the same date but was given as text, so it stays
    // text.
    const Expected cells[] = {
        { "A2", "s", QStringLiteral("00123"), "" },
        { "B2", "s", QStringLiteral("1e5"), "" },
        { "C2", "n", QStringLiteral("1234.5"), "$ #,##0.00" },
        { "D2", "n", QStringLiteral("1200"), "#,##0" },
        { "E2", "n", QStringLiteral("0.8812"), "0.00" },
        { "F2", "n", QStringLiteral("410.5"), "" },
        { "G2", "n", QStringLiteral("44260"), "dd/mm/yyyy" },
        { "H2", "n", QStringLiteral("0.3125"), "hh:mm:ss" },
        { "I2", "b", QStringLiteral("1"), "" },
        { "A3", "s", QStringLiteral("05/03/2021"), "" },
    };
    for (const Expected& e : cells) {
        SCOPED_TRACE(e.ref);
        // A cell that is absent from the sheet comes back as a default one, whose empty type then
        // fails the next check.
        const SheetCell c = s.cells.value(QString::fromLatin1(e.ref));
        EXPECT_EQ(c.type, QString::fromLatin1(e.type));
        // Numbers are compared by value, with a small tolerance, because the digits used to write
        // them may differ; text and booleans must match exactly.
        if (c.type == QLatin1String("n"))
            EXPECT_NEAR(c.value.toDouble(), e.value.toDouble(), 1e-9);
        else
            EXPECT_EQ(c.value, e.value);
        EXPECT_EQ(c.format, QString::fromLatin1(e.format));
    }
}

// The process's LC_NUMERIC comes from the environment (an Argentine one gives a decimal comma):
// every number of the file, cells, times, widths and margins, keeps the decimal point.
TEST(ExportSpreadsheet, ValidUnderACommaDecimalLocale)
{
    test::CommaNumbersScope comma;
    // Where no such locale can be set the test would prove nothing, so it is skipped with the
    // reason.
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    grid::ExportTable t;
    t.captions << QStringLiteral("Diferencia") << QStringLiteral("Hora") << QStringLiteral("Observaciones");
    t.numberFormats = { QStringLiteral("#,##0.00"), QString(), QString() };
    // The row carries both the shown texts and the typed values. The text has only "-3,09", so
    // finding all the decimals in A2 proves that the value was written.
    t.rows.push_back({ false, {}, { QStringLiteral("-3,09"), QStringLiteral("06:32"), QStringLiteral("ración") },
        { -3.092783505154639, QTime(6, 32), QStringLiteral("ración") } });
    const Sheet s = reportSheet(t);
    EXPECT_TRUE(s.unreadable.isEmpty()) << s.unreadable.join(QStringLiteral(", ")).toStdString();
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("A2")), -3.092783505154639);
    // 6:32 is 392 minutes of the day's 1440, about 0.2722.
    EXPECT_NEAR(s.number(QStringLiteral("B2")), (6 * 60 + 32) / 1440.0, 1e-9);
    // Columns count from 1 here, and a width that was never stored would read as 0.
    EXPECT_NE(s.widths.value(3), 0);
    EXPECT_DOUBLE_EQ(s.margins.value(QStringLiteral("left")), 0.7);
    EXPECT_DOUBLE_EQ(s.margins.value(QStringLiteral("footer")), 0.3);

    test::TempDb db;
    db.conn().executeNative(QStringLiteral("CREATE TABLE t (kilos DOUBLE)"));
    db.conn().executeNative(QStringLiteral("INSERT INTO t VALUES (1500.25)"));
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // The recordset writer is a separate path to the file and has to pass the same test while the
    // comma locale is still in force.
    ASSERT_TRUE(Planilla_Recordset(db.conn().queryNative(QStringLiteral("SELECT * FROM t")), QStringLiteral("Hoja1"),
        QStringLiteral("Consumo/Corral"), {}, {}, buf));
    const Sheet r = readBack(buf.data());
    EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QStringLiteral(", ")).toStdString();
    // The first record stands in row 5, below three rows kept for titles and the row of field
    // names.
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("A5")), 1500.25);

    // A text read as a number by the database layer keeps its decimal point too.
    EXPECT_EQ(db::Value(QVariant(QStringLiteral("12.5"))).toInt(), 13);
}

TEST(ExportSpreadsheet, ReportFromGridSkipsHiddenColumnsAndWritesGroupCaptions)
{
    SeparatorsScope sep(u',');
    grid::GridModel g;
    g.addColumn(0, QStringLiteral("Corral"));
    // Hidden but filled with a recognisable text in every record, so that a leak anywhere in the
    // sheet can be found at the end.
    g.addColumn(1, QStringLiteral("Oculta")).setVisible(false);
    g.addColumn(2, QStringLiteral("Kg Cab"));
    g.addColumn(3, QStringLiteral("Fecha"));
    const struct {
        const char* corral;
        double kg;
        const char* fecha;
    } rows[] = { { "C1", 410.5, "05/03/2021" }, { "C1", 398, "06/03/2021" }, { "C2", 512.25, "07/03/2021" } };
    for (const auto& r : rows) {
        grid::Record& rec = g.addRecord();
        rec.set(0, QString::fromLatin1(r.corral));
        rec.set(1, QStringLiteral("no va"));
        // The shown text has a comma and two decimals; B3 must still be a number.
        rec.set(2, r.kg, fmt::Format(r.kg, QStringLiteral("#,##0.00")));
        rec.set(3, QDate::fromString(QString::fromLatin1(r.fecha), QStringLiteral("dd/MM/yyyy")));
    }
    // The grouping is set before populate, which builds the lines that toExportTable then reads.
    g.addGroupColumn(0);
    g.populate();
    const grid::ExportTable t = grid::toExportTable(g);
    const Sheet s = reportSheet(t);

    // Three records under the two groups C1 and C2 make at least five lines. The check also guards
    // the access to rows[0].
    ASSERT_GE(t.rows.size(), 5u);
    ASSERT_TRUE(t.rows[0].isGroup);
    // Captions are written in capitals. With Oculta left out, Kg Cab moves from the third column
    // to B and Fecha to C, and nothing remains for D.
    EXPECT_EQ(s.text(QStringLiteral("B1")), QStringLiteral("KG CAB"));
    EXPECT_EQ(s.text(QStringLiteral("C1")), QStringLiteral("FECHA"));
    EXPECT_FALSE(s.cells.contains(QStringLiteral("D1")));
    // The group caption alone on its line.
    EXPECT_EQ(s.text(QStringLiteral("A2")), t.rows[0].groupCaption);
    EXPECT_FALSE(s.cells.contains(QStringLiteral("B2")));
    EXPECT_FALSE(s.cells.contains(QStringLiteral("C2")));
    // The hidden column's neighbour moved into column B.
    EXPECT_EQ(s.cells.value(QStringLiteral("B3")).type, QStringLiteral("n"));
    // Row 1 has the captions and row 2 the first group, so the first record is in row 3.
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("B3")), 410.5);
    EXPECT_EQ(s.cells.value(QStringLiteral("C3")).format, QStringLiteral("dd/mm/yyyy"));
    for (const SheetCell& c : s.cells)
        EXPECT_NE(c.value, QStringLiteral("no va"));
}

TEST(ExportSpreadsheet, ColumnWidthsFollowTheContent)
{
    grid::ExportTable t;
    t.captions << QStringLiteral("Id") << QStringLiteral("Observaciones");
    // No typed values are given, so the shown texts are what gets written and measured.
    t.rows.push_back({ false, {}, { QStringLiteral("1"), QString(40, QLatin1Char('x')) }, {} });
    t.rows.push_back({ true, QString(200, QLatin1Char('g')), {}, {} });
    const Sheet s = reportSheet(t);
    // Stored widths carry the cell padding: 8.43 characters is 9.14.
    EXPECT_LT(s.widths.value(1), 10); // a long group caption does not widen it
    // 40 characters plus the cell padding and a little room: the width has to follow the longest
    // text without growing far beyond it.
    EXPECT_GT(s.widths.value(2), 42);
    EXPECT_LT(s.widths.value(2), 44);
}

// Gives each test a fresh database with two rows chosen for their differences: a whole day and a
// day with a time, yes and no, a null and a text.
class ExportRecordset : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.conn().executeNative(QStringLiteral(
            "CREATE TABLE stock (alimento TEXT, kilos DOUBLE, fecha DATETIME, activo YESNO, nota LONGTEXT)"));
        // The date is stored as the day number itself and yes as -1, so the writer has to rely on
        // the declared column types to produce a date and a boolean.
        db.conn().executeNative(QStringLiteral("INSERT INTO stock VALUES ('Maíz', 1500.5, 44260, -1, NULL)"));
        // 44260.5 is noon of the same day; the fraction is what calls for a format with the time.
        db.conn().executeNative(QStringLiteral("INSERT INTO stock VALUES ('Silo', 20, 44260.5, 0, 'x')"));
    }

    // Writes with a fixed sheet name and returns what was read back. The second and third title
    // lines may be left out.
    Sheet recordsetSheet(
        const db::Recordset& rs, const QString& title, const QString& second = {}, const QString& third = {})
    {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_TRUE(Planilla_Recordset(rs, QStringLiteral("Hoja1"), title, second, third, buf, &error))
            << error.toStdString();
        return readBack(buf.data());
    }

    test::TempDb db;
};

// The layout is fixed: titles in rows 1 to 3, field names in capitals in row 4, records from row 5
// on, whether or not all the title lines are used.
TEST_F(ExportRecordset, TitleBlockHeaderAndTypedRows)
{
    // The order makes Maíz row 5 and Silo row 6, which the cell references below depend on.
    const db::Recordset rs = db.conn().queryNative(QStringLiteral("SELECT * FROM stock ORDER BY alimento"));
    const Sheet s = recordsetSheet(rs, QStringLiteral("Proyeccion de Stock"), QStringLiteral("al 05/03/2021"));
    EXPECT_EQ(s.name, QStringLiteral("Hoja1"));
    EXPECT_EQ(s.text(QStringLiteral("A1")), QStringLiteral("Proyeccion de Stock"));
    EXPECT_EQ(s.text(QStringLiteral("A2")), QStringLiteral("al 05/03/2021"));
    EXPECT_FALSE(s.cells.contains(QStringLiteral("A3")));
    EXPECT_EQ(s.text(QStringLiteral("A4")), QStringLiteral("ALIMENTO"));
    EXPECT_EQ(s.text(QStringLiteral("E4")), QStringLiteral("NOTA"));
    EXPECT_EQ(s.text(QStringLiteral("A5")), QStringLiteral("Maíz"));
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("B5")), 1500.5);
    // The format is picked for each value and not for the column: C5 is a whole day and shows only
    // the date, C6 has a fraction and shows the time as well.
    EXPECT_EQ(s.cells.value(QStringLiteral("C5")).format, QStringLiteral("dd/mm/yyyy"));
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("C5")), 44260);
    EXPECT_EQ(s.cells.value(QStringLiteral("C6")).format, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    EXPECT_EQ(s.cells.value(QStringLiteral("D5")).type, QStringLiteral("b"));
    // The stored -1 becomes 1, the form a workbook uses for true.
    EXPECT_EQ(s.text(QStringLiteral("D5")), QStringLiteral("1"));
    EXPECT_EQ(s.text(QStringLiteral("D6")), QStringLiteral("0"));
    EXPECT_FALSE(s.cells.contains(QStringLiteral("E5"))); // null
    EXPECT_EQ(s.text(QStringLiteral("E6")), QStringLiteral("x"));
}

TEST_F(ExportRecordset, NoTitleEmptyRowsAndCurrentPosition)
{
    // The condition is false for every row, yet the result still has its five fields, so the
    // header can be written.
    const db::Recordset none = db.conn().queryNative(QStringLiteral("SELECT * FROM stock WHERE 0"));
    // Without a main title the second line is dropped, and the third appears in row 2 after
    // "Consumo Totalizado". The field names stay in row 4 all the same.
    const Sheet empty = recordsetSheet(none, QString(), QStringLiteral("ignorado"), QStringLiteral("Corral 4"));
    EXPECT_FALSE(empty.cells.contains(QStringLiteral("A1")));
    EXPECT_EQ(empty.text(QStringLiteral("A2")), QStringLiteral("Consumo Totalizado Corral 4"));
    EXPECT_EQ(empty.text(QStringLiteral("A4")), QStringLiteral("ALIMENTO"));
    EXPECT_EQ(empty.cells.size(), 6); // A2 and the five field names

    db::Recordset rs = db.conn().queryNative(QStringLiteral("SELECT alimento FROM stock ORDER BY alimento"));
    // The export starts at the recordset's current record and not at the first: after one step
    // only Silo is left, and it takes row 5. A caller that has already moved through the records
    // must go back to the start to export them all.
    rs.moveNext();
    const Sheet rest = recordsetSheet(rs, QStringLiteral("t"));
    EXPECT_EQ(rest.text(QStringLiteral("A5")), QStringLiteral("Silo"));
    EXPECT_FALSE(rest.cells.contains(QStringLiteral("A6")));
}

TEST_F(ExportRecordset, ShownThroughTheDesktopFromATemporaryFile)
{
    test::ScriptedServicesScope svc;
    const db::Recordset rs = db.conn().queryNative(QStringLiteral("SELECT * FROM stock"));
    // The returned path is the only handle on the temporary file. It is also the path given to the
    // desktop, and it is empty on failure.
    const QString path = Exportar_Excel(rs, QStringLiteral("Hoja1"), QStringLiteral("Consumo/Corral"), {}, {});
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(svc.desktop->opened, QStringList { path });
    EXPECT_TRUE(path.endsWith(QLatin1String(".xlsx")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBack(f.readAll()).text(QStringLiteral("A1")), QStringLiteral("Consumo/Corral"));
    // Closed before it is removed, since Windows does not delete a file that is still open.
    f.close();
    QFile::remove(path);
    EXPECT_TRUE(svc.messages->shown.empty());

    // Square brackets are not allowed in a sheet name, so the workbook cannot be made: the path is
    // empty, one error is shown, and the desktop is not asked to open anything, which leaves its
    // count at 1.
    EXPECT_TRUE(Exportar_Excel(rs, QStringLiteral("Hoja[1]"), QStringLiteral("t"), {}, {}).isEmpty());
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().title, QStringLiteral("Error"));
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(svc.desktop->opened.size(), 1);
}

// Follows the export button through its three endings: cancelled, saved and failed. With no answer
// prepared, the scripted file dialog counts as cancelled.
TEST(ExportSpreadsheet, ExportButtonAsksSavesAndConfirms)
{
    test::ScriptedServicesScope svc;
    grid::ExportTable t;
    t.captions << QStringLiteral("A");
    t.rows.push_back({ false, {}, { QStringLiteral("uno") }, {} });

    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(exportGridWithDialog(t, QStringLiteral("Auditoria.xls")));
    EXPECT_TRUE(svc.messages->shown.empty());

    QTemporaryDir dir;
    // The user's answer ends in .xls, but the content is in the newer format, so the file must be
    // saved as .xlsx.
    svc.files->answers.push_back(dir.filePath(QStringLiteral("Auditoria.xls")));
    EXPECT_TRUE(exportGridWithDialog(t, QStringLiteral("Auditoria.xls")));
    const QString written = dir.filePath(QStringLiteral("Auditoria.xlsx"));
    ASSERT_TRUE(QFile::exists(written));
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    // The message names the path really written, not the one the user typed, so the file can be
    // found.
    EXPECT_EQ(svc.messages->last().text, QStringLiteral(" Datos exportados en ") + written);
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Information);
    QFile f(written);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(readBack(f.readAll()).text(QStringLiteral("A2")), QStringLiteral("uno"));

    // A folder that does not exist: the failure is shown and nothing is confirmed.
    EXPECT_FALSE(ExportarReport_Excel(dir.filePath(QStringLiteral("no/existe.xlsx")), t));
    // The second message is the error alone; a confirmation as well would make it three.
    ASSERT_EQ(svc.messages->shown.size(), 2u);
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Critical);
}

// An old .xls ending is replaced, an .xlsx ending is recognised in either case and left as typed,
// and a name without an ending gets one. The spaces in a name are kept.
TEST(ExportSpreadsheet, WorkbookSuffix)
{
    EXPECT_EQ(withWorkbookSuffix(QStringLiteral("Registros.xls")), QStringLiteral("Registros.xlsx"));
    EXPECT_EQ(withWorkbookSuffix(QStringLiteral("Registros.XLSX")), QStringLiteral("Registros.XLSX"));
    EXPECT_EQ(withWorkbookSuffix(QStringLiteral("Consulta de Stock")), QStringLiteral("Consulta de Stock.xlsx"));
}
