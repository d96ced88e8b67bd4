/*
 * Loads, repairs and writes the installation's ini file, which holds the database key together
 * with server, update, limit and tuning settings. load() decides first whether the file exists,
 * can be restored from its copy, or must be reported as missing; then it reads the values,
 * replacing unusable numbers with defaults, and passes the database ones on to the db layer. A key
 * is generated only for a new installation, since an existing database opens only with the key it
 * was made with. save() rewrites the whole file, and the copy follows once confirmKey() has been
 * called.
 */
#include "core/startup/InstallSettings.h"

#include "core/db/Connection.h"
#include "core/startup/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#include <unistd.h>

namespace vf::startup {

namespace {
const QString kFileName = QStringLiteral("instalacion.ini");
const QString kDefaultSupport = QStringLiteral("Soporte Velmor FeedLot: soporte@velmor.com.ar");
const QString kDefaultUpdateHost = QStringLiteral("www.velmor.com.ar");
constexpr int kDefaultCacheMb = 256;
constexpr int kMinCacheMb = 2;

// A value on one line, quoted so QSettings reads "/" and ";" back as they are.
QString iniText(QString v)
{
    // An empty value stays unquoted, so the key is written with nothing after the equals sign.
    if (v.isEmpty())
        return v;
    // A line break would end the entry and a double quote would end the quoted value, so they
    // become a blank and an apostrophe.
    v.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('"'), QLatin1Char('\''));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool writeOwnerOnly(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Set before the bytes are written, so the temporary file holding the key is already closed to
    // other users.
    f.setPermissions(kOwnerOnly);
    // The result needs no test here: QSaveFile remembers a write error and commit() then returns
    // false.
    f.write(bytes);
    if (!f.commit())
        return false;
    // Applied again to the file under its final name. If this fails the result is false although
    // the new contents are already in place.
    return QFile::setPermissions(path, kOwnerOnly);
}
void readUpdates(const QSettings& ini, UpdateSettings& u)
{
    const auto text = [&ini](const char* key) {
        return ini.value(QStringLiteral("Actualizaciones/") + QLatin1String(key)).toString().trimmed();
    };
    const auto number = [&ini](const char* key, int low, int high, int fallback) {
        bool ok = false;
        const int v = ini.value(QStringLiteral("Actualizaciones/") + QLatin1String(key)).toInt(&ok);
        // A value outside the range is dropped, not clamped: Segundos_Conexion=400 gives 15, not
        // 300.
        return ok && v >= low && v <= high ? v : fallback;
    };
    u.Usuario_Actualizaciones = text("Usuario_Actualizaciones");
    u.Clave_Actualizaciones = text("Clave_Actualizaciones");
    u.Carpeta_Actualizaciones = text("Carpeta_Actualizaciones");
    u.Codigo_Actualizacion = text("Codigo_Actualizacion");
    u.Codigo_Actualizacion_Dulsar = text("Codigo_Actualizacion_Dulsar");
    u.Direccion_Actualizaciones = text("Direccion_Actualizaciones");
    u.Pagina_Descarga = text("Pagina_Descarga");
    u.Sitio_Fabricante = text("Sitio_Fabricante");
    // On unless the file says exactly 0; a missing or empty entry also leaves it on.
    u.ftps = text("FTPS") != QLatin1String("0");
    u.connectSeconds = number("Segundos_Conexion", 1, 300, 15);
    u.transferSeconds = number("Segundos_Transferencia", 1, 3600, 60);
}

void readLimits(const QSettings& ini, PlausibleLimits& l)
{
    const PlausibleLimits d;
    const auto number = [&ini](const char* key, double low, double high, double fallback) {
        bool ok = false;
        const double v = ini.value(QStringLiteral("Limites/") + QLatin1String(key)).toDouble(&ok);
        return ok && v >= low && v <= high ? v : fallback;
    };
    l.kgCabMinimo = number("Kg_Cab_Minimo", l.kKgCabMinimoDesde, l.kKgCabMinimoHasta, d.kgCabMinimo);
    l.kgCabMaximo = number("Kg_Cab_Maximo", l.kKgCabMaximoDesde, l.kKgCabMaximoHasta, d.kgCabMaximo);
    // Each limit can lie in its own range and the pair still be crossed. Both then return to their
    // defaults, because replacing just one could leave them crossed.
    if (l.kgCabMinimo >= l.kgCabMaximo) {
        l.kgCabMinimo = d.kgCabMinimo;
        l.kgCabMaximo = d.kgCabMaximo;
    }
    l.kgStockMaximo = number("Kg_Stock_Maximo", l.kKgStockMaximoDesde, l.kKgStockMaximoHasta, d.kgStockMaximo);
}

QString limitsText(const PlausibleLimits& l)
{
    // The stock limit is written in fixed notation, since the default format keeps six significant
    // digits and would turn 1500000 into 1.5e+06. Decimals of that limit are rounded away.
    return QStringLiteral("[Limites]\nKg_Cab_Minimo=%1\nKg_Cab_Maximo=%2\nKg_Stock_Maximo=%3\n\n")
        .arg(QString::number(l.kgCabMinimo), QString::number(l.kgCabMaximo), QString::number(l.kgStockMaximo, 'f', 0));
}

QString updatesText(const UpdateSettings& u)
{
    // All values go into one arg() call, which fills the places in a single pass, so a password
    // containing "%1" is kept as typed. The seconds are formatted apart and joined afterwards for
    // the same reason.
    return QStringLiteral("[Actualizaciones]\nUsuario_Actualizaciones=%1\nClave_Actualizaciones=%2\n"
                          "Carpeta_Actualizaciones=%3\nCodigo_Actualizacion=%4\nCodigo_Actualizacion_Dulsar=%5\n"
                          "Direccion_Actualizaciones=%6\nPagina_Descarga=%7\nSitio_Fabricante=%8\nFTPS=%9\n")
               .arg(iniText(u.Usuario_Actualizaciones), iniText(u.Clave_Actualizaciones),
                   iniText(u.Carpeta_Actualizaciones), iniText(u.Codigo_Actualizacion),
                   iniText(u.Codigo_Actualizacion_Dulsar), iniText(u.Direccion_Actualizaciones),
                   iniText(u.Pagina_Descarga), iniText(u.Sitio_Fabricante),
                   u.ftps ? QStringLiteral("1") : QStringLiteral("0"))
        + QStringLiteral("Segundos_Conexion=%1\nSegundos_Transferencia=%2\n\n")
              .arg(QString::number(u.connectSeconds), QString::number(u.transferSeconds));
}
} // namespace

// Four 32-bit words from the system's random source give 128 bits as 32 hexadecimal digits. Each
// word is padded to eight, so 1a2b becomes 00001a2b and the length never varies. Such a key has no
// character that needs quoting, and save() writes it as it is.
QString generateDatabasePassword()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString s;
    for (quint32 w : words)
        s += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return s;
}

