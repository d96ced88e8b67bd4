#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>

#include <functional>

namespace vf::db {
class Connection;
}
namespace vf::cloud {
class Consulta_Nube;
}

// The replacement of every local recipe by the client's recipes of the cloud service.
namespace vf::recipes {

struct ServiciosImportacion {
    // The backup archive and compaction, run with the shared connection closed and opened
    // again; a failure stops the import before anything is deleted.
    std::function<Outcome()> respaldar;
    // The shared connection (asked for after the backup).
    std::function<db::Connection&()> conexion;
    // Inside the replacement's transaction: a stage's text with its total, then each recipe and
    // line stored ("Descargando <name> ... ESPERE"). The answer is not taken.
    Progress avance;
};

// cmdweb_Click's work. After the account check, the client's recipes and the question
// "ATENCION: Se van a reemplazar las Recetas actuales ...", the database is backed up and
// compacted; then the client's lines are read and `dietas` and `detalle_dieta` are replaced in
// one transaction, each recipe under its remote number with today, "Calcula KGTC" and nominal
// 0, each line with the remote share (read with a decimal point) in its four quantity columns.
// Refused: the account, no recipes (the mode's message), No to the question (cancelled); none
// of them changes anything. Failed: the backup, a transport or database error, an unreadable
// row or a line whose recipe is not among the remote ones; the local recipes are as they were
// (a backup taken stays).
Outcome Importar_Recetas_Nube(cloud::Consulta_Nube& nube, const ServiciosImportacion& s, const QDate& hoy);

} // namespace vf::recipes
