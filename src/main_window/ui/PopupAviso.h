#pragma once

#include "core/startup/Wiring.h"

#include <QFrame>

#include <functional>

namespace vf::mw {

// A popup notice made of items (Popup1, Popup2): each item's text or icon in its area, a link
// item drawn as one; a click on an item hands it to `alClic`.
class PopupAviso : public QFrame {
    Q_OBJECT
public:
    PopupAviso(QWidget* owner, const QString& nombre, const QList<ItemPopup>& items,
        std::function<void(const ItemPopup&)> alClic);

    const QList<ItemPopup>& items() const { return m_items; }
    // Acts as a click on the item with that number (tests and the keyboard).
    void clic(int numero);

private:
    QList<ItemPopup> m_items;
    std::function<void(const ItemPopup&)> m_alClic;
};

} // namespace vf::mw
