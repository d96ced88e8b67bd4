/*
 * Reads and writes the small start-up files and works out where the data folder and its database
 * are. Both text files go through writeWhole, which replaces a file as a whole or leaves the old
 * one. The folder functions look only at file names on disk and never open a database. Read
 * failures come back as an empty optional and write failures as false, so the caller decides what
 * to tell the user.
 */
#include "core/startup/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace vf::startup {

namespace {
bool writeWhole(const QString& file, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit, so a full disk or a
    // kill midway leaves the previous content.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
} // namespace

QString parseConexion(const QString& text)
{
    QString joined = text;
    joined.remove(QLatin1Char('\r'));
    joined.remove(QLatin1Char('\n'));
    // Only the first "=" divides: "Conexion = C:\a=b.db" gives "C:\a=b.db".
    const qsizetype eq = joined.indexOf(QLatin1Char('='));
    return (eq < 0 ? joined : joined.mid(eq + 1)).trimmed();
}

std::optional<QString> readConexion(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseConexion(QString::fromUtf8(f.readAll()));
}

bool writeConexion(const QString& file, const QString& databasePath)
{
    if (databasePath.trimmed().isEmpty())
        return false;
    return GuardarArchivo(file, QStringLiteral("Conexion = ") + databasePath);
}

bool GuardarArchivo(const QString& file, const QString& text)
{
    return writeWhole(file, (text + QStringLiteral("\r\n")).toUtf8());
}

std::optional<bool> readSeteosAcceso(const QString& file)
{
    QFile f(file);
    if (!f.exists()) {
        writeWhole(file, QByteArray());
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = f.readAll();
    // The empty file made on the first call lands here on the next, so the option stays unset
    // until it is written.
    if (all.isEmpty())
        return std::nullopt;
    const QString line = QString::fromUtf8(all).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    // The match is exact: "false" or "False " with a trailing space reads as true.
    return line != QLatin1String("False");
}

bool writeSeteosAcceso(const QString& file, bool comprobarActualizaciones)
{
    return writeWhole(file, comprobarActualizaciones ? QByteArrayLiteral("True") : QByteArrayLiteral("False"));
}

bool isFirstStart(const QString& dataFolder)
{
    const QDir dir(dataFolder);
    // This file alone rules out a first start, since the database it names may lie in another
    // folder.
    if (dir.exists(kConexionFile))
        return false;
    return dir.entryList({ QStringLiteral("*.db"), QStringLiteral("*.mdb") }, QDir::Files).isEmpty();
}

QString soleDatabase(const QString& dataFolder)
{
    // QDir takes an empty path as the working directory, which would be searched instead.
    if (dataFolder.isEmpty())
        return {};
    const QDir dir(dataFolder);
    QStringList found;
    for (const QString& name : dir.entryList({ QStringLiteral("*.db"), QStringLiteral("*.mdb") }, QDir::Files))
        if (!name.contains(QLatin1String("BD_TMP"), Qt::CaseInsensitive))
            found << name;
    return found.size() == 1 ? dir.absoluteFilePath(found.first()) : QString();
}

QString newDatabasePath(const QString& dataFolder)
{
    const QDir dir(dataFolder);
    QString path = dir.filePath(QStringLiteral("velmor.db"));
    // With "velmor.db" and "velmor-2.db" present, n stops at 3 and "velmor-3.db" is returned.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("velmor-%1.db").arg(n));
    return path;
}

QString chooseDataFolder(const QString& programFolder, const QString& userDataFolder)
{
    if (!programFolder.isEmpty() && QFileInfo(programFolder).isDir()) {
        // Creating a real file tests the write permission; the probe deletes itself when it goes
        // out of scope.
        QTemporaryFile probe(QDir(programFolder).filePath(QStringLiteral(".vf-write-XXXXXX")));
        if (probe.open())
            return programFolder;
    }
    QDir().mkpath(userDataFolder);
    return userDataFolder;
}

} // namespace vf::startup
