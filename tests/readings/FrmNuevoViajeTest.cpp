// The unplanned-trips screen offscreen against the double: the checks of a row, the
// registration, and the row's cloud totals after the lines screen closed.
#include "readings/ui/FrmNuevoViaje.h"
#include "readings/ui/FrmNuevaDescarga.h"

#include "core/cloud/Ajustes.h"
#include "core/grid/GridModel.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include "SucesosFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

class PantallaViaje : public SucesosTest {
protected:
    void SetUp() override
    {
        SucesosTest::SetUp();
        resetSharedSettings();
        usar(ajustes());
        p = std::make_unique<readings::ui::FrmNuevoViaje>(f.conn());
        p->show();
    }
    void TearDown() override
    {
        p.reset();
        cloud::ajustesNube() = {};
        resetSharedSettings();
    }
    grid::GridModel& m() { return p->report()->model(); }
    void completar(int fila)
    {
        grid::Row* row = m().row(fila);
        m().editValue(row, 1, QStringLiteral("15/03/2024"));
        m().editValue(row, 2, QStringLiteral("Engorde"));
        m().editValue(row, 4, QStringLiteral("1"));
    }
    // The lines screen's work while it is open, then the timer's tick as the event loop gives it.
    void alAbrir(std::function<void(readings::ui::FrmNuevaCarga&)> hacer)
    {
        QTimer::singleShot(0, [this, hacer] {
            readings::ui::FrmNuevaCarga* c = p->tipoInsercion() == QLatin1String("carga")
                ? p->cargas()
                : static_cast<readings::ui::FrmNuevaCarga*>(p->descargas());
            hacer(*c);
            if (c->isVisible())
                c->reject();
        });
    }

    std::unique_ptr<readings::ui::FrmNuevoViaje> p;
};

INSTANTIATE_TEST_SUITE_P(Modos, PantallaViaje, ::testing::Values(false, true), modo);

} // namespace

// The checks come in the Part's order, each ending the click with nothing sent.
TEST_P(PantallaViaje, TheChecksOfARow)
{
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Nuevo Viaje no Programado"));
    grid::Row* row = m().row(0);
    p->Report_ItemButtonClick(row, 7);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("El nombre de la receta no puede quedar en blanco"));
    m().editValue(row, 2, QStringLiteral("Engorde"));
    EXPECT_EQ(m().record(0)->text(8), QString::number(f.ids().engorde));
    p->Report_ItemButtonClick(row, 10);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("la fecha no puede quedar en blanco"));
    m().editValue(row, 1, QStringLiteral("15/3/2024"));
    EXPECT_EQ(m().record(0)->text(1), QStringLiteral("15/03/2024"));
    p->Report_ItemButtonClick(row, 7);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("El turno no puede quedar en blanco"));
    EXPECT_EQ(nube.contar(QStringLiteral("lectura_viajes_feed")), 0);
    EXPECT_FALSE(p->timer()->isActive());
}

// "Insertar Cargas" registers the trip and starts the timer; a "nube" load save then shows the
// cloud's kilos in the row, and a cancelled discharges screen leaves the row as it was.
TEST_P(PantallaViaje, RegisterThenLoads)
{
    completar(0);
    p->Report_ItemButtonClick(m().row(0), 7);
    const QString id = m().record(0)->text(0);
    ASSERT_FALSE(id.isEmpty()) << services.messages->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p->viajeActual(), id);
    EXPECT_TRUE(p->timer()->isActive());
    EXPECT_EQ(p->timer()->interval(), 300);
    EXPECT_FALSE(p->espera()->isVisible());
    EXPECT_EQ(p->tipoInsercion(), QStringLiteral("carga"));

    QString destino;
    alAbrir([&](readings::ui::FrmNuevaCarga& c) {
        destino = c.destinoGuardado();
        grid::GridModel& lm = c.report()->model();
        lm.editValue(lm.row(0), 2, QStringLiteral("Silo"));
        lm.editValue(lm.row(0), 3, QStringLiteral("1200"));
        c.cmdgrabar_Click();
    });
    p->Timer1_Timer();
    EXPECT_EQ(destino, QStringLiteral("nube"));
    EXPECT_FALSE(p->timer()->isActive());
    EXPECT_EQ(m().record(0)->text(3), QStringLiteral("1.200"));
    EXPECT_EQ(m().record(0)->text(11), QStringLiteral("0"));

    // Registered already: "Insertar Descargas" opens the discharges screen for the same trip.
    p->Report_ItemButtonClick(m().row(0), 10);
    EXPECT_EQ(m().record(0)->text(0), id);
    EXPECT_EQ(nube.contar(QStringLiteral("lectura_viajes_feed")), 1);
    QString viaje;
    alAbrir([&](readings::ui::FrmNuevaCarga& c) { viaje = c.viajeActual(); });
    p->Timer1_Timer();
    EXPECT_EQ(viaje, id);
    EXPECT_EQ(m().record(0)->text(3), QStringLiteral("1.200"));
}

TEST_P(PantallaViaje, ACancelledLoadsScreenLeavesZero)
{
    completar(0);
    p->Report_ItemButtonClick(m().row(0), 7);
    ASSERT_FALSE(m().record(0)->text(0).isEmpty()) << services.messages->texts().join(QLatin1Char(';')).toStdString();
    alAbrir([](readings::ui::FrmNuevaCarga&) {});
    p->Timer1_Timer();
    EXPECT_EQ(m().record(0)->text(3), QStringLiteral("0"));
    EXPECT_EQ(m().record(0)->text(11), QStringLiteral("0"));
}

// A row typed and not registered is lost on leaving: Escape, "Salir" and the close box ask and
// "No" keeps it. The empty row, or the row once registered in the cloud, close at once.
TEST_P(PantallaViaje, LeavingARowNotRegisteredAsks)
{
    EXPECT_TRUE(p->close());
    EXPECT_TRUE(services.messages->shown.empty());

    p->show();
    m().editValue(m().row(0), 2, QStringLiteral("Engorde"));
    QTest::keyClick(p->report(), Qt::Key_Escape);
    EXPECT_TRUE(p->isVisible());
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    p->findChild<QPushButton*>(QStringLiteral("cmdcancelar"))->click();
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->close());
    EXPECT_EQ(services.messages->shown.size(), 3u);
    EXPECT_EQ(m().record(0)->text(2), QStringLiteral("Engorde"));

    completar(0);
    p->Report_ItemButtonClick(m().row(0), 7);
    ASSERT_FALSE(m().record(0)->text(0).isEmpty());
    p->timer()->stop();
    const size_t antes = services.messages->shown.size();
    EXPECT_TRUE(p->close());
    EXPECT_EQ(services.messages->shown.size(), antes);
}
