// The update check: version numbers and texts, the walk over a listing, the check against the
// FTP double, and the clicks on its notices.
#include "admin/VerificarActualizaciones.h"
#include "core/services/NetworkWait.h"
#include "core/startup/HayConexion.h"

#include "support/FtpDouble.h"
#include "support/ScriptedServices.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;

namespace {

// Tests the update check from its smallest parts up to the user's click. Version texts and file
// names become plain numbers, a walk over a folder listing keeps the files newer than the running
// version, and each one kept becomes a notice. The fixture further down runs the whole check
// against a local FTP double, including refused logins, missing folders and silent servers. Clicks
// on the notices are then checked through the questions asked and the addresses that a scripted
// desktop records instead of opening.
std::vector<EntradaFtp> listing(std::initializer_list<const char*> names)
{
    std::vector<EntradaFtp> out;
    for (const char* n : names)
        out.push_back({ QString::fromUtf8(n), false, {}, {} });
    return out;
}

// Reduces the notices to their file names in the order they are announced, so comparing the result
// checks that order too.
QStringList files(const std::vector<AvisoActualizacion>& a)
{
    QStringList out;
    for (const AvisoActualizacion& x : a)
        out << x.archivo;
    return out;
}

TEST(UpdateVersions, RunningAndFileNumbersAndTheirTexts)
{
    // The parts are joined with the last one padded to two digits: 2.1.5 gives 2, 1, 05, so 2105.
    // The padding keeps 2.1.12 (2112) above 2.1.5. The number does not identify a version
    // uniquely: 2.10.5 and 21.0.5 both give 21005.
    const struct {
        const char* version;
        qint64 numero;
    } running[]
        = { { "2.1.5", 2105 }, { "2.1.12", 2112 }, { "2.10.5", 21005 }, { "21.0.5", 21005 }, { "1.0.0", 1000 } };
    for (const auto& c : running)
        EXPECT_EQ(numeroVersionPrograma(QString::fromUtf8(c.version)), c.numero) << c.version;

    // The code and the extension are taken off and what remains must be a number. It is not
    // padded, so file names have to carry the two-digit last part themselves.
    EXPECT_EQ(numeroVersionArchivo(QStringLiteral("VF2106.ex_"), QStringLiteral("VF")), 2106);
    EXPECT_EQ(numeroVersionArchivo(QStringLiteral("VF2.1.05.ex_"), QStringLiteral("VF")), 2105); // dots dropped
    EXPECT_EQ(numeroVersionArchivo(QStringLiteral(" VF 2110 .ex_"), QStringLiteral("VF")), 2110);
    // A letter left over gives no number at all, rather than the 2106 in front of it.
    EXPECT_FALSE(numeroVersionArchivo(QStringLiteral("VF2106b.ex_"), QStringLiteral("VF")));

    // The first digit, the second digit and then whatever remains. It does not undo the conversion
    // above: 21005, which 2.10.5 gives, reads back as 2.1.005. With two digits the last part is
    // empty, and one digit is too short for a text.
    const struct {
        qint64 numero;
        const char* texto; // nullptr: no text
    } texts[] = { { 2105, "2.1.05" }, { 2110, "2.1.10" }, { 21005, "2.1.005" }, { 210, "2.1.0" }, { 21, "2.1." },
        { 7, nullptr } };
    for (const auto& c : texts) {
        const std::optional<QString> t = textoVersion(c.numero);
        // The assertion stops the test when a text is missing or unexpected, before the value is
        // read.
        ASSERT_EQ(t.has_value(), c.texto != nullptr) << c.numero;
        if (t) {
            EXPECT_EQ(*t, QString::fromUtf8(c.texto));
        }
    }

    // The high 16 bits are the first part and the low 16 the second, so 65536 + 2 reads 1.2. The
    // all-ones case below checks that the top bit is not taken for a sign.
    EXPECT_EQ(Texto_Version((1u << 16) | 2u), QStringLiteral("1.2"));
    EXPECT_EQ(Texto_Version(0xFFFFFFFFu), QStringLiteral("65535.65535"));
    EXPECT_EQ(Texto_Version((3u << 16) | 4u), QStringLiteral("3.4"));
    // When no version can be had, the answer is the word "Falso" and not an empty text, so callers
    // cannot test for emptiness.
    EXPECT_EQ(Version_Archivo(QStringLiteral("/usr/bin/Dulsar.exe"), 0), QStringLiteral("Falso"));
    EXPECT_EQ(Version_Archivo(QStringLiteral("/usr/bin/Dulsar.exe"), 7), QStringLiteral("Falso"));
}

TEST(UpdateWalk, NewerFilesAreAnnouncedByVersionNumber)
{
    const QString vf = QStringLiteral("VF");
    // Running 2.1.5: 2106 and then 2110; the equal one is not announced.
    const auto a = buscarActualizaciones(listing({ "VF2105.ex_", "VF2106.ex_", "VF2110.ex_" }), vf, 2105);
    EXPECT_EQ(files(a), (QStringList { "VF2106.ex_", "VF2110.ex_" }));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a.back().version, QStringLiteral("2.1.10"));

