#pragma once

#include <QColor>
#include <QIcon>
#include <QTreeWidget>

#include <vector>

namespace vf::ui {

// A list in report view: full-row selection, several items selectable, items with a
// colour and a small icon, no editing. A click on a column header sorts by that
// column according to the column's kind, flipping the order on every click whatever
// the column (the first click sorts descending).
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    enum class Kind { Texto, Numero, Moneda, Fecha };
    // "Texto", "Número" (or "Numero"), "Moneda", "Fecha"; anything else is text.
    static Kind kindFromTag(const QString& tag);

    explicit ListView(QWidget* parent = nullptr);

    // Columns: caption, width in pixels, alignment, and the kind the sort uses.
    // afterSort: the format (Format patterns) a number column is shown in after a
    // sort, empty to leave the texts; dates are always shown dd/mm/yyyy after one.
    int addColumn(const QString& caption, int width, Qt::Alignment align = Qt::AlignLeft, Kind kind = Kind::Texto,
        const QString& afterSort = {});
    void setColumnKind(int column, Kind kind, const QString& afterSort = {});
    Kind columnKind(int column) const;

    // An item: its text, then the texts of the next columns.
    QTreeWidgetItem* addItem(const QString& text, const QStringList& subItems = {}, const QIcon& smallIcon = {});
    // Draws every column of the item in the colour.
    static void setItemColor(QTreeWidgetItem* item, const QColor& color);
    QTreeWidgetItem* item(int index) const { return topLevelItem(index); }
    int count() const { return topLevelItemCount(); }

    // Sorts as a header click does.
    void sortByColumnKind(int column, Qt::SortOrder order);
    Qt::SortOrder nextOrder() const { return m_order; }

    // The value a kind compares (a number, a date, or the text itself).
    static QVariant sortValue(const QString& text, Kind kind);

Q_SIGNALS:
    void sorted(int column, Qt::SortOrder order);

private:
    void onHeaderClicked(int column);

    struct ColumnInfo {
        Kind kind = Kind::Texto;
        QString afterSort;
    };
    std::vector<ColumnInfo> m_columns;
    Qt::SortOrder m_order = Qt::AscendingOrder; // flipped before each header sort
};

} // namespace vf::ui
