/*
 * Takes the recipe grid to the database and covers the rest of a stored recipe's life: reading its
 * header, counting its use and deleting it. A save converts the grid into plain lines, validates
 * them, and then writes header, lines and, on request, the feeder readings inside one transaction.
 * When an existing recipe is saved, its history is recorded before anything is overwritten. The
 * usage counts feed the text that tells what a deletion would affect.
 */
#include "recipes/GuardarReceta.h"

#include "recipes/GrillaReceta.h"
#include "recipes/HistorialRecetas.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

namespace vf::recipes {

namespace {

const QString kTituloGuardar = QStringLiteral("Guardar Receta");

} // namespace

RecetaAGuardar Receta_De_Grilla(
    const GrillaReceta& g, const QString& descripcion, bool calculaKgtc, std::optional<double> nominal)
{
    RecetaAGuardar r;
    r.descripcion = descripcion;
    r.calculaKgtc = calculaKgtc;
    r.nominal = nominal;
    r.totalKgMsCab = g.totalKgMsCab;
    for (size_t i = 0; i < g.filas.size(); ++i) {
        const FilaGrilla& f = g.filas[i];
        // Rows without a feed are left out, but their position still counts: feeds in the first
        // and third rows are saved with orden 1 and 3.
        if (f.idAlim == 0)
            continue;
        r.lineas.push_back({ f.idAlim, f.kgMs.value_or(0), f.porcMs.value_or(0), qint64(i) + 1, f.kgTc.value_or(0),
            f.porcTc.value_or(0) });
    }
    return r;
}

Outcome Validar_Receta(const RecetaAGuardar& r)
{
    if (r.descripcion.isEmpty())
        return Outcome::refused(
            QStringLiteral("El campo Descripcion no puede ser nulo"), MsgIcon::Exclamation, kTituloGuardar);
    if (r.lineas.empty())
        return Outcome::refused(
            QStringLiteral("No Puede guardar una receta sin alimentos"), MsgIcon::Exclamation, kTituloGuardar);
    // A nominal of 0 is valid, a missing one is not. Guardar_Receta relies on this check when it
    // dereferences the nominal.
    if (!r.nominal)
        return Outcome::failed({ 13, QStringLiteral("No coinciden los tipos") });
    return Outcome::ok();
}

Result<qint64> Guardar_Receta(db::Connection& c, bool agregar, qint64 idReceta, const RecetaAGuardar& r,
    const QDate& hoy, bool actualizarComederos)
{
    // Validation runs before the transaction opens, so a refused recipe touches nothing in the
    // database.
    if (const Outcome o = Validar_Receta(r); !o)
        return o;
    try {
        db::Transaction t(c);
        const schema::ColumnValues cabecera { { QStringLiteral("Descripcion"), r.descripcion },
            { QStringLiteral("fecha"), hoy }, { QStringLiteral("ms"), r.calculaKgtc },
            { QStringLiteral("nominal"), fmt::roundHalfAway(*r.nominal, 2) } };
        qint64 id = idReceta;
        if (agregar) {
            id = schema::insert(c, QStringLiteral("dietas"), cabecera);
        } else {
            // Must come before the update and the delete below, while the tables still hold the
            // recipe as last saved. A result of 0 is taken as the recipe being gone; throwing here
            // prevents lines from being inserted for a header that does not exist.
            if (Guarda_Historial(c, id) == 0)
                throw AppError(3021,
                    QStringLiteral("No hay ningún registro activo: la receta %1 ya no existe").arg(r.descripcion));
            schema::update(c, QStringLiteral("dietas"), cabecera, QStringLiteral("id_dieta = ?"), { id });
        }
        // The lines are replaced as a whole instead of being matched one by one, so removed, added
        // and reordered rows need no separate handling. For a new recipe there is nothing to
        // delete.
        c.execute(QStringLiteral("delete from detalle_dieta where id_dieta = ?"), { id });
        for (const RecetaAGuardar::Linea& l : r.lineas)
            schema::insert(c, QStringLiteral("detalle_dieta"),
                { { QStringLiteral("id_dieta"), id }, { QStringLiteral("Id_Alim"), l.idAlim },
                    { QStringLiteral("Cantidad"), l.cantidad }, { QStringLiteral("porc"), l.porc },
                    { QStringLiteral("orden"), l.orden }, { QStringLiteral("CTC"), l.ctc },
                    { QStringLiteral("ptc"), l.ptc } });
        // Part of the same transaction: if the readings cannot be updated, commit is not reached
        // and the save is reported as failed.
        if (actualizarComederos)
            Actualizar_Comederos(c, id, r.totalKgMsCab);
        t.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

int Actualizar_Comederos(db::Connection& c, qint64 idReceta, double kgMsCab)
{
    // A reading changes only if a trip with this recipe unloads in its pen within the same
    // escenario. A trip in escenario 2 leaves the reading of the same pen in escenario 1 alone.
    // EXISTS only tests for a match, so several trips to one pen do no more than one.
    return c.executeNative(QStringLiteral("UPDATE lectura_comederos SET kgcab = ? WHERE EXISTS (SELECT 1 FROM viajes v "
                                          "JOIN viajes_descarga d ON d.id_via = v.id WHERE v.receta = ? "
                                          "AND v.escenario = lectura_comederos.escenario "
                                          "AND d.id_corral = lectura_comederos.id_cor)"),
        { kgMsCab, idReceta });
}

UsoReceta Uso_Receta(db::Connection& c, qint64 idReceta)
{
    UsoReceta u;
    u.viajes = int(c.scalar(QStringLiteral("select count(*) from viajes where receta = ?"), { idReceta }).toInt());
    // Two trips unloading in the same pen count as one pen. Trips without any unloading drop out
    // of the join, so viajes can be above 0 while corrales is 0; Aviso_Uso_Receta has its own
    // wording for that case.
    u.corrales = int(c.queryNative(QStringLiteral("SELECT COUNT(DISTINCT d.id_corral) FROM viajes v JOIN "
                                                  "viajes_descarga d ON d.id_via = v.id WHERE v.receta = ?"),
                          { idReceta })
                         .at(0, 0)
                         .toInt());
    return u;
}

QString Aviso_Uso_Receta(const UsoReceta& uso)
{
    // An unused recipe gives an empty text. The others start with two line breaks, so the result
    // can be appended to a message as it is.
    if (uso.viajes == 0)
        return {};
    const QString viajes = uso.viajes == 1 ? QStringLiteral("1 viaje planificado")
                                           : QStringLiteral("%1 viajes planificados").arg(uso.viajes);
    if (uso.corrales == 0)
        return QStringLiteral("\n\nLa receta se usa en %1; esos viajes quedarán con la receta ELIMINADA.").arg(viajes);
    const QString corrales
        = uso.corrales == 1 ? QStringLiteral("1 corral") : QStringLiteral("%1 corrales").arg(uso.corrales);
    return QStringLiteral("\n\nLa receta se usa en %1 que descargan en %2; esos viajes y la distribución de esos "
                          "corrales quedarán con la receta ELIMINADA.")
        .arg(viajes, corrales);
}

std::optional<CabeceraReceta> Leer_Receta(db::Connection& c, qint64 idReceta)
{
    const db::Recordset rs = c.query(
        QStringLiteral("select Descripcion, fecha, ms, nominal from dietas where id_dieta = ?"), { idReceta });
    // No value means that the recipe does not exist, which callers can tell apart from a recipe
    // with an empty description or a nominal of 0.
    if (rs.isEmpty())
        return std::nullopt;
    return CabeceraReceta { rs.at(0, 0).toString(), rs.at(0, 1).toDate(), rs.at(0, 2).toBool(),
        rs.at(0, 3).toDouble() };
}

Outcome Eliminar_Receta(db::Connection& c, qint64 idReceta)
{
    try {
        db::Transaction t(c);
        // The lines go with it (the relation cascades).
        c.execute(QStringLiteral("delete from dietas where id_dieta = ?"), { idReceta });
        // The number of deleted rows is not looked at, so an id without a recipe also ends in ok.
        t.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::recipes
