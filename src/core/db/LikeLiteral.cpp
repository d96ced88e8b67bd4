/*
 * Puts each wildcard in brackets of its own, so "a*b" becomes "a[*]b"; a "]" passes unchanged,
 * being no wildcard by itself.
 */
#include "core/db/LikeLiteral.h"

namespace vf::db {

QString likeLiteral(const QString& text)
{
    static const QString especiales = QStringLiteral("*%?_#[");
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        if (especiales.contains(ch)) {
            out += QLatin1Char('[');
            out += ch;
            out += QLatin1Char(']');
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace vf::db
