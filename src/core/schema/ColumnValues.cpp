/*
 * Checks named columns against the table declarations before writing them. Both insert and update
 * first pass through resolve, which gives the declared names and converts each value to the kind
 * its column has in the file; only then is the connection asked to write, so a refused name
 * changes nothing.
 */
#include "core/schema/ColumnValues.h"

#include "core/db/Connection.h"
#include "core/schema/BaseSchema.h"

#include <sqlcipher/sqlite3.h>

namespace vf::schema {

namespace {

// The two lists run in parallel: values[i] belongs to columns[i].
struct Resolved {
    QString table; // as declared
    QStringList columns;
    QVariantList values;
};

[[noreturn]] void refuse(const QString& what)
{
    throw db::DbError(SQLITE_MISUSE, what, db::ErrorCategory::Other);
}

// The declared names and the values as the file's columns store them.
Resolved resolve(db::Connection& c, const QString& table, const ColumnValues& values)
{
    const TableDef* t = findTable(table);
    if (!t)
        refuse(QStringLiteral("Table '%1' is not declared").arg(table));
    Resolved r;
    r.table = t->name;
    const auto& info = c.tableInfo(t->name);
    for (const auto& [name, value] : values) {
        const ColumnDef* col = t->column(name);
        if (!col)
            refuse(QStringLiteral("Table '%1' declares no column '%2'").arg(t->name, name));
        // Compares the declared spelling, so "Id" and "ID" count as the same column.
        if (r.columns.contains(col->name))
            refuse(QStringLiteral("Column '%1' of '%2' is given twice").arg(col->name, t->name));
        // The kind comes from the file and not from the declaration, since a column there may
        // still have its earlier type.
        db::FieldKind kind = db::FieldKind::Unknown;
        for (const auto& ci : info)
            if (ci.name.compare(col->name, Qt::CaseInsensitive) == 0)
                kind = db::kindFromDeclaredType(ci.declaredType.toUtf8().constData());
        r.columns << col->name;
        r.values << db::storedValue(value, kind);
    }
    return r;
}

} // namespace

qint64 insert(db::Connection& c, const QString& table, const ColumnValues& values)
{
    const Resolved r = resolve(c, table, values);
    return c.insertColumns(r.table, r.columns, r.values);
}

int update(db::Connection& c, const QString& table, const ColumnValues& values, const QString& where,
    const QVariantList& params)
{
    const Resolved r = resolve(c, table, values);
    // The names were checked first, so an unknown table is refused even with no values.
    if (r.columns.isEmpty())
        return 0;
    // A blank condition updates every row, and params are not used.
    if (where.trimmed().isEmpty())
        return c.updateColumns(r.table, r.columns, r.values, {});
    // The condition is Jet text: it selects the rows in a translated subquery.
    const QString rows = c.translate(QStringLiteral("SELECT rowid FROM [%1] WHERE %2").arg(r.table, where));
    return c.updateColumns(r.table, r.columns, r.values, QStringLiteral("rowid IN (%1)").arg(rows), params);
}

} // namespace vf::schema
