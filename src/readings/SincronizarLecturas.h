#pragma once

#include "core/services/Outcome.h"

namespace vf::db {
class Connection;
}
namespace vf::cloud {
class Consulta_Nube;
struct Ajustes_Nube;
}

// The bunk-reading synchronisation: the account's cloud `lectura_comederos` replace the local
// bunk readings (`lectura_comederos`), which the next feeding plan reads.
namespace vf::readings {

struct SincronizacionLecturas {
    // Ok; refused when the account was refused (exclamation icon); or failed.
    Outcome outcome;
    int filas = 0; // rows that came from the cloud (and now stand locally)
};

// The work, on the exchange's readings target (Base_Lecturas in ODBC mode, Servidor_Lecturas or
// the main endpoint in web mode). No cloud rows leave the local table as it is; otherwise the
// deletion and the new rows run in one transaction, so an error keeps the old rows. Shows nothing.
SincronizacionLecturas Sincronizar_Lecturas_Nube(db::Connection& c, cloud::Consulta_Nube& nube);

// The shared procedure ("Verificar Lectores" passes true): the work on the settings in force, then
// the account's refusal (always), a failure ("... en procedimiento Sincronizar_Lecturas de Módulo
// Module1") or, unless silencioso, "Datos Sincronizados correctamente con el servidor".
void Sincronizar_Lecturas(db::Connection& c, bool silencioso);
// The same on the given settings.
void Sincronizar_Lecturas(db::Connection& c, bool silencioso, const cloud::Ajustes_Nube& ajustes);
// For a screen that shows the outcome itself: the work on the settings in force and, unless
// silencioso, the success message; a refusal or a failure comes back unshown.
Outcome Sincronizar_Lecturas_Resultado(db::Connection& c, bool silencioso);

} // namespace vf::readings
