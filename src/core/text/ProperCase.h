#pragma once

#include <QString>

namespace vf::text {

// Every word with its first letter in upper case and the others in lower case, as the
// fields of names and addresses store them ("ruta 8 km 20" is "Ruta 8 Km 20"); words are
// separated by blanks, tabs and line breaks, which stay as they are.
QString properCase(const QString& text);

} // namespace vf::text
