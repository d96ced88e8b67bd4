/*
 * Converts between Windows-1252 bytes and Unicode text, sharing one table for 0x80 to 0x9F; the
 * other codes keep their number.
 */
#include "core/text/Windows1252.h"

#include <QList>

#include <array>

namespace vf::text {

namespace {

// 0x80 .. 0x9F; the unassigned bytes keep their own number.
constexpr std::array<char16_t, 32> kAlto { u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020',
    u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F', u'\u0090',
    u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u0161',
    u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178' };

// The position in kAlto gives the byte: "€" is at index 0 and becomes 0x80.
char byteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (size_t i = 0; i < kAlto.size(); ++i)
        if (kAlto[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        // Plain char may be signed, and a negative value would break the range test and the index.
        const auto u = static_cast<unsigned char>(b);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(kAlto[u - 0x80]) : QChar(u));
    }
    return out;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // UCS-4 joins surrogate pairs, so an emoji yields one "?" and not two.
    for (const char32_t c : text.toUcs4())
        out.append(byteOf(c));
    return out;
}

} // namespace vf::text
