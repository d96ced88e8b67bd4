#pragma once

#include "cattle/StockCorral.h"

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// "Cambio de Corral" without widgets: the recipe warning of a target pen and the save of the
// pending moves as a pair of pen-change notes.
namespace vf::cattle {

inline constexpr const char* kTituloAtencion = "¡¡¡ATENCION!!!";
inline constexpr const char* kSinDieta = "sin dieta asignada";
inline constexpr const char* kMotivoCambio = "Cambio";

// A pen's recipe: the name of the first trip (by id) that discharges into it, or "sin dieta
// asignada". Throws db::DbError.
QString recetaDeCorral(db::Connection& c, const QString& idCorral);

// Comprobar_Dietas: the warning for moving cattle from one pen to another, none when both eat
// the same recipe. Throws db::DbError.
std::optional<QString> Comprobar_Dietas(db::Connection& c, const QString& idOrigen, const QString& nombreOrigen,
    const QString& idDestino, const QString& nombreDestino);

struct CambioGrabado {
    qint64 idEgreso = 0; // always idIngreso - 1
    qint64 idIngreso = 0;
};

// Stores the moves in one transaction: the exit note (Camb_Cor, Egreso) with a line per move
// that reduces its source batch (reducirTropa), then at once the intake note (Camb_Cor,
// Ingreso) with, per move, a new batch in the target pen (the source's entry date and daily
// gain, Actualizado = `fecha`, the intake note as ID_Ingreso), a cambio_categoria row when the
// category changed, and its line. Both halves' lines carry the source batch's ID_det and
// ID_Ingreso. A source batch gone or short refuses the whole save. The pens are recounted in the
// same transaction.
Result<CambioGrabado> grabarCambioCorral(
    db::Connection& c, const QDate& fecha, const std::vector<EgresoPendiente>& cambios, const QString& usuario);

} // namespace vf::cattle
