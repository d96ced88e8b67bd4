/*
 * Checks the look settings in Seteos.ini and the colour code in Colores.txt, down to the exact
 * bytes on disk. Each test gets its own temporary folder as the session's data folder, so the
 * settings functions work there while the fixture's helpers open the same files directly. Error
 * messages land in the scripted message service, where the tests read them back. The session is
 * global state: it has to point at the folder before a settings call and is reset after each test.
 */
#include "core/services/Session.h"
#include "core/settings/Seteos.h"
#include "core/settings/SettingsFile.h"
#include "support/ScriptedServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::settings;

namespace {

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        session().dataFolder = dir.path();
    }
    void TearDown() override { resetSession(); }

    QByteArray bytes(const QString& name) const
    {
        QFile f(dir.filePath(name));
        // An absent file gives a marker text, so a test can tell it from a file that exists but is
        // empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void put(const QString& name, const QByteArray& content) const
    {
        QFile f(dir.filePath(name));
        // ASSERT returns from put only, which is also why put has to be void; the calling test
        // runs on after a failure here.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir dir;
    test::ScriptedServicesScope services;
};

TEST_F(SettingsFiles, FirstStartCreatesSeteosWithDefaults)
{
    LookSettings s;
    s.indiceColores = 4;
    Seteos(s);
    EXPECT_EQ(bytes("Seteos.ini"), QByteArray("Colores:1\r\nTipo:Standar"));
    EXPECT_EQ(s.indiceColores, 1);
    EXPECT_EQ(s.tipoEstilo, "Standar");
    EXPECT_TRUE(services.messages->shown.empty());
}

TEST_F(SettingsFiles, SeteosReadsIndexAfterColonIgnoringBlanks)
{
    put("Seteos.ini", "Colores: 3\r\nTipo:Office 2007");
    LookSettings s;
    Seteos(s);
    EXPECT_EQ(s.indiceColores, 3);
    EXPECT_EQ(s.tipoEstilo, "Office 2007");
    EXPECT_EQ(bytes("Seteos.ini"), QByteArray("Colores: 3\r\nTipo:Office 2007")); // not rewritten
}

TEST_F(SettingsFiles, SeteosReportsBadFilesAndKeepsWhatWasRead)
{
    struct Case {
        QByteArray content;
        qint16 expectedIndex;
        QString text;
        QString title;
    };
    // The index is stored before the Tipo line is read: with "Colores:2" alone it becomes 2
    // although the second read runs past the end. "x" and 99999, which is above the qint16 limit
    // of 32767, fail earlier and leave the 7 set below.
    const Case cases[] = {
        { "Colores:x\r\nTipo:Standar", 7, "Error Type mismatch en procedimiento Seteos", " Error 13" },
        { "Colores:2", 2, "Error Input past end of file en procedimiento Seteos", " Error 62" },
        { "Colores:99999\r\nTipo:a", 7, "Error Overflow en procedimiento Seteos", " Error 6" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        put("Seteos.ini", c.content);
        LookSettings s;
        s.indiceColores = 7;
        // The message list outlives one case; uncleared, it would break the count of 1 from the
        // second case on.
        services.messages->shown.clear();
        Seteos(s);
        EXPECT_EQ(s.indiceColores, c.expectedIndex);
        ASSERT_EQ(services.messages->shown.size(), 1u);
        EXPECT_EQ(services.messages->last().text, c.text);
        EXPECT_EQ(services.messages->last().title, c.title);
        EXPECT_EQ(services.messages->last().icon, MsgIcon::Critical);
    }
}

TEST_F(SettingsFiles, GuardarSeteosWritesBothFilesExactly)
{
    struct Case {
        qint16 index;
        QByteArray colores;
    };
    // Index 0 gives code 2, index 1 gives 1, and 2 to 4 all give 0, so the code can't be turned
    // back into an index.
    const Case cases[] = { { 0, "2" }, { 1, "1" }, { 2, "0" }, { 3, "0" }, { 4, "0" } };
    put("Seteos.ini", "Colores:1\r\nTipo:Standar");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Guardar_Seteos(LookSettings { c.index, QStringLiteral("Standar") });
        EXPECT_EQ(bytes("Seteos.ini"), "Colores:" + QByteArray::number(c.index) + "\r\nTipo:Standar");
        EXPECT_EQ(bytes("Colores.txt"), c.colores);
    }
    EXPECT_EQ(leerCodigoColor(), 0);
}

TEST_F(SettingsFiles, GuardarSeteosDoesNotCreateMissingSeteos)
{
    Guardar_Seteos(LookSettings { 0, QStringLiteral("Standar") });
    EXPECT_EQ(bytes("Seteos.ini"), QByteArray("<missing>"));
    EXPECT_EQ(bytes("Colores.txt"), QByteArray("2"));
    LookSettings s;
    Seteos(s); // next start creates it again with index 1
    EXPECT_EQ(s.indiceColores, 1);
}

TEST_F(SettingsFiles, ColourCodeFileCreatedWithOneWhenMissing)
{
    EXPECT_FALSE(leerCodigoColor().has_value());
    EXPECT_EQ(asegurarCodigoColor(), 1);
    EXPECT_EQ(bytes("Colores.txt"), QByteArray("1"));
}

TEST_F(SettingsFiles, HelperSplitsAnyLineEndAndWritesLatin1WithCrLf)
{
    const QString path = settingsPath("Seteos_Prueba.ini");
    ASSERT_TRUE(writeLines(path, { QStringLiteral("Año:ñ"), QString(), QStringLiteral("c") }, true));
    EXPECT_EQ(bytes("Seteos_Prueba.ini"), QByteArray("A\xF1o:\xF1\r\n\r\nc\r\n"));
    EXPECT_EQ(readLines(path), (QStringList { QStringLiteral("Año:ñ"), QString(), QStringLiteral("c") }));

    put("mixed.txt", "a\rb\nc\r\n\r\nd");
    // CR LF counts as one line end, so only the second pair after "c" makes an empty entry.
    EXPECT_EQ(readLines(settingsPath("mixed.txt")), (QStringList { "a", "b", "c", "", "d" }));
    EXPECT_FALSE(readLines(settingsPath("none.txt")).has_value());

    EXPECT_TRUE(ensureFile(path, QStringLiteral("otro")));
    EXPECT_EQ(readLines(path)->first(), QStringLiteral("Año:ñ")); // existing file untouched
    // The cut is at the first colon, so the one in the drive path stays, and so does the blank.
    EXPECT_EQ(afterColon(QStringLiteral("Ruta: C:\\x")), QStringLiteral(" C:\\x"));
}

} // namespace
