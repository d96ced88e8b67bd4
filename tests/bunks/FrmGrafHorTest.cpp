// "Grafico de Horarios" offscreen: the chart as series and points, a refused range, the redraw
// on resize and both prints.
#include "bunks/ui/FrmGrafHor.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/ChartView.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTest>

using namespace vf;
using namespace vf::bunks;

namespace {

// A print job whose pages are kept once it has gone.
class JobGrabado : public vf::ui::print::PrintJob {
public:
    // The destination is set before attach takes the backend over, since the pointer to it is
    // given away there. The vector must outlive the job, which writes to it on destruction.
    explicit JobGrabado(std::vector<print::RecordingBackend::Op>& destino)
    {
        auto b = std::make_unique<Copia>();
        b->destino = &destino;
        attach(std::move(b));
    }

private:
    struct Copia : print::RecordingBackend {
        std::vector<Op>* destino = nullptr;
        // The copy is made in the derived destructor, when the base part holding ops is still
        // alive. Until the job is destroyed the destination stays as it was.
        ~Copia() override { *destino = ops; }
    };
};

// Tests the timetable window through three views of the same load: the grid's records, the chart's
// scatter series and the recorded print operations. A test usually loads pen 1 first, which gives
// two trips on one day, then changes the range, size or grouping and checks what was redrawn and
// what stayed. The company settings are global, so they are saved before each test and put back
// after it.
class VentanaHorarios : public ::testing::Test {
protected:
    // The settings are copied in the initializer list, before the body overwrites them and, by
    // member order, before the feedlot s is built.
    VentanaHorarios()
        : guardado(sharedSettings())
    {
        SharedSettings& e = sharedSettings();
        e.Empresa_Denominacion = QStringLiteral("Feedlot La Esperanza");
        e.Empresa_Direccion = QStringLiteral("Ruta 8 km 222");
        e.Empresa_Telefono = QStringLiteral("02477-421234");
        e.Empresa_Mail = QStringLiteral("administracion@laesperanza.com.ar");
        // The window is created last, once the company data it will print is in place.
        w = std::make_unique<bunks::ui::FrmGrafHor>(s.conn());
    }
    // This body runs before the members are destroyed, so the settings are already restored when
    // the window and the database go.
    ~VentanaHorarios() override { sharedSettings() = guardado; }

    // Calls Cargar directly instead of clicking a button. The dates stay as the window set them on
    // opening, 8 to 15 March.
    void cargarCorral1()
    {
        auto* cmb = w->findChild<QComboBox*>(QStringLiteral("CmbFiltro"));
        cmb->setCurrentIndex(cmb->findText(QStringLiteral("Corral 1")));
        w->Cargar();
    }
    // Collects the scatter series in chart order and skips other kinds. The chart owns them, so
    // ask again after a redraw instead of keeping the pointers.
    std::vector<QScatterSeries*> series() const
    {
        std::vector<QScatterSeries*> v;
        for (QAbstractSeries* x : w->chart()->chart()->series())
            if (auto* sc = qobject_cast<QScatterSeries*>(x))
                v.push_back(sc);
        return v;
    }

    test::ScriptedServicesScope services;
    SharedSettings guardado;
    test::SmallFeedlot s;
    std::unique_ptr<bunks::ui::FrmGrafHor> w;
};

TEST_F(VentanaHorarios, OpensEmptyWithTitleAndAxes)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Grafico de Horarios"));
    EXPECT_EQ(w->findChild<QDateEdit*>(QStringLiteral("DTdesde"))->date(), QDate(2024, 3, 8));
    // With today's readings in, the newest real data is tomorrow: the range still ends today.
    session().fechaDatosReales = test::SmallFeedlot::kDia.addDays(1);
    bunks::ui::FrmGrafHor manana(s.conn());
    // The second window took its range while it was built, so the global session can be cleared
    // before the checks.
    session().fechaDatosReales = {};
    EXPECT_EQ(manana.findChild<QDateEdit*>(QStringLiteral("DTdesde"))->date(), QDate(2024, 3, 8));
    EXPECT_EQ(manana.findChild<QDateEdit*>(QStringLiteral("DThasta"))->date(), test::SmallFeedlot::kDia);
    EXPECT_EQ(w->report()->model().columnCount(), 3);
    EXPECT_TRUE(series().empty());
    EXPECT_EQ(w->chart()->data().xTitle, QStringLiteral("Dias"));
    EXPECT_EQ(w->chart()->data().yTitle, QStringLiteral("Horarios"));
}

