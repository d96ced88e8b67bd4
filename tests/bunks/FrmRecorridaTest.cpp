// The bunk-round report window offscreen, with a temporary data folder for its settings files.
#include "bunks/ui/FrmRecorrida.h"

#include "bunks/GrupoRecorrida.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/cloud/CloudDouble.h"

#include "core/cloud/Ajustes.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vf;
using vf::bunks::ui::FrmRecorrida;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Tests the round report together with the small files that keep its hidden columns, column order
// and grouping between windows. Opening a second window on the same temporary folder plays the
// part of a restart: what the first one wrote must come back. Grouping is done in two steps, the
// grid at once and the total records when a timer fires, so tests wait for the timer before they
// count totals. Printing, export and upload are checked from their output: the text of the PDFs,
// the files written and the rows in a cloud double.
class VentanaRecorrida : public ::testing::Test {
protected:
    // The members already exist when this runs, but no window does. The folder has to be set
    // before one opens, since its settings files are kept there.
    void SetUp() override
    {
        resetSession();
        session().dataFolder = dir.path();
        session().fechaDatosReales = Feedlot::kDia;
    }
    // Session and settings are global, so changes made by a test, such as its company or cloud
    // data, must not reach the next one.
    void TearDown() override
    {
        resetSession();
        resetSharedSettings();
    }
    // A new window has an empty grid; the click on CmdVer loads it. Tests that check the state
    // before loading build the window themselves.
    std::unique_ptr<FrmRecorrida> abrir()
    {
        auto w = std::make_unique<FrmRecorrida>(f.conn());
        click(*w, "CmdVer");
        return w;
    }
    // ASSERT_NE needs a function returning void and leaves only this helper, so after a failure
    // here the calling test still goes on.
    static void click(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // Follows the order of columns(), the same in which captions() lists the definitions, so the
    // two lists can be compared directly.
    static QStringList visibles(FrmRecorrida& w)
    {
        QStringList out;
        for (const grid::Column* c : w.report()->model().columns())
            if (c->isVisible())
                out << c->caption();
        return out;
    }
    // Gives null when no entry has exactly this caption; callers use the result without a check.
    static QListWidgetItem* entrada(FrmRecorrida& w, const QString& caption)
    {
        auto* l = w.findChild<QListWidget*>(QStringLiteral("List"));
        const auto found = l->findItems(caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    static QByteArray leer(const QString& path)
    {
        QFile file(path);
        // The marker tells a missing file from an empty one, which several tests expect to exist
        // with nothing in it.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Picks a combo entry as the user does.
    static void elegir(FrmRecorrida& w, const QString& texto)
    {
        auto* box = w.findChild<QComboBox*>(QStringLiteral("CmbColum"));
        const int i = box->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        box->setCurrentIndex(i);
        // Setting the index does not emit activated, so the user's choice is completed by hand.
        emit box->activated(i);
    }
    // Lets the grouping's timer fire.
    static void esperarTotales(FrmRecorrida& w)
    {
        QElapsedTimer t;
        t.start();
        // Returns at once if the timer is not running. Otherwise events are processed until it
        // stops or five seconds pass, and the check below fails in the second case.
        while (w.temporizador()->isActive() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(w.temporizador()->isActive());
    }
    // The total records' texts of one item, in record order.
    static QStringList totales(FrmRecorrida& w, int item)
    {
        // Picks out the totals by the report's own test for them, so detail records never count,
        // wherever the grouping puts them.
        QStringList out;
        for (const auto& r : w.report()->model().records())
            if (bunks::recorrida::esTotalAgrupado(*r))
                out << r->text(item);
        return out;
    }
    static QStringList captions()
    {
        // Taken from the report's own column definitions, so a new column needs no change in the
        // tests that compare whole lists.
        QStringList out;
        for (const auto& c : bunks::recorrida::columnas())
            out << c.caption;
        return out;
    }

    // Declared first and so destroyed last: the folder outlives the services and the database.
    QTemporaryDir dir;
    test::ScriptedServicesScope svc;
    Feedlot f;
};

TEST_F(VentanaRecorrida, FirstStartShowsEveryColumnAndCreatesBothFilesEmpty)
{
    FrmRecorrida w(f.conn());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Informe Recorrida"));
    EXPECT_EQ(w.report()->model().recordCount(), 0);
    click(w, "CmdVer");
    EXPECT_EQ(w.report()->model().recordCount(), 4);
    EXPECT_EQ(visibles(w), captions());
    // An empty result means the file exists; a missing one would read as the marker text.
    EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray());
    EXPECT_EQ(leer(FrmRecorrida::archivoOrden()), QByteArray());
    EXPECT_EQ(w.report()->model().column(3)->footerText(), QStringLiteral("EXISTENCIA FINAL"));
    // The sum over the three pens: 100 + 50 + 30 = 180.
    EXPECT_EQ(w.report()->model().column(5)->footerText(), QStringLiteral("180"));
    EXPECT_EQ(w.referencias()->model().recordCount(), 15);
    EXPECT_EQ(w.referencias()->model().record(5)->text(0),
        QStringLiteral("TC AYER: Kilos Tal Cual de Alimento Descargado en el Corral el ultimo dia que hay datos. "));
}

TEST_F(VentanaRecorrida, OwnerFilterReloadsWithThatOwnersBatches)
{
    auto w = abrir();
    auto* box = w->findChild<QComboBox*>(QStringLiteral("CmbFiltro"));
    const int nata = box->findData(f.ids().laNata);
    // Index 0 shows all owners and -1 means not found, so the owner must be above both.
    ASSERT_GT(nata, 0);
    // Unlike the grouping combo, this filter reloads on the index change alone, with neither
    // activated nor CmdVer.
    box->setCurrentIndex(nata);
    ASSERT_EQ(w->report()->model().recordCount(), 1);
    EXPECT_EQ(w->report()->model().record(0)->text(0), QStringLiteral("ESTANCIA LA ÑATA"));
    box->setCurrentIndex(0);
    EXPECT_EQ(w->report()->model().recordCount(), 4);
}

TEST_F(VentanaRecorrida, UntickedColumnsAreWrittenAndHiddenAgain)
{
    {
        auto w = abrir();
        entrada(*w, QStringLiteral("Lectura"))->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(w->report()->model().column(24)->isVisible());
        // The file is written at the moment of unticking, not when the window closes.
        EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray("Lectura\r\n"));
        entrada(*w, QStringLiteral("Dueño"))->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(w->report()->model().column(0)->isVisible());
        // The file is Latin-1, one byte for the ñ, with a line end after each caption. Dueño was
        // unticked second but stands first, so the lines do not follow the order of the clicks.
        EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray("Due\xf1o\r\nLectura\r\n"));
        // Loading again must not bring back a column the user has hidden.
        click(*w, "CmdVer");
        EXPECT_FALSE(w->report()->model().column(24)->isVisible());
    }
    // The first window is gone by now, so this one can know the hidden columns only from the file.
    auto w = abrir();
    QStringList esperado = captions();
    esperado.removeAll(QStringLiteral("Lectura"));
    esperado.removeAll(QStringLiteral("Dueño"));
    EXPECT_EQ(visibles(*w), esperado);
    EXPECT_EQ(entrada(*w, QStringLiteral("Dueño"))->checkState(), Qt::Unchecked);
    EXPECT_EQ(entrada(*w, QStringLiteral("Tropa"))->checkState(), Qt::Checked);
}

TEST_F(VentanaRecorrida, DraggedOrderIsKeptUntilTheDefaultView)
{
    {
        auto w = abrir();
        entrada(*w, QStringLiteral("Lectura"))->setCheckState(Qt::Unchecked);
        grid::GridModel& g = w->report()->model();
        // Moves the third column to the front. column() keeps counting by definition, while
        // columnAt() follows the position on screen.
        g.moveColumn(g.column(2), 0, true);
        const QStringList lineas
            = QString::fromLatin1(leer(FrmRecorrida::archivoOrden())).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lineas.size(), 29); // 28 lines, each ended
        // Each line is a caption and its position, listed in definition order. With Tropa moved
        // from 2 to 0, Dueño shifts from 0 to 1 and the last column stays at 27.
        EXPECT_EQ(lineas[0], QStringLiteral("Due\u00f1o:1"));
        EXPECT_EQ(lineas[2], QStringLiteral("Tropa:0"));
        EXPECT_EQ(lineas[27], QStringLiteral("Fec. U.P.:27"));
    }
    auto w = abrir();
    EXPECT_EQ(w->report()->model().columnAt(0)->caption(), QStringLiteral("Tropa"));
    EXPECT_EQ(w->report()->model().columnAt(1)->caption(), QStringLiteral("Dueño"));

    // Written by hand so that the default view has a stored grouping to clear.
    QFile grupo(FrmRecorrida::archivoGrupo());
    ASSERT_TRUE(grupo.open(QIODevice::WriteOnly));
    grupo.write("2\r\n");
    // Closing flushes the text to disk before the window touches the same file.
    grupo.close();
    click(*w, "CmdDef");
    EXPECT_EQ(leer(FrmRecorrida::archivoOrden()), QByteArray());
    EXPECT_EQ(leer(FrmRecorrida::archivoGrupo()), QByteArray());
    EXPECT_EQ(w->report()->model().columnAt(0)->caption(), QStringLiteral("Dueño"));
    // The default view resets order and grouping but not the ticks: Lectura stays hidden and stays
    // in its file.
    EXPECT_FALSE(w->report()->model().column(24)->isVisible());
    EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray("Lectura\r\n"));
}

