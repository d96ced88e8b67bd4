/*
 * Rebuilds the filter grid from nothing, columns first and then blank numbered rows with their
 * buttons. The caller fills in the texts afterwards by row index, and the number in the hidden
 * "orden" column is what later moves sort by.
 */
#include "report_designer/SetearGrillaFiltros.h"

#include "core/grid/GridModel.h"

namespace vf::report_designer {

void Setear_Grilla_Filtros(grid::GridModel& g, int filas)
{
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(kFiltroCod, QStringLiteral("cod"), 0, false).setEditable(false).setVisible(false);
    g.addColumn(kFiltroNombre, QStringLiteral("Nombre"), 100).setEditable(true);
    grid::Column& tipo = g.addColumn(kFiltroTipo, QStringLiteral("Tipo"), 50).setEditable(true);
    // Stored value and shown text are the same word, matching what tipoDeReemplazo returns for a
    // selected fragment.
    for (const char* t : { "Fecha", "Texto", "Numerico" })
        tipo.addEntry(QString::fromLatin1(t), QString::fromLatin1(t));
    g.addColumn(kFiltroReemplazo, QStringLiteral("Texto de Reemplazo"), 15).setEditable(true);
    g.addColumn(kFiltroSql, QStringLiteral("SQL de Carga"), 15).setEditable(true);
    g.addColumn(kFiltroElim, QStringLiteral("Elim"), 15).setEditable(true);
    g.addColumn(kFiltroOrden, QStringLiteral("orden"), 15).setEditable(true).setVisible(false);
    for (int r = 1; r <= filas; ++r) {
        grid::Record& rec = g.addRecord();
        // Blanks every item before "orden", which relies on the enum running without gaps and
        // kFiltroOrden being last.
        for (int item = kFiltroCod; item < kFiltroOrden; ++item)
            rec.set(item, QString());
        // Stored as a number, not as text, starting at 1.
        rec.set(kFiltroOrden, r);
        rec.cell(kFiltroReemplazo).addButton(kIconoReemplazo, 22);
        rec.cell(kFiltroSql).addButton(kIconoSqlCarga, 22);
        rec.cell(kFiltroElim).addButton(kIconoElim, 22);
    }
    g.setAllowEdit(true);
    g.populate();
}

} // namespace vf::report_designer
