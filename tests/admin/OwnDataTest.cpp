// The signed-in user's own data window offscreen, on the small feedlot.
#include "admin/ui/FrmDatUsuario.h"

#include "admin/Usuarios.h"
#include "main_window/Login.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using vf::admin::ui::FrmDatUsuario;

namespace {

// Opens FrmDatUsuario for the user held in the session and checks what closing it does. With
// nothing typed it closes silently; after an edit it asks whether to save, checks the DNI, asks
// for the password and only then writes the row and updates the session. Tests type with key
// events and queue the scripted replies before w.close(), because the dialogs are answered inside
// that call. The last test covers the colour file in the data folder and a session user who is not
// in the table.
class OwnData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window makes or reads Colores.txt in this folder, so each test starts without one.
        session().dataFolder = folder.path();
        // Marta is signed in.
        session().usuario = *mw::checkCredentials(f.conn(), QStringLiteral("marta"), QStringLiteral("marta"));
    }
    // The session is global; without the reset Marta would stay signed in for later tests.
    void TearDown() override { resetSession(); }
    QLineEdit* box(FrmDatUsuario& w, const char* name)
    {
        auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // Types over a box's text, as the user does.
    void type(FrmDatUsuario& w, const char* name, const QString& text)
    {
        QLineEdit* e = box(w, name);
        // Selecting first makes the keys replace the old text. Key events also emit textEdited,
        // which setText() would not.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Reads the row by id, so it is still found after a test changes the DNI.
    admin::Usuario marta() { return *admin::leerUsuario(f.conn(), f.ids().oficina); }
    // The stored text of the password column, for comparing it before and after a save.
    QString clave()
    {
        return f.conn()
            .query(QStringLiteral("select clave from usuario where id = ?"), { f.ids().oficina })
            .at(0, 0)
            .toString();
    }

    QTemporaryDir folder;
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
};

} // namespace

TEST_F(OwnData, ClosingWithoutTypingAsksNothingAndAWrongPasswordWritesNothing)
{
    {
        FrmDatUsuario w(f.conn());
        w.show();
        EXPECT_EQ(box(w, "txtApellido")->text(), QStringLiteral("Sosa"));
        EXPECT_EQ(box(w, "TxtDni")->text(), QStringLiteral("25333444"));
        // The box has an input mask: the ten stored digits fill the five places in parentheses and
        // five of the eight after them, and the three blanks show as underscores.
        EXPECT_EQ(box(w, "Tel")->displayText(), QStringLiteral("(35145) - 56677___"));
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(s.messages->shown.empty());
    }
    FrmDatUsuario w(f.conn());
    w.show();
    type(w, "txtCalle", QStringLiteral("Colon 1"));
    s.messages->answer(MsgResult::Yes);
    // The reply to the password prompt, which comes after the Yes to the question.
    s.inputs->answer(QStringLiteral("mala"));
    w.close();
    // The whole list in order: the question first, then the error. No other message may appear.
    EXPECT_EQ(s.messages->texts(),
        (QStringList { QStringLiteral("Desea Modificar el Usuario"),
            QStringLiteral("El password ingresado no es correcto, la operacion se cancelara ") }));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Password Incorrecto"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    ASSERT_EQ(s.inputs->asked.size(), 1u);
    EXPECT_EQ(s.inputs->asked[0].prompt, QStringLiteral("Ingrese su password de acceso"));
    EXPECT_EQ(s.inputs->asked[0].title, QStringLiteral("Control de Password"));
    // The password must not be readable while it is typed.
    EXPECT_TRUE(s.inputs->asked[0].masked);
    // A wrong password drops the edit and still closes the window, unlike a DNI clash, which keeps
    // it open.
    EXPECT_FALSE(w.isVisible());
    // San Martin 120 is the stored street, so the typed Colon 1 was not saved.
    EXPECT_EQ(marta().calle, QStringLiteral("San Martin 120"));
}

