#pragma once

#include <QString>

#include <optional>

// The small files the program keeps in its data folder.
namespace vf::startup {

inline const QString kConexionFile = QStringLiteral("conexion.txt");
inline const QString kSeteosAccesoFile = QStringLiteral("Seteos_Acceso.ini");

// The database path of a "conexion.txt" text: lines joined, the text after the first
// "=", trimmed; without "=" the whole text, trimmed.
QString parseConexion(const QString& text);
// Reads "conexion.txt"; nothing when the file is missing or unreadable.
std::optional<QString> readConexion(const QString& file);
// Writes "Conexion = " + path. An empty path is refused and the file is left as it was.
bool writeConexion(const QString& file, const QString& databasePath);

// GuardarArchivo: replaces the file with the text and a line end; false on failure.
bool GuardarArchivo(const QString& file, const QString& text);

// "Seteos_Acceso.ini": the login's update-check option. Created empty when missing;
// nothing when the file holds no line, else false only for "False".
std::optional<bool> readSeteosAcceso(const QString& file);
bool writeSeteosAcceso(const QString& file, bool comprobarActualizaciones);

// A true first start: no "conexion.txt" and no database file (*.db, *.mdb) in the data folder.
// Only then is a new database created without asking.
bool isFirstStart(const QString& dataFolder);
// The data folder's one database file (*.db, *.mdb; not a "BD_TMP" compaction copy): its path,
// empty when there is none or more than one. A new database whose "conexion.txt" a kill cut
// short is found this way at the next start.
QString soleDatabase(const QString& dataFolder);
// The name a new database takes in the data folder: "velmor.db", or the first free
// "velmor-N.db".
QString newDatabasePath(const QString& dataFolder);

// The data folder: the program folder when writable, else the user's data folder.
QString chooseDataFolder(const QString& programFolder, const QString& userDataFolder);

} // namespace vf::startup
