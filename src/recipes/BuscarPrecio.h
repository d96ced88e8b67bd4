#pragma once

#include <QString>

namespace vf::db {
class Connection;
}

// The feed prices and names the recipe screen shows: current prices rounded to two decimals.
namespace vf::recipes {

// Buscar_Precio_A: the feed's current price (its row flagged `vigente`), rounded to two
// decimals; 0 when it has none.
double Buscar_Precio_A(db::Connection& c, qint64 idAlim);

// Buscar_Precio_C: a concentrate's price from its lines' current prices (one level), weighted
// by their proportions and raised by its "% Adicionado", rounded to two decimals; a feed
// without lines gets its own current price. A feed that does not exist (AppError 3021) or
// lines whose proportions add up to 0 (AppError 11) throw.
double Buscar_Precio_C(db::Connection& c, qint64 id);

// Buscar_Ali: the feed's description, "No Existe" when there is no such feed.
QString Buscar_Ali(db::Connection& c, qint64 idAlim);
inline const QString kNoExiste = QStringLiteral("No Existe");

} // namespace vf::recipes
