/*
 * Keeps and lists earlier recipe versions. Before a stored recipe is overwritten, its header and
 * lines are copied into the history tables, and the new header key ties the copied lines to that
 * copy. Listing works in three passes: it picks the versions by the date they were replaced, reads
 * their lines in one query grouped by version, then lays each line out through one shared
 * ArbolRecetas. That tree object also gathers the notices, which are read once the last version is
 * done.
 */
#include "recipes/HistorialRecetas.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"

#include <QHash>

namespace vf::recipes {

qint64 Guarda_Historial(db::Connection& c, qint64 idReceta)
{
    // Read before any write: a recipe that is not stored returns 0 and leaves no header behind.
    const db::Recordset rs
        = c.query(QStringLiteral("select id_dieta, Descripcion, fecha, ms, nominal from dietas where id_dieta = ?"),
            { idReceta });
    if (rs.isEmpty())
        return 0;
    db::Transaction t(c);
    const db::Row& r = rs.row(0);
    const qint64 version = schema::insert(c, QStringLiteral("H_dietas"),
        { { QStringLiteral("id_dieta"), r[0].variant() }, { QStringLiteral("Descripcion"), r[1].variant() },
            { QStringLiteral("fecha"), r[2].variant() }, { QStringLiteral("ms"), r[3].variant() },
            { QStringLiteral("nominal"), r[4].variant() } });
    // The LEFT JOIN keeps lines whose feed no longer exists. Their `a.id` comes back null, and
    // that null, not an empty description, decides whether "Eliminado" is stored.
    const db::Recordset lineas = c.queryNative(
        QStringLiteral("SELECT d.id_dieta, d.Id_Alim, d.Cantidad, d.porc, d.orden, d.CTC, d.ptc, a.descripcion, a.id "
                       "FROM detalle_dieta d LEFT JOIN alimentos a ON a.id = d.Id_Alim WHERE d.id_dieta = ? "
                       "ORDER BY d.rowid"),
        { idReceta });
    for (const db::Row& l : lineas.rows()) {
        schema::insert(c, QStringLiteral("detalle_h_dieta"),
            { { QStringLiteral("id"), version }, { QStringLiteral("id_dieta"), l[0].variant() },
                { QStringLiteral("descripcion"), l[8].isNull() ? QVariant(kEliminado) : l[7].variant() },
                { QStringLiteral("Id_Alim"), l[1].variant() }, { QStringLiteral("Cantidad"), l[2].variant() },
                { QStringLiteral("porc"), l[3].variant() }, { QStringLiteral("orden"), l[4].variant() },
                { QStringLiteral("CTC"), l[5].variant() }, { QStringLiteral("ptc"), l[6].variant() } });
    }
    t.commit();
    return version;
}

ListaVersiones Cargar_H_Recetas(db::Connection& c, const QDate& desde, const QDate& hasta, const Progress& progress)
{
    ListaVersiones out;
    // An invalid date or a reversed range gives an empty list, with no error and no query.
    if (!desde.isValid() || !hasta.isValid() || desde > hasta)
        return out;
    // A version is dated by the save that replaced it: the next version's own date, or the
    // recipe's for its newest one; the version's date when the recipe is gone.
    const QString cambio = QStringLiteral(
        "COALESCE((SELECT n.fecha FROM H_dietas n WHERE n.id_dieta = h.id_dieta AND n.id > h.id ORDER BY n.id "
        "LIMIT 1), (SELECT d.fecha FROM dietas d WHERE d.id_dieta = h.id_dieta), h.fecha)");
    // `arg` replaces every %1, so the date shown and the date filtered are the same expression.
    // With versions 5 (1 January) and 8 (1 February) of a recipe now dated 1 March, version 5
    // counts as changed on 1 February and version 8 on 1 March. The upper bound is the day after
    // `hasta`, exclusive, so times during the last day still match.
    const db::Recordset rs
        = c.queryNative(QStringLiteral("SELECT h.id, h.id_dieta, h.Descripcion, h.fecha, h.ms, h.nominal, %1 AS cambio "
                                       "FROM H_dietas h WHERE %1 >= ? AND %1 < ? ORDER BY h.Descripcion, h.id")
                            .arg(cambio),
            { desde, hasta.addDays(1) });
    if (rs.isEmpty())
        return out;
    // One marker per version keeps the keys bound as parameters; the early return above ensures
    // that the IN list has at least one.
    QStringList marcas;
    QVariantList claves;
    for (const db::Row& r : rs.rows()) {
        marcas << QStringLiteral("?");
        claves << r[0].variant();
    }
    ArbolRecetas arbol(c);
    // Every line of the listed versions, the lines of deleted feeds included.
    struct Linea {
        qint64 alim = 0;
        double cantidad = 0, ctc = 0;
        QString descripcion; // as copied
    };
    QHash<qint64, std::vector<Linea>> lineas;
    for (const db::Row& l : c.queryNative(QStringLiteral("SELECT id, Id_Alim, Cantidad, CTC, descripcion "
                                                         "FROM detalle_h_dieta WHERE id IN (%1) ORDER BY id, orden")
                                              .arg(marcas.join(QLatin1Char(','))),
                                 claves)
                                .rows())
        lineas[l[0].toInt()].push_back({ l[1].toInt(), l[2].toDouble(), l[3].toDouble(), l[4].toString() });
    const int total = rs.rowCount();
    progress(0, total);
    for (const db::Row& r : rs.rows()) {
        VersionReceta v;
        v.id = r[0].toInt();
        v.idDieta = r[1].toInt();
        v.descripcion = r[2].toString();
        v.fecha = r[3].toDate();
        v.fechaCambio = r[6].toDate();
        v.calculaKgtc = r[4].toBool();
        v.nominal = r[5].toDouble();
        // `value` gives an empty vector for a version without lines, so it is still listed, with
        // no children.
        for (const Linea& l : lineas.value(v.id))
            v.lineas.push_back(
                arbol.Insertar_Alim(l.alim, l.cantidad, l.ctc, v.calculaKgtc, v.descripcion, l.descripcion));
        out.versiones.push_back(std::move(v));
        progress(int(out.versiones.size()), total);
    }
    out.avisos = arbol.avisos();
    return out;
}

} // namespace vf::recipes
