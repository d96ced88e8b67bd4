// "Tablero de Control" offscreen on the small feedlot: the enabling rules, the service address,
// the remote account and its file, the ODBC driver check, and "Grabar" through the window.
#include "admin/ui/FrmTablero.h"

#include "core/cloud/Ajustes.h"
#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace vf;
using test::SmallFeedlot;
using vf::admin::ui::FrmTablero;

namespace {

// Drives the window through its widgets' object names and checks what each click leaves behind in
// the messages, the database, the shared settings and nube.ini. Questions and folder choices are
// answered from queues filled before the click, while the remote-account dialog is filled by a
// timer because its click returns only once it closes. Accepted account values wait in the window
// until "Grabar" stores them with the rest. The settings, the session and the main-window hooks
// are global, so the fixture prepares them before a test and clears them after it.
const QString kHost = QStringLiteral("nube.korvex.com.ar");
const QString kPorDefecto = QStringLiteral("nube.korvex.com.ar/zadevizo.php");

// Fills the remote-account dialog as soon as it shows, then presses "Aceptar".
void answerRemoteAccount(std::function<void(QWidget*)> fill)
{
    // Must be called before the click that opens the dialog: that click blocks, and only a timer
    // served by the dialog's own event loop can reach the boxes meanwhile.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fill] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A tick that comes before the dialog is visible finds nothing and leaves the work to
            // the next one, 20 ms later.
            if (w->objectName() != QLatin1String("CuentaRemota") || !w->isVisible())
                continue;
            fill(w);
            // The button is pressed once and the timer then goes away, so fill has to leave values
            // the dialog accepts; otherwise it stays open and the test hangs. deleteLater is
            // needed because this code runs inside the timer's own signal.
            w->findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
            timer->deleteLater();
            return;
        }
    });
    timer->start(20);
}

void typeIn(QWidget* w, const char* box, const QString& text)
{
    w->findChild<QLineEdit*>(QString::fromLatin1(box))->setText(text);
}

class TableroScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedSettings();
        // The settings start equal to the stored company row, so a later difference can only come
        // from a save.
        copiarMiEmpresa(f.conn().query(QStringLiteral("select * from mi_empresa")).row(0), sharedSettings());
        session().hostNube = kHost;
        // The account file lives in the temporary directory and does not exist until a save writes
        // it.
        session().archivoNube = QDir(dir.path()).filePath(QStringLiteral("nube.ini"));
        cloud::ajustesNube() = cloud::Ajustes_Nube();
        // Counts how often the panels are laid out again: once for a save that goes through, not
        // at all for one that is stopped.
        mainWindowCalls().aplicarPaneles = [this] { ++paneles; };
    }
    void TearDown() override
    {
        // The window goes first, while the connection and the settings it was built on still
        // exist.
        w.reset();
        // The hook captured this fixture, so it is dropped before the fixture is destroyed.
        mainWindowCalls() = {};
        cloud::ajustesNube() = cloud::Ajustes_Nube();
        resetSharedSettings();
        resetSession();
    }
    FrmTablero& open()
    {
        w = std::make_unique<FrmTablero>(f.conn());
        return *w;
    }
    template <class T> T* get(const char* name)
    {
        T* x = w->findChild<T*>(QString::fromLatin1(name));
        // EXPECT is used because gtest's ASSERT macros need a function returning void; a wrong
        // name is reported here and the caller receives null.
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    QLineEdit* box(const char* name) { return get<QLineEdit>(name); }
    QCheckBox* check(const char* name) { return get<QCheckBox>(name); }
    void click(const char* name) { get<QPushButton>(name)->click(); }
    // Gives the box's background as upper-case "#RRGGBB", since QColor::name() returns lower case
    // and the expected greys are written in capitals.
    QString base(const char* name) { return box(name)->palette().color(QPalette::Base).name().toUpper(); }

    test::ScriptedServicesScope s;
    SmallFeedlot f;
    QTemporaryDir dir;
    std::unique_ptr<FrmTablero> w;
    int paneles = 0;
};

} // namespace

