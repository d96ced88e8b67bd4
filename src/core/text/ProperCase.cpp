/*
 * Lowers the whole text, then capitalises the first character after each run of whitespace: "JUAN
 * PEREZ" gives "Juan Perez".
 */
#include "core/text/ProperCase.h"

namespace vf::text {

QString properCase(const QString& text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& ch : out) {
        if (ch.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            ch = ch.toUpper();
        wordStart = false;
    }
    return out;
}

} // namespace vf::text
