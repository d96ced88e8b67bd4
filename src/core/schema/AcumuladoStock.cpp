/*
 * Maintains stock_acumulado, a table of running totals per id_alim, summed from voucher lines,
 * lectura_carga and lectura_viajes. The small functions return SQL text for a NEW or OLD row with
 * a sign, and triggers() joins them into trigger bodies. ensureAcumuladoStock creates the table,
 * fills it once from the existing rows and installs the triggers; from then on the database
 * updates the totals with each change to the source tables. The refill query and the triggers
 * state the same counting rules twice, so a change to one needs the same change in the other, or a
 * rebuild would give different totals.
 */
#include "core/schema/AcumuladoStock.h"

#include "core/db/Connection.h"

#include <QSet>

namespace vf::schema {

namespace {

// Inside trigger bodies: the key of a row and the row made for it when missing (no conflict
// clause, which an outer INSERT OR REPLACE would override).
QString clave(const QString& row, const char* column)
{
    // Rows with a null key are counted together under 0, which also satisfies the NOT NULL column
    // of the totals table.
    return QStringLiteral("ifnull(%1.%2, 0)").arg(row, QLatin1String(column));
}

QString filaPara(const QString& key)
{
    // Has to run before an UPDATE that adds: without a row for the key, that UPDATE would match
    // nothing and the amount would be lost.
    return QStringLiteral("INSERT INTO stock_acumulado (id_alim) SELECT %1 WHERE NOT EXISTS (SELECT 1 FROM "
                          "stock_acumulado WHERE id_alim = %1);")
        .arg(key);
}

// One voucher line (NEW or OLD) added (+) or taken away (-), as its header counts it.
QString lineaComprobante(const QString& row, char sign)
{
    // The outer ifnull covers a line whose header does not exist: it counts as 0 now and is added
    // when the header is inserted.
    const auto segun = [&](const char* flag, const QString& value) {
        return QStringLiteral("%1 ifnull((SELECT CASE WHEN m.%2 <> 0 THEN %3 ELSE 0 END FROM Movimientos_stock m "
                              "WHERE m.id = %4.id), 0)")
            .arg(QString(QLatin1Char(sign)), QLatin1String(flag), value, row);
    };
    // Example: a new line with cantidad 5 and precio_uni 2 under a header with ingreso 1 and
    // egreso 0 adds 5 to entradas, 2 to precios and 1 to n_precios, and leaves salidas alone. A
    // null price adds nothing to n_precios, while a price of 0 counts.
    return QStringLiteral("UPDATE stock_acumulado SET entradas = entradas %1, precios = precios %2, "
                          "n_precios = n_precios %3, salidas = salidas %4 WHERE id_alim = %5;")
        .arg(segun("ingreso", QStringLiteral("ifnull(%1.cantidad, 0)").arg(row)),
            segun("ingreso", QStringLiteral("ifnull(%1.precio_uni, 0)").arg(row)),
            segun("ingreso", QStringLiteral("(%1.precio_uni IS NOT NULL)").arg(row)),
            segun("egreso", QStringLiteral("ifnull(%1.cantidad, 0)").arg(row)), clave(row, "id_alim"));
}

// Every line of one header (NEW or OLD) added or taken away, by the header's flags.
QString lineasDeCabecera(const QString& row, char sign)
{
    // The sums are tied to the totals row being updated, because an UPDATE touches each row once
    // however many lines match it. Two lines of the same id_alim with 3 and 4 therefore add 7 in
    // one go.
    const auto suma = [&](const char* flag, const char* aggregate) {
        return QStringLiteral("%1 CASE WHEN %2.%3 <> 0 THEN (SELECT %4 FROM detalle_Movimiento_stock d WHERE d.id = "
                              "%2.id AND ifnull(d.id_alim, 0) = stock_acumulado.id_alim) ELSE 0 END")
            .arg(QString(QLatin1Char(sign)), row, QLatin1String(flag), QLatin1String(aggregate));
    };
    return QStringLiteral("UPDATE stock_acumulado SET entradas = entradas %1, precios = precios %2, "
                          "n_precios = n_precios %3, salidas = salidas %4 WHERE id_alim IN (SELECT "
                          "ifnull(id_alim, 0) FROM detalle_Movimiento_stock WHERE id = %5.id);")
        .arg(suma("ingreso", "ifnull(sum(d.cantidad), 0)"), suma("ingreso", "ifnull(sum(d.precio_uni), 0)"),
            suma("ingreso", "count(d.precio_uni)"), suma("egreso", "ifnull(sum(d.cantidad), 0)"), row);
}

QString filasDeCabecera(const QString& row)
{
    // DISTINCT matters when a voucher lists the same id_alim twice: NOT EXISTS alone would let
    // both through, and the unique index would refuse the second.
    return QStringLiteral("INSERT INTO stock_acumulado (id_alim) SELECT DISTINCT ifnull(d.id_alim, 0) FROM "
                          "detalle_Movimiento_stock d WHERE d.id = %1.id AND NOT EXISTS (SELECT 1 FROM "
                          "stock_acumulado a WHERE a.id_alim = ifnull(d.id_alim, 0));")
        .arg(row);
}

QString carga(const QString& row, char sign)
{
    return QStringLiteral("UPDATE stock_acumulado SET cargas = cargas %1 ifnull(%2.Kg_Real, 0) WHERE id_alim = %3;")
        .arg(QString(QLatin1Char(sign)), row, clave(row, "id_alim"));
}

// The text column turno holds '99' on a mix's production trip (the stock's "turno = 99").
QString produccion(const QString& row, char sign)
{
    // The turno test sits in the UPDATE itself because the update trigger has no WHEN clause. A
    // trip changed from '99' to another turno is then only subtracted, and one changed to '99'
    // only added.
    return QStringLiteral("UPDATE stock_acumulado SET produccion = produccion %1 ifnull(%2.Kg_Tot_Real, 0) WHERE "
                          "%2.turno = '99' AND id_alim = %3;")
        .arg(QString(QLatin1Char(sign)), row, clave(row, "id_receta"));
}

// The name must be lower case, since ensureAcumuladoStock looks it up among lower-cased names. The
// body is a run of statements, each ending in its own semicolon, so that they can be joined and
// put before END.
struct Trigger {
    const char* name;
    const char* event;
    QString body;
};

// An update subtracts the OLD row and adds the NEW one, which also covers a changed key: Kg_Real
// going from 10 to 12 gives -10 + 12, and a line moved to another id_alim leaves one total and
// enters the other. Parts that add first make sure the NEW key has a row; parts that subtract rely
// on the row made when the amount was counted.
std::vector<Trigger> triggers()
{
    const QString n = QStringLiteral("NEW"), o = QStringLiteral("OLD");
    // Lines are weighed by their header's flags, so changing a header has to recount its lines:
    // when ingreso goes from 1 to 0 and egreso from 0 to 1, a quantity of 5 leaves entradas and
    // enters salidas.
    return {
        { "vf_acumulado_carga_ins", "AFTER INSERT ON lectura_carga", filaPara(clave(n, "id_alim")) + carga(n, '+') },
        { "vf_acumulado_carga_del", "AFTER DELETE ON lectura_carga", carga(o, '-') },
        { "vf_acumulado_carga_upd", "AFTER UPDATE OF id_alim, Kg_Real ON lectura_carga",
            filaPara(clave(n, "id_alim")) + carga(o, '-') + carga(n, '+') },
        { "vf_acumulado_viaje_ins", "AFTER INSERT ON lectura_viajes WHEN NEW.turno = '99'",
            filaPara(clave(n, "id_receta")) + produccion(n, '+') },
        { "vf_acumulado_viaje_del", "AFTER DELETE ON lectura_viajes WHEN OLD.turno = '99'", produccion(o, '-') },
        { "vf_acumulado_viaje_upd", "AFTER UPDATE OF turno, id_receta, Kg_Tot_Real ON lectura_viajes",
            filaPara(clave(n, "id_receta")) + produccion(o, '-') + produccion(n, '+') },
        { "vf_acumulado_linea_ins", "AFTER INSERT ON detalle_Movimiento_stock",
            filaPara(clave(n, "id_alim")) + lineaComprobante(n, '+') },
        { "vf_acumulado_linea_del", "AFTER DELETE ON detalle_Movimiento_stock", lineaComprobante(o, '-') },
        { "vf_acumulado_linea_upd", "AFTER UPDATE OF id, id_alim, cantidad, precio_uni ON detalle_Movimiento_stock",
            filaPara(clave(n, "id_alim")) + lineaComprobante(o, '-') + lineaComprobante(n, '+') },
        // A header's lines count from its insert; its delete takes them away before the
        // relation's cascade removes them (their own delete then finds no header).
        { "vf_acumulado_cabecera_ins", "AFTER INSERT ON Movimientos_stock",
            filasDeCabecera(n) + lineasDeCabecera(n, '+') },
        { "vf_acumulado_cabecera_del", "BEFORE DELETE ON Movimientos_stock", lineasDeCabecera(o, '-') },
        { "vf_acumulado_cabecera_upd", "AFTER UPDATE OF id, ingreso, egreso ON Movimientos_stock",
            lineasDeCabecera(o, '-') + filasDeCabecera(n) + lineasDeCabecera(n, '+') },
    };
}

// Each source fills its own columns and puts 0 in the others, so one GROUP BY gives a single row
// per key. UNION ALL is needed because a plain UNION would merge equal rows, and two loads of 10
// for one key would count as 10. The inner join drops lines without a header, as the triggers do.
const char* const kRefill
    = "INSERT INTO stock_acumulado (id_alim, entradas, precios, n_precios, salidas, cargas, produccion) "
      "SELECT k, total(e), total(p), total(n), total(s), total(c), total(pr) FROM ("
      "SELECT ifnull(d.id_alim, 0) k, CASE WHEN m.ingreso <> 0 THEN ifnull(d.cantidad, 0) ELSE 0 END e, "
      "CASE WHEN m.ingreso <> 0 THEN ifnull(d.precio_uni, 0) ELSE 0 END p, "
      "CASE WHEN m.ingreso <> 0 AND d.precio_uni IS NOT NULL THEN 1 ELSE 0 END n, "
      "CASE WHEN m.egreso <> 0 THEN ifnull(d.cantidad, 0) ELSE 0 END s, 0 c, 0 pr "
      "FROM detalle_Movimiento_stock d INNER JOIN Movimientos_stock m ON d.id = m.id "
      "UNION ALL SELECT ifnull(id_alim, 0), 0, 0, 0, 0, ifnull(Kg_Real, 0), 0 FROM lectura_carga "
      "UNION ALL SELECT ifnull(id_receta, 0), 0, 0, 0, 0, 0, ifnull(Kg_Tot_Real, 0) FROM lectura_viajes "
      "WHERE turno = '99') GROUP BY k";

} // namespace

QStringList derivedTables()
{
    return { kAcumuladoStock };
}

bool hasAcumuladoStock(db::Connection& c)
{
    // Looks for the table only; whether the triggers are there too is checked by
    // ensureAcumuladoStock.
    return c.tableExists(kAcumuladoStock);
}

// Returns false when the table and its triggers are all present, true after a rebuild. antes is
// called only when a rebuild is due, before anything is changed.
bool ensureAcumuladoStock(db::Connection& c, const std::function<void()>& antes)
{
    const std::vector<Trigger> all = triggers();
    QSet<QString> present;
    for (const auto& r : c.queryNative(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type IN "
                                                      "('table', 'trigger')"))
                             .rows())
        present.insert(r.at(0).toString());
    // The check goes by name alone, so a trigger body edited under the same name does not cause a
    // rebuild in a database that already has it.
    bool whole = present.contains(kAcumuladoStock);
    for (const Trigger& t : all)
        whole = whole && present.contains(QString::fromLatin1(t.name));
    if (whole)
        return false;
    if (antes)
        antes();
    // One missing piece means the totals may have missed changes, so everything is dropped and
    // made again; IF EXISTS allows for the pieces that are absent.
    for (const Trigger& t : all)
        c.executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(t.name));
    c.executeNative(QStringLiteral("DROP TABLE IF EXISTS stock_acumulado"));
    c.executeNative(QStringLiteral(
        "CREATE TABLE stock_acumulado (id_alim INTEGER NOT NULL, entradas REAL NOT NULL DEFAULT 0, precios REAL "
        "NOT NULL DEFAULT 0, n_precios INTEGER NOT NULL DEFAULT 0, salidas REAL NOT NULL DEFAULT 0, cargas REAL "
        "NOT NULL DEFAULT 0, produccion REAL NOT NULL DEFAULT 0)"));
    // Holds the table to one row per key, which the single-row updates in the triggers count on.
    c.executeNative(QStringLiteral("CREATE UNIQUE INDEX ix_stock_acumulado_id_alim ON stock_acumulado (id_alim)"));
    // Fills the totals from the rows already stored, since the triggers see only later changes. A
    // write to the source tables between this step and the triggers would be missing from the
    // totals.
    c.executeNative(QString::fromLatin1(kRefill));
    for (const Trigger& t : all)
        c.executeNative(QStringLiteral("CREATE TRIGGER %1 %2 BEGIN %3 END")
                            .arg(QLatin1String(t.name), QLatin1String(t.event), t.body));
    return true;
}

} // namespace vf::schema
