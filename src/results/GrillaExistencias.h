#pragma once

#include "results/Existencias.h"

#include "core/services/Progress.h"

#include <QDate>
#include <QString>

namespace vf::grid {
class GridModel;
class Record;
class Row;
} // namespace vf::grid

// The cattle-on-hand grid (`Report`) as a grid model: a record per opening stock and movement,
// the footer with the total charge, and the "EXISTENCIA FINAL" record each innermost group of a
// grouped grid gets. Built without widgets.
namespace vf::results {

// Items of a record, in the order of the columns.
enum ItemExistencia : int {
    ItemFecha = 0,
    ItemHotelero,
    ItemTropa,
    ItemCategoria,
    ItemRaza,
    ItemSexo,
    ItemCabezas,
    ItemDias,
    ItemImporte,
    ItemMovimiento,
};

// Clears the grid and builds its ten columns (none editable) with the footer shown.
void columnasExistencias(grid::GridModel& m);
// The columns, a record per row of the load and the footer "IMPORTE FINAL" with the total.
void llenarExistencias(grid::GridModel& m, const Existencias& e);
// The load's grouping: by "Tropa" and within it by "Categoria".
void agruparExistencias(grid::GridModel& m);

bool esExistenciaFinal(const grid::Record* r);
// Removes every "EXISTENCIA FINAL" record; returns how many.
int quitarExistenciasFinales(grid::GridModel& m);

// Adds the final record of a group row and of the groups nested in it: the heads and amount
// of the innermost group's records under the to-date, the last record's owner, tropa, category
// and breed in white so that it falls into the same group (a grouping column keeps the group's
// value under the text shown). A group that has one already gets none. "NO" for a row that is
// no group row, else an empty text. The rows stay valid until the next populate.
QString Agregar_Existencia_Final(grid::GridModel& m, const grid::Row* row, const QDate& hasta);

// The final-rows pass: a final record per innermost group, the grid populated once, and the
// footer of "Dias Contados/Descontados" with the heads of every final record. Nothing when the
// grid is not grouped. Reports each top-level group row and does not stop. Returns the heads.
qint64 Agregar_Existencias_Finales(grid::GridModel& m, const QDate& hasta, const Progress& progress = {});

} // namespace vf::results
