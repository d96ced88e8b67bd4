#pragma once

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
        Created, // there was no file: a new key was generated and written
        Damaged, // the file is there but its key cannot be read: nothing was written
    };

    // Loads "instalacion.ini" from `folder` (empty: the user's config folder). A key is
    // generated only when the file does not exist; a file whose key cannot be read is left
    // as it is (state Damaged), since the database can only be opened with that key.
    static InstallSettings load(const QString& folder = {});
    static QString defaultFolder();

    State state() const { return m_state; }
    // What to tell the user about a damaged file: which file, and what to do.
    QString damageText() const;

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
    // Page cache of the database connections in MB ("Base/Cache_MB", between 2 and half the
    // machine's memory, else 256); load() makes it the connections' default.
    int cacheMb = 256;
    // How long user SQL (reports, the SQL window) may run, in seconds ("Base/Segundos_Consulta",
    // 1 to 3600, else 60); load() makes it the connections' limit.
    int userQuerySeconds = 60;
    // How much memory the rows of user SQL may take, in MB ("Base/MB_Consulta", 16 to 65536,
    // else 512); load() makes it the connections' limit.
    int userQueryMb = 512;
    // Encrypted page size of the installation's database files in bytes ("Base/Tamano_Pagina":
    // 4096 for a new installation, 1024 for one whose file predates the setting, until its
    // database is compacted); load() makes it the size files are opened with first.
    int pageSize = 4096;
    QString filePath() const { return m_file; }
    // The copy written beside the file each time it is written.
    QString copyPath() const { return m_file + QStringLiteral(".bak"); }
    bool save() const;

private:
    QString m_file;
    QString m_databasePassword;
    State m_state = State::Read;
};

// 128 random bits from the system's generator, as 32 hexadecimal digits.
QString generateDatabasePassword();

// The page-cache setting's bounds in MB: 2 and half the machine's memory.
int maxCacheMb();

} // namespace vf::startup
