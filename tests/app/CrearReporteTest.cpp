/*
 * Walks the path from a ribbon button to a dialog and back: a report is stored, a user signs in,
 * the main window loads its ribbon and the button opens the designer. The click does not return
 * until the dialog ends, so a timer started beforehand works on the dialog while the click is
 * still running. Counting the ribbon's report items before and after shows that the window picks
 * up the pasted copy without being loaded again by the test.
 */
#include "app/Wiring.h"

#include "main_window/Dispatcher.h"
#include "main_window/ui/MainWindow.h"
#include "main_window/ui/RibbonBar.h"
#include "report_designer/ReportDefinition.h"
#include "report_designer/ui/FrmCreacion.h"

#include "core/grid/GridModel.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/grid/GridView.h"
#include "main_window/MwFixture.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::test;

namespace {

int itemsNamed(const mw::RibbonModel& m, const QString& caption)
{
    int n = 0;
    for (const mw::RibbonItem* i : mw::allItems(m))
        if (i->key == QLatin1String("reportes") && i->caption == caption)
            ++n;
    return n;
}

} // namespace

// "Crear Reporte" opens the designer from the ribbon; a copy pasted there is in the ribbon once
// the designer closes.
TEST(CrearReporte, TheRibbonShowsWhatTheDesignerLeft)
{
    CurrentDbEnv env;
    app::registerScreens(screens());
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    {
        // This connection ends with the block, before the sign-in and the window's load, so the
        // first count already finds the report.
        auto c = db::Connection::open(env.db->path(), db::OpenOptions { env.db->key });
        report_designer::ReportDefinition d;
        d.nombre = QStringLiteral("Consumo");
        d.icono = 12;
        ASSERT_TRUE(report_designer::writeReport(*c, d).isOk());
    }
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    EXPECT_EQ(itemsNamed(w.ribbonModel(), QStringLiteral("Consumo")), 1);
    QAction* crear = w.ribbon()->actionFor(QStringLiteral("Crear Reporte"));
    ASSERT_TRUE(crear);
    ASSERT_TRUE(crear->isEnabled());

    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<report_designer::ui::FrmCreacion*>(top);
            // `seen` keeps a later tick from pasting again, which would make the final count 3
            // instead of 2.
            if (!dlg || !dlg->isVisible() || seen)
                continue;
            seen = true;
            grid::GridModel& tree = dlg->arbol()->model();
            tree.selectOnly(tree.row(0));
            dlg->Click();
            dlg->mnuCopiar_Click();
            dlg->MnuPegarN_Click();
            dlg->accept();
        }
    });
    poll.start();
    crear->trigger();
    EXPECT_TRUE(seen);
    // The pasted copy keeps the caption, so the original and the copy count 1 + 1 = 2.
    EXPECT_EQ(itemsNamed(w.ribbonModel(), QStringLiteral("Consumo")), 2);
    w.close();
}
