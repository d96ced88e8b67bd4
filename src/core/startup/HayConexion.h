#pragma once

#include <QString>

namespace vf::startup {

// Hay_Conexion: whether a connection to the address can be made. An address that does
// not start with "http://" (compared in lower case) gets it in front, in the caller's
// variable too. Shows nothing; false on any failure.
bool Hay_Conexion(QString& address, int timeoutMs = 3000);

} // namespace vf::startup
