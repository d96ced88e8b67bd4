/*
 * Moves rows in the trips grid and maintains the stored order of the trips. moverFilas works on
 * the grid alone, swapping order values between trips, or sequence values and positions between
 * child rows; nothing reaches the database until Guardar_Orden is called, and that stores the
 * trips' order only. Guardar_Orden and Ubicar_Viajes both read all stored trips through the same
 * ordered list, rearrange it in memory and update just the rows whose number no longer matches
 * their position, counted from 1. The first follows the grid, the second places new trips by hour.
 */
#include "trips/OrdenViajes.h"

#include "trips/ViajesGuardados.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include <QHash>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <map>

namespace vf::trips {

namespace {

// The rows a row may trade places with, in display order, itself included.
struct Hermanos {
    std::vector<grid::Record*> filas;
    grid::Record* padre = nullptr; // child rows: the trip; trips: none
};

bool esViaje(const grid::Record* r)
{
    return filaDe(*r) == FilaReport::Viaje;
}

// The trips under one parent row (or at the top), in display order.
std::vector<grid::Record*> viajesBajo(const std::vector<grid::Row*>& rows)
{
    std::vector<grid::Record*> out;
    for (const grid::Row* r : rows)
        if (!r->isGroupRow() && esViaje(r->record()))
            out.push_back(r->record());
    return out;
}

// The child rows of the trip in the section of `fila`, in order.
std::vector<grid::Record*> filasDeLaSeccion(grid::Record* viaje, const grid::Record* fila)
{
    // Includes `fila` itself, since moverFilas looks up its position in this list.
    std::vector<grid::Record*> out;
    for (const auto& h : viaje->children())
        if (filaDe(*h) == filaDe(*fila) && seccionDe(*h) == seccionDe(*fila))
            out.push_back(h.get());
    return out;
}

// Needs a record that has a parent. The index counts all children, headers included, so it differs
// from a position in a section's list.
int indiceEn(const grid::Record* r)
{
    const grid::Record* p = r->parent();
    for (int i = 0; i < p->childCount(); ++i)
        if (p->child(i) == r)
            return i;
    return -1;
}

void swapCelda(grid::Record* a, grid::Record* b, int item)
{
    // Both values are read before either is written; otherwise the second write would copy back
    // the new value.
    const QVariant va = a->value(item), vb = b->value(item);
    a->set(item, vb);
    b->set(item, va);
}

} // namespace

Movida moverFilas(grid::GridModel& report, Sentido sentido)
{
    Movida out;
    // The places follow what the grid shows: sorted by another column, the trips are numbered
    // in that order first.
    const auto& orden = report.sortOrder();
    if (orden.size() != 1 || orden[0].item != celda_viaje::Orden || !orden[0].ascending) {
        // Numbering from 1 gives each trip its own value, so swapping two of them changes their
        // places.
        qint64 n = 0;
        for (const grid::Record* v : viajesDe(report))
            const_cast<grid::Record*>(v)->set(celda_viaje::Orden, ++n);
    }
    const std::vector<grid::Row*> selected = report.selectedRows();
    struct Paso {
        grid::Record* fila;
        std::vector<grid::Record*>* hermanos;
    };
    // The steps keep pointers to these lists, and a std::map does not move its values when more
    // are added.
    std::map<std::pair<const void*, int>, std::vector<grid::Record*>> porPadre;
    std::vector<Paso> pasos;
    const int paso = sentido == Sentido::Arriba ? -1 : 1;
    for (grid::Row* row : selected) {
        if (row->isGroupRow())
            continue;
        grid::Record* r = row->record();
        const FilaReport f = filaDe(*r);
        if (f == FilaReport::Cabecera) {
            // A selected header ends the command before any row has been swapped, even if other
            // selected rows could move.
            out.detenida = true;
            return out;
        }
        if (f == FilaReport::Resumen || f == FilaReport::Ninguna)
            continue;
        if (f != FilaReport::Viaje) {
            // The display neighbour in the direction of the move: a header stops the command.
            grid::Record* viaje = r->parent();
            // With a header at index 0 and the row at index 1, moving up looks at index 0 and
            // stops. This looks at the neighbour among all children, because the section's own
            // list leaves headers out.
            const int i = indiceEn(r) + paso;
            if (viaje && i >= 0 && i < viaje->childCount() && filaDe(*viaje->child(i)) == FilaReport::Cabecera) {
                out.detenida = true;
                return out;
            }
        }
        // One sibling list per parent (and per section), shared by the rows selected in it.
        const std::pair<const void*, int> clave = f == FilaReport::Viaje
            ? std::pair<const void*, int> { row->parentRow(), 0 }
            : std::pair<const void*, int> { r->parent(), int(f) };
        auto it = porPadre.find(clave);
        if (it == porPadre.end())
            it = porPadre
                     .emplace(clave,
                         f == FilaReport::Viaje
                             ? viajesBajo(row->parentRow() ? row->parentRow()->childRows() : report.topRows())
                             : filasDeLaSeccion(r->parent(), r))
                     .first;
        pasos.push_back({ r, &it->second });
    }
    // Moving down starts with the lowest selected row. With A and B selected in A B C, B goes
    // first, giving A C B and then C A B; starting with A would swap the two and then swap them
    // back.
    if (sentido == Sentido::Abajo)
        std::reverse(pasos.begin(), pasos.end());

    // Keeps a selected block in order at the edge: moving A and B up in A B C, A has nowhere to
    // go, and B must not jump over it.
    QSet<const grid::Record*> quietas; // selected rows that stay
    bool ordenViajes = false;
    for (const Paso& p : pasos) {
        std::vector<grid::Record*>& h = *p.hermanos;
        const auto pos = std::find(h.begin(), h.end(), p.fila) - h.begin();
        const auto otro = pos + paso;
        if (otro < 0 || otro >= qsizetype(h.size()) || quietas.contains(h[size_t(otro)])) {
            quietas.insert(p.fila);
            continue;
        }
        grid::Record* vecino = h[size_t(otro)];
        if (esViaje(p.fila)) {
            // Only the order values change here; the rows appear in their new places once the grid
            // is sorted again below.
            swapCelda(p.fila, vecino, celda_viaje::Orden);
            ordenViajes = true;
        } else {
            // Child rows need both changes: the sequence value and the actual position under the
            // trip.
            swapCelda(p.fila, vecino, celda_hijo::Secuencia);
            p.fila->parent()->swapChildren(indiceEn(p.fila), indiceEn(vecino));
        }
        // Keeps the shared list in step, so the next selected row finds the current neighbours.
        std::swap(h[size_t(pos)], h[size_t(otro)]);
        out.movidas.push_back(p.fila);
        out.cambio = true;
    }
    // Sorting by order also redraws the grid, so it covers child rows moved in the same command.
    if (ordenViajes)
        Arrange(celda_viaje::Orden, report);
    else if (out.cambio)
        report.populate();
    return out;
}

// Replaces whatever sorting was in force by this single column.
void Arrange(int item, grid::GridModel& grid)
{
    grid.clearSortOrder();
    grid.addSortColumn(item);
    grid.populate();
}

namespace {

struct Lugar {
    qint64 id = 0;
    qint64 orden = 0; // as stored
    int hora = -1; // milliseconds of the day; -1 without an hour
};

// Every stored trip in the order the planner lists them.
std::vector<Lugar> lugares(db::Connection& c)
{
    // Hour and then id settle trips with the same stored order, so the sequence is the same on
    // each read.
    std::vector<Lugar> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id, orden, hora from viajes order by orden, hora, id")).rows()) {
        const QTime h = r[2].toTime();
        // An hour of 06:30 becomes 23400000; a trip without one gets -1 and so counts as earlier
        // than midnight, which is 0.
        out.push_back({ r[0].toInt(), r[1].toInt(), h.isValid() ? h.msecsSinceStartOfDay() : -1 });
    }
    return out;
}

} // namespace

