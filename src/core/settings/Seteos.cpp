/*
 * Loads and saves the user's look settings in two small text files, one with the skin index and
 * style word, the other with a colour code derived from the index. The overloads without arguments
 * work on the shared object from look(). Loading checks the file step by step and stops at the
 * first error with a message box; saving derives the colour code anew, so the second file follows
 * the index.
 */
#include "core/settings/Seteos.h"

#include "core/services/Services.h"
#include "core/settings/SettingsFile.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace vf::settings {

namespace {

const QString kSeteos = QStringLiteral("Seteos.ini");
const QString kColores = QStringLiteral("Colores.txt");

// The run-time errors these procedures can meet, with the texts users know.
struct ProcError {
    int number;
    QString description;
};

const ProcError kTypeMismatch { 13, QStringLiteral("Type mismatch") };
const ProcError kOverflow { 6, QStringLiteral("Overflow") };
const ProcError kPastEnd { 62, QStringLiteral("Input past end of file") };
const ProcError kFileAccess { 75, QStringLiteral("Path/File access error") };

void report(const ProcError& e, const QString& procedure)
{
    msgBox(QStringLiteral("Error ") + e.description + QStringLiteral(" en procedimiento ") + procedure,
        MsgIcon::Critical, MsgButtons::Ok, QStringLiteral(" Error ") + QString::number(e.number));
}

// CInt of a settings value: blanks around the number are ignored, either decimal
// mark is taken, halves round to even.
std::optional<ProcError> toInt16(const QString& text, qint16& out)
{
    // "2,5" becomes 2.5 and rounds to 2, while "3,5" rounds to 4. A thousands mark is not
    // understood: "1.234,5" turns into "1.234.5" and is a type mismatch.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || t.isEmpty())
        return kTypeMismatch;
    const double r = std::nearbyint(v); // default rounding mode: half to even
    // Tested after rounding, so 32767.4 still fits as 32767 but 32767.5 rounds to 32768 and
    // overflows.
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return kOverflow;
    out = static_cast<qint16>(r);
    return std::nullopt;
}

} // namespace

LookSettings& look()
{
    static LookSettings s;
    return s;
}

void Seteos(LookSettings& s)
{
    const QString path = settingsPath(kSeteos);
    if (!ensureFile(path, QStringLiteral("Colores:1\r\nTipo:Standar"))) {
        report(kFileAccess, QStringLiteral("Seteos"));
        return;
    }
    const auto lines = readLines(path);
    if (!lines) {
        report(kFileAccess, QStringLiteral("Seteos"));
        return;
    }
    // An existing but empty file yields no lines, which is reported as reading past the end.
    if (lines->isEmpty()) {
        report(kPastEnd, QStringLiteral("Seteos"));
        return;
    }
    qint16 indice = 0;
    if (auto e = toInt16(afterColon(lines->at(0)), indice)) {
        report(*e, QStringLiteral("Seteos"));
        return;
    }
    // Stored before the second line is looked for: a file with one line changes the index and
    // leaves the style word as it was.
    s.indiceColores = indice;
    if (lines->size() < 2) {
        report(kPastEnd, QStringLiteral("Seteos"));
        return;
    }
    s.tipoEstilo = afterColon(lines->at(1));
}

void Seteos()
{
    Seteos(look());
}

int codigoColor(int indiceColores)
{
    switch (indiceColores) {
    case 0:
        return 2;
    case 1:
        return 1;
    default:
        return 0;
    }
}

void Guardar_Seteos(const LookSettings& s)
{
    const QString seteos = settingsPath(kSeteos);
    // A missing file is left missing and the colour code is still written; a failed write here
    // returns before the colour code is touched.
    if (fileExists(seteos)) {
        const QString text = QStringLiteral("Colores:") + QString::number(s.indiceColores) + QStringLiteral("\r\nTipo:")
            + s.tipoEstilo;
        if (!writeText(seteos, text)) {
            report(kFileAccess, QStringLiteral("Guardar_Seteos"));
            return;
        }
    }
    if (!writeText(settingsPath(kColores), QString::number(codigoColor(s.indiceColores))))
        report(kFileAccess, QStringLiteral("Guardar_Seteos"));
}

void Guardar_Seteos()
{
    Guardar_Seteos(look());
}

std::optional<int> leerCodigoColor()
{
    const auto text = readText(settingsPath(kColores));
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int v = text->trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

int asegurarCodigoColor()
{
    // The result can be ignored: if the file cannot be created, or holds no number, the fallback
    // below is 1 as well. An existing file without a number is not rewritten.
    ensureFile(settingsPath(kColores), QStringLiteral("1"));
    return leerCodigoColor().value_or(1);
}

} // namespace vf::settings
