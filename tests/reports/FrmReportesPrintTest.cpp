// The runner's "Imprimir" on both tabs and "EXPORTAR", offscreen with the dialogs scripted.
#include "reports/ui/FrmReportes.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/XlsxReadBack.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using vf::reports::ui::FrmReportes;
using Kind = vf::print::RecordingBackend::Kind;

namespace {

// A print job on a recorder, as the printer dialog would hand back; what it recorded is
// copied out when the screen lets go of the job.
class RecordedJob : public ui::print::PrintJob {
public:
    RecordedJob(print::RecordingBackend& out, int failAt)
    {
        // The job owns the recorder once attach has taken it, so a test can't look inside it and
        // reads the outside copy instead.
        auto rec = std::make_unique<Kept>(out);
        rec->failAtDrawing = failAt;
        attach(std::move(rec));
    }

private:
    // Does the copying out: it records like its base, and its destructor hands the result to the
    // caller's backend.
    struct Kept : print::RecordingBackend {
        explicit Kept(print::RecordingBackend& o)
            : out(o)
        { }
        // The cast picks the base assignment, so only the recorded state is copied. The target
        // stays as it was until this runs, and it must outlive the job.
        ~Kept() override { out = static_cast<const print::RecordingBackend&>(*this); }
        print::RecordingBackend& out;
    };
};

// The handler keeps a reference to the recorder but a copy of the failure index. Each call makes a
// fresh job, so a second print with the same handler overwrites what the first one left.
ui::print::PrinterDialogHandler recordInto(print::RecordingBackend& out, int failAt = -1)
{
    return [&out, failAt](QWidget*, const QString&) -> std::unique_ptr<ui::print::PrintJob> {
        return std::make_unique<RecordedJob>(out, failAt);
    };
}

// Opens a grouped report on a temporary data folder before each test. The session and the shared
// settings are global, so they are saved first and put back afterwards.
class RunnerPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldFolder = session().dataFolder;
        session().dataFolder = dir.path();
        // A fixed data date makes the expected texts constant: it is the end of the period in the
        // title and the date in the printed footer.
        session().fechaDatosReales = QDate(2024, 3, 15);
        oldSettings = sharedSettings();
        sharedSettings().Empresa_Denominacion = test::SmallFeedlot::kEmpresa;
        sharedSettings().Empresa_Direccion = QStringLiteral("Ruta 8 km 222");
        sharedSettings().Empresa_Telefono = QStringLiteral("02477-421234");
        sharedSettings().Empresa_Mail = QStringLiteral("admin@laesperanza.com.ar");
        // A period, a text filter and a numeric one; kilos summed, heads averaged.
        using report_designer::FilterSlot;
        report_designer::ReportDefinition d;
        d.nombre = QStringLiteral("Descargas");
        // Dates inside the number signs are month first: 03 31 2024 is 31 March. The clause is
        // held in one variable because the query and the period filter must carry the same text.
        const QString fecha = QStringLiteral("v.Fecha between #03 01 2024# and #03 31 2024#");
        report_designer::ReportOption o;
        o.nombre = QStringLiteral("Por Corral");
        // "Nota" is a plain column: its value is carried into the group totals, hidden.
        o.sql = QStringLiteral(
                    "SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'], d.Cabezas AS [Cab^], "
                    "'Oculto' AS Nota FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE ")
            + fecha + QStringLiteral(" AND d.Descripcion like 'CORRAL 1' AND d.Kg_Real >= 5 ORDER BY v.Fecha");
        o.filtros[0] = FilterSlot { QStringLiteral("Periodo"), QStringLiteral("Fecha"), fecha, {} };
        // The period has its own date fields, so the filter combos count from the slot after it:
        // slot 1 is CmbFiltro0 and slot 2 is CmbFiltro1.
        o.filtros[1] = FilterSlot { QStringLiteral("Corral:"), QStringLiteral("Texto"),
            QStringLiteral("d.Descripcion like 'CORRAL 1'"),
            QStringLiteral("SELECT DISTINCT Descripcion FROM lectura_descarga ORDER BY Descripcion") };
        o.filtros[2] = FilterSlot { QStringLiteral("Kilos desde:"), QStringLiteral("Numerico"),
            QStringLiteral("d.Kg_Real >= 5"), {} };
        d.opciones = { o };
        w = std::make_unique<FrmReportes>(f.conn(), f.addReporte(d), d.nombre);
        w->show();
        // A fatal failure during set-up makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The timer handler is called by hand so that nothing depends on elapsed time. It comes
        // before the filters are touched.
        w->Timer1_Timer();
        // Only the start is moved. The end stays at the data date, which gives the title its
        // 01/03/2024 to 15/03/2024.
        w->findChild<QDateEdit*>(QStringLiteral("DTdesde"))->setDate(QDate(2024, 3, 1));
        auto* corral = w->findChild<QComboBox*>(QStringLiteral("CmbFiltro0"));
        // As a LIKE pattern this matches any corral, yet it still counts as a chosen filter and
        // appears in the title.
        corral->setEditText(QStringLiteral("%"));
        auto* agrupado = w->findChild<QComboBox*>(QStringLiteral("CmbColum"));
        // findText gives -1 for an unknown caption, which would leave no column chosen. The
        // grouping assertion in the first test would then fail.
        agrupado->setCurrentIndex(agrupado->findText(QStringLiteral("Corral")));
        // The load must come first, since the refresh and the timer handler work on the rows it
        // brings. The tests count on the group totals being there after these three calls.
        w->CmdVer_Click();
        w->grilla()->refresh();
        w->T1_Timer();
    }
    void TearDown() override
    {
        // The form goes first, so that it never lives on with the restored settings or folder.
        w.reset();
        sharedSettings() = oldSettings;
        session().dataFolder = oldFolder;
    }
    // The reference belongs to the form's grid and is valid only while the form exists.
    grid::GridModel& m() { return w->grilla()->model(); }
    // The name has to be that of an existing push button, because the lookup result is used
    // directly.
    void click(const char* name) { w->findChild<QPushButton*>(QLatin1String(name))->click(); }
    // "Imprimir" on "Datos", the preview rendered into a PDF file of that name.
    QString imprimirDatos(const QString& nombre)
    {
        const QString pdf = dir.filePath(nombre);
        // The handler stands in for the preview window and draws the same pages into a PDF. It
        // captures locals by reference, so the previous handler must be back before this method
        // returns.
        auto previous = ui::print::setPreviewHandler([&](const QString&, const ui::print::PreviewRender& render) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            render(&printer);
        });
        w->findChild<QTabWidget*>(QStringLiteral("Tabb"))->setCurrentIndex(0);
        click("CmdImprimir");
        ui::print::setPreviewHandler(std::move(previous));
        return pdf;
    }

    test::ScriptedServicesScope svc;
    test::SmallFeedlot f;
    QTemporaryDir dir;
    QString oldFolder;
    SharedSettings oldSettings;
    std::unique_ptr<FrmReportes> w;
};

