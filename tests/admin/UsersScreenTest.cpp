// The users window offscreen, on the small feedlot, with scripted messages.
#include "admin/ui/FrmCrearUsuario.h"

#include "admin/Usuarios.h"
#include "main_window/Login.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vf;
using test::SmallFeedlot;
using vf::admin::ui::FrmCrearUsuario;

namespace {

// Drives the users window through its named child widgets, then checks the state it reports, the
// enabled controls, the messages asked and the rows left in the table. The window works on the
// same connection that the tests read, so a click can be followed straight to the database. An
// answer to a question is queued before the click that raises it, because the question is asked
// and answered inside that click. The signed-in user lives in a session outside the fixture, which
// is why it is reset after each test.
class UsersScreen : public ::testing::Test {
protected:
    void TearDown() override { resetSession(); }
    // Looks a child up by object name and by type, so a widget of another type counts as missing.
    // The callers use the pointer at once; the failure recorded here, with the name, is what
    // identifies a renamed widget.
    template <class T> T* get(const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    QLineEdit* box(const char* name) { return get<QLineEdit>(name); }
    // A disabled button ignores click(), as in the real window, so a step that presses one has no
    // effect and shows up in the state checks that follow.
    void click(const char* name) { get<QPushButton>(name)->click(); }
    void search(const QString& dni)
    {
        box("TxtDni")->setText(dni);
        click("CmdBuscar");
    }
    // What is enabled: the frames, then Buscar, Agregar, Modificar, Eliminar, Grabar, Cancelar.
    QString enabled()
    {
        // One F stands for both frames together: if just one of them is enabled the result is a
        // dash. "F+---++" therefore reads as both frames, Buscar, Grabar and Cancelar enabled, and
        // the rest disabled.
        QString s = get<QGroupBox>("Frame1")->isEnabled() && get<QGroupBox>("Frame3")->isEnabled() ? "F" : "-";
        for (const char* b : { "CmdBuscar", "CmdAp", "CmdMp", "CmdEp", "cmdGP", "CmdCp" })
            s += get<QPushButton>(b)->isEnabled() ? QLatin1Char('+') : QLatin1Char('-');
        return s;
    }
    // These controls stay outside the string above because they must be usable in whatever state
    // the window is in; the walk through the states asserts this after each step.
    bool alwaysOn()
    {
        bool on = box("TxtDni")->isEnabled();
        for (const char* b : { "CmdVer", "cmdweb", "CmdSp" })
            on = on && get<QPushButton>(b)->isEnabled();
        return on;
    }
    QTreeWidget* list() { return get<QTreeWidget>("ListCli"); }
    // Reads the rows in the order the tree shows them, so a comparison checks the sorting as well
    // as the contents.
    QStringList listColumn(int col)
    {
        QStringList v;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            v << list()->topLevelItem(i)->text(col);
        return v;
    }
    // The column name is spliced into the statement because a placeholder can stand for a value
    // but not for a name. Pass it literals; the id is bound.
    QString stored(const char* column, qint64 id)
    {
        return f.conn()
            .query(QStringLiteral("select %1 from usuario where id = ?").arg(QString::fromLatin1(column)), { id })
            .at(0, 0)
            .toString();
    }

    test::ScriptedServicesScope s;
    SmallFeedlot f;
    // Members are built in this order and destroyed in reverse: the scripted messages and the
    // database exist before the window opens, and the window is gone before its connection is.
    FrmCrearUsuario w { f.conn() };
};

} // namespace

TEST_F(UsersScreen, EachActionLeavesItsButtonsAndFrames)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        FrmCrearUsuario::Estado estado;
        const char* enabled;
    };
    // The steps are one continuous walk over the same window, not independent cases: each begins
    // in the state the one before left. "search while modifying" needs the edit opened by
    // "Modificar", so moving or removing a step changes what later ones test.
    const Step steps[] = {
        { "opening", [] {}, FrmCrearUsuario::Estado::Vacio, "-++----" },
        { "search found", [this] { search(QStringLiteral("25333444")); }, FrmCrearUsuario::Estado::Mostrado,
            "-++++--" },
        { "Modificar", [this] { click("CmdMp"); }, FrmCrearUsuario::Estado::Modificando, "F+---++" },
        { "search while modifying", [this] { search(QStringLiteral("20111222")); }, FrmCrearUsuario::Estado::Mostrado,
            "-++++--" },
        { "Agregar", [this] { click("CmdAp"); }, FrmCrearUsuario::Estado::Agregando, "F----++" },
        { "Cancelar", [this] { click("CmdCp"); }, FrmCrearUsuario::Estado::Vacio, "-++----" },
        { "search not found", [this] { search(QStringLiteral("99")); }, FrmCrearUsuario::Estado::Vacio, "-++----" },
        { "Grabar after Modificar",
            [this] {
                // The failed search before this step left nothing shown, so the user has to be
                // found again before Modificar can be pressed.
                search(QStringLiteral("25333444"));
                click("CmdMp");
                s.messages->answer(MsgResult::Yes);
                click("cmdGP");
            },
            FrmCrearUsuario::Estado::Mostrado, "-++++--" },
        { "Eliminar",
            [this] {
                // Deletes the user that the previous step left on screen. It has to come last,
                // since no later search could find that user.
                s.messages->answer(MsgResult::Yes);
                click("CmdEp");
            },
            FrmCrearUsuario::Estado::Vacio, "-++----" },
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        EXPECT_EQ(w.estado(), st.estado);
        EXPECT_EQ(enabled(), QString::fromLatin1(st.enabled));
        EXPECT_TRUE(alwaysOn());
    }
    EXPECT_FALSE(admin::leerUsuario(f.conn(), f.ids().oficina)); // the one shown was deleted
    // The whole list of messages is compared, in order. It therefore also proves that leaving an
    // edit by a new search or by Cancelar asked nothing.
    EXPECT_EQ(s.messages->texts(),
        (QStringList { QStringLiteral("El Usuario no existe"), QStringLiteral("Esta seguro de Modificar el Usuario"),
            QStringLiteral(" Desea eliminar el Usuario25333444 ") }));
}

