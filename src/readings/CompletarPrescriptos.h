#pragma once

namespace vf::db {
class Connection;
}

namespace vf::readings {

// Fills the prescribed kilos of every reading still without them (0 or empty), in this order:
// a trip's Kg_Tot_Pres from its planned trip's total (prescripcion_viajes), a load's
// Kg_Prescriptos from the feed's kilos on that trip (Prescripcion_Detalle_alimentos), a
// discharge's from the pen's (Prescripcion_DESCARGA, pens by number); the first matching row
// counts. A reading with no match, or whose trip has no prescription (empty or 0) or no planned
// trip, gets 0 and is looked up again next time. Values already filled are never touched.
// Traps nothing; the passes done before a failure stay.
void Completar_Prescriptos(db::Connection& c);

} // namespace vf::readings
