#pragma once

#include "core/db/DbError.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vf::db {
class Connection;
}

namespace vf::db::jet {

// An ALTER TABLE that SQLite (3.15) cannot run as one statement: several columns added at
// once, a column with a key, ALTER COLUMN, DROP COLUMN, ADD/DROP CONSTRAINT.
struct AlterRequest {
    enum Kind { AddColumns, AlterColumn, DropColumn, AddConstraint, DropConstraint };
    Kind kind = AddColumns;
    QString table; // as written, unquoted
    QStringList columns; // AddColumns, AlterColumn: SQLite column definitions
    QString column; // AlterColumn, DropColumn: the column's name
    QString constraint; // AddConstraint: SQLite table constraint text
    QString name; // AddConstraint, DropConstraint: the constraint's name (may be empty)
    bool addableInPlace = false; // AddColumns whose columns ALTER TABLE ADD COLUMN can take one by one
};

// Thrown by the translator (and so by Connection::execute/prepare) for such a statement.
// Run it with executeDdl(), or build the new table with planRebuild() + Connection::rebuildTable.
class NeedsRebuild : public DbError {
public:
    NeedsRebuild(AlterRequest request, const QString& sql);
    const AlterRequest& request() const { return m_request; }

private:
    AlterRequest m_request;
};

// Tells whether a Jet statement needs more than one SQLite statement (without running it).
std::optional<AlterRequest> untranslatableAlter(const QString& jetSql);

struct RebuildPlan {
    QString table;
    QString createSql; // SQLite text: Connection::rebuildTable(table, createSql, columnExpressions, false)
    QHash<QString, QString> columnExpressions;
};
// The new CREATE TABLE text of the request's table, from its current definition.
RebuildPlan planRebuild(Connection& c, const AlterRequest& request);

// Runs one Jet DDL statement the way Jet would: plain statements go to execute(); an ALTER
// TABLE that SQLite cannot run adds its columns one by one or rebuilds the table (outside any
// transaction); "SELECT * INTO new FROM old ..." copies old's column types, as Jet does.
void executeDdl(Connection& c, const QString& jetSql);

} // namespace vf::db::jet
