#pragma once

#include <QString>

namespace vf::startup {

// Settings of the installation, kept outside the program's shared files in a file that
// only its owner can read: the database password (generated on first use) and the
// hosts and contact texts of the deployment. Never shown or logged.
class InstallSettings {
public:
    // Loads the file in `folder` ("instalacion.ini"), creating it with a new random
    // database password when it is missing. An empty folder means the user's config folder.
    static InstallSettings load(const QString& folder = {});
    static QString defaultFolder();

    const QString& databasePassword() const { return m_databasePassword; }
    QString updateHost; // the host the update check tests first
    QString supportContact; // the maker's support contact (status bar, "Ayuda no Disponible")
    // Page cache of the database connections in MB ("Base/Cache_MB"); load()
    // makes it the connections' default.
    int cacheMb = 256;
    QString filePath() const { return m_file; }
    bool save() const;

private:
    QString m_file;
    QString m_databasePassword;
};

// Eight random digits.
QString generateDatabasePassword();

} // namespace vf::startup
