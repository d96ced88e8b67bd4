/*
 * Checks and stores the notes by which cattle leave, sales and deaths alike. The checks and
 * ponerDestino work on values in memory; grabarEgreso then writes header, batch reductions and
 * lines in one transaction. It tests again for an empty note, so it doesn't depend on a check
 * having run. The note type decides whether valuations and causes of death are kept.
 */
#include "cattle/GrabarEgreso.h"

#include "cattle/GrabarIngreso.h"
#include "cattle/ReducirTropa.h"

#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"

namespace vf::cattle {

namespace {

Outcome rechazo(const QString& texto)
{
    return Outcome::refused(texto, MsgIcon::Exclamation, QString::fromLatin1(kTituloEgreso));
}

Outcome sinEgresos()
{
    return rechazo(QStringLiteral("El remito no tiene egresos: marque las tropas y agréguelas con \"Egreso Parcial\""));
}

} // namespace

Outcome comprobarGrabarEgreso(const RemitoAGrabar& r)
{
    const QString comprador = QStringLiteral("Especifique el Comprador / Consignatario");
    // The order decides which message appears first: with number and counterparty both missing, an
    // activity is told about the counterparty, a buyer's note about the number.
    if (r.esActividad && !r.conContraparte)
        return rechazo(comprador);
    if (faltaNumero(r.numero))
        return rechazo(QStringLiteral("Especifique el N de remito"));
    if (!r.conContraparte)
        return rechazo(comprador);
    if (r.lineas == 0)
        return sinEgresos();
    return Outcome::ok();
}

Outcome comprobarGrabarMuerte(const std::vector<EgresoPendiente>& pendientes)
{
    return pendientes.empty() ? sinEgresos() : Outcome::ok();
}

void ponerDestino(RemitoCarne& r, bool esActividad, const DestinoVenta& d)
{
    // Only this branch clears the CUIT; for a buyer the header keeps the one it came with.
    if (esActividad) {
        r.cuit.clear();
        r.destino = QString::fromLatin1(kDestinoInterno);
        r.consumo = r.exportacion = r.frigo = r.super = false;
        return;
    }
    r.destino = d.destino;
    r.consumo = d.consumo;
    r.exportacion = d.exportacion;
    r.frigo = d.directa && d.frigo;
    r.super = d.directa && d.super;
}

double totalPerdida(const std::vector<EgresoPendiente>& pendientes)
{
    double total = 0;
    for (const EgresoPendiente& p : pendientes)
        total += p.importe;
    return total;
}

QString motivoDe(TipoRemito tipo)
{
    return tipo == TipoRemito::Muerte ? QStringLiteral("Muerte") : QStringLiteral("Venta");
}

Result<qint64> grabarEgreso(
    db::Connection& c, TipoRemito tipo, RemitoCarne cabecera, const std::vector<EgresoPendiente>& pendientes)
{
    if (pendientes.empty())
        return sinEgresos();
    // The header is a by-value copy, so the caller's stays unchanged. A sale keeps the amount it
    // was given.
    if (tipo == TipoRemito::Muerte)
        cabecera.importe = totalPerdida(pendientes);
    try {
        db::Transaction t(c);
        const qint64 id = insertarRemito(c, tipo, cabecera);
        for (const EgresoPendiente& p : pendientes) {
            // Comes before the line is built, because the line takes its batch and intake ids from
            // this result.
            const Result<TropaReducida> tropa = reducirTropa(c, p.fila.idDet, p.fila.cabezas);
            if (!tropa.isOk())
                return tropa.outcome();
            LineaRemito l = lineaDe(p, motivoDe(tipo));
            l.idMov = id;
            l.idDetHac = tropa->idDet;
            l.idIng = tropa->idIngreso;
            // A pending row can carry a valuation and a cause of death; neither belongs on a sale
            // line.
            if (tipo != TipoRemito::Muerte) {
                l.importe = 0;
                l.motivoMuerte.clear();
            }
            insertarLinea(c, tipo, l);
        }
        pens::recontarRodeos(c);
        t.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::cattle
