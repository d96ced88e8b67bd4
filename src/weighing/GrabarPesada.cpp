/*
 * Stores weighed groups in the pens' stock. grabarPesada opens one transaction and passes the
 * groups in list order to grabarGrupo, which reads the stock line afresh, checks its heads and
 * only then writes. A refused group leaves grabarPesada before the commit, so what earlier groups
 * wrote is not kept either. The recount runs after the last group, since it has to see their lines
 * as changed.
 */
#include "weighing/GrabarPesada.h"

#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"
#include "core/db/DbError.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

namespace vf::weighing {

namespace {

double dosDecimales(double v)
{
    return fmt::roundHalfAway(v, 2);
}

// `texto` comes without a final full stop, because the sentence that the save was abandoned is
// joined to it here.
Outcome rechazo(const QString& texto)
{
    return Outcome::refused(texto + QStringLiteral(". No se guardó ninguna pesada: cargue el corral nuevamente"),
        MsgIcon::Exclamation, QString::fromUtf8(kTituloPesada));
}

// One group inside the save's transaction.
Outcome grabarGrupo(db::Connection& c, const FilaPesada& g, const PesadaAGrabar& p)
{
    const double engorde = p.proyectarReal ? g.engordeR : g.engordeT;
    // Weighed at 300 kg three days before the save with a gain of 1.2 a day, the line gets 300 + 3
    // × 1.2 = 303.6. A same-day save adds nothing.
    const qint64 dias = p.fecha.daysTo(p.hoy);
    const double kgProyectado = g.kgCab + double(dias) * engorde;

    // Read inside the transaction because the line may have changed since the pen was loaded. The
    // intake id and date are taken now, before the line can be deleted below.
    const db::Recordset rs = c.query(
        QStringLiteral("select cabezas, Kg_Cab, ID_Ingreso, Fec_Ingreso from detalle_rodeos where ID_det = ?"),
        { g.idDet });
    if (rs.isEmpty())
        return rechazo(QStringLiteral("La tropa %1 ya no está en el corral").arg(g.tropa));
    const qint64 tiene = rs.at(0, 0).toInt();
    if (g.cabezas <= 0 || tiene < g.cabezas)
        return rechazo(QStringLiteral("La tropa %1 tiene %2 cabezas en el corral y se pesaron %3")
                           .arg(g.tropa)
                           .arg(tiene)
                           .arg(g.cabezas));

    // Without a new category the whole line takes the projected kilos, even when only some of its
    // heads were weighed: 10 weighed out of 40 still gives a Kg_Tot of 40 × kgProyectado.
    if (g.nueCat != 0) {
        // Never negative after the check above. With 15 of 40 heads changing category, 25 stay at
        // their old kilos per head; with all 40, the old line goes.
        const qint64 resto = tiene - g.cabezas;
        if (resto == 0)
            c.execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { g.idDet });
        else
            schema::update(c, QStringLiteral("detalle_rodeos"),
                { { QStringLiteral("cabezas"), resto },
                    { QStringLiteral("Kg_Tot"), dosDecimales(rs.at(0, 1).toDouble() * double(resto)) } },
                QStringLiteral("ID_det = ?"), { g.idDet });
        const qint64 nuevo = schema::insert(c, QStringLiteral("detalle_rodeos"),
            {
                { QStringLiteral("Id_Hac"), g.idCorral },
                { QStringLiteral("id_cat"), g.nueCat },
                { QStringLiteral("sexo"), g.sexo },
                { QStringLiteral("raza"), g.raza },
                { QStringLiteral("cabezas"), g.cabezas },
                { QStringLiteral("Kg_Cab"), kgProyectado },
                { QStringLiteral("Kg_Tot"), dosDecimales(double(g.cabezas) * kgProyectado) },
                { QStringLiteral("N_tropa"), g.tropa },
                { QStringLiteral("ID_Ingreso"), rs.at(0, 2).variant() },
                { QStringLiteral("Hotelero"), g.idHot },
                { QStringLiteral("Engorde_D"), engorde },
                { QStringLiteral("Fec_Ingreso"), rs.at(0, 3).variant() },
                { QStringLiteral("Actualizado"), p.hoy },
            });
        // kg_cab is the weight as weighed, while the new stock line holds the projected one.
        // id_hac points to that new line.
        schema::insert(c, QStringLiteral("Cambio_categoria"),
            {
                { QStringLiteral("fecha"), p.fecha },
                { QStringLiteral("N_Tropa"), g.tropa },
                { QStringLiteral("id_cor"), g.idCorral },
                { QStringLiteral("id_hac"), nuevo },
                { QStringLiteral("id_cat_ant"), g.idCat },
                { QStringLiteral("id_cat_new"), g.nueCat },
                { QStringLiteral("Usuario"), p.usuario },
                { QStringLiteral("Cabezas"), g.cabezas },
                { QStringLiteral("kg_cab"), g.kgCab },
                { QStringLiteral("Engorde_D"), engorde },
            });
    } else {
        // Projected to today, so Actualizado is today too: the daily gain must not add these days again.
        schema::update(c, QStringLiteral("detalle_rodeos"),
            { { QStringLiteral("Engorde_D"), engorde }, { QStringLiteral("Kg_Cab"), kgProyectado },
                { QStringLiteral("Kg_Tot"), dosDecimales(double(tiene) * kgProyectado) },
                { QStringLiteral("Actualizado"), p.hoy } },
            QStringLiteral("ID_det = ?"), { g.idDet });
    }

    // The history row keeps the weighed kilos and both gains, whichever was used to project.
    // Id_hac is the line that was weighed, even if the split has just deleted it.
    schema::insert(c, QStringLiteral("Pesadas"),
        {
            { QStringLiteral("Fecha"), p.fecha },
            { QStringLiteral("Cab_Tot"), g.cabTot },
            { QStringLiteral("Id_Corr"), g.idCorral },
            { QStringLiteral("Id_hac"), g.idDet },
            { QStringLiteral("Id_Cat"), g.idCat },
            { QStringLiteral("Sexo"), g.sexo },
            { QStringLiteral("Raza"), g.raza },
            { QStringLiteral("Cabezas"), g.cabezas },
            { QStringLiteral("Kg_Cab"), g.kgCab },
            { QStringLiteral("Kg_Tot"), g.kgTot },
            { QStringLiteral("N_tropa"), g.tropa },
            { QStringLiteral("ID_Ingreso"), g.idIngreso },
            { QStringLiteral("Hotelero"), g.idHot },
            { QStringLiteral("Engorde_D"), g.engordeT },
            { QStringLiteral("Nue_Cat"), g.nueCat },
            { QStringLiteral("Engorde_Real"), g.engordeR },
        });
    return Outcome::ok();
}

} // namespace

Outcome grabarPesada(
    db::Connection& c, const std::vector<FilaPesada>& grupos, const PesadaAGrabar& p, const Progress& progress)
{
    try {
        db::Transaction t(c);
        // Each group sees the stock as the groups before it left it.
        for (const FilaPesada& g : grupos)
            if (Outcome o = grabarGrupo(c, g, p); !o.isOk())
                return o;
        progress(0, 0, QStringLiteral("Espere..."));
        pens::recontarRodeos(c);
        progress(1, 1, QString());
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

} // namespace vf::weighing
