/*
 * Carries a database failure as an exception: the base class is built first, so what() copies the
 * description before the member takes it by move.
 */
#include "core/db/DbError.h"

namespace vf::db {

DbError::DbError(int number, QString description, ErrorCategory category, QString sql, QVariantList values)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(std::move(description))
    , m_category(category)
    , m_sql(std::move(sql))
    , m_values(std::move(values))
{ }

} // namespace vf::db