OrdenGuardado Guardar_Orden(db::Connection& c, const grid::GridModel& report)
{
    OrdenGuardado out;
    std::vector<const grid::Record*> viajes = viajesDe(report);
    if (viajes.empty())
        return out;
    // Stable, so trips with equal order values stay in the sequence in which the grid gave them.
    std::stable_sort(viajes.begin(), viajes.end(), [](const grid::Record* a, const grid::Record* b) {
        return a->value(celda_viaje::Orden).toLongLong() < b->value(celda_viaje::Orden).toLongLong();
    });
    try {
        db::Transaction t(c);
        std::vector<Lugar> todos = lugares(c);
        QHash<qint64, size_t> posicion;
        for (size_t i = 0; i < todos.size(); ++i)
            posicion.insert(todos[i].id, i);
        // The listed trips (those still stored) into the places they hold, in the grid's order.
        std::vector<size_t> lugaresListados;
        std::vector<Lugar> listados;
        for (const grid::Record* v : viajes) {
            const auto it = posicion.constFind(v->value(celda_viaje::IdViaje).toLongLong());
            // A trip deleted since the grid was filled is skipped and counted neither as saved nor
            // as failed.
            if (it == posicion.constEnd())
                continue;
            lugaresListados.push_back(*it);
            listados.push_back(todos[*it]);
        }
        // With A B C D stored and the grid showing D before B, the places held are 3 and 1.
        // Sorted, they are filled with D and then B, giving A D C B; A and C, not listed, keep
        // their places.
        std::sort(lugaresListados.begin(), lugaresListados.end());
        QSet<qint64> idsListados;
        for (size_t k = 0; k < listados.size(); ++k) {
            todos[lugaresListados[k]] = listados[k];
            idsListados.insert(listados[k].id);
        }
        for (size_t i = 0; i < todos.size(); ++i) {
            const bool listado = idsListados.contains(todos[i].id);
            // A listed trip already in its place counts as saved without an update. Unlisted trips
            // may be updated too, when the stored numbers had gaps or repeats, but they are not
            // counted as saved.
            if (todos[i].orden == qint64(i) + 1) {
                out.guardados += listado ? 1 : 0;
                continue;
            }
            try {
                c.execute(QStringLiteral("UPDATE viajes SET orden = ? WHERE id = ?"), { qint64(i) + 1, todos[i].id });
                out.guardados += listado ? 1 : 0;
            } catch (const std::exception&) {
                // That trip keeps its stored order; the others go on.
                ++out.fallidos;
            }
        }
        t.commit();
    } catch (const std::exception& e) {
        // Nothing counts as saved once the transaction fails, so the counts gathered so far are
        // replaced.
        out.outcome = Outcome::failed(e);
        out.guardados = 0;
        out.fallidos = int(viajes.size());
    }
    return out;
}

