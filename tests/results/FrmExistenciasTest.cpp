// The cattle-on-hand screen offscreen with scripted messages: the load with its grouping and
// the final rows after the timer, regrouping, the owner filter, a refused period, print and export.
#include "results/ui/FrmExistencias.h"

#include "results/GrillaExistencias.h"

#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include "support/ScriptedServices.h"

#include "HaciendaHotelera.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::results;
using test::HaciendaHotelera;
using test::SmallFeedlot;

namespace {

// Drives the cattle-on-hand window as a user would: it fills the fields, presses the buttons and
// reads back the grid model, the scripted messages and a recorded print page. A load puts in the
// movement lines at once and leaves a timer pending; final rows and footers are checked only after
// correrT1(), so a test loads first and runs that step second. The tests start from the same
// boarded herd, saved into the feedlot's database before the window exists.
class FrmExistenciasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedSettings();
        w = std::make_unique<results::ui::FrmExistencias>(f.conn());
        w->show();
    }
    void TearDown() override
    {
        // The window goes first, while the connection it was built on still stands; the reset then
        // keeps one test's company data out of the next.
        w.reset();
        resetSharedSettings();
    }
    // A missing child is reported by name but does not end the test: null comes back and most
    // callers dereference it at once.
    template <class T> T* get(const char* name)
    {
        T* x = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    void periodo(const QDate& desde, const QDate& hasta, const QString& precio)
    {
        get<QDateEdit>("DTdesde")->setDate(desde);
        get<QDateEdit>("DThasta")->setDate(hasta);
        get<QLineEdit>("TxtPrecio")->setText(precio);
    }
    grid::GridModel& m() { return w->grilla()->model(); }
    QTimer* t1() { return w->findChild<QTimer*>(QStringLiteral("T1")); }
    int finales()
    {
        int n = 0;
        for (const auto& r : m().records())
            n += esExistenciaFinal(r.get());
        return n;
    }

    // Order matters: the scripted services come up first and go down last, and h keeps a reference
    // to f, so f must precede it.
    test::ScriptedServicesScope s;
    SmallFeedlot f;
    HaciendaHotelera h { f };
    std::unique_ptr<results::ui::FrmExistencias> w;
};

TEST_F(FrmExistenciasTest, TheLoadGroupsAndTheTimerAddsTheFinalRows)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Existencias"));
    EXPECT_EQ(get<QDateEdit>("DTdesde")->date(), SmallFeedlot::kDia.addDays(-7));
    EXPECT_EQ(m().recordCount(), 0);
    periodo(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta, QStringLiteral("50"));
    get<QPushButton>("CmdVer")->click();
    // Four lines for La Ñata (three of T-200, one of T-300) and four for La Paz (T-300 and T-600).
    // T-400 was sold out before 01/06.
    EXPECT_EQ(m().recordCount(), 8);
    ASSERT_EQ(m().groupOrder().size(), 2u);
    EXPECT_EQ(m().groupOrder()[0].item, ItemTropa);
    EXPECT_EQ(m().groupOrder()[1].item, ItemCategoria);
    EXPECT_TRUE(t1()->isActive());
    EXPECT_EQ(finales(), 0) << "nothing before the timer";
    // Called directly because the test runs no event loop, so the timer would not fire by itself.
    w->correrT1();
    EXPECT_EQ(finales(), 3);
    EXPECT_EQ(m().column(ItemFecha)->footerText(), QStringLiteral("IMPORTE FINAL"));
    // That is 1,186 head-days at 50: T-200 gives 20 x 30 + 4 x 10 - 1 x 4 = 636, T-300 15 x 30 =
    // 450 and T-600 6 x 30 - 4 x 20 = 100.
    EXPECT_EQ(m().column(ItemMovimiento)->footerText(), QStringLiteral("59.300,00"));
    EXPECT_EQ(m().column(ItemDias)->footerText(), QStringLiteral("40"));
    // Tells something only because SetUp() shows the window; a child of a hidden window is never
    // visible.
    EXPECT_FALSE(get<QWidget>("FrEspere")->isVisible());

    // Grouped by the owner too: the old final rows go at once, the new ones after the timer.
    m().addGroupColumnByUser(ItemHotelero);
    EXPECT_EQ(finales(), 0);
    EXPECT_TRUE(t1()->isActive());
    w->correrT1();
    EXPECT_EQ(finales(), 4) << "T-300 has two owners";
    // Taking a column out neither removes nor adds any.
    m().removeGroupColumnByUser(ItemCategoria);
    // The idle timer is the real check: each tropa here has a single category, so a recount would
    // give 4 as well.
    EXPECT_FALSE(t1()->isActive());
    EXPECT_EQ(finales(), 4);

    // A backwards period is refused and leaves the grid as it was.
    const int antes = m().recordCount();
    periodo(HaciendaHotelera::kHasta, HaciendaHotelera::kDesde, QStringLiteral("50"));
    get<QPushButton>("CmdVer")->click();
    ASSERT_FALSE(s.messages->shown.empty());
    EXPECT_EQ(s.messages->last().text, kFechaDesdeMayor);
    EXPECT_EQ(m().recordCount(), antes);
}

