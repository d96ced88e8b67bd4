/*
 * Writes reading structs as rows of the trip, load and discharge tables and keeps the values
 * derived from them: trip totals, ids for trips made here, and batch rows under a discharge line.
 * Values left out become database nulls through three small helpers, so a reported zero stays
 * distinct from no report. A trip row and its lines are tied by the trip id the caller supplies,
 * and a discharge line's returned id is what the batch copy hangs its rows on. Nothing here opens
 * a transaction or catches an error, so a caller that needs a trip stored whole must wrap the
 * calls in its own.
 */
#include "readings/LecturaViaje.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"

namespace vf::readings {

namespace {

// Presence decides, not the value: an optional holding 0 is stored as 0, and only an empty one
// becomes null.
template <class T> QVariant opcional(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : db::nullValue();
}

// A text of spaces is not empty and is stored as it is.
QVariant texto(const QString& s)
{
    return s.isEmpty() ? db::nullValue() : QVariant(s);
}

// Midnight is a valid QTime and is stored as 00:00; a default-constructed QTime is the invalid one
// that becomes null.
QVariant hora(const QTime& t)
{
    return t.isValid() ? QVariant(t) : db::nullValue();
}

} // namespace

void Agregar_Lectura_Viaje(db::Connection& c, const LecturaViaje& v)
{
    schema::insert(c, QStringLiteral("lectura_viajes"),
        { { QStringLiteral("id"), v.id }, { QStringLiteral("turno"), texto(v.turno) },
            { QStringLiteral("id_receta"), opcional(v.idReceta) }, { QStringLiteral("des_receta"), texto(v.desReceta) },
            { QStringLiteral("Fecha"), v.fecha.isValid() ? QVariant(v.fecha) : db::nullValue() },
            { QStringLiteral("cab_Tot"), opcional(v.cabezas) }, { QStringLiteral("Kg_Tot_Sug"), opcional(v.kgSug) },
            { QStringLiteral("Kg_Tot_Real"), opcional(v.kgReal) }, { QStringLiteral("id_prg"), opcional(v.idPrg) },
            { QStringLiteral("id_pres"), opcional(v.idPres) }, { QStringLiteral("Kg_Tot_Pres"), opcional(v.kgTotPres) },
            { QStringLiteral("Mixer"), texto(v.mixer) } });
}

qint64 Agregar_Lectura_Carga(db::Connection& c, const LecturaCarga& l)
{
    return schema::insert(c, QStringLiteral("lectura_carga"),
        { { QStringLiteral("id_viaje"), l.viaje }, { QStringLiteral("id_alim"), opcional(l.alimento) },
            { QStringLiteral("Descripcion"), texto(l.descripcion) }, { QStringLiteral("porc"), opcional(l.porc) },
            { QStringLiteral("Kg_Sug"), opcional(l.kgSug) }, { QStringLiteral("Kg_Real"), opcional(l.kgReal) },
            { QStringLiteral("Hora"), hora(l.hora) }, { QStringLiteral("Operario"), opcional(l.operario) },
            { QStringLiteral("id_tablet"), texto(l.idTablet) }, { QStringLiteral("nom_tablet"), texto(l.nomTablet) },
            { QStringLiteral("Kg_Prescriptos"), opcional(l.kgPrescriptos) },
            { QStringLiteral("estado"), texto(l.estado) } });
}

qint64 Agregar_Lectura_Descarga(db::Connection& c, const LecturaDescarga& l)
{
    // The trip and the pen are plain numbers, so a 0 left in them is written as 0 and not as null.
    return schema::insert(c, QStringLiteral("lectura_descarga"),
        { { QStringLiteral("id_viaje"), l.viaje }, { QStringLiteral("id_rodeo"), l.rodeo },
            { QStringLiteral("Descripcion"), texto(l.descripcion) }, { QStringLiteral("Cabezas"), opcional(l.cabezas) },
            { QStringLiteral("Categoria"), opcional(l.categoria) },
            { QStringLiteral("Actividad"), opcional(l.actividad) }, { QStringLiteral("Corral"), opcional(l.corral) },
            { QStringLiteral("Kg_Sug"), opcional(l.kgSug) }, { QStringLiteral("Kg_Real"), opcional(l.kgReal) },
            { QStringLiteral("Hora"), hora(l.hora) }, { QStringLiteral("Operario"), opcional(l.operario) },
            { QStringLiteral("id_tablet"), texto(l.idTablet) }, { QStringLiteral("nom_tablet"), texto(l.nomTablet) },
            { QStringLiteral("GPS"), texto(l.gps) }, { QStringLiteral("Kg_Prescriptos"), opcional(l.kgPrescriptos) },
            { QStringLiteral("estado"), texto(l.estado) }, { QStringLiteral("ignora"), texto(l.ignora) } });
}

void Totales_Lectura_Viaje(db::Connection& c, qint64 viaje, double kgSug, double kgReal)
{
    schema::update(c, QStringLiteral("lectura_viajes"),
        { { QStringLiteral("Kg_Tot_Sug"), kgSug }, { QStringLiteral("Kg_Tot_Real"), kgReal } },
        QStringLiteral("id = ?"), { viaje });
}

void Recalcular_Totales_Viaje(db::Connection& c, qint64 viaje)
{
    // A sum without grouping gives exactly one row even when the trip has no loads, so reading row
    // 0 needs no check. Null kilos are skipped by the sum: loads of 1200, null and 800 give 2000.
    const db::Recordset s
        = c.query(QStringLiteral("select sum(Kg_Sug), sum(Kg_Real) from lectura_carga where id_viaje = ?"), { viaje });
    Totales_Lectura_Viaje(c, viaje, s.at(0, 0).toDouble(), s.at(0, 1).toDouble());
}

bool Existe_Lectura_Viaje(db::Connection& c, qint64 viaje)
{
    return !c.query(QStringLiteral("select id from lectura_viajes where id = ?"), { viaje }).isEmpty();
}

// The number is not reserved: a second call before the trip is inserted gives the same one. With
// -1, -2 and 57 stored the smallest negative is -2, so the result is -3.
qint64 Proximo_Id_Negativo(db::Connection& c)
{
    const db::Value menor = c.scalar(QStringLiteral("select min(id) from lectura_viajes where id < 0"));
    return menor.isNull() ? -1 : menor.toInt() - 1;
}

LotesPrescripcion::LotesPrescripcion(db::Connection& c)
    : m_conn(c)
{ }

LotesPrescripcion::~LotesPrescripcion() = default;

// The reference points into the cache, and inserting another prescription may move its entries, so
// use it before the next call. Later changes to the prescription's batch lines are not seen by the
// same object.
const LotesPrescripcion::Lotes& LotesPrescripcion::lotes(qint64 idPres)
{
    auto it = m_porPrescripcion.find(idPres);
    if (it != m_porPrescripcion.end())
        return *it;
    Lotes l;
    // The indexes here and in copiar follow the order of this select list; a column added in the
    // middle shifts them.
    for (const db::Row& r :
        m_conn
            .query(QStringLiteral("select Id_Hac, ID_det, id_cat, sexo, raza, cabezas, N_tropa, id_ingreso, Hotelero, "
                                  "Engorde_D, Fec_Ingreso, Actualizado from Prescripcion_detalle_rodeos "
                                  "where Id_Prescripcion = ?"),
                { idPres })
            .rows())
        l[r[0].toInt()].push_back(r);
    // A prescription without batch lines is cached as an empty map, so it is not queried again
    // either.
    return *m_porPrescripcion.insert(idPres, std::move(l));
}

int LotesPrescripcion::copiar(qint64 idMod, qint64 idPres, qint64 rodeo)
{
    if (idPres == 0)
        return 0;
    const Lotes& l = lotes(idPres);
    const auto it = l.constFind(rodeo);
    if (it == l.constEnd())
        return 0;
    // r[0] is the pen number that chose these rows and is not copied. Fec_Ingreso is stored under
    // the name Ingreso.
    for (const db::Row& r : *it)
        schema::insert(m_conn, QStringLiteral("lectura_detalle_descarga"),
            { { QStringLiteral("Id_mod"), idMod }, { QStringLiteral("ID_det"), r[1].variant() },
                { QStringLiteral("id_cat"), r[2].variant() }, { QStringLiteral("sexo"), r[3].variant() },
                { QStringLiteral("raza"), r[4].variant() }, { QStringLiteral("cabezas"), r[5].variant() },
                { QStringLiteral("N_tropa"), r[6].variant() }, { QStringLiteral("id_ingreso"), r[7].variant() },
                { QStringLiteral("Hotelero"), r[8].variant() }, { QStringLiteral("Engorde_D"), r[9].variant() },
                { QStringLiteral("Ingreso"), r[10].variant() }, { QStringLiteral("Actualizado"), r[11].variant() } });
    return int(it->size());
}

} // namespace vf::readings
