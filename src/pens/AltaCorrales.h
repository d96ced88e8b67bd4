#pragma once

#include <QString>

#include <optional>

namespace vf::db {
class Connection;
}

// Creation of a run of new pens ("Alta de Corrales").
namespace vf::pens {

inline constexpr qint64 kMaxCorralesAlta = 1000;

// The number of pens typed into "Cantidad de Corrales", read with the locale's separators
// ("1.000" is 1000); nullopt when it is not a whole number.
std::optional<qint64> cantidadCorrales(const QString& texto);

// The refusal of a count ("Guardar Corral"); empty when the pens may be created.
QString validarCantidadCorrales(const QString& texto);

// The highest pen number: the first id in numeric order, 0 without pens (an id that is
// not a number counts as 0).
qint64 mayorNumeroRodeo(db::Connection& c);

// Adds `cantidad` pens numbered after the highest one, named `nombre` + number, with the
// category and activity keys (0: none) and their number as priority, each with a first
// bunk reading (scenario 1, 0 kg, 100 %), in one transaction. Returns the first number.
// Throws db::DbError or AppError; nothing is created then.
qint64 Alta_Corrales(db::Connection& c, const QString& nombre, qint64 cantidad, qint64 idCat, qint64 idAct);

} // namespace vf::pens
