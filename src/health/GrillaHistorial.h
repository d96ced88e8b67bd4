#pragma once

#include "health/Historial.h"

#include "core/services/Progress.h"

#include <QString>

#include <optional>

namespace vf::grid {
class GridModel;
class Record;
class Row;
} // namespace vf::grid

// The history grid (`wndReportControl`) as a grid model: a record per treatment line with a
// caption record and its batches beneath, the footer total, and the "TOTAL GRUPAL" records a
// grouped grid gets per group. Built without widgets.
namespace vf::health {

inline constexpr const char* kTotalGrupal = "TOTAL GRUPAL";

// Items of a line record.
enum ItemHistorial : int {
    ItemFecha = 0,
    ItemCorral = 1,
    ItemProducto = 2,
    ItemCostoDosis = 3,
    ItemAnimales = 4,
    ItemDosis = 5,
    ItemCosto = 6,
    ItemId = 7,
};

// Clears the grid and builds its eight columns (none editable) with the footer shown.
void columnasHistorial(grid::GridModel& m);
// Adds the line's record: its caption record (grey, blue text) and one child per batch.
grid::Record& AgregarFila(grid::GridModel& m, const LineaHistorial& l);
// The columns and every line of the history, the footer showing its total.
void llenarHistorial(grid::GridModel& m, const Historial& h);
// The footer of "Costo Tratamiento": the total "#,##0.00".
void pieHistorial(grid::GridModel& m, double total);

// The treatment line a row shows; none for group, caption, batch and "TOTAL GRUPAL" rows.
std::optional<qint64> idDeFila(const grid::Row* row);
bool esTotalGrupal(const grid::Record* r);

// The item that carries the label "TOTAL GRUPAL": "Fecha", or "Corral" when the grid is grouped
// by "Fecha" (the first of the line items no grouping column is).
int itemEtiqueta(const grid::GridModel& m);
// Removes every "TOTAL GRUPAL" record; returns how many.
int quitarTotalesGrupales(grid::GridModel& m);
// Adds one "TOTAL GRUPAL" record to every innermost group that has none: the label, the sum
// of the group's "Costo Tratamiento" "#,##0.00" (both in black) and, in white, the last
// line's other items, so that it falls into the same group. Nothing when the grid is not
// grouped. Reports each top-level group row and does not stop. Returns how many were added.
int Totalizar_Grupos(grid::GridModel& m, const Progress& progress = {});

} // namespace vf::health
