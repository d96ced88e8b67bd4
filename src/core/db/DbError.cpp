#include "core/db/DbError.h"

namespace vf::db {

DbError::DbError(int number, QString description, ErrorCategory category, QString sql)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(std::move(description))
    , m_category(category)
    , m_sql(std::move(sql))
{ }

} // namespace vf::db