TEST_F(UsersScreen, SearchShowsTheUserButNeverItsPassword)
{
    // The DNI box of a new window is empty, which gets its own message instead of a search that
    // finds nothing.
    click("CmdBuscar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Debe ingresar un Numero para poder concretar la busqueda"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar Usuario"));
    // A text that is not a number and a number nobody has end alike: same message, form blank
    // again, and the DNI box emptied too.
    for (const char* unknown : { "1-2", "99" }) {
        search(QString::fromLatin1(unknown));
        EXPECT_EQ(s.messages->last().text, QStringLiteral("El Usuario no existe"));
        EXPECT_EQ(box("Tel")->text(), QStringLiteral("()-"));
        EXPECT_EQ(box("TxtDni")->text(), QString());
    }

    search(QStringLiteral("30000001")); // Ana, an operator whose password is stored as typed
    EXPECT_EQ(box("txtApellido")->text(), QStringLiteral("Gomez"));
    EXPECT_EQ(box("TxtNick")->text(), QStringLiteral("ana"));
    EXPECT_TRUE(get<QCheckBox>("ChOp")->isChecked());
    EXPECT_EQ(get<QComboBox>("CmbTipo")->currentText(), QStringLiteral("Administrador"));
    // Ana's stored password is "x". Every line edit is examined, not just the two password boxes,
    // so the value showing up in an unexpected box fails as well.
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        EXPECT_NE(e->text(), QStringLiteral("x")) << e->objectName().toStdString();
    EXPECT_TRUE(box("TxtClave")->text().isEmpty());
    EXPECT_TRUE(box("Txtclave2")->text().isEmpty());

    // A second search without clearing anything first: the profile must change from the previous
    // user's to this one's, and the telephone must replace the old text.
    search(QStringLiteral("25333444"));
    EXPECT_EQ(get<QComboBox>("CmbTipo")->currentText(), QStringLiteral("Oficina"));
    EXPECT_EQ(box("Tel")->text(), QStringLiteral("3514556677"));
}

TEST_F(UsersScreen, GrabarChecksThePasswordsAndKeepsAStoredOne)
{
    search(QStringLiteral("20111222"));
    click("CmdMp");
    box("TxtClave")->setText(QStringLiteral("uno"));
    box("Txtclave2")->setText(QStringLiteral("dos"));
    // The passwords are compared before the question is asked, so a mismatch costs one message and
    // the edit stays open with both boxes cleared.
    click("cmdGP");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Los pasword que escribio no son iguales.Reiterelos?"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Password"));
    EXPECT_TRUE(box("TxtClave")->text().isEmpty());
    EXPECT_TRUE(box("Txtclave2")->text().isEmpty());
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Modificando);
    EXPECT_EQ(s.messages->shown.size(), 1u); // no question: nothing saved

    // Two empty boxes are equal and keep the password; No to the question saves nothing.
    box("txtCalle")->setText(QStringLiteral("Belgrano 5"));
    // No answer is queued here, and a question left without a Yes does not save. The edit stays
    // open, so the same click can be repeated below with Yes queued.
    click("cmdGP");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Esta seguro de Modificar el Usuario"));
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Modificando);
    EXPECT_EQ(stored("calle", f.ids().admin), QString());
    s.messages->answer(MsgResult::Yes);
    click("cmdGP");
    EXPECT_EQ(stored("calle", f.ids().admin), QStringLiteral("Belgrano 5"));
    // Signing in with the old password shows that the empty boxes did not overwrite it, which the
    // changed street alone would not prove.
    EXPECT_TRUE(mw::checkCredentials(f.conn(), QStringLiteral("admin"), QStringLiteral("admin")));
}

