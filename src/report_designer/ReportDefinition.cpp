/*
 * Loads and stores report definitions spread over a head table and four detail tables. Reading
 * goes by column position through fromRow, writing by column name through writeDetails, so a
 * change in the tables' column order affects reading alone. writeReport and replaceReport run
 * checkOptions before they open a transaction, and both end in writeDetails. The formula functions
 * at the end touch a single totals row and leave the rest of the definition alone. The writing
 * functions turn an exception into a failed outcome, while the reading ones let it pass to the
 * caller.
 */
#include "report_designer/ReportDefinition.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"

namespace vf::report_designer {

namespace {

// Returns copies in their stored order, so a caller may change them without touching the
// definition.
template <typename Row> std::vector<Row> ofOption(const std::vector<Row>& rows, int opcion)
{
    std::vector<Row> out;
    for (const Row& r : rows)
        if (r.opcion == opcion)
            out.push_back(r);
    return out;
}

// The indexes follow the column order of SELECT *: id, Nombre, Icono and Hijo for the head row. A
// column inserted among them would shift every later field without any error.
ReportDefinition fromRow(db::Connection& c, const db::Row& r)
{
    ReportDefinition d;
    d.id = r[0].toInt();
    d.nombre = r[1].toString();
    d.icono = int(r[2].toInt());
    if (!r[3].isNull())
        d.hijo = r[3].toInt();
    const QVariantList id { d.id };
    // rowid: the order the rows were added in.
    for (const db::Row& o :
        c.query(QStringLiteral("SELECT * FROM detalle_reporte WHERE id = ? ORDER BY rowid"), id).rows()) {
        ReportOption op;
        op.opcion = int(o[1].toInt());
        op.nombre = o[2].toString();
        op.sql = o[3].toString();
        // Filter n takes columns 4n to 4n + 3: filter 1 is 4 to 7 and filter 10 is 40 to 43, which
        // puts the sub-query at 44.
        for (int n = 1; n <= kFilterSlots; ++n) {
            FilterSlot& f = op.filtros[size_t(n - 1)];
            f.nombre = o[size_t(4 * n)].toString();
            f.tipo = o[size_t(4 * n + 1)].toString();
            f.reemplazo = o[size_t(4 * n + 2)].toString();
            f.sql = o[size_t(4 * n + 3)].toString();
        }
        // A table of 44 columns or fewer has no sub-query column; the text is then left empty
        // instead of reading past the row.
        op.subSql = o.size() > 44 ? o[44].toString() : QString();
        d.opciones.push_back(std::move(op));
    }
    // The braces fill the struct in the order its fields are declared. Swapping two text fields of
    // ChartRow would still compile and would exchange their values here; the two loops below
    // depend on field order in the same way.
    for (const db::Row& g :
        c.query(QStringLiteral("SELECT * FROM detalle_reporte_grafico WHERE id = ? ORDER BY rowid"), id).rows())
        d.graficos.push_back({ int(g[1].toInt()), g[2].toString(), g[3].toString(), g[4].toString() });
    for (const db::Row& a :
        c.query(QStringLiteral("SELECT * FROM detalle_reporte_agrupa WHERE id = ? ORDER BY rowid"), id).rows())
        d.agrupa.push_back({ int(a[1].toInt()), a[2].toString(), a[3].toString() });
    for (const db::Row& t :
        c.query(QStringLiteral("SELECT * FROM detalle_reporte_totaliza WHERE id = ? ORDER BY rowid"), id).rows())
        d.totaliza.push_back({ int(t[1].toInt()), t[2].toInt(), t[3].toString(), t[4].toString() });
    return d;
}

// Stops at the first bad number, looking at options, chart, grouping and totals rows in that
// order. -1 and 3 are both refused. The messages spell out 0, 1 and 2, so they have to change
// together with kOptions.
Outcome checkOptions(const ReportDefinition& d)
{
    auto bad = [](int o) { return o < 0 || o >= kOptions; };
    for (const ReportOption& o : d.opciones)
        if (bad(o.opcion))
            return Outcome::refused(QStringLiteral("La opción %1 no existe: las opciones son 0, 1 y 2.").arg(o.opcion));
    for (const ChartRow& r : d.graficos)
        if (bad(r.opcion))
            return Outcome::refused(QStringLiteral("La opción %1 no existe: las opciones son 0, 1 y 2.").arg(r.opcion));
    for (const GroupingRow& r : d.agrupa)
        if (bad(r.opcion))
            return Outcome::refused(QStringLiteral("La opción %1 no existe: las opciones son 0, 1 y 2.").arg(r.opcion));
    for (const TotalsRow& r : d.totaliza)
        if (bad(r.opcion))
            return Outcome::refused(QStringLiteral("La opción %1 no existe: las opciones son 0, 1 y 2.").arg(r.opcion));
    return Outcome::ok();
}

// A root is stored with Null in Hijo, not 0; fromRow and the paste check both test for Null.
QVariant orNull(const std::optional<qint64>& v)
{
    return v ? QVariant(*v) : db::nullValue();
}

// Adds rows and removes none, so replaceReport has to delete the old ones first. The id is a
// parameter of its own because a new report's id is not the one in d. Rows go in by vector order,
// the order in which reading by rowid gives them back.
void writeDetails(db::Connection& c, qint64 id, const ReportDefinition& d)
{
    for (const ReportOption& o : d.opciones) {
        schema::ColumnValues v { { QStringLiteral("id"), id }, { QStringLiteral("opcion"), o.opcion },
            { QStringLiteral("Nombre"), o.nombre }, { QStringLiteral("SQLdb"), o.sql } };
        // All ten slots are written, empty ones included, with names built from n: slot 3 fills
        // Filtro3, Tipo3, reemplazo3 and SQL3.
        for (int n = 1; n <= kFilterSlots; ++n) {
            const FilterSlot& f = o.filtros[size_t(n - 1)];
            const QString s = QString::number(n);
            v.push_back({ QStringLiteral("Filtro") + s, f.nombre });
            v.push_back({ QStringLiteral("Tipo") + s, f.tipo });
            v.push_back({ QStringLiteral("reemplazo") + s, f.reemplazo });
            v.push_back({ QStringLiteral("SQL") + s, f.sql });
        }
        v.push_back({ QStringLiteral("subSqlDb"), o.subSql });
        schema::insert(c, QStringLiteral("detalle_reporte"), v);
    }
    for (const ChartRow& r : d.graficos)
        schema::insert(c, QStringLiteral("detalle_reporte_grafico"),
            { { QStringLiteral("id"), id }, { QStringLiteral("opcion"), r.opcion },
                { QStringLiteral("tipo_grafico"), r.tipoGrafico }, { QStringLiteral("eje"), r.eje },
                { QStringLiteral("campo"), r.campo } });
    for (const GroupingRow& r : d.agrupa)
        schema::insert(c, QStringLiteral("detalle_reporte_agrupa"),
            { { QStringLiteral("id"), id }, { QStringLiteral("opcion"), r.opcion },
                { QStringLiteral("campo"), r.campo }, { QStringLiteral("operacion"), r.operacion } });
    for (const TotalsRow& r : d.totaliza)
        schema::insert(c, QStringLiteral("detalle_reporte_totaliza"),
            { { QStringLiteral("id"), id }, { QStringLiteral("opcion"), r.opcion },
                { QStringLiteral("id_campo"), r.idCampo }, { QStringLiteral("campo"), r.campo },
                { QStringLiteral("operacion"), r.operacion } });
}

} // namespace

// The pointer leads into `opciones`: it is good while this definition lives and that vector is not
// changed.
const ReportOption* ReportDefinition::option(int opcion) const
{
    for (const ReportOption& o : opciones)
        if (o.opcion == opcion)
            return &o;
    return nullptr;
}

std::vector<ChartRow> ReportDefinition::chartRows(int opcion) const
{
    return ofOption(graficos, opcion);
}

std::vector<GroupingRow> ReportDefinition::groupingRows(int opcion) const
{
    return ofOption(agrupa, opcion);
}

std::vector<TotalsRow> ReportDefinition::totalsRows(int opcion) const
{
    return ofOption(totaliza, opcion);
}

std::optional<ReportDefinition> readReport(db::Connection& c, qint64 id)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM reportes WHERE id = ?"), { id });
    if (rs.isEmpty())
        return std::nullopt;
    return fromRow(c, rs.row(0));
}