// Half of the physical memory in MB, used by load() as the upper bound for Cache_MB. With 2097152
// pages of 4096 bytes, 8 GB, the result is 4096. It is held between 2 and 1048576, and is 256 when
// the system does not tell its memory.
int maxCacheMb()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return kDefaultCacheMb;
    const qint64 halfMb = qint64(pages) * pageSize / 2 / (1024 * 1024);
    return int(std::clamp<qint64>(halfMb, kMinCacheMb, 1 << 20));
}

QString InstallSettings::defaultFolder()
{
    // The program's folder whatever program asks (the sample generator reads the same key).
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Velmor FeedLot"));
}

// Fits the Missing and Damaged states: any state other than Missing gets the text about a damaged
// file.
QString InstallSettings::damageText() const
{
    if (m_state == State::Missing)
        return QStringLiteral("No se encuentra el archivo de instalación \"%1\", que guarda la clave de la base de "
                              "datos, ni una copia legible en \"%2\".\r\nLa base de datos (\"%3\") solo se abre "
                              "con esa clave: coloque de nuevo el archivo (o su copia \"%2\") desde un respaldo y "
                              "vuelva a abrir el programa. No se escribió ningún archivo.")
            .arg(QDir::toNativeSeparators(m_file), QDir::toNativeSeparators(copyPath()),
                QDir::toNativeSeparators(m_database));
    return QStringLiteral("El archivo de instalación \"%1\" está dañado: no se puede leer la clave de la base de "
                          "datos.\r\nRestáurelo desde su copia \"%2\" o desde un respaldo y vuelva a abrir el "
                          "programa. El archivo no se modificó.")
        .arg(QDir::toNativeSeparators(m_file), QDir::toNativeSeparators(copyPath()));
}

QString InstallSettings::restoredText() const
{
    return QStringLiteral("No se encontró el archivo de instalación \"%1\": se restauró desde su copia \"%2\".")
        .arg(QDir::toNativeSeparators(m_file), QDir::toNativeSeparators(copyPath()));
}

