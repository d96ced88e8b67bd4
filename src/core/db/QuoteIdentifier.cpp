/*
 * Wraps a name in double quotes: a"b becomes "a""b".
 */
#include "core/db/QuoteIdentifier.h"

namespace vf::db {

QString quoteIdentifier(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace vf::db
