/*
 * Finds repeated trips in the trip view's grid and deletes trips or reading lines from the
 * database. The search and the delete are linked only by color: Buscar_Duplicados paints later
 * repeats red, and viajesDuplicados reads that red back to choose the ids for Eliminar_Duplicados,
 * so the marking has to run first on the records now in the grid. Both deletes take the grid as
 * const and change only the database, so the deleted rows stay listed until the view is loaded
 * again.
 */
#include "audit/Duplicados.h"

#include "audit/AccionesAuditoria.h"
#include "audit/CargarViajes.h"
#include "audit/TotalGrupal.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace vf::audit {

namespace {

constexpr grid::Color kRojo = grid::Color::rgb(255, 0, 0);

// Looks at the VFecha cell alone, since the marking paints it along with the rest; a record
// without that cell counts as unmarked.
bool esRojo(const grid::Record& r)
{
    const grid::Cell* c = r.cellAt(VFecha);
    return c && c->textColor() == kRojo;
}

} // namespace

int Buscar_Duplicados(grid::GridModel& g, const vf::Progress& progress)
{
    const int total = int(g.records().size());
    progress(0, total, QStringLiteral("Buscando Duplicados"));
    QSet<QString> vistos;
    int marcados = 0;
    for (int i = 0; i < total; ++i) {
        grid::Record& r = *g.records()[std::size_t(i)];
        if (esRegistroViaje(r)) {
            // The trip id is not part of the key, so two trips with different ids but equal texts
            // are repeats.
            QStringList clave;
            for (int item = VFecha; item <= VKgDescarga; ++item)
                clave << r.text(item);
            // The separator keeps the column borders: without it "1" beside "23" would give the
            // same key as "12" beside "3".
            const QString k = clave.join(QChar(0x1f));
            if (vistos.contains(k)) {
                for (int item = VFecha; item <= VGps; ++item)
                    r.cell(item).setTextColor(kRojo);
                ++marcados;
            } else {
                vistos.insert(k);
            }
        }
        progress(i + 1, total);
    }
    g.populate();
    return marcados;
}

std::vector<qint64> viajesDuplicados(const grid::GridModel& g)
{
    QSet<qint64> sinMarca;
    std::vector<qint64> rojos;
    QSet<qint64> yaRojos;
    for (const auto& r : g.records()) {
        if (!esRegistroViaje(*r))
            continue;
        const qint64 id = r->value(VIdViaje).toLongLong();
        if (!esRojo(*r))
            sinMarca.insert(id);
        else if (!yaRojos.contains(id)) {
            yaRojos.insert(id);
            rojos.push_back(id);
        }
    }
    // Done after the whole pass because an unmarked row may come after a red one. If trip 7 is
    // listed twice with equal texts, its first row is unmarked and its second red, so 7 is kept
    // out of the delete.
    std::erase_if(rojos, [&](qint64 id) { return sinMarca.contains(id); });
    return rojos;
}

Result<int> Eliminar_Duplicados(db::Connection& c, const grid::GridModel& g)
{
    const std::vector<qint64> ids = viajesDuplicados(g);
    try {
        db::Transaction t(c);
        for (qint64 id : ids)
            c.execute(QStringLiteral("delete from lectura_viajes where id = ?"), { id });
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    // Counts the ids sent, not the rows the database removed.
    return int(ids.size());
}

Result<int> Eliminar_Seleccion(db::Connection& c, const grid::GridModel& g)
{
    // Each pair is a table and an id. A pair without a table name is a trip, deleted by id; the
    // others are lines, deleted by id_mod.
    std::vector<std::pair<QString, qint64>> borrar;
    for (grid::Row* row : g.selectedRows()) {
        const grid::Record* r = row->isGroupRow() ? nullptr : row->record();
        if (!r)
            continue;
        const QString tipo = r->text(VIdViaje);
        if (tipo == kCarga || tipo == kDescarga) {
            const qint64 idMod = r->value(VIdMod).toLongLong();
            // A line without a positive id_mod has no row to delete; it is passed over and not
            // counted.
            if (idMod > 0)
                borrar.emplace_back(
                    tipo == kCarga ? QStringLiteral("lectura_carga") : QStringLiteral("lectura_descarga"), idMod);
        } else if (esRegistroViaje(*r)) {
            borrar.emplace_back(QString(), r->value(VIdViaje).toLongLong());
        }
    }
    try {
        db::Transaction t(c);
        for (const auto& [tabla, id] : borrar) {
            if (tabla.isEmpty())
                c.execute(QStringLiteral("delete from lectura_viajes where id = ?"), { id });
            else
                c.execute(QStringLiteral("delete from %1 where id_mod = ?").arg(tabla), { id });
        }
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return int(borrar.size());
}

} // namespace vf::audit