TEST_F(UsersScreen, ModificarEditsTheUserShownWhateverDniIsTypedAfterwards)
{
    // The user signed in is the one edited below, so that the change of profile has a session to
    // show up in.
    session().usuario.id = f.ids().oficina;
    session().usuario.perfil = f.ids().perfilOficina;
    search(QStringLiteral("25333444"));
    click("CmdMp");
    // If the save looked its row up by the DNI in the box, it would now overwrite the
    // administrator. It works on the user found earlier, so this is a duplicate and is refused.
    box("TxtDni")->setText(QStringLiteral("20111222")); // the administrator's
    s.messages->answer(MsgResult::Yes);
    click("cmdGP");
    EXPECT_EQ(s.messages->last().title, QStringLiteral("DNI Existente"));
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Modificando);
    EXPECT_EQ(stored("apellido", f.ids().admin), QStringLiteral("Admin"));

    box("TxtDni")->setText(QStringLiteral("27999888"));
    get<QComboBox>("CmbTipo")->setCurrentIndex(0);
    // Setting the index from code does not emit activated(), which Qt sends only for a user's
    // choice, so the test emits it itself. Index 0 is the administrator's profile, as the session
    // check below confirms.
    emit get<QComboBox>("CmbTipo")->activated(0);
    s.messages->answer(MsgResult::Yes);
    click("cmdGP");
    EXPECT_EQ(stored("dni", f.ids().oficina), QStringLiteral("27999888"));
    EXPECT_EQ(stored("dni", f.ids().admin), QStringLiteral("20111222"));
    EXPECT_EQ(w.usuarioMostrado(), f.ids().oficina);
    // The signed-in user's new profile counts at once; the ribbon follows at the next sign-in.
    EXPECT_EQ(session().usuario.perfil, SmallFeedlot::kPerfilAdministrador);
}

TEST_F(UsersScreen, LeavingWithAnOpenEditAsks)
{
    w.show();
    click("CmdAp");
    box("txtApellido")->setText(QStringLiteral("Lopez"));
    // With no Yes queued the close is refused: the window stays visible, still adding, with the
    // typed surname in place.
    w.close();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Esta seguro de salir sin guardar los cambios???"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Salir???"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Agregando);
    EXPECT_EQ(box("txtApellido")->text(), QStringLiteral("Lopez"));
    s.messages->answer(MsgResult::Yes);
    w.close();
    EXPECT_FALSE(w.isVisible());

    FrmCrearUsuario quieto(f.conn());
    quieto.show();
    // The messages of the first window are still in the list, so the count is taken before the
    // click and compared after it.
    const size_t asked = s.messages->shown.size();
    // Looked up directly because get() searches only the fixture's own window. With no edit open,
    // leaving asks nothing.
    quieto.findChild<QPushButton*>(QStringLiteral("CmdSp"))->click();
    EXPECT_FALSE(quieto.isVisible());
    EXPECT_EQ(s.messages->shown.size(), asked);
}

TEST_F(UsersScreen, EnterSearchesUnlessAddingAndNamesTurnProper)
{
    w.show();
    // Focus checks need an active window: without one focusWidget() returns null. The test stops
    // here rather than fail on each later line.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    box("TxtDni")->setText(QStringLiteral("25333444"));
    QTest::keyClick(box("TxtDni"), Qt::Key_Return);
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Mostrado);

    click("CmdAp");
    box("TxtDni")->setText(QStringLiteral("25333444"));
    // The DNI belongs to an existing user, yet while adding Return just moves on to the surname; a
    // search here would throw the new user away.
    QTest::keyClick(box("TxtDni"), Qt::Key_Return);
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Agregando);
    EXPECT_EQ(QApplication::focusWidget(), box("txtApellido"));

    // Typed key by key because setText() would not pass through the filter on keystrokes. The 3 is
    // dropped and the space before it stays.
    QTest::keyClicks(box("txtApellido"), QStringLiteral("DE LA torre 3"));
    EXPECT_EQ(box("txtApellido")->text(), QStringLiteral("DE LA torre ")); // letters only
    QTest::keyClick(box("txtApellido"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box("TxtNombre"));
    EXPECT_EQ(box("txtApellido")->text(), QStringLiteral("De La Torre "));
    box("TxtNombre")->setText(QStringLiteral("maría JOSÉ"));
    // Return converted the surname above; here merely moving the focus away does it, and accented
    // letters change case as well.
    box("txtCalle")->setFocus();
    EXPECT_EQ(box("TxtNombre")->text(), QStringLiteral("María José"));
}