    // The code in lower case, a name without the code or without ".ex_": nothing.
    EXPECT_TRUE(buscarActualizaciones(listing({ "vf2110.ex_", "XX2110.ex_", "VF2110.exe" }), vf, 2105).empty());

    // Listed by name 1000 comes before 999; the newest is announced last all the same.
    const auto b = buscarActualizaciones(listing({ "VF1000.ex_", "VF999.ex_" }), vf, 100);
    EXPECT_EQ(files(b), (QStringList { "VF999.ex_", "VF1000.ex_" }));

    // A number that cannot be read, or a version of one digit, ends the walk there.
    EXPECT_EQ(files(buscarActualizaciones(listing({ "VF2106.ex_", "VFx.ex_", "VF2110.ex_" }), vf, 2105)),
        QStringList { "VF2106.ex_" });
    // 7 is newer than 5 but has no version text, so the walk ends at it and 2110 is not announced
    // either.
    EXPECT_TRUE(buscarActualizaciones(listing({ "VF7.ex_", "VF2110.ex_" }), vf, 5).empty());
    // An empty code must match nothing; taken as a prefix it would match every file name.
    EXPECT_TRUE(buscarActualizaciones(listing({ "VF2110.ex_" }), QString(), 5).empty());
}

TEST(UpdateNotices, TheItemsOfBothPopups)
{
    const QList<ItemAviso> p = itemsAviso(RamaActualizacion::Programa, QStringLiteral("2.1.10"));
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].texto,
        QStringLiteral("La version 2.1.10 de Velmor FeedLot ya \r\nesta disponible para descargar \r\npresione aqui"));
    // The number tells the click handlers whose notice it is: 1 for the program and 2 for the
    // tool.
    EXPECT_EQ(p[0].numero, 1);
    EXPECT_TRUE(p[0].enlace);
    // A QRect built from two points includes both corners, so this area is 351 wide and 111 high,
    // not 350 by 110.
    EXPECT_EQ(p[0].area, QRect(QPoint(50, 35), QPoint(400, 145)));
    // The second item is only an icon: number 0, no text, and a different picture for each branch.
    EXPECT_EQ(p[1].numero, 0);
    EXPECT_EQ(p[1].icono, 507);
    EXPECT_TRUE(p[1].texto.isEmpty());
    const QList<ItemAviso> d = itemsAviso(RamaActualizacion::Dulsar, QStringLiteral("1.2.6"));
    EXPECT_EQ(d[0].texto,
        QStringLiteral("La version 1.2.6 de Dulsar ya esta \r\ndisponible para descargar \r\npresione aqui"));
    EXPECT_EQ(d[0].numero, 2);
    EXPECT_EQ(d[1].icono, 511);
}

