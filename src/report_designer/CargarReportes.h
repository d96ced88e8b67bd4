#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Row;
} // namespace vf::grid

// The designer's tree of definitions: the roots and, under each, its direct sub-reports, both
// by name in reading order. Deeper sub-reports and rows whose parent is no root are not shown.
namespace vf::report_designer {

struct ReportTreeRow {
    qint64 id = 0;
    QString nombre;
    int icono = 0;
    std::vector<ReportTreeRow> hijos;
};

// Tree columns by item: "ID" (with the report's icon button), "Nombre" (the tree column),
// "ICO" (hidden) and "Subir" (the upload button).
enum ReportTreeItem : int { kArbolId = 0, kArbolNombre = 1, kArbolIco = 2, kArbolSubir = 3 };
// The upload picture of the "Subir" buttons (icons::Set::Report), and the number the tree
// draws greyed while there is no upload.
inline constexpr int kIconoSubir = 11;
inline constexpr int kIconoSubirNoDisponible = 1011;

// One read of `reportes`; the progress counts the roots placed.
Result<std::vector<ReportTreeRow>> leerArbolReportes(db::Connection& c, const Progress& progress = {});

// Cargar_Reportes into the tree grid: columns, one row per root with its sub-reports as child
// records, collapsed and unselected; the "ID" button shows the row's icon, the "Subir" one
// the upload picture, greyed unless `subirDisponible`.
void llenarArbol(grid::GridModel& tree, const std::vector<ReportTreeRow>& rows, bool subirDisponible);

// The report id of a tree row; 0 for none.
qint64 idDeFila(const grid::Row* row);
// Whether the row is a root (a top-level row).
bool esRaiz(const grid::Row* row);

} // namespace vf::report_designer
