/*
 * Parses cloud numbers in the C locale, so the user's decimal comma plays no part.
 */
#include "readings/NumeroNube.h"

#include <QLocale>

namespace vf::readings {

std::optional<double> Numero_De_Nube(const QString& texto)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(texto.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace vf::readings
