// The FTP client against the scripted FTP double: connection, folder changes, listings and the
// operations no caller uses yet, each with its status texts.
#include "admin/ClassFTP.h"

#include "core/format/VbFormat.h"
#include "support/FtpDouble.h"
#include "support/ScriptedServices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;

namespace {

// The callbacks given to a client append to status and busy and capture the fixture. The clients
// are locals of each test, so they are gone before the lists they write to.
class FtpClient : public ::testing::Test {
protected:
    bool connect(ClassFTP& f)
    {
        f.Inicializar([this](bool on) { busy << on; });
        f.Servidor = ftp.host();
        f.Usuario = QStringLiteral("velmor");
        f.PassWord = QStringLiteral("clave");
        // The limits are in seconds and kept short, so that a server that never answers costs a
        // test about two seconds.
        f.segundosConexion = 2;
        f.segundosTransferencia = 3;
        return f.ConectarFtp([this](const QString& t) { status << t; });
    }
    QStringList names() const
    {
        QStringList out;
        for (const EntradaFtp& e : list.filas)
            out << e.nombre;
        return out;
    }
    test::ScriptedServicesScope scripted;
    test::FtpDouble ftp;
    QStringList status;
    QList<bool> busy;
    ListaFtp list;
};

// Each case leaves one of the three fields empty. The client must stop at a message box: no status
// text is shown and no command reaches the double.
TEST_F(FtpClient, EmptyCredentialsAskNothingOfTheServer)
{
    const struct {
        const char* server;
        const char* user;
        const char* password;
    } cases[] = { { "", "velmor", "clave" }, { "h", "", "clave" }, { "h", "velmor", "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server + std::string("/") + c.user);
        ClassFTP f;
        // The "h" of the table only means that a server is filled in; the double's own address
        // takes its place.
        f.Servidor = c.server[0] ? ftp.host() : QString();
        f.Usuario = QString::fromUtf8(c.user);
        f.PassWord = QString::fromUtf8(c.password);
        EXPECT_FALSE(f.ConectarFtp([this](const QString& t) { status << t; }));
        EXPECT_EQ(scripted.messages->last().text,
            QStringLiteral("No se puede conectar. Verifique el Nombre de usuario,El nombre del Servidor y la "
                           "contraseña que estén establecidas"));
        EXPECT_EQ(scripted.messages->last().icon, MsgIcon::Critical);
    }
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(ftp.log().isEmpty());
}

// The account of the double decides the outcome, since connect() sends velmor and clave each time:
// with the password "otra" the login is refused, with "clave" it is accepted.
TEST_F(FtpClient, LoginRefusedOrAcceptedAndDisconnectTwice)
{
    ftp.setAccount(QStringLiteral("velmor"), QStringLiteral("otra"));
    ClassFTP refused;
    EXPECT_FALSE(connect(refused));
    EXPECT_EQ(status.last(), QStringLiteral("Error. Compruebe los datos del servidor Ftp sin son correctos"));
    EXPECT_EQ(status.first(), QStringLiteral("...Intentando conectar a: ") + ftp.host());
    // The busy signal must go off again after a refused login too, or the screen would stay in its
    // waiting state.
    EXPECT_EQ(busy, (QList<bool> { true, false }));

    ftp.setAccount(QStringLiteral("velmor"), QStringLiteral("clave"));
    status.clear();
    ClassFTP f;
    ASSERT_TRUE(connect(f));
    EXPECT_EQ(status.last(), QStringLiteral("Conectado a: ") + ftp.host());
    EXPECT_TRUE(ftp.log().contains(QStringLiteral("PASS clave")));
    // The login asks for TLS first; the double has none, so it goes on in clear text.
    EXPECT_TRUE(ftp.log().contains(QStringLiteral("AUTH TLS")));
    f.Desconectar();
    EXPECT_EQ(status.last(), QStringLiteral("Desconectado de: ") + ftp.host());
    // A second Desconectar has no connection to close, so the number of status texts must not
    // grow.
    const qsizetype shown = status.size();
    f.Desconectar();
    EXPECT_EQ(status.size(), shown);
}

// CambiarDirectorio builds its request from the folder that GetDirectorioActual last read, not
// from where the server stands. A caller that wants relative moves to add up has to read the
// folder after each change.
TEST_F(FtpClient, FolderChangesFollowTheFolderLastRead)
{
    ftp.addFolder(QStringLiteral("/a/b"));
    ftp.addFolder(QStringLiteral("/x/y"));
    ClassFTP f;
    ASSERT_TRUE(connect(f));
    ftp.clearLog();
    f.CambiarDirectorio(QStringLiteral("x")); // nothing read yet
    f.CambiarDirectorio(QStringLiteral("/x/y"));
    // With no folder read the base is empty and a slash is still put before the name: "x" gives
    // "/x" and "/x/y" gives "//x/y". The second change is not relative to the first, because
    // nothing was read in between.
    EXPECT_EQ(ftp.commands(QStringLiteral("CWD")), (QStringList { "/x", "//x/y" }));

    ftp.clearLog();
    f.CambiarDirectorio(QStringLiteral("/a/b"));
    EXPECT_EQ(f.GetDirectorioActual(), QStringLiteral("/a/b"));
    f.CambiarDirectorio(kSubirNivel);
    f.CambiarDirectorio(kSubirNivel); // the folder is not read again
    // From "/a/b" the step up cuts after the last slash and asks for "/a/". The second step asks
    // for "/a/" again and not for "/", because no GetDirectorioActual came between them.
    EXPECT_EQ(ftp.commands(QStringLiteral("CWD")), (QStringList { "//a/b", "/a/", "/a/" }));

    f.CambiarDirectorio(QStringLiteral("no-existe"));
    EXPECT_EQ(status.last(), QStringLiteral("Error al cambiar de directorio"));
    EXPECT_EQ(f.GetDirectorioActual(), QStringLiteral("/a")); // the failure leaves the folder
    // The folder read last is now "/a" without a closing slash, so this step up does reach "/".
    f.CambiarDirectorio(kSubirNivel);
    EXPECT_EQ(f.GetDirectorioActual(), QStringLiteral("/"));
    ftp.clearLog();
    f.CambiarDirectorio(kSubirNivel); // at the root nothing is asked
    EXPECT_TRUE(ftp.log().isEmpty());

    // A name that would carry a second command is never sent.
    f.CambiarDirectorio(QStringLiteral("a\r\nDELE x"));
    EXPECT_TRUE(ftp.log().isEmpty());
    EXPECT_EQ(status.last(), QStringLiteral("Error al cambiar de directorio"));
}

// The rule behind the requests, without a server. Going up keeps the text through its last slash,
// so "/a/b" gives "/a/" and "/a/" stays as it is; only "/" gives no request. Going down adds a
// slash and the name.
TEST_F(FtpClient, TheFolderArithmetic)
{
    const struct {
        const char* actual;
        const char* nombre;
        const char* destino; // nullptr: no request
    } cases[] = {
        { "/a/b", "../Subir un nivel", "/a/" },
        { "/a/", "../Subir un nivel", "/a/" },
        { "/", "../Subir un nivel", nullptr },
        { "", "x", "/x" },
        { "", "/x/y", "//x/y" },
        { "/pub", "velmor", "/pub/velmor" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.actual) + " " + c.nombre);
        const std::optional<QString> d = destinoCarpeta(QString::fromUtf8(c.actual), QString::fromUtf8(c.nombre));
        // This is fatal because the comparison below builds a string from destino, which is null
        // in the case without a request.
        ASSERT_EQ(d.has_value(), c.destino != nullptr);
        if (d) {
            EXPECT_EQ(*d, QString::fromUtf8(c.destino));
        }
    }
}

// The same tree is read through MLSD and then through LIST, and both must give the same rows in
// the same order. Only the date differs in detail.
TEST_F(FtpClient, ListingsOverMlsdAndOverUnixList)
{
    ftp.addFolder(QStringLiteral("/pub/vacia"));
    ftp.addFolder(QStringLiteral("/pub/viejas"));
    ftp.addFile(QStringLiteral("/pub"), QStringLiteral("VF2106.ex_"), 2560,
        QDateTime(QDate(2024, 2, 1), QTime(9, 30), Qt::UTC));
    ftp.addFile(QStringLiteral("/pub"), QStringLiteral("nota de version.txt"), 100);
    for (const bool mlsd : { true, false }) {
        SCOPED_TRACE(mlsd ? "MLSD" : "LIST");
        ftp.setMlsd(mlsd);
        ftp.clearLog();
        ClassFTP f;
        ASSERT_TRUE(connect(f));
        // The listing methods fill the list that ListView points to, so it has to be set before
        // the first of them is called.
        f.ListView = &list;
        f.CambiarDirectorio(QStringLiteral("pub/vacia"));
        f.GetDirectorioActual();
        f.ListarArchivos();
        // An empty folder still shows the row for going up.
        EXPECT_EQ(names(), QStringList { kSubirNivel });
        f.CambiarDirectorio(kSubirNivel);
        f.GetDirectorioActual();
        f.Actualizar();
        // One listing comes from ListarArchivos and one from Actualizar; changing and reading the
        // folder ask for none.
        EXPECT_EQ(ftp.commands(mlsd ? QStringLiteral("MLSD") : QStringLiteral("LIST")).size(), 2);
        // After the row for going up, folders and files are sorted together without regard to
        // case: "vacia", "VF2106.ex_", "viejas". A sort by character code would put the capital V
        // first.
        EXPECT_EQ(names(), (QStringList { kSubirNivel, "nota de version.txt", "vacia", "VF2106.ex_", "viejas" }));
        ASSERT_EQ(list.filas.size(), 5u);
        const EntradaFtp& file = list.filas[3];
        EXPECT_FALSE(file.carpeta);
        EXPECT_EQ(file.icono(), QStringLiteral("archivo"));
        EXPECT_EQ(file.tamano, QStringLiteral("2,5 Kb"));
        // MLSD carries the time to the second. The LIST line of this file yields a date without a
        // time, and the text then ends at the year.
        EXPECT_EQ(file.fecha, mlsd ? QStringLiteral("01/02/2024 9:30:00") : QStringLiteral("01/02/2024"));
        EXPECT_EQ(list.filas[2].icono(), QStringLiteral("carpeta"));
        EXPECT_TRUE(list.filas[2].tamano.isEmpty());
        EXPECT_EQ(list.filas[0].icono(), QStringLiteral("carpeta"));
    }
}

// tamanoKb divides by 1024 and keeps up to two decimals, without trailing zeros. 128 bytes are
// 0.125, which goes to 0,12, and 384 bytes are 0.375, which goes to 0,38; plain rounding up would
// give 0,13 for the first.
TEST_F(FtpClient, SizesInKbRoundHalfToEvenWithTheProgramSeparator)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        { 2560, "2,5 Kb" }, { 0, "0 Kb" }, { 128, "0,12 Kb" }, // 0.125: the half goes to the even digit
        { 384, "0,38 Kb" }, // 0.375
        { 1024, "1 Kb" }, { 5368709120LL, "5242880 Kb" }, // above 4 GB the whole size counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(tamanoKb(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    fmt::setSeparators({ QLatin1Char('.'), QLatin1Char(',') });
    EXPECT_EQ(tamanoKb(2560), QStringLiteral("2.5 Kb"));
    // The separators are shared by the whole program, so the defaults are put back before another
    // test formats a number.
    fmt::setSeparators({});
}

