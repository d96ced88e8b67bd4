// The lookup editors keep every column in view at their opening size.
#include "pens/ui/FrmAgregar.h"

#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include "core/services/Session.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vf;

TEST(EditorLayout, EveryColumnFitsTheGridWithoutScrolling)
{
    auto tmp = test::currentSchemaDb();
    test::ScriptedServicesScope s;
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
        EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width());
        EXPECT_GE(g->columnWidth(1), 150) << "the description keeps room";
    }
    resetSession();
}
