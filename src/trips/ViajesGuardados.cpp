/*
 * Loads the saved trips from the database into a grid: a record per trip and, under it, four
 * sections of child rows. The lists of recipes, pens, operators and leftovers are read once, then
 * combined with each trip's own discharges, leftovers and operators, which take three queries per
 * trip. Order matters within a trip: percentages go onto a copy of the pens, kilos are computed
 * from them, the total is settled, and the sections are written from it. The tag of a record packs
 * its kind and section, and the reading functions find trips and section rows by it.
 */
#include "trips/ViajesGuardados.h"

#include "trips/CalcularKilos.h"
#include "trips/ListasViajes.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vf::trips {

namespace {

using namespace celda_hijo;

constexpr grid::Color kGrisViaje = grid::Color::rgb(224, 224, 224);

// Captions start at cell 1 while the colour starts at cell 0, and the two need not end together:
// the leftovers' header has a caption in cell 6 but is coloured up to cell 4.
struct Cabecera {
    QStringList celdas; // cells 1 to 6
    int coloreadas; // cells 0 to this one
    grid::Color color;
};

// The table is indexed by the enum's value, so its entries must stay in the order of Seccion. It
// is static, so the returned reference remains valid.
const Cabecera& cabecera(Seccion s)
{
    static const Cabecera c[] = {
        { { QStringLiteral("Id"), QStringLiteral("ALIMENTOS"), QStringLiteral("% CARGA"), QStringLiteral("KGTC"),
              QStringLiteral("KGMS"), QStringLiteral("MS") },
            6, grid::Color::rgb(192, 255, 192) },
        { { QStringLiteral("Id"), QStringLiteral("SOBRANTES"), QStringLiteral("% CARGA"), QStringLiteral("TC CARGA"),
              QString(), QStringLiteral("MS") },
            4, grid::Color::rgb(192, 192, 255) },
        { { QStringLiteral("Id"), QStringLiteral("Corrales"), QStringLiteral("% DESCARGA"),
              QStringLiteral("Kg TC DESCARGA") },
            4, grid::Color::rgb(255, 192, 192) },
        { { QStringLiteral("Id"), QStringLiteral("OPERARIOS") }, 2, grid::Color::rgb(255, 255, 192) },
    };
    return c[int(s)];
}

// Tags: the kind in the low byte, the section above it.
QVariant etiqueta(FilaReport f, std::optional<Seccion> s = std::nullopt)
{
    // The section is stored plus one, so that 0 can mean none although Alimentos is itself 0. A
    // pen row is kind 5 in section 2: 5 | (3 << 8) = 773, which filaDe reads back as 773 & 0xFF =
    // 5 and seccionDe as (773 >> 8) - 1 = 2.
    return int(f) | ((s ? int(*s) + 1 : 0) << 8);
}

FilaReport filaDeSeccion(Seccion s)
{
    switch (s) {
    case Seccion::Alimentos:
        return FilaReport::Alimento;
    case Seccion::Sobrantes:
        return FilaReport::Sobrante;
    case Seccion::Corrales:
        return FilaReport::Corral;
    case Seccion::Operarios:
        return FilaReport::Operario;
    }
    // Reached for a value outside the enum.
    return FilaReport::Ninguna;
}

// A number cell: the value as its format shows it, and that text.
void numero(grid::Record& r, int item, double v, bool dosDecimales)
{
    // The cell keeps the rounded number, not the exact one, so whoever reads it later computes
    // with what is displayed: 1234.6 kg without decimals is stored as 1235.
    const double shown = dosDecimales ? redondeo2(v) : redondeo0(v);
    r.set(item, shown, dosDecimales ? fmt2(v) : fmt0(v)).setAlignment(Qt::AlignRight);
}

// The running sequences of the load: trips 1, 2, 3 ..., child rows through the whole load.
class Carga {
public:
    // Tags the row with its kind and section and gives it the next running number. Headers draw
    // from the same counter, so the numbers follow the order in which the children are created.
    grid::Record& fila(grid::Record& viaje, Seccion s)
    {
        grid::Record& r = viaje.addChild();
        r.tag = etiqueta(filaDeSeccion(s), s);
        r.set(Secuencia, ++m_hijos);
        return r;
    }

