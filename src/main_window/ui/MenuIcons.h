#pragma once

#include <QIcon>

namespace vf::mw {

// The command icons by image number (Lista_Iconos_Menu, numbered from 1).
QIcon menuIcon(int number);

} // namespace vf::mw
