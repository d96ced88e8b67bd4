/*
 * Builds a grid tree from the stored prescriptions: a row for each prescription, a trip row for
 * each of its trips, and four headed blocks of detail lines under each trip. Both public loaders
 * go through cargar, which resets the columns, queries the prescriptions and lets
 * agregarPrescripcion add the trips, and that calls Bloques_Viaje for the detail. The blocks are
 * driven by a table of queries, headings and cell kinds, so a new block needs an entry there and
 * no new loop. Rows appear after the final populate.
 */
#include "prescriptions/CargarPrescripciones.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <QStringList>

#include <vector>

namespace vf::prescriptions {

namespace {

constexpr grid::Color kViajes = grid::Color::rgb(255, 224, 192);
constexpr grid::Color kAlimentos = grid::Color::rgb(255, 192, 192);
constexpr grid::Color kSobrantes = grid::Color::rgb(192, 192, 255);
constexpr grid::Color kCorrales = grid::Color::rgb(255, 255, 192);
constexpr grid::Color kOperarios = grid::Color::rgb(192, 255, 192);

const QString kEntero = QStringLiteral("#,##0");
const QString kDecimal = QStringLiteral("#,##0.00");

// Headings are ordinary child rows, so they are added before the lines they lead and share the
// item numbers of those lines.
void encabezado(grid::Record& padre, const QStringList& textos, grid::Color fondo)
{
    grid::Record& r = padre.addChild();
    for (int i = 0; i < textos.size(); ++i)
        r.set(i, textos.at(i)).setBold().setBackground(fondo).setAlignment(Qt::AlignLeft);
}

// A number cell shown in a pattern, at the right; a null value stays empty.
void numero(grid::Record& r, int item, const db::Value& v, const QString& patron)
{
    if (v.isNull())
        return;
    const double d = v.toDouble();
    // The cell receives the number itself together with its formatted text.
    r.set(item, d, fmt::Format(d, patron)).setAlignment(Qt::AlignRight);
}

// How a block shows a column: the value as stored, as text, or a number in a pattern.
enum class Celda { Valor, Texto, Decimal, Entero };

// The select list, encabezado and celdas run in parallel: entry i of celdas formats column i into
// item i under heading i. Change the three together, because the loop reads as many columns as
// celdas has entries.
struct Bloque {
    const char* sql; // the block's lines of one trip: prescription id and trip id bound
    QStringList encabezado;
    grid::Color fondo;
    std::vector<Celda> celdas;
};

const std::vector<Bloque>& bloques()
{
    // Built on the first call and kept. Each query stops before its where clause, which
    // Bloques_Viaje appends, so the tables named here need id_prescripcion and id_viaje columns.
    static const std::vector<Bloque> b = {
        { "select id_alimento, Alimento, porcentaje, kilos from Prescripcion_Detalle_alimentos",
            { QStringLiteral("Id_Alimento"), QStringLiteral("Alimentos"), QStringLiteral("Porcentaje"),
                QStringLiteral("Kilos") },
            kAlimentos, { Celda::Valor, Celda::Texto, Celda::Decimal, Celda::Entero } },
        { "select id_sobrante, descripcion, porcentaje from PRESCRIPCION_SOBRANTES",
            { QStringLiteral("id_sobrante"), QStringLiteral("Sobrante"), QStringLiteral("Porcentaje") }, kSobrantes,
            { Celda::Valor, Celda::Texto, Celda::Valor } },
        { "select id_corral, nom_corral, porcentaje, kilos from Prescripcion_DESCARGA",
            { QStringLiteral("Id_Corral"), QStringLiteral("Corral"), QStringLiteral("Porcentaje"),
                QStringLiteral("Kilos") },
            kCorrales, { Celda::Texto, Celda::Texto, Celda::Decimal, Celda::Entero } },
        { "select id_ope, Nom_ope from Prescripcion_operarios",
            { QStringLiteral("Id_op"), QStringLiteral("Operarios") }, kOperarios, { Celda::Valor, Celda::Texto } },
    };
    return b;
}

} // namespace

void Bloques_Viaje(db::Connection& c, grid::Record& viaje, qint64 idPres, qint64 idViaje)
{
    // Bound by position: the prescription id fills the first mark of the where clause and the trip
    // id the second.
    const QVariantList clave { idPres, idViaje };
    for (const Bloque& b : bloques()) {
        encabezado(viaje, b.encabezado, b.fondo);
        const QString sql
            = QString::fromLatin1(b.sql) + QStringLiteral(" where id_prescripcion = ? and id_viaje = ? order by rowid");
        for (const db::Row& linea : c.query(sql, clave).rows()) {
            grid::Record& r = viaje.addChild();
            for (size_t i = 0; i < b.celdas.size(); ++i) {
                const int item = int(i);
                switch (b.celdas[i]) {
                case Celda::Valor:
                    // Keeps the stored type in the cell, where the Texto case turns the value into
                    // a string.
                    r.set(item, linea[i].variant()).setAlignment(Qt::AlignLeft);
                    break;
                case Celda::Texto:
                    r.set(item, linea[i].toString()).setAlignment(Qt::AlignLeft);
                    break;
                case Celda::Decimal:
                    numero(r, item, linea[i], kDecimal);
                    break;
                case Celda::Entero:
                    numero(r, item, linea[i], kEntero);
                    break;
                }
            }
        }
    }
}

namespace {

QString textoFecha(const db::Value& v)
{
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

void agregarPrescripcion(db::Connection& c, grid::GridModel& g, const db::Row& p, bool soloFecha)
{
    // Columns are read by position from the select in cargar: 0 id, 1 date, 2 hour, 3 milk price.
    // Reordering that select means changing the indexes here.
    const qint64 id = p[0].toInt();
    grid::Record& r = g.addRecord();
    r.set(IIdPrescripcion, id);
    // A null date or hour leaves its cell unset. Otherwise the cell gets the date value as well as
    // the dd/MM/yyyy text.
    if (!p[1].isNull())
        r.set(IFecha, p[1].toDate(), textoFecha(p[1]));
    if (!p[2].isNull())
        r.set(IHora, p[2].variant(), p[2].toTime().toString(QStringLiteral("HH:mm:ss")));
    r.set(IPrecioLeche, p[3].variant());
    // Set on the cell because Columnas_Prescripciones makes the whole column read-only.
    r.cell(ISeleccion).setCheckbox().setChecked(false).setEditable(true);
    r.cell(IUltima);
    // Added before the trips are queried, so a prescription without trips still shows this
    // heading.
    encabezado(r,
        { QStringLiteral("Viaje"), QStringLiteral("Dieta"), QStringLiteral("Fecha ultima modificacion"),
            QStringLiteral("Turno"), QStringLiteral("Escenario"), QStringLiteral("Kilos Viaje") },
        kViajes);
    for (const db::Row& v : c.query(QStringLiteral("select id_viaje, descripcion, fecha, hora, turno, escenario, "
                                                   "kilos from Prescripcion_Viajes where id_prescripcion = ? "
                                                   "order by rowid"),
                                 { id })
                                .rows()) {
        grid::Record& t = r.addChild();
        const qint64 idViaje = v[0].toInt();
        t.set(0, idViaje).setAlignment(Qt::AlignLeft);
        t.set(1, v[1].toString()).setAlignment(Qt::AlignLeft);
        // Without soloFecha the text reads "dd/MM/yyyy - HH:mm". A null hour still leaves the " -
        // " after the date, and a null date leaves nothing before it.
        QString cuando = textoFecha(v[2]);
        if (!soloFecha)
            cuando += QStringLiteral(" - ")
                + (v[3].isNull() ? QString() : v[3].toTime().toString(QStringLiteral("HH:mm")));
        t.set(2, cuando).setAlignment(Qt::AlignLeft);
        t.set(3, v[4].toString()).setAlignment(Qt::AlignLeft);
        t.set(4, v[5].toString()).setAlignment(Qt::AlignLeft);
        numero(t, 5, v[6], kEntero);
        Bloques_Viaje(c, t, id, idViaje);
    }
}

// `donde` is joined into the SQL as it stands, so it must be fixed text with ? marks; the values
// belong in `params`, in the order of the marks.
Outcome cargar(db::Connection& c, grid::GridModel& g, const QString& donde, const QVariantList& params, bool soloFecha,
    const Progress& progress)
{
    Columnas_Prescripciones(g);
    try {
        // The id breaks ties between prescriptions of the same date and hour, with the higher id
        // first.
        const db::Recordset ps = c.query(QStringLiteral("select id, fecha, hora, precio_leche from Prescripcion where ")
                + donde + QStringLiteral(" order by fecha desc, hora desc, id desc"),
            params);
        const int n = ps.rowCount();
        for (int i = 0; i < n; ++i) {
            // Reported before the row is built. With n = 2 the calls are (0, 2) and (1, 2), and
            // the one after the loop closes with (2, 2).
            progress(i, n, QStringLiteral("Cargando Prescripciones... Por Favor Espere"));
            agregarPrescripcion(c, g, ps.row(i), soloFecha);
        }
        if (n > 0)
            progress(n, n, {});
    } catch (const std::exception& e) {
        // Populating here too is what shows the rows added before the failure.
        g.populate();
        return Outcome::failed(e);
    }
    g.populate();
    return Outcome::ok();
}

} // namespace

void Columnas_Prescripciones(grid::GridModel& g)
{
    // Emptying the grid first lets a reload start clean instead of adding to the previous rows and
    // columns.
    g.removeAllRecords();
    g.removeAllColumns();
    const struct {
        int item;
        const char* caption;
        int width;
        Qt::Alignment align;
    } columnas[] = {
        { IIdPrescripcion, "id_prescripcion", 50, Qt::AlignLeft },
        { IFecha, "Fecha", 100, Qt::AlignLeft },
        { IHora, "Hora", 30, Qt::AlignRight },
        { IPrecioLeche, "Precio Leche", 50, Qt::AlignRight },
        { ISeleccion, "seleccion para exportar", 50, Qt::AlignCenter },
        { IUltima, "", 100, Qt::AlignRight },
    };
    for (const auto& col : columnas) {
        grid::Column& k = g.addColumn(col.item, QString::fromLatin1(col.caption), col.width);
        k.setAlignment(col.align);
        k.setEditable(false);
    }
    // Only the prescription rows' tick boxes take input.
    g.setAllowEdit(true);
    // The first column carries the tree, so trips and detail lines open from the prescription's
    // id.
    g.setTreeColumn(IIdPrescripcion);
}

Outcome Cargar_Prescripciones(
    db::Connection& c, grid::GridModel& g, const QDate& desde, const QDate& hasta, const Progress& progress)
{
    // The day after `hasta` as the bound: a date stored with a time still falls in its day.
    return cargar(c, g, QStringLiteral("fecha >= ? and fecha < ?"), { desde, hasta.addDays(1) }, false, progress);
}

Outcome Cargar_Prescripcion(db::Connection& c, grid::GridModel& g, qint64 id, const Progress& progress)
{
    return cargar(c, g, QStringLiteral("id = ?"), { id }, true, progress);
}

} // namespace vf::prescriptions