class UpdateCheck : public ::testing::Test {
protected:
    UpdateCheck()
    {
        // One folder serves both branches: an equal and two newer files for the program, a
        // lower-case name that must be ignored although its number is the highest, and an equal
        // and a newer file for the tool.
        for (const char* n : { "VF2105.ex_", "VF2106.ex_", "VF2110.ex_", "vf2120.ex_", "DS125.ex_", "DS126.ex_" })
            ftp.addFile(QStringLiteral("/pub/velmor"), QString::fromUtf8(n), 4096);
    }
    test::ScriptedServicesScope scripted;
    test::FtpDouble ftp;
    // Built from the FTP double, so it must stay declared after it. The constructor body adds the
    // files once both exist.
    startup::UpdateSettings ajustes = ftp.updateSettings(QStringLiteral("/pub/velmor"));
};

TEST_F(UpdateCheck, TheProgramAndTheSynchronisationToolOnTheServer)
{
    // The first argument selects the branch. This name means the program, which is compared with
    // the version in the last argument.
    const VerificacionActualizacion r
        = Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), ajustes, QStringLiteral("2.1.5"));
    EXPECT_EQ(r.rama, RamaActualizacion::Programa);
    EXPECT_EQ(files(r.avisos), (QStringList { "VF2106.ex_", "VF2110.ex_" }));
    EXPECT_EQ(r.estado, QStringLiteral("Desconectado de: ") + ftp.host());
    EXPECT_EQ(r.lista.filas.size(), 7u) << ftp.log().join(QLatin1Char('\n')).toStdString();
    // A slash is put before the configured folder, which already begins with one; hence the double
    // slash in the command.
    EXPECT_TRUE(ftp.commands(QStringLiteral("CWD")).contains(QStringLiteral("//pub/velmor")));

    // The tool's branch with its installed version text.
    const VerificacionActualizacion d
        = Verificar_Actualizaciones(QStringLiteral("1.2.5"), ftp.host(), ajustes, QStringLiteral("2.1.5"));
    EXPECT_EQ(d.rama, RamaActualizacion::Dulsar);
    ASSERT_EQ(files(d.avisos), QStringList { "DS126.ex_" });
    EXPECT_EQ(d.avisos[0].version, QStringLiteral("1.2.6"));
    // The equal version is not announced. The program's own version can be left empty, as this
    // branch does not use it.
    EXPECT_TRUE(Verificar_Actualizaciones(QStringLiteral("1.2.6"), ftp.host(), ajustes, {}).avisos.empty());
}

TEST_F(UpdateCheck, FailuresEndTheCheckWithoutNotices)
{
    // Each copy spoils a single setting, so each result below has one cause.
    startup::UpdateSettings folder = ajustes;
    folder.Carpeta_Actualizaciones = QStringLiteral("/no/existe");
    startup::UpdateSettings account = ajustes;
    account.Clave_Actualizaciones = QStringLiteral("mala");
    startup::UpdateSettings none = ajustes;
    none.Usuario_Actualizaciones.clear();
    const VerificacionActualizacion a
        = Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), folder, "2.1.5");
    EXPECT_TRUE(a.avisos.empty());
    EXPECT_EQ(a.estado, QStringLiteral("Desconectado de: ") + ftp.host());
    // Once the change of folder fails no listing is requested; the files of some other folder
    // would otherwise be compared.
    EXPECT_TRUE(ftp.commands(QStringLiteral("MLSD")).isEmpty());
    const VerificacionActualizacion b
        = Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), account, "2.1.5");
    EXPECT_TRUE(b.avisos.empty());
    // After a refused login the error remains as the final state, whereas the missing folder above
    // ends with the usual disconnection text.
    EXPECT_EQ(b.estado, QStringLiteral("Error. Compruebe los datos del servidor Ftp sin son correctos"));
    // Cleared so that the empty log two lines below speaks for the last check alone.
    ftp.clearLog();
    EXPECT_TRUE(Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), none, "2.1.5").avisos.empty());
    EXPECT_TRUE(ftp.log().isEmpty()); // no account: nothing asked and no message at start
    EXPECT_TRUE(scripted.messages->shown.empty());
}

