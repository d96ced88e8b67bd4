#include "core/text/ReadingOrder.h"

namespace vf::text {

QString readingKey(const QString& s)
{
    const QString d = s.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    out.reserve(d.size());
    for (qsizetype i = 0; i < d.size(); ++i) {
        const QChar c = d.at(i);
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out.append(c);
        // "ñ" decomposes into "n" and a tilde: it sorts after every "n" (U+0303 sorts above letters).
        if (c == u'n' && i + 1 < d.size() && d.at(i + 1) == QChar(0x0303))
            out.append(QChar(0x0303));
    }
    return out;
}

int compareReading(const QString& a, const QString& b)
{
    return readingKey(a).compare(readingKey(b));
}

} // namespace vf::text
