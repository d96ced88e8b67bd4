#pragma once

#include "core/services/Outcome.h"

#include <QString>

namespace vf::db {
class Connection;
}

namespace vf::cattle {

inline constexpr const char* kTituloDetalleHacienda = "Guardar detalle hacienda";
inline constexpr const char* kMsgDetalleNoEncontrado
    = "no se encontro el detalle de hacienda. intente guardar nuevamente";

// What an exit line keeps of the batch it reduced.
struct TropaReducida {
    qint64 idDet = 0; // the line's ID_Det_Hac
    qint64 idIngreso = 0; // the line's Id_Ing
};

// Takes `cabezas` heads out of the batch `idDet`, read again here: the rest stays with
// Kg_Tot = Kg_Cab x rest in whole kilos, or the batch is deleted when none is left. Runs inside
// the caller's transaction, which rolls back on a refusal: a batch that is gone, or that holds
// fewer heads than the line takes (changed meanwhile), is refused ("Guardar detalle hacienda",
// critical) and left as it is. Throws db::DbError.
Result<TropaReducida> reducirTropa(db::Connection& c, qint64 idDet, qint64 cabezas);

} // namespace vf::cattle
