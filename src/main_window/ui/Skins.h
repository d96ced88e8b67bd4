#pragma once

#include <QString>

namespace vf::mw {

// The five looks of "Vistas": 0 Vista (dark), 1 Blue, 2 Silver, 3 XP, 4 Sistema.
void applySkin(int indice);
// A style sheet file chosen by the user; false when it cannot be read.
bool applySkinFile(const QString& path);
QString skinName(int indice);

} // namespace vf::mw
