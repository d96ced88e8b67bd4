#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <functional>

// The ".ZL" copies of the database file: gzip at level 9, streamed in blocks, each file written
// under a temporary name beside its target, owner-only, and renamed in when complete.
namespace vf::admin {

inline const QString kExtensionZL = QStringLiteral(".ZL");

struct OpcionesZL {
    // Called after each block written with the bytes written so far; tests throw there.
    std::function<void(qint64 escritos)> trasBloque;
};

// Compresses origen into destino (replaced when complete; on failure an older destino stays).
Outcome Comprimir_Archivo(const QString& origen, const QString& destino, const OpcionesZL& opciones = {});
// Decompresses a ".ZL" file into destino; a damaged or cut file (its CRC-32 or length does not
// match) fails and leaves destino as it was.
Outcome Descomprimir_Archivo(const QString& origen, const QString& destino, const OpcionesZL& opciones = {});

// A copy's decompressed path: the path with every ".ZL" removed.
QString sinExtensionZL(const QString& ruta);

} // namespace vf::admin
