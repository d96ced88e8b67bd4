/*
 * Gives SQLite's query planner row estimates from a fixed table, without scanning the file's own
 * data. One call reads which tables and indexes the file has, then which of them already have a
 * row in sqlite_stat1, and inserts the fixed figures just for the gaps. Rows already there are
 * neither changed nor deleted, so figures from a real ANALYZE win over these. The names pass
 * through one lower-case key on both sides of each comparison. The inserted rows take effect on
 * the open connection only after the closing ANALYZE, so that statement has to stay last.
 */
#include "core/schema/PlannerStatistics.h"

#include "core/db/Connection.h"

#include <QSet>

namespace vf::schema {

namespace {

// One row to be written to sqlite_stat1. The members point to string literals, so the table below
// needs no setup or cleanup. The names must match the schema's apart from letter case; an entry
// whose table or index the file lacks is skipped without an error.
struct StatRow {
    const char* table;
    const char* index; // null: the table's row count (a table without indexes)
    // SQLite's own format: the row count first, then for an index the average number of rows
    // sharing the same value in its first column, in its first two, and so on. "35342 6 6 2" on
    // N_tropa, Id_Cat, Fecha reads as 35342 rows, about 6 per N_tropa, still 6 once Id_Cat is
    // added and 2 with all three columns. An index entry therefore needs one number more than the
    // index has columns; an entry without an index has the count alone.
    const char* stat;
};

// sqlite_stat1 of the large sample feedlot (five years, 200 pens).
const StatRow kFeedlotShape[] = {
    { "Cambio_categoria", "ix_Cambio_categoria_N_Tropa", "500 2" },
    { "Cambio_categoria", "ix_Cambio_categoria_fecha", "500 3" },
    { "Cambio_categoria", "ix_Cambio_categoria_id_hac", "500 2" },
    { "Cargas_Automaticos", nullptr, "18" },
    { "Corral", nullptr, "25" },
    { "Descargas_Automaticos", nullptr, "3" },
    { "Detalle_Rem_Carne", "ix_Detalle_Rem_Carne_ID_Det_Hac", "34539 34539" },
    { "Detalle_Rem_Carne", "ix_Detalle_Rem_Carne_Id_Mov", "34539 3" },
    { "Detalle_Rem_Carne", "ix_Detalle_Rem_Carne_N_tropa", "34539 6" },
    { "Detalle_liq", "ix_Detalle_liq_ID_Liq", "22624 2" },
    { "Detalle_liq", "ix_Detalle_liq_Id_Rem", "22624 2" },
    { "Detalle_trat_sanit", "ix_Detalle_trat_sanit_Id", "8004 1" },
    { "Gastos", nullptr, "6" },
    { "H_dietas", "ix_H_dietas_fecha", "30 30" },
    { "Liquidaciones", nullptr, "11312" },
    { "Movimientos_stock", "ix_Movimientos_stock_Fecha", "7216 19" },
    { "Pesadas", "ix_Pesadas_Fecha", "35342 27" },
    { "Pesadas", "ix_Pesadas_Id_hac", "35342 18" },
    { "Pesadas", "ix_Pesadas_N_tropa_Id_Cat_Fecha", "35342 6 6 2" },
    { "Precio_Leche", "ix_Precio_Leche_Fecha", "261 1" },
    { "Precio_x_Categoria", "ix_Precio_x_Categoria_Categoria_Fecha", "488 61 1" },
    { "Precio_x_Estadia", "ix_Precio_x_Estadia_Fecha", "61 1" },
    { "Prescripcion", "ix_Prescripcion_fecha", "120 1" },
    { "Prescripcion_DESCARGA", "ix_Prescripcion_DESCARGA_id_prescripcion_id_viaje", "60000 500 11" },
    { "Prescripcion_Detalle_alimentos", "ix_Prescripcion_Detalle_alimentos_id_prescripcion_id_viaje", "36641 306 7" },
    { "Prescripcion_Viajes", "ix_Prescripcion_Viajes_id_prescripcion_id_viaje", "5901 50 1" },
    { "Prescripcion_detalle_rodeos", "ix_Prescripcion_detalle_rodeos_Id_Prescripcion_Id_Hac", "240000 2000 10" },
    { "Prescripcion_operarios", "ix_Prescripcion_operarios_id_prescripcion_id_viaje", "5901 50 1" },
    { "Productos", nullptr, "12" },
    { "Proveedores", nullptr, "3000" },
    { "Remitos_Carne", "ix_Remitos_Carne_Fec_Ing", "11872 12" },
    { "Remitos_Carne", "ix_Remitos_Carne_id_liq", "11872 2" },
    { "Tipo_De_Usuario", nullptr, "1" },
    { "Tratamientos_Sanitarios", "ix_Tratamientos_Sanitarios_Fecha", "8004 7" },
    { "Viajes_Automaticos", nullptr, "3" },
    { "actividad", nullptr, "4" },
    { "alimentos", nullptr, "77" },
    { "categorias_hacienda", nullptr, "8" },
    { "configuraciones", nullptr, "1" },
    { "detalle_Movimiento_stock", "ix_detalle_Movimiento_stock_id", "20531 3" },
    { "detalle_Movimiento_stock", "ix_detalle_Movimiento_stock_id_alim_id_cantidad_precio_uni", "20531 286 1 1 1" },
    { "detalle_concentrado", "ix_detalle_concentrado_id_ali", "69 2" },
    { "detalle_concentrado", "ix_detalle_concentrado_id_con", "69 5" },
    { "detalle_dieta", "ix_detalle_dieta_Id_Alim", "180 3" },
    { "detalle_dieta", "ix_detalle_dieta_id_dieta", "180 6" },
    { "detalle_h_dieta", "ix_detalle_h_dieta_id", "180 6" },
    { "detalle_menue", "ix_detalle_menue_menue", "46 7" },
    { "detalle_menue", "sqlite_autoindex_detalle_menue_1", "46 1" },
    { "detalle_reporte", "ix_detalle_reporte_id_opcion", "4 2 1" },
    { "detalle_reporte_agrupa", "ix_detalle_reporte_agrupa_id", "5 5" },
    { "detalle_rodeos", "ix_detalle_rodeos_Id_Hac", "2000 10" },
    { "detalle_rodeos", "ix_detalle_rodeos_N_tropa", "2000 3" },
    { "dietas", nullptr, "30" },
    { "escenarios", nullptr, "3" },
    { "historial_modificaciones", "ix_historial_modificaciones_tabla_id_tabla", "254 254 1" },
    { "iva", nullptr, "7" },
    { "lectura_carga", "ix_lectura_carga_id_alim_id_viaje_Kg_Real", "551749 8489 2 1" },
    { "lectura_carga", "ix_lectura_carga_id_viaje_Kg_Real", "551749 7 2" },
    { "lectura_comederos", "ix_lectura_comederos_id_cor_escenario", "300 2 1" },
    { "lectura_descarga", "ix_lectura_descarga_Descripcion", "913500 4568" },
    { "lectura_descarga", "ix_lectura_descarga_Operario", "913500 91350" },
    { "lectura_descarga", "ix_lectura_descarga_id_rodeo", "913500 4568" },
    { "lectura_descarga", "ix_lectura_descarga_id_viaje_Kg_Real", "913500 11 2" },
    { "lectura_detalle_descarga", "ix_lectura_detalle_descarga_ID_det", "494209 248" },
    { "lectura_detalle_descarga", "ix_lectura_detalle_descarga_Id_mod", "494209 6" },
    { "lectura_detalle_descarga", "ix_lectura_detalle_descarga_N_tropa_Id_mod", "494209 714 1" },
    { "lectura_viajes", "ix_lectura_viajes_Fecha", "88849 49" },
    { "lectura_viajes", "ix_lectura_viajes_id_pres_id_prg", "88849 735 15" },
    { "lectura_viajes", "ix_lectura_viajes_id_receta_turno_Fecha_Kg_Tot_Real", "88849 3703 1252 2 2" },
    { "localidades", "ix_localidades_nro_prov", "5000 209" },
    { "medidas", nullptr, "1" },
    { "menue", "sqlite_autoindex_menue_1", "7 1" },
    { "mi_empresa", nullptr, "1" },
    { "mixers", nullptr, "4" },
    { "notas", nullptr, "20" },
    { "opciones_ignorar", nullptr, "3" },
    { "precio_x_Alimento", "ix_precio_x_Alimento_id_ali_fecha", "3599 61 1" },
    { "prescripcion_Lectura_Comederos", "ix_prescripcion_Lectura_Comederos_id_prescripcion", "24000 200" },
    { "prescripcion_alimentos", "ix_prescripcion_alimentos_id_prescripcion_id_alim", "9240 77 1" },
    { "prescripcion_detalle_concentrado", "ix_prescripcion_detalle_concentrado_id_prescripcion", "8280 69" },
    { "prescripcion_rodeos", "ix_prescripcion_rodeos_id_prescripcion_id", "24000 200 1" },
    { "provincias", nullptr, "24" },
    { "proximo_bk", nullptr, "1" },
    { "reportes", "ix_reportes_Hijo", "3 2" },
    { "rodeos", "sqlite_autoindex_rodeos_1", "200 1" },
    { "stock_compra", "ix_stock_compra_id_alim", "13539 261" },
    { "stock_compra", "ix_stock_compra_id_compra", "13539 2" },
    { "submenu", "ix_submenu_menue_clave", "15 8 5" },
    { "sucesos", "ix_sucesos_Fecha", "585 1" },
    { "turnos", nullptr, "3" },
    { "usuario", "ix_usuario_nick", "10 1" },
    { "version", nullptr, "1" },
    { "viajes", "ix_viajes_fecha", "48 48" },
    { "viajes", "ix_viajes_receta", "48 2" },
    { "viajes_Operarios", "ix_viajes_Operarios_id_viaje", "48 1" },
    { "viajes_descarga", "ix_viajes_descarga_id_corral", "400 2" },
    { "viajes_descarga", "ix_viajes_descarga_id_via", "400 9" },
};

// Joins table and index into one set key, such as "pesadas|ix_pesadas_fecha". SQLite compares
// names without regard to ASCII case while QSet compares exactly, so lookups have to go through
// the same lowering or an existing row would seem to be missing.
QString key(const QString& table, const QString& index)
{
    return table.toLower() + QLatin1Char('|') + index.toLower();
}

} // namespace

// Returns the number of rows inserted, 0 when nothing was missing. A second call finds the rows of
// the first and adds nothing, as long as they are still there. It opens no transaction of its own.
int ensurePlannerStatistics(db::Connection& c)
{
    QSet<QString> tables, indexes;
    for (const auto& r : c.queryNative(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type IN "
                                                      "('table', 'index')"))
                             .rows()) {
        // For an index, tbl_name is the table it belongs to and name is its own, hence the swapped
        // column order in the key. The automatic indexes of primary keys and unique constraints
        // are listed here too, so the sqlite_autoindex entries can match.
        if (r.at(0).toString() == QLatin1String("table"))
            tables.insert(r.at(1).toString().toLower());
        else
            indexes.insert(key(r.at(2).toString(), r.at(1).toString()));
    }
    QSet<QString> present, tablesWithRows;
    // The statistics table exists only once ANALYZE has run on the file, and selecting from it
    // before that would be an error. Without it both sets stay empty and every entry whose table
    // and index exist counts as missing.
    if (tables.contains(QStringLiteral("sqlite_stat1")))
        for (const auto& r : c.queryNative(QStringLiteral("SELECT tbl, idx FROM sqlite_stat1")).rows()) {
            present.insert(key(r.at(0).toString(), r.at(1).toString()));
            // Kept apart from the index keys because an entry without an index asks whether the
            // table has any row at all, under whichever index.
            tablesWithRows.insert(r.at(0).toString().toLower());
        }
    // Pointers into the static array, so they stay valid through the inserts.
    std::vector<const StatRow*> missing;
    for (const StatRow& s : kFeedlotShape) {
        const QString table = QString::fromLatin1(s.table);
        // For an entry without an index this is the only check that the table exists.
        if (!tables.contains(table.toLower()))
            continue;
        // An index entry is judged by itself: if Pesadas has a row for ix_Pesadas_Fecha but none
        // for its existing ix_Pesadas_Id_hac, only the latter is added. An entry without an index,
        // such as Corral with "25", is added only while the table has no statistics row of any
        // kind, so it never sits beside measured figures.
        if (s.index ? indexes.contains(key(table, QString::fromLatin1(s.index)))
                    && !present.contains(key(table, QString::fromLatin1(s.index)))
                    : !tablesWithRows.contains(table.toLower()))
            missing.push_back(&s);
    }
    // Leaves before any write, so a file that already has its rows is only read.
    if (missing.empty())
        return 0;
    // ANALYZE of sqlite_master makes sqlite_stat1 when the file has none; after the rows it
    // loads them into this connection (it gathers nothing on system tables).
    c.executeNative(QStringLiteral("ANALYZE sqlite_master"));
    // The null QVariant puts NULL in idx, which is how SQLite marks a row that gives a table's
    // size and not an index's.
    for (const StatRow* s : missing)
        c.executeNative(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)"),
            { QString::fromLatin1(s->table), s->index ? QVariant(QString::fromLatin1(s->index)) : QVariant(),
                QString::fromLatin1(s->stat) });
    // SQLite reads the statistics when it loads the schema; without this, the connection would go
    // on planning with the earlier estimates until it was reopened.
    c.executeNative(QStringLiteral("ANALYZE sqlite_master"));
    return int(missing.size());
}

} // namespace vf::schema
