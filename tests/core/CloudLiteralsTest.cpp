/*
 * Checks the parts of the cloud exchange that need no service: writing values as SQL literals,
 * putting values in place of ? marks, deriving addresses and database names from the settings,
 * keeping those settings in a file and parsing web replies. The tests call the functions directly
 * and compare exact texts, so a change in quoting or number format shows here before it reaches a
 * server. The settings tests work in temporary directories, and no test depends on another.
 */
#include "core/cloud/ConsultaNube.h"
#include "core/cloud/Literales.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf::cloud;

namespace {

struct TextCase {
    QString in, out;
};

// The result includes the outer quotes, and only single quotes and backslashes are doubled. For \'
// that gives two backslashes and two quotes between the outer ones. A null text and an empty one
// both become '', so the difference between them is lost.
TEST(CloudLiterals, TextDoublesQuotesAndBackslashes)
{
    const TextCase cases[] = {
        { QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'") },
        { QStringLiteral("C:\\datos\\"), QStringLiteral("'C:\\\\datos\\\\'") },
        { QStringLiteral("\\'"), QStringLiteral("'\\\\'''") },
        { QString(), QStringLiteral("''") },
        { QStringLiteral(""), QStringLiteral("''") },
        { QStringLiteral("Ñandú \"maíz\" {x}"), QStringLiteral("'Ñandú \"maíz\" {x}'") },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Texto_Nube(c.in), c.out) << c.in.toStdString();
}

// Numbers are written without exponent or grouping and with at most 15 significant digits. That
// turns 0.1 + 0.2, stored as 0.30000000000000004, into 0.3 and still keeps all of
// 123456789.123456. Negative zero loses its sign.
TEST(CloudLiterals, NumbersInPlainDecimalWithPoint)
{
    // The tests run with a Spanish (Argentina) default locale: "," is the decimal separator.
    const std::pair<double, const char*> cases[] = {
        { 1234.5, "'1234.5'" },
        { 0, "'0'" },
        { -0.25, "'-0.25'" },
        { 12000, "'12000'" },
        { 0.1 + 0.2, "'0.3'" },
        { 1.0 / 3, "'0.333333333333333'" },
        { 1e20, "'100000000000000000000'" },
        { 1.5e-7, "'0.00000015'" },
        { -0.0, "'0'" },
        { 123456789.123456, "'123456789.123456'" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Numero_Nube(value), QString::fromLatin1(text)) << value;
    EXPECT_EQ(Numero_Nube(qint64(-42)), QStringLiteral("'-42'"));
    EXPECT_EQ(Fecha_Nube(QDate(2021, 3, 9)), QStringLiteral("'2021-03-09'"));
    // An invalid date becomes an empty text, neither NULL nor DEFAULT.
    EXPECT_EQ(Fecha_Nube(QDate()), QStringLiteral("''"));
}

TEST(CloudLiterals, AnyValueAndPlaceholders)
{
    // An invalid QVariant and a nullptr value mean different things: the first leaves the column
    // to its default, the second stores a null. Mixing them up would overwrite defaults with
    // nulls.
    EXPECT_EQ(Literal_Nube(QVariant()), QStringLiteral("DEFAULT"));
    EXPECT_EQ(Literal_Nube(QVariant::fromValue(nullptr)), QStringLiteral("NULL"));
    EXPECT_EQ(Literal_Nube(true), QStringLiteral("'1'"));
    EXPECT_EQ(Literal_Nube(12.5), QStringLiteral("'12.5'"));
    EXPECT_EQ(Literal_Nube(QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9))), QStringLiteral("'2024-03-01 07:05:09'"));
    EXPECT_EQ(Literal_Nube(QStringLiteral("a'b")), QStringLiteral("'a''b'"));

    // A ? inside quotes, backquotes or comments is not a placeholder.
    EXPECT_EQ(Sustituir_Parametros(
                  QStringLiteral("select '?', `a?` from t -- ?\nwhere x = ? and y = 'it''s?' /* ? */ and z = ?"),
                  { QStringLiteral("o'k"), 3 }),
        QStringLiteral("select '?', `a?` from t -- ?\nwhere x = 'o''k' and y = 'it''s?' /* ? */ and z = 3"));
    // The backslash keeps the quote after it from closing the string, so the first ? is still text
    // and the one after the comma takes the value. Numbers are put in bare here, while
    // Literal_Nube quotes them.
    EXPECT_EQ(Sustituir_Parametros(QStringLiteral("select 'a\\'?' , ?"), { 1 }), QStringLiteral("select 'a\\'?' , 1"));
    // The number of values has to match the number of placeholders exactly; too few and too many
    // both throw, so no statement is built with a ? left over or a value dropped.
    EXPECT_THROW(Sustituir_Parametros(QStringLiteral("x = ? and y = ?"), { 1 }), CloudError);
    EXPECT_THROW(Sustituir_Parametros(QStringLiteral("x = ?"), { 1, 2 }), CloudError);
}

// The shared address is the service address with its script name replaced by vremoto.php. Readings
// use the main address and database until Servidor_Lecturas is set.
TEST(CloudAddresses, TargetsFromTheServiceAddress)
{
    Ajustes_Nube a;
    a.Servidor_Nube = QStringLiteral("korvex.example/zadevizo.php");
    a.Base_Nube_Principal = QStringLiteral("feed");
    a.Base_Nube_Compartida = QStringLiteral("reportes");
    EXPECT_EQ(Consulta_Nube::Direccion_Web(a, Destino_Nube::Principal),
        QStringLiteral("http://korvex.example/zadevizo.php?"));
    EXPECT_EQ(Consulta_Nube::Direccion_Web(a, Destino_Nube::Compartido),
        QStringLiteral("http://korvex.example/vremoto.php?"));
    EXPECT_EQ(
        Consulta_Nube::Direccion_Web(a, Destino_Nube::Lecturas), QStringLiteral("http://korvex.example/zadevizo.php?"));
    EXPECT_EQ(Parte_Host(a.Servidor_Nube), QStringLiteral("korvex.example"));
    EXPECT_EQ(Consulta_Nube::Base_Odbc(a, Destino_Nube::Compartido), QStringLiteral("reportes"));
    EXPECT_EQ(Consulta_Nube::Base_Odbc(a, Destino_Nube::Lecturas), QStringLiteral("feed"));

    // Without a script in the address, the main target stays the bare host, while the shared one
    // still gets its script name appended. The readings address already ends in "?", and no second
    // one is added.
    a.Servidor_Nube = QStringLiteral("korvex.example");
    a.Servidor_Lecturas = QStringLiteral("lecturas.example/vremoto.php?");
    EXPECT_EQ(Consulta_Nube::Direccion_Web(a, Destino_Nube::Principal), QStringLiteral("http://korvex.example?"));
    EXPECT_EQ(Consulta_Nube::Direccion_Web(a, Destino_Nube::Compartido),
        QStringLiteral("http://korvex.example/vremoto.php?"));
    EXPECT_EQ(Consulta_Nube::Direccion_Web(a, Destino_Nube::Lecturas),
        QStringLiteral("http://lecturas.example/vremoto.php?"));
    EXPECT_EQ(Parte_Host(a.Servidor_Nube), QStringLiteral("korvex.example"));

    // Only "ODBC" exactly selects ODBC mode.
    for (const char* modo : { "", "WEB", "odbc" }) {
        a.Modo_Nube = QString::fromLatin1(modo);
        EXPECT_FALSE(Consulta_Nube(a).Es_Odbc()) << modo;
    }
    a.Modo_Nube = QStringLiteral("ODBC");
    EXPECT_TRUE(Consulta_Nube(a).Es_Odbc());
}

// Saves settings and loads them into a fresh object. Loading from a missing file neither changes
// the defaults nor creates the file.
TEST(CloudSettings, OwnSettingsFileRoundTripsOwnerOnly)
{
    QTemporaryDir dir;
    const QString file = archivoAjustesNube(dir.path());
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("nube.ini"));