// The -layout option keeps what is printed side by side on one text line, which the per-line
// checks need, and the final dash sends the text to standard output. If the tool can't start, the
// result is empty and the checks for expected texts fail.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(RunnerPrint, ImprimirPreviewsTheGridWithItsTitleAndFooters)
{
    ASSERT_TRUE(m().isGrouped());
    ASSERT_GT(m().recordCount(), 2);
    const grid::ExportTable t = grid::toExportTable(m());
    QString grupo;
    // Takes the first group caption that isn't empty, to look for it on paper later.
    for (const auto& r : t.rows)
        if (r.isGroup && grupo.isEmpty())
            grupo = r.groupCaption;
    // Every string contains the empty one, so without this the search for the caption would prove
    // nothing.
    ASSERT_FALSE(grupo.isEmpty());

    const QString pdf = imprimirDatos(QStringLiteral("descargas.pdf"));
    EXPECT_TRUE(svc.messages->shown.empty()) << svc.messages->texts().join('\n').toStdString();

    // The corral filter was chosen ("%"), the kilos filter left at "Seleccione...".
    EXPECT_EQ(w->tituloImpresion(), QStringLiteral("Descargas - Desde: 01/03/2024 Hasta: 15/03/2024\r\nCorral: %"));
    const QString text = pdfText(pdf);
    for (const QString& shown : { QStringLiteral("Descargas - Desde: 01/03/2024 Hasta: 15/03/2024"),
             QStringLiteral("Corral: %"), QStringLiteral("Feedlot La Esperanza - Ruta 8 km 222 - 02477-421234"),
             QStringLiteral("Velmor FeedLot - 15/03/2024"), QStringLiteral("TOTAL GRUPAL"),
             QStringLiteral("TOTAL GENERAL"), grupo })
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    // A filter left unchosen must not add its line to the title.
    EXPECT_FALSE(text.contains(QStringLiteral("Kilos desde:")));
}

