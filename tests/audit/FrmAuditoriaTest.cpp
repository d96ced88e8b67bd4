// The audit screen offscreen: the trip view from "Cargar", the trip-number box, the band filter,
// the group totals and the drill-down for one day.
#include "audit/ui/FrmAuditoria.h"
#include "audit/ui/Screens.h"

#include "audit/CargarViajes.h"
#include "audit/GraficoComparativo.h"
#include "audit/TotalGrupal.h"

#include "SemanaAuditoria.h"
#include "support/ScriptedServices.h"

#include "core/grid/GridModel.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/ChartView.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::test::SemanaAuditoria;
using vf::test::SmallFeedlot;
using Frm = vf::audit::ui::FrmAuditoria;

namespace {

// Holds one audit screen that is never shown, over a week of trips, with scripted services
// collecting its messages. The screen keeps the dates it opens with, and is declared last so that
// it goes before the data it reads.
class Pantalla : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedSettings();
        pantalla = std::make_unique<Frm>(w.f.conn());
    }
    void TearDown() override
    {
        pantalla.reset();
        resetSharedSettings();
    }
    template <class T> T* hijo(const char* name) const
    {
        // The name is added to the failure, so a renamed widget is easy to spot.
        T* c = pantalla->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    void elegir(const char* combo, const QString& text)
    {
        auto* c = hijo<QComboBox>(combo);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        // Setting the index alone does not emit activated, so both steps are needed to act like a
        // user's choice.
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // Walks the rows and not the records, so it sees what the filters leave on show and in which
    // order. Group rows and the lines under a trip are left out.
    std::vector<qint64> filas() const
    {
        std::vector<qint64> out;
        grid::GridModel& g = pantalla->grilla();
        for (int i = 0; i < g.rowCount(); ++i) {
            const grid::Row* r = g.row(i);
            if (r->record() && !r->record()->parent())
                out.push_back(r->record()->value(VIdViaje).toLongLong());
        }
        return out;
    }

    test::ScriptedServicesScope svc;
    SemanaAuditoria w;
    std::unique_ptr<Frm> pantalla;
};

} // namespace

TEST_F(Pantalla, TripsShowOnlyAfterCargar)
{
    grid::GridModel& g = pantalla->grilla();
    EXPECT_EQ(g.columnCount(), 15);
    EXPECT_EQ(g.rowCount(), 0);
    // Choosing a view sets up its columns but reads nothing; the trips come only with the button.
    hijo<QRadioButton>("OptViajes")->click();
    EXPECT_EQ(g.columnCount(), 15);
    EXPECT_EQ(g.rowCount(), 0);
    hijo<QPushButton>("CmdCargar")->click();
    EXPECT_EQ(filas(), (std::vector<qint64> { 2001, 2002, 1001, 1002 }));
    EXPECT_TRUE(hijo<QPushButton>("CmdCargar")->isEnabled());
    EXPECT_FALSE(pantalla->espera()->isVisible());
    // A filter list reloads as "Cargar" does.
    elegir("CmbTurno", QStringLiteral("1"));
    EXPECT_EQ(filas(), (std::vector<qint64> { 2001 }));
    // The filters add up: shift 1 leaves only trip 2001, which has nothing for this pen, so no
    // trip is left.
    elegir("CmbRodeo", QStringLiteral("Corral 3"));
    EXPECT_TRUE(filas().empty());
}

TEST_F(Pantalla, TripNumberBox)
{
    auto* cargar = hijo<QPushButton>("CmdCargar");
    auto* caja = hijo<QFrame>("FrViaje");
    auto* txt = hijo<QLineEdit>("TxtViaje");
    cargar->click();
    // The screen itself is never shown, so isVisible would be false for every child. isVisibleTo
    // tells whether the box would show along with its screen.
    EXPECT_FALSE(caja->isVisibleTo(pantalla.get()));
    QTest::keyClick(cargar, Qt::Key_F2);
    EXPECT_TRUE(caja->isVisibleTo(pantalla.get()));
    txt->setText(QStringLiteral("2001"));
    QTest::keyClick(txt, Qt::Key_Return);
    EXPECT_EQ(filas(), (std::vector<qint64> { 2001 }));
    QTest::keyClick(txt, Qt::Key_Escape);
    EXPECT_FALSE(caja->isVisibleTo(pantalla.get()));
    // "Cargar" applies the same text again.
    cargar->click();
    EXPECT_EQ(filas(), (std::vector<qint64> { 2001 }));
    txt->clear();
    cargar->click();
    EXPECT_EQ(filas().size(), 4u);
}

TEST_F(Pantalla, BandFilterHidesAndShowsRows)
{
    hijo<QPushButton>("CmdCargar")->click();
    // The two bands split the four loaded trips into one and three, and the last entry brings them
    // all back.
    elegir("CmbPic", QStringLiteral("Mal"));
    EXPECT_EQ(filas(), (std::vector<qint64> { 2001 }));
    elegir("CmbPic", QStringLiteral("Bien"));
    EXPECT_EQ(filas(), (std::vector<qint64> { 2002, 1001, 1002 }));
    elegir("CmbPic", QStringLiteral("Todos..."));
    EXPECT_EQ(filas().size(), 4u);
}

