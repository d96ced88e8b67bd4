#pragma once

#include "core/schema/ComprobarTablas.h"

#include <QString>

namespace vf {
class Session;
struct SharedSettings;
} // namespace vf

namespace vf::mw {

enum class InicioResult { Ok, SchemaFailed, Error };

// Inicializar_Usuarios: the schema check (its texts through `busy`), the program version
// into `version`, the settings row and `configuraciones` into the shared settings. A failed
// schema check is reported and the main window must not go on loading.
InicioResult Inicializar_Usuarios(
    Session& s, SharedSettings& settings, const QString& version, const Progress& busy = {});

// The program version as major.minor.revision.
QString programVersion();

} // namespace vf::mw
