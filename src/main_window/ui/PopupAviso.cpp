/*
 * Builds a small frameless notice whose items are labels and routes their clicks back to the
 * caller. A label knows only its item's number; a click on it goes to clic, which looks that
 * number up in the popup's own list and calls the callback. Closing the popup deletes it.
 */
#include "main_window/ui/PopupAviso.h"

#include "core/ui/Icons.h"

#include <QLabel>
#include <QMouseEvent>

namespace vf::mw {

namespace {

class ItemLabel : public QLabel {
public:
    ItemLabel(QWidget* parent, std::function<void()> alClic)
        : QLabel(parent)
        , m_alClic(std::move(alClic))
    { }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Letting go outside the label cancels the click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_alClic();
    }

private:
    std::function<void()> m_alClic;
};

} // namespace

PopupAviso::PopupAviso(
    QWidget* owner, const QString& nombre, const QList<ItemPopup>& items, std::function<void(const ItemPopup&)> alClic)
    : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_items(items)
    , m_alClic(std::move(alClic))
{
    setObjectName(nombre);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    // Set before the loop because the item areas are clipped to it: at most 286 by 116 remains.
    resize(290, 120);
    for (const ItemPopup& item : m_items) {
        const int numero = item.numero;
        auto* label = new ItemLabel(this, [this, numero] { clic(numero); });
        label->setObjectName(QStringLiteral("PopupItem%1").arg(numero));
        // The popup shows what of an item's area falls inside it.
        label->setGeometry(item.area.intersected(rect().adjusted(0, 0, -4, -4)));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (item.icono)
            label->setPixmap(ui::icons::menuIcon(item.icono).pixmap(32, 32));
        // A QLabel holds either a pixmap or a text, so an item with both shows its text.
        if (!item.texto.isEmpty()) {
            QString text = item.texto;
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            label->setText(text);
            label->setWordWrap(true);
        }
        if (item.enlace) {
            QFont f = label->font();
            f.setUnderline(true);
            label->setFont(f);
            label->setStyleSheet(QStringLiteral("color: #0645ad;"));
            label->setCursor(Qt::PointingHandCursor);
        }
    }
}

// With duplicate numbers the first item wins; an unknown number does nothing.
void PopupAviso::clic(int numero)
{
    for (const ItemPopup& item : m_items) {
        if (item.numero == numero) {
            if (m_alClic)
                m_alClic(item);
            return;
        }
    }
}

} // namespace vf::mw