TEST_F(UsersScreen, TheListShowsEveryUserAndADoubleClickLoadsOneOnlyWhileIdle)
{
    // Profile 77 does not exist. The user must be listed all the same, with an empty profile name,
    // and a short DNI of 42 appears padded as 042.
    f.addUsuario({ .tipo = 77,
        .apellido = QStringLiteral("Alvarez"),
        .nombre = QStringLiteral("Eva"),
        .dni = QStringLiteral("42"),
        .nick = QStringLiteral("eva"),
        .clave = QStringLiteral("e") });
    click("CmdVer");
    // The window is never shown in this test, so isVisible() would be false whatever the panel
    // does; isVisibleTo() asks whether it would appear along with its window.
    ASSERT_TRUE(get<QWidget>("frtod")->isVisibleTo(&w));
    EXPECT_EQ(listColumn(0),
        (QStringList { QStringLiteral("20111222"), QStringLiteral("042"), QStringLiteral("30000002"),
            QStringLiteral("30000001"), QStringLiteral("25333444") }));
    EXPECT_EQ(list()->topLevelItem(1)->text(1), QStringLiteral("Eva, Alvarez"));
    EXPECT_EQ(list()->topLevelItem(1)->text(2), QString());
    EXPECT_EQ(list()->topLevelItem(4)->text(2), QStringLiteral("Oficina"));

    // The first click sorts descending; the next one, on another column, ascending.
    emit list()->header()->sectionClicked(1);
    EXPECT_EQ(listColumn(1).first(), QStringLiteral("Root, Admin"));
    emit list()->header()->sectionClicked(0);
    EXPECT_EQ(listColumn(0).first(), QStringLiteral("042"));

    click("CmdAp");
    // After the sort by DNI the first row is Alvarez. The double click is ignored while adding and
    // loads that same row once Cancelar has returned the window to idle.
    emit list()->itemDoubleClicked(list()->topLevelItem(0), 0);
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Agregando);
    click("CmdCp");
    emit list()->itemDoubleClicked(list()->topLevelItem(0), 0);
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Mostrado);
    EXPECT_EQ(box("txtApellido")->text(), QStringLiteral("Alvarez"));
    EXPECT_EQ(box("TxtDni")->text(), QStringLiteral("42"));
    EXPECT_EQ(get<QComboBox>("CmbTipo")->currentIndex(), -1); // no profile 77 to show
    EXPECT_FALSE(get<QWidget>("frtod")->isVisibleTo(&w));
}

TEST_F(UsersScreen, TheLastUserWhoCanOpenThisWindowIsNotDeleted)
{
    // The 0 stands for no signed-in user, so that rule stays out of the way. With these two gone,
    // only the administrator can still open the window.
    admin::Eliminar_Usuario(f.conn(), f.ids().ana, 0);
    admin::Eliminar_Usuario(f.conn(), f.ids().luis, 0);
    search(QStringLiteral("20111222"));
    s.messages->answer(MsgResult::Yes);
    click("CmdEp");
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("No se puede eliminar el último usuario que puede abrir las ventanas de Usuarios y Perfiles."));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Eliminar Usuario"));
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Mostrado);
    EXPECT_TRUE(admin::leerUsuario(f.conn(), f.ids().admin));
}

// The signed-in user cannot delete himself from the window, even while others could administer.
TEST_F(UsersScreen, TheSignedInUserIsNotDeleted)
{
    // Other administrators still exist here, so the refusal can come only from the deleted user
    // being the one signed in.
    session().usuario.id = f.ids().admin;
    search(QStringLiteral("20111222"));
    s.messages->answer(MsgResult::Yes);
    click("CmdEp");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("No puede eliminar el usuario con el que ingresó al sistema."));
    EXPECT_EQ(w.estado(), FrmCrearUsuario::Estado::Mostrado);
    EXPECT_TRUE(admin::leerUsuario(f.conn(), f.ids().admin));
}