TEST_F(FtpClient, UnixListLinesWithTimesAndSpaces)
{
    const QByteArray text = "total 3\r\n"
                            "drwxr-xr-x 2 ftp ftp 4096 Dec 20 10:00 carpeta nueva\r\n"
                            "-rw-r--r-- 1 ftp ftp 1024 Mar 10 08:05 VF 2110.ex_\r\n"
                            "-rw-r--r-- 1 ftp ftp 2048 Jan 02  2023 viejo.ex_\r\n"
                            "drwxr-xr-x 2 ftp ftp 4096 Jan 02  2023 .\r\n";
    // The second argument plays the part of today and settles the lines that carry a time but no
    // year. Seen from 15 March 2024, "Mar 10" has passed and is of 2024, while "Dec 20" is still
    // to come and so is of 2023.
    const std::vector<EntradaFtp> e = leerListUnix(text, QDate(2024, 3, 15));
    // Five lines give three entries: the "total" line and the "." folder are dropped.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].nombre, QStringLiteral("carpeta nueva"));
    EXPECT_TRUE(e[0].carpeta);
    EXPECT_EQ(e[0].fecha, QStringLiteral("20/12/2023 10:00:00")); // no year: the last such day
    EXPECT_EQ(e[1].nombre, QStringLiteral("VF 2110.ex_"));
    EXPECT_EQ(e[1].fecha, QStringLiteral("10/03/2024 8:05:00"));
    EXPECT_EQ(e[1].tamano, QStringLiteral("1 Kb"));
    EXPECT_EQ(e[2].fecha, QStringLiteral("02/01/2023"));
}

