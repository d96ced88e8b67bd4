/*
 * Proposes a note number for the field, normalises what was typed when the field is left, and
 * warns when that number already exists.
 */
#include "cattle/ui/CampoRemito.h"

#include "cattle/NumeroRemito.h"

#include "core/services/ErrorText.h"
#include "core/services/Services.h"

namespace vf::cattle::ui {

void avisarRemitoExistente(db::Connection& c, TipoRemito tipo, const QString& numero)
{
    // The kind goes to the check as two opposite flags, so any type other than Compra is checked
    // as the second kind.
    const bool compra = tipo == TipoRemito::Compra;
    if (const auto e = Comprobar_Comprobante(c, false, true, compra, !compra, numero))
        msgBox(e->texto, MsgIcon::Exclamation, MsgButtons::Ok, e->titulo);
}

CampoRemito::CampoRemito(db::Connection& c, TipoRemito tipo, const QString& ventana, QWidget* parent)
    : CampoComprobante(QStringLiteral("Txtrem"), parent)
    , m_conn(c)
    , m_tipo(tipo)
    , m_ventana(ventana)
{
    setMascaraComprobante(true);
    connect(this, &CampoComprobante::dejado, this, &CampoRemito::normalizar);
}

void CampoRemito::proponer()
{
    // If the lookup throws, setText is not reached and the field keeps its text.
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
        // Reads the field again so that the normalised number is checked, not the typed one.
        avisarRemitoExistente(m_conn, m_tipo, displayText());
    } catch (const std::exception&) {
        // The warning only informs: a failed lookup leaves the field as normalised.
    }
}

} // namespace vf::cattle::ui
