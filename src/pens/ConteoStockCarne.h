#pragma once

#include <QDate>
#include <QString>

namespace vf::db {
class Connection;
}

// The routines that keep the pen rows in step with the batches in them. Each runs in a
// transaction of its own; called inside a caller's transaction it is a savepoint, and the
// reporting forms then throw instead of showing a message inside the caller's transaction.
namespace vf::pens {

// Recount: every batch line's Kg_Tot := cabezas x Kg_Cab, every pen's cabezas and
// produccion := the sums over its lines (0 without lines). Null values add nothing.
// Throws db::DbError; nothing is changed then.
void recontarRodeos(db::Connection& c);
// The same, reporting its own error ("Error n" / "... en Procedimiento Conteo_Stock_Carne
// de Módulo Stock"); false when it failed and rolled back.
bool Conteo_Stock_Carne(db::Connection& c);

// Daily gain: every line whose Actualizado lies before `hoy` gets Kg_Cab advanced by
// Engorde_D per whole day, Kg_Tot recomputed and Actualizado := hoy; then every pen's
// produccion is rewritten. Returns the number of lines advanced. Throws db::DbError.
int avanzarEngorde(db::Connection& c, const QDate& hoy);
// The same for today (the program's clock), reporting its own error; false on error. Inside
// an open transaction it does nothing and returns false (the next call runs it).
bool Calcular_Engorde_Diario(db::Connection& c);

// Gives every planned discharge into the pen the pen's priority as its order.
// Reports its own error; false on error.
bool Reordena_Rodeos(db::Connection& c, const QString& rodeo, qint64 prioridad);

} // namespace vf::pens
