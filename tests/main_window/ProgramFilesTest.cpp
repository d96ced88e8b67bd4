/*
 * Checks the files and settings the program relies on at start-up, from the path of the database
 * to the key that opens it, along with password checks and a probe for a reachable host. Most
 * tests put chosen bytes in a temporary folder, call the loader, and then compare both its answer
 * and what is left on disk. The second half matters as much as the first, because overwriting a
 * key file could lock a database for good. Loading the installation settings also changes defaults
 * shared by all connections, so the test of the numeric settings puts those back as it goes.
 */
#include "core/startup/ProgramFiles.h"
#include "core/db/Connection.h"
#include "core/startup/HayConexion.h"
#include "core/startup/InstallSettings.h"
#include "core/startup/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace vf::startup;

TEST(ConexionFile, PathIsTheTrimmedTextAfterTheFirstEquals)
{
    // Only the first equals sign splits the text, so the one inside "a=b" stays in the path. Text
    // without an equals sign is taken whole as the path, and empty text gives an empty path.
    struct Case {
        const char* text;
        const char* path;
    } cases[] = {
        { "Conexion = /datos/base.db\r\n", "/datos/base.db" },
        { "Conexion =/datos/base.db\r\n", "/datos/base.db" }, // no space: the first character stays
        { "Conexion = C:\\a=b\\base.mdb", "C:\\a=b\\base.mdb" },
        { "Conexion = /datos/\r\nbase.db", "/datos/base.db" }, // lines joined without separators
        { "/sin/igual.db", "/sin/igual.db" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseConexion(QString::fromUtf8(c.text)), QString::fromUtf8(c.path));
    }
}

TEST(ConexionFile, WriteReadsBackAndACancelledChoiceKeepsTheFile)
{
    QTemporaryDir dir;
    const QString f = dir.filePath(kConexionFile);
    // A missing file gives no value at all, which a caller can tell apart from a file holding an
    // empty path.
    EXPECT_FALSE(readConexion(f).has_value());
    ASSERT_TRUE(writeConexion(f, QStringLiteral("/x/base.db")));
    QFile raw(f);
    // Opened without the text flag, so the line ending is compared exactly as it is on disk.
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("Conexion = /x/base.db\r\n"));
    raw.close();
    // An empty path stands for the cancelled choice: the call returns false and the earlier path
    // must still be readable.
    EXPECT_FALSE(writeConexion(f, QString()));
    EXPECT_EQ(readConexion(f).value(), QStringLiteral("/x/base.db"));
}

