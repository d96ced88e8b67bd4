#include "cattle/GrabarEgreso.h"

#include "cattle/GrabarIngreso.h"
#include "cattle/ReducirTropa.h"

#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"

namespace vf::cattle {

Outcome comprobarGrabarEgreso(const QString& numero, bool esActividad, qint64 idActividad)
{
    const QString titulo = QString::fromLatin1(kTituloEgreso);
    if (esActividad && idActividad == 0)
        return Outcome::refused(
            QStringLiteral("Especifique el Comprador / Consignatario"), MsgIcon::Exclamation, titulo);
    if (faltaNumero(numero))
        return Outcome::refused(QStringLiteral("Especifique el N de remito"), MsgIcon::Exclamation, titulo);
    return Outcome::ok();
}

void ponerDestino(RemitoCarne& r, bool esActividad, const DestinoVenta& d)
{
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
    if (tipo == TipoRemito::Muerte)
        cabecera.importe = totalPerdida(pendientes);
    try {
        db::Transaction t(c);
        const qint64 id = insertarRemito(c, tipo, cabecera);
        for (const EgresoPendiente& p : pendientes) {
            const Result<TropaReducida> tropa = reducirTropa(c, p.fila.idDet, p.fila.cabezas);
            if (!tropa.isOk())
                return tropa.outcome();
            LineaRemito l = lineaDe(p, motivoDe(tipo));
            l.idMov = id;
            l.idDetHac = tropa->idDet;
            l.idIng = tropa->idIngreso;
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
