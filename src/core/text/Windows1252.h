#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the text files that travel between installations. It is
// Latin-1 except 0x80 to 0x9F, where the typed quotes, dashes, "€" and "…" live (Qt has no
// codec for it). The five bytes 1252 leaves unassigned stand for the C1 controls of the same
// number, as Windows reads them, so any byte string comes back unchanged.
namespace vf::text {

QString fromWindows1252(const QByteArray& bytes);
// Characters outside the code page are written as "?", one for each character.
QByteArray toWindows1252(const QString& text);

} // namespace vf::text