TEST_F(VentanaRecorrida, PrintPreviewsTheReportThenTheLegend)
{
    // The printed heading takes the company's name and address from the shared settings, which are
    // filled here from the database row.
    copiarMiEmpresa(f.conn().query(QStringLiteral("select * from mi_empresa")).row(0), sharedSettings());
    auto w = abrir();
    QStringList textos;
    // Each preview is rendered to its own PDF, numbered by the texts collected so far, and turned
    // into text. The handler holds locals by reference, so the previous one is put back right
    // after the click.
    auto previous = ui::print::setPreviewHandler([&](const QString&, const ui::print::PreviewRender& render) {
        const QString pdf = dir.filePath(QStringLiteral("p%1.pdf").arg(textos.size()));
        {
            // The inner scope destroys the printer, which completes the file before pdftotext
            // opens it.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            render(&printer);
        }
        QProcess p;
        // Needs pdftotext on the path. If it cannot start, the text is empty and the checks on the
        // contents fail.
        p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        p.waitForFinished(20000);
        textos << QString::fromUtf8(p.readAllStandardOutput());
    });
    click(*w, "CmdImprimir");
    ui::print::setPreviewHandler(std::move(previous));
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[0].contains(QStringLiteral("Informe Recorrida - 15/03/2024"))) << textos[0].toStdString();
    EXPECT_TRUE(textos[0].contains(QStringLiteral("Velmor FeedLot - 15/03/2024")));
    EXPECT_TRUE(textos[0].contains(QStringLiteral("EXISTENCIA")));
    EXPECT_TRUE(textos[0].contains(Feedlot::kEmpresa + QStringLiteral(" - Ruta 8 km 222")));
    EXPECT_TRUE(textos[1].contains(QStringLiteral("Referencias Informe Recorrida - 15/03/2024")))
        << textos[1].toStdString();
    EXPECT_TRUE(textos[1].contains(QStringLiteral("U.P.: Ultima Pesada.")));
}