    // Must come before the section's rows, so that the header stands above them and has the lower
    // number. It is called for empty sections too, so a fully loaded trip has its four headers.
    void abrir(grid::Record& viaje, Seccion s)
    {
        grid::Record& h = viaje.addChild();
        h.tag = etiqueta(FilaReport::Cabecera, s);
        const Cabecera& c = cabecera(s);
        for (int i = 0; i < int(c.celdas.size()); ++i)
            h.set(i + 1, c.celdas[i]);
        for (int i = 0; i <= c.coloreadas; ++i)
            h.cell(i).setBackground(c.color).setBold(true);
        h.set(Secuencia, ++m_hijos);
    }

    // Trips are numbered by their position in this listing, not by the stored place: filtered
    // trips stored at places 4 and 9 become 1 and 2.
    int siguienteViaje() { return ++m_viajes; }

private:
    int m_viajes = 0;
    int m_hijos = 0;
};

// Placeholders are positional, so each condition and its values must be appended together and in
// the same order. The opening "id > 0" lets any of the filters be joined with "and", whichever of
// them are set.
QString sqlViajes(const FiltrosViajes& f, QVariantList& params)
{
    QString sql
        = QStringLiteral("select id, fecha, hora, turno, escenario, receta, kg_viaje from viajes v where id > 0");
    if (f.fechas) {
        sql += QStringLiteral(" and fecha >= ? and fecha <= ?");
        params << f.fechas->first << f.fechas->second;
    }
    if (f.receta && *f.receta != kTodos) {
        sql += QStringLiteral(" and descripcion = ?");
        params << *f.receta;
    }
    if (f.turno && *f.turno != kTodos) {
        sql += QStringLiteral(" and turno = ?");
        params << *f.turno;
    }
    if (f.escenario) {
        sql += QStringLiteral(" and escenario = ?");
        params << *f.escenario;
    }
    // A trip that discharges twice into the pen is listed once.
    if (!f.corral.isEmpty() && f.corral != QLatin1String("0")) {
        sql += QStringLiteral(
            " and exists (select 1 from viajes_descarga d where d.id_via = v.id and d.id_corral = ?)");
        params << f.corral;
    }
    // The hour and then the id settle ties, so trips with an equal stored place come out in the
    // same order at each load.
    return sql + QStringLiteral(" order by orden, hora, id");
}

} // namespace

FilaReport filaDe(const grid::Record& r)
{
    // An untagged record gives 0, which is Ninguna, so it is taken for neither a trip nor a
    // section row.
    return FilaReport(r.tag.toInt() & 0xFF);
}

std::optional<Seccion> seccionDe(const grid::Record& r)
{
    const int s = r.tag.toInt() >> 8;
    if (s == 0)
        return std::nullopt;
    return Seccion(s - 1);
}

QString tituloSeccion(Seccion s)
{
    // Captions begin at cell 1, so index 1 is the text shown in cell 2, Nombre.
    return cabecera(s).celdas.at(1);
}

// Headers carry the kind Cabecera and so do not match. The pointers refer to children owned by the
// trip record and are good as long as those children exist.
std::vector<const grid::Record*> filasDeSeccion(const grid::Record& viaje, Seccion s)
{
    std::vector<const grid::Record*> out;
    const FilaReport kind = filaDeSeccion(s);
    for (const auto& h : viaje.children())
        if (filaDe(*h) == kind)
            out.push_back(h.get());
    return out;
}

namespace {

// Goes down through nested groups to the records. Testing the kind leaves out summary lines, which
// sit among the trips of their group.
void juntarViajes(const std::vector<grid::Row*>& rows, std::vector<const grid::Record*>& out)
{
    for (const grid::Row* r : rows) {
        if (r->isGroupRow())
            juntarViajes(r->childRows(), out);
        else if (filaDe(*r->record()) == FilaReport::Viaje)
            out.push_back(r->record());
    }
}

} // namespace