// Why a check could not look is told for the user: no server or account set (and where they are
// set), a login refused, a folder missing; a check stopped by "Cancelar" tells nothing.
TEST_F(UpdateCheck, WhyItCouldNotLookIsSaid)
{
    startup::UpdateSettings none = ajustes;
    none.Usuario_Actualizaciones.clear();
    EXPECT_EQ(Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), none, "2.1.5").problema,
        startup::Mensaje_Sin_Servidor_Actualizaciones());
    // A missing server is told with the same message as a missing account, since both are set in
    // the same place.
    EXPECT_EQ(Verificar_Actualizaciones(QStringLiteral("Velmor"), QString(), ajustes, "2.1.5").problema,
        startup::Mensaje_Sin_Servidor_Actualizaciones());
    EXPECT_TRUE(startup::Mensaje_Sin_Servidor_Actualizaciones().contains(QStringLiteral("instalacion.ini")));
    startup::UpdateSettings account = ajustes;
    account.Clave_Actualizaciones = QStringLiteral("mala");
    // The reason is the same text that the state carries, with the server's name put in front.
    EXPECT_EQ(Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), account, "2.1.5").problema,
        QStringLiteral("No se comprobó si hay actualizaciones en %1: Error. Compruebe los datos del servidor Ftp sin "
                       "son correctos")
            .arg(ftp.host()));
    startup::UpdateSettings folder = ajustes;
    folder.Carpeta_Actualizaciones = QStringLiteral("/no/existe");
    EXPECT_TRUE(Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), folder, "2.1.5")
                    .problema.endsWith(QStringLiteral("Error al cambiar de directorio")));
    EXPECT_TRUE(Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), ajustes, "2.1.5").problema.isEmpty());
    EXPECT_TRUE(scripted.messages->shown.empty());
}

// A server that takes the connection and never answers: the check waits off the window thread,
// and the wait's stop (the busy window's "Cancelar") ends it at once, with nothing to tell.
TEST_F(UpdateCheck, CancelarEndsTheWaitForASilentServer)
{
    ftp.setSilent(true);
    startup::UpdateSettings lento = ajustes;
    // Both time-outs are far above the limit checked below, so an early end can come only from the
    // stop.
    lento.connectSeconds = 30;
    lento.transferSeconds = 30;
    QElapsedTimer t;
    t.start();
    // The wait goes on while this returns true, so it is stopped after about 300 ms. The scope has
    // to stay alive during the check, and the timer it refers to must be declared before it.
    const NetworkWait::Scope espera([&](int, int, const QString&) { return t.elapsed() < 300; });
    const VerificacionActualizacion r
        = Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), lento, QStringLiteral("2.1.5"));
    EXPECT_LT(t.elapsed(), 5000) << "not the 30 s time-out";
    // The separate flag is what tells a stop from a check that found nothing, as both leave the
    // problem text and the notices empty.
    EXPECT_TRUE(r.cancelado);
    EXPECT_TRUE(r.problema.isEmpty());
    EXPECT_TRUE(r.avisos.empty());
}

TEST_F(UpdateCheck, ASilentServerEndsWithinTheTimeOut)
{
    ftp.setSilent(true);
    QElapsedTimer t;
    t.start();
    // No stop is installed this time, so only the time-outs in the settings can end the wait.
    const VerificacionActualizacion r
        = Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), ajustes, QStringLiteral("2.1.5"));
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_TRUE(r.avisos.empty());
}

