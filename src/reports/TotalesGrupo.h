#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>

#include <utility>
#include <vector>

namespace vf::grid {
class GridModel;
class Record;
class Row;
} // namespace vf::grid

namespace vf::reports {

inline const QString kTotalGrupal = QStringLiteral("TOTAL GRUPAL");

// Group total records carry this mark in their tag, whatever their cells show.
bool esTotalGrupal(const grid::Record& r);
void marcarTotalGrupal(grid::Record& r);

// Consultar_Child: the total records of the lowest-level groups under `row`, one under each
// ("TOTAL GRUPAL" in column 0): sums (10), averages (11) and formulas (12) of the group's
// records, the last record's value elsewhere, in white. `resultado` becomes "NO" when the row
// is no group row. A group that already has a total record gets none. The failure of a group
// stops that group only; the first one is returned.
Outcome Consultar_Child(grid::GridModel& grid, grid::Row* row, QString& resultado);
// Consultar_Child_Primera: the same for a grid grouped by its column 0, with the marker in
// column 1.
Outcome Consultar_Child_Primera(grid::GridModel& grid, grid::Row* row, QString& resultado);

// The recomputation's walk: every group row of the grid, with the walk that `columnaAgrupada`
// calls for, then populate. The first failure, and how many groups failed. `progress` is told
// the rows walked against the grid's rows.
struct WalkResult {
    Outcome outcome;
    int fallidos = 0;
    // The formula columns whose formula does not parse, told once: their cells stay empty and
    // the other columns' totals are computed.
    Outcome formulasNoValidas;
};
WalkResult totalesGrupales(grid::GridModel& grid, int columnaAgrupada, const Progress& progress = {});

// Removes the group total records (a regrouping computes them again).
void quitarTotalesGrupales(grid::GridModel& grid);

// The formula editor's rows: "(i) Caption" and the column's formula, for every column.
std::vector<std::pair<QString, QString>> filasEcuacion(const grid::GridModel& grid);

} // namespace vf::reports