TEST_F(OwnData, AnotherUsersDniKeepsTheWindowOpenAndOnesOwnIsAccepted)
{
    FrmDatUsuario w(f.conn());
    w.show();
    type(w, "TxtDni", QStringLiteral("20111222")); // the administrator's
    s.messages->answer(MsgResult::Yes);
    w.close();
    EXPECT_EQ(
        s.messages->last().text, QStringLiteral("Ya existe un Usuario con ese DNI, por favor escriba un DNI distinto"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("DNI Existente"));
    EXPECT_TRUE(w.isVisible());
    // The DNI is checked before the password is asked for, so no prompt was shown.
    EXPECT_TRUE(s.inputs->asked.empty());
    // The typed value stays in the box for the user to correct.
    EXPECT_EQ(box(w, "TxtDni")->text(), QStringLiteral("20111222"));

    // Typing one's own DNI again is no clash; the password is checked against the stored hash.
    type(w, "TxtDni", QStringLiteral("25333444"));
    s.messages->answer(MsgResult::Yes);
    s.inputs->answer(QStringLiteral("marta"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    // The question, the DNI error and the question again make three; a successful save adds no
    // message.
    EXPECT_EQ(s.messages->shown.size(), 3u);
}

TEST_F(OwnData, ASaveWritesTheSixFieldsAndTheSignedInUserFollows)
{
    // Taken before the save to show that the password column is not rewritten, not even with a new
    // hash of the same password.
    const QString password = clave();
    {
        FrmDatUsuario w(f.conn());
        w.show();
        type(w, "txtApellido", QStringLiteral("Sosa Diaz"));
        type(w, "TxtDni", QStringLiteral("27000111"));
        QLineEdit* tel = box(w, "Tel");
        // The masked box needs the cursor at its start, or the digits would go in from wherever it
        // stood. The 13 digits then fill all 5 + 8 places.
        tel->setFocus();
        tel->setCursorPosition(0);
        tel->selectAll();
        QTest::keyClicks(tel, QStringLiteral("0351455667788"));
        s.messages->answer(MsgResult::Yes);
        s.inputs->answer(QStringLiteral("marta"));
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
    const admin::Usuario u = marta();
    EXPECT_EQ(u.apellido, QStringLiteral("Sosa Diaz"));
    EXPECT_EQ(u.dni, 27000111);
    // The phone is stored as bare digits, without the mask's parentheses and dash.
    EXPECT_EQ(u.tel, QStringLiteral("0351455667788"));
    EXPECT_EQ(u.tipo, f.ids().perfilOficina);
    EXPECT_EQ(clave(), password); // the profile and the password are the users window's
    // The session copy must change with the row; the window opened next looks the user up with it.
    EXPECT_EQ(session().usuario.dni, QStringLiteral("27000111"));
    // The session name is put together as surname, comma, first name.
    EXPECT_EQ(session().usuario.nombre, QStringLiteral("Sosa Diaz, Marta"));

    // The next opening finds the row under its new DNI; cancelling the password saves nothing.
    FrmDatUsuario w(f.conn());
    w.show();
    EXPECT_EQ(box(w, "TxtDni")->text(), QStringLiteral("27000111"));
    type(w, "TxtNick", QStringLiteral("msosa"));
    // Only the question gets a reply; the password prompt has none queued and counts as cancelled.
    s.messages->answer(MsgResult::Yes);
    w.close();
    EXPECT_FALSE(w.isVisible());
    // The typed msosa was dropped although the window closed.
    EXPECT_EQ(marta().nick, QStringLiteral("marta"));
}

TEST_F(OwnData, AMissingUserIsSaidAndTheColourFileIsMadeOrFollowed)
{
    const QString colores = session().dataFile(QStringLiteral("Colores.txt"));
    {
        FrmDatUsuario w(f.conn());
        w.show();
        QFile file(colores);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Opening the window without a colour file makes one that holds 1. Trimming leaves the
        // line end out of the comparison.
        EXPECT_EQ(file.readAll().trimmed(), QByteArray("1"));
        const QLabel* l = w.findChildren<QLabel*>().front();
        EXPECT_NE(l->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    {
        QFile file(colores);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A 2 in the file, here with a Windows line end that the reader must ignore, turns the
        // labels white.
        file.write("2\r\n");
    }
    {
        FrmDatUsuario w(f.conn());
        w.show();
        // Each label is checked, so one added without the colour would fail here by name.
        for (const QLabel* l : w.findChildren<QLabel*>())
            EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white)) << l->text().toStdString();
    }

    // Neither this id nor this DNI belongs to a stored user, so the window's lookup finds nobody.
    session().usuario.id = 0;
    session().usuario.dni = QStringLiteral("11");
    FrmDatUsuario w(f.conn());
    // The message comes from the constructor; this window is never shown.
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El Usuario no existe"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar Usuario"));
    // The session's DNI is still put in its box, while the fields that would come from the row
    // stay empty.
    EXPECT_EQ(box(w, "TxtDni")->text(), QStringLiteral("11"));
    EXPECT_TRUE(box(w, "txtApellido")->text().isEmpty());
}
