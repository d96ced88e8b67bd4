#pragma once

#include <QString>

namespace vf::cloud {

inline constexpr int kLimiteRespuestaMBPorDefecto = 32;

// Settings of the cloud exchange, read again at every opening of an exchange.
// The first four come from the settings row (the main window copies them in at
// start and after the settings dialog saves); the others are the client's own
// settings, kept in a settings file of their own. None has a built-in account.
struct Ajustes_Nube {
    // Settings row.
    QString Modo_Nube; // "ODBC" selects ODBC mode (exact); anything else, web mode
    QString Servidor_Nube; // host, optionally "/" and the main endpoint's path
    QString Cliente_Nube; // client number (digits)
    QString Clave_Nube; // account password

    // ODBC mode.
    QString Base_Nube_Principal; // main remote database
    QString Base_Nube_Compartida; // report library's database
    QString Base_Lecturas; // bunk-readings database
    QString Usuario_Base_Nube;
    QString Clave_Base_Nube;
    QString Driver_Odbc_Nube = QStringLiteral("MySQL ODBC 3.51 Driver");
    int Puerto_Nube = 3306;

    // Web mode.
    QString Usuario_Http_Nube; // HTTP account offered by download exchanges; may be empty
    QString Clave_Http_Nube;
    QString Servidor_Lecturas; // bunk-readings endpoint address; empty: the main endpoint

    // Both modes: seconds to wait for a connection, and for a whole request or statement.
    int Segundos_Conexion_Nube = 15;
    int Segundos_Respuesta_Nube = 120;
    // The largest reply taken, in bytes (Limite_Respuesta_MB in the file): a reply that
    // would pass it ends the exchange with a failure before it is all read.
    qint64 Limite_Respuesta_Bytes = qint64(kLimiteRespuestaMBPorDefecto) * 1024 * 1024;
};

// The ranges of the numeric settings; a value read outside its range keeps the default.
inline constexpr int kPuertoMinimo = 1;
inline constexpr int kPuertoMaximo = 65535;
inline constexpr int kSegundosConexionMaximo = 300;
inline constexpr int kSegundosRespuestaMaximo = 3600;
inline constexpr int kLimiteRespuestaMBMaximo = 2048;

// The client's own settings in force (the settings-row fields here are not read).
Ajustes_Nube& ajustesNube();
// What an exchange uses: ajustesNube() with the four settings-row fields taken
// from the shared settings.
Ajustes_Nube ajustesEnVigor();

// The client's own settings (all but the settings row) from and to a settings
// file. The file holds passwords: it is written readable by its owner only,
// and replaced atomically.
void cargarAjustesNube(Ajustes_Nube& ajustes, const QString& archivo);
bool guardarAjustesNube(const Ajustes_Nube& ajustes, const QString& archivo);
// The reply limit in whole MB, as the file and the remote-account dialog hold it.
int Limite_Respuesta_MB(const Ajustes_Nube& a);
// The program's file of those settings: "nube.ini" in the installation
// settings' folder (or in `carpeta` when given).
QString archivoAjustesNube(const QString& carpeta = {});

// Host part of a service address: the text before its first "/", or all of it.
QString Parte_Host(const QString& servidor);

} // namespace vf::cloud