TEST_F(VentanaRecorrida, ExcelWritesTheWorkbookChosen)
{
    auto w = abrir();
    const QString file = dir.filePath(QStringLiteral("recorrida.xls"));
    svc.files->answers.push_back(file);
    w->findChild<QAction*>(QStringLiteral("excel"))->trigger();
    // The name given ends in .xls but the workbook is written as .xlsx.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("recorrida.xlsx"))));
    EXPECT_TRUE(svc.messages->last().text.startsWith(QStringLiteral(" Datos exportados en ")));
    svc.files->answers.push_back(QString());
    // The first export has left its message, so the second is judged by the count not growing.
    const size_t shown = svc.messages->shown.size();
    w->findChild<QAction*>(QStringLiteral("excel"))->trigger();
    EXPECT_EQ(svc.messages->shown.size(), shown);
}

TEST_F(VentanaRecorrida, ComboGroupsTotalsFollowTheTimerAndTheChoiceIsKept)
{
    auto w = abrir();
    grid::GridModel& g = w->report()->model();
    elegir(*w, QStringLiteral("Corral"));
    // The file holds the index of the grouping column alone, without a line end.
    EXPECT_EQ(leer(FrmRecorrida::archivoGrupo()), QByteArray("1"));
    EXPECT_TRUE(g.isGroupedBy(1));
    // The grid hides the column it is grouped by, as its value is shown in the group's heading.
    EXPECT_FALSE(g.column(1)->isVisible());
    EXPECT_TRUE(totales(*w, 5).isEmpty()) << "not before the timer";
    EXPECT_TRUE(w->temporizador()->isActive());
    EXPECT_EQ(w->temporizador()->interval(), 300);
    esperarTotales(*w);
    // Pen 1: T-101 60 x 350 and T-102 40 x 320.
    EXPECT_EQ(totales(*w, 5), QStringList({ "100", "50", "30" }));
    // The weight total is a mean by head, not a sum: (60 x 350 + 40 x 320) / 100 = 338, printed
    // with a decimal comma.
    EXPECT_EQ(totales(*w, 10).front(), QStringLiteral("338,0"));
    EXPECT_EQ(totales(*w, 0).front(), QStringLiteral("TOTAL AGRUPADO"));
    // Four batches plus one total for each of the three pens.
    EXPECT_EQ(g.recordCount(), 7);

    // Regrouping from the combo first removes the pens' totals.
    elegir(*w, QStringLiteral("Categoria"));
    esperarTotales(*w);
    // Two categories give two totals; totals left over from the three pens would make it five.
    EXPECT_EQ(totales(*w, 5).size(), 2);
    EXPECT_TRUE(g.column(1)->isVisible());

    // The next window groups again from the file.
    elegir(*w, QStringLiteral("Dueño"));
    EXPECT_EQ(leer(FrmRecorrida::archivoGrupo()), QByteArray("0"));
    {
        auto otra = abrir();
        EXPECT_TRUE(otra->report()->model().isGroupedBy(0));
        EXPECT_EQ(otra->findChild<QComboBox*>(QStringLiteral("CmbColum"))->currentText(), QStringLiteral("Dueño"));
        // Hidden by the grouping, not unticked.
        EXPECT_EQ(entrada(*otra, QStringLiteral("Dueño"))->checkState(), Qt::Checked);
    }
    elegir(*w, QStringLiteral("Sin Agrupar"));
    // No grouping is stored as -1, and the totals go at once: the count below is checked without
    // waiting for the timer.
    EXPECT_EQ(leer(FrmRecorrida::archivoGrupo()), QByteArray("-1"));
    EXPECT_FALSE(g.isGrouped());
    EXPECT_EQ(g.recordCount(), 4);
}