TEST_F(VentanaHorarios, TheHerdsDischargesBecomeScatterSeriesInFixedColours)
{
    cargarCorral1();
    EXPECT_EQ(w->maxViajes(), 2);
    const auto sc = series();
    ASSERT_EQ(sc.size(), 2u);
    EXPECT_EQ(sc[0]->name(), QStringLiteral("Viaje 1"));
    // Eight days, a point only on the fixture's day, at the discharge hour in hours (the trips
    // start at 06:40 and 14:40 and discharge after their four loads); the axis is the day's
    // hours and a point tells its time.
    ASSERT_EQ(sc[0]->count(), 1);
    // Days are counted from the start of the range: 8 March is 0, so 15 March is 7.
    EXPECT_EQ(sc[0]->at(0).x(), 7);
    EXPECT_DOUBLE_EQ(sc[0]->at(0).y(), 6 + 44 / 60.0);
    EXPECT_DOUBLE_EQ(sc[1]->at(0).y(), 14 + 44 / 60.0);
    EXPECT_EQ(w->report()->model().record(0)->text(IHHora), QStringLiteral("06:44"));
    EXPECT_TRUE(w->chart()->data().yHours);
    // The tooltip turns the fraction back into a clock time: 6.7333 hours is 6 hours and 0.7333 x
    // 60 = 44 minutes.
    EXPECT_EQ(w->chart()->tooltipText({ QStringLiteral("Viaje 1"), 7, QStringLiteral("15/03/2024"), sc[0]->at(0).y() }),
        QStringLiteral("[Viaje 1] Día 15/03/2024: 06:44"));
    EXPECT_EQ(sc[0]->markerSize(), 13);
    // A copy of the colour, so it can still be compared after the redraw below.
    const QColor primero = sc[0]->color();

    w->Graficar();
    EXPECT_EQ(series().at(0)->color(), primero);
    EXPECT_NE(series().at(1)->color(), primero);
}

TEST_F(VentanaHorarios, ARangeBackwardsIsRefusedAndTheChartStays)
{
    cargarCorral1();
    const QString titulo = w->chart()->data().title;
    // The start is still 8 March, so an end on 1 March makes the range run backwards.
    w->findChild<QDateEdit*>(QStringLiteral("DThasta"))->setDate(QDate(2024, 3, 1));
    w->Cargar();
    ASSERT_EQ(services.messages->shown.size(), 1u);
    // The refusal comes before anything is cleared: title, series and records are still those of
    // the first load.
    EXPECT_EQ(w->chart()->data().title, titulo);
    EXPECT_EQ(series().size(), 2u);
    EXPECT_EQ(w->report()->model().recordCount(), 2);
}

TEST_F(VentanaHorarios, AResizeDrawsAgainAtTheNewSize)
{
    cargarCorral1();
    // A hidden widget gets its resize event only when it is shown, so the window is shown first.
    // The count is taken afterwards, to leave out the drawing done by showing it.
    w->show();
    const int antes = w->dibujos();
    w->resize(w->width() + 200, w->height() + 100);
    EXPECT_GT(w->dibujos(), antes);
    EXPECT_EQ(series().size(), 2u);
}

TEST_F(VentanaHorarios, GroupingByTheDateAddsItsTotalsOnceTheGridSettles)
{
    cargarCorral1();
    const int antes = w->dibujos();
    grid::GridModel& g = w->report()->model();
    g.addGroupColumnByUser(IHFecha);
    EXPECT_EQ(g.recordCount(), 2); // not yet: the timer runs first
    // qWait keeps the event loop running, which the timer needs in order to fire; a plain sleep
    // would not do.
    QTest::qWait(450);
    // Both trips fall on 15 March, so there is one group: two trips plus one total.
    ASSERT_EQ(g.recordCount(), 3);
    EXPECT_EQ(g.record(2)->cellAt(IHFecha)->text(), QStringLiteral("TOTAL GRUPAL - Fecha: 15/03/2024"));
    EXPECT_GT(w->dibujos(), antes);
    EXPECT_EQ(series().size(), 2u);

    // Ungrouping goes through the timer as well, and takes the total record away.
    g.removeGroupColumnByUser(IHFecha);
    QTest::qWait(450);
    EXPECT_EQ(g.recordCount(), 2);
}

TEST_F(VentanaHorarios, BothPrints)
{
    cargarCorral1();
    {
        print::RecordingBackend rec;
        print::PrintCanvas canvas(rec);
        ASSERT_GE(grid::renderGrid(w->report()->model(), canvas, w->opcionesImpresion()), 1);
        const QStringList t = rec.texts();
        EXPECT_TRUE(t.contains(QStringLiteral("Grafico de Horarios - Desde: 08/03/2024 Hasta: 15/03/2024")));
        EXPECT_TRUE(t.contains(QStringLiteral("Velmor FeedLot - 15/03/2024 10:00:00")));
        EXPECT_TRUE(t.contains(
            QStringLiteral("Feedlot La Esperanza - Ruta 8 km 222 - 02477-421234 - administracion@laesperanza.com.ar")));
    }
    std::vector<print::RecordingBackend::Op> ops;
    // The handler returned here is the one to restore. The lambda holds ops by reference, so it
    // must be uninstalled before ops goes out of scope.
    const auto anterior = vf::ui::print::setPrinterDialogHandler(
        [&ops](QWidget*, const QString&) { return std::make_unique<JobGrabado>(ops); });
    w->findChild<QTabWidget*>(QStringLiteral("Tabb"))->setCurrentIndex(1);
    w->CmdImprimir_Click();
    vf::ui::print::setPrinterDialogHandler(anterior);
    std::vector<QPointF> fotos;
    // The operations reach ops only when the print job is destroyed, so the job must be gone by
    // the time CmdImprimir_Click returns.
    for (const auto& o : ops)
        if (o.kind == print::RecordingBackend::Kind::Picture)
            fotos.push_back(o.rect.topLeft());
    ASSERT_EQ(fotos.size(), 2u);
    // The order counts as well as the place: the picture at (500, 1500) is drawn before the one at
    // (14000, 20).
    EXPECT_EQ(fotos[0], QPointF(500, 1500));
    EXPECT_EQ(fotos[1], QPointF(14000, 20));
    EXPECT_TRUE(services.messages->shown.empty());
}

} // namespace