std::vector<const grid::Record*> viajesDe(const grid::GridModel& report)
{
    std::vector<const grid::Record*> out;
    // Starts from the display rows rather than the record list, which is what makes the result
    // follow the current sort and grouping.
    juntarViajes(report.topRows(), out);
    return out;
}

void columnasReport(grid::GridModel& report)
{
    report.removeAllRecords();
    report.removeAllColumns();
    struct Col {
        const char* caption;
        int width;
        bool shown;
    };
    // The position in this table becomes the column's item number, so its order must match
    // celda_viaje; hidden columns need their entry too.
    const Col cols[] = { { "id_viaje", 8, true }, { "Fecha", 30, true }, { "Hora inicio", 30, true },
        { "Turno", 50, true }, { "Escenario", 50, true }, { "Receta", 100, true }, { "Kg del viaje", 50, true },
        { "escenario", 8, false }, { "id_dieta", 8, false }, { "orden", 8, false }, { "MS receta", 8, true } };
    for (int i = 0; i < 11; ++i) {
        grid::Column& c = report.addColumn(i, QString::fromUtf8(cols[i].caption), cols[i].width);
        c.setVisible(cols[i].shown);
    }
    report.column(celda_viaje::KgViaje)->setAlignment(Qt::AlignRight);
    report.setTreeColumn(celda_viaje::Fecha);
    report.setFooterVisible(true);
    report.setFooterText(0, QString());
    report.setFooterText(celda_viaje::KgViaje, QString());
}

