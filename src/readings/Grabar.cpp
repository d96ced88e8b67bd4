/*
 * Stores the trips of the review grid with their lines, all in one transaction. Grabar skips trips
 * already stored, turns the cells of the others into reading structures, and writes each trip,
 * then its lines, then the planned discharges the reading lacks, then its totals. The prescribed
 * kilos are filled in after the last trip, just before the commit. The stored marks are set on the
 * grid only after that, so a cancelled or failed save marks no trip.
 */
#include "readings/Grabar.h"

#include "readings/ColumnasSucesos.h"
#include "readings/CompletarPrescriptos.h"
#include "readings/LecturaViaje.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"

#include <QSet>

namespace vf::readings {

namespace {

std::optional<qint64> entero(const QVariant& v)
{
    // An empty cell becomes no value, while a text that is not a number becomes 0 through
    // Entero_Celda.
    if (Celda_Vacia(v))
        return std::nullopt;
    return Entero_Celda(v);
}

std::optional<double> numero(const QVariant& v)
{
    if (Celda_Vacia(v))
        return std::nullopt;
    return Numero_Celda(v);
}

QString texto(const grid::Record& r, int celda)
{
    // A text cell gives its value unchanged; a cell of another type gives the record's text for
    // it.
    const QVariant v = r.value(celda);
    return v.typeId() == QMetaType::QString ? v.toString() : r.text(celda);
}

QTime hora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    // The download leaves a text it could not read as a time in the cell. If it does not fit here
    // either, the result is an invalid QTime and the save goes on, unlike with a bad date.
    return QTime::fromString(v.toString().trimmed(), QStringLiteral("H:mm:ss"));
}

QDate fecha(const QVariant& v, qint64 viaje)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString t = v.toString().trimmed();
    for (const QString& f : { QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd") })
        if (const QDate d = QDate::fromString(t, f); d.isValid())
            return d;
    // A trip cannot be stored without its day, and since this runs inside the transaction, one
    // unreadable date fails the whole save. "15/03/2024" and "2024-03-15" both pass.
    throw AppError(13, QStringLiteral("La fecha \"%1\" del viaje %2 no es una fecha").arg(t).arg(viaje));
}

LecturaViaje lecturaViaje(const grid::Record& r, qint64 id)
{
    LecturaViaje v;
    v.id = id;
    v.turno = texto(r, CeldaViaje::Turno);
    v.idReceta = entero(r.value(CeldaViaje::IdReceta));
    v.desReceta = texto(r, CeldaViaje::Receta);
    v.fecha = fecha(r.value(CeldaViaje::Fecha), id);
    v.cabezas = entero(r.value(CeldaViaje::Cabezas));
    v.kgSug = numero(r.value(CeldaViaje::KgSug));
    v.kgReal = numero(r.value(CeldaViaje::KgReal));
    v.idPrg = entero(r.value(CeldaViaje::IdPrg));
    v.idPres = entero(r.value(CeldaViaje::IdPres));
    v.mixer = texto(r, CeldaViaje::Mixer);
    return v;
}

LecturaCarga lecturaCarga(const grid::Record& r, qint64 viaje)
{
    LecturaCarga l;
    l.viaje = viaje;
    l.alimento = entero(r.value(CeldaCarga::IdAlim));
    l.descripcion = texto(r, CeldaCarga::Alimento);
    l.kgSug = numero(r.value(CeldaCarga::KgSug));
    l.kgReal = numero(r.value(CeldaCarga::KgReal));
    l.hora = hora(r.value(CeldaCarga::Hora));
    l.operario = entero(r.value(CeldaCarga::Operario));
    l.idTablet = texto(r, CeldaCarga::IdTablet);
    l.nomTablet = texto(r, CeldaCarga::NomTablet);
    l.estado = texto(r, CeldaCarga::Suceso);
    return l;
}

LecturaDescarga lecturaDescarga(const grid::Record& r, qint64 viaje)
{
    LecturaDescarga l;
    l.viaje = viaje;
    // The pen is a plain number and not an optional one, so an empty cell is stored as pen 0.
    l.rodeo = Entero_Celda(r.value(CeldaDescarga::IdRodeo));
    l.descripcion = texto(r, CeldaDescarga::Rodeo);
    l.cabezas = entero(r.value(CeldaDescarga::Cabezas));
    l.categoria = entero(r.value(CeldaDescarga::Categoria));
    l.actividad = entero(r.value(CeldaDescarga::Actividad));
    l.corral = entero(r.value(CeldaDescarga::Corral));
    l.kgSug = numero(r.value(CeldaDescarga::KgSug));
    l.kgReal = numero(r.value(CeldaDescarga::KgReal));
    l.hora = hora(r.value(CeldaDescarga::Hora));
    l.operario = entero(r.value(CeldaDescarga::Operario));
    l.idTablet = texto(r, CeldaDescarga::IdTablet);
    l.nomTablet = texto(r, CeldaDescarga::NomTablet);
    l.gps = texto(r, CeldaDescarga::Gps);
    l.estado = texto(r, CeldaDescarga::Suceso);
    l.ignora = texto(r, CeldaDescarga::Ignora);
    return l;
}

} // namespace

// Adds a discharge of 0 kilos at 00:00 for each planned pen that the trip has no line for, and
// returns how many it added. With pens 3, 5 and 8 planned and a line for 5 already stored, it adds
// 3 and 8 and returns 2. It reads the existing lines from the database, so the trip's own
// discharges must be stored first.
int Generar_Descargas_Lectura(db::Connection& c, qint64 viaje, qint64 idPrg, qint64 idPres)
{
    const QString columnas = QStringLiteral("select d.id_corral, d.nom_corral, r.cabezas, r.id_cat, r.actividad, "
                                            "r.corral, d.kilos from prescripcion_descarga d inner join ");
    const QString deViaje = QStringLiteral(" where d.id_prescripcion = ? and d.id_viaje = ?");
    db::Recordset planeadas = c.query(columnas
            + QStringLiteral("prescripcion_rodeos r on (r.id_prescripcion = d.id_prescripcion and r.id = d.id_corral)")
            + deViaje,
        { idPres, idPrg });
    // The current pens are used only when the prescription's own pens give no row at all; a single
    // match there is enough to keep to the prescription.
    if (planeadas.isEmpty())
        planeadas = c.query(columnas + QStringLiteral("rodeos r on r.id = d.id_corral") + deViaje, { idPres, idPrg });
    // The pens the reading already has a line for, read once by the trip (the pen's own index
    // would walk every discharge ever made into it).
    QSet<qint64> conLinea;
    for (const db::Row& d :
        c.query(QStringLiteral("select id_rodeo from lectura_descarga where id_viaje = ?"), { viaje }).rows())
        conLinea.insert(d[0].toInt());
    int agregadas = 0;
    for (const db::Row& p : planeadas.rows()) {
        const qint64 rodeo = p[0].toInt();
        if (conLinea.contains(rodeo))
            continue;
        // A pen that appears twice in the plan still gets one line.
        conLinea.insert(rodeo);
        LecturaDescarga l;
        l.viaje = viaje;
        l.rodeo = rodeo;
        l.descripcion = p[1].toString();
        l.cabezas = p[2].toInt();
        l.categoria = p[3].toInt();
        l.actividad = p[4].toInt();
        l.corral = p[5].toInt();
        l.kgSug = 0;
        l.kgReal = 0;
        l.hora = QTime(0, 0);
        l.operario = 0;
        // Taken straight from the plan, so Completar_Prescriptos has nothing to fill on this line
        // unless the planned kilos are 0.
        l.kgPrescriptos = p[6].toDouble();
        Agregar_Lectura_Descarga(c, l);
        ++agregadas;
    }
    return agregadas;
}

GrabadoSucesos Grabar(db::Connection& c, grid::GridModel& g, const OpcionesGrabado& o, const Progress& avance)
{
    GrabadoSucesos out;
    // Points at records the grid owns; Grabar neither adds nor removes any, so the pointers hold
    // until the marks are set.
    std::vector<grid::Record*> grabados;
    try {
        db::Transaction t(c);
        LotesPrescripcion lotes(c);
        const int total = g.recordCount();
        int hechos = 0;
        bool seguir = avance(0, total, QStringLiteral("Guardando datos... ESPERE"));
        for (const auto& viaje : g.records()) {
            if (!seguir) {
                t.rollback();
                out.outcome = Outcome::cancelled();
                return out;
            }
            const qint64 id = Id_Viaje(*viaje);
            // A trip stored since the download (a second save) is skipped like a marked one.
            if (Esta_Guardado(*viaje) || Existe_Lectura_Viaje(c, id)) {
                ++out.omitidos;
                continue;
            }
            const LecturaViaje v = lecturaViaje(*viaje, id);
            Agregar_Lectura_Viaje(c, v);
            seguir = avance(++hechos, total,
                QStringLiteral("Guardando viaje ") + texto(*viaje, CeldaViaje::Receta) + QStringLiteral(" ... ESPERE"));
            // Empty (web mode) and 0 (ODBC mode) both say the trip came without a prescription.
            const qint64 idPres = v.idPres.value_or(0);
            // Only the loads are summed, with an empty weight as 0: loads of 500 and 300 real
            // kilos give the trip 800, whatever its discharges say.
            double sug = 0, real = 0;
            for (const auto& linea : viaje->children()) {
                switch (Tipo_Fila(*linea)) {
                case TipoFila::Carga: {
                    const LecturaCarga l = lecturaCarga(*linea, id);
                    Agregar_Lectura_Carga(c, l);
                    sug += l.kgSug.value_or(0);
                    real += l.kgReal.value_or(0);
                    break;
                }
                case TipoFila::Descarga: {
                    const LecturaDescarga l = lecturaDescarga(*linea, id);
                    // The discharge is stored first because copiar takes what that call returns.
                    lotes.copiar(Agregar_Lectura_Descarga(c, l), idPres, l.rodeo);
                    break;
                }
                // A child of unknown kind is left out without an error.
                default:
                    break;
                }
            }
            // Must follow the loop above, or pens the tablet did send would get a second, empty
            // line. Without a prescription there is no plan to complete from.
            if (!o.omitirRodeosExcluidos && idPres != 0)
                Generar_Descargas_Lectura(c, id, v.idPrg.value_or(0), idPres);
            Totales_Lectura_Viaje(c, id, sug, real);
            // Only remembered here, because a later trip can still undo this one.
            grabados.push_back(viaje.get());
        }
        // A cancel during the last trip still undoes the whole save.
        if (!seguir) {
            t.rollback();
            out.outcome = Outcome::cancelled();
            return out;
        }
        // Inside the save: a cut-short save leaves no reading without its prescribed kilos.
        Completar_Prescriptos(c);
        t.commit();
    } catch (const std::exception& e) {
        // One failing trip ends the save for all of them, and the return passes over the marking
        // below.
        out.outcome = Outcome::failed(e);
        return out;
    }
    out.grabados = int(grabados.size());
    // Marking inside the loop would leave marks on trips whose rows a cancel had undone, and the
    // next save would then skip them.
    for (grid::Record* r : grabados)
        Marcar_Guardado(*r);
    g.redraw();
    return out;
}

} // namespace vf::readings
