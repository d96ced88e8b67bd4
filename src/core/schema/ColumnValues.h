#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <utility>
#include <vector>

namespace vf::db {
class Connection;
}

// Inserts and updates that name their columns, checked against the table declarations.
namespace vf::schema {

// Columns by name (compared without case) and their values: bound as parameters, yes/no
// stored as -1/0 and currency rounded as the positional insert stores them; QVariant() and
// db::nullValue() store NULL.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// Adds a row to a declared table; the columns not named keep their defaults. Returns the new
// row id. A table or column the declarations do not have, or a column named twice, is a
// db::DbError (a programming fault) and nothing is written.
qint64 insert(db::Connection& c, const QString& table, const ColumnValues& values);

// Sets the named columns of the rows that `where` selects (a Jet condition with '?' for
// `params`, as openTable takes it; empty: every row). Returns the rows changed. Errors as insert.
int update(db::Connection& c, const QString& table, const ColumnValues& values, const QString& where,
    const QVariantList& params = {});

} // namespace vf::schema
