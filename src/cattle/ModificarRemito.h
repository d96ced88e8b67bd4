#pragma once

#include "cattle/RemitoCarne.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The correction of a stored purchase intake note: the note loaded back with its lines, each
// line checked against the batch the note created.
namespace vf::cattle {

// Modo_Remito, the hand-over between the movement query and the intake window.
enum ModoRemito : int { kSinModificar = 0, kModificar = 1, kModificacionRechazada = 2, kModificacionGrabada = 3 };

inline constexpr const char* kMsgRemitoNoModificable
    = "No se puede modificar el remito seleccionado por que se ha generado un movimiento posterior con una o mas "
      "tropas de este remito";

struct NotaAModificar {
    std::optional<RemitoCarne> cabecera; // none: the note no longer exists
    // The lines up to the first that fails its check, in the order they were stored.
    std::vector<LineaRemito> lineas;
    bool intacta = true; // false: the correction is refused
};

// Cargar_Detalle_Modif: the note `idRemito` and its lines. Each line takes, one to one, a batch
// the note created with its batch number, category, pen, sex and heads, that no weighing and no
// category change names (the correction recreates the batches with new ids); loading stops at
// the first line without one. A settled note, or one that is no purchase, is refused without
// lines. Throws db::DbError.
NotaAModificar Cargar_Detalle_Modif(db::Connection& c, qint64 idRemito);

// The pen's description, or "Sin Especificar". Throws db::DbError.
QString Nombre_Corral(db::Connection& c, const QString& idCorral);

// The number field's text of a stored number: "0000-00000000" from its first four and last
// eight characters read as numbers.
QString numeroMostrado(const QString& remito);

} // namespace vf::cattle
