/*
 * Interprets rows of the audit grids and moves the selected trips to another prescription. Cell
 * positions differ per view, so the state, position and id_mod columns come from celdasBoton. The
 * selection functions skip group rows and let esRegistroViaje decide whether a record is a trip.
 * Guardar_Modif takes its trips from viajesSeleccionados, updates them and their lines in one
 * transaction, and calls Completar_Prescriptos after the commit.
 */
#include "audit/AccionesAuditoria.h"

#include "audit/CargarCargas.h"
#include "audit/CargarDescargas.h"
#include "audit/CargarViajes.h"
#include "audit/Correcciones.h"
#include "audit/TotalGrupal.h"

#include "readings/ActualizarServidor.h"
#include "readings/CompletarPrescriptos.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/startup/InstallSettings.h"

#include <QSet>

namespace vf::audit {

namespace {

// The open batch view counts as discharges, so it shares their reason text and history table.
bool esDescarga(Vista v)
{
    return v == Vista::Descargas || v == Vista::Abierta;
}

// The state, position and id_mod cells of each view (the batch view has the discharge view's).
struct CeldasBoton {
    int estado, gps, idMod;
};

CeldasBoton celdasBoton(Vista v)
{
    switch (v) {
    case Vista::Viajes:
        return { VEstado, VGps, VIdMod };
    case Vista::Cargas:
        // The load view has no position cell; columnaGps passes this -1 on, so test for it before
        // using it as a column.
        return { CEstado, -1, CIdMod };
    case Vista::Descargas:
    case Vista::Abierta:
        break;
    }
    return { DEstado, DGps, DIdMod };
}

} // namespace

int columnaEstado(Vista v)
{
    return celdasBoton(v).estado;
}

int columnaGps(Vista v)
{
    return celdasBoton(v).gps;
}

// Codes are trimmed but compared with case, so " M " matches and "m" does not. An empty state has
// its own meaning, while an unknown code gives an empty text.
QString Texto_Estado(const QString& estado, Vista v, const QString& motivo)
{
    const QString e = estado.trimmed();
    if (e.isEmpty())
        return QStringLiteral("El suceso fue generado por los procesos automaticos de la tablet");
    if (e == QLatin1String("M"))
        return QStringLiteral("El suceso fue grabado presionando el boton GRABAR por el operario");
    if (e == QLatin1String("L")) {
        // The trip view has always spelt it "través", the line views "travez".
        return v == Vista::Viajes ? QStringLiteral("El suceso fue grabado a través del ''MODO LIBRE''")
                                  : QStringLiteral("El suceso fue grabado a travez del ''MODO LIBRE''");
    }
    if (e == QLatin1String("I")) {
        const QString ignorar = QStringLiteral("El suceso fue grabado presionando el boton IGNORAR por el operario");
        // Only discharge rows carry a reason: "I" with motivo "lluvia" ends in ", diciendo:
        // lluvia". Elsewhere motivo is ignored.
        if (esDescarga(v) && !motivo.isEmpty())
            return ignorar + QStringLiteral(", diciendo: ") + motivo;
        return ignorar;
    }
    if (e == QLatin1String("S"))
        return QStringLiteral("El suceso fue grabado presionando el boton GRABAR POR UN LAPSO DE 1 SEGUNDO, EL CUAL "
                              "REGISTRA EL VALOR SUGERIDO por el operario");
    if (e == QLatin1String("X"))
        return QStringLiteral("Este suceso fue agregado manualmente desde este sistema");
    return {};
}

QString Motivo_Ignorado(db::Connection& c, qint64 idMod)
{
    const db::Recordset rs = c.query(QStringLiteral("select ignora from lectura_descarga where id_mod = ?"), { idMod });
    if (rs.rowCount() == 0 || rs.row(0)[0].isNull())
        return {};
    const QString t = rs.row(0)[0].toString().trimmed();
    // The column can hold the word "null" as text, in any case; it counts as no reason, like a
    // real NULL or a missing row.
    return t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : t;
}

std::optional<DestinoHistorial> Historial_De_Fila(const grid::Record& r, Vista v)
{
    // Only rows whose state is kModif lead to a history.
    if (r.text(columnaEstado(v)).trimmed() != kModif)
        return std::nullopt;
    QString tabla;
    if (v == Vista::Viajes) {
        // In the trip view this cell holds the kind of line on line rows and the number on trip
        // rows, so a trip row matches neither kind and has no history here.
        const QString tipo = r.text(VIdViaje);
        if (tipo == kCarga)
            tabla = kTablaCarga;
        else if (tipo == kDescarga)
            tabla = kTablaDescarga;
        else
            return std::nullopt;
    } else {
        tabla = v == Vista::Cargas ? kTablaCarga : kTablaDescarga;
    }
    // An empty or non-numeric cell converts to 0, so the test below also covers a missing id.
    const qint64 id = r.value(celdasBoton(v).idMod).toLongLong();
    if (id <= 0)
        return std::nullopt;
    return DestinoHistorial { tabla, id };
}

std::optional<QUrl> Direccion_Gps(const QString& gps)
{
    // The map service set for the session wins; the installation default applies only when it is
    // empty.
    const QString servicio
        = session().mapaWeb.isEmpty() ? startup::InstallSettings::defaultMapService() : session().mapaWeb;
    return readings::Direccion_Mapa(servicio, gps);
}

bool esRegistroViaje(const grid::Record& r)
{
    // Records under a parent are a trip's lines, and a total may carry its mark in either of two
    // cells, so both are checked.
    if (r.parent() != nullptr || r.text(VIdViaje) == kTotalGrupal || r.text(VFecha) == kTotalGrupal)
        return false;
    bool ok = false;
    const qint64 id = r.value(VIdViaje).toLongLong(&ok);
    // The conversion flag rejects text and the second test rejects zero: "12" is a trip, "abc" and
    // "0" are not.
    return ok && id != 0;
}

// Only the first selected row counts. haySeleccion, which may be null, lets the caller tell an
// empty selection from a first row that is not a trip, since both return nothing.
std::optional<qint64> Viaje_Seleccionado(const grid::GridModel& g, bool* haySeleccion)
{
    const std::vector<grid::Row*> sel = g.selectedRows();
    if (haySeleccion)
        *haySeleccion = !sel.empty();
    if (sel.empty())
        return std::nullopt;
    const grid::Record* r = sel.front()->isGroupRow() ? nullptr : sel.front()->record();
    if (!r || !esRegistroViaje(*r))
        return std::nullopt;
    return r->value(VIdViaje).toLongLong();
}

std::optional<qint64> Prescripcion_Del_Viaje(db::Connection& c, qint64 viaje)
{
    const db::Recordset rs = c.query(QStringLiteral("select id_pres from lectura_viajes where id = ?"), { viaje });
    if (rs.rowCount() == 0)
        return std::nullopt;
    return rs.row(0)[0].toInt();
}

std::vector<qint64> viajesSeleccionados(const grid::GridModel& g)
{
    std::vector<qint64> out;
    QSet<qint64> vistos;
    for (grid::Row* row : g.selectedRows()) {
        const grid::Record* r = row->isGroupRow() ? nullptr : row->record();
        if (!r || !esRegistroViaje(*r))
            continue;
        const qint64 id = r->value(VIdViaje).toLongLong();
        // The set drops repeats while the vector keeps selection order: 7, 9, 7 gives 7, 9.
        if (!vistos.contains(id)) {
            vistos.insert(id);
            out.push_back(id);
        }
    }
    return out;
}

// Returns the number of distinct trips reassigned, which is 0 when the selection holds none.
Result<int> Guardar_Modif(db::Connection& c, const grid::GridModel& g, qint64 idPres, const vf::Progress& progress)
{
    const std::vector<qint64> viajes = viajesSeleccionados(g);
    const int total = int(viajes.size());
    progress(0, 100, QStringLiteral("Modificando prescripcion actual"));
    try {
        // Checked before the transaction opens, so an unknown prescription is refused with nothing
        // written.
        if (c.query(QStringLiteral("select id from Prescripcion where id = ?"), { idPres }).rowCount() == 0)
            return Outcome::refused(kPresInexistente.arg(idPres));
        db::Transaction t(c);
        for (int i = 0; i < total; ++i) {
            const qint64 id = viajes[std::size_t(i)];
            // The prescribed kilos belong to the previous prescription, so the trip's total and
            // those of its load and discharge lines are zeroed along with the change.
            c.execute(
                QStringLiteral("update lectura_viajes set id_pres = ?, Kg_Tot_Pres = 0 where id = ?"), { idPres, id });
            c.execute(QStringLiteral("update lectura_carga set Kg_Prescriptos = 0 where id_viaje = ?"), { id });
            c.execute(QStringLiteral("update lectura_descarga set Kg_Prescriptos = 0 where id_viaje = ?"), { id });
            // The trips share the bar up to 89, in whole numbers: four trips report 22, 44, 66 and
            // 89.
            progress(total > 0 ? (i + 1) * 89 / total : 89, 100);
        }
        t.commit();
        progress(90, 100, QStringLiteral("Finalizando"));
        // Runs after the commit: if it throws, the result is a failure although the trips keep
        // their new prescription.
        readings::Completar_Prescriptos(c);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return total;
}

} // namespace vf::audit
