/*
 * Writes a settlement with its detail lines, marks the notes it covers, and undoes all of that on
 * deletion. Amounts roll up from tropa lines to notes and from notes and expenses to the total,
 * with rounding at each level. Both writers work inside one transaction and turn exceptions into a
 * failed outcome, so callers get a result instead of a throw. A note belongs to a settlement
 * through id_liq, where 0 means unsettled.
 */
#include "commercial/GuardarLiquidacion.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/schema/ColumnValues.h"

namespace vf::commercial {

double RemitoLiquidado::importe() const
{
    double s = 0;
    for (const ImporteLinea& l : lineas)
        s += l.importe;
    // Rounding after the sum removes binary residue: 0.1 plus 0.2 gives 0.3 and not
    // 0.30000000000000004.
    return redondearImporte(s);
}

double LiquidacionNueva::total() const
{
    double notas = 0, g = 0;
    for (const RemitoLiquidado& r : remitos)
        notas += r.importe();
    for (const GastoLiquidacion& x : gastos)
        g += x.importe;
    return totalLiquidacion(tipo, notas, g);
}

Result<qint64> Guardar_Liquidacion(db::Connection& c, const LiquidacionNueva& l)
{
    try {
        db::Transaction t(c);
        const bool compra = l.tipo == TipoLiquidacion::Compra;
        // The settlement row goes in first because its new id is needed by the detail lines and by
        // id_liq of the notes.
        const qint64 id = schema::insert(c, QStringLiteral("Liquidaciones"),
            { { QStringLiteral("Fecha"), db::calendarDateTime(l.fecha) }, { QStringLiteral("Numero"), l.numero },
                { QStringLiteral("Importe"), l.total() },
                { compra ? QStringLiteral("Compra") : QStringLiteral("Venta"), true } });
        for (const RemitoLiquidado& r : l.remitos)
            schema::insert(c, QStringLiteral("Detalle_liq"),
                { { QStringLiteral("ID_Liq"), id }, { QStringLiteral("Id_Rem"), r.id },
                    { QStringLiteral("Importe"), r.importe() } });
        for (const GastoLiquidacion& g : l.gastos)
            schema::insert(c, QStringLiteral("Detalle_liq"),
                { { QStringLiteral("ID_Liq"), id }, { QStringLiteral("Id_Gasto"), g.idGasto },
                    { QStringLiteral("Descripcion"), g.descripcion }, { QStringLiteral("Importe"), g.importe } });
        for (const RemitoLiquidado& r : l.remitos) {
            // Only an unsettled note is marked: one settled meanwhile keeps its settlement.
            const int n = schema::update(c, QStringLiteral("Remitos_Carne"),
                { { QStringLiteral("id_liq"), id }, { QStringLiteral("Importe"), r.importe() } },
                QStringLiteral("ID = ? and id_liq = 0"), { r.id });
            // No row updated means either that the note is already settled or that it does not
            // exist. The count separates the two, and only an existing note refuses the save,
            // returning before the commit.
            if (n == 0
                && c.scalar(QStringLiteral("select count(*) from Remitos_Carne where ID = ?"), { r.id }).toInt() > 0)
                return Outcome::refused(QStringLiteral("El remito ya fue liquidado"));
            // Id_Prop is paired with the note's id, so an amount can only land on a line of this
            // note.
            for (const ImporteLinea& x : r.lineas)
                schema::update(c, QStringLiteral("Detalle_Rem_Carne"), { { QStringLiteral("Importe"), x.importe } },
                    QStringLiteral("Id_Prop = ? and Id_Mov = ?"), { x.idProp, r.id });
        }
        t.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

Outcome Borrar_Liquidacion(db::Connection& c, qint64 idLiq)
{
    try {
        db::Transaction t(c);
        // This has to run before id_liq is cleared below, because the subquery finds the lines
        // through the notes that still carry the settlement's id.
        c.execute(QStringLiteral("update Detalle_Rem_Carne set Importe = 0 where Id_Mov in "
                                 "(select ID from Remitos_Carne where id_liq = ?)"),
            { idLiq });
        schema::update(c, QStringLiteral("Remitos_Carne"),
            { { QStringLiteral("id_liq"), 0 }, { QStringLiteral("Importe"), 0 } }, QStringLiteral("id_liq = ?"),
            { idLiq });
        c.execute(QStringLiteral("delete from Detalle_liq where ID_Liq = ?"), { idLiq });
        c.execute(QStringLiteral("delete from Liquidaciones where ID_Liq = ?"), { idLiq });
        t.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::commercial
