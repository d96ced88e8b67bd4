#pragma once

#include "core/startup/Wiring.h"

#include <QString>

#include <optional>

namespace vf::mw {

// Mensaje_Respaldo: the last backup's result, waiting to be shown once as a notice.
class MensajeRespaldo {
public:
    struct Aviso {
        QString texto;
        int imagen = 0; // menu icon: warning when the backup failed, else information
    };

    static constexpr int kImagenFallo = 76;
    static constexpr int kImagenBien = 6;

    void guardar(const AvisoRespaldo& aviso) { m_aviso = aviso; }
    bool pendiente() const { return !m_aviso.texto.isEmpty(); }
    const QString& texto() const { return m_aviso.texto; }

    // The notice to show now; it is cleared, so the next run of the start-up timer (after every
    // feed exit) shows nothing.
    std::optional<Aviso> tomar();

private:
    AvisoRespaldo m_aviso;
};

} // namespace vf::mw