TEST_F(VentanaRecorrida, UnreadableGroupFileMeansNoGrouping)
{
    // An empty file, a text that is no number and a number below the -1 that means no grouping.
    for (const char* texto : { "", "abc", "-3" }) {
        SCOPED_TRACE(texto);
        QFile file(FrmRecorrida::archivoGrupo());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(texto);
        file.close();
        auto w = abrir();
        EXPECT_FALSE(w->report()->model().isGrouped());
        // The combo is left without a selection, which is not the same as showing the entry Sin
        // Agrupar.
        EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("CmbColum"))->currentIndex(), -1);
        EXPECT_FALSE(w->temporizador()->isActive());
    }
}

TEST_F(VentanaRecorrida, DraggedHeaderGivesTheComboTotalsAndWritesTheFile)
{
    auto porCombo = abrir();
    elegir(*porCombo, QStringLiteral("Corral"));
    esperarTotales(*porCombo);
    // The combo's totals serve as the expected result for the dragged header below.
    const QStringList esperado = totales(*porCombo, 10);
    ASSERT_EQ(esperado.size(), 3);
    porCombo.reset();

    // The first window stored its grouping. Without removing the file the next one would open
    // already grouped and prove nothing about dragging.
    QFile::remove(FrmRecorrida::archivoGrupo());
    auto w = abrir();
    ASSERT_FALSE(w->report()->model().isGrouped());
    // Takes the grid's path for a grouping made by the user, so the window has to update the file
    // and the combo from the grid's side.
    w->report()->model().addGroupColumnByUser(1);
    EXPECT_EQ(leer(FrmRecorrida::archivoGrupo()), QByteArray("1"));
    EXPECT_FALSE(w->report()->model().column(1)->isVisible());
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("CmbColum"))->currentText(), QStringLiteral("Corral"));
    esperarTotales(*w);
    EXPECT_EQ(totales(*w, 10), esperado);
    // The grouping column stays ticked in the chooser: it is hidden by the grouping only.
    EXPECT_EQ(entrada(*w, QStringLiteral("Corral"))->checkState(), Qt::Checked);
    entrada(*w, QStringLiteral("Lectura"))->setCheckState(Qt::Unchecked);
    // Corral is hidden at this moment too, but must not be written as unticked, or it would stay
    // hidden once the grouping ends.
    EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray("Lectura\r\n"));
    EXPECT_FALSE(w->report()->model().column(1)->isVisible());
}

