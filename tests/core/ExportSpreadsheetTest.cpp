#include "core/export/SpreadsheetExport.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "support/ScriptedServices.h"
#include "support/TempDb.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace vf;
using namespace vf::spreadsheet;

namespace {

struct SheetCell {
    QString type; // "n" number, "s" text, "b" boolean
    QString value; // the number as written, or the text
    QString format; // the number format code ("" for general)
};

// A written workbook read back from its XML parts.
struct Sheet {
    QString name;
    QMap<QString, SheetCell> cells; // by reference, "A1"
    QMap<int, double> widths; // by column, from 1

    QString text(const QString& ref) const { return cells.value(ref).value; }
    double number(const QString& ref) const { return cells.value(ref).value.toDouble(); }
};

QByteArray part(const QString& file, const QString& name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), file, name });
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

Sheet readBack(const QByteArray& xlsx)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(xlsx);
    f.close();

    Sheet sheet;
    QStringList shared;
    QXmlStreamReader ss(part(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();

    QMap<int, QString> numFmts = { { 14, QStringLiteral("d/m/yyyy") } };
    QList<int> xfFormats;
    QXmlStreamReader st(part(file, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        const auto token = st.readNext();
        if (token == QXmlStreamReader::StartElement && st.name() == QLatin1String("numFmt"))
            numFmts[st.attributes().value(QLatin1String("numFmtId")).toInt()]
                = st.attributes().value(QLatin1String("formatCode")).toString();
        if (st.name() == QLatin1String("cellXfs"))
            inCellXfs = token == QXmlStreamReader::StartElement;
        if (inCellXfs && token == QXmlStreamReader::StartElement && st.name() == QLatin1String("xf"))
            xfFormats << st.attributes().value(QLatin1String("numFmtId")).toInt();
    }

    QXmlStreamReader wb(part(file, QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet"))
            sheet.name = wb.attributes().value(QLatin1String("name")).toString();

    QXmlStreamReader x(part(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    int style = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("col")) {
            const int from = x.attributes().value(QLatin1String("min")).toInt();
            sheet.widths[from] = x.attributes().value(QLatin1String("width")).toDouble();
        } else if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
            style = x.attributes().value(QLatin1String("s")).toInt();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            SheetCell c;
            c.type = type.isEmpty() ? QStringLiteral("n") : type;
            c.value = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            c.format = style < xfFormats.size() ? numFmts.value(xfFormats[style]) : QString();
            sheet.cells[ref] = c;
        }
    }
    return sheet;
}

Sheet reportSheet(const grid::ExportTable& t)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(Planilla_Reporte(t, buf, &error)) << error.toStdString();
    return readBack(buf.data());
}

class SeparatorsScope {
public:
    explicit SeparatorsScope(QChar decimal)
        : m_saved(fmt::separators())
    {
        fmt::setSeparators({ decimal, decimal == u',' ? QLatin1Char('.') : QLatin1Char(',') });
    }
    ~SeparatorsScope() { fmt::setSeparators(m_saved); }

private:
    fmt::Separators m_saved;
};

} // namespace

TEST(ExportSpreadsheet, ReportCellTypesFromShownTexts)
{
    struct Case {
        QChar decimal;
        QString text;
        QString type;
        double number; // numbers, dates and times: the value written
        QString format;
    };
    const std::vector<Case> cases = {
        { u',', QStringLiteral("1.234,50"), QStringLiteral("n"), 1234.5, {} },
        { u',', QStringLiteral("-12,5"), QStringLiteral("n"), -12.5, {} },
        { u'.', QStringLiteral("1,234.50"), QStringLiteral("n"), 1234.5, {} },
        { u'.', QStringLiteral("12.5"), QStringLiteral("n"), 12.5, {} },
        { u',', QStringLiteral("05/03/2021"), QStringLiteral("n"), 44260, QStringLiteral("dd/mm/yyyy") },
        { u',', QStringLiteral("05/03/2021 10:30"), QStringLiteral("n"), 44260.4375,
            QStringLiteral("dd/mm/yyyy hh:mm:ss") },
        { u',', QStringLiteral("07:30"), QStringLiteral("n"), 0.3125, QStringLiteral("hh:mm:ss") },
        { u',', QStringLiteral("Corral Norte"), QStringLiteral("s"), 0, {} },
        { u',', QStringLiteral("20-12345678-9"), QStringLiteral("s"), 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " with decimal " + QString(c.decimal).toStdString());
        SeparatorsScope sep(c.decimal);
        grid::ExportTable t;
        t.captions << QStringLiteral("Valor");
        t.rows.push_back({ false, {}, { c.text }, {} });
        const Sheet s = reportSheet(t);
        const SheetCell cell = s.cells.value(QStringLiteral("A2"));
        EXPECT_EQ(cell.type, c.type);
        if (c.type == QLatin1String("s"))
            EXPECT_EQ(cell.value, c.text);
        else
            EXPECT_NEAR(cell.value.toDouble(), c.number, 1e-9);
        EXPECT_EQ(cell.format, c.format);
    }
}

TEST(ExportSpreadsheet, ReportFromGridSkipsHiddenColumnsAndWritesGroupCaptions)
{
    SeparatorsScope sep(u',');
    grid::GridModel g;
    g.addColumn(0, QStringLiteral("Corral"));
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
        rec.set(2, r.kg, fmt::Format(r.kg, QStringLiteral("#,##0.00")));
        rec.set(3, QString::fromLatin1(r.fecha));
    }
    g.addGroupColumn(0);
    g.populate();
    const grid::ExportTable t = grid::toExportTable(g);
    const Sheet s = reportSheet(t);

    ASSERT_GE(t.rows.size(), 5u);
    ASSERT_TRUE(t.rows[0].isGroup);
    EXPECT_EQ(s.text(QStringLiteral("B1")), QStringLiteral("KG CAB"));
    EXPECT_EQ(s.text(QStringLiteral("C1")), QStringLiteral("FECHA"));
    EXPECT_FALSE(s.cells.contains(QStringLiteral("D1")));
    // The group caption alone on its line.
    EXPECT_EQ(s.text(QStringLiteral("A2")), t.rows[0].groupCaption);
    EXPECT_FALSE(s.cells.contains(QStringLiteral("B2")));
    EXPECT_FALSE(s.cells.contains(QStringLiteral("C2")));
    // The hidden column's neighbour moved into column B.
    EXPECT_EQ(s.cells.value(QStringLiteral("B3")).type, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("B3")), 410.5);
    EXPECT_EQ(s.cells.value(QStringLiteral("C3")).format, QStringLiteral("dd/mm/yyyy"));
    for (const SheetCell& c : s.cells)
        EXPECT_NE(c.value, QStringLiteral("no va"));
}

