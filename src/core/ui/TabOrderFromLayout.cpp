/*
 * Walks a window's layout tree depth first, gathers the widgets that accept Tab in reading order,
 * and then chains each to the next. Layouts, items and widgets are handled by functions that call
 * one another until they reach a field. Widgets that stand in no layout are not reached.
 */
#include "core/ui/TabOrderFromLayout.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace vf::ui {

namespace {

void collect(QLayout* layout, std::vector<QWidget*>& out);

// Fields that take the focus themselves; containers lend it to what they hold.
bool isField(const QWidget* w)
{
    // The named kinds count as fields even if they have a layout inside. What is left over without
    // a layout is a leaf, so collectWidget can rely on a layout after this test.
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || !w->layout();
}

void collectWidget(QWidget* w, std::vector<QWidget*>& out)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        // The tab widget comes before its pages, and every page is gathered, not just the current
        // one.
        out.push_back(tabs);
        for (int i = 0; i < tabs->count(); ++i)
            if (QLayout* l = tabs->widget(i)->layout())
                collect(l, out);
        return;
    }
    if (isField(w)) {
        // Labels and other widgets that do not accept Tab are left out here.
        if (w->focusPolicy() & Qt::TabFocus)
            out.push_back(w);
        return;
    }
    if (w->focusPolicy() & Qt::TabFocus)
        out.push_back(w); // a checkable group box, a grid's tree beside its own parts
    collect(w->layout(), out);
}

void collectItem(QLayoutItem* item, std::vector<QWidget*>& out)
{
    // A form layout returns null for a role that a row does not have.
    if (!item)
        return;
    if (QWidget* w = item->widget())
        collectWidget(w, out);
    else if (QLayout* l = item->layout())
        collect(l, out);
}

void collect(QLayout* layout, std::vector<QWidget*>& out)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        struct Cell {
            int row, column;
            QLayoutItem* item;
        };
        std::vector<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.push_back({ row, column, grid->itemAt(i) });
        }
        // A grid lists its items in the order they were added. A field added last at row 0, column
        // 1 must still come before one at row 1, column 0.
        std::stable_sort(cells.begin(), cells.end(),
            [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
        for (const Cell& c : cells)
            collectItem(c.item, out);
        return;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            for (auto role : { QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole })
                collectItem(form->itemAt(row, role), out);
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        collectItem(layout->itemAt(i), out);
}

} // namespace

void tabOrderFromLayout(QWidget* window)
{
    if (!window || !window->layout())
        return;
    std::vector<QWidget*> order;
    collect(window->layout(), order);
    // Runs front to back because each call places the second widget after the first: A, B, C gives
    // A to B, then B to C.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace vf::ui