    Ajustes_Nube missing;
    cargarAjustesNube(missing, file); // no file: the defaults stay
    EXPECT_EQ(missing.Driver_Odbc_Nube, QStringLiteral("MySQL ODBC 3.51 Driver"));
    EXPECT_EQ(missing.Puerto_Nube, 3306);
    EXPECT_FALSE(QFile::exists(file));

    Ajustes_Nube a;
    a.Cliente_Nube = QStringLiteral("7"); // settings row: not this file's
    a.Base_Nube_Principal = QStringLiteral("feed");
    a.Usuario_Base_Nube = QStringLiteral("korvex");
    // Semicolon, equals sign and double quotes have a meaning in INI files, and the next value has
    // letters outside ASCII; both must come back unchanged.
    a.Clave_Base_Nube = QStringLiteral("p;w=\"x\"");
    a.Clave_Http_Nube = QStringLiteral("ñandú");
    a.Puerto_Nube = 3307;
    a.Segundos_Respuesta_Nube = 30;
    a.Limite_Respuesta_Bytes = qint64(100) * 1024 * 1024;
    ASSERT_TRUE(guardarAjustesNube(a, file));
    const auto perms = QFile::permissions(file);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    Ajustes_Nube b;
    cargarAjustesNube(b, file);
    EXPECT_TRUE(b.Cliente_Nube.isEmpty());
    EXPECT_EQ(b.Base_Nube_Principal, a.Base_Nube_Principal);
    EXPECT_EQ(b.Usuario_Base_Nube, a.Usuario_Base_Nube);
    EXPECT_EQ(b.Clave_Base_Nube, a.Clave_Base_Nube);
    EXPECT_EQ(b.Clave_Http_Nube, a.Clave_Http_Nube);
    EXPECT_EQ(b.Puerto_Nube, 3307);
    EXPECT_EQ(b.Segundos_Respuesta_Nube, 30);
    // This field was never set in a, so it comes back as the default of 15 seconds.
    EXPECT_EQ(b.Segundos_Conexion_Nube, 15);
    EXPECT_EQ(b.Limite_Respuesta_Bytes, a.Limite_Respuesta_Bytes);
}

