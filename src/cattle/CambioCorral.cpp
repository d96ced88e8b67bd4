/*
 * Compares two pens' recipes for a warning and stores pending moves as an exit note followed by an
 * intake note. The save makes two passes over the moves inside one transaction: the first reduces
 * the source batches and writes the exit lines, the second creates the target batches and writes
 * the intake lines. The batch ids returned by the first pass are kept by index, because the intake
 * lines need them too. Every refusal or error leaves before the commit.
 */
#include "cattle/CambioCorral.h"

#include "cattle/ReducirTropa.h"

#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"

namespace vf::cattle {

namespace {

// The batch a move creates in its target pen.
qint64 crearTropaDeCambio(db::Connection& c, qint64 idIngreso, const EgresoPendiente& p, const QDate& fecha)
{
    // Heads and kilos are those of the pending move, not of the whole source batch: moving 10 of
    // 40 heads creates a batch of 10 here, while reducirTropa is asked to take the same 10 from
    // the source. An invalid entry date is stored as null.
    const FilaStock& f = p.fila;
    return schema::insert(c, QStringLiteral("detalle_rodeos"),
        {
            { QStringLiteral("Id_Hac"), p.idCorralNuevo },
            { QStringLiteral("id_cat"), f.idCat },
            { QStringLiteral("sexo"), f.sexo },
            { QStringLiteral("raza"), f.raza },
            { QStringLiteral("cabezas"), f.cabezas },
            { QStringLiteral("Kg_Cab"), f.kgCab },
            { QStringLiteral("Kg_Tot"), f.kgTot },
            { QStringLiteral("N_tropa"), f.tropa },
            { QStringLiteral("ID_Ingreso"), idIngreso },
            { QStringLiteral("Hotelero"), f.idHot },
            { QStringLiteral("Engorde_D"), f.engorde },
            { QStringLiteral("Fec_Ingreso"), f.fecIngreso.isValid() ? QVariant(f.fecIngreso) : QVariant() },
            { QStringLiteral("Actualizado"), fecha },
        });
}

// Needs the id returned by crearTropaDeCambio as `idDet`, so the new batch must exist first. The
// category in the pending row is the new one; the earlier one travels apart in `idCatAnt`.
void registrarCambioCategoria(
    db::Connection& c, const EgresoPendiente& p, qint64 idDet, const QDate& fecha, const QString& usuario)
{
    const FilaStock& f = p.fila;
    schema::insert(c, QStringLiteral("Cambio_categoria"),
        {
            { QStringLiteral("fecha"), fecha },
            { QStringLiteral("N_Tropa"), f.tropa },
            { QStringLiteral("id_cor"), p.idCorralNuevo },
            { QStringLiteral("id_hac"), idDet },
            { QStringLiteral("id_cat_ant"), p.idCatAnt },
            { QStringLiteral("id_cat_new"), f.idCat },
            { QStringLiteral("Usuario"), usuario },
            { QStringLiteral("Cabezas"), f.cabezas },
            { QStringLiteral("kg_cab"), f.kgCab },
            { QStringLiteral("Engorde_D"), f.engorde },
        });
}

} // namespace

QString recetaDeCorral(db::Connection& c, const QString& idCorral)
{
    // The ordering decides the recipe when several trips discharge into the pen: with trips 7 and
    // 12, the description of 7 is taken.
    const db::Recordset rs = c.query(QStringLiteral("select v.descripcion from viajes v inner join viajes_descarga d "
                                                    "on v.id = d.id_via where d.id_corral = ? order by v.id"),
        { idCorral });
    return rs.isEmpty() ? QString::fromLatin1(kSinDieta) : rs.row(0)[0].toString();
}

std::optional<QString> Comprobar_Dietas(db::Connection& c, const QString& idOrigen, const QString& nombreOrigen,
    const QString& idDestino, const QString& nombreDestino)
{
    const QString origen = recetaDeCorral(c, idOrigen);
    const QString destino = recetaDeCorral(c, idDestino);
    // Tested before the comparison: two pens without a recipe both yield kSinDieta, would compare
    // equal and would pass without a warning.
    if (destino == QString::fromLatin1(kSinDieta))
        return QStringLiteral("El corral ''") + nombreDestino
            + QStringLiteral("'' al que va a mover la hacienda no tiene una dieta asignada");
    if (origen == destino)
        return std::nullopt;
    // An origin without a recipe also ends here, and kSinDieta is then printed as its assigned
    // recipe.
    return QStringLiteral("El corral ''") + nombreDestino
        + QStringLiteral("'' al que va a mover la hacienda tiene asignada la receta ''") + destino
        + QStringLiteral("'', pero actualmete el corral ''") + nombreOrigen + QStringLiteral("'' tiene asignada ''")
        + origen + QStringLiteral("''");
}

Result<CambioGrabado> grabarCambioCorral(
    db::Connection& c, const QDate& fecha, const std::vector<EgresoPendiente>& cambios, const QString& usuario)
{
    const QString motivo = QString::fromLatin1(kMotivoCambio);
    try {
        db::Transaction t(c);
        RemitoCarne cabecera;
        cabecera.fecIng = fecha;
        CambioGrabado g;
        g.idEgreso = insertarRemito(c, TipoRemito::CambioCorralEgreso, cabecera);
        // One entry per move, in the order of `cambios`; the second pass relies on that to pair
        // them by index.
        std::vector<TropaReducida> origenes;
        origenes.reserve(cambios.size());
        for (const EgresoPendiente& p : cambios) {
            const Result<TropaReducida> tropa = reducirTropa(c, p.fila.idDet, p.fila.cabezas);
            if (!tropa.isOk())
                return tropa.outcome();
            LineaRemito l = lineaDe(p, motivo);
            l.idMov = g.idEgreso;
            l.idDetHac = tropa->idDet;
            l.idIng = tropa->idIngreso;
            insertarLinea(c, TipoRemito::CambioCorralEgreso, l);
            origenes.push_back(tropa.value());
        }
        // The undo of a pen change finds the exit half as the intake half's id - 1.
        g.idIngreso = insertarRemito(c, TipoRemito::CambioCorralIngreso, cabecera);
        // The ids must be neighbours: exit 120 needs intake 121. If another note took 121 in
        // between, the intake gets 122 and the save fails, naming both ids.
        if (g.idIngreso != g.idEgreso + 1)
            return Outcome::failed(errors::ErrorInfo { 51,
                QStringLiteral("las notas del cambio de corral no quedaron consecutivas (%1, %2)")
                    .arg(g.idEgreso)
                    .arg(g.idIngreso) });
        for (size_t i = 0; i < cambios.size(); ++i) {
            const EgresoPendiente& p = cambios[i];
            const qint64 nueva = crearTropaDeCambio(c, g.idIngreso, p, fecha);
            // `nueva` serves only this record; the intake line below keeps the source batch's ids.
            if (p.fila.idCat != p.idCatAnt)
                registrarCambioCategoria(c, p, nueva, fecha, usuario);
            LineaRemito l = lineaDe(p, motivo);
            l.idMov = g.idIngreso;
            // Replaces the pen set by lineaDe, so the intake line names the target pen.
            l.idCor = p.idCorralNuevo;
            l.idDetHac = origenes[i].idDet;
            l.idIng = origenes[i].idIngreso;
            insertarLinea(c, TipoRemito::CambioCorralIngreso, l);
        }
        // Runs after the last batch has been reduced or created, so the count covers both ends of
        // every move.
        pens::recontarRodeos(c);
        t.commit();
        return g;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::cattle