TEST(ExportSpreadsheet, ColumnWidthsFollowTheContent)
{
    grid::ExportTable t;
    t.captions << QStringLiteral("Id") << QStringLiteral("Observaciones");
    t.rows.push_back({ false, {}, { QStringLiteral("1"), QString(40, QLatin1Char('x')) }, {} });
    t.rows.push_back({ true, QString(200, QLatin1Char('g')), {}, {} });
    const Sheet s = reportSheet(t);
    // Stored widths carry the cell padding: 8.43 characters is 9.14.
    EXPECT_LT(s.widths.value(1), 10); // a long group caption does not widen it
    EXPECT_GT(s.widths.value(2), 42);
    EXPECT_LT(s.widths.value(2), 44);
}

class ExportRecordset : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.conn().executeNative(QStringLiteral(
            "CREATE TABLE stock (alimento TEXT, kilos DOUBLE, fecha DATETIME, activo YESNO, nota LONGTEXT)"));
        db.conn().executeNative(QStringLiteral("INSERT INTO stock VALUES ('Maíz', 1500.5, 44260, -1, NULL)"));
        db.conn().executeNative(QStringLiteral("INSERT INTO stock VALUES ('Silo', 20, 44260.5, 0, 'x')"));
    }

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

TEST_F(ExportRecordset, TitleBlockHeaderAndTypedRows)
{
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
    EXPECT_EQ(s.cells.value(QStringLiteral("C5")).format, QStringLiteral("dd/mm/yyyy"));
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("C5")), 44260);
    EXPECT_EQ(s.cells.value(QStringLiteral("C6")).format, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    EXPECT_EQ(s.cells.value(QStringLiteral("D5")).type, QStringLiteral("b"));
    EXPECT_EQ(s.text(QStringLiteral("D5")), QStringLiteral("1"));
    EXPECT_EQ(s.text(QStringLiteral("D6")), QStringLiteral("0"));
    EXPECT_FALSE(s.cells.contains(QStringLiteral("E5"))); // null
    EXPECT_EQ(s.text(QStringLiteral("E6")), QStringLiteral("x"));
}

