/*
 * Copies on-screen lists and trees into plain source structures for the printers, with no widget
 * pointers kept in what the code fills in. printList obtains a job from the printer dialog first
 * and reads the list only once it has one, then passes the snapshot and the job's canvas to the
 * printer. On the way, screen pixels become twips and icons become encoded pictures.
 */
#include "core/ui/print/ListViewPrint.h"

#include "core/ui/Icons.h"
#include "core/ui/ListView.h"
#include "core/ui/print/PainterBackend.h"
#include "core/ui/print/PrintJobs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QTreeWidget>

#include <vector>

namespace vf::ui::print {

using namespace vf::print;

TreeViewSource treeViewSource(const QTreeWidget& tree)
{
    TreeViewSource src;
    QHash<const QTreeWidgetItem*, long> index;
    // Preorder with an explicit stack: a deep tree does not nest calls.
    std::vector<std::pair<const QTreeWidgetItem*, long>> pending; // item, parent node
    // Items are pushed last to first because the stack pops from its end. With roots A and B, A is
    // popped first and its children land above B, so A's whole subtree is numbered before B. A
    // parent is therefore added before its children, which need its number; roots carry -1.
    for (int i = tree.topLevelItemCount() - 1; i >= 0; --i)
        pending.emplace_back(tree.topLevelItem(i), -1);
    while (!pending.empty()) {
        const auto [item, parent] = pending.back();
        pending.pop_back();
        const long n = src.add(item->text(0), parent);
        index.insert(item, n);
        for (int c = item->childCount() - 1; c >= 0; --c)
            pending.emplace_back(item->child(c), n);
    }
    if (const QTreeWidgetItem* cur = tree.currentItem())
        src.selected = index.value(cur, -1);
    return src;
}

ListViewSource listViewSource(const ListView& list)
{
    ListViewSource src;
    const QFont f = list.font();
    src.font = printFont(f);
    src.spaceWidth = QFontMetricsF(f).horizontalAdvance(QLatin1Char(' ')) * kScreenTwipsPerPixel;
    // An unset or zero icon size falls back to 16 pixels.
    src.imageWidthPixels = list.iconSize().isValid() && list.iconSize().width() > 0 ? list.iconSize().width() : 16;

    const QTreeWidgetItem* h = list.headerItem();
    const QHeaderView* hv = list.header();
    for (int c = 0; c < list.columnCount(); ++c) {
        ListViewColumn col;
        col.text = h->text(c);
        col.width = hv->sectionSize(c) * kScreenTwipsPerPixel;
        const Qt::Alignment a = Qt::Alignment(h->textAlignment(c));
        col.alignment = a.testFlag(Qt::AlignRight) ? 1 : a.testFlag(Qt::AlignHCenter) ? 2 : 0;
        // Columns stay in logical order so that they line up with the item texts below; the
        // on-screen order travels only in this 1-based position. A column dragged to the front has
        // visual index 0 and gets 1.
        col.position = hv->visualIndex(c) + 1;
        src.columns.push_back(col);
    }
    // One picture per distinct icon, so the printer decodes each once.
    QHash<qint64, Picture> pictures;
    for (int i = 0; i < list.count(); ++i) {
        const QTreeWidgetItem* it = list.item(i);
        ListViewItem item;
        item.text = it->text(0);
        for (int c = 1; c < list.columnCount(); ++c)
            item.subItems << it->text(c);
        const QIcon icon = it->icon(0);
        if (!icon.isNull()) {
            src.hasSmallIcons = true;
            // Copies of one QIcon share a cache key, so rows with the same icon reuse one encoded
            // picture.
            auto p = pictures.find(icon.cacheKey());
            if (p == pictures.end())
                p = pictures.insert(
                    icon.cacheKey(), pictureOf(icon.pixmap(src.imageWidthPixels, src.imageWidthPixels).toImage()));
            item.smallIcon = *p;
        }
        src.items.push_back(std::move(item));
    }
    return src;
}

void printList(QWidget* parent, PrintListView& printer, const ListView& list)
{
    auto job = printerDialogJob(parent);
    if (!job)
        return;
    // This writes to the caller's printer, so the logo remains set for later prints.
    if (printer.Logo.isNull())
        printer.Logo = icons::logoPicture();
    printer.ImprimirListView(job->canvas(), listViewSource(list));
}

} // namespace vf::ui::print
