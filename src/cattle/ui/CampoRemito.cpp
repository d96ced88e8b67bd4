#include "cattle/ui/CampoRemito.h"

#include "cattle/NumeroRemito.h"

#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/ui/EntryHelpers.h"

#include <QKeyEvent>
#include <QTimer>

namespace vf::cattle::ui {

void avisarRemitoExistente(db::Connection& c, TipoRemito tipo, const QString& numero)
{
    const bool compra = tipo == TipoRemito::Compra;
    if (const auto e = Comprobar_Comprobante(c, false, true, compra, !compra, numero))
        msgBox(e->texto, MsgIcon::Exclamation, MsgButtons::Ok, e->titulo);
}

CampoRemito::CampoRemito(db::Connection& c, TipoRemito tipo, const QString& ventana, QWidget* parent)
    : QLineEdit(parent)
    , m_conn(c)
    , m_tipo(tipo)
    , m_ventana(ventana)
{
    setObjectName(QStringLiteral("Txtrem"));
    setInputMask(QString::fromLatin1(kMascaraRemito));
    // Keys other than Enter go through the numeric filter; the mask then places the digits.
    vf::ui::installKeyFilter(this, [](int key) { return key == 13 ? key : vf::ui::Solo_Numeros(key); });
}

void CampoRemito::proponer()
{
    try {
        setText(Cargar_N_Rem(m_conn, m_tipo));
    } catch (const std::exception& e) {
        errors::reportInProcedure(e, QStringLiteral("Cargar_N_Rem"), m_ventana);
    }
}

void CampoRemito::normalizar()
{
    setText(normalizarNumeroRemito(displayText()));
    try {
        avisarRemitoExistente(m_conn, m_tipo, displayText());
    } catch (const std::exception&) {
        // The warning only informs: a failed lookup leaves the field as normalised.
    }
}

void CampoRemito::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void CampoRemito::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A message box of our own takes the focus too: that is no leaving of the field.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason || !window()->isVisible())
        return;
    normalizar();
}

void CampoRemito::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
        if (inicio < 5)
            setSelection(5, 8);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace vf::cattle::ui
