/*
 * Loads one option of a stored report into an OptionLoad: its queries, filter controls, column
 * names, and chart, grouping and totals rows. Cargar_Reporte reads the definition and has
 * cargarFiltros swap filter fragments for tokens; only then can consultaColumnas fill those tokens
 * with neutral values and give a text to prepare. columnasOpcion later repeats that last step on a
 * finished load. Database errors end up in the returned outcome.
 */
#include "reports/CargarReporte.h"

#include "reports/TokenFiltro.h"

#include "core/db/Connection.h"

namespace vf::reports {

namespace {

using report_designer::FilterSlot;
using report_designer::ReportDefinition;
using report_designer::ReportOption;

// Llenar_Filtro: the first field of every row of the filter's list query.
void llenarFiltro(db::Connection& c, const QString& sql, FilterControl& f)
{
    // Unlike the field lists, this query is really run; an error in it reaches Cargar_Reporte and
    // ends the load.
    const db::Recordset rs = c.queryReadOnly(sql);
    f.entries.clear();
    if (rs.isEmpty()) {
        f.entries << QStringLiteral("No Existen datos");
        f.text.clear();
        return;
    }
    for (const db::Row& r : rs.rows())
        f.entries << (r.empty() ? QString() : r[0].toString());
    f.text = QStringLiteral("Seleccione...");
}

// `k` numbers the control slots and advances only for Texto and Numerico. With Texto, Fecha,
// Numerico, Token_Filtro receives 0, 1 and 1, and the two controls get slots 0 and 1.
void cargarFiltros(db::Connection& c, const ReportOption& o, OptionLoad& load)
{
    int k = 0;
    for (int n = 1; n <= kFiltrosVisibles; ++n) {
        const FilterSlot& s = o.filtros[size_t(n - 1)];
        const QString token = Token_Filtro(s.tipo, s.reemplazo, k);
        if (s.tipo == QLatin1String("Fecha")) {
            load.fechas = { true, s.nombre, token };
        } else if (s.tipo == QLatin1String("Texto") || s.tipo == QLatin1String("Numerico")) {
            FilterControl f;
            f.slot = k;
            f.nombre = s.nombre;
            f.token = token;
            load.filtros.push_back(f);
        } else {
            // Other types leave the queries and the slot count untouched.
            continue;
        }
        // An empty fragment would put the token between every character.
        if (!s.reemplazo.isEmpty()) {
            // Replaces every occurrence, slot by slot, so a later fragment is searched for in text
            // that already holds the earlier tokens. sqlRaw keeps the stored fragments.
            load.sqlOpcion.replace(s.reemplazo, token);
            load.sqlSubOpcion.replace(s.reemplazo, token);
        }
        if (s.tipo != QLatin1String("Fecha")) {
            // back() is the filter pushed above for this same slot. Without a list query its
            // entries and text stay empty.
            if (!s.sql.isEmpty())
                llenarFiltro(c, s.sql, load.filtros.back());
            ++k;
        }
    }
}

} // namespace

std::vector<FilterValue> valoresFiltro(const OptionLoad& load, const QStringList& textos)
{
    std::vector<FilterValue> v;
    // A filter beyond the end of `textos` gets an empty text, so passing {} leaves all of them
    // without a choice.
    for (const FilterControl& f : load.filtros)
        v.push_back({ f.slot, f.nombre, f.token, f.slot < textos.size() ? textos[f.slot] : QString() });
    return v;
}

OptionLoad Cargar_Reporte(
    db::Connection& c, qint64 id, const QString& nombre, int opcion, const QDate& desde, const QDate& hasta)
{
    // Declared outside the try so that what was loaded before an error is still returned.
    OptionLoad load;
    try {
        const std::optional<ReportDefinition> def
            = id != 0 ? report_designer::readReport(c, id) : report_designer::readReportByName(c, nombre);
        if (def) {
            load.idReporte = def->id;
            for (const ReportOption& o : def->opciones) {
                // Checked before the number indexes the fixed-size arrays below.
                if (o.opcion < 0 || o.opcion >= report_designer::kOptions)
                    throw db::DbError(9, QStringLiteral("Subíndice fuera del intervalo"));
                load.captions[size_t(o.opcion)] = o.nombre;
                load.visible[size_t(o.opcion)] = !o.nombre.isEmpty();
                // Captions are filled for all options, but queries only for the requested one, and
                // only from its first row.
                if (o.opcion == opcion && !load.checked) {
                    load.checked = true;
                    load.sqlOpcion = o.sql;
                    load.sqlSubOpcion = o.subSql;
                    load.sqlRaw = o.sql;
                    cargarFiltros(c, o, load);
                }
            }
        }
        // Step 5: the raw query's fields, as the query names them.
        for (const db::FieldInfo& f : c.fieldsReadOnly(load.sqlRaw))
            load.columnas << f.name;
        // Step 6: the value columns of the option's query, dates and neutral filters in place.
        const QString grafico = consultaColumnas(load.sqlOpcion, valoresFiltro(load, {}), desde, hasta);
        if (!grafico.isEmpty()) {
            const std::vector<db::FieldInfo> fields = c.fieldsReadOnly(grafico);
            // The index counts all fields of the query, not just value columns: if only fields 0
            // and 3 qualify, the entries hold 0 and 3.
            for (size_t i = 0; i < fields.size(); ++i)
                if (esColumnaValor(fields[i].name))
                    load.valoresGrafico.push_back({ sinMarcas(fields[i].name), int(i) });
        }
        // A report that is not found is no failure: the outcome is left as it was and idReporte
        // stays 0.
        if (!def)
            return load;
        // With several rows the last type and the last X field win, while Y fields add up. Y names
        // lose their marks to match the captions in valoresGrafico; X is kept as stored.
        for (const report_designer::ChartRow& r : def->chartRows(opcion)) {
            load.tipoGrafico = r.tipoGrafico;
            if (r.eje == QLatin1String("X"))
                load.columnaX = r.campo;
            if (r.eje == QLatin1String("Y"))
                load.seleccionY << sinMarcas(r.campo);
        }
        for (const report_designer::GroupingRow& r : def->groupingRows(opcion)) {
            load.agrupamiento.push_back({ sinMarcas(r.campo), r.operacion, {}, QStringLiteral("0") });
            load.hayAgrupamiento = true;
        }
        load.totales = def->totalsRows(opcion);
    } catch (const std::exception& e) {
        load.outcome = Outcome::failed(e);
    }
    return load;
}

Result<std::vector<ReportColumn>> columnasOpcion(
    db::Connection& c, const OptionLoad& load, const QDate& desde, const QDate& hasta)
{
    try {
        // Expects a load whose fragments are already tokens; the dates are given anew and may
        // differ from those of the load.
        const QString sql = consultaColumnas(load.sqlOpcion, valoresFiltro(load, {}), desde, hasta);
        return columnasReporte(c.fieldsReadOnly(sql), load.totales);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::reports
