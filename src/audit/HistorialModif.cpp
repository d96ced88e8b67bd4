/*
 * Fills the history window's grid with the recorded changes of one batch line or one reading. The
 * table name picks the mode: the category table gets its rows from the pens module, and other
 * names are looked up in historial_modificaciones. Both modes share the same five columns, and
 * Cargar_Historial rebuilds them on each call, so the grid's earlier content is lost even when the
 * query then fails.
 */
#include "audit/HistorialModif.h"

#include "pens/CambioCategoria.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <cmath>

namespace vf::audit {

namespace {

// Whole values as such, fractions with two decimals.
QString numero(double v)
{
    return fmt::Format(v, v == std::floor(v) ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
}

void columnas(grid::GridModel& g, bool categorias)
{
    g.removeAllRecords();
    g.removeAllColumns();
    const QString captions[] = { QStringLiteral("Fecha / Hora"), QStringLiteral("Usuario"),
        categorias ? QStringLiteral("Tropa") : QStringLiteral("Descripcion"), QStringLiteral("Valor Anterior"),
        QStringLiteral("Valor Insertado") };
    const int anchos[] = { 40, 40, 60, 40, 40 };
    // The index is also the column's item number, which the r.set calls of Cargar_Historial use,
    // so captions, widths and cells have to keep the same order.
    for (int i = 0; i < 5; ++i) {
        grid::Column& col = g.addColumn(i, captions[i], anchos[i], true);
        col.setAlignment(i >= 3 ? Qt::AlignRight : Qt::AlignLeft);
        col.setEditable(false);
    }
}

} // namespace

QString tituloHistorial(const QString& tabla)
{
    return tabla == kTablaCambioCategoria ? QStringLiteral("Recategorizacion por tropa")
                                          : QStringLiteral("Historial de Modificaciones");
}

Result<int> Cargar_Historial(db::Connection& c, grid::GridModel& g, const QString& tabla, qint64 id)
{
    const bool categorias = tabla == kTablaCambioCategoria;
    columnas(g, categorias);
    int filas = 0;
    try {
        // The rows keep the order in which historialCategoria returns them; nothing is sorted
        // here.
        if (categorias) {
            for (const pens::CambioCatHistoria& h : pens::historialCategoria(c, id)) {
                grid::Record& r = g.addRecord();
                r.set(0, h.fecha);
                r.set(1, h.usuario);
                r.set(2, h.tropa);
                r.set(3, h.anterior);
                r.set(4, h.nuevo);
                ++filas;
            }
        } else {
            // Newest date first; within a day the order the rows were written in.
            const db::Recordset rs
                = c.query(QStringLiteral("select fecha, hora, usuario, descripcion, val_ant, val_act "
                                         "from historial_modificaciones where tabla = ? and "
                                         "id_tabla = ? order by fecha desc, id"),
                    { tabla, id });
            for (const db::Row& row : rs.rows()) {
                grid::Record& r = g.addRecord();
                // Date and time are joined into one text cell, so the order by date comes from the
                // query and not from this cell. In this format "mm" is the month.
                r.set(0,
                    fmt::Format(row[0].variant(), QStringLiteral("dd/mm/yyyy")) + QLatin1Char(' ') + row[1].toString());
                r.set(1, row[2].toString());
                r.set(2, row[3].toString());
                // val_ant and val_act are fields 4 and 5 of the query but columns 3 and 4 of the
                // grid, hence the i - 1. The number stays as the cell's value under its formatted
                // text.
                for (int i : { 4, 5 }) {
                    const double v = row[i].toDouble();
                    r.set(i - 1, v, numero(v));
                }
                ++filas;
            }
        }
    } catch (const std::exception& e) {
        // Rows added before the error stay in the grid and are shown, while the caller gets the
        // failure instead of a count.
        g.populate();
        return Outcome::failed(e);
    }
    g.populate();
    return filas;
}

} // namespace vf::audit
