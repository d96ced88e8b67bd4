/*
 * Hands out the stored backup notice once, copying it before the member is cleared.
 */
#include "main_window/MensajeRespaldo.h"

namespace vf::mw {

std::optional<MensajeRespaldo::Aviso> MensajeRespaldo::tomar()
{
    if (!pendiente())
        return std::nullopt;
    Aviso a { m_aviso.texto, m_aviso.fallo ? kImagenFallo : kImagenBien };
    m_aviso = {};
    return a;
}

} // namespace vf::mw