TEST_F(VentanaRecorrida, SummaryShowsOneBoldLinePerGroup)
{
    auto w = abrir();
    auto* ch = w->findChild<QCheckBox*>(QStringLiteral("Ch"));
    grid::GridModel& g = w->report()->model();
    ch->click(); // nothing to sum up yet
    EXPECT_EQ(g.recordCount(), 4);
    elegir(*w, QStringLiteral("Categoria"));
    esperarTotales(*w);
    // In summary mode the grouping serves only to work out the totals. Once the timer has run, the
    // batches and the grouping are gone and one total per category is left.
    EXPECT_FALSE(g.isGrouped());
    ASSERT_EQ(g.recordCount(), 2);
    for (const auto& r : g.records())
        EXPECT_TRUE(bunks::recorrida::esTotalAgrupado(*r));
    EXPECT_TRUE(g.column(3)->isVisible());
    EXPECT_FALSE(g.column(2)->isVisible());

    elegir(*w, QStringLiteral("Tropa"));
    esperarTotales(*w);
    // Each batch is its own group here, so four totals remain, as many as there were detail
    // records.
    EXPECT_EQ(g.recordCount(), 4);
    EXPECT_TRUE(g.column(2)->isVisible());

    ch->click();
    // Leaving the summary groups again by the column last chosen, with the details back: four
    // batches plus four totals make the eight records below.
    EXPECT_TRUE(g.isGroupedBy(2));
    esperarTotales(*w);
    EXPECT_EQ(g.recordCount(), 8);
}

TEST_F(VentanaRecorrida, PdfOfTheGroupedReportGoesWhereTheUserSaysAndSaysWhere)
{
    auto w = abrir();
    entrada(*w, QStringLiteral("Lectura"))->setCheckState(Qt::Unchecked);
    elegir(*w, QStringLiteral("Corral"));
    esperarTotales(*w);
    QAction* pdf = w->findChild<QAction*>(QStringLiteral("pdf"));

    // Cancelled: nothing is written, nothing said.
    pdf->trigger();
    ASSERT_EQ(svc.files->saved.size(), 1u);
    EXPECT_EQ(svc.files->saved[0].dir, FrmRecorrida::archivoPdf()); // the data folder's file offered
    EXPECT_TRUE(svc.files->saved[0].filter.contains(QStringLiteral("*.pdf")));
    EXPECT_FALSE(QFile::exists(FrmRecorrida::archivoPdf()));
    EXPECT_TRUE(svc.messages->shown.empty());

    const QString elegido = dir.filePath(QStringLiteral("recorrida"));
    // The name was chosen without an extension, so .pdf is added. The message and the opened file
    // must both carry the completed name.
    const QString escrito = elegido + QStringLiteral(".pdf");
    svc.files->answers.push_back(elegido);
    pdf->trigger();
    ASSERT_TRUE(QFile::exists(escrito));
    EXPECT_FALSE(QFile::exists(FrmRecorrida::archivoPdf()));
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral(" Datos exportados en ") + escrito);
    EXPECT_EQ(svc.desktop->opened, QStringList { escrito });
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-raw"), escrito, QStringLiteral("-") });
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("Informe Recorrida"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Corral: 001 - Corral 1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("TOTAL AGRUPADO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("EXISTENCIA FINAL")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Hoja: 1")));
    // The line end limits the check to a heading that closes a line, not the word inside other
    // text.
    EXPECT_FALSE(texto.contains(QStringLiteral("Lectura\n"))) << "a hidden column";
    EXPECT_FALSE(texto.contains(QStringLiteral("Hotelero:")));
}

TEST_F(VentanaRecorrida, SubirReplacesTheCloudRowsAndTellsARefusal)
{
    // Declared before the window, so the cloud double is still there when the window is destroyed.
    test::CloudDouble nube;
    ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
    nube.agregarCuenta(7, QStringLiteral("clave"));
    const cloud::Ajustes_Nube a = nube.ajustesWeb(7, QStringLiteral("clave"));
    // The connection data is set in two places, the cloud settings and the shared settings, and
    // both must match the account just added.
    cloud::ajustesNube() = a;
    sharedSettings().Modo_Nube = a.Modo_Nube;
    sharedSettings().Servidor_Nube = a.Servidor_Nube;
    sharedSettings().Cliente_Nube = a.Cliente_Nube;
    sharedSettings().Clave_Nube = a.Clave_Nube;
    auto w = abrir();
    click(*w, "CmdSubir");
    EXPECT_TRUE(svc.messages->shown.empty()) << svc.messages->texts().join(' ').toStdString();
    // One row for each of the four records in the grid.
    EXPECT_EQ(nube.contar(QStringLiteral("inf_recorrida")), 4);
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("FrEspere"))->isVisible());

    // Changing the password in the shared settings alone is enough to be refused, and the open
    // window picks it up on the next click.
    sharedSettings().Clave_Nube = QStringLiteral("mala");
    click(*w, "CmdSubir");
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("Los datos de usuario o password remotos, no son correctos"));
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("FrEspere"))->isVisible());
    // The refusal comes before any row is deleted, so the rows of the first upload are still
    // there.
    EXPECT_EQ(nube.contar(QStringLiteral("inf_recorrida")), 4);
    // TearDown resets the session and the shared settings but not these, so they are cleared here.
    cloud::ajustesNube() = {};
}

} // namespace
