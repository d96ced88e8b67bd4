#include "core/startup/ProgramFiles.h"
#include "core/startup/HayConexion.h"
#include "core/startup/InstallSettings.h"
#include "core/startup/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf::startup;

TEST(ConexionFile, PathIsTheTrimmedTextAfterTheFirstEquals)
{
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
    EXPECT_FALSE(readConexion(f).has_value());
    ASSERT_TRUE(writeConexion(f, QStringLiteral("/x/base.db")));
    QFile raw(f);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("Conexion = /x/base.db\r\n"));
    raw.close();
    EXPECT_FALSE(writeConexion(f, QString()));
    EXPECT_EQ(readConexion(f).value(), QStringLiteral("/x/base.db"));
}

TEST(SeteosAcceso, CreatedEmptyThenFalseOnlyForFalse)
{
    QTemporaryDir dir;
    const QString f = dir.filePath(kSeteosAccesoFile);
    EXPECT_FALSE(readSeteosAcceso(f).has_value());
    EXPECT_TRUE(QFile::exists(f));
    ASSERT_TRUE(writeSeteosAcceso(f, false));
    EXPECT_EQ(readSeteosAcceso(f), std::optional<bool>(false));
    ASSERT_TRUE(writeSeteosAcceso(f, true));
    EXPECT_EQ(readSeteosAcceso(f), std::optional<bool>(true));
    QFile w(f);
    w.open(QIODevice::WriteOnly);
    w.write("cualquiera");
    w.close();
    EXPECT_EQ(readSeteosAcceso(f), std::optional<bool>(true));
}

TEST(PasswordHash, HashVerifiesOnlyTheSamePasswordAndClearComparesWhole)
{
    const QString h = hashPassword(QStringLiteral("s3cr'%_"), 1000);
    EXPECT_TRUE(isPasswordHash(h));
    EXPECT_NE(h, hashPassword(QStringLiteral("s3cr'%_"), 1000)); // salted
    EXPECT_TRUE(verifyPassword(QStringLiteral("s3cr'%_"), h));
    EXPECT_FALSE(verifyPassword(QStringLiteral("s3cr'%"), h));
    EXPECT_FALSE(verifyPassword(QStringLiteral("S3CR'%_"), h));
    EXPECT_TRUE(verifyPassword(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("ab"), QStringLiteral("abc")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("%"), QStringLiteral("abc")));
    EXPECT_FALSE(verifyPassword(QString(), QStringLiteral("pbkdf2-sha256$x$y$z")));
}

TEST(InstallSettings, GeneratesAnOwnerOnlyPasswordOnceAndKeepsIt)
{
    QTemporaryDir dir;
    const InstallSettings a = InstallSettings::load(dir.path());
    EXPECT_EQ(a.databasePassword().size(), 8);
    bool digits = true;
    for (QChar ch : a.databasePassword())
        digits = digits && ch.isDigit();
    EXPECT_TRUE(digits);
    const auto perms = QFile::permissions(a.filePath());
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(
        perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    const InstallSettings b = InstallSettings::load(dir.path());
    EXPECT_EQ(b.databasePassword(), a.databasePassword());
    EXPECT_FALSE(b.supportContact.isEmpty());
}

TEST(DataFolder, ProgramFolderWhenWritableElseUserFolder)
{
    QTemporaryDir prog, user;
    EXPECT_EQ(chooseDataFolder(prog.path(), user.filePath(QStringLiteral("u"))), prog.path());
    QFile::setPermissions(prog.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString fallback = user.filePath(QStringLiteral("u"));
    if (QFileInfo(prog.path()).isWritable()) // running as root
        GTEST_SKIP();
    EXPECT_EQ(chooseDataFolder(prog.path(), fallback), fallback);
    EXPECT_TRUE(QFileInfo(fallback).isDir());
    QFile::setPermissions(prog.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(HayConexionTest, SchemeAddedToTheCallersTextAndAReachableHost)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QString open = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    EXPECT_TRUE(Hay_Conexion(open));
    EXPECT_EQ(open, QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    QString upper = QStringLiteral("HTTP://127.0.0.1:%1").arg(server.serverPort());
    EXPECT_TRUE(Hay_Conexion(upper));
    EXPECT_TRUE(upper.startsWith(QStringLiteral("HTTP://")));
    const quint16 port = server.serverPort();
    server.close();
    QString closed = QStringLiteral("127.0.0.1:%1").arg(port);
    EXPECT_FALSE(Hay_Conexion(closed, 1000));
    QString empty;
    EXPECT_FALSE(Hay_Conexion(empty, 100));
}
