// The operators' bonus window offscreen, on the small feedlot.
#include "bunks/ui/FrmBonif.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/settings/SettingsFile.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using vf::bunks::ui::FrmBonif;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Positions of the items in a report record, used to read its cells by index.
enum { ITipo = 0, ICantidad, IDescripcion, IProporcion, IImporte };

class VentanaBonif : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        // The window keeps its amounts in a file in the data folder. A temporary folder gives
        // every test a fresh start and leaves no file behind.
        session().dataFolder = carpeta.path();
        // The limits between the grades are set here because the counts expected below depend on
        // them.
        sharedSettings().Puntaje_Bien = 9;
        sharedSettings().Puntaje_Regular_1 = 5;
        // Ana's discharges of the fixture's day are "Bien"; one more of hers "Regular", one "Mal".
        f.addLectura({ .viaje = f.ids().viajeTarde,
            .operario = f.ids().ana,
            .cargas = { { f.ids().silo, 1000, 1000 } },
            .descargas = { { QStringLiteral("1"), 1000, 1150 }, { QStringLiteral("2"), 1000, 1700 } } });
    }
    // Session and settings are shared by the whole process; left as they are, they would reach the
    // next test.
    void TearDown() override
    {
        resetSession();
        resetSharedSettings();
    }
    // Finds a widget by its object name, so renaming one in the window breaks these tests and not
    // the build.
    template <class T> static T* get(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QTemporaryDir carpeta;
    test::ScriptedServicesScope svc;
    Feedlot f;
};

TEST_F(VentanaBonif, AnOperatorsResultAsATreeOfGradesWithSharesAndAmounts)
{
    FrmBonif w(f.conn());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bonificacion Operarios"));
    EXPECT_EQ(get<QDateEdit>(w, "DThasta")->date(), Feedlot::kDia);
    // Thirty days with both ends counted, from 15/02/2024 to 15/03/2024.
    EXPECT_EQ(get<QDateEdit>(w, "DTdesde")->date(), Feedlot::kDia.addDays(-29));
    // No amounts have been saved yet, so the field starts at zero.
    EXPECT_EQ(get<QLineEdit>(w, "TxtBienC")->text(), QStringLiteral("0,00"));
    auto* combo = get<QComboBox>(w, "CmbOperario");
    EXPECT_EQ(combo->currentData().toLongLong(), f.ids().ana) << "the first operator by name comes chosen";

    // Here the dot separates thousands and the comma decimals: 1500,50 for each "Bien" discharge.
    get<QLineEdit>(w, "TxtBienD")->setText(QStringLiteral("1.500,50"));
    get<QLineEdit>(w, "TxtRegD")->setText(QStringLiteral("700"));
    w.Cargar();
    grid::GridModel& g = w.report()->model();
    ASSERT_EQ(g.recordCount(), 3);
    const grid::Record* descargas = g.record(1);
    EXPECT_EQ(descargas->text(ITipo), QStringLiteral("Descargas"));
    // Two trips with two discharges each: the trips are counted in the description and the
    // discharges in the quantity.
    EXPECT_EQ(descargas->text(IDescripcion), QStringLiteral("2 Viajes"));
    EXPECT_EQ(descargas->text(ICantidad), QStringLiteral("4"));
    EXPECT_EQ(descargas->text(IProporcion), QStringLiteral("100,00%"));
    ASSERT_EQ(descargas->childCount(), 3);
    const char* grados[] = { "Bien", "Regular", "Mal" };
    const char* cantidades[] = { "2", "1", "1" };
    const char* shares[] = { "50,00%", "25,00%", "25,00%" };
    // Count times amount: 2 × 1500,50 = 3001 and 1 × 700 = 700. "Mal" was left at zero.
    const char* importes[] = { "3.001,00", "700,00", "0,00" };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const grid::Record* h = descargas->child(i);
        EXPECT_EQ(h->text(IDescripcion), QString::fromLatin1(grados[i]));
        EXPECT_EQ(h->text(ICantidad), QString::fromLatin1(cantidades[i]));
        EXPECT_EQ(h->text(IProporcion), QString::fromUtf8(shares[i]));
        EXPECT_EQ(h->text(IImporte), QString::fromLatin1(importes[i]));
    }
    EXPECT_EQ(descargas->text(IImporte), QStringLiteral("3.701,00"));
    // The closing row adds up the report. The amounts for the other part were left at 0,00, so it
    // equals the discharges: 3001 + 700.
    EXPECT_EQ(g.record(2)->text(IImporte), QStringLiteral("3.701,00"));

    // Another operator: computed at once; Luis's one trip, all "Bien".
    const int luis = combo->findData(f.ids().luis);
    combo->setCurrentIndex(luis);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the test
    // sends it by hand.
    emit combo->activated(luis);
    EXPECT_EQ(g.record(1)->text(IDescripcion), QStringLiteral("1 Viajes"));
    EXPECT_EQ(g.record(1)->child(0)->text(ICantidad), QStringLiteral("2"));
}

TEST_F(VentanaBonif, TheAmountsAreKeptFromOneOpeningToTheNext)
{
    const char* campos[] = { "TxtBienC", "TxtRegC", "TxtMalC", "TxtBienD", "TxtRegD", "TxtMalD" };
    // Typed in different ways: "12.5" has a lone dot, which is read as the decimal sign, and all
    // come back with two decimals.
    const char* tipeados[] = { "1000", "500,5", "0", "2000", "12.5", "1" };
    const char* mostrados[] = { "1.000,00", "500,50", "0,00", "2.000,00", "12,50", "1,00" };
    {
        FrmBonif w(f.conn());
        for (int i = 0; i < 6; ++i)
            get<QLineEdit>(w, campos[i])->setText(QString::fromLatin1(tipeados[i]));
        // Leaving the window through reject() is enough to save the amounts.
        w.reject();
    }
    const QString path = carpeta.filePath(QStringLiteral("Seteos_Bonificacion.ini"));
    ASSERT_TRUE(settings::fileExists(path));
    // One line per amount.
    EXPECT_EQ(settings::readLines(path)->size(), 6);
    // A new window, after the first one is destroyed, so the values can come from nowhere but the
    // file.
    FrmBonif w(f.conn());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(campos[i]);
        EXPECT_EQ(get<QLineEdit>(w, campos[i])->text(), QString::fromLatin1(mostrados[i]));
    }
}

} // namespace
