#pragma once

#include "core/db/Connection.h"
#include "core/services/Progress.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The local database's tables, declared once in column order. The creation of a new
// database and the upgrade steps derive their statements from these declarations.
namespace vf::schema {

// Stored kinds of a column (the Jet type words of the original statements).
enum class ColType {
    Text, // text(n): VARCHAR(n), compared without case unless exact
    Memo, // memo: LONGTEXT
    Long, // long (32-bit): INTEGER
    Int, // int (16-bit): SMALLINT
    Double, // double: DOUBLE
    Currency, // currency: CURRENCY (4 decimals)
    Date, // datetime: DATETIME holding an OLE-automation REAL
    YesNo, // yesno: YESNO NOT NULL DEFAULT 0, true stored as -1
    Counter, // autoincrement: INTEGER PRIMARY KEY AUTOINCREMENT
};

// Steps are the upgrade's step numbers 0..28; kBase stands for the delivered database
// and kCurrent for the schema after every step.
constexpr int kBase = -1;
constexpr int kCurrent = 99;

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int size = 255; // text columns
    QString defaultSql; // a literal; empty: no default
    bool key = false; // primary key that is not a counter
    bool exact = false; // text compared exactly (credentials)
    int addedBy = kBase; // the step that appends it; kBase: created with its table
    // A column created with another type and converted later, in place (the batch number).
    int convertedBy = kBase;
    ColType createdType = ColType::Text;
    QString createdDefault;
    // A column kept as the database stores it (not declared here): its type and constraints.
    QString rawType;

    ColumnDef withDefault(const char* sql) const;
    ColumnDef primaryKey() const;
    ColumnDef exactText() const;
    ColumnDef addedByStep(int step) const;
    // Created as long default 0, turned into text(255) by `step`.
    ColumnDef longUntil(int step) const;

    bool existsAt(int stage) const { return addedBy <= stage; }
    ColType typeAt(int stage) const { return convertedBy != kBase && stage < convertedBy ? createdType : type; }
};

struct ForeignKeyDef {
    QString name;
    QString column;
    QString parent;
    QString parentColumn;
    bool onUpdateCascade = true;
    bool onDeleteCascade = true;
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
    // Earlier indexes of the table this one serves in place of (a prefix of its columns): the
    // check drops them from a file once this one is there.
    QStringList replaces;
};

struct TableDef {
    QString name;
    // The subsystem folder under src/ whose code writes the rows (see the README).
    QString owner;
    int createdBy = kBase; // kBase: delivered with the database; else the creating step
    std::vector<ColumnDef> columns;
    std::vector<ForeignKeyDef> foreignKeys;
    std::vector<IndexDef> indexes;

    const ColumnDef* column(const QString& name) const; // case-insensitive
    int columnCount(int stage) const;
};

// Every local table: the delivered ones in creation order, then the upgrade's in step order.
const std::vector<TableDef>& tables();
const TableDef* findTable(const QString& name); // case-insensitive; null when unknown
const TableDef& table(const QString& name); // throws when unknown

// SQL (SQLite) derived from the declarations.
QString columnSql(const ColumnDef& c, int stage);
QString createTableSql(const TableDef& t, int stage);
QString foreignKeySql(const ForeignKeyDef& f);
QStringList createIndexSql(const TableDef& t); // IF NOT EXISTS: runs again without harm
QString addColumnSql(const TableDef& t, const ColumnDef& c);

// The automatic-trip templates: empty copies of a reading table without its keys, the trips'
// copy without `Mixer`, with `id` as its counter and `Actualizado` appended.
enum class TemplateKind { Trips, Loads, Discharges };
QString templateSource(TemplateKind kind); // the reading table copied
// From the source's declaration (the current schema).
TableDef templateTable(TemplateKind kind, const TableDef& source);
// From the source's columns as they stand in a database (their order and names); declared
// columns take their declared kind, others keep their stored type.
TableDef templateTable(TemplateKind kind, const std::vector<db::ColumnInfo>& sourceColumns);

// Creates the delivered tables, their indexes, seed rows and the menu catalogue on an
// empty database, in one transaction.
void createBaseDatabase(db::Connection& c);

// A new encrypted database file with the current schema: the delivered base brought up to
// date by the schema check (its progress through `progress`, which may stop it). The file is
// built beside `path` and renamed to it when complete. Throws db::DbError when `path` exists
// or the creation fails or is stopped; a failed creation leaves no file behind.
std::unique_ptr<db::Connection> createNewDatabase(
    const QString& path, const db::OpenOptions& options, const Progress& progress = {});

} // namespace vf::schema