// Each switch enables its group; a clear one greys its boxes, the backup ones lighter.
TEST_F(TableroScreen, TheThreeEnablingRules)
{
    open();
    // The colour of an enabled box is taken from the application's palette for that kind of
    // widget, so the test does not depend on the style in use.
    const QString fondo = QApplication::palette(box("TxtDen")).color(QPalette::Base).name().toUpper();
    const struct {
        const char* sw;
        const char* group;
        // A rule with fewer than four boxes leaves null pointers at the end, which the loop below
        // skips; ChBack has two.
        const char* boxes[4];
        const char* grey;
    } rules[] = {
        { "ChBack", "GroupBox5", { "txtdias", "TxtRuta" }, "#E0E0E0" },
        { "ChStk", "FrStk", { "TxtSinST", "TxtSTMBajo", "TxtSTBajo", "TxtSTOK" }, "#C0C0C0" },
        { "ChSuc", "FrPunt", { "TxtBien", "TxtReg1", "TxtReg2", "TxtMal" }, "#C0C0C0" },
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(r.sw);
        // Going on, off and on again proves that the normal colour comes back after the grey,
        // whatever state the switch was loaded in.
        for (const bool on : { true, false, true }) {
            check(r.sw)->setChecked(on);
            EXPECT_EQ(get<QGroupBox>(r.group)->isEnabled(), on);
            for (const char* b : r.boxes)
                if (b) {
                    EXPECT_EQ(base(b), on ? fondo : QString::fromLatin1(r.grey)) << b;
                }
        }
    }
}

// The default address is offered only when the box differs, and No keeps what was there.
TEST_F(TableroScreen, TheDefaultServiceAddress)
{
    open();
    // The box already holds the default, so the click has nothing to offer and no answer is
    // queued.
    box("TxtServ")->setText(kPorDefecto);
    click("cmdserv");
    EXPECT_TRUE(s.messages->shown.empty());

    box("TxtServ")->setText(QStringLiteral("otro.servidor/api.php"));
    s.messages->answer(MsgResult::No);
    click("cmdserv");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("esta a punto de actualizar la direccion del servidor con la nube de Korvex, ¿esta seguro?"));
    EXPECT_EQ(s.messages->last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(box("TxtServ")->text(), QStringLiteral("otro.servidor/api.php"));

    s.messages->answer(MsgResult::Yes);
    click("cmdserv");
    EXPECT_EQ(box("TxtServ")->text(), kPorDefecto);

    // An installation without the cloud host says so and leaves the box.
    session().hostNube.clear();
    box("TxtServ")->setText(QStringLiteral("otro.servidor/api.php"));
    click("cmdserv");
    EXPECT_TRUE(s.messages->last().text.contains(QStringLiteral("no tiene configurado")));
    EXPECT_EQ(box("TxtServ")->text(), QStringLiteral("otro.servidor/api.php"));
}

// "Cuenta remota..." is stored after "Grabar" commits, in nube.ini readable by its owner only,
// and the next exchange uses it; the passwords never show and an empty box keeps them.
TEST_F(TableroScreen, TheRemoteAccountIsStoredWithTheSave)
{
    // Set before the window opens: this password has to survive an exchange in which the dialog
    // never shows it and its box is left empty.
    cloud::ajustesNube().Usuario_Base_Nube = QStringLiteral("feedlot");
    cloud::ajustesNube().Clave_Base_Nube = QStringLiteral("secreta");
    open();
    answerRemoteAccount([](QWidget* d) {
        EXPECT_TRUE(d->findChild<QLineEdit*>(QStringLiteral("Clave_Base_Nube"))->text().isEmpty());
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("Clave_Base_Nube"))->echoMode(), QLineEdit::Password);
        typeIn(d, "Base_Nube_Principal", QStringLiteral("feedlot_77"));
        typeIn(d, "Puerto_Nube", QStringLiteral("3307"));
        typeIn(d, "Segundos_Respuesta_Nube", QStringLiteral("90"));
    });
    click("cmdCuenta");
    // The accepted values are held by the window at this point; leaving with "Salir" would not
    // have written them.
    ASSERT_TRUE(w->cuentaNueva());
    EXPECT_FALSE(QFile::exists(session().archivoNube)) << "nothing is stored before Grabar";

    // The service address belongs to the main window, not to the account dialog, yet it has to end
    // up in the same settings as Servidor_Nube.
    box("TxtServ")->setText(kPorDefecto);
    click("cmdgrabar");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(paneles, 1);
    ASSERT_TRUE(QFile::exists(session().archivoNube));
    const QFile::Permissions otros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    // Any single group or other bit makes the masked value non-zero and fails the test.
    EXPECT_FALSE(QFile::permissions(session().archivoNube) & otros);

    // The settings in force are checked first and then the file is read into a fresh structure,
    // which proves that the values were written and not just kept in memory.
    const cloud::Ajustes_Nube vigor = cloud::ajustesEnVigor();
    EXPECT_EQ(vigor.Base_Nube_Principal, QStringLiteral("feedlot_77"));
    EXPECT_EQ(vigor.Puerto_Nube, 3307);
    EXPECT_EQ(vigor.Segundos_Respuesta_Nube, 90);
    EXPECT_EQ(vigor.Clave_Base_Nube, QStringLiteral("secreta"));
    EXPECT_EQ(vigor.Servidor_Nube, kPorDefecto);
    cloud::Ajustes_Nube leidos;
    cloud::cargarAjustesNube(leidos, session().archivoNube);
    EXPECT_EQ(leidos.Base_Nube_Principal, QStringLiteral("feedlot_77"));
    EXPECT_EQ(leidos.Clave_Base_Nube, QStringLiteral("secreta"));
}

