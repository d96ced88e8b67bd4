// "Consumo por Rodeo" offscreen: its lists, the load of the chosen herds, the operator filter
// and the export.
#include "bunks/ui/FrmConsxRod.h"

#include "bunks/CargarConsumo.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/XlsxReadBack.h"

#include "core/grid/GridModel.h"
#include "core/ui/grid/GridView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

using namespace vf;
using namespace vf::bunks;

namespace {

// Drives the consumption window over a small feedlot database: the tests find controls by object
// name, work them, and read the outcome from the grid model, the scripted services or the exported
// workbook. Member order matters, because w is destroyed first, while the connection from s and
// the scripted services still exist.
class VentanaConsumo : public ::testing::Test {
protected:
    VentanaConsumo() { w = std::make_unique<bunks::ui::FrmConsxRod>(s.conn()); }

    // Gives null when no child has this type and name. The callers dereference the result at once,
    // so the names must match the window's.
    template <typename T> T* hijo(const char* nombre) { return w->findChild<T*>(QString::fromLatin1(nombre)); }
    grid::GridModel& grilla() { return w->report()->model(); }

    test::ScriptedServicesScope services;
    test::SmallFeedlot s;
    std::unique_ptr<bunks::ui::FrmConsxRod> w;
};

TEST_F(VentanaConsumo, OpensOnTheLastWeekWithTheHerdsAndOperatorsOfTheReadings)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Consumo por Rodeo"));
    EXPECT_EQ(hijo<QDateEdit>("DTdesde")->date(), QDate(2024, 3, 8));
    EXPECT_EQ(hijo<QDateEdit>("DThasta")->date(), QDate(2024, 3, 15));
    auto* lista = hijo<QListWidget>("ListRodeos");
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("Corral 1"));
    auto* ops = hijo<QComboBox>("CmbOperario");
    ASSERT_EQ(ops->count(), 3); // every operator, then Ana and Luis
    EXPECT_EQ(ops->itemData(0).toLongLong(), 0);
    EXPECT_EQ(grilla().recordCount(), 0);
}

TEST_F(VentanaConsumo, TheChosenHerdsLoadAndAnOperatorReloadsAtOnce)
{
    auto* lista = hijo<QListWidget>("ListRodeos");
    // With no herd selected the click loads nothing and shows no message either.
    hijo<QPushButton>("CmdVer")->click();
    EXPECT_EQ(grilla().recordCount(), 0);
    EXPECT_TRUE(services.messages->shown.empty());

    lista->item(0)->setSelected(true);
    lista->item(1)->setSelected(true);
    hijo<QPushButton>("CmdVer")->click();
    ASSERT_EQ(grilla().recordCount(), 2);
    const double ambos = grilla().record(0)->children().at(0)->cellAt(IKgTC)->value().toDouble();

    auto* ops = hijo<QComboBox>("CmbOperario");
    // findData gives -1 for a missing entry and index 0 stands for every operator, so only an
    // index above 0 is a real operator.
    const int ana = ops->findData(s.ids().ana);
    ASSERT_GT(ana, 0);
    ops->setCurrentIndex(ana);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so it is
    // emitted by hand. The reload then needs no click on CmdVer.
    Q_EMIT ops->activated(ana);
    EXPECT_EQ(w->idOperario(), s.ids().ana);
    ASSERT_EQ(grilla().recordCount(), 2);
    EXPECT_LT(grilla().record(0)->children().at(0)->cellAt(IKgTC)->value().toDouble(), ambos);
    EXPECT_TRUE(services.messages->shown.empty());
}

TEST_F(VentanaConsumo, TheExportWritesTheNumbers)
{
    auto* lista = hijo<QListWidget>("ListRodeos");
    lista->item(0)->setSelected(true);
    hijo<QPushButton>("CmdVer")->click();
    hijo<QPushButton>("CmdExportar")->click();
    ASSERT_EQ(services.desktop->opened.size(), 1);
    QFile f(services.desktop->opened.at(0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const test::Sheet hoja = test::readBack(f.readAll());
    bool corral = false, promedio = false;
    for (auto it = hoja.cells.begin(); it != hoja.cells.end(); ++it) {
        corral = corral || it->value == QStringLiteral("Corral 1");
        // The cell must be numeric, not text that looks like a number. 338 is pen 1's mean weight
        // by head: (60 x 350 + 40 x 320) / 100.
        promedio = promedio || (it->type == QStringLiteral("n") && it->value.toDouble() == 338);
    }
    EXPECT_TRUE(corral);
    EXPECT_TRUE(promedio);
}

} // namespace
