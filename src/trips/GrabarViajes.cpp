/*
 * Adds, rewrites and deletes saved trips, each operation in one transaction, with exceptions
 * turned into a failed Outcome. Adding and modifying go through the same check and the same two
 * helpers, one for the trip's own columns and one for its child rows, so both paths store the same
 * values. Only adding touches the order: it hands the new ids to Ubicar_Viajes before the commit.
 */
#include "trips/GrabarViajes.h"

#include "trips/OrdenViajes.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/db/Value.h"
#include "core/schema/ColumnValues.h"

namespace vf::trips {

namespace {

// Carries no `orden`: the add path appends it, and a modification therefore leaves the stored
// place alone. Without a typed total `kg_viaje` is written as null, which also clears an earlier
// total on an update.
schema::ColumnValues columnasViaje(const ViajeCompuesto& v)
{
    // The hour as the plan save stores it: a time of day, which it compares to find its trips.
    return { { QStringLiteral("descripcion"), v.receta }, { QStringLiteral("fecha"), v.fecha },
        { QStringLiteral("hora"), db::toOle(v.hora) }, { QStringLiteral("turno"), v.turno },
        { QStringLiteral("receta"), v.idReceta }, { QStringLiteral("escenario"), v.idEscenario },
        { QStringLiteral("libre"), v.kilos() == 0 },
        { QStringLiteral("kg_viaje"), v.kgTecleado ? QVariant(*v.kgTecleado) : db::nullValue() } };
}

// Only inserts, so a trip that already has child rows must have them deleted first. The fallback
// to 0 is not reached after comprobarViajes, which refuses a missing percentage.
void grabarHijos(db::Connection& c, qint64 id, const ViajeCompuesto& v)
{
    for (const ViajeCompuesto::Sobrante& s : v.sobrantes)
        schema::insert(c, QStringLiteral("viajes_sobrantes"),
            { { QStringLiteral("id_viaje"), id }, { QStringLiteral("id_sob"), s.id },
                { QStringLiteral("porc"), s.porc.value_or(0) } });
    for (const ViajeCompuesto::Descarga& d : v.descargas)
        schema::insert(c, QStringLiteral("viajes_descarga"),
            { { QStringLiteral("id_via"), id }, { QStringLiteral("id_corral"), d.id },
                { QStringLiteral("porc"), d.porc.value_or(0) }, { QStringLiteral("orden"), d.orden },
                { QStringLiteral("agrupa"), true } });
    for (const ViajeCompuesto::Operario& o : v.operarios)
        schema::insert(c, QStringLiteral("viajes_Operarios"),
            { { QStringLiteral("id_viaje"), id }, { QStringLiteral("id_operario"), o.id } });
}

} // namespace

// Stops at the first gap, looking at a trip's leftovers before its pens. Only a missing percentage
// is refused; a typed 0 passes.
Outcome comprobarViajes(const std::vector<ViajeCompuesto>& viajes)
{
    if (viajes.empty())
        return Outcome::refused(kSinViajes);
    for (const ViajeCompuesto& v : viajes) {
        for (const ViajeCompuesto::Sobrante& s : v.sobrantes)
            if (!s.porc)
                return Outcome::refused(kPorcentajesSobrantes);
        for (const ViajeCompuesto::Descarga& d : v.descargas)
            if (!d.porc)
                return Outcome::refused(kPorcentajesCorrales);
    }
    return Outcome::ok();
}

Result<std::vector<qint64>> Grabar_Viajes(db::Connection& c, const std::vector<ViajeCompuesto>& viajes)
{
    if (const Outcome o = comprobarViajes(viajes); !o)
        return o;
    std::vector<qint64> ids;
    try {
        db::Transaction t(c);
        for (size_t i = 0; i < viajes.size(); ++i) {
            schema::ColumnValues cols = columnasViaje(viajes[i]);
            // A provisional number, 0 for the first trip. Ubicar_Viajes takes the new rows out by
            // id and renumbers from 1, so this value does not decide their final place.
            cols.emplace_back(QStringLiteral("orden"), qint64(i));
            const qint64 id = schema::insert(c, QStringLiteral("viajes"), cols);
            grabarHijos(c, id, viajes[i]);
            ids.push_back(id);
        }
        // Before the commit, so that the rows and their places in the order are stored together.
        Ubicar_Viajes(c, ids);
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return ids;
}

Outcome Modificar_Viaje(db::Connection& c, qint64 idViaje, const ViajeCompuesto& viaje)
{
    // The list always has one trip here, so only the percentage messages can come back.
    if (const Outcome o = comprobarViajes({ viaje }); !o)
        return o;
    try {
        db::Transaction t(c);
        // No row updated means the trip is gone. Returning here, before the child rows are
        // touched, avoids inserting children for a missing trip.
        if (schema::update(c, QStringLiteral("viajes"), columnasViaje(viaje), QStringLiteral("id = ?"), { idViaje })
            == 0) {
            errors::ErrorInfo e { 3021,
                QStringLiteral("El viaje %1 ya no existe: se eliminó mientras se lo modificaba; no se guardaron los "
                               "cambios")
                    .arg(idViaje),
                true };
            return Outcome::failed(e);
        }
        // The old child rows go before the new ones are inserted; otherwise kept entries would be
        // doubled and unticked ones would remain.
        c.execute(QStringLiteral("delete from VIAJES_OPERARIOS where id_viaje = ?"), { idViaje });
        c.execute(QStringLiteral("delete from VIAJES_SOBRANTES where id_viaje = ?"), { idViaje });
        c.execute(QStringLiteral("delete from VIAJES_DESCARGA where id_via = ?"), { idViaje });
        grabarHijos(c, idViaje, viaje);
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

Result<int> Eliminar_Viajes(db::Connection& c, const std::vector<qint64>& ids)
{
    // Counts the rows really deleted: three ids of which one is already gone give 2, and that is
    // not an error.
    int n = 0;
    try {
        db::Transaction t(c);
        // Their discharges, leftovers and operators go with them (the tables cascade).
        for (qint64 id : ids)
            n += c.execute(QStringLiteral("delete from viajes where id = ?"), { id });
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return n;
}

} // namespace vf::trips
