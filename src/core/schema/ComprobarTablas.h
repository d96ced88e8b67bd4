#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::schema {

// "Actualizando Base de Datos... Por Favor Espere"
const QString& textoActualizando();

struct CheckResult {
    // Failed: the step's error number and description. Cancelled: the progress answered stop.
    Outcome outcome;
    // The failure was already shown to the user (a step that adds rows or runs every time:
    // "<description> en procedimiento Comprobar_Tablas ", titled "Error <number>"). A failed
    // repair is not shown here: the caller reports it with its own message.
    bool reported = false;
    int failedStep = -1; // 31: the declared indexes, made after the steps
    std::vector<int> repairedSteps; // every repair that ran, in order (each restarts the check)

    explicit operator bool() const { return outcome.isOk(); }
};

// Brings a database, new or old, to the current schema: 31 steps, 0 to 30, each probing for
// a table, a column or a menu row and repairing what is missing (29 adds the menu rows of the
// commands a profile could not be denied: the user reports, the corral editor, "cc"; 30 the
// trips' typed total kilos and their order). Each step runs in its own
// transaction (a table rebuild is its own transaction), so a failed step leaves nothing
// half-done. When every step has passed, the declared indexes a file lacks are made, in one
// more transaction. Must be called outside any transaction.
// Progress: the step and textoActualizando() when a repair starts, "" after each step from 7
// on and at the end. An answer to stop is taken at the start and after those steps: the steps
// done stay and the next check goes on from there.
CheckResult Comprobar_Tablas(db::Connection& c, const Progress& progress = {});

} // namespace vf::schema
