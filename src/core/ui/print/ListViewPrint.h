#pragma once

#include "core/print/PrintListView.h"
#include "core/print/TreePrint.h"

class QTreeWidget;
class QWidget;

namespace vf::ui {
class ListView;
}

namespace vf::ui::print {

// What the list printer needs of a list on screen: the headers in their current
// order and widths (pixels turned into twips), the item texts and small icons.
vf::print::ListViewSource listViewSource(const ListView& list);

// What the tree printer needs of a tree on screen: the nodes in the tree's order (column 0's
// text), each with its first child and next sibling, and the current node as the selected one.
vf::print::TreeViewSource treeViewSource(const QTreeWidget& tree);

// The screens' print button: the printer dialog (cancelling ends quietly), then the
// list through the printer's settings. The logo is the program's when none is set.
void printList(QWidget* parent, vf::print::PrintListView& printer, const ListView& list);

} // namespace vf::ui::print
