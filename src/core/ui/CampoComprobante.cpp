#include "core/ui/CampoComprobante.h"

#include "core/format/NumeroComprobante.h"
#include "core/ui/EntryHelpers.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace vf::ui {

CampoComprobante::CampoComprobante(const QString& name, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(name);
    // Keys other than Enter go through the numeric filter; a mask then places the digits.
    installKeyFilter(this, [](int key) { return key == 13 ? key : Solo_Numeros(key); });
}

void CampoComprobante::setMascaraComprobante(bool on)
{
    setInputMask(QString());
    clear();
    if (on)
        setInputMask(QString::fromLatin1(fmt::kMascaraComprobante));
}

void CampoComprobante::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void CampoComprobante::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A message box of our own takes the focus too: that is no leaving of the field.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason || !window()->isVisible())
        return;
    emit dejado();
}

void CampoComprobante::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
        if (!inputMask().isEmpty() && inicio < 5)
            setSelection(5, 8);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace vf::ui
