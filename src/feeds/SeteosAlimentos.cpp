/*
 * Reads and writes the hidden captions through the settings helpers; reading makes sure the file
 * exists first, so a missing one still gives a list.
 */
#include "feeds/SeteosAlimentos.h"

#include "core/settings/SettingsFile.h"

namespace vf::feeds {

std::optional<QStringList> Leer_Seteos_Alimentos(const QString& path)
{
    if (!settings::ensureFile(path, QString()))
        return std::nullopt;
    return settings::readLines(path);
}

bool Guardar_Seteos_Alimentos(const QString& path, const QStringList& ocultas)
{
    return settings::writeLines(path, ocultas, true);
}

} // namespace vf::feeds
