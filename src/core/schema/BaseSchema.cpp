/*
 * Turns the table declarations into SQLite statements and builds new databases from them. A stage
 * number runs through the SQL builders and decides which columns exist and which type each has, so
 * one declaration yields both the delivered layout and the upgraded one. The automatic-trip
 * templates are derived the same way, from a reading table's declaration or from its columns in a
 * file. A new database starts at the base stage and then goes through Comprobar_Tablas, the same
 * upgrade that older files receive.
 */
#include "core/schema/BaseSchema.h"

#include "core/db/QuoteIdentifier.h"
#include "core/schema/ComprobarTablas.h"
#include "core/schema/MenuCatalogue.h"
#include "core/schema/SeedRows.h"

#include <QFile>
#include <QFileInfo>

namespace vf::schema {

// ---------------------------------------------------------------- declarations

ColumnDef ColumnDef::withDefault(const char* sql) const
{
    // Like the other modifiers below, this changes a copy, so calls chain and the original
    // declaration keeps its values. The text reaches the SQL as it is, so a text default must
    // bring its own quotes.
    ColumnDef c = *this;
    c.defaultSql = QString::fromLatin1(sql);
    return c;
}

ColumnDef ColumnDef::primaryKey() const
{
    ColumnDef c = *this;
    c.key = true;
    return c;
}

ColumnDef ColumnDef::exactText() const
{
    ColumnDef c = *this;
    c.exact = true;
    return c;
}

ColumnDef ColumnDef::addedByStep(int step) const
{
    ColumnDef c = *this;
    c.addedBy = step;
    return c;
}

ColumnDef ColumnDef::longUntil(int step) const
{
    // With step 6 on a text(255) column, stage 5 gives INTEGER DEFAULT 0 and stage 6 gives
    // VARCHAR(255) with the column's own default.
    ColumnDef c = *this;
    c.convertedBy = step;
    c.createdType = ColType::Long;
    c.createdDefault = QStringLiteral("0");
    return c;
}

const ColumnDef* TableDef::column(const QString& n) const
{
    for (const auto& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

int TableDef::columnCount(int stage) const
{
    // A column counts from the step that adds it: one added by step 27 is left out at stage 26 and
    // included at 27.
    int n = 0;
    for (const auto& c : columns)
        n += c.existsAt(stage) ? 1 : 0;
    return n;
}

const TableDef* findTable(const QString& name)
{
    for (const auto& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TableDef& table(const QString& name)
{
    const TableDef* t = findTable(name);
    if (!t)
        throw db::DbError(1, QStringLiteral("Tabla desconocida: %1").arg(name), db::ErrorCategory::MissingObject);
    return *t;
}

// ---------------------------------------------------------------- SQL

QString columnSql(const ColumnDef& c, int stage)
{
    QString s = db::quoteIdentifier(c.name) + QLatin1Char(' ');
    // The raw type already carries its constraints, so nothing may be appended after it.
    if (!c.rawType.isEmpty())
        return s + c.rawType;
    // Also true for a column that is never converted, so that its own default is used;
    // createdDefault applies only before the converting step.
    const bool converted = c.convertedBy == kBase || stage >= c.convertedBy;
    switch (c.typeAt(stage)) {
    case ColType::Text:
        s += QStringLiteral("VARCHAR(%1)").arg(c.size);
        // NOCASE folds ASCII letters only: accented letters still differ by case.
        if (!c.exact)
            s += QStringLiteral(" COLLATE NOCASE");
        break;
    case ColType::Memo:
        s += QStringLiteral("LONGTEXT");
        if (!c.exact)
            s += QStringLiteral(" COLLATE NOCASE");
        break;
    case ColType::Long:
        s += QStringLiteral("INTEGER");
        break;
    case ColType::Int:
        s += QStringLiteral("SMALLINT");
        break;
    case ColType::Double:
        s += QStringLiteral("DOUBLE");
        break;
    case ColType::Currency:
        s += QStringLiteral("CURRENCY");
        break;
    case ColType::Date:
        s += QStringLiteral("DATETIME");
        break;
    case ColType::YesNo:
        // Returns early because the default is already in the text; a declared default would
        // repeat the clause.
        return s + QStringLiteral("YESNO NOT NULL DEFAULT 0");
    case ColType::Counter:
        // SQLite accepts AUTOINCREMENT only on INTEGER PRIMARY KEY, and returning here keeps a
        // second PRIMARY KEY from being added below.
        return s + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    if (c.key)
        s += QStringLiteral(" PRIMARY KEY");
    const QString& dflt = converted ? c.defaultSql : c.createdDefault;
    if (!dflt.isEmpty())
        s += QStringLiteral(" DEFAULT ") + dflt;
    return s;
}

QString foreignKeySql(const ForeignKeyDef& f)
{
    QString s = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                    .arg(db::quoteIdentifier(f.name), db::quoteIdentifier(f.column), db::quoteIdentifier(f.parent),
                        db::quoteIdentifier(f.parentColumn));
    if (f.onUpdateCascade)
        s += QStringLiteral(" ON UPDATE CASCADE");
    if (f.onDeleteCascade)
        s += QStringLiteral(" ON DELETE CASCADE");
    return s;
}

QString createTableSql(const TableDef& t, int stage)
{
    QStringList parts;
    for (const auto& c : t.columns)
        if (c.existsAt(stage))
            parts << columnSql(c, stage);
    // SQLite wants table constraints after all the columns. They are not filtered by stage, so a
    // foreign key's column must exist at the stage asked for.
    for (const auto& f : t.foreignKeys)
        parts << foreignKeySql(f);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(db::quoteIdentifier(t.name), parts.join(QStringLiteral(", ")));
}

QStringList createIndexSql(const TableDef& t)
{
    QStringList out;
    // ensureIndexes picks a statement by the index's position in the declaration, so this must
    // give exactly one per index, in declared order.
    for (const auto& i : t.indexes) {
        QStringList cols;
        for (const auto& c : i.columns)
            cols << db::quoteIdentifier(c);
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                   .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), db::quoteIdentifier(i.name),
                       db::quoteIdentifier(t.name), cols.join(QStringLiteral(", ")));
    }
    return out;
}

QString addColumnSql(const TableDef& t, const ColumnDef& c)
{
    // Uses the current stage, so a converted column is added with its final type. ADD COLUMN
    // refuses a primary key, and takes the NOT NULL of a yes/no column only because it has a
    // default.
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(db::quoteIdentifier(t.name), columnSql(c, kCurrent));
}

// ---------------------------------------------------------------- templates

QString templateSource(TemplateKind kind)
{
    switch (kind) {
    case TemplateKind::Trips:
        return QStringLiteral("lectura_viajes");
    case TemplateKind::Loads:
        return QStringLiteral("lectura_carga");
    case TemplateKind::Discharges:
        break;
    }
    return QStringLiteral("lectura_descarga");
}

namespace {

// A copy takes the source's columns and types but none of its keys.
ColumnDef withoutKey(ColumnDef c)
{
    // The copy's ids come from elsewhere, so a counter becomes a plain integer. Clearing the steps
    // as well makes the column exist with its final type at every stage.
    if (c.type == ColType::Counter)
        c.type = ColType::Long;
    c.key = false;
    c.addedBy = kBase;
    c.convertedBy = kBase;
    return c;
}

TableDef finishTemplate(TemplateKind kind, std::vector<ColumnDef> cols)
{
    TableDef t;
    // Also written by feeding_plan, which moves the trips' Actualizado.
    t.owner = QStringLiteral("feed_exit");
    t.createdBy = 26;
    switch (kind) {
    case TemplateKind::Trips: {
        t.name = QStringLiteral("Viajes_Automaticos");
        std::vector<ColumnDef> kept;
        // Dropped whichever way the source was read, since step 19 may have added the column to
        // the reading table.
        for (auto& c : cols)
            if (c.name.compare(QLatin1String("Mixer"), Qt::CaseInsensitive) != 0)
                kept.push_back(std::move(c));
        for (auto& c : kept) {
            // withoutKey has taken the counter away, so it is given back here. The raw type must
            // be cleared, or columnSql would return it and ignore the counter.
            if (c.name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0) {
                c.type = ColType::Counter;
                c.rawType.clear();
            }
        }
        ColumnDef act;
        act.name = QStringLiteral("Actualizado");
        act.type = ColType::Date;
        kept.push_back(act);
        t.columns = std::move(kept);
        return t;
    }
    case TemplateKind::Loads:
        t.name = QStringLiteral("Cargas_Automaticos");
        break;
    case TemplateKind::Discharges:
        t.name = QStringLiteral("Descargas_Automaticos");
        break;
    }
    t.columns = std::move(cols);
    if (!t.columns.empty()) {
        const bool loads = kind == TemplateKind::Loads;
        // The first column is taken as the link to the trip whatever its name, so the source's
        // column order matters. Its parent is the trips' counter, and deleting a trip deletes its
        // rows here.
        t.foreignKeys.push_back(ForeignKeyDef { loads ? QStringLiteral("Relation15") : QStringLiteral("Relation16"),
            t.columns.front().name, QStringLiteral("Viajes_Automaticos"), QStringLiteral("id"), true, true });
    }
    return t;
}

} // namespace

TableDef templateTable(TemplateKind kind, const TableDef& source)
{
    std::vector<ColumnDef> cols;
    for (const auto& c : source.columns)
        cols.push_back(withoutKey(c));
    return finishTemplate(kind, std::move(cols));
}

TableDef templateTable(TemplateKind kind, const std::vector<db::ColumnInfo>& sourceColumns)
{
    const TableDef* source = findTable(templateSource(kind));
    std::vector<ColumnDef> cols;
    for (const auto& info : sourceColumns) {
        // With no declaration for the column, its stored type is rebuilt as text: INTEGER, not
        // null, default 5 becomes "INTEGER NOT NULL DEFAULT 5". A primary key is not carried over.
        const ColumnDef* decl = source ? source->column(info.name) : nullptr;
        ColumnDef c;
        if (decl) {
            c = withoutKey(*decl);
        } else {
            c.rawType = info.declaredType;
            if (info.notNull)
                c.rawType += QStringLiteral(" NOT NULL");
            if (!info.defaultValue.isEmpty())
                c.rawType += QStringLiteral(" DEFAULT ") + info.defaultValue;
        }
        // The file's spelling of the name wins over the declared one.
        c.name = info.name;
        cols.push_back(std::move(c));
    }
    return finishTemplate(kind, std::move(cols));
}

// ---------------------------------------------------------------- creation

void createBaseDatabase(db::Connection& c)
{
    if (c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt() != 0)
        throw db::DbError(1, QStringLiteral("La base de datos no está vacía."));
    db::Transaction tx(c);
    for (const auto& t : tables()) {
        // Tables made by a step are left for the check, which creates them when it reaches that
        // step.
        if (t.createdBy != kBase)
            continue;
        c.executeNative(createTableSql(t, kBase));
        // Indexes are not filtered by stage, so those of a delivered table may use only columns it
        // is created with.
        for (const QString& ix : createIndexSql(t))
            c.executeNative(ix);
    }
    insertSeedRows(c);
    insertBaseMenuCatalogue(c);
    tx.commit();
}

std::unique_ptr<db::Connection> createNewDatabase(
    const QString& path, const db::OpenOptions& options, const Progress& progress)
{
    if (QFileInfo::exists(path))
        throw db::DbError(1, QStringLiteral("El archivo '%1' ya existe.").arg(path));
    // Built beside its place and renamed in only when complete: an interrupted first start
    // leaves no half-made database where the program looks for it.
    const QString part = path + QStringLiteral(".part");
    // The journal goes too: SQLite could otherwise take an old one as belonging to the new file
    // and roll it back into it.
    const auto removePart = [&part] {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
    };
    removePart(); // what an earlier, interrupted creation left
    db::OpenOptions partOptions = options;
    partOptions.fileLock = false; // no other program knows the file under this name
    auto c = db::Connection::create(part, partOptions);
    try {
        createBaseDatabase(*c);
        // The check refuses to run inside a transaction; createBaseDatabase has committed its own
        // by now.
        const CheckResult r = Comprobar_Tablas(*c, progress);
        // A stop becomes an exception, so the partly upgraded file is removed below like any other
        // failure.
        if (r.outcome.isCancelled())
            throw db::DbError(9, QStringLiteral("La creación de la base de datos se canceló."));
        if (!r)
            throw db::DbError(r.outcome.error().number, r.outcome.error().description);
        // Closed before the rename, because Windows does not normally let an open file be renamed.
        // QFile::rename does not overwrite, so a file that appeared at the path meanwhile makes it
        // fail.
        c.reset();
        if (!QFile::rename(part, path))
            throw db::DbError(1, QStringLiteral("No se pudo crear el archivo '%1'.").arg(path));
    } catch (...) {
        // Closed before removal for the same reason; harmless when the connection was already
        // reset.
        c.reset();
        removePart();
        throw;
    }
    // Opened again with the caller's options, whose fileLock setting now applies under the final
    // name.
    return db::Connection::open(path, options);
}

} // namespace vf::schema
