/*
 * Loads, checks and saves a fixed set of small tables through one generic list of rows.
 * lookupTable matches a requested name against that set and takes the key and description columns
 * from the schema; the LookupTable it returns then steers cargarFilas, usoDe and grabarFilas,
 * which branch on its kind for the extra columns. Rows travel as LookupRow values: cargarFilas
 * fills them, the caller edits them and keeps removed ones in a second list, and grabarFilas
 * writes both lists in one transaction.
 */
#include "pens/LookupTable.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

namespace vf::pens {

namespace {

struct Known {
    const char* name;
    LookupKind kind;
};

// The tables these editors may open; the name goes into SQL text, so only these.
constexpr Known kKnown[] = {
    { "turnos", LookupKind::Simple },
    { "escenarios", LookupKind::Simple },
    { "actividad", LookupKind::Simple },
    { "opciones_ignorar", LookupKind::Simple },
    { "Gastos", LookupKind::Simple },
    { "categorias_hacienda", LookupKind::Categorias },
    { "Corral", LookupKind::Corral },
};

// t.tabla carries the spelling of kKnown when it comes from lookupTable, so the literals used
// below match however the caller wrote the name.
bool is(const LookupTable& t, const char* name)
{
    return t.tabla.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// "1, 2, 3" from the first values of a one-column query, "..." after ten.
QString lista(db::Connection& c, const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = c.query(sql, params);
    QStringList out;
    for (const db::Row& r : rs.rows()) {
        // The dots appear only when an eleventh value exists: twelve ids give ten of them and
        // "...", exactly ten give no dots.
        if (out.size() == 10) {
            out << QStringLiteral("...");
            break;
        }
        out << r[0].toString();
    }
    return out.join(QStringLiteral(", "));
}

// An empty list adds no phrase, so usos stays empty when nothing refers to the row, and usoDe
// reads that as free to delete.
void agregarUso(
    QStringList& usos, db::Connection& c, const QString& prefijo, const QString& sql, const QVariantList& params)
{
    const QString l = lista(c, sql, params);
    if (!l.isEmpty())
        usos << prefijo + l;
}

// A row that the save writes: every stored row, and the new rows with a description.
bool seGraba(const LookupRow& r)
{
    // A stored row counts even when its description was cleared, so it is still checked and
    // updated.
    return !r.nuevo || !r.descripcion.isEmpty();
}

// Thrown to leave the transaction block in grabarFilas before its commit, dropping deletes already
// made. It does not derive from std::exception, which keeps a refusal apart from a database
// failure in the catch clauses.
struct Refusal {
    QString text;
};

} // namespace

std::optional<LookupTable> lookupTable(db::Connection& c, const QString& tablaAgregar)
{
    for (const Known& k : kKnown) {
        if (tablaAgregar.compare(QLatin1String(k.name), Qt::CaseInsensitive) != 0)
            continue;
        LookupTable t;
        t.kind = k.kind;
        // The name that enters SQL text is the one from kKnown, not the caller's string.
        t.tabla = QLatin1String(k.name);
        if (!c.tableExists(t.tabla))
            return std::nullopt;
        const auto& cols = c.tableInfo(t.tabla);
        // Every later step needs a key in column 0 and a description in column 1, so a narrower
        // table counts as not editable.
        if (cols.size() < 2)
            return std::nullopt;
        t.keyColumn = cols[0].name;
        t.descColumn = cols[1].name;
        return t;
    }
    return std::nullopt;
}

QString Buscar_Actividad_Nombre(db::Connection& c, qint64 id)
{
    const db::Recordset rs = c.query(QStringLiteral("select descripcion from actividad where id = ?"), { id });
    return rs.isEmpty() ? QStringLiteral("Sin Actividad") : rs.at(0, 0).toString();
}

std::optional<qint64> Buscar_Id_Act(db::Connection& c, const QString& nombre)
{
    // If two activities share a name, the first row returned decides, and the query sets no order.
    const db::Recordset rs = c.query(QStringLiteral("select id from actividad where descripcion = ?"), { nombre });
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toInt();
}

// Columns are read by position from "select *": 0 is the key and 1 the description, then 2 and 3
// are the figures of a category, or 2 the activity of a corral. Changing the column order of a
// table would change what lands in each field.
std::vector<LookupRow> cargarFilas(db::Connection& c, const LookupTable& t)
{
    std::vector<LookupRow> out;
    const db::Recordset rs = c.query(QStringLiteral("select * from ") + t.tabla + QStringLiteral("  "));
    for (const db::Row& r : rs.rows()) {
        LookupRow f;
        f.nuevo = false;
        f.id = r[0].toInt();
        f.descripcion = r[1].toString();
        // The loaded text is kept beside the editable one: grabarFilas compares the two to detect
        // a renamed shift, and usoDe uses it to find that shift's trips.
        f.original = f.descripcion;
        if (t.kind == LookupKind::Categorias) {
            f.engorde = fmt::Format(r[2].variant(), QStringLiteral("#,##0.00"));
            f.cepv = r.size() > 3 ? fmt::Format(r[3].variant(), QStringLiteral("#,##0.00")) : QString();
        } else if (t.kind == LookupKind::Corral) {
            // A null activity stays unset instead of becoming a key, which is how grabarFilas
            // knows to leave that column alone when it updates the corral.
            if (!r[2].isNull())
                f.actividad = r[2].toInt();
            f.actividadNombre
                = f.actividad ? Buscar_Actividad_Nombre(c, *f.actividad) : QStringLiteral("Sin Actividad");
        }
        out.push_back(f);
    }
    return out;
}

QString celdaNumerica(const QString& typed)
{
    // Text that cannot be read as a number is returned unchanged, so this function never rejects
    // anything; the check on category figures is in grabarFilas.
    const std::optional<double> v = fmt::readTypedNumber(typed, fmt::NumberKind::Decimal);
    return v ? fmt::Format(*v, QStringLiteral("#,##0.00")) : typed;
}

// Each branch queries the tables that refer to this one and adds one phrase per place where the
// row is in use. A category "Vacas" used by pens 3 and 7 gives: No se puede eliminar la categoría
// "Vacas": la usan los rodeos 3, 7.
QString usoDe(db::Connection& c, const LookupTable& t, const LookupRow& row)
{
    // A row not yet stored has no key that anything could refer to.
    if (row.nuevo)
        return {};
    QStringList usos;
    QString que;
    if (t.kind == LookupKind::Categorias) {
        que = QStringLiteral("la categoría");
        agregarUso(usos, c, QStringLiteral("los rodeos "),
            QStringLiteral("select id from rodeos where id_cat = ? order by val(id)"), { row.id });
        // A pen can have several batch lines of one category; distinct names it once.
        agregarUso(usos, c, QStringLiteral("las tropas de los rodeos "),
            QStringLiteral("select distinct Id_Hac from detalle_rodeos where id_cat = ? order by val(Id_Hac)"),
            { row.id });
    } else if (t.kind == LookupKind::Corral) {
        que = QStringLiteral("el corral");
        agregarUso(usos, c, QStringLiteral("los rodeos "),
            QStringLiteral("select id from rodeos where corral = ? order by val(id)"), { row.id });
    } else if (is(t, "actividad")) {
        que = QStringLiteral("la actividad");
        agregarUso(usos, c, QStringLiteral("los rodeos "),
            QStringLiteral("select id from rodeos where actividad = ? order by val(id)"), { row.id });
    } else if (is(t, "turnos")) {
        que = QStringLiteral("el turno");
        // Trips hold the shift by its name, not its key, so the search uses the description as
        // loaded, whatever has been typed since.
        agregarUso(usos, c, QStringLiteral("los viajes "),
            QStringLiteral("select id from viajes where turno = ? order by id"), { row.original });
    } else if (is(t, "escenarios")) {
        que = QStringLiteral("el escenario");
        agregarUso(usos, c, QStringLiteral("las lecturas de comederos de los rodeos "),
            QStringLiteral("select distinct id_cor from lectura_comederos where escenario = ? order by val(id_cor)"),
            { row.id });
        agregarUso(usos, c, QStringLiteral("los viajes "),
            QStringLiteral("select id from viajes where escenario = ? order by id"), { row.id });
    }
    // Tables without a branch above, such as Gastos, also leave here, so their rows can be deleted
    // without a usage check.
    if (usos.isEmpty())
        return {};
    // The pronoun has to agree with the noun: "la categoría" and "la actividad" take "la usan",
    // the others "lo usan".
    const QString usan
        = que.startsWith(QLatin1String("la ")) ? QStringLiteral("\": la usan ") : QStringLiteral("\": lo usan ");
    return QStringLiteral("No se puede eliminar ") + que + QStringLiteral(" \"") + row.original + usan
        + usos.join(QStringLiteral("; ")) + QStringLiteral(".");
}

Outcome grabarFilas(db::Connection& c, const LookupTable& t, const std::vector<LookupRow>& filas,
    const std::vector<LookupRow>& borradas)
{
    // All rows are checked before the transaction opens, so a bad cell is refused with no
    // statement run. New rows without a description are passed over here as they are in the write
    // loop.
    for (const LookupRow& f : filas) {
        if (!seGraba(f))
            continue;
        if (t.kind == LookupKind::Categorias) {
            bool ok1 = false, ok2 = false;
            fmt::CDbl(f.engorde, &ok1);
            fmt::CDbl(f.cepv, &ok2);
            if (!ok1 || !ok2)
                return Outcome::refused(
                    QStringLiteral("Error al Grabar, recuerde que no se permite dejar celdas en blanco"),
                    MsgIcon::Critical, QStringLiteral("Error al Grabar"));
        } else if (t.kind == LookupKind::Corral && f.nuevo && !f.actividad) {
            // Only new corrals must have an activity. This check is what lets the insert below
            // dereference f.actividad.
            return Outcome::refused(errors::numero({ 94,
                                        QStringLiteral("El corral \"") + f.descripcion
                                            + QStringLiteral("\" no tiene una actividad asignada") }),
                MsgIcon::Critical);
        }
    }

    try {
        db::Transaction tx(c);
        const QString where = QStringLiteral(" where ") + t.keyColumn + QStringLiteral(" = ?");
        for (const LookupRow& b : borradas) {
            if (b.nuevo)
                continue;
            // Asked again inside the transaction, because pens or trips may have begun to use the
            // row since it was staged for deletion. One row in use stops the whole save.
            const QString uso = usoDe(c, t, b);
            if (!uso.isEmpty())
                throw Refusal { uso };
            c.execute(QStringLiteral("delete from ") + t.tabla + where, { b.id });
        }
        // Shift renames: every trip is moved through a marker first, so that swapping two
        // shifts' names does not merge their trips.
        std::vector<std::pair<QString, QString>> renombres;
        for (const LookupRow& f : filas) {
            if (f.nuevo) {
                if (f.descripcion.isEmpty())
                    continue;
                // The null in first place stands for the key, which a new row does not have yet.
                if (t.kind == LookupKind::Categorias)
                    c.insertRow(t.tabla, { QVariant(), f.descripcion, fmt::CDbl(f.engorde), fmt::CDbl(f.cepv) });
                else if (t.kind == LookupKind::Corral)
                    c.insertRow(t.tabla, { QVariant(), f.descripcion, *f.actividad });
                else
                    c.insertRow(t.tabla, { QVariant(), f.descripcion });
                continue;
            }
            if (t.kind == LookupKind::Categorias)
                c.execute(QStringLiteral("update categorias_hacienda set categoria = ?, engorde = ?, cepv = ?") + where,
                    { f.descripcion, fmt::CDbl(f.engorde), fmt::CDbl(f.cepv), f.id });
            else if (t.kind == LookupKind::Corral && f.actividad)
                c.execute(QStringLiteral("update Corral set descripcion = ?, id_actividad = ?") + where,
                    { f.descripcion, *f.actividad, f.id });
            else if (t.kind == LookupKind::Corral) // stored without an activity: it keeps what it has
                c.execute(QStringLiteral("update Corral set descripcion = ?") + where, { f.descripcion, f.id });
            else
                c.execute(QStringLiteral("update ") + t.tabla + QStringLiteral(" set ") + t.descColumn
                        + QStringLiteral(" = ?") + where,
                    { f.descripcion, f.id });
            // Trips need moving only when the name really changed; other tables are referred to by
            // key and a new description leaves their users untouched.
            if (is(t, "turnos") && f.descripcion != f.original)
                renombres.emplace_back(f.original, f.descripcion);
        }
        // Swapping shifts "1" and "2" sends trips of "1" to marker 0 and trips of "2" to marker 1;
        // the second loop then turns marker 0 into "2" and marker 1 into "1". Renaming directly
        // would first make all of them "2" and then all "1". The second loop may start only after
        // the first has moved every renamed shift.
        for (size_t i = 0; i < renombres.size(); ++i)
            c.execute(QStringLiteral("update viajes set turno = ? where turno = ?"),
                { QStringLiteral("\x01turno ") + QString::number(i), renombres[i].first });
        for (size_t i = 0; i < renombres.size(); ++i)
            c.execute(QStringLiteral("update viajes set turno = ? where turno = ?"),
                { renombres[i].second, QStringLiteral("\x01turno ") + QString::number(i) });
        tx.commit();
    } catch (const Refusal& r) {
        return Outcome::refused(r.text);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

} // namespace vf::pens
