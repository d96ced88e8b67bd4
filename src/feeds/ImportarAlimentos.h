#pragma once

#include "core/services/Progress.h"

#include <QString>

#include <functional>

namespace vf::db {
class Connection;
}
namespace vf::cloud {
class Consulta_Nube;
}

// The replacement of the local plain feeds by the client's feeds of the cloud service.
namespace vf::feeds {

struct ServiciosImportacion {
    // The backup archive and compaction, run with the shared connection closed and opened again.
    std::function<void()> respaldar;
    // The shared connection (asked for after the backup).
    std::function<db::Connection&()> conexion;
    // Before each feed is stored: its number, of all, and its description. An answer to stop
    // rolls the feeds back as they were (Cancelada); the backup stays.
    Progress avance;
};

enum class ResultadoImportacion { CuentaRechazada, SinFilas, RespuestaInvalida, Cancelada, Importada };

// cmdweb_Click's work: the client's remote feeds (`Id`, `Descripcion`) replace the local rows
// flagged `alimento`, keeping their ids, in one transaction taken after the backup; concentrates
// and leftovers stay. An empty or malformed reply, an id a local concentrate or leftover
// holds, or No to the confirmation change nothing and make no backup; their messages are shown
// here. Cloud and database errors propagate, leaving the feeds as they were.
ResultadoImportacion Importar_Alimentos_Nube(cloud::Consulta_Nube& nube, const ServiciosImportacion& s);

} // namespace vf::feeds