TEST_F(RunnerPrint, ImprimirOnTheChartTabPrintsItLandscapeWithTheLogo)
{
    w->findChild<QTabWidget*>(QStringLiteral("Tabb"))->setCurrentIndex(1);
    // A cancelled printer dialog: nothing said, nothing printed.
    auto previous = ui::print::setPrinterDialogHandler([](QWidget*, const QString&) { return nullptr; });
    click("CmdImprimir");
    EXPECT_TRUE(svc.messages->shown.empty()) << svc.messages->texts().join('\n').toStdString();

    print::RecordingBackend rec;
    ui::print::setPrinterDialogHandler(recordInto(rec));
    click("CmdImprimir");
    EXPECT_TRUE(svc.messages->shown.empty()) << svc.messages->texts().join('\n').toStdString();
    // True only if the job was already released when the click returned, because the recorder is
    // filled at that moment.
    EXPECT_TRUE(rec.ended());
    EXPECT_EQ(rec.pageCount(), 1);
    ASSERT_FALSE(rec.ops.empty());
    EXPECT_EQ(rec.ops.front().orientation, print::Orientation::Landscape);
    const auto pictures = rec.opsOf(Kind::Picture);
    // Fatal, because both pictures are indexed below. They are compared in drawing order.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].rect.topLeft(), QPointF(500, 1500));
    EXPECT_EQ(pictures[1].rect.topLeft(), QPointF(14000, 20));

    // A printer failing on the logo: the job dropped, the runner's message.
    print::RecordingBackend broken;
    // The returned handler is ignored here: the original one is still held in previous and goes
    // back after the click.
    ui::print::setPrinterDialogHandler(recordInto(broken, 1));
    click("CmdImprimir");
    ui::print::setPrinterDialogHandler(std::move(previous));
    EXPECT_TRUE(broken.aborted());
    EXPECT_FALSE(broken.ended());
    // The cancelled and the successful print said nothing, so this is the only message so far.
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().text,
        QStringLiteral("Error 482 (Error de impresora) en procedimiento CmdImprimir_Click de Formulario FrmReportes"));
    EXPECT_EQ(svc.messages->last().title, QStringLiteral("Error en CmdImprimir_Click "));
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Critical);
}

TEST_F(RunnerPrint, ExportarWritesTheGridAsTypedCells)
{
    // Cancelled: quiet.
    click("CmdExportar");
    EXPECT_TRUE(svc.messages->shown.empty()) << svc.messages->texts().join('\n').toStdString();
    // No answer was queued, which the scripted dialog treats as a cancel, but the request itself
    // is still recorded.
    ASSERT_EQ(svc.files->saved.size(), 1u);
    EXPECT_EQ(svc.files->saved[0].caption, QStringLiteral("Seleccione la carpeta de destino"));
    EXPECT_EQ(svc.files->saved[0].dir, dir.path());
    EXPECT_TRUE(svc.files->saved[0].filter.contains(QLatin1String("*.xlsx")));

    // The name has no extension on purpose: the export must add it, so descargas becomes
    // descargas.xlsx in the message and on disk.
    const QString file = dir.filePath(QStringLiteral("descargas"));
    svc.files->answers.push_back(file);
    click("CmdExportar");
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral(" Datos exportados en ") + file + QStringLiteral(".xlsx"));
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Information);
    QFile xlsx(file + QStringLiteral(".xlsx"));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    const test::Sheet s = test::readBack(xlsx.readAll());
    const grid::ExportTable t = grid::toExportTable(m());
    ASSERT_GE(t.captions.size(), 2);
    // Turns a zero-based column and a one-based row into a cell name: 0 and 1 give A1, 2 and 5
    // give C5. One letter is enough for up to 26 columns.
    auto ref = [](int col, int row) { return QString(QChar(u'A' + col)) + QString::number(row); };
    for (int c = 0; c < t.captions.size(); ++c)
        EXPECT_EQ(s.text(ref(c, 1)), t.captions[c].toUpper());
    EXPECT_TRUE(t.captions.contains(QStringLiteral("Fecha")));
    // Row 2 is the first group's caption; the records below it have a date and numbers.
    ASSERT_TRUE(t.rows.front().isGroup);
    EXPECT_EQ(s.text(QStringLiteral("A2")), t.rows.front().groupCaption);
    bool registro = false;
    // Stops at the first row that qualifies. Captions and totals can sit among the records, so no
    // fixed row number is assumed.
    for (int r = 3; r < 3 + int(t.rows.size()) && !registro; ++r) {
        bool fecha = false;
        bool numero = false;
        for (int c = 0; c < t.captions.size(); ++c) {
            const test::SheetCell cell = s.cells.value(ref(c, r));
            // A sheet stores dates as numbers too, so the type is "n" in both cases and only the
            // format tells a date from a quantity.
            fecha |= cell.type == QLatin1String("n") && cell.format == QLatin1String("dd/mm/yyyy");
            numero |= cell.type == QLatin1String("n") && !cell.format.contains(QLatin1String("yy"));
        }
        // Both kinds have to turn up in the same row, which is what marks a record.
        registro = fecha && numero;
    }
    EXPECT_TRUE(registro);

    // A failed export tells its error and no confirmation follows.
    svc.files->answers.push_back(dir.filePath(QStringLiteral("no/existe/descargas.xlsx")));
    click("CmdExportar");
    // One confirmation from the good export plus one error. A third message would mean that the
    // failure was also confirmed.
    ASSERT_EQ(svc.messages->shown.size(), 2u);
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Critical);
    EXPECT_FALSE(svc.messages->last().text.startsWith(QLatin1String(" Datos exportados")));
}

