#pragma once

#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace vf::ui {

// The lines a list shows, kept beside it (no formatted text is read back): each item carries its
// line's key, so the user may sort the list by its headers and the lines are read as shown.
template <class Line> class ListLines {
public:
    explicit ListLines(QTreeWidget* list)
        : m_list(list)
    { }

    // A new item at the end of the list for `line`; the screen writes its texts.
    QTreeWidgetItem* add(Line line)
    {
        auto* item = new QTreeWidgetItem(m_list);
        item->setData(0, kKeyRole, m_next);
        m_lines.emplace_back(m_next++, std::move(line));
        return item;
    }
    qint64 keyOf(const QTreeWidgetItem* item) const { return item->data(0, kKeyRole).toLongLong(); }
    QTreeWidgetItem* itemOf(qint64 key) const
    {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (keyOf(m_list->topLevelItem(i)) == key)
                return m_list->topLevelItem(i);
        return nullptr;
    }
    Line* lineOf(qint64 key)
    {
        for (auto& [k, l] : m_lines)
            if (k == key)
                return &l;
        return nullptr;
    }
    const Line& last() const { return m_lines.back().second; }
    // The item current and selected, none otherwise (what a remove button acts on).
    QTreeWidgetItem* chosen() const
    {
        QTreeWidgetItem* item = m_list->currentItem();
        return item && item->isSelected() ? item : nullptr;
    }
    void remove(QTreeWidgetItem* item)
    {
        const qint64 key = keyOf(item);
        std::erase_if(m_lines, [key](const auto& l) { return l.first == key; });
        delete item;
    }
    void clear()
    {
        m_list->clear();
        m_lines.clear();
    }
    // The lines in the list's order.
    std::vector<Line> inListOrder() const
    {
        std::vector<Line> out;
        out.reserve(m_lines.size());
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            const qint64 key = keyOf(m_list->topLevelItem(i));
            for (const auto& [k, l] : m_lines)
                if (k == key)
                    out.push_back(l);
        }
        return out;
    }

private:
    static constexpr int kKeyRole = Qt::UserRole + 1;
    QTreeWidget* m_list;
    std::vector<std::pair<qint64, Line>> m_lines;
    qint64 m_next = 1;
};

} // namespace vf::ui
