#pragma once

#include "core/services/PlausibleLimits.h"

#include <QString>

namespace vf::startup {

// The update check's account and addresses ("[Actualizaciones]"); nothing is built in.
// Owner-only like the rest of the file: never shown or logged.
struct UpdateSettings {
    QString Usuario_Actualizaciones;
    QString Clave_Actualizaciones;
    QString Carpeta_Actualizaciones;
    QString Codigo_Actualizacion;
    QString Codigo_Actualizacion_Dulsar;
    QString Direccion_Actualizaciones;
    QString Pagina_Descarga;
    QString Sitio_Fabricante;
    bool ftps = true; // the login goes over TLS when the server offers it
    int connectSeconds = 15; // 1 to 300
    int transferSeconds = 60; // 1 to 3600
};

// Settings of the installation, kept outside the program's shared files in a file that
// only its owner can read: the database password (generated at the first start) and the
// hosts and contact texts of the deployment. Never shown or logged.
class InstallSettings {
public:
    enum class State {
        Read, // the file was there and its key was read
        Created, // a true first start (no file, no copy, no database): a new key was written
        Restored, // the file was missing and was written again from its copy
        Damaged, // the file is there but its key cannot be read: nothing was written
        Missing, // neither the file nor a readable copy, and a database exists: nothing written
    };

    // Loads "instalacion.ini" from `folder` (empty: the user's config folder). A key is
    // generated only on a true first start: no file, no copy and no database in `dataFolder`
    // (startup::isFirstStart; an empty dataFolder names none). A missing file with its copy is
    // written again from the copy; a file whose key cannot be read, or a database without file
    // and copy, is left as it is (Damaged, Missing), since the database opens only with its key.
    static InstallSettings load(const QString& folder = {}, const QString& dataFolder = {});
    static QString defaultFolder();

    State state() const { return m_state; }
    // Whether the program can go on: the key is there.
    bool usable() const { return m_state != State::Damaged && m_state != State::Missing; }
    // What to tell the user when it cannot (which file, where its copy should be, what to do),
    // or that the file was restored from its copy.
    QString damageText() const;
    QString restoredText() const;

    const QString& databasePassword() const { return m_databasePassword; }
    QString updateHost; // the host the update check tests first
    UpdateSettings updates;
    // The cloud service's host, whose "/zadevizo.php" is the default service address of the
    // settings dialog ("Servidores/Nube"), and the web folder the installers are offered from
    // ("Servidores/Descargas"). Empty unless the installation names them.
    QString cloudHost;
    QString downloadLocation;
    // The web map the GPS buttons open, with the position as the query key "q" ("Servidores/Mapa").
    QString mapService = defaultMapService();
    static QString defaultMapService();
    QString supportContact; // the maker's support contact (status bar, "Ayuda no Disponible")
    // The ranges of typed weights and quantities ("[Limites]": Kg_Cab_Minimo, Kg_Cab_Maximo,
    // Kg_Stock_Maximo), each read within its bounds, else its default.
    PlausibleLimits limites;
    // Page cache of the database connections in MB ("Base/Cache_MB", between 2 and half the
    // machine's memory, else 256); load() makes it the connections' default.
    int cacheMb = 256;
    // How long user SQL (reports, the SQL window) may run, in seconds ("Base/Segundos_Consulta",
    // 1 to 3600, else 60); load() makes it the connections' limit.
    int userQuerySeconds = 60;
    // The most a restore may extract from a backup cabinet, in MB ("Base/Limite_Recuperacion_MB",
    // 1 to 1048576, else 1024): a small cabinet can hold gigabytes of repeated bytes.
    int restoreLimitMb = 1024;
    // How much memory the rows of user SQL may take, in MB ("Base/MB_Consulta", 16 to 65536,
    // else 512); load() makes it the connections' limit.
    int userQueryMb = 512;
    // Encrypted page size of the installation's database files in bytes ("Base/Tamano_Pagina":
    // 4096 for a new installation, 1024 for one whose file predates the setting, until its
    // database is compacted); load() makes it the size files are opened with first.
    int pageSize = 4096;
    QString filePath() const { return m_file; }
    // The copy beside the file: written with it once its key has opened a database.
    QString copyPath() const { return m_file + QStringLiteral(".bak"); }
    bool save() const;
    // The key opened a database: from now on the copy is written with the file (now too).
    bool confirmKey();

private:
    QString m_file;
    QString m_database; // where the database is: its folder, or the file conexion.txt names
    QString m_databasePassword;
    State m_state = State::Read;
    bool m_keyConfirmed = false;
};

// 128 random bits from the system's generator, as 32 hexadecimal digits.
QString generateDatabasePassword();

// The page-cache setting's bounds in MB: 2 and half the machine's memory.
int maxCacheMb();

} // namespace vf::startup
