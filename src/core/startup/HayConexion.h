#pragma once

#include <QString>

namespace vf::startup {

// Hay_Conexion: whether a connection to the address can be made. An address that does
// not start with "http://" (compared in lower case) gets it in front, in the caller's
// variable too. Shows nothing; false on any failure.
// The attempt runs off the window thread (NetworkWait).
bool Hay_Conexion(QString& address, int timeoutMs = 3000);

// What the update check tells when it cannot look: no server or account set (and where they
// are set), and a server that cannot be reached.
QString Mensaje_Sin_Servidor_Actualizaciones();
QString Mensaje_Servidor_Actualizaciones_Inalcanzable(const QString& host);

} // namespace vf::startup