// Each operation is run first with the server willing and then with its command refused. The
// status texts are compared as a whole list, so an extra or missing text fails too.
TEST_F(FtpClient, TheOperationsNoCallerUsesYet)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("subir.bin"));
    QFile out(local);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("contenido de prueba");
    // The file is closed before the upload so that its bytes are on disk when SubirArchivo reads
    // it.
    out.close();
    ftp.addFolder(QStringLiteral("/pub"));
    ClassFTP f;
    ASSERT_TRUE(connect(f));
    f.ListView = &list;
    f.CambiarDirectorio(QStringLiteral("pub"));
    f.GetDirectorioActual();
    status.clear();

    f.CrearDirectorio(QStringLiteral("nueva"));
    EXPECT_TRUE(ftp.exists(QStringLiteral("/pub/nueva")));
    f.SubirArchivo(local, QStringLiteral("con espacio.bin"));
    EXPECT_EQ(ftp.fileContent(QStringLiteral("/pub/con espacio.bin")), QByteArray("contenido de prueba"));
    // New rows go to the end in the order they were made, not sorted in. The folder was never
    // listed here, so there is no row for going up.
    EXPECT_EQ(names(), (QStringList { "nueva", "con espacio.bin" }));
    // The row of the uploaded file, at index 1, becomes the selected one.
    EXPECT_EQ(list.seleccion, 1);
    f.RenombrarArchivo(QStringLiteral("con espacio.bin"), QStringLiteral("renombrado.bin"));
    EXPECT_TRUE(ftp.exists(QStringLiteral("/pub/renombrado.bin")));
    EXPECT_EQ(list.filas[1].nombre, QStringLiteral("renombrado.bin"));
    const QString bajado = dir.filePath(QStringLiteral("bajado.bin"));
    f.ObtenerArchivo(QStringLiteral("renombrado.bin"), bajado, false);
    EXPECT_EQ(status.last(), QStringLiteral("Archivo descargado correctamente:"));
    QFile in(bajado);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("contenido de prueba"));
    f.EliminarArchivo(QStringLiteral("renombrado.bin"));
    f.EliminarDirectorio(QStringLiteral("nueva"));
    EXPECT_FALSE(ftp.exists(QStringLiteral("/pub/renombrado.bin")));
    EXPECT_FALSE(ftp.exists(QStringLiteral("/pub/nueva")));
    // Only the download reports its success; the other operations show a text just when they fail.
    EXPECT_EQ(status, QStringList { QStringLiteral("Archivo descargado correctamente:") });

    // Each failure in its own words; the connection stays usable after a refusal.
    for (const char* verb : { "MKD", "STOR", "RNFR", "RETR", "DELE", "RMD" })
        ftp.failCommand(QString::fromLatin1(verb));
    status.clear();
    f.CrearDirectorio(QStringLiteral("otra"));
    f.SubirArchivo(local, QStringLiteral("x.bin"));
    f.RenombrarArchivo(QStringLiteral("a"), QStringLiteral("b"));
    f.ObtenerArchivo(QStringLiteral("a"), dir.filePath(QStringLiteral("a")), false);
    f.ObtenerArchivo(QStringLiteral("a"), local, true); // the local file is there: nothing asked
    f.EliminarArchivo(QStringLiteral("a"));
    f.EliminarDirectorio(QStringLiteral("d"));
    // The rename error gives the new name, "b". The two downloads of "a" share one text, although
    // the first was refused by the server and the second stopped at the existing local file.
    EXPECT_EQ(status,
        (QStringList { "Error al crear el directorio, compruebe el nombre que sea válido",
            "Error al subir el fichero:x.bin", "Error al renombrar el fichero:b",
            "Error al intentar descargar el fichero: a", "Error al intentar descargar el fichero: a",
            "Error. No se pudo eliminar el archivo: a", "Error. No se pudo eliminar el Directorio: d" }));
    // A refused download must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a"))));
    EXPECT_EQ(ftp.commands(QStringLiteral("SIZE")).count(QStringLiteral("a")), 1); // not for the one kept locally
    EXPECT_EQ(names(), (QStringList { "nueva", "renombrado.bin" })); // failures add no line
    EXPECT_EQ(f.GetDirectorioActual(), QStringLiteral("/pub"));
}

TEST_F(FtpClient, ASilentServerEndsWithinTheTimeOut)
{
    ftp.setSilent(true);
    ClassFTP f;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(connect(f));
    // The margin over the two seconds of segundosConexion is for a slow machine. Waiting for the
    // transfer limit as well would take five seconds and fail here.
    EXPECT_LT(t.elapsed(), 3500); // two seconds to connect
    EXPECT_EQ(status.last(), QStringLiteral("Error. Compruebe los datos del servidor Ftp sin son correctos"));
}

} // namespace
