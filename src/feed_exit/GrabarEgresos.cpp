/*
 * Saves a list of composed trips within one transaction. Grabar_Egresos first has
 * Guardar_Prescripciones store a snapshot, whose id then links the trips' own records to it. It
 * walks the list in order: automated trips become templates through grabarPlantilla, the others
 * become readings through grabarLectura. A refusal or an exception on the way returns before the
 * commit, and the caller's milk price is updated only after it.
 */
#include "feed_exit/GrabarEgresos.h"

#include "readings/LecturaViaje.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"
#include "core/services/ErrorText.h"

#include <QTime>

#include <utility>

namespace vf::feed_exit {

namespace {

// Null stays empty instead of becoming 0, so a pen without a category, activity or corral is not
// booked under number 0.
std::optional<qint64> numero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

qint64 rodeoNumero(const QString& id)
{
    return qint64(fmt::Val(id.trimmed()));
}

// Books a manual trip as a reading with its loads and discharges. n is the trip's number within
// the snapshot idPres, and id is the negative number chosen by the caller, repeated in the loads
// and discharges as their trip.
void grabarLectura(
    db::Connection& c, readings::LotesPrescripcion& lotes, const ViajeEgreso& v, qint64 id, qint64 n, qint64 idPres)
{
    readings::LecturaViaje l;
    l.id = id;
    l.turno = QStringLiteral("0");
    l.idReceta = v.idReceta;
    l.desReceta = v.receta;
    l.fecha = v.fecha;
    l.cabezas = qint64(v.cabezas);
    // A manual trip has a single kilos figure, so the three fields are all set to it; the loads
    // and discharges below do the same.
    l.kgSug = l.kgReal = l.kgTotPres = v.kilos;
    l.idPrg = n;
    l.idPres = idPres;
    readings::Agregar_Lectura_Viaje(c, l);
    const QTime hora = QTime::fromString(v.hora, QStringLiteral("HH:mm"));
    for (const CargaEgreso& k : v.cargas) {
        readings::LecturaCarga lc;
        lc.viaje = id;
        lc.alimento = k.idAlimento;
        lc.descripcion = k.descripcion;
        lc.porc = k.porcentaje;
        lc.kgSug = lc.kgReal = lc.kgPrescriptos = k.kgtc;
        lc.hora = hora;
        readings::Agregar_Lectura_Carga(c, lc);
    }
    for (const DescargaEgreso& d : v.descargas) {
        readings::LecturaDescarga ld;
        ld.viaje = id;
        ld.rodeo = rodeoNumero(d.idRodeo);
        ld.descripcion = d.descripcion;
        ld.cabezas = d.cabezas;
        ld.categoria = numero(d.categoria);
        ld.actividad = numero(d.actividad);
        ld.corral = numero(d.corral);
        ld.kgSug = ld.kgReal = ld.kgPrescriptos = d.kgTotal;
        ld.hora = hora;
        // The new discharge's id is needed to attach the pen's batch lines to it.
        const qint64 idMod = readings::Agregar_Lectura_Descarga(c, ld);
        lotes.copiar(idMod, idPres, ld.rodeo);
    }
}

// A template, new or written over the one being modified (`enLugarDe`), which keeps its id;
// none when that one no longer exists.
std::optional<qint64> grabarPlantilla(db::Connection& c, const ViajeEgreso& v, qint64 n, qint64 idPres,
    const QDate& actualizado, std::optional<qint64> enLugarDe)
{
    const QTime hora = QTime::fromString(v.hora, QStringLiteral("HH:mm"));
    // Text that is not a valid HH:mm time is stored as null.
    const QVariant h = hora.isValid() ? QVariant(hora) : QVariant();
    // The id is not among these columns, so an update leaves it as it was; the insert and the
    // update share this list.
    const schema::ColumnValues viaje { { QStringLiteral("turno"), QStringLiteral("0") },
        { QStringLiteral("id_receta"), v.idReceta }, { QStringLiteral("des_receta"), v.receta },
        { QStringLiteral("Fecha"), v.fecha }, { QStringLiteral("cab_Tot"), qint64(v.cabezas) },
        { QStringLiteral("Kg_Tot_Sug"), v.kilos }, { QStringLiteral("Kg_Tot_Real"), v.kilos },
        { QStringLiteral("id_prg"), n }, { QStringLiteral("id_pres"), idPres },
        { QStringLiteral("Kg_Tot_Pres"), v.kilos }, { QStringLiteral("Actualizado"), actualizado } };
    qint64 id = 0;
    if (enLugarDe) {
        id = *enLugarDe;
        // No updated row means the template is gone; stopping here keeps loads and discharges from
        // being written for a missing trip.
        if (schema::update(c, QStringLiteral("Viajes_Automaticos"), viaje, QStringLiteral("id = ?"), { id }) == 0)
            return std::nullopt;
        // The old loads and discharges are removed and inserted again below, as the new trip may
        // have other lines or fewer.
        c.execute(QStringLiteral("delete from Cargas_Automaticos where id_viaje = ?"), { id });
        c.execute(QStringLiteral("delete from Descargas_Automaticos where id_viaje = ?"), { id });
    } else {
        id = schema::insert(c, QStringLiteral("Viajes_Automaticos"), viaje);
    }
    for (const CargaEgreso& k : v.cargas)
        schema::insert(c, QStringLiteral("Cargas_Automaticos"),
            { { QStringLiteral("id_viaje"), id }, { QStringLiteral("id_alim"), k.idAlimento },
                { QStringLiteral("Descripcion"), k.descripcion }, { QStringLiteral("porc"), k.porcentaje },
                { QStringLiteral("Kg_Sug"), k.kgtc }, { QStringLiteral("Kg_Real"), k.kgtc },
                { QStringLiteral("Hora"), h }, { QStringLiteral("Kg_Prescriptos"), k.kgtc } });
    // A template's Kg_Sug holds the kilos a head: the daily reading multiplies it by the heads.
    for (const DescargaEgreso& d : v.descargas)
        schema::insert(c, QStringLiteral("Descargas_Automaticos"),
            { { QStringLiteral("id_viaje"), id }, { QStringLiteral("id_rodeo"), rodeoNumero(d.idRodeo) },
                { QStringLiteral("Descripcion"), d.descripcion }, { QStringLiteral("Cabezas"), d.cabezas },
                { QStringLiteral("Categoria"), d.categoria }, { QStringLiteral("Actividad"), d.actividad },
                { QStringLiteral("Corral"), d.corral }, { QStringLiteral("Kg_Sug"), d.kgCab },
                { QStringLiteral("Kg_Real"), d.kgTotal }, { QStringLiteral("Hora"), h },
                { QStringLiteral("Kg_Prescriptos"), d.kgTotal } });
    return id;
}

} // namespace

Outcome Puede_Grabar(const ViajesEgreso& viajes)
{
    if (viajes.empty())
        return Outcome::refused(QStringLiteral("No hay egresos para guardar: inserte al menos un viaje"));
    return Outcome::ok();
}

Result<Grabado> Grabar_Egresos(db::Connection& c, const ViajesEgreso& viajes, std::optional<qint64> reemplaza,
    const QDateTime& ahora, double& precioLeche)
{
    if (Outcome o = Puede_Grabar(viajes); !o)
        return o;
    try {
        db::Transaction t(c);
        // Read once and then counted down after each manual trip: if the first gets -8, the next
        // two get -9 and -10.
        qint64 idLectura = readings::Proximo_Id_Negativo(c);
        // Yesterday is the starting value; it also stands when the template's stored date is null
        // or its row is not found.
        QDate actualizado = ahora.date().addDays(-1);
        if (reemplaza) {
            const db::Recordset rs
                = c.query(QStringLiteral("SELECT ACTUALIZADO from viajes_automaticos where id = ?"), { *reemplaza });
            if (!rs.isEmpty() && !rs.rows().front()[0].isNull())
                actualizado = rs.rows().front()[0].toDateTime().date();
        }
        // A working copy, so that a failure leaves the caller's price unchanged.
        double leche = precioLeche;
        const Result<PrescripcionEgreso> pres = Guardar_Prescripciones(c, viajes, ahora, leche);
        if (!pres)
            return pres.outcome();
        Grabado out;
        out.idPrescripcion = pres->id;
        out.sinPrecio = pres->sinPrecio;
        readings::LotesPrescripcion lotes(c);
        qint64 n = 0;
        // The template being modified is written over by the first automated trip.
        std::optional<qint64> enLugarDe = reemplaza;
        for (const ViajeEgreso& v : viajes) {
            // Counts manual and automated trips alike, because Guardar_Prescripciones numbers the
            // same list in the same way and n must match its id_viaje.
            ++n;
            if (v.automatico) {
                // exchange() hands over the id once and empties it: with template 12 and three
                // automated trips, the first rewrites 12 and the other two are inserted as new.
                const std::optional<qint64> id
                    = grabarPlantilla(c, v, n, out.idPrescripcion, actualizado, std::exchange(enLugarDe, {}));
                if (!id)
                    return Outcome::refused(
                        QStringLiteral("El egreso automatizado que se estaba modificando ya no existe"));
                out.idViajeAutomatico = *id;
                ++out.plantillas;
            } else {
                grabarLectura(c, lotes, v, idLectura, n, out.idPrescripcion);
                --idLectura;
                ++out.lecturas;
            }
        }
        t.commit();
        precioLeche = leche;
        return out;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::feed_exit
