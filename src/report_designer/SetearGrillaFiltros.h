#pragma once

namespace vf::grid {
class GridModel;
}

namespace vf::report_designer {

// Filter grid columns by item; row k is filter k + 1 of the option.
enum FilterGridItem : int {
    kFiltroCod = 0,
    kFiltroNombre = 1,
    kFiltroTipo = 2,
    kFiltroReemplazo = 3,
    kFiltroSql = 4,
    kFiltroElim = 5,
    kFiltroOrden = 6,
};
// The cell-button pictures (icons::Set::Report).
inline constexpr int kIconoReemplazo = 2;
inline constexpr int kIconoSqlCarga = 45;
inline constexpr int kIconoElim = 76;
inline constexpr int kFilasFiltro = 10;

// Setear_Grilla_Filtros: the filter grid emptied and laid out anew with `filas` empty rows,
// "orden" numbered from 1, and the three cell buttons of every row.
void Setear_Grilla_Filtros(grid::GridModel& grid, int filas);

} // namespace vf::report_designer