// A port out of range stops the remote-account dialog on its box.
TEST_F(TableroScreen, TheRemoteAccountRefusesAPortOutOfRange)
{
    open();
    bool refused = false;
    // Runs inside the click on cmdCuenta, which returns after the dialog closes, so capturing the
    // local flag by reference is sound.
    answerRemoteAccount([this, &refused](QWidget* d) {
        typeIn(d, "Puerto_Nube", QStringLiteral("70000"));
        // This first press is the one that must be refused: 70000 is above 65535, so the dialog
        // stays visible with a message. The box is then set to 3306, and the helper's own press
        // after fill closes the dialog.
        d->findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
        refused = d->isVisible() && !s.messages->shown.empty();
        typeIn(d, "Puerto_Nube", QStringLiteral("3306"));
    });
    click("cmdCuenta");
    EXPECT_TRUE(refused);
    ASSERT_FALSE(s.messages->shown.empty());
    // The refusal is the first message shown, and it names the highest port allowed.
    EXPECT_TRUE(s.messages->shown.front().text.contains(QStringLiteral("65535")));
    ASSERT_TRUE(w->cuentaNueva());
    EXPECT_EQ(w->cuentaNueva()->Puerto_Nube, 3306);
}

// "Instalar drv. mysql" asks unixODBC whether the driver the cloud setting names is registered.
TEST_F(TableroScreen, TheOdbcDriverCheck)
{
    // qgetenv returns a null array for a variable that is not set, which lets the end of the test
    // tell "unset" from "empty" when it restores it.
    const QByteArray antes = qgetenv("ODBCSYSINI");
    QTemporaryDir odbc;
    // unixODBC looks for odbcinst.ini in the directory this variable names, so the check reads the
    // test's file and not the machine's drivers.
    qputenv("ODBCSYSINI", QFile::encodeName(odbc.path()));
    // Each call truncates the file, so the second registration replaces the first and leaves a
    // single driver known.
    auto registrar = [&odbc](const QByteArray& ini) {
        QFile ini2(QDir(odbc.path()).filePath(QStringLiteral("odbcinst.ini")));
        ASSERT_TRUE(ini2.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini2.write(ini);
    };
    // The name has to match a section header of odbcinst.ini: the first file below has [MariaDB
    // Unicode], the second only [PostgreSQL Unicode].
    cloud::ajustesNube().Driver_Odbc_Nube = QStringLiteral("MariaDB Unicode");
    session().descargas = QStringLiteral("https://descargas.korvex.com.ar/instaladores");
    open();

    registrar("[MariaDB Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n");
    click("CmdInstODBC");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->last().text.contains(QStringLiteral("ya está instalado")));

    registrar("[PostgreSQL Unicode]\nDriver=/usr/lib/psqlodbcw.so\n");
    s.messages->shown.clear();
    // The answers are used in order: Ok for the notice that names the package, Yes for the offer
    // to download.
    s.messages->answer(MsgResult::Ok);
    s.messages->answer(MsgResult::Yes);
    click("CmdInstODBC");
    ASSERT_EQ(s.messages->shown.size(), 2u);
    EXPECT_TRUE(s.messages->shown[0].text.contains(QStringLiteral("odbc-mariadb")));
    EXPECT_EQ(s.messages->shown[1].text,
        QStringLiteral("El instalador de ODBC no existe en el directorio de instalacion, ¿desea descargarlo?"));
    EXPECT_EQ(s.desktop->opened, QStringList { session().descargas });

    // Without a download location nothing is offered.
    session().descargas.clear();
    s.messages->shown.clear();
    click("CmdInstODBC");
    EXPECT_EQ(s.messages->shown.size(), 1u);
    // Still the one entry from the earlier Yes, so this click opened nothing.
    EXPECT_EQ(s.desktop->opened.size(), 1);

    if (antes.isNull())
        qunsetenv("ODBCSYSINI");
    else
        qputenv("ODBCSYSINI", antes);
}

