/*
 * Builds the shared block of widgets from top to bottom: pen row, stock frame with its grid, take
 * row and pending list. The widgets are children of the given parent or of the frame, and the rows
 * go into the given layout, so the returned struct only points at them and owns nothing. Signals
 * are left for the caller to connect.
 */
#include "core/ui/PenStockLayout.h"

#include "core/grid/GridModel.h"
#include "core/ui/DialogButton.h"
#include "core/ui/ListView.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::ui {

PenStockLayout penStockLayout(QWidget* parent, QBoxLayout* layout, const QString& takeLabel, const QString& takeText)
{
    PenStockLayout p;
    p.penRow = new QHBoxLayout;
    p.penRow->addWidget(new QLabel(QStringLiteral("Corral:"), parent));
    p.penBox = new QComboBox(parent);
    p.penBox->setObjectName(QStringLiteral("CmbCorral"));
    p.penBox->setMinimumContentsLength(24);
    p.penRow->addWidget(p.penBox);
    layout->addLayout(p.penRow);

    p.frame = new QGroupBox(QStringLiteral("Stosk actual del corral seleccionado"), parent);
    p.frame->setObjectName(QStringLiteral("FrStock"));
    auto* marco = new QVBoxLayout(p.frame);
    p.grid = new grid::GridView(p.frame);
    p.grid->setObjectName(QStringLiteral("Report"));
    p.grid->setGroupBoxVisible(false);
    p.grid->setSortOnHeaderClick(false);
    p.grid->model().setAllowEdit(true);
    marco->addWidget(p.grid);
    // Stretch 3 here against 2 for the list below: spare room is shared between them in that
    // ratio, and the rows between keep their own size.
    layout->addWidget(p.frame, 3);

    auto* tomar = new QHBoxLayout;
    tomar->addWidget(new QLabel(takeLabel + QLatin1Char(':'), parent));
    tomar->addStretch(1);
    p.take = dialogButton(QStringLiteral("CmdAdd"), takeText, parent);
    tomar->addWidget(p.take);
    layout->addLayout(tomar);

    p.list = new ListView(parent);
    p.list->setObjectName(QStringLiteral("List"));
    // Replaces the extended selection that ListView sets in its constructor.
    p.list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(p.list, 2);
    return p;
}

} // namespace vf::ui
