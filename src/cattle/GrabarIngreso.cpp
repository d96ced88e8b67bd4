/*
 * Checks an intake note, words its confirmation and stores it, either as a new note or over an
 * existing one. Both paths of the save meet once the note's id is known: lines are written first,
 * then a batch for each, then the pens are recounted, all in one transaction. Rewriting removes
 * the old lines and batches and builds them anew under the same id.
 */
#include "cattle/GrabarIngreso.h"

#include "cattle/ModificarRemito.h"
#include "cattle/NumeroRemito.h"

#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

namespace vf::cattle {

bool faltaNumero(const QString& numero)
{
    // The untouched mask, the all-zero number and a blank text all count as missing.
    return numero == numeroVacio() || numero == numeroSinEscribir() || numero.trimmed().isEmpty();
}

Outcome comprobarGrabarIngreso(const RemitoAGrabar& r)
{
    const QString titulo = QString::fromUtf8(kTituloIngreso);
    const auto rechazo
        = [&titulo](const QString& texto) { return Outcome::refused(texto, MsgIcon::Exclamation, titulo); };
    if (faltaNumero(r.numero))
        return rechazo(QStringLiteral("ingrese el numero de remito"));
    if (r.esActividad && !r.conContraparte)
        return rechazo(QStringLiteral("Especifique la Actividad"));
    // Reached only for a supplier, since a missing activity has already returned above.
    if (!r.conContraparte)
        return rechazo(QStringLiteral("Especifique el Proveedor"));
    if (r.lineas == 0)
        return rechazo(QStringLiteral("El remito no tiene tropas: ingrese al menos una con \"Ingresar\""));
    return Outcome::ok();
}

QString resumenIngreso(const QDate& fecha, const std::vector<LineaIngreso>& lineas)
{
    QString resumen = QStringLiteral("FECHA: ") + fecha.toString(QString::fromLatin1(fmt::kShortDatePattern))
        + QStringLiteral("\n\n");
    // One row per batch, such as "CORRAL 4    20 NOVILLO 180Kg/Cab".
    for (const LineaIngreso& l : lineas)
        resumen += l.corral.toUpper() + QStringLiteral("    ") + l.cabezas.toUpper() + QLatin1Char(' ')
            + l.categoria.toUpper() + QLatin1Char(' ') + l.kgCab.toUpper() + QStringLiteral("Kg/Cab\n");
    return QStringLiteral("USTED INGRESO \n\n") + resumen + QStringLiteral("\n¿DESEA CONFIRMAR EL INGRESO?");
}

Result<qint64> grabarIngreso(
    db::Connection& c, const RemitoCarne& cabecera, const std::vector<LineaRemito>& lineas, qint64 idModificar)
{
    try {
        db::Transaction t(c);
        qint64 id = idModificar;
        // 0 means a new note; any other value is the id of the note to rewrite.
        if (idModificar != 0) {
            // Checked again: a movement stored since the note was opened would be undone.
            if (!Cargar_Detalle_Modif(c, idModificar).intacta)
                return Outcome::refused(QString::fromLatin1(kMsgRemitoNoModificable), MsgIcon::Exclamation);
            RemitoCarne r = cabecera;
            r.id = idModificar;
            reescribirRemito(c, TipoRemito::Compra, r);
            // Old lines and batches go before the new ones are inserted, since both share this id
            // and a later delete would remove the new rows too.
            c.execute(QStringLiteral("delete from Detalle_Rem_Carne where Id_Mov = ?"), { id });
            c.execute(QStringLiteral("delete from detalle_rodeos where ID_Ingreso = ?"), { id });
        } else {
            id = insertarRemito(c, TipoRemito::Compra, cabecera);
        }
        // Copies each line to set its note id, as `lineas` is const.
        for (LineaRemito l : lineas) {
            l.idMov = id;
            insertarLinea(c, TipoRemito::Compra, l);
        }
        // These are the caller's lines, without the id set above, so the id is passed separately.
        for (const LineaRemito& l : lineas)
            crearTropaDeIngreso(c, id, l, cabecera.fecIng);
        pens::recontarRodeos(c);
        t.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::cattle