TEST_F(Pantalla, GroupTotalsAfterTheTimer)
{
    elegir("CmbAgrupar", QStringLiteral("Fecha"));
    hijo<QPushButton>("CmdCargar")->click();
    EXPECT_EQ(pantalla->columnaGrupo(), int(VFecha));
    EXPECT_TRUE(pantalla->timerTotales()->isActive());
    // Calling the handler stands in for the timer running out; it adds the totals and stops the
    // timer.
    pantalla->T1_Timer();
    EXPECT_FALSE(pantalla->timerTotales()->isActive());
    int totales = 0;
    for (const auto& r : pantalla->grilla().records())
        totales += r->text(0) == kTotalGrupal;
    // Four trips give three totals because two of them share a date.
    EXPECT_EQ(totales, 3);
    EXPECT_FALSE(pantalla->espera()->isVisible());

    // By trip: the refusal, and no totals.
    elegir("CmbAgrupar", QStringLiteral("Id Viaje"));
    hijo<QPushButton>("CmdCargar")->click();
    EXPECT_EQ(svc.messages->last().text,
        QStringLiteral("Una vez agrupado por viaje no puede calcular los importes totales por otra columna"));
    EXPECT_FALSE(pantalla->timerTotales()->isActive());
    for (const auto& r : pantalla->grilla().records())
        EXPECT_NE(r->text(0), kTotalGrupal);
}

TEST_F(Pantalla, TheChartAsksForAGroupingAndEachShownColumnIsOfferedOnce)
{
    auto* nota = hijo<QLabel>("LblSinGrupo");
    auto* grafico = pantalla->grafico();
    // isHidden reads the widget's own flag, which works although the screen is not on show. Note
    // and chart must swap places, so both are checked.
    auto sinGrupo = [&] { return !nota->isHidden() && grafico->isHidden(); };
    EXPECT_TRUE(sinGrupo());
    EXPECT_EQ(nota->text(), kGraficoSinGrupo);
    hijo<QPushButton>("CmdCargar")->click();
    EXPECT_TRUE(sinGrupo());
    elegir("CmbAgrupar", QStringLiteral("Fecha"));
    hijo<QPushButton>("CmdCargar")->click();
    // The chart has lines to draw once the group totals have been worked out.
    pantalla->T1_Timer();
    EXPECT_FALSE(sinGrupo());
    EXPECT_FALSE(grafico->data().lines.empty());
    elegir("CmbAgrupar", QStringLiteral("Sin Agrupar"));
    hijo<QPushButton>("CmdCargar")->click();
    EXPECT_TRUE(sinGrupo());

    // The discharge view's hidden columns (an empty "Corral", the line key) are not offered.
    hijo<QRadioButton>("OptDescargas")->click();
    auto* agrupar = hijo<QComboBox>("CmbAgrupar");
    QStringList ofrecidas;
    for (int i = 0; i < agrupar->count(); ++i)
        ofrecidas << agrupar->itemText(i);
    // The view has two columns with this title, one of them hidden, so a list built from all
    // columns would offer it twice.
    EXPECT_EQ(ofrecidas.count(QStringLiteral("Corral")), 1);
    EXPECT_FALSE(ofrecidas.contains(QStringLiteral("id_mod")));
    EXPECT_EQ(ofrecidas.first(), QStringLiteral("Sin Agrupar"));
}

TEST_F(Pantalla, DrillDownOpensASecondInstanceForTheDay)
{
    // A registry of its own keeps this test from touching the global one.
    ScreenRegistry r;
    registerScreens(r);
    ScreenRequest q;
    q.key = QStringLiteral("consprop");
    q.day = SmallFeedlot::kDia.addDays(-2);
    q.connection = &w.f.conn();
    std::vector<qint64> vistos;
    bool segundo = false;
    // Queued first because open() returns only when the audit is closed. The check runs inside
    // that audit's event loop and ends it with accept().
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* a = qobject_cast<Frm*>(top);
            // The fixture's own screen is a top-level widget too, but it is not visible and so is
            // passed over.
            if (!a || !a->isVisible())
                continue;
            for (const auto& rec : a->grilla().records())
                vistos.push_back(rec->value(VIdViaje).toLongLong());
            // One day's audit already on show: a second drill-down is refused.
            segundo = r.open(QStringLiteral("FrmAuditoria"), q);
            a->accept();
        }
    });
    EXPECT_TRUE(r.open(QStringLiteral("FrmAuditoria"), q));
    EXPECT_EQ(vistos, (std::vector<qint64> { 2001 }));
    EXPECT_TRUE(segundo);
    ASSERT_FALSE(svc.messages->shown.empty());
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("La Pantalla MAYOR ya esta abierto"));
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Exclamation);
    // The menu's instance beside it stays empty until "Cargar".
    EXPECT_EQ(pantalla->grilla().rowCount(), 0);
}

TEST_F(Pantalla, DrillDownEntryLeavesTheTextToItsCaller)
{
    // auditoriaDelDia takes no registry, so the entries go into the global one and are removed at
    // the end.
    registerScreens(screens());
    const QDate inicial = hijo<QDateEdit>("DTdesde")->date();
    std::optional<DrillDown> segundo;
    QDate desde;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* a = qobject_cast<Frm*>(top);
            if (!a || !a->isVisible() || a == pantalla.get())
                continue;
            desde = a->findChild<QDateEdit*>(QStringLiteral("DTdesde"))->date();
            // Called while the first audit is still open, which is the case that must come back as
            // AlreadyShown.
            segundo = auditoriaDelDia(nullptr, w.f.conn(), SmallFeedlot::kDia);
            a->accept();
        }
    });
    // Without a day the audit keeps the dates it opens with.
    EXPECT_EQ(auditoriaDelDia(nullptr, w.f.conn(), QDate()), DrillDown::Shown);
    EXPECT_EQ(desde, inicial);
    // One on show: the caller is told and no text of the audit's own is shown.
    EXPECT_EQ(segundo, DrillDown::AlreadyShown);
    EXPECT_TRUE(svc.messages->shown.empty()) << svc.messages->texts().join('\n').toStdString();
    screens().remove(QStringLiteral("FrmAuditoria"));
    screens().remove(QStringLiteral("FrmViaFalt"));
}
