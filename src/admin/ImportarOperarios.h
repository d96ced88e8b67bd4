#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>

#include <functional>
#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::cloud {
class Consulta_Nube;
}

namespace vf::admin {

// An operator as the cloud's `operarios` gives it.
struct OperarioNube {
    qint64 id = 0;
    QString nick;
    QString clave;
    QString nomApe;
};

// The replacement itself, in one transaction: the users flagged `operario` deleted and these
// added in their order, each as the upload expects it. Progress before each one (not taken).
void Reemplazar_Operarios(db::Connection& c, const std::vector<OperarioNube>& operarios, const Progress& avance = {});

struct ServiciosImportacion {
    // The backup archive and compaction, run with the shared connection closed and opened
    // again; a failure stops the import before anything changes.
    std::function<Outcome()> respaldar;
    // The shared connection (asked for after the backup).
    std::function<db::Connection&()> conexion;
    // Inside the replacement's transaction, before each operator is stored: its number, of all,
    // and its nick. The answer is not taken.
    Progress avance;
};

// cmdweb_Click's work: the mixer operators (`operario` true) are replaced by the client's
// operators at the cloud service, each as the row the upload expects (profile 0, surname its
// full name or nick, "-" as first name and address, its number as DNI and id, its password as
// sent); the office users are kept. After the account check, the client's `operarios` and the
// question "ATENCION: Se van a reemplazar los usuarios actuales ...", the database is backed up
// and compacted, then the operators are replaced in one transaction. Refused, changing nothing:
// the account, no operators (the mode's message), an operator whose number a kept user holds as
// id or DNI, No to the question (cancelled). Failed: the backup, a transport or database error,
// an unreadable row; the users are as they were (a backup taken stays).
Outcome Importar_Operarios_Nube(cloud::Consulta_Nube& nube, const ServiciosImportacion& s);

} // namespace vf::admin