// Through the window: a box that does not read stops "Grabar" on its tab; then the row is
// stored, the program's settings follow, the panels are laid out again and the dialog closes.
// "Salir" stores nothing.
TEST_F(TableroScreen, GrabarAndSalirThroughTheWindow)
{
    open();
    EXPECT_EQ(box("TxtDen")->text(), SmallFeedlot::kEmpresa);
    EXPECT_TRUE(get<QRadioButton>("OptWeb")->isChecked());
    EXPECT_TRUE(get<QPushButton>("CmdSincrio")->isHidden());
    box("TxtDen")->setText(QStringLiteral("Otro nombre"));
    check("ChBack")->setChecked(true);
    // A number of days with a decimal part does not read as a whole number, and this is the box
    // that stops the save.
    box("txtdias")->setText(QStringLiteral("7,5"));
    click("cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Tablero de Control"));
    EXPECT_EQ(w->result(), 0);
    EXPECT_EQ(paneles, 0);
    // The new name was valid but is not stored either: one box that does not read holds back the
    // whole save.
    EXPECT_EQ(f.conn().query(QStringLiteral("select * from mi_empresa")).at(0, 0).toString(), SmallFeedlot::kEmpresa);

    s.files->answers.push_back(QStringLiteral("/srv/respaldos"));
    click("cmdExaminarBackUp");
    EXPECT_EQ(box("TxtRuta")->text(), QStringLiteral("/srv/respaldos"));
    // An empty path is how the scripted file service reports a cancelled browser.
    s.files->answers.push_back(QString());
    click("cmdExaminarBackUp");
    EXPECT_EQ(box("TxtRuta")->text(), QStringLiteral("/srv/respaldos")) << "a cancelled browser";
    box("txtdias")->setText(QStringLiteral("10"));
    // The switch is flipped, not set to a fixed value, so what is saved differs from what was
    // loaded whatever the fixture holds.
    check("CHAlaStk")->setChecked(!check("CHAlaStk")->isChecked());
    const bool alarma = check("CHAlaStk")->isChecked();
    click("cmdgrabar");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(paneles, 1);
    EXPECT_EQ(sharedSettings().Empresa_Denominacion.toString(), QStringLiteral("Otro nombre"));
    EXPECT_EQ(sharedSettings().Mostrar_Alarma_Stock, alarma);
    EXPECT_EQ(sharedSettings().Dias_Backup, 10);
    const db::Recordset bk = f.conn().query(QStringLiteral("select * from proximo_bk"));
    // The next backup falls the typed number of days after today, here ten.
    EXPECT_EQ(bk.at(0, 0).toDate(), today().addDays(10));
    EXPECT_EQ(bk.at(0, 1).toString(), QStringLiteral("/srv/respaldos"));

    // A new window reads everything again from the database, so these boxes show what was stored
    // and not what was typed before.
    open();
    EXPECT_EQ(box("TxtDen")->text(), QStringLiteral("Otro nombre"));
    EXPECT_EQ(box("TxtRuta")->text(), QStringLiteral("/srv/respaldos"));
    box("TxtDen")->setText(QStringLiteral("Sin grabar"));
    click("cmdsalir");
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(sharedSettings().Empresa_Denominacion.toString(), QStringLiteral("Otro nombre"));
    EXPECT_EQ(
        f.conn().query(QStringLiteral("select * from mi_empresa")).at(0, 0).toString(), QStringLiteral("Otro nombre"));
    // The count still stands at the one earlier save, so leaving by "Salir" did not lay the panels
    // out again.
    EXPECT_EQ(paneles, 1);
}

// A failure in the save says where, and the dialog stays open with what was typed.
TEST_F(TableroScreen, AFailedSaveKeepsTheDialogOpen)
{
    // The trigger makes SQLite abort every update of the company row with this text, so the
    // failure comes from the database during the save and not from a check on the boxes.
    f.conn().executeNative(QStringLiteral(
        "CREATE TRIGGER falla BEFORE UPDATE ON mi_empresa BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    open();
    box("TxtDen")->setText(QStringLiteral("Otro nombre"));
    click("cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->last().text.contains(QStringLiteral("disco lleno")));
    // The message is the database's own text followed by the name of the procedure that failed.
    EXPECT_TRUE(s.messages->last().text.endsWith(QStringLiteral(" en Procedimiento CmdGrabar_Click")));
    EXPECT_TRUE(s.messages->last().title.startsWith(QStringLiteral("Error")));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(w->result(), 0);
    EXPECT_EQ(paneles, 0);
    EXPECT_EQ(box("TxtDen")->text(), QStringLiteral("Otro nombre"));
    // The program's settings keep the old name although the box holds the new one, so a save that
    // fails does not reach them.
    EXPECT_EQ(sharedSettings().Empresa_Denominacion.toString(), SmallFeedlot::kEmpresa);
}
