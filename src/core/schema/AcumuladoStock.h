#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vf::db {
class Connection;
}

// Running totals of what the feed stock sums, per feed: `stock_acumulado` holds, for each
// `id_alim` (0 for lines without one), the kilos and prices of the incoming voucher lines, the
// kilos of the exit lines, the mixer loads' kilos and the kilos a mix's production trips
// (turno 99) made. Triggers on the voucher and reading tables keep it equal to those sums at
// every insert, change and delete, in the same transaction; so a feed's stock without a date
// bound costs one row, whatever the years of history. The table is derived: the schema check
// makes it with its triggers and fills it from the rows (`ensureAcumuladoStock`), and makes it
// again whenever a trigger is missing.
namespace vf::schema {

inline const QString kAcumuladoStock = QStringLiteral("stock_acumulado");

// The derived tables the check keeps besides the declared ones.
QStringList derivedTables();

// Makes the table and its triggers when any is missing, and fills the table from the rows
// (`antes` runs first: a second on a large file). Returns whether it did. Inside the schema
// check's transaction.
bool ensureAcumuladoStock(db::Connection& c, const std::function<void()>& antes = {});

// Whether the file keeps the totals (a file the check has not seen yet sums its rows).
bool hasAcumuladoStock(db::Connection& c);

} // namespace vf::schema
