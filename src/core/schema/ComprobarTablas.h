#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::schema {

// The busy window's text while the check works; an empty text closes the busy window.
using ProgressCallback = std::function<void(const QString& text)>;

// "Actualizando Base de Datos... Por Favor Espere"
const QString& textoActualizando();

struct CheckResult {
    bool ok = true;
    // The failure was already shown to the user (a step that adds rows or runs every time:
    // "<description> en procedimiento Comprobar_Tablas ", titled "Error <number>"). A failed
    // repair is not shown here: the caller reports it with its own message.
    bool reported = false;
    int failedStep = -1; // 29: the declared indexes, made after the steps
    int errorNumber = 0;
    QString description;
    std::vector<int> repairedSteps; // every repair that ran, in order (each restarts the check)

    explicit operator bool() const { return ok; }
};

// Brings a database, new or old, to the current schema: 29 steps, 0 to 28, each probing for
// a table, a column or a menu row and repairing what is missing. Each step runs in its own
// transaction (a table rebuild is its own transaction), so a failed step leaves nothing
// half-done. When every step has passed, the declared indexes a file lacks are made, in one
// more transaction. Must be called outside any transaction.
CheckResult Comprobar_Tablas(db::Connection& c, const ProgressCallback& busy = {});

} // namespace vf::schema