TEST_F(FrmExistenciasTest, ChoosingAnOwnerLoadsOnlyHisLines)
{
    periodo(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta, QString());
    QComboBox* filtro = get<QComboBox>("CmbFiltro");
    EXPECT_TRUE(filtro->itemText(0).isEmpty());
    const int i = filtro->findText(QStringLiteral("ESTANCIA LA PAZ"));
    ASSERT_GE(i, 0);
    filtro->setCurrentIndex(i);
    // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so the signal that
    // starts the load is sent by hand.
    emit filtro->activated(i);
    EXPECT_EQ(m().recordCount(), 4);
    for (const auto& r : m().records())
        EXPECT_EQ(r->text(ItemHotelero), QStringLiteral("ESTANCIA LA PAZ"));
    EXPECT_TRUE(m().records().front()->text(ItemImporte).isEmpty());
    w->correrT1();
    EXPECT_EQ(m().column(ItemMovimiento)->footerText(), QStringLiteral("0,00"));
}

TEST_F(FrmExistenciasTest, PrintsThePeriodAndThePriceAndACancelledExportSaysNothing)
{
    // Set after the window was built, so the page shows them only if they are read at print time.
    sharedSettings().Empresa_Denominacion = QStringLiteral("Feedlot Demo SA");
    sharedSettings().Empresa_Direccion = QStringLiteral("Ruta 5 km 10");
    sharedSettings().Empresa_Telefono = QStringLiteral("0351-4000000");
    sharedSettings().Empresa_Mail = QStringLiteral("info@demo.com");
    periodo(HaciendaHotelera::kDesde, HaciendaHotelera::kHasta, QStringLiteral("50"));
    get<QPushButton>("CmdVer")->click();
    w->correrT1();
    const grid::PrintOptions o = w->opcionesImpresion();
    EXPECT_EQ(o.header, QStringLiteral("Existencias - Desde: 01/06/2024 Hasta: 30/06/2024\nPrecio Diario: 50"));
    print::RecordingBackend rec;
    print::PrintCanvas canvas(rec);
    ASSERT_GE(grid::renderGrid(m(), canvas, o), 1);
    const QString pagina = rec.texts(1).join(QLatin1Char('\n'));
    EXPECT_TRUE(pagina.contains(QLatin1String("Precio Diario: 50")));
    EXPECT_TRUE(pagina.contains(QLatin1String("Feedlot Demo SA - Ruta 5 km 10 - 0351-4000000 - info@demo.com")));
    EXPECT_TRUE(pagina.contains(QLatin1String("IMPORTE FINAL")));
    EXPECT_TRUE(pagina.contains(QLatin1String("59.300,00")));
    // The final row of T-200: 636 head-days at 50.
    EXPECT_TRUE(pagina.contains(QLatin1String("31.800,00"))) << "the final rows";

    get<QLineEdit>("TxtPrecio")->clear();
    EXPECT_FALSE(w->opcionesImpresion().header.contains(QLatin1String("Precio")));

    get<QPushButton>("CmdExportar")->click(); // the dialog cancelled
    EXPECT_TRUE(s.messages->shown.empty());
}

} // namespace
