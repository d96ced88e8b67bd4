// The lookup editors and the re-categorisation keep every column in view at their opening size.
#include "pens/ui/FrmAgregar.h"
#include "pens/ui/FrmCambioCat.h"

#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include "core/services/Session.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vf;

// Opens the editors offscreen at their initial size and compares the total width of the columns
// with the visible width of the grid. Column widths are settled only once a window is shown and
// its events have run, so each check follows show() and processEvents(). The second test also
// stores pens in reverse order to check how the tree sorts and expands them.
TEST(EditorLayout, EveryColumnFitsTheGridWithoutScrolling)
{
    auto tmp = test::currentSchemaDb();
    test::ScriptedServicesScope s;
    // Held through the base class, so the plain lookup editor and the two derived ones go through
    // the same checks.
    std::vector<std::unique_ptr<pens::ui::FrmAgregar>> screens;
    screens.push_back(std::make_unique<pens::ui::FrmAgregar>(tmp->conn(), QStringLiteral("turnos")));
    screens.push_back(std::make_unique<pens::ui::FrmCategorias>(tmp->conn()));
    screens.push_back(std::make_unique<pens::ui::FrmCorrales>(tmp->conn()));
    for (auto& f : screens) {
        SCOPED_TRACE(f->objectName().toStdString());
        f->show();
        QCoreApplication::processEvents();
        auto* g = f->findChild<QTableWidget*>(QStringLiteral("Report"));
        ASSERT_NE(g, nullptr);
        // The header's length is the sum of its visible columns; beyond the viewport's width the
        // grid would have to scroll sideways.
        EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width());
        // Squeezing the description would also satisfy the width check, so it gets a minimum of
        // its own.
        EXPECT_GE(g->columnWidth(1), 150) << "the description keeps room";
    }
    resetSession();
}

TEST(EditorLayout, RecategorisationGroupsPensInOrderWithItsColumnsInView)
{
    auto tmp = test::currentSchemaDb();
    db::Connection& c = tmp->conn();
    // Pen 10 goes in first and also sorts first as text, so neither insertion order nor text order
    // gives the expected 2, 10.
    for (const char* pen : { "10", "2" }) {
        test::insert(c, "rodeos",
            { { "id", QString::fromLatin1(pen) }, { "descripcion", QStringLiteral("Lote") }, { "Prioridad", 1 } });
        test::insert(c, "detalle_rodeos",
            { { "Id_Hac", QString::fromLatin1(pen) }, { "sexo", QStringLiteral("M") }, { "raza", QStringLiteral("AA") },
                { "cabezas", 10 }, { "Kg_Cab", 180.0 }, { "N_tropa", QStringLiteral("T1") } });
    }
    test::ScriptedServicesScope s;
    pens::ui::FrmCambioCat f(c);
    f.show();
    QCoreApplication::processEvents();
    auto* tree = f.findChild<QTreeWidget*>(QStringLiteral("Report"));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(pens::ui::FrmCambioCat::ColCorral), QStringLiteral("002 - Lote"));
    EXPECT_EQ(tree->topLevelItem(1)->text(pens::ui::FrmCambioCat::ColCorral), QStringLiteral("010 - Lote"));
    // Pens open expanded, so their lines are visible without a click.
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    EXPECT_LE(tree->header()->length(), tree->viewport()->width());
    resetSession();
}