TEST_F(ExportRecordset, NoTitleEmptyRowsAndCurrentPosition)
{
    const db::Recordset none = db.conn().queryNative(QStringLiteral("SELECT * FROM stock WHERE 0"));
    const Sheet empty = recordsetSheet(none, QString(), QStringLiteral("ignorado"), QStringLiteral("Corral 4"));
    EXPECT_FALSE(empty.cells.contains(QStringLiteral("A1")));
    EXPECT_EQ(empty.text(QStringLiteral("A2")), QStringLiteral("Consumo Totalizado Corral 4"));
    EXPECT_EQ(empty.text(QStringLiteral("A4")), QStringLiteral("ALIMENTO"));
    EXPECT_EQ(empty.cells.size(), 6); // A2 and the five field names

    db::Recordset rs = db.conn().queryNative(QStringLiteral("SELECT alimento FROM stock ORDER BY alimento"));
    rs.moveNext();
    const Sheet rest = recordsetSheet(rs, QStringLiteral("t"));
    EXPECT_EQ(rest.text(QStringLiteral("A5")), QStringLiteral("Silo"));
    EXPECT_FALSE(rest.cells.contains(QStringLiteral("A6")));
}

TEST_F(ExportRecordset, ShownThroughTheDesktopFromATemporaryFile)
{
    test::ScriptedServicesScope svc;
    const db::Recordset rs = db.conn().queryNative(QStringLiteral("SELECT * FROM stock"));
    const QString path = Exportar_Excel(rs, QStringLiteral("Hoja1"), QStringLiteral("Consumo/Corral"), {}, {});
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(svc.desktop->opened, QStringList { path });
    EXPECT_TRUE(path.endsWith(QLatin1String(".xlsx")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBack(f.readAll()).text(QStringLiteral("A1")), QStringLiteral("Consumo/Corral"));
    f.close();
    QFile::remove(path);
    EXPECT_TRUE(svc.messages->shown.empty());

    EXPECT_TRUE(Exportar_Excel(rs, QStringLiteral("Hoja[1]"), QStringLiteral("t"), {}, {}).isEmpty());
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().title, QStringLiteral("Error"));
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(svc.desktop->opened.size(), 1);
}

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
    svc.files->answers.push_back(dir.filePath(QStringLiteral("Auditoria.xls")));
    EXPECT_TRUE(exportGridWithDialog(t, QStringLiteral("Auditoria.xls")));
    const QString written = dir.filePath(QStringLiteral("Auditoria.xlsx"));
    ASSERT_TRUE(QFile::exists(written));
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral(" Datos exportados en ") + written);
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Information);
    QFile f(written);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(readBack(f.readAll()).text(QStringLiteral("A2")), QStringLiteral("uno"));

    // A folder that does not exist: the failure is shown and nothing is confirmed.
    EXPECT_FALSE(ExportarReport_Excel(dir.filePath(QStringLiteral("no/existe.xlsx")), t));
    ASSERT_EQ(svc.messages->shown.size(), 2u);
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Critical);
}

TEST(ExportSpreadsheet, WorkbookSuffix)
{
    EXPECT_EQ(withWorkbookSuffix(QStringLiteral("Registros.xls")), QStringLiteral("Registros.xlsx"));
    EXPECT_EQ(withWorkbookSuffix(QStringLiteral("Registros.XLSX")), QStringLiteral("Registros.XLSX"));
    EXPECT_EQ(withWorkbookSuffix(QStringLiteral("Consulta de Stock")), QStringLiteral("Consulta de Stock.xlsx"));
}