TEST_F(UpdateCheck, ClicksOnTheNotices)
{
    const QList<ItemAviso> p = itemsAviso(RamaActualizacion::Programa, QStringLiteral("2.1.10"));
    const QString file = QStringLiteral("VF 2110.ex_");
    // A notice about something else that happens to carry number 1. It must be ignored, so the
    // handler cannot go by the number alone.
    ItemAviso backup;
    backup.texto = QStringLiteral("El BackUp se realizó correctamente");
    backup.numero = 1;
    EXPECT_FALSE(Popup2_ItemClick(backup, file, ajustes));
    EXPECT_TRUE(scripted.messages->shown.empty());

    EXPECT_FALSE(Popup2_ItemClick(p[1], file, ajustes)); // the icon: the maker's site
    EXPECT_EQ(scripted.desktop->opened, QStringList { "https://www.velmor.com.ar" });

    // The desktop keeps adding to its list, so it is emptied before checking that No opens
    // nothing.
    scripted.desktop->opened.clear();
    scripted.messages->answer(MsgResult::No);
    EXPECT_FALSE(Popup2_ItemClick(p[0], file, ajustes));
    EXPECT_EQ(scripted.messages->last().text,
        QStringLiteral(
            "Para instalar la actualizacion deberá cerrar el sistena Velmor FeedLot, ¿desea cerrarlo ahora?"));
    EXPECT_EQ(scripted.messages->last().icon, MsgIcon::Question);
    EXPECT_EQ(scripted.messages->last().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(scripted.desktop->opened.isEmpty());

    scripted.messages->answer(MsgResult::Yes);
    // True tells the caller to close the program, and only Yes to the program's notice gives it.
    // The downloads page opens first and the file second, with the space in its name encoded.
    EXPECT_TRUE(Popup2_ItemClick(p[0], file, ajustes));
    EXPECT_EQ(scripted.desktop->opened,
        (QStringList {
            "https://www.velmor.com.ar/descargas", "https://www.velmor.com.ar/actualizaciones/VF%202110.ex_" }));

    // A server's name never leaves the download folder or becomes another address.
    const struct {
        const char* direccion;
        const char* archivo;
        const char* url; // nullptr: nothing opened
    } cases[] = {
        { "https://h/actualizaciones/", "../../etc/passwd", "https://h/actualizaciones/..%2F..%2Fetc%2Fpasswd" },
        { "https://h/actualizaciones/", "a?b#c", "https://h/actualizaciones/a%3Fb%23c" },
        { "http://h/actualizaciones/", "VF2110.ex_", "http://h/actualizaciones/VF2110.ex_" },
        { "file:///C:/actualizaciones/", "VF2110.ex_", nullptr },
        { "", "javascript:alert(1)", nullptr },
        { "https://h/actualizaciones/", "", nullptr },
    };
    for (const auto& c : cases) {
        const std::optional<QString> u
            = direccionDescarga(QString::fromUtf8(c.direccion), QString::fromUtf8(c.archivo));
        ASSERT_EQ(u.has_value(), c.url != nullptr) << c.archivo;
        if (u) {
            EXPECT_EQ(*u, QString::fromUtf8(c.url));
        }
    }

    // The tool's notice asks its own question and never closes the program.
    const QList<ItemAviso> d = itemsAviso(RamaActualizacion::Dulsar, QStringLiteral("1.2.6"));
    scripted.desktop->opened.clear();
    // This handler answers to number 2 only, so the program's item passes without a question or an
    // opened page.
    Popup1_ItemClick(p[0], file, ajustes); // item 1 is not the tool's
    EXPECT_TRUE(scripted.desktop->opened.isEmpty());
    scripted.messages->answer(MsgResult::Yes);
    Popup1_ItemClick(d[0], QStringLiteral("DS126.ex_"), ajustes);
    EXPECT_EQ(scripted.messages->last().text, QStringLiteral("Para instalar la actualizacion deberá cerrar Dulsar"));
    // Only the file is opened for the tool, without the downloads page that the program's notice
    // opens first.
    EXPECT_EQ(scripted.desktop->opened, QStringList { "https://www.velmor.com.ar/actualizaciones/DS126.ex_" });
}

} // namespace
