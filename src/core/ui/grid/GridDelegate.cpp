/*
 * Draws grid cells with their buttons and carries an edit from the editor widget to the model. The
 * view asks createEditor() for a widget, setEditorData() fills it, eventFilter() checks the keys
 * typed into it and setModelData() hands the result to GridItemModel. Two dynamic properties on
 * the editors carry state between these steps: the column whose key filter applies and the list
 * entry the user picked. Painting, mouse hits and editor placement share buttonRect() and
 * textRect(), so what is drawn and what reacts stay in step.
 */
#include "core/ui/grid/GridDelegate.h"

#include "core/format/TypedNumber.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/grid/GridItemModel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace vf::grid {

namespace {
// Holds the column index on a text editor. Its presence also marks the line edits whose keys
// eventFilter() checks.
const char* kFilterProperty = "vfGridKeyFilterSection";
// Holds the index of the entry activated in a drop-down; it is unset until the user picks one.
const char* kPickedProperty = "vfGridPickedEntry";

int buttonsWidth(const Cell& cell)
{
    int w = 0;
    for (const auto& b : cell.buttons())
        w += b.width;
    return w;
}
} // namespace

GridDelegate::GridDelegate(GridItemModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{ }

const Cell* GridDelegate::cellAt(const QModelIndex& index) const
{
    // Null for an invalid index, an unknown column, a row without a record (no cell to draw
    // buttons for) or a record without that cell. Callers must check it.
    const Row* row = model_->rowAt(index);
    const Column* col = model_->columnAt(index.column());
    if (!row || !col || !row->record())
        return nullptr;
    return row->record()->cellAt(col->item());
}

QRect GridDelegate::buttonRect(const QRect& cellRect, const Cell& cell, int i)
{
    const auto& buttons = cell.buttons();
    // QRect::right() is the last pixel inside, hence the + 1. With a cell at x 0, 100 wide, and
    // buttons 20 and 30 wide, x starts at 99 + 1 - 50 = 50: button 0 covers 50 to 69 and button 1
    // covers 70 to 99.
    int x = cellRect.right() + 1 - buttonsWidth(cell);
    for (int k = 0; k < i && k < int(buttons.size()); ++k)
        x += buttons[size_t(k)].width;
    // An index outside the list gives a null rectangle, which contains no point.
    if (i < 0 || i >= int(buttons.size()))
        return {};
    return QRect(x, cellRect.top(), buttons[size_t(i)].width, cellRect.height());
}

QRect GridDelegate::textRect(const QRect& cellRect, const Cell& cell)
{
    return cellRect.adjusted(0, 0, -buttonsWidth(cell), 0);
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Cell* cell = cellAt(index);
    if (!cell || cell->buttons().empty()) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    // The base class draws text, icon and check box in the narrowed rectangle, so long text is cut
    // before the buttons instead of running under them.
    opt.rect = textRect(option.rect, *cell);
    QStyledItemDelegate::paint(p, opt, index);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    for (int i = 0; i < int(cell->buttons().size()); ++i) {
        const CellButton& b = cell->buttons()[size_t(i)];
        QStyleOptionButton bo;
        bo.rect = buttonRect(option.rect, *cell, i).adjusted(1, 1, -1, -1);
        bo.state = QStyle::State_Enabled | QStyle::State_Raised;
        bo.icon = model_->icon(b.icon);
        bo.iconSize = QSize(std::min(16, bo.rect.width() - 2), std::min(16, bo.rect.height() - 2));
        bo.text = b.caption;
        bo.fontMetrics = option.fontMetrics;
        bo.palette = option.palette;
        style->drawControl(QStyle::CE_PushButton, &bo, p, option.widget);
    }
}

bool GridDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
        if (const Cell* cell = cellAt(index); cell && !cell->buttons().empty()) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            for (int i = 0; i < int(cell->buttons().size()); ++i) {
                if (buttonRect(option.rect, *cell, i).contains(pos)) {
                    // Only the release of the left button counts as a click, but press and double
                    // click on a button are consumed as well, so the base class does not act on
                    // them. The cell is not read again after the signal, whose handler may change
                    // the rows.
                    if (t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                        Q_EMIT buttonClicked(index, i);
                    return true;
                }
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Column* col = model_->columnAt(index.column());
    if (!col)
        return nullptr;
    if (col->hasDropDown()) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("gridDropDown"));
        for (const auto& e : col->entries())
            combo->addItem(e.caption, e.value);
        if (col->acceptsTypedText()) {
            combo->setEditable(true);
            // Typed text must not become a new list item: the item positions have to stay equal to
            // the positions in the column's entries, which setModelData() sends to the model.
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        connect(combo, &QComboBox::activated, this, [this, combo](int i) {
            // activated comes only from the user's choice, not from setCurrentIndex(). The
            // property must be set before commitData, because that signal makes the view call
            // setModelData(), which reads it.
            combo->setProperty(kPickedProperty, i);
            auto* self = const_cast<GridDelegate*>(this);
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo);
        });
        // A list to type into opens closed: the keys go to its text, which completes them.
        if (!combo->isEditable())
            QTimer::singleShot(0, combo, &QComboBox::showPopup);
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("gridTextEditor"));
    edit->setFrame(false);
    edit->setProperty(kFilterProperty, index.column());
    edit->setAlignment(col->alignment() | Qt::AlignVCenter);
    Q_UNUSED(option);
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A text that is no entry gives -1, so nothing is selected. The edit text is set after
        // this, because changing the current index overwrites it.
        combo->setCurrentIndex(combo->findText(text));
        if (combo->isEditable()) {
            combo->setEditText(text);
            combo->lineEdit()->selectAll();
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString old = index.data(Qt::EditRole).toString();
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // An entry the user picked goes by its place: another entry may show the same caption.
        bool picked = false;
        const int i = combo->property(kPickedProperty).toInt(&picked);
        // The pick counts only while its caption is still the text shown; if the user typed
        // something else afterwards, the typed text is taken.
        if (picked && i >= 0 && i < combo->count() && combo->itemText(i) == combo->currentText()) {
            model->setData(index, i, GridItemModel::EntryIndexRole);
            return;
        }
        // A closed list with nothing selected has no answer to give, so the cell keeps its old
        // value.
        if (combo->currentIndex() < 0 && !combo->isEditable())
            return;
        text = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        text = edit->text();
    } else {
        return;
    }
    // An editor left without a change writes nothing. A picked entry has returned above and is
    // sent even when its caption equals the old text.
    if (text == old)
        return;
    // An emptied number cell is let through. Other text that cannot be read as the column's kind
    // of number is dropped after the message, and the model keeps its old value.
    if (const Column* col = model_->columnAt(index.column());
        col && col->takesNumbers() && !text.trimmed().isEmpty() && !fmt::readTypedNumber(text, col->entryKind())) {
        ui::showSoloNumeros();
        return;
    }
    model->setData(index, text, Qt::EditRole);
}

void GridDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Cell* cell = cellAt(index);
    editor->setGeometry(cell ? textRect(option.rect, *cell) : option.rect);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The message of a refused key takes the focus: the cell must not take what was typed before
    // it ("5" of "5x"); the edit goes on when the message closes.
    if (event->type() == QEvent::FocusOut && object == refusing_)
        return true;
    if (event->type() == QEvent::KeyPress) {
        if (auto* edit = qobject_cast<QLineEdit*>(object); edit && edit->property(kFilterProperty).isValid()) {
            auto* ke = static_cast<QKeyEvent*>(event);
            const Column* col = model_->columnAt(edit->property(kFilterProperty).toInt());
            // The column's own filter wins over the grid's; a number column with neither falls
            // back to Solo_Numeros.
            KeyFilter filter = col && col->keyFilter() ? col->keyFilter()
                                                       : (model_->grid() ? model_->grid()->keyFilter() : KeyFilter());
            if (!filter && col && col->takesNumbers())
                filter = &ui::Solo_Numeros;
            // Shortcuts such as Ctrl+C and keys without a printable character skip the filter.
            // Backspace is let in separately as code 8.
            const bool typed = !ke->text().isEmpty() && ke->text().at(0).isPrint()
                && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (filter && (typed || ke->key() == Qt::Key_Backspace)) {
                const int code = ke->key() == Qt::Key_Backspace ? 8 : int(ke->text().at(0).unicode());
                refusing_ = edit;
                const int keep = filter(code);
                refusing_ = nullptr;
                // The filter answers 0 to refuse the key, the same code to let it through, or
                // another code to put in its place: if "." (46) comes back as 44, a "," is
                // inserted and the original key is consumed.
                if (keep == 0)
                    return true;
                if (keep != code) {
                    if (keep == 8)
                        edit->backspace();
                    else
                        edit->insert(QString(QChar(keep)));
                    return true;
                }
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace vf::grid