// A number out of its range, or not a number, keeps the default.
TEST(CloudSettings, NumbersOutOfTheirRangeKeepTheDefault)
{
    QTemporaryDir dir;
    const QString file = archivoAjustesNube(dir.path());
    const struct {
        const char* port;
        const char* connect;
        const char* answer;
        const char* megas; // the reply limit
        // Same order as the texts above: port, connection seconds, answer seconds and megabytes.
        // The third and last cases sit on either side of the upper bounds, for instance 65536
        // refused and 65535 taken.
        int expected[4];
    } cases[] = {
        { "3307", "20", "90", "100", { 3307, 20, 90, 100 } },
        { "0", "0", "0", "0", { 3306, 15, 120, 32 } },
        { "65536", "301", "3601", "2049", { 3306, 15, 120, 32 } },
        { "-1", "abc", "", "1e3", { 3306, 15, 120, 32 } },
        { "65535", "300", "3600", "2048", { 65535, 300, 3600, 2048 } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.port);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            QStringLiteral("[Nube]\nPuerto_Nube=%1\nSegundos_Conexion_Nube=%2\nSegundos_Respuesta_Nube=%3\n"
                           "Limite_Respuesta_MB=%4\n")
                .arg(QLatin1String(k.port), QLatin1String(k.connect), QLatin1String(k.answer), QLatin1String(k.megas))
                .toUtf8());
        // Closing flushes the text to disk, so that the load below, which opens the file by its
        // name, sees the whole of it.
        f.close();
        Ajustes_Nube a;
        cargarAjustesNube(a, file);
        EXPECT_EQ(a.Puerto_Nube, k.expected[0]);
        EXPECT_EQ(a.Segundos_Conexion_Nube, k.expected[1]);
        EXPECT_EQ(a.Segundos_Respuesta_Nube, k.expected[2]);
        // The product is taken in 64 bits because 2048 MB is 2,147,483,648 bytes, one more than a
        // 32-bit int can hold.
        EXPECT_EQ(a.Limite_Respuesta_Bytes, qint64(k.expected[3]) * 1024 * 1024);
    }
}

// Rows keep their own member order, so an index can mean different columns in two rows; reading by
// name avoids that.
TEST(CloudReplies, RowsOfAWebReply)
{
    const auto rows = Filas_Respuesta_Web(QStringLiteral(
        " [{\"id\":\"1\",\"nombre\":\"a {b} c\"}, {\"nombre\":\"x\\u00f1\",\"id\":\"2\",\"nada\":null}]"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].texto(QStringLiteral("nombre")), QStringLiteral("a {b} c"));
    EXPECT_EQ(rows[1].nombre(0), QStringLiteral("nombre")); // members in the order written
    EXPECT_EQ(rows[1].texto(0), QStringLiteral("xñ"));
    EXPECT_EQ(rows[1].texto(QStringLiteral("falta")), QString());
    // A missing member gives an invalid value and an empty text, not an error, so a misspelt
    // column name goes unnoticed unless the value is checked.
    EXPECT_FALSE(rows[1].valor(QStringLiteral("falta")).isValid());
    EXPECT_TRUE(rows[1].esNulo(2));
    EXPECT_TRUE(Filas_Respuesta_Web(QStringLiteral("[]")).empty());
    EXPECT_TRUE(Filas_Respuesta_Web(QStringLiteral(" [ ] \r\n")).empty());
    // Only an array of objects is an answer: anything else is an error, never "no rows".
    for (const char* hostile : {
             "", // nothing at all
             "[{\"id\":\"1\",\"n\":\"x}]", // a reader fault: not the members read before it
             "[{\"id\":\"1\"},{\"id\":", // cut short
             "<br /><b>Fatal error</b>: Uncaught PDOException in vremoto.php", // a PHP error page
             "{\"id\":\"1\"}", // one object, not a list
             "[\"1\", \"2\"]", // members that are not rows
             "[{\"id\":\"1\"}]<br /><b>Warning</b>", // a notice after the rows
             "OK",
         }) {
        SCOPED_TRACE(hostile);
        EXPECT_THROW(Filas_Respuesta_Web(QString::fromLatin1(hostile)), CloudError);
    }
}

} // namespace