// Only a folder with neither "conexion.txt" nor a database file is a first start.
TEST(ConexionFile, AFirstStartIsOnlyAnEmptyDataFolder)
{
    // The name "velmor.db.part" does not count as a database, while "conexion.txt" counts by
    // merely existing, even with nothing in it.
    const struct {
        const char* name;
        std::vector<const char*> files;
        bool first;
    } cases[] = {
        { "empty folder", {}, true },
        { "settings only", { "Seteos.ini", "velmor.db.part" }, true }, // an interrupted creation
        { "empty conexion.txt", { "conexion.txt" }, false },
        { "a database without conexion.txt", { "velmor.db" }, false },
        { "an old database", { "Base.mdb" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const char* f : c.files) {
            QFile file(dir.filePath(QString::fromLatin1(f)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(isFirstStart(dir.path()), c.first);
    }
    QTemporaryDir dir;
    // The proposed name is one that is still free, so creating a database does not land on an
    // existing one: velmor.db at first, velmor-2.db once that is taken.
    EXPECT_EQ(newDatabasePath(dir.path()), dir.filePath(QStringLiteral("velmor.db")));
    // The temporary QFile closes at the end of the statement and leaves an empty file; its
    // existence is enough to take the name.
    QFile(dir.filePath(QStringLiteral("velmor.db"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(newDatabasePath(dir.path()), dir.filePath(QStringLiteral("velmor-2.db")));
}

TEST(SeteosAcceso, CreatedEmptyThenFalseOnlyForFalse)
{
    QTemporaryDir dir;
    const QString f = dir.filePath(kSeteosAccesoFile);
    // Reading a missing file has a side effect: it returns no value but creates the file.
    EXPECT_FALSE(readSeteosAcceso(f).has_value());
    EXPECT_TRUE(QFile::exists(f));
    ASSERT_TRUE(writeSeteosAcceso(f, false));
    EXPECT_EQ(readSeteosAcceso(f), std::optional<bool>(false));
    ASSERT_TRUE(writeSeteosAcceso(f, true));
    EXPECT_EQ(readSeteosAcceso(f), std::optional<bool>(true));
    // Text that is neither of the two written values reads as true, so only a stored false turns
    // the setting off.
    QFile w(f);
    w.open(QIODevice::WriteOnly);
    w.write("cualquiera");
    w.close();
    EXPECT_EQ(readSeteosAcceso(f), std::optional<bool>(true));
}

TEST(PasswordHash, HashVerifiesOnlyTheSamePasswordAndClearComparesWhole)
{
    // The password holds a quote, a percent sign and an underscore, which mean something in SQL,
    // so a check that treated them as syntax or wildcards would show up here.
    const QString h = hashPassword(QStringLiteral("s3cr'%_"), 1000);
    EXPECT_TRUE(isPasswordHash(h));
    // Two hashes of one password differ, so stored hashes cannot be compared for equality; a check
    // has to go through verifyPassword.
    EXPECT_NE(h, hashPassword(QStringLiteral("s3cr'%_"), 1000)); // salted
    EXPECT_TRUE(verifyPassword(QStringLiteral("s3cr'%_"), h));
    EXPECT_FALSE(verifyPassword(QStringLiteral("s3cr'%"), h));
    EXPECT_FALSE(verifyPassword(QStringLiteral("S3CR'%_"), h));
    // A stored value that is not in hash form is compared as clear text, over its whole length:
    // "ab" does not match "abc", and neither does a lone "%".
    EXPECT_TRUE(verifyPassword(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("ab"), QStringLiteral("abc")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("%"), QStringLiteral("abc")));
    // A value with the hash prefix but unreadable fields matches nothing, not even an empty
    // password.
    EXPECT_FALSE(verifyPassword(QString(), QStringLiteral("pbkdf2-sha256$x$y$z")));
}

TEST(InstallSettings, GeneratesAnOwnerOnlyPasswordOnceAndKeepsIt)
{
    QTemporaryDir dir;
    const InstallSettings a = InstallSettings::load(dir.path());
    EXPECT_EQ(a.state(), InstallSettings::State::Created);
    // 128 random bits.
    EXPECT_EQ(a.databasePassword().size(), 32);
    // Lower-case hexadecimal only: 32 digits of 4 bits each make up the 128 bits.
    bool hex = true;
    for (QChar ch : a.databasePassword())
        hex = hex && QStringLiteral("0123456789abcdef").contains(ch);
    EXPECT_TRUE(hex);
    // The unnamed temporary folder lives until the end of the statement, so it still exists while
    // load runs. A different folder must get a different key.
    EXPECT_NE(InstallSettings::load(QTemporaryDir().path()).databasePassword(), a.databasePassword());
    // Loading alone does not write the copy; confirmKey does, and it has to run before the
    // permissions of both files can be checked.
    InstallSettings confirmed = InstallSettings::load(dir.path());
    ASSERT_TRUE(confirmed.confirmKey());
    for (const QString& f : { a.filePath(), a.copyPath() }) {
        SCOPED_TRACE(f.toStdString());
        const auto perms = QFile::permissions(f);
        EXPECT_TRUE(perms & QFileDevice::ReadOwner);
        EXPECT_FALSE(perms
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    }
    // With the file in place, a later load reads the key instead of making one.
    const InstallSettings b = InstallSettings::load(dir.path());
    EXPECT_EQ(b.state(), InstallSettings::State::Read);
    EXPECT_EQ(b.databasePassword(), a.databasePassword());
    EXPECT_FALSE(b.supportContact.isEmpty());
}

// The cloud host and the download folder: nothing built in, and what is set reads back whole.
TEST(InstallSettings, CloudHostAndDownloadFolder)
{
    QTemporaryDir dir;
    InstallSettings a = InstallSettings::load(dir.path());
    EXPECT_TRUE(a.cloudHost.isEmpty());
    EXPECT_TRUE(a.downloadLocation.isEmpty());
    // The download text holds a colon, slashes, a semicolon and an equals sign, characters at
    // which an INI value could be cut if it were written without quoting or escaping.
    a.cloudHost = QStringLiteral("nube.korvex.com.ar");
    a.downloadLocation = QStringLiteral("https://descargas.korvex.com.ar/odbc;v=3");
    ASSERT_TRUE(a.save());
    const InstallSettings b = InstallSettings::load(dir.path());
    EXPECT_EQ(b.cloudHost, a.cloudHost);
    EXPECT_EQ(b.downloadLocation, a.downloadLocation);
    // Saving the other settings must carry the key along unchanged.
    EXPECT_EQ(b.databasePassword(), a.databasePassword());
}

namespace {
// The file closes as f goes out of scope, so a load that follows sees all the bytes.
QByteArray writeIni(const QTemporaryDir& dir, const QByteArray& bytes)
{
    QFile f(dir.filePath(QStringLiteral("instalacion.ini")));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return bytes;
}
// A file that cannot be opened gives an empty array, the same as an empty file, so the tests check
// separately whether a file exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

// An older installation's key keeps working; a file whose key cannot be read is never written
// over (the database can only be opened with that key) and is reported.
TEST(InstallSettings, AnExistingKeyKeepsWorkingAndADamagedFileIsLeftAlone)
{
    {
        // A key in the file is taken as it stands; it need not have the 32 digits of a generated
        // one.
        QTemporaryDir dir;
        writeIni(dir, "[Base]\nClave=12345678\n\n[Soporte]\nContacto=x\n");
        const InstallSettings s = InstallSettings::load(dir.path());
        EXPECT_EQ(s.state(), InstallSettings::State::Read);
        EXPECT_EQ(s.databasePassword(), QStringLiteral("12345678"));
    }
    // The garbage is given an explicit length because it contains a zero byte, at which a plain C
    // string would end. A missing key and an empty key both count as damage.
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        { "empty", QByteArray() },
        { "garbage", QByteArray("\x01\xff\x00\x7f[[[=\n\x00", 11) },
        { "no key", "[Base]\nCache_MB=64\n" },
        { "empty key", "[Base]\nClave=\n" },
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        QTemporaryDir dir;
        writeIni(dir, d.bytes);
        const InstallSettings s = InstallSettings::load(dir.path());
        EXPECT_EQ(s.state(), InstallSettings::State::Damaged);
        EXPECT_TRUE(s.databasePassword().isEmpty());
        EXPECT_EQ(readAll(s.filePath()), d.bytes) << "untouched";
        EXPECT_FALSE(QFile::exists(s.copyPath()));
        EXPECT_TRUE(s.damageText().contains(QDir::toNativeSeparators(s.filePath())));
        // save must refuse in this state, and the file is compared once more to show that the
        // refused call did not truncate it.
        EXPECT_FALSE(s.save());
        EXPECT_EQ(readAll(s.filePath()), d.bytes);
    }
}

// The key file and its copy at start. A new key only on a true first start; a lost file comes
// back from its copy; with neither and a database in the data folder nothing is written; and the
// copy is written only from a key that opened a database (confirmKey).
TEST(InstallSettings, TheKeyIsMadeOnlyOnATrueFirstStartAndTheCopyOnlyFromAWorkingKey)
{
    const QByteArray good = "[Base]\nClave=clave-de-la-base\n\n[Soporte]\nContacto=x\n";
    const QByteArray older = "[Base]\nClave=clave-anterior\n";
    const QByteArray garbage = "[[[\x01";
    // What the data folder holds: nothing, a database file, or a "conexion.txt" that names a
    // database elsewhere.
    enum class Db { None, File, Conexion };
    // An absent optional means that the file does not exist, which differs from an empty file. A
    // damaged copy alone is enough to prevent a new key, even with no database: that case expects
    // Missing, not Created.
    const struct {
        const char* name;
        std::optional<QByteArray> ini, bak;
        Db db;
        InstallSettings::State state;
        const char* key; // "" a new one, nullptr none
    } cases[] = {
        { "true first start", {}, {}, Db::None, InstallSettings::State::Created, "" },
        { "no file nor copy, a database", {}, {}, Db::File, InstallSettings::State::Missing, nullptr },
        { "no file nor copy, conexion.txt", {}, {}, Db::Conexion, InstallSettings::State::Missing, nullptr },
        { "no file, its copy, a database", {}, good, Db::File, InstallSettings::State::Restored, "clave-de-la-base" },
        { "no file, its copy", {}, good, Db::None, InstallSettings::State::Restored, "clave-de-la-base" },
        { "no file, a damaged copy", {}, garbage, Db::File, InstallSettings::State::Missing, nullptr },
        { "no file, a damaged copy, no database", {}, garbage, Db::None, InstallSettings::State::Missing, nullptr },
        { "the file and an older copy", good, older, Db::File, InstallSettings::State::Read, "clave-de-la-base" },
        { "a damaged file and its copy", garbage, good, Db::File, InstallSettings::State::Damaged, nullptr },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir, data;
        const QString ini = dir.filePath(QStringLiteral("instalacion.ini"));
        const QString bak = ini + QStringLiteral(".bak");
        // A failed ASSERT_TRUE returns only from this lambda, not from the test.
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (k.ini)
            write(ini, *k.ini);
        if (k.bak)
            write(bak, *k.bak);
        if (k.db == Db::File)
            write(QDir(data.path()).filePath(QStringLiteral("velmor.db")), "x");
        if (k.db == Db::Conexion)
            write(QDir(data.path()).filePath(QStringLiteral("conexion.txt")), "Conexion = /otra/base.db\r\n");

        // The data folder is passed too, since its contents are what tell a true first start from
        // a lost key file.
        InstallSettings s = InstallSettings::load(dir.path(), data.path());
        EXPECT_EQ(s.state(), k.state);
        EXPECT_EQ(s.usable(), k.key != nullptr);
        if (!k.key) {
            EXPECT_TRUE(s.databasePassword().isEmpty());
            // Without a usable key the folder must stay as it was: absent files stay absent, and
            // present ones keep their bytes.
            EXPECT_EQ(QFile::exists(ini), k.ini.has_value()) << "nothing written";
            if (k.ini) {
                EXPECT_EQ(readAll(ini), *k.ini);
            }
            if (k.bak) {
                EXPECT_EQ(readAll(bak), *k.bak);
            }
            EXPECT_EQ(QFile::exists(bak), k.bak.has_value());
            EXPECT_TRUE(s.damageText().contains(QDir::toNativeSeparators(ini)));
            EXPECT_TRUE(s.damageText().contains(QDir::toNativeSeparators(bak)));
            // When "conexion.txt" names the database, the message must give that path too, so the
            // user knows which database needs the key.
            if (k.db == Db::Conexion) {
                EXPECT_TRUE(s.damageText().contains(QDir::toNativeSeparators(QStringLiteral("/otra/base.db"))));
            }
            // There is no key to confirm, so the call fails; the checks after this block need a
            // key, hence the continue.
            EXPECT_FALSE(s.confirmKey());
            continue;
        }
        // Tests the first character: an empty string marks a generated key, whose text is unknown,
        // so only its length is checked.
        if (*k.key) {
            EXPECT_EQ(s.databasePassword(), QString::fromLatin1(k.key));
        } else {
            EXPECT_EQ(s.databasePassword().size(), 32);
        }
        // Restoring also writes the main file again, so a second load finds it and reports Read.
        if (k.state == InstallSettings::State::Restored) {
            EXPECT_TRUE(s.restoredText().contains(QDir::toNativeSeparators(bak)));
            EXPECT_EQ(InstallSettings::load(dir.path(), data.path()).state(), InstallSettings::State::Read);
        }
        // Not yet from a key that has opened nothing.
        if (k.bak) {
            EXPECT_EQ(readAll(bak), *k.bak);
        } else {
            EXPECT_FALSE(QFile::exists(bak));
        }
        // Confirming replaces an outdated copy. With the file and an older copy, the copy holds
        // "clave-anterior" up to here and "clave-de-la-base" afterwards.
        ASSERT_TRUE(s.confirmKey());
        EXPECT_EQ(readAll(bak), readAll(ini));
        EXPECT_EQ(InstallSettings::load(dir.path(), data.path()).databasePassword(), s.databasePassword());
    }
}

TEST(InstallSettings, NumericSettingsAreReadWithinTheirRange)
{
    // A value out of range falls back to the default and is not moved to the nearest limit: 3601
    // gives 60.
    const struct {
        const char* value;
        int expected;
    } seconds[] = { { "30", 30 }, { "0", 60 }, { "3601", 60 }, { "-1", 60 }, { "x", 60 } };
    for (const auto& c : seconds) {
        SCOPED_TRACE(c.value);
        QTemporaryDir dir;
        writeIni(dir, QByteArray("[Base]\nClave=k\nSegundos_Consulta=") + c.value + "\n[Soporte]\nContacto=x\n");
        EXPECT_EQ(InstallSettings::load(dir.path()).userQuerySeconds, c.expected);
        // load also passes the value on to the database layer as the default for connections,
        // which outlives this loop and is set back below.
        EXPECT_EQ(vf::db::defaultUserQuerySeconds(), c.expected);
    }
    vf::db::setDefaultUserQuerySeconds(60);
    for (const auto& [value, mb] : { std::pair { "500", 500 }, { "0", 1024 }, { "1048577", 1024 }, { "x", 1024 } }) {
        SCOPED_TRACE(value);
        QTemporaryDir dir;
        writeIni(dir, QByteArray("[Base]\nClave=k\nLimite_Recuperacion_MB=") + value + "\n[Soporte]\nContacto=x\n");
        EXPECT_EQ(InstallSettings::load(dir.path()).restoreLimitMb, mb);
    }
    // The memory of user SQL's rows, in MB, becomes the connections' limit.
    for (const auto& [value, mb] : { std::pair { "2048", 2048 }, std::pair { "15", 512 }, std::pair { "x", 512 } }) {
        SCOPED_TRACE(value);
        QTemporaryDir dir;
        writeIni(dir, QByteArray("[Base]\nClave=k\nMB_Consulta=") + value + "\n[Soporte]\nContacto=x\n");
        EXPECT_EQ(InstallSettings::load(dir.path()).userQueryMb, mb);
        // The cast comes before the multiplication because 2048 * 1024 * 1024 is 2147483648, one
        // more than a 32-bit int can hold.
        EXPECT_EQ(vf::db::defaultUserQueryBytes(), qint64(mb) * 1024 * 1024);
    }
    vf::db::setDefaultUserQueryBytes(qint64(512) * 1024 * 1024);
    // The lowest accepted size is 2. The value 99999999999 does not fit in an int and must give
    // the default, not a wrapped number.
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        { "64", 64 },
        { "2", 2 },
        { "1", 256 },
        { "0", 256 },
        { "-5", 256 },
        { "2100000", 256 },
        { "99999999999", 256 },
        { "mucho", 256 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QTemporaryDir dir;
        writeIni(dir, QByteArray("[Base]\nClave=k\nCache_MB=") + c.value + "\n[Soporte]\nContacto=x\n");
        // maxCacheMb() caps the result as well, even the default: with a cap of 128, an expected
        // 256 would become 128.
        EXPECT_EQ(InstallSettings::load(dir.path()).cacheMb, std::min(c.expected, maxCacheMb()));
    }
    vf::db::setDefaultCacheMb(256);
}

TEST(DataFolder, ProgramFolderWhenWritableElseUserFolder)
{
    QTemporaryDir prog, user;
    // The user folder does not exist yet and is not needed while the program folder can be written
    // to.
    EXPECT_EQ(chooseDataFolder(prog.path(), user.filePath(QStringLiteral("u"))), prog.path());
    QFile::setPermissions(prog.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString fallback = user.filePath(QStringLiteral("u"));
    // Permission bits do not hold root back, so the folder would still be writable and the
    // fallback could not be tested.
    if (QFileInfo(prog.path()).isWritable()) // running as root
        GTEST_SKIP();
    EXPECT_EQ(chooseDataFolder(prog.path(), fallback), fallback);
    // Choosing the fallback also creates it, so the caller gets a folder that exists.
    EXPECT_TRUE(QFileInfo(fallback).isDir());
    QFile::setPermissions(prog.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(HayConexionTest, SchemeAddedToTheCallersTextAndAReachableHost)
{
    // Listens on a free port picked by the system. The server never sends a reply, so a true
    // result means that connecting is enough.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QString open = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    EXPECT_TRUE(Hay_Conexion(open));
    EXPECT_EQ(open, QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    QString upper = QStringLiteral("HTTP://127.0.0.1:%1").arg(server.serverPort());
    EXPECT_TRUE(Hay_Conexion(upper));
    EXPECT_TRUE(upper.startsWith(QStringLiteral("HTTP://")));
    // The port is kept before closing, since serverPort() returns 0 once the server no longer
    // listens.
    const quint16 port = server.serverPort();
    server.close();
    QString closed = QStringLiteral("127.0.0.1:%1").arg(port);
    EXPECT_FALSE(Hay_Conexion(closed, 1000));
    // Empty text names no host, so the answer is false.
    QString empty;
    EXPECT_FALSE(Hay_Conexion(empty, 100));
}
