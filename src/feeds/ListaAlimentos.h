#pragma once

#include "core/services/ComboList.h"

#include <QString>

#include <optional>

namespace vf::db {
class Connection;
}

// The rows of `alimentos` a screen offers to choose from.
namespace vf::feeds {

enum class QueAlimentos {
    Todos, // every row (the price history's choice)
    Componentes, // the feeds and concentrates a concentrate's line may name
};
// By description; without rows only "No Existen Alimentos".
ComboList Lista_Alimentos(db::Connection& c, QueAlimentos cuales);

// The row with that description (compared as the column compares it), the first by id when
// several share it; none when no row has it.
std::optional<qint64> Id_Alimento(db::Connection& c, const QString& descripcion);

// True when the row `id` has that description, compared without regard to case as the column is.
bool Existe_Alimento(db::Connection& c, qint64 id, const QString& descripcion);

} // namespace vf::feeds
