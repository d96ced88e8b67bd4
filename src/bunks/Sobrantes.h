#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The leftover feeds ("Sobrantes"): `alimentos` rows flagged `sobrante` and the pens each one is
// collected from (`sobrantes_x_rodeos`). The window edits a copy and saves it whole.
namespace vf::bunks {

inline const QString kSinMs = QStringLiteral("Los sobrantes no pueden tener MS en cero, debe definir este campo");

struct CorralSobrante {
    QString id; // rodeos.id
    QString descripcion;
};

struct Sobrante {
    qint64 id = 0; // 0: not stored yet (shown "999")
    QString descripcion;
    std::optional<double> ms; // the dry matter as a fraction; none: left empty
    std::vector<CorralSobrante> corrales; // in pen order
};

// Cargar_DATOS: every leftover by id, each with its pens by VAL(id).
std::vector<Sobrante> Cargar_Sobrantes(db::Connection& c);
// Cargar_Rodeos of the leftovers window: every pen by VAL(id).
std::vector<CorralSobrante> Cargar_Rodeos_Sobrantes(db::Connection& c);

// Uno_Nuevo: a new row, "999", "" and dry matter 1.
Sobrante Uno_Nuevo();

// The "MS" typed in the grid: "." read as the decimal comma, a value above 1 as a percentage
// ("88" and "0,88" are 0,88). Refused with kSinMs for 0, and for a text that is no number.
Result<double> Leer_Ms(const QString& texto);

// Whether the stored leftover may go: refused naming the trip, reading or voucher that uses it.
Outcome Puede_Eliminar_Sobrante(db::Connection& c, qint64 id);

// The save of "Grabar", in one transaction: the deleted leftovers lose their row and their
// pens rows (refused, saving nothing, when one is in use); every row with a description is
// added or written with its dry matter and its pens replaced; a new row without a description
// is skipped, and so is a stored one whose leftover is gone. Refused with kSinMs, saving
// nothing, when a row to save has no dry matter. Returns each row's id (0 for a skipped one);
// a failure rolls everything back, so the rows keep their ids for the next attempt.
Result<std::vector<qint64>> Grabar_Sobrantes(
    db::Connection& c, const std::vector<Sobrante>& filas, const std::vector<qint64>& borrados);

} // namespace vf::bunks
