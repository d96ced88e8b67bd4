// The bunk-round report window offscreen, with a temporary data folder for its settings files.
#include "bunks/ui/FrmRecorrida.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using vf::bunks::ui::FrmRecorrida;
using Feedlot = vf::test::SmallFeedlot;

namespace {

class VentanaRecorrida : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        session().dataFolder = dir.path();
        session().fechaDatosReales = Feedlot::kDia;
    }
    void TearDown() override
    {
        resetSession();
        resetSharedSettings();
    }
    std::unique_ptr<FrmRecorrida> abrir()
    {
        auto w = std::make_unique<FrmRecorrida>(f.conn());
        click(*w, "CmdVer");
        return w;
    }
    static void click(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    static QStringList visibles(FrmRecorrida& w)
    {
        QStringList out;
        for (const grid::Column* c : w.report()->model().columns())
            if (c->isVisible())
                out << c->caption();
        return out;
    }
    static QListWidgetItem* entrada(FrmRecorrida& w, const QString& caption)
    {
        auto* l = w.findChild<QListWidget*>(QStringLiteral("List"));
        const auto found = l->findItems(caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    static QByteArray leer(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static QStringList captions()
    {
        QStringList out;
        for (const auto& c : bunks::recorrida::columnas())
            out << c.caption;
        return out;
    }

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
    EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray());
    EXPECT_EQ(leer(FrmRecorrida::archivoOrden()), QByteArray());
    EXPECT_EQ(w.report()->model().column(3)->footerText(), QStringLiteral("EXISTENCIA FINAL"));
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
    ASSERT_GT(nata, 0);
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
        EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray("Lectura\r\n"));
        entrada(*w, QStringLiteral("Dueño"))->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(w->report()->model().column(0)->isVisible());
        EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray("Due\xf1o\r\nLectura\r\n"));
        click(*w, "CmdVer");
        EXPECT_FALSE(w->report()->model().column(24)->isVisible());
    }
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
        g.moveColumn(g.column(2), 0, true);
        const QStringList lineas
            = QString::fromLatin1(leer(FrmRecorrida::archivoOrden())).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lineas.size(), 29); // 28 lines, each ended
        EXPECT_EQ(lineas[0], QStringLiteral("Due\u00f1o:1"));
        EXPECT_EQ(lineas[2], QStringLiteral("Tropa:0"));
        EXPECT_EQ(lineas[27], QStringLiteral("Fec. U.P.:27"));
    }
    auto w = abrir();
    EXPECT_EQ(w->report()->model().columnAt(0)->caption(), QStringLiteral("Tropa"));
    EXPECT_EQ(w->report()->model().columnAt(1)->caption(), QStringLiteral("Dueño"));

    QFile grupo(FrmRecorrida::archivoGrupo());
    ASSERT_TRUE(grupo.open(QIODevice::WriteOnly));
    grupo.write("2\r\n");
    grupo.close();
    click(*w, "CmdDef");
    EXPECT_EQ(leer(FrmRecorrida::archivoOrden()), QByteArray());
    EXPECT_EQ(leer(FrmRecorrida::archivoGrupo()), QByteArray());
    EXPECT_EQ(w->report()->model().columnAt(0)->caption(), QStringLiteral("Dueño"));
    EXPECT_FALSE(w->report()->model().column(24)->isVisible());
    EXPECT_EQ(leer(FrmRecorrida::archivoSeteos()), QByteArray("Lectura\r\n"));
}

TEST_F(VentanaRecorrida, PrintPreviewsTheReportThenTheLegend)
{
    copiarMiEmpresa(f.conn().query(QStringLiteral("select * from mi_empresa")).row(0), sharedSettings());
    auto w = abrir();
    QStringList textos;
    auto previous = ui::print::setPreviewHandler([&](const QString&, const ui::print::PreviewRender& render) {
        const QString pdf = dir.filePath(QStringLiteral("p%1.pdf").arg(textos.size()));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            render(&printer);
        }
        QProcess p;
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
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("recorrida.xlsx"))));
    EXPECT_TRUE(svc.messages->last().text.startsWith(QStringLiteral(" Datos exportados en ")));
    svc.files->answers.push_back(QString());
    const size_t shown = svc.messages->shown.size();
    w->findChild<QAction*>(QStringLiteral("excel"))->trigger();
    EXPECT_EQ(svc.messages->shown.size(), shown);
}

} // namespace
