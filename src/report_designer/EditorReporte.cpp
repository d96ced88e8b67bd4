/*
 * Carries a report definition from the store into the editor's option slots and back. Loading
 * copies each option into its slot, lists its query's columns, and then lays the stored chart,
 * totals and grouping rows over them, matched by column name. Saving flattens the slots into rows
 * tagged with the option index, and the mode decides whether they become a new root, a child or a
 * replacement.
 */
#include "report_designer/EditorReporte.h"

#include "core/db/Connection.h"

namespace vf::report_designer {

namespace {

// Passing the single name through listadoDe gives it the same alignment and hidden flags as a
// listed column; front() is valid because one name yields one entry.
ColumnaA columnaA(const QString& nombre)
{
    ColumnaA a;
    static_cast<ColumnaAgrupa&>(a) = listadoDe({ nombre }).agrupa.front();
    return a;
}

// The chart, totals and grouping rows of one option onto its listed columns.
void ponerFilas(OpcionEditor& o, const ReportDefinition& d, int i)
{
    for (const ChartRow& g : d.chartRows(i)) {
        o.tipo = g.tipoGrafico;
        // The X name is taken as stored, listed or not, while a Y row only ticks a series that is
        // already in the list.
        if (g.eje == QLatin1String("X"))
            o.ord = g.campo;
        else if (g.eje == QLatin1String("Y"))
            for (SerieY& s : o.series)
                if (s.campo == g.campo)
                    s.seleccion = true;
    }
    for (const TotalsRow& t : d.totalsRows(i))
        for (SerieY& s : o.series)
            if (s.campo == t.campo)
                s.calculo = t.operacion;
    for (const GroupingRow& g : d.groupingRows(i)) {
        o.agrupar = true;
        for (ColumnaA& a : o.agrupa)
            if (a.nombre == g.campo) {
                // One stored text serves both controls: "agrupa" sets the tick and clears the
                // operation, while "Suma" leaves the tick off and becomes the operation.
                a.agrupa = g.operacion == QLatin1String("agrupa");
                a.operacion = a.agrupa ? QString() : g.operacion;
            }
    }
}

// An option whose query does not list: its stored rows stand for its columns, so saving it
// unchanged stores them again.
void listarDesdeFilas(OpcionEditor& o, const ReportDefinition& d, int i)
{
    // Totals rows rebuild the series because definicionDe writes one for every series, ticked or
    // not; the chart's Y rows cover just the ticked ones.
    for (const TotalsRow& t : d.totalsRows(i))
        o.series.push_back({ int(t.idCampo), t.campo, false, {} });
    for (const ChartRow& g : d.chartRows(i))
        if (g.eje == QLatin1String("X") && !g.campo.isEmpty())
            o.itemsOrd.push_back({ 0, g.campo });
    for (const GroupingRow& g : d.groupingRows(i))
        o.agrupa.push_back(columnaA(g.campo));
}

} // namespace

void OpcionEditor::listar(const ListadoColumnas& l)
{
    // Only the three lists are replaced; ord, tipo and agrupar keep their values.
    itemsOrd = l.ejeX;
    series.clear();
    for (const ColumnaResultado& c : l.series)
        series.push_back({ c.posicion, c.nombre, false, {} });
    agrupa.clear();
    for (const ColumnaAgrupa& a : l.agrupa) {
        ColumnaA col;
        static_cast<ColumnaAgrupa&>(col) = a;
        agrupa.push_back(col);
    }
}

Result<CargaReporte> cargarEditor(db::Connection& c, qint64 id)
{
    std::optional<ReportDefinition> d;
    try {
        d = readReport(c, id);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    if (!d)
        return Outcome::refused(QStringLiteral("El reporte ya no existe."));
    CargaReporte r;
    EditorReporte& e = r.editor;
    e.nombre = d->nombre;
    e.icono = d->icono;
    for (const ReportOption& o : d->opciones) {
        // The index must be checked before it reaches the fixed array. The notice counts from 1,
        // so index 3 is shown as 4.
        if (o.opcion < 0 || o.opcion >= kOptions) {
            r.avisos << QStringLiteral("La opción %1 del reporte no tiene solapa en el editor: no se muestra.")
                            .arg(o.opcion + 1);
            continue;
        }
        OpcionEditor& op = e.opciones[size_t(o.opcion)];
        op.nombre = o.nombre;
        op.sql = o.sql;
        op.subSql = o.subSql;
        op.filtros = o.filtros;
    }
    for (int i = 0; i < kOptions; ++i) {
        OpcionEditor& op = e.opciones[size_t(i)];
        if (!op.sql.isEmpty()) {
            const Result<ListadoColumnas> l = Listar_Columnas(c, op.sql);
            if (l)
                op.listar(l.value());
            else {
                r.avisos << QStringLiteral("La consulta de la Opcion %1 no es válida: %2")
                                .arg(i + 1)
                                .arg(l.outcome().isFailed() ? l.outcome().error().description : l.outcome().text());
                listarDesdeFilas(op, *d, i);
            }
        }
        // Has to come after the listing, since listar resets ticks and operations and ponerFilas
        // marks only entries that exist.
        ponerFilas(op, *d, i);
    }
    return r;
}

// Leaves the id and the parent for guardarReporte to set, as the editor holds neither.
ReportDefinition definicionDe(const EditorReporte& e)
{
    ReportDefinition d;
    d.nombre = e.nombre;
    d.icono = e.icono;
    for (int i = 0; i < kOptions; ++i) {
        const OpcionEditor& o = e.opciones[size_t(i)];
        if (!o.sql.isEmpty())
            d.opciones.push_back({ i, o.nombre, o.sql, o.filtros, o.subSql });
        if (!o.ord.isEmpty())
            d.graficos.push_back({ i, o.tipo, QStringLiteral("X"), o.ord });
        for (const SerieY& s : o.series)
            if (s.seleccion)
                d.graficos.push_back({ i, o.tipo, QStringLiteral("Y"), s.campo });
        // With the box off no grouping rows are stored; with it on every column gets one. A tick
        // wins over any operation text, and an unticked column with no text is stored as "Suma".
        if (o.agrupar)
            for (const ColumnaA& a : o.agrupa)
                d.agrupa.push_back({ i, a.nombre,
                    a.agrupa                    ? QStringLiteral("agrupa")
                        : a.operacion.isEmpty() ? QStringLiteral("Suma")
                                                : a.operacion });
        // Written even when calculo is empty, which keeps each series' name and position available
        // to listarDesdeFilas.
        for (const SerieY& s : o.series)
            d.totaliza.push_back({ i, s.posicion, s.campo, s.calculo });
    }
    return d;
}

Result<qint64> guardarReporte(db::Connection& c, const EditorReporte& e, const QString& modo, qint64 idSeleccionado)
{
    if (e.nombre.isEmpty())
        return Outcome::refused(kNombreNulo, MsgIcon::Information, kGuardarTitulo);
    ReportDefinition d = definicionDe(e);
    if (modo == QLatin1String("modificar")) {
        d.id = idSeleccionado;
        try {
            // The definition is built afresh from the editor, so the parent has to be read back
            // before the replacement or it would be lost.
            const db::Value hijo
                = c.scalar(QStringLiteral("SELECT Hijo FROM reportes WHERE id = ?"), { idSeleccionado });
            if (!hijo.isNull())
                d.hijo = hijo.toInt();
        } catch (const std::exception& ex) {
            return Outcome::failed(ex);
        }
        if (Outcome o = replaceReport(c, d); !o)
            return o;
        return idSeleccionado;
    }
    if (modo == QLatin1String("sub"))
        d.hijo = idSeleccionado;
    else if (modo != QLatin1String("agregar"))
        return Outcome::refused(QStringLiteral("Elija Nuevo, Modificar o Sub- Reporte antes de guardar."));
    return writeReport(c, d);
}

} // namespace vf::report_designer
