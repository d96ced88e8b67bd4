#pragma once

#include "audit/Celdas.h"
#include "audit/FiltrosAuditoria.h"
#include "audit/TotalGrupal.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}

namespace vf::audit {

// The load view's cells by position (the corrections and drill-down actions read them back).
enum ColCarga : int {
    CIdViaje = 0, // trip id; band icon
    CFecha = 1,
    CHora = 2,
    CReceta = 3,
    CAlimento = 4,
    CKgPrescriptos = 5, // empty when the line has none
    CKgSugeridos = 6,
    CKgReales = 7,
    CDiferencia = 8,
    CDiferenciaPorc = 9,
    COperario = 10,
    CIdMod = 11, // hidden
    CEstado = 12, // state button
    CPuntos = 13,
    CRigurosidad = 14, // hidden: the rigour the score used
    CColumnas = 15,
};

// What a line view's load leaves besides its records.
struct CargaLineas {
    TotalesLineas totales;
    int lineas = 0; // records added (batch breakdowns not counted)
    Outcome outcome;
};

void Columnas_Cargas(grid::GridModel& g);
VistaTotales totalesCargas();

// Cargas: every load line of the period's trips, graded strictly with its feed's rigour, into
// the grid (columns first), then the footer. Filters: recipe, feed (`alimento`), operator in
// the query; prescribed turn and scenario per row. Stops between rows when told to.
CargaLineas Cargas(db::Connection& c, grid::GridModel& g, const FiltrosAuditoria& f, const vf::Progress& progress = {});

} // namespace vf::audit
