#pragma once

#include "bunks/InformeRecorrida.h"

#include "core/services/Progress.h"

#include <QString>

#include <optional>

namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

// The bunk-round report in its grid: the columns and records of a load, the grouping number
// kept in "Seteos_Recorrida_Grupo.ini", the bold "TOTAL AGRUPADO" records of each group and the
// summary view.
namespace vf::bunks::recorrida {

// Item 0 of a group total record.
QString textoTotalAgrupado(); // "TOTAL AGRUPADO"

// The report's 28 columns in their default order, then one record per row and the footer.
void Llenar_Grilla(grid::GridModel& g, const Informe& inf);

// The grouping number of the settings file's text: a column number (0 to 27) on the first
// line; an empty or missing file, other text or a number out of range give -1.
int Leer_Grupo(const std::optional<QString>& texto);

// A group total record: item 1 is bold (batch records never are).
bool esTotalAgrupado(const grid::Record& r);

// Removes the total records of an earlier grouping (item 0 "TOTAL AGRUPADO"); returns how many.
int Quitar_Totales(grid::GridModel& g);

// One total record per innermost group of the grouped grid (Consultar_Child over every group
// row): heads, deaths, sums and head-weighted averages of its records, every item bold. The
// grid is populated once at the end; returns how many totals were added. Reports each row
// walked; does not stop.
int Totales_Agrupados(grid::GridModel& g, const Progress& progress = {});

// The summary ("Resumido"): the grouping removed, the grouping column `grupo` shown again,
// every record but the totals removed, and "Tropa" hidden unless it is the grouping column.
void Resumir(grid::GridModel& g, int grupo);

} // namespace vf::bunks::recorrida
