#include "trips/OrdenViajes.h"

#include "trips/ViajesGuardados.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include <QSet>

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
    std::vector<grid::Record*> out;
    for (const auto& h : viaje->children())
        if (filaDe(*h) == filaDe(*fila) && seccionDe(*h) == seccionDe(*fila))
            out.push_back(h.get());
    return out;
}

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
        qint64 n = 0;
        for (const grid::Record* v : viajesDe(report))
            const_cast<grid::Record*>(v)->set(celda_viaje::Orden, ++n);
    }
    const std::vector<grid::Row*> selected = report.selectedRows();
    struct Paso {
        grid::Record* fila;
        std::vector<grid::Record*>* hermanos;
    };
    std::map<std::pair<const void*, int>, std::vector<grid::Record*>> porPadre;
    std::vector<Paso> pasos;
    const int paso = sentido == Sentido::Arriba ? -1 : 1;
    for (grid::Row* row : selected) {
        if (row->isGroupRow())
            continue;
        grid::Record* r = row->record();
        const FilaReport f = filaDe(*r);
        if (f == FilaReport::Cabecera) {
            out.detenida = true;
            return out;
        }
        if (f == FilaReport::Resumen || f == FilaReport::Ninguna)
            continue;
        if (f != FilaReport::Viaje) {
            // The display neighbour in the direction of the move: a header stops the command.
            grid::Record* viaje = r->parent();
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
    if (sentido == Sentido::Abajo)
        std::reverse(pasos.begin(), pasos.end());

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
            swapCelda(p.fila, vecino, celda_viaje::Orden);
            ordenViajes = true;
        } else {
            swapCelda(p.fila, vecino, celda_hijo::Secuencia);
            p.fila->parent()->swapChildren(indiceEn(p.fila), indiceEn(vecino));
        }
        std::swap(h[size_t(pos)], h[size_t(otro)]);
        out.movidas.push_back(p.fila);
        out.cambio = true;
    }
    if (ordenViajes)
        Arrange(celda_viaje::Orden, report);
    else if (out.cambio)
        report.populate();
    return out;
}

void Arrange(int item, grid::GridModel& grid)
{
    grid.clearSortOrder();
    grid.addSortColumn(item);
    grid.populate();
}

OrdenGuardado Guardar_Orden(db::Connection& c, const grid::GridModel& report)
{
    OrdenGuardado out;
    const std::vector<const grid::Record*> viajes = viajesDe(report);
    if (viajes.empty())
        return out;
    try {
        db::Transaction t(c);
        for (const grid::Record* v : viajes) {
            try {
                c.execute(QStringLiteral("UPDATE viajes SET orden = ? WHERE id = ?"),
                    { v->value(celda_viaje::Orden), v->value(celda_viaje::IdViaje) });
                ++out.guardados;
            } catch (const std::exception&) {
                // That trip keeps its stored order; the others go on.
                ++out.fallidos;
            }
        }
        t.commit();
    } catch (const std::exception& e) {
        out.outcome = Outcome::failed(e);
        out.guardados = 0;
        out.fallidos = int(viajes.size());
    }
    return out;
}

} // namespace vf::trips
