/*
 * Keeps the stored weights and totals of batch lines and pens consistent, and passes a pen's
 * priority on to its planned discharges. Line weights are always written before the pen sums,
 * because the sums read them. recontarRodeos and avanzarEngorde do the work and throw;
 * Conteo_Stock_Carne and Calcular_Engorde_Diario wrap them, turning an error into a message and a
 * false result.
 */
#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"

#include <cmath>

namespace vf::pens {

namespace {

// Pen totals from the lines; SUM skips nulls, a pen without lines gets 0.
const char* const kPenKilos = "UPDATE rodeos SET produccion = COALESCE((SELECT SUM(d.Kg_Tot) FROM detalle_rodeos d "
                              "WHERE d.Id_Hac = rodeos.id), 0)";

} // namespace

void recontarRodeos(db::Connection& c)
{
    db::Transaction t(c);
    // Currency keeps four decimals; a null factor leaves a null total.
    c.executeNative(QStringLiteral("UPDATE detalle_rodeos SET Kg_Tot = ROUND(cabezas * Kg_Cab, 4)"));
    // Must follow the update above, as produccion adds up the Kg_Tot values just written. A line
    // of 40 heads at 250.5 kg contributes 10020.
    c.executeNative(QStringLiteral(
        "UPDATE rodeos SET cabezas = COALESCE((SELECT SUM(d.cabezas) FROM detalle_rodeos d "
        "WHERE d.Id_Hac = rodeos.id), 0), "
        "produccion = COALESCE((SELECT SUM(d.Kg_Tot) FROM detalle_rodeos d WHERE d.Id_Hac = rodeos.id), 0)"));
    t.commit();
}

bool Conteo_Stock_Carne(db::Connection& c)
{
    // Noted before recontarRodeos opens its own transaction, so it tells whether the caller
    // already had one.
    const bool nested = c.inTransaction();
    try {
        recontarRodeos(c);
        return true;
    } catch (const std::exception& e) {
        // The caller has to learn of the failure to roll back its own work, and a message box here
        // would hold its transaction open.
        if (nested)
            throw;
        const auto info = errors::infoOf(e);
        errors::showCritical(info.description + QStringLiteral(" en Procedimiento Conteo_Stock_Carne de Módulo Stock"),
            errors::titleError(info.number));
        return false;
    }
}

int avanzarEngorde(db::Connection& c, const QDate& hoy)
{
    db::Transaction t(c);
    const double hoyOle = db::toOle(hoy);
    // Lines already stamped with this day are left out, so a second run on the same day adds no
    // gain. A null Actualizado does not satisfy the comparison either, and such a line is not
    // advanced.
    db::Recordset rs
        = c.queryNative(QStringLiteral("SELECT ID_det, Engorde_D, Actualizado, cabezas, Kg_Cab FROM detalle_rodeos "
                                       "WHERE Actualizado < ?"),
            { hoyOle });
    int advanced = 0;
    if (!rs.isEmpty()) {
        db::Statement up = c.prepareNative(
            QStringLiteral("UPDATE detalle_rodeos SET Kg_Cab = ?, Kg_Tot = ?, Actualizado = ? WHERE ID_det = ?"));
        for (const db::Row& r : rs.rows()) {
            // Whole days, halves to the even day.
            const double days = fmt::roundHalfEven(hoyOle - r[2].toDouble(), 0);
            // A null weight stays null, and a null gain keeps the weight as it is. Otherwise 250
            // kg with a gain of 1.2 over 3 days becomes 253.6, and 40 heads then total 10144. An
            // Actualizado 2.5 days back counts as 2 days, one 3.5 days back as 4.
            QVariant kgCab = r[4].isNull() ? db::nullValue() : QVariant(r[4].toDouble());
            if (!r[4].isNull() && !r[1].isNull())
                kgCab = fmt::roundHalfAway(r[4].toDouble() + r[1].toDouble() * days, 4);
            QVariant kgTot = db::nullValue();
            if (!r[3].isNull() && !r[4].isNull())
                kgTot = fmt::roundHalfAway(r[3].toDouble() * kgCab.toDouble(), 4);
            // The prepared statement is reused for the next line, so it is reset before new values
            // are bound.
            up.reset();
            up.bindAll({ kgCab, kgTot, hoyOle, r[0].toInt() });
            up.execute();
            ++advanced;
        }
    }
    // Runs even when no line was due, so pen totals are refreshed on each call. Head counts are
    // not touched, since a gain in weight does not alter them.
    c.executeNative(QString::fromLatin1(kPenKilos));
    t.commit();
    return advanced;
}

bool Calcular_Engorde_Diario(db::Connection& c)
{
    // Run from the main window's activation: never inside a transaction someone left open
    // (it could be rolled back, and no message may show inside it); the next activation runs it.
    if (c.inTransaction())
        return false;
    try {
        avanzarEngorde(c, today());
        return true;
    } catch (const std::exception& e) {
        errors::showCritical(errors::numero(errors::infoOf(e))
                + errors::enProcedimientoModulo(QStringLiteral("Calcular_Engorde_Diario"), QStringLiteral("Module1")),
            QStringLiteral(" Error en Procedimiento Calcular_Engorde_Diario "));
        return false;
    }
}

// A pen with no planned discharges updates nothing and still counts as success; false means the
// statement failed.
bool Reordena_Rodeos(db::Connection& c, const QString& rodeo, qint64 prioridad)
{
    const bool nested = c.inTransaction();
    try {
        c.executeNative(
            QStringLiteral("UPDATE viajes_descarga SET orden = ? WHERE id_corral = ?"), { prioridad, rodeo });
        return true;
    } catch (const std::exception& e) {
        if (nested)
            throw;
        errors::reportModule(e, QStringLiteral("Reordena_Rodeos"), QStringLiteral("Module1"));
        return false;
    }
}

} // namespace vf::pens