// What the total records carry hidden (white on white) is neither exported nor printed; the
// sheet ends with the footer line the grid shows.
TEST_F(RunnerPrint, ExportAndPrintCarryWhatTheGridShows)
{
    const QString file = dir.filePath(QStringLiteral("totales.xlsx"));
    svc.files->answers.push_back(file);
    click("CmdExportar");
    QFile xlsx(file);
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    const test::Sheet s = test::readBack(xlsx.readAll());
    const grid::ExportTable t = grid::toExportTable(m());
    // Finds a column letter by caption. An unknown caption gives -1 and so the character before A,
    // hence the assertion that follows.
    const auto columna
        = [&](const QString& caption) { return QString(QChar(char16_t(u'A' + t.captions.indexOf(caption)))); };
    ASSERT_GE(t.captions.indexOf(QStringLiteral("Nota")), 0);
    // One header row, the table rows and then the footer: with 10 rows the footer is row 12 and
    // the loop covers rows 2 to 11.
    const int ultima = 1 + int(t.rows.size()) + 1;
    int totales = 0;
    for (int r = 2; r < ultima; ++r) {
        const QString fila = QString::number(r);
        if (s.text(QStringLiteral("A") + fila) != QLatin1String("TOTAL GRUPAL"))
            continue;
        ++totales;
        EXPECT_EQ(s.text(columna(QStringLiteral("Nota")) + fila), QString()) << fila.toStdString();
        EXPECT_EQ(s.cells.value(columna(QStringLiteral("Kg")) + fila).type, QStringLiteral("n"));
    }
    // Without at least one total row the checks inside the loop would never have run.
    EXPECT_GT(totales, 0);
    const QString pie = QString::number(ultima);
    EXPECT_EQ(s.text(QStringLiteral("A") + pie), QStringLiteral("TOTAL GENERAL"));
    const test::SheetCell kg = s.cells.value(columna(QStringLiteral("Kg")) + pie);
    EXPECT_EQ(kg.type, QStringLiteral("n"));
    EXPECT_EQ(kg.format, QStringLiteral("#,##0.00"));
    // The sheet holds the bare number and the grid a formatted text, so the number is formatted
    // the same way first. Model column 2 is Kg, third in the query.
    EXPECT_EQ(fmt::Format(kg.value.toDouble(), QStringLiteral("#,##0.00")), m().column(2)->footerText());

    const QStringList lineas = pdfText(imprimirDatos(QStringLiteral("totales.pdf"))).split(QLatin1Char('\n'));
    int impresos = 0;
    for (const QString& l : lineas) {
        if (l.contains(QLatin1String("TOTAL GRUPAL"))) {
            ++impresos;
            EXPECT_FALSE(l.contains(QLatin1String("Oculto"))) << l.toStdString();
        }
    }
    // Paper and sheet must show the same number of group totals, which also proves that the loop
    // above found them.
    EXPECT_EQ(impresos, totales);
}
