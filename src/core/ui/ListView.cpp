/*
 * Sorts a flat list by the kind of a column instead of by raw text. m_columns runs parallel to the
 * tree's columns and holds their kinds and after-sort formats. A header click flips m_order and
 * calls sortByColumnKind, which takes the items out, turns their texts into keys through
 * sortValue, orders them, rewrites some texts and puts them back. Columns must be added before
 * items, since addItem copies the header's alignments.
 */
#include "core/ui/ListView.h"

#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

#include <QHeaderView>

#include <algorithm>

namespace vf::ui {

ListView::Kind ListView::kindFromTag(const QString& tag)
{
    const QString t = tag.trimmed();
    if (t.compare(QStringLiteral("Número"), Qt::CaseInsensitive) == 0
        || t.compare(QStringLiteral("Numero"), Qt::CaseInsensitive) == 0)
        return Kind::Numero;
    if (t.compare(QStringLiteral("Moneda"), Qt::CaseInsensitive) == 0)
        return Kind::Moneda;
    if (t.compare(QStringLiteral("Fecha"), Qt::CaseInsensitive) == 0)
        return Kind::Fecha;
    return Kind::Texto;
}

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    // The tree's own sorting is not enabled here; this connection does the sorting, so the kinds
    // decide the order.
    connect(header(), &QHeaderView::sectionClicked, this, &ListView::onHeaderClicked);
}

int ListView::addColumn(const QString& caption, int width, Qt::Alignment align, Kind kind, const QString& afterSort)
{
    const int col = columnCount();
    setColumnCount(col + 1);
    QTreeWidgetItem* h = headerItem();
    h->setText(col, caption);
    h->setTextAlignment(col, align | Qt::AlignVCenter);
    setColumnWidth(col, width);
    // Sizes the list to the columns known so far, so a kind set ahead for a later column does not
    // survive; call setColumnKind once the column exists.
    m_columns.resize(size_t(col + 1));
    m_columns[size_t(col)] = ColumnInfo { kind, afterSort };
    return col;
}

void ListView::setColumnKind(int column, Kind kind, const QString& afterSort)
{
    if (column < 0)
        return;
    if (size_t(column) >= m_columns.size())
        m_columns.resize(size_t(column + 1));
    m_columns[size_t(column)] = ColumnInfo { kind, afterSort };
}

ListView::Kind ListView::columnKind(int column) const
{
    return column >= 0 && size_t(column) < m_columns.size() ? m_columns[size_t(column)].kind : Kind::Texto;
}

QTreeWidgetItem* ListView::addItem(const QString& text, const QStringList& subItems, const QIcon& smallIcon)
{
    auto* it = new QTreeWidgetItem(this);
    it->setText(0, text);
    for (int i = 0; i < subItems.size(); ++i)
        it->setText(i + 1, subItems.at(i));
    if (!smallIcon.isNull())
        it->setIcon(0, smallIcon);
    const QTreeWidgetItem* h = headerItem();
    // Alignment belongs to each item, not to the column, so it is copied from the header now; a
    // later change in the header does not reach this item.
    for (int c = 0; c < columnCount(); ++c)
        it->setTextAlignment(c, Qt::Alignment(h->textAlignment(c)));
    return it;
}

void ListView::setItemColor(QTreeWidgetItem* item, const QColor& color)
{
    // Covers the columns the item already holds data for, which after addItem is all of the
    // list's; an item still without data gets at least column 0.
    for (int c = 0; c < std::max(1, item->columnCount()); ++c)
        item->setForeground(c, color);
}

QVariant ListView::sortValue(const QString& text, Kind kind)
{
    switch (kind) {
    case Kind::Numero:
    case Kind::Moneda: {
        QString t = text.trimmed();
        // The second trim below is for the space after the sign: "$ 12" becomes " 12" and then
        // "12".
        t.remove(QLatin1Char('$'));
        bool ok = false;
        const double v = fmt::CDbl(t.trimmed(), &ok);
        return ok ? QVariant(v) : QVariant(0.0); // empty and non-numbers sort as 0
    }
    case Kind::Fecha: {
        bool ok = false;
        QDateTime d = fmt::CDate(text.trimmed(), &ok);
        if (!ok) {
            // Second try, for year-first texts such as "2024/03/15" that CDate did not take.
            const QDate y = QDate::fromString(text.trimmed(), QStringLiteral("yyyy/MM/dd"));
            if (y.isValid())
                return QVariant(db::calendarDateTime(y));
            // An invalid date marks the text as no date; the comparison and the rewriting after
            // the sort both test for it.
            return QVariant(QDateTime());
        }
        return QVariant(d);
    }
    case Kind::Texto:
        break;
    }
    return QVariant(text);
}

// Leaves m_order alone: after a sort asked for by the program, the next header click still flips
// the order of the last click.
void ListView::sortByColumnKind(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    const Kind kind = columnKind(column);
    std::vector<QTreeWidgetItem*> items;
    items.reserve(size_t(topLevelItemCount()));
    while (topLevelItemCount() > 0)
        items.push_back(takeTopLevelItem(0));

    struct Keyed {
        QVariant key;
        QTreeWidgetItem* item;
    };
    // Keys are worked out once per item, so the comparisons do not parse the texts again.
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (QTreeWidgetItem* it : items)
        keyed.push_back({ sortValue(it->text(column), kind), it });
    auto less = [kind](const Keyed& a, const Keyed& b) {
        switch (kind) {
        case Kind::Numero:
        case Kind::Moneda:
            return a.key.toDouble() < b.key.toDouble();
        case Kind::Fecha: {
            const QDateTime x = a.key.toDateTime(), y = b.key.toDateTime();
            if (x.isValid() != y.isValid())
                return !x.isValid(); // texts that are not dates first
            return x < y;
        }
        case Kind::Texto:
            break;
        }
        return QString::localeAwareCompare(a.key.toString(), b.key.toString()) < 0;
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(keyed.begin(), keyed.end(), less);
    else
        std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) { return less(b, a); });

    const QString afterSort = size_t(column) < m_columns.size() ? m_columns[size_t(column)].afterSort : QString();
    QList<QTreeWidgetItem*> ordered;
    for (const Keyed& k : keyed) {
        // Texts are rewritten from the key while the items are out of the tree. Those that are no
        // dates keep their text, and numbers change only if the column has a format.
        if (kind == Kind::Fecha && k.key.toDateTime().isValid())
            k.item->setText(column, k.key.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
        else if ((kind == Kind::Numero || kind == Kind::Moneda) && !afterSort.isEmpty())
            k.item->setText(column, fmt::Format(k.key.toDouble(), afterSort));
        ordered << k.item;
    }
    addTopLevelItems(ordered);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
    // Emitted last, when the items are back in place and the indicator is set, so a receiver can
    // read the list in its new order.
    Q_EMIT sorted(column, order);
}

void ListView::onHeaderClicked(int column)
{
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortByColumnKind(column, m_order);
}

} // namespace vf::ui