CargaViajes Cargar_Viajes_Guardados(
    db::Connection& c, const FiltrosViajes& filtros, grid::GridModel& report, const Progress& progress)
{
    columnasReport(report);
    // Drops a sort left from an earlier use of the grid; the order by Orden is set again at the
    // end, once the records are in.
    report.clearSortOrder();
    report.populate();
    CargaViajes out;
    QList<qint64> sinCalculo;
    try {
        // The composition lists, once for every trip.
        ListaRecetas recetas = Cargar_Recetas(c);
        out.avisos = recetas.avisos;
        const LecturasComederos lecturas = LecturasComederos::cargar(c);
        const std::vector<CorralViaje> rodeos = Cargar_Rodeo(c, lecturas, 0);
        const std::vector<OperarioViaje> operarios = Cargar_Operarios(c);
        const std::vector<SobranteViaje> sobrantes = Cargar_Sobrantes(c);
        QHash<qint64, QString> escenarios;
        for (const db::Row& r : c.query(QStringLiteral("select id, descripcion from escenarios")).rows())
            escenarios.insert(r[0].toInt(), r[1].toString());

        QVariantList params;
        const db::Recordset viajes = c.query(sqlViajes(filtros, params), params);
        const int n = viajes.rowCount();
        // The answer to this first call is not used: a cancellation takes effect after the first
        // trip at the earliest.
        progress(0, n);
        Carga carga;
        for (const db::Row& v : viajes.rows()) {
            const qint64 id = v[0].toInt();
            const qint64 idEsc = v[4].toInt();
            const qint64 idReceta = v[5].toInt();
            // Null when the recipe is no longer in the list; from here on a null `receta` means
            // the "ELIMINADA" text, no MS cell and no feed rows.
            const RecetaViaje* receta = recetaPorId(recetas.recetas, idReceta);
            const auto esc = escenarios.constFind(idEsc);

            grid::Record& t = report.addRecord();
            t.tag = etiqueta(FilaReport::Viaje);
            t.set(celda_viaje::IdViaje, id);
            t.set(celda_viaje::Fecha, v[1].toDate());
            t.set(celda_viaje::HoraInicio, v[2].toTime().toString(QStringLiteral("HH:mm")));
            t.set(celda_viaje::Turno, v[3].toString());
            t.set(celda_viaje::Escenario, esc == escenarios.constEnd() ? kEliminada : *esc);
            t.set(celda_viaje::Receta, receta ? receta->descripcion : kEliminada);
            t.set(celda_viaje::IdEscenario, idEsc);
            t.set(celda_viaje::IdDieta, idReceta);
            t.set(celda_viaje::Orden, carga.siguienteViaje());
            for (int i = 0; i <= celda_viaje::IdEscenario; ++i)
                t.cell(i).setBold(true).setBackground(kGrisViaje);
            if (receta)
                t.set(celda_viaje::MsReceta, receta->msReal, fmt2(receta->msReal));

            // The pens with the trip's shares, in the order of its discharges.
            std::vector<CorralViaje> corrales = rodeos;
            // The kilos per head depend on the trip's scenario, so they are set anew on this
            // trip's copy of the pens before the kilos are computed.
            for (CorralViaje& p : corrales)
                ponerKgCab(p, esc == escenarios.constEnd() ? std::nullopt : lecturas.kgCab(p.id, idEsc));
            int posicion = 0;
            for (const db::Row& d : c.query(QStringLiteral("select id_corral, porc from viajes_descarga "
                                                           "where id_via = ? order by orden"),
                                         { id })
                                        .rows()) {
                // Counted even when the pen is not in the list, so the others keep their true
                // place: if the second of three discharges has no match, the remaining two show 1
                // and 3.
                ++posicion;
                for (CorralViaje& p : corrales)
                    if (p.id == d[0].toString()) {
                        // A null percentage stays unset rather than becoming 0.
                        p.porc = d[1].isNull() ? std::nullopt : std::optional<double>(redondeo2(d[1].toDouble()));
                        p.orden = posicion;
                        p.marcado = true;
                        break;
                    }
            }
            // Needs the percentages, marks and kilos per head set above; the pens' `kgDesc` is
            // read from the same vector afterwards.
            const KilosViaje kilos = Calcular_Kilos(receta, corrales);
            if (!kilos.ok) {
                // No kilos rather than another trip's; a deleted recipe is no surprise.
                if (receta)
                    sinCalculo << id;
                // Without kilos the filter on the discharges below lists no pen for this trip.
                for (CorralViaje& p : corrales)
                    p.kgDesc.reset();
            }
            // A total typed for the trip stands; otherwise its pens' kilos make it.
            const double total = !v[6].isNull() ? v[6].toDouble() : kilos.ok ? kilos.total : 0;

            carga.abrir(t, Seccion::Alimentos);
            if (receta) {
                for (const LineaCarga& l : lineasCarga(*receta, total)) {
                    grid::Record& r = carga.fila(t, Seccion::Alimentos);
                    r.set(Id, l.id);
                    r.set(Nombre, l.nombre);
                    numero(r, Porcentaje, l.porc, true);
                    numero(r, Kilos, l.kgTc, false);
                    numero(r, KgMs, l.kgMs, false);
                    r.set(Ms, l.ms, fmt2(l.ms));
                    r.set(Precio, l.precio, fmt2(l.precio));
                    r.set(Tipo, l.tipo);
                }
            }

            carga.abrir(t, Seccion::Sobrantes);
            QHash<qint64, db::Value> porcSobrante;
            // The first row of a leftover counts; a plain insert would let a later duplicate
            // replace it.
            for (const db::Row& s :
                c.query(QStringLiteral("select id_sob, porc from viajes_sobrantes where id_viaje = ?"), { id }).rows())
                if (!porcSobrante.contains(s[0].toInt()))
                    porcSobrante.insert(s[0].toInt(), s[1]);
            const double msReceta = receta ? receta->msReal : 0;
            // Walking the general list gives the rows its order and passes over stored ids that
            // are no longer in it.
            for (const SobranteViaje& s : sobrantes) {
                const auto it = porcSobrante.constFind(s.id);
                if (it == porcSobrante.constEnd())
                    continue;
                // Ends the whole load, not just this trip: the exception is caught below and the
                // outcome becomes failed.
                if (it->isNull())
                    throw AppError(13, QStringLiteral("No coinciden los tipos"));
                const double q = redondeo2(it->toDouble());
                grid::Record& r = carga.fila(t, Seccion::Sobrantes);
                r.set(Id, s.id);
                r.set(Nombre, s.nombre);
                numero(r, Porcentaje, q, true);
                numero(r, Kilos, tcSobrante(total, msReceta, s.ms, q), false);
                r.set(Ms, s.ms);
                r.set(Tipo, kSobrante);
            }

            carga.abrir(t, Seccion::Corrales);
            std::vector<const CorralViaje*> descargas;
            for (const CorralViaje& p : corrales)
                if (p.marcado && p.kgDesc && *p.kgDesc != 0)
                    descargas.push_back(&p);
            // Puts the pens in discharge order instead of list order. The pointers lead into
            // `corrales`, which must not be resized while they are in use.
            std::stable_sort(descargas.begin(), descargas.end(),
                [](const CorralViaje* a, const CorralViaje* b) { return a->orden < b->orden; });
            for (const CorralViaje* p : descargas) {
                grid::Record& r = carga.fila(t, Seccion::Corrales);
                r.set(Id, p->id);
                r.set(Nombre, p->descripcion);
                numero(r, Porcentaje, p->porc.value_or(0), true);
                numero(r, Kilos, *p->kgDesc, false);
                // Items 7 and 8 are the price and the type in a feed row but the place and the
                // heads in a pen row, so a reader must check the kind first.
                r.set(Posicion, p->orden);
                r.set(Cabezas, p->cabezas);
            }

            carga.abrir(t, Seccion::Operarios);
            // A set, so an operator stored twice for the trip is listed once; the rows follow the
            // order of the operators' list.
            QSet<qint64> delViaje;
            for (const db::Row& o :
                c.query(QStringLiteral("select id_operario from viajes_Operarios where id_viaje = ?"), { id }).rows())
                delViaje.insert(o[0].toInt());
            for (const OperarioViaje& o : operarios)
                if (delViaje.contains(o.id)) {
                    grid::Record& r = carga.fila(t, Seccion::Operarios);
                    r.set(Id, o.id);
                    r.set(Nombre, o.nombre);
                }

            // Unlike the child rows' kilos, the total keeps its decimals in the cell and is
            // rounded in the text alone, so the footer adds exact values.
            t.set(celda_viaje::KgViaje, total, fmt0(total));
            out.total += total;
            ++out.viajes;
            // Asked once the trip is complete, so stopping leaves no half-filled trip, and the
            // break still leads to the footer and the sort.
            if (!progress(out.viajes, n)) {
                out.outcome = Outcome::cancelled();
                break;
            }
        }
    } catch (const std::exception& e) {
        // The trip being read when the error came may remain with part of its sections, and it is
        // not in `viajes` or `total`, which are raised at the end of a trip.
        out.outcome = Outcome::failed(e);
        out.sinKilos = sinCalculo;
        report.populate();
        return out;
    }
    out.sinKilos = sinCalculo;
    if (!sinCalculo.isEmpty()) {
        QStringList ids;
        for (qint64 id : sinCalculo)
            ids << QString::number(id);
        // One notice names all the trips concerned, rather than one notice for each.
        out.avisos << kNoSePuedeCalcular + QStringLiteral(" (viajes %1)").arg(ids.join(QStringLiteral(", ")));
    }
    report.setFooterText(0, fmt0(out.viajes));
    report.setFooterText(celda_viaje::KgViaje, fmt0(out.total));
    // The Orden cells were numbered in query order, so the sort keeps the trips as loaded while
    // making that cell the key for later changes of place.
    report.sortBy(celda_viaje::Orden);
    report.populate();
    return out;
}

} // namespace vf::trips