QString InstallSettings::defaultMapService()
{
    return QStringLiteral("https://maps.google.com/maps");
}

// An empty folder means the default one; dataFolder tells whether a database may already exist. A
// result in state Missing or Damaged carries no key, and it returns before the db defaults are set
// and before save() could write.
InstallSettings InstallSettings::load(const QString& folder, const QString& dataFolder)
{
    InstallSettings s;
    s.m_database = dataFolder;
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    if (!QDir(dir).exists()) {
        QDir().mkpath(dir);
        // A folder of its own: nobody else can reach the file while it is being written.
        if (folder.isEmpty())
            QFile::setPermissions(dir, kOwnerOnly | QFileDevice::ExeOwner);
    }
    s.m_file = QDir(dir).filePath(kFileName);
    bool exists = QFileInfo::exists(s.m_file);
    if (!exists) {
        // The key is generated only when nothing could hold it: a copy is put back, and a
        // database without either is told and left alone.
        QFile copy(s.copyPath());
        // A copy that is absent, unreadable or empty gives no bytes and so does not count as
        // holding a key.
        const QByteArray bytes = copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
        const bool copyHasKey = !bytes.isEmpty()
            && !QSettings(s.copyPath(), QSettings::IniFormat)
                    .value(QStringLiteral("Base/Clave"))
                    .toString()
                    .trimmed()
                    .isEmpty();
        // Restored only if the copy's bytes were really written. If that write fails, the copy
        // still exists, so the next branch reports Missing instead of letting a new key be made.
        if (copyHasKey && writeOwnerOnly(s.m_file, bytes)) {
            s.m_state = State::Restored;
            // From here the restored file is treated as one that was there from the start,
            // including the page size rule for old files and the test for damage.
            exists = true;
        } else if (QFileInfo::exists(s.copyPath()) || (!dataFolder.isEmpty() && !isFirstStart(dataFolder))) {
            s.m_state = State::Missing;
            // The database the message names: the one "conexion.txt" names, else the folder's.
            const auto named
                = dataFolder.isEmpty() ? std::nullopt : readConexion(QDir(dataFolder).filePath(kConexionFile));
            s.m_database = named && !named->isEmpty() ? *named : dataFolder;
            return s;
        }
    }
    // A file that does not exist yet must be written even if every setting is at its default.
    bool dirty = !exists;
    {
        // The inner block ends the life of this QSettings before save() replaces the file it
        // reads.
        QSettings ini(s.m_file, QSettings::IniFormat);
        s.m_databasePassword = ini.value(QStringLiteral("Base/Clave")).toString().trimmed();
        s.updateHost = ini.value(QStringLiteral("Servidores/Actualizaciones"), kDefaultUpdateHost).toString();
        s.supportContact = ini.value(QStringLiteral("Soporte/Contacto"), kDefaultSupport).toString();
        s.cloudHost = ini.value(QStringLiteral("Servidores/Nube")).toString().trimmed();
        s.downloadLocation = ini.value(QStringLiteral("Servidores/Descargas")).toString().trimmed();
        const QString mapa = ini.value(QStringLiteral("Servidores/Mapa")).toString().trimmed();
        // Strict parsing refuses malformed addresses instead of correcting them. Anything that is
        // not http or https leaves the map service at its preset value.
        const QUrl url(mapa, QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
            s.mapService = mapa;
        bool ok = false;
        readUpdates(ini, s.updates);
        readLimits(ini, s.limites);
        // A missing entry or a non-number clears ok, and a number out of range fails the test, so
        // in both cases the preset stays. Cache_MB=1 is ignored, for example. The three settings
        // below work alike.
        const int cache = ini.value(QStringLiteral("Base/Cache_MB")).toInt(&ok);
        if (ok && cache >= kMinCacheMb && cache <= maxCacheMb())
            s.cacheMb = cache;
        const int seconds = ini.value(QStringLiteral("Base/Segundos_Consulta")).toInt(&ok);
        if (ok && seconds >= 1 && seconds <= 3600)
            s.userQuerySeconds = seconds;
        const int limit = ini.value(QStringLiteral("Base/Limite_Recuperacion_MB")).toInt(&ok);
        if (ok && limit >= 1 && limit <= 1048576)
            s.restoreLimitMb = limit;
        const int mb = ini.value(QStringLiteral("Base/MB_Consulta")).toInt(&ok);
        if (ok && mb >= 16 && mb <= 65536)
            s.userQueryMb = mb;
        // A file written before the setting belongs to an installation whose files have 1 KB pages.
        const QVariant page = ini.value(QStringLiteral("Base/Tamano_Pagina"));
        // Three outcomes: a known size is taken; an existing file without the entry gets the old
        // size; a new file, or an entry with an unknown value, gets the new size.
        const int bytes = page.toInt(&ok);
        if (ok && (bytes == db::kOldPageSize || bytes == db::kNewPageSize))
            s.pageSize = bytes;
        else
            s.pageSize = exists && !page.isValid() ? db::kOldPageSize : db::kNewPageSize;
        // Writes the chosen size down, so later starts read it instead of deducing it again.
        dirty = dirty || !page.isValid();
        // An existing file that cannot be parsed, or has no key, counts as damaged. A new file has
        // no key yet either, hence the test of exists.
        if (exists && (ini.status() != QSettings::NoError || s.m_databasePassword.isEmpty())) {
            s.m_state = State::Damaged;
            s.m_databasePassword.clear();
            return s; // never written over: the database needs the key it held
        }
        // Entries whose absence shows an older file; one missing entry is enough for save() to
        // write out all sections. Segundos_Conexion stands for the whole updates section and
        // Kg_Stock_Maximo for the limits. A setting added later needs its own test here to appear
        // in existing files.
        dirty = dirty || !ini.contains(QStringLiteral("Soporte/Contacto"))
            || !ini.contains(QStringLiteral("Base/Limite_Recuperacion_MB"))
            || !ini.contains(QStringLiteral("Base/MB_Consulta"))
            || !ini.contains(QStringLiteral("Actualizaciones/Segundos_Conexion"))
            || !ini.contains(QStringLiteral("Limites/Kg_Stock_Maximo"));
    }
    if (!exists) {
        // Must come before save(), which refuses to write without a key.
        s.m_databasePassword = generateDatabasePassword();
        s.m_state = State::Created;
    }
    db::setDefaultCacheMb(s.cacheMb);
    db::setDefaultUserQuerySeconds(s.userQuerySeconds);
    // Widened before multiplying: 2048 MB is already 2147483648 bytes, one more than a 32-bit int
    // holds, and up to 65536 MB is accepted.
    db::setDefaultUserQueryBytes(qint64(s.userQueryMb) * 1024 * 1024);
    db::setDefaultPageSize(s.pageSize);
    // A file that needs no rewriting still has its permissions narrowed, in case it was put there
    // with wider ones.
    if (dirty)
        s.save();
    else
        QFile::setPermissions(s.m_file, kOwnerOnly);
    return s;
}

bool InstallSettings::save() const
{
    // Keeps an object whose key load() cleared as damaged from overwriting the file that may still
    // be repaired.
    if (m_databasePassword.isEmpty())
        return false;
    // Written by hand so the file never exists with wider permissions.
    QString text;
    text += QStringLiteral("[Base]\nClave=%1\nCache_MB=%2\nTamano_Pagina=%3\nSegundos_Consulta=%4\n"
                           "Limite_Recuperacion_MB=%5\nMB_Consulta=%6\n\n")
                .arg(m_databasePassword, QString::number(cacheMb), QString::number(pageSize),
                    QString::number(userQuerySeconds), QString::number(restoreLimitMb), QString::number(userQueryMb));
    text += QStringLiteral("[Servidores]\nActualizaciones=%1\nNube=%2\nDescargas=%3\nMapa=%4\n\n")
                .arg(updateHost, iniText(cloudHost), iniText(downloadLocation), iniText(mapService));
    text += updatesText(updates);
    text += limitsText(limites);
    QString contact = supportContact;
    // The contact is quoted even when empty, unlike the values that go through iniText.
    contact.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += QStringLiteral("[Soporte]\nContacto=\"%1\"\n").arg(contact.replace(QLatin1Char('"'), QLatin1Char('\'')));
    // The same bytes go to both files. The main file comes first, and if it fails the copy is left
    // as it was.
    const QByteArray bytes = text.toUtf8();
    // A key that has not opened a database never replaces the copy.
    return writeOwnerOnly(m_file, bytes) && (!m_keyConfirmed || writeOwnerOnly(copyPath(), bytes));
}

// To be called once the key has opened the database. The flag stays set, so later calls of save()
// on this object refresh the copy too, even if this first one fails.
bool InstallSettings::confirmKey()
{
    if (m_databasePassword.isEmpty())
        return false;
    m_keyConfirmed = true;
    return save();
}

} // namespace vf::startup
