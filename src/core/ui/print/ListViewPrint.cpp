#include "core/ui/print/ListViewPrint.h"

#include "core/ui/Icons.h"
#include "core/ui/ListView.h"
#include "core/ui/print/PainterBackend.h"
#include "core/ui/print/PrintJobs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>

namespace vf::ui::print {

using namespace vf::print;

ListViewSource listViewSource(const ListView& list)
{
    ListViewSource src;
    const QFont f = list.font();
    src.font = printFont(f);
    src.spaceWidth = QFontMetricsF(f).horizontalAdvance(QLatin1Char(' ')) * kScreenTwipsPerPixel;
    src.imageWidthPixels = list.iconSize().isValid() && list.iconSize().width() > 0 ? list.iconSize().width() : 16;

    const QTreeWidgetItem* h = list.headerItem();
    const QHeaderView* hv = list.header();
    for (int c = 0; c < list.columnCount(); ++c) {
        ListViewColumn col;
        col.text = h->text(c);
        col.width = hv->sectionSize(c) * kScreenTwipsPerPixel;
        const Qt::Alignment a = Qt::Alignment(h->textAlignment(c));
        col.alignment = a.testFlag(Qt::AlignRight) ? 1 : a.testFlag(Qt::AlignHCenter) ? 2 : 0;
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
    if (printer.Logo.isNull())
        printer.Logo = icons::logoPicture();
    printer.ImprimirListView(job->canvas(), listViewSource(list));
}

} // namespace vf::ui::print