// Opens no transaction and catches nothing: Grabar_Viajes calls it inside its own, and an
// exception here makes that whole save fail.
void Ubicar_Viajes(db::Connection& c, const std::vector<qint64>& nuevos)
{
    if (nuevos.empty())
        return;
    const QSet<qint64> ids(nuevos.begin(), nuevos.end());
    std::vector<Lugar> todos;
    QHash<qint64, Lugar> deNuevos;
    for (const Lugar& l : lugares(c)) {
        if (ids.contains(l.id))
            deNuevos.insert(l.id, l);
        else
            todos.push_back(l);
    }
    // Follows the order of `nuevos`, so new trips with the same hour stay in the order they were
    // composed. Ids not found are skipped.
    for (qint64 id : nuevos) {
        const auto it = deNuevos.constFind(id);
        if (it == deNuevos.constEnd())
            continue;
        size_t despues = 0;
        // Looks for the last trip that is not later, since the stored order need not follow the
        // hours. With trips at 6, 14 and 8, a new one at 7 goes after the 6, and one at 9 goes to
        // the end. If all are later, it goes first.
        for (size_t i = 0; i < todos.size(); ++i)
            if (todos[i].hora <= it->hora)
                despues = i + 1;
        todos.insert(todos.begin() + qsizetype(despues), *it);
    }
    // Inserting a trip shifts those after it, so existing trips are renumbered here as well.
    for (size_t i = 0; i < todos.size(); ++i)
        if (todos[i].orden != qint64(i) + 1)
            c.execute(QStringLiteral("UPDATE viajes SET orden = ? WHERE id = ?"), { qint64(i) + 1, todos[i].id });
}

} // namespace vf::trips
