/*
 * Reads and writes whole Latin-1 text files, with paths resolved through the session's data
 * folder. Reading goes through readText and writing through writeText, so encoding and replacement
 * are handled in one place each.
 */
#include "core/settings/SettingsFile.h"

#include "core/services/Session.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vf::settings {

QString settingsPath(const QString& name)
{
    return session().dataFile(name);
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

std::optional<QString> readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromLatin1(f.readAll());
}

std::optional<QStringList> readLines(const QString& path)
{
    auto text = readText(path);
    if (!text)
        return std::nullopt;
    QStringList lines;
    const QString& t = *text;
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // Text is cut at each line end, so "a\r\n\r\nb" gives "a", an empty line and "b".
        lines << t.mid(start, i - start);
        // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < t.size())
        lines << t.mid(start);
    return lines;
}

bool writeText(const QString& path, const QString& text)
{
    // The old file stays in place until commit() succeeds, so a failed write leaves its contents
    // intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toLatin1();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool writeLines(const QString& path, const QStringList& lines, bool finalLineEnd)
{
    QString text = lines.join(QStringLiteral("\r\n"));
    if (finalLineEnd && !lines.isEmpty())
        text += QStringLiteral("\r\n");
    return writeText(path, text);
}

bool ensureFile(const QString& path, const QString& defaultText)
{
    if (fileExists(path))
        return true;
    return writeText(path, defaultText);
}

QString afterColon(const QString& line)
{
    const qsizetype i = line.indexOf(QLatin1Char(':'));
    // Only the first colon splits: "Tipo:a:b" gives "a:b". Blanks are kept, so callers trim where
    // it matters.
    return i < 0 ? QString() : line.mid(i + 1);
}

} // namespace vf::settings