std::optional<ReportDefinition> readReportByName(db::Connection& c, const QString& nombre)
{
    // Names may repeat, and the ordering makes the lowest id the one that is read.
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM reportes WHERE Nombre = ? ORDER BY id"), { nombre });
    if (rs.isEmpty())
        return std::nullopt;
    return fromRow(c, rs.row(0));
}

Result<qint64> writeReport(db::Connection& c, const ReportDefinition& d)
{
    // Checked before the transaction opens, so a refusal has nothing to undo.
    if (Outcome o = checkOptions(d); !o)
        return o;
    try {
        // The head row and the details share this transaction, so an exception in a detail insert
        // leaves before the commit. d.id is not used.
        db::Transaction t(c);
        // The new id comes from the counter, inside the transaction.
        const qint64 id = schema::insert(c, QStringLiteral("reportes"),
            { { QStringLiteral("Nombre"), d.nombre }, { QStringLiteral("Icono"), d.icono },
                { QStringLiteral("Hijo"), orNull(d.hijo) } });
        writeDetails(c, id, d);
        t.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

Outcome replaceReport(db::Connection& c, const ReportDefinition& d)
{
    if (Outcome o = checkOptions(d); !o)
        return o;
    try {
        db::Transaction t(c);
        // The head row is updated first because its count shows whether the report exists; 0
        // leaves before any detail row is deleted.
        if (schema::update(c, QStringLiteral("reportes"),
                { { QStringLiteral("Nombre"), d.nombre }, { QStringLiteral("Icono"), d.icono },
                    { QStringLiteral("Hijo"), orNull(d.hijo) } },
                QStringLiteral("id = ?"), { d.id })
            == 0)
            return Outcome::refused(QStringLiteral("El reporte ya no existe."));
        // Details are replaced as a whole, so rows no longer in d disappear and the new ones get
        // rowids in vector order. A table name cannot be a bound value, hence the fixed names
        // joined into the text while the id stays bound.
        for (const char* table :
            { "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa", "detalle_reporte_totaliza" })
            c.execute(
                QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE id = ?"), { d.id });
        writeDetails(c, d.id, d);
        t.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

Result<bool> setTotalsFormula(db::Connection& c, qint64 id, int opcion, qint64 idCampo, const QString& formula)
{
    try {
        db::Transaction t(c);
        // The ordering settles duplicates: with two totals rows for the same column, the one with
        // the lowest rowid is taken.
        const db::Value row = c.scalar(QStringLiteral("SELECT rowid FROM detalle_reporte_totaliza WHERE id = ? AND "
                                                      "opcion = ? AND id_campo = ? ORDER BY rowid"),
            { id, opcion, idCampo });
        // A missing row is an answer, not an error: storeTotalsFormula reads this false as the
        // sign to add the row.
        if (row.isNull())
            return false;
        // Addressed by rowid so that just the row found above changes, even when others share its
        // id, option and column.
        schema::update(c, QStringLiteral("detalle_reporte_totaliza"), { { QStringLiteral("operacion"), formula } },
            QStringLiteral("rowid = ?"), { row.variant() });
        t.commit();
        return true;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

Outcome storeTotalsFormula(db::Connection& c, qint64 id, const TotalsRow& row)
{
    try {
        db::Transaction t(c);
        // The call opens a transaction of its own within t, so looking for the row and adding it
        // below belong to one unit.
        const Result<bool> puesta = setTotalsFormula(c, id, row.opcion, row.idCampo, row.operacion);
        if (!puesta)
            return puesta.outcome();
        // An empty formula overwrites that of an existing row but does not create a row: storing
        // "" for a column without one changes nothing.
        if (!puesta.value() && !row.operacion.isEmpty())
            schema::insert(c, QStringLiteral("detalle_reporte_totaliza"),
                { { QStringLiteral("id"), id }, { QStringLiteral("opcion"), row.opcion },
                    { QStringLiteral("id_campo"), row.idCampo }, { QStringLiteral("campo"), row.campo },
                    { QStringLiteral("operacion"), row.operacion } });
        t.commit();
        return {};
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::report_designer
