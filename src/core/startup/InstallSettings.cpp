#include "core/startup/InstallSettings.h"

#include "core/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace vf::startup {

namespace {
const QString kFileName = QStringLiteral("instalacion.ini");
const QString kDefaultSupport = QStringLiteral("Soporte Velmor FeedLot: soporte@velmor.com.ar");
const QString kDefaultUpdateHost = QStringLiteral("www.velmor.com.ar");

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

QString generateDatabasePassword()
{
    QString s;
    for (int i = 0; i < 8; ++i)
        s += QChar(QLatin1Char('0' + QRandomGenerator::system()->bounded(10)));
    return s;
}

QString InstallSettings::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

InstallSettings InstallSettings::load(const QString& folder)
{
    InstallSettings s;
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    if (!QDir(dir).exists()) {
        QDir().mkpath(dir);
        // A folder of its own: nobody else can reach the file while it is being written.
        if (folder.isEmpty())
            QFile::setPermissions(dir, kOwnerOnly | QFileDevice::ExeOwner);
    }
    s.m_file = QDir(dir).filePath(kFileName);
    bool dirty = false;
    {
        QSettings ini(s.m_file, QSettings::IniFormat);
        s.m_databasePassword = ini.value(QStringLiteral("Base/Clave")).toString();
        s.updateHost = ini.value(QStringLiteral("Servidores/Actualizaciones"), kDefaultUpdateHost).toString();
        s.supportContact = ini.value(QStringLiteral("Soporte/Contacto"), kDefaultSupport).toString();
        bool ok = false;
        const int cache = ini.value(QStringLiteral("Base/Cache_MB")).toInt(&ok);
        if (ok && cache > 0)
            s.cacheMb = cache;
        dirty = !ini.contains(QStringLiteral("Base/Clave")) || !ini.contains(QStringLiteral("Soporte/Contacto"));
    }
    if (s.m_databasePassword.isEmpty()) {
        s.m_databasePassword = generateDatabasePassword();
        dirty = true;
    }
    db::setDefaultCacheMb(s.cacheMb);
    if (dirty)
        s.save();
    else
        QFile::setPermissions(s.m_file, kOwnerOnly);
    return s;
}

bool InstallSettings::save() const
{
    // Written by hand so the file never exists with wider permissions.
    QString text;
    text += QStringLiteral("[Base]\nClave=%1\nCache_MB=%2\n\n").arg(m_databasePassword, QString::number(cacheMb));
    text += QStringLiteral("[Servidores]\nActualizaciones=%1\n\n").arg(updateHost);
    QString contact = supportContact;
    contact.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += QStringLiteral("[Soporte]\nContacto=\"%1\"\n").arg(contact.replace(QLatin1Char('"'), QLatin1Char('\'')));
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(kOwnerOnly);
    f.write(text.toUtf8());
    if (!f.commit())
        return false;
    return QFile::setPermissions(m_file, kOwnerOnly);
}

} // namespace vf::startup
