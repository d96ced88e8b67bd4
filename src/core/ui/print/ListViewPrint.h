#pragma once

#include "core/print/PrintListView.h"

class QWidget;

namespace vf::ui {
class ListView;
}

namespace vf::ui::print {

// What the list printer needs of a list on screen: the headers in their current
// order and widths (pixels turned into twips), the item texts and small icons.
vf::print::ListViewSource listViewSource(const ListView& list);

// The screens' print button: the printer dialog (cancelling ends quietly), then the
// list through the printer's settings. The logo is the program's when none is set.
void printList(QWidget* parent, vf::print::PrintListView& printer, const ListView& list);

} // namespace vf::ui::print
