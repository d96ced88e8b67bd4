/*
 * Builds the grid that both prescription windows show and the progress callback their tree loads
 * report through.
 */
#include "prescriptions/ui/ArbolPrescripciones.h"

#include "prescriptions/CargarPrescripciones.h"

#include "core/ui/QuietStep.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

namespace vf::prescriptions::ui {

grid::GridView* arbolPrescripciones(QWidget* parent)
{
    auto* g = new grid::GridView(parent);
    g->setObjectName(QStringLiteral("Report"));
    // The tree keeps the order it was loaded in.
    g->setSortOnHeaderClick(false);
    g->setGroupBoxVisible(false);
    Columnas_Prescripciones(g->model());
    return g;
}

Progress progresoCarga(vf::ui::WaitingPanel& panel)
{
    // The lambda is mutable because it carries `shown` and `step` from one call to the next. Make
    // a new one for each load: a reused one would not show the panel again. It holds the panel by
    // reference.
    return [&panel, shown = false, step = Progress()](int done, int total, const QString& text) mutable {
        if (!shown) {
            vf::ui::showWaitingQuietly(panel, total);
            step = panel.progressWithoutEvents();
            shown = true;
        }
        return step(done, total, text);
    };
}

} // namespace vf::prescriptions::ui
