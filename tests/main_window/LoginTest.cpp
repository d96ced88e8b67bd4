/*
 * Exercises the way into the program: opening the database named in the connection file, signing a
 * user in, creating the first administrator, and what the dialog offers when no database opens. A
 * test builds an MwEnv, puts rows or files in place, and calls Abrir_Base, which leaves the open
 * connection in the shared session(). signIn works on that connection and fills session().usuario,
 * so it has to come after Abrir_Base. Message boxes and file choices are scripted: what was shown
 * is read from env.scripted, and answers are queued before the dialog opens.
 */
#include "main_window/Login.h"

#include "MwFixture.h"
#include "core/startup/PasswordHash.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/Rights.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::test;

namespace {
// The password goes in exactly as given, so the caller decides whether the row holds clear text or
// a hash. The profile is only a number here: tests that need it to exist must add its
// Tipo_De_Usuario row themselves.
void addUser(db::Connection& c, const QString& nick, const QString& clave, bool operario = false, int perfil = 1)
{
    test::insert(c, "usuario",
        { { "tipo", perfil }, { "apellido", QStringLiteral("Perez") }, { "nombre", QStringLiteral("Juan") },
            { "dni", 20123456 }, { "clave", clave }, { "nick", nick }, { "operario", operario }, { "defa", false } });
}
// Reads the column directly, without signing in, to show whether a sign-in rewrote it. The nick
// must exist, since the first row is taken without a check.
QString storedClave(db::Connection& c, const QString& nick)
{
    return c.queryNative(QStringLiteral("SELECT clave FROM usuario WHERE nick = ?"), { nick }).at(0, 0).toString();
}
} // namespace

TEST(Login, OpenFillsNicksAndCompany)
{
    MwEnv env;
    addUser(env.db.conn(), QStringLiteral("jperez"), QStringLiteral("1"));
    // The company is stored in capitals and expected in lower case after the program's name in the
    // window title.
    env.db.conn().executeNative(QStringLiteral("INSERT INTO mi_empresa (c0) VALUES ('FEEDLOT SUR')"));
    const mw::AbrirBaseResult r = mw::Abrir_Base(session(), env.db.key);
    EXPECT_TRUE(r.connected);
    EXPECT_EQ(r.nicks, QStringList { QStringLiteral("jperez") });
    EXPECT_EQ(r.empresa, QStringLiteral("Velmor F - feedlot sur"));
    EXPECT_EQ(session().rutaBase, env.db.path());
    // A normal opening is silent; any message here would mean that a check failed along the way.
    EXPECT_TRUE(env.scripted.messages->shown.empty());
}

TEST(Login, OpenErrorsByCategory)
{
    // One way for the opening to go wrong and what the user is told. arrange may damage the files
    // or change the key, which it gets by reference.
    struct Case {
        const char* name;
        std::function<void(MwEnv&, QString&)> arrange;
        const char* text;
        const char* title;
        bool connected;
        const char* cause = ""; // what the message adds after the text
    };
    // The file replaced by `bytes`, or cut to its first `keep` bytes.
    const auto rewrite = [](MwEnv& e, const QByteArray& bytes, qint64 keep) {
        // The environment's own connection is released first, so that the file is not open while
        // it is cut or overwritten.
        e.db.connection.reset();
        QFile f(e.db.path());
        // Zero or more cuts the existing file to that length, and a negative keep replaces its
        // content with bytes. The ASSERTs leave only this lambda, not the test that called it.
        if (keep >= 0) {
            ASSERT_TRUE(f.resize(keep));
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // The cases separate three situations: a database that opens but lacks its company data, a
    // connection file that is missing or names nothing that exists, and a file that is there but
    // can't be read as a database. The last group shares one text and title, so the cause is what
    // tells an empty, a damaged and a foreign file apart.
    const std::vector<Case> cases = {
        { "no mi_empresa", [](MwEnv&, QString&) {},
            "La Version de la base de datos no corresponde con la version del sistema", "Error de Versiones", true },
        { "wrong password", [](MwEnv&, QString& key) { key = QStringLiteral("87654321"); },
            "No existe conexion a una base de datos valida", "Sin Conexion", false,
            "La clave no es correcta o el archivo no es una base de datos." },
        { "database file missing",
            [](MwEnv& e, QString&) {
                startup::writeConexion(session().dataFile(startup::kConexionFile), e.db.path() + "x");
            },
            "Se perdió la conexión con la base de datos", "Base no Disponible", false, "No se encuentra el archivo" },
        { "conexion.txt missing", [](MwEnv&, QString&) { QFile::remove(session().dataFile(startup::kConexionFile)); },
            "No se encontro el archivo de conexion con la base de datos", "Servidor no Disponible", false },
        { "empty file", [&](MwEnv& e, QString&) { rewrite(e, {}, 0); }, "No existe conexion a una base de datos valida",
            "Sin Conexion", false, "está vacío" },
        { "cut short", [&](MwEnv& e, QString&) { rewrite(e, {}, 1500); },
            "No existe conexion a una base de datos valida", "Sin Conexion", false, "dañado" },
        { "not a database", [&](MwEnv& e, QString&) { rewrite(e, QByteArray(4096, 'x'), -1); },
            "No existe conexion a una base de datos valida", "Sin Conexion", false, "no es una base de datos" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment per case keeps one case's damage away from the next. Built with false
        // it already leads to the versions message, which is why the first case arranges nothing.
        MwEnv env(false);
        addUser(env.db.conn(), QStringLiteral("ana"), QStringLiteral("pw"));
        // A copy, so the wrong password case changes what is passed to Abrir_Base and not the
        // environment's key.
        QString key = env.db.key;
        c.arrange(env, key);
        const mw::AbrirBaseResult r = mw::Abrir_Base(session(), key);
        EXPECT_EQ(r.connected, c.connected);
        // One failure gives one message. The assertion also protects the calls to last() that
        // follow.
        ASSERT_EQ(env.scripted.messages->shown.size(), 1u);
        // Only the beginning is compared, because the cause is added after the text and is checked
        // separately below.
        EXPECT_TRUE(env.scripted.messages->last().text.startsWith(QString::fromUtf8(c.text)))
            << env.scripted.messages->last().text.toStdString();
        EXPECT_TRUE(env.scripted.messages->last().text.contains(QString::fromUtf8(c.cause)))
            << env.scripted.messages->last().text.toStdString();
        EXPECT_EQ(env.scripted.messages->last().title, QString::fromUtf8(c.title));
        if (c.connected) { // the version message still lets the user sign in
            EXPECT_EQ(r.nicks, QStringList { QStringLiteral("ana") });
            EXPECT_EQ(mw::signIn(session(), QStringLiteral("ana"), QStringLiteral("pw")), mw::SignInOutcome::SignedIn);
        }
    }
}

TEST(Login, CloudFolderLockRefusesTheDatabase)
{
    MwEnv env;
    QTemporaryDir cloud;
    // The folder's name is what matters: the path has to look like a cloud folder for the lock to
    // count.
    const QString dir = cloud.filePath(QStringLiteral("Dropbox"));
    QDir().mkpath(dir);
    const QString base = dir + QStringLiteral("/base.mdb");
    QFile::copy(env.db.path(), base);
    startup::writeConexion(session().dataFile(startup::kConexionFile), base);
    // An empty file with the database's base name and the .ldb ending is enough to mark it as in
    // use; its content plays no part.
    QFile lock(dir + QStringLiteral("/base.ldb"));
    lock.open(QIODevice::WriteOnly);
    lock.close();
    EXPECT_FALSE(mw::Abrir_Base(session(), env.db.key).connected);
    EXPECT_EQ(env.scripted.messages->last().text,
        QStringLiteral("La base esta siendo utilizada via Dropbox o Google Drive, intente denuevo mas tarde"));
    // A refused opening must leave no connection in the session, or a later sign-in could work on
    // the locked database.
    EXPECT_EQ(session().conexionBase(), nullptr);
    QFile::remove(lock.fileName());
    // With the lock gone the same path opens, so it was the lock file and not the folder alone
    // that caused the refusal.
    EXPECT_TRUE(mw::Abrir_Base(session(), env.db.key).connected);
}

// A new database whose "conexion.txt" was never written (the start that made it killed in
// between) is found at the next start when it is the data folder's only one, and named in the
// file; with two the login cannot tell, and says the file is missing.
TEST(Login, AMissingConexionFileFindsTheDataFoldersOnlyDatabase)
{
    MwEnv env;
    const QString conexion = session().dataFile(startup::kConexionFile);
    ASSERT_TRUE(QFile::remove(conexion));
    // Closes the database before it is copied, so the copy is taken from a file nobody is writing
    // to.
    env.db.connection.reset();
    const QString nueva = QDir(env.data.path()).filePath(QStringLiteral("velmor.db"));
    ASSERT_TRUE(QFile::copy(env.db.path(), nueva));
    EXPECT_TRUE(mw::Abrir_Base(session(), env.db.key).connected);
    EXPECT_EQ(session().rutaBase, nueva);
    // The path found is written to the connection file, so the next start doesn't have to search
    // again.
    EXPECT_EQ(startup::readConexion(conexion), nueva);
    EXPECT_TRUE(env.scripted.messages->shown.empty());

    // The first opening recreated the file, so it has to be removed again before trying with two
    // databases in the folder.
    ASSERT_TRUE(QFile::remove(conexion));
    ASSERT_TRUE(QFile::copy(env.db.path(), QDir(env.data.path()).filePath(QStringLiteral("velmor-2.db"))));
    const mw::AbrirBaseResult two = mw::Abrir_Base(session(), env.db.key);
    EXPECT_FALSE(two.connected);
    // sinBase tells the caller that there was no database to open, as opposed to one that failed
    // to open.
    EXPECT_TRUE(two.sinBase);
    EXPECT_EQ(env.scripted.messages->last().text,
        QStringLiteral("No se encontro el archivo de conexion con la base de datos"));
    // Nothing is written when the choice is unclear; a guess stored here would be followed at each
    // later start.
    EXPECT_FALSE(QFile::exists(conexion));
}

TEST(Login, WrongPasswordAndPatternCharactersMatchOnlyThemselves)
{
    MwEnv env;
    // The nick and password contain the SQL pattern characters % and _ and a quote, so a
    // comparison by pattern or a query built by joining text would behave differently from an
    // exact one.
    addUser(env.db.conn(), QStringLiteral("a%b_c'd"), QStringLiteral("x%_'y"), true);
    addUser(env.db.conn(), QStringLiteral("axbycd"), QStringLiteral("xzzy"), true);
    env.db.conn().executeNative(QStringLiteral("INSERT INTO usuario (tipo, nick, clave) VALUES (1, 'sinclave', NULL)"));
    // Users made by addUser have profile 1. Without this row the right password would still be
    // refused, for lack of a profile.
    env.db.conn().executeNative(QStringLiteral("INSERT INTO Tipo_De_Usuario VALUES (1, 'Operarios')"));
    ASSERT_TRUE(mw::Abrir_Base(session(), env.db.key).connected);
    struct Case {
        const char* nick;
        const char* pw;
        bool ok;
    } cases[] = {
        { "a%b_c'd", "x%_'y", true }, { "a%b_c'd", "xzzy", false }, { "a%", "x%_'y", false },
        { "axbycd", "x%_'y", false }, { "%", "%", false }, { "A%B_C'D", "x%_'y", false },
        { "' or '1'='1", "' or '1'='1", false }, { "sinclave", "", false }, // no stored password: nothing matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nick);
        // Messages pile up over the loop, so each refusal is measured against the count just
        // before it.
        const size_t before = env.scripted.messages->shown.size();
        const auto out = mw::signIn(session(), QString::fromUtf8(c.nick), QString::fromUtf8(c.pw));
        EXPECT_EQ(out == mw::SignInOutcome::SignedIn, c.ok);
        if (!c.ok) {
            ASSERT_EQ(env.scripted.messages->shown.size(), before + 1);
            // An unknown nick and a wrong password give the same text, so the message doesn't
            // reveal which nicks exist.
            EXPECT_EQ(env.scripted.messages->last().text, QStringLiteral("Nick o Password Incorrecto"));
            EXPECT_EQ(env.scripted.messages->last().title, QStringLiteral("Acceso al Sistema"));
        }
    }
}

TEST(Login, HashedAndClearPasswordsSignInAndClearOnesOfNonOperatorsGetHashed)
{
    MwEnv env;
    addUser(env.db.conn(), QStringLiteral("admin"), startup::hashPassword(QStringLiteral("h4sh"), 1000), false, 3);
    addUser(env.db.conn(), QStringLiteral("jefe"), QStringLiteral("clara"), false, 2);
    addUser(env.db.conn(), QStringLiteral("mixero"), QStringLiteral("1234"), true, 4);
    // The three profiles must exist before the sign-ins, or the users would be refused although
    // their passwords match.
    for (int perfil : { 2, 3, 4 })
        test::insert(env.db.conn(), "Tipo_De_Usuario",
            { { "Id_Tipo_Usuario", perfil }, { "nombre_tipo", QStringLiteral("Perfil %1").arg(perfil) } });
    ASSERT_TRUE(mw::Abrir_Base(session(), env.db.key).connected);

    ASSERT_EQ(mw::signIn(session(), QStringLiteral("admin"), QStringLiteral("h4sh")), mw::SignInOutcome::SignedIn);
    EXPECT_EQ(session().usuario.perfil, 3);
    // The name is put together with the surname first, and the document number, stored as a
    // number, comes back as text.
    EXPECT_EQ(session().usuario.nombre, QStringLiteral("Perez, Juan"));
    EXPECT_EQ(session().usuario.dni, QStringLiteral("20123456"));

    ASSERT_EQ(mw::signIn(session(), QStringLiteral("jefe"), QStringLiteral("clara")), mw::SignInOutcome::SignedIn);
    // Signing in with a clear password replaces it by its hash, which happens only after the
    // password has matched.
    EXPECT_TRUE(startup::isPasswordHash(storedClave(env.db.conn(), QStringLiteral("jefe"))));
    // The second sign-in compares the same typed password with the new hash, which proves that the
    // replacement didn't lock the user out.
    EXPECT_EQ(mw::signIn(session(), QStringLiteral("jefe"), QStringLiteral("clara")), mw::SignInOutcome::SignedIn);

    ASSERT_EQ(mw::signIn(session(), QStringLiteral("mixero"), QStringLiteral("1234")), mw::SignInOutcome::SignedIn);
    // The operator's password stays in clear text after a successful sign-in; the operario flag,
    // not the profile number, is what sets this user apart.
    EXPECT_EQ(storedClave(env.db.conn(), QStringLiteral("mixero")), QStringLiteral("1234"));
    EXPECT_TRUE(env.scripted.messages->shown.empty());
}

// Who signs into the office program: a user with a profile an administrator gave, also one
// without restriction rows. The mixer operators imported from the cloud (profile 0) and users
// of a profile that is gone are told an administrator must give them one. In a file where no
// user has a profile yet, the users who are not operators still sign in.
TEST(Login, AUserWithoutAGivenProfileIsRefused)
{
    MwEnv env;
    db::Connection& c = env.db.conn();
    addUser(c, QStringLiteral("oficina"), QStringLiteral("o"), false, 0);
    addUser(c, QStringLiteral("op01"), QStringLiteral("1234"), true, 0);
    ASSERT_TRUE(mw::Abrir_Base(session(), env.db.key).connected);
    // Runs one sign-in and, for a refusal over the profile, also checks that exactly one message
    // appeared. The nick is traced so that a failure names the user.
    const auto probar = [&](const char* nick, const char* clave, mw::SignInOutcome esperado) {
        SCOPED_TRACE(nick);
        const size_t antes = env.scripted.messages->shown.size();
        EXPECT_EQ(mw::signIn(session(), QString::fromLatin1(nick), QString::fromLatin1(clave)), esperado);
        if (esperado == mw::SignInOutcome::NoProfile) {
            ASSERT_EQ(env.scripted.messages->shown.size(), antes + 1);
            EXPECT_EQ(env.scripted.messages->last().text, textoSinPerfil());
            EXPECT_EQ(env.scripted.messages->last().title, QStringLiteral("Acceso al Sistema"));
        }
    };
    probar("oficina", "o", mw::SignInOutcome::SignedIn); // a file from before profiles
    probar("op01", "1234", mw::SignInOutcome::NoProfile);

    // From here on a profile exists and a user holds it, which ends the allowance for users
    // without one.
    c.executeNative(QStringLiteral("INSERT INTO Tipo_De_Usuario VALUES (1, 'Administrador')"));
    addUser(c, QStringLiteral("admin"), QStringLiteral("a"), false, 1);
    // Profile 77 has no row in Tipo_De_Usuario, as if it had been deleted while the user kept its
    // number.
    addUser(c, QStringLiteral("viejo"), QStringLiteral("v"), false, 77);
    probar("admin", "a", mw::SignInOutcome::SignedIn);
    EXPECT_EQ(session().usuario.perfil, 1);
    // The same user and password that were accepted before are refused now: the answer depends on
    // the state of the whole file, not on this user's row alone.
    probar("oficina", "o", mw::SignInOutcome::NoProfile);
    probar("op01", "1234", mw::SignInOutcome::NoProfile);
    probar("viejo", "v", mw::SignInOutcome::NoProfile);
    // Three refusals came after the administrator's sign-in and none of them replaced or cleared
    // the current user.
    EXPECT_EQ(session().usuario.nick, QStringLiteral("admin")) << "a refused user signs nobody in";
}

TEST(Login, SignInWithoutConnectionSaysSo)
{
    // The environment has a database, but Abrir_Base was never called, so the session has no
    // connection to sign in with.
    MwEnv env;
    EXPECT_EQ(mw::signIn(session(), QStringLiteral("a"), QStringLiteral("b")), mw::SignInOutcome::NoConnection);
    EXPECT_EQ(env.scripted.messages->last().text, QStringLiteral("No esta conectado a ningina base de datos"));
}

TEST(Login, FirstAdministratorOnAnEmptyDatabase)
{
    MwEnv env;
    // A restriction row of profile 1 without the profile itself. If the new administrator were
    // given number 1, this row would restrict them.
    test::insert(env.db.conn(), "DetallePerfil",
        { { "Id_Tipo_Usuario", 1 }, { "id_Detalle_menu", 10 }, { "id_sub", 0 } }); // left behind
    const mw::AbrirBaseResult r = mw::Abrir_Base(session(), env.db.key);
    ASSERT_TRUE(r.sinUsuarios);
    db::Connection& c = session().db();
    // The function returns an empty text on success and the reason otherwise. Here the two
    // passwords differ; the next call has a nick of just a space.
    EXPECT_FALSE(
        mw::createFirstAdministrator(c, QStringLiteral("root"), QStringLiteral("a"), QStringLiteral("b")).isEmpty());
    EXPECT_FALSE(
        mw::createFirstAdministrator(c, QStringLiteral(" "), QStringLiteral("a"), QStringLiteral("a")).isEmpty());
    // The refused attempts wrote no user, so the database still counts as empty for the call that
    // follows.
    EXPECT_FALSE(mw::hasUsers(c));
    EXPECT_TRUE(
        mw::createFirstAdministrator(c, QStringLiteral("root"), QStringLiteral("Cl4ve"), QStringLiteral("Cl4ve"))
            .isEmpty());
    // Valid data, but refused because a user now exists: this way in closes after the first
    // administrator.
    EXPECT_FALSE(
        mw::createFirstAdministrator(c, QStringLiteral("otro"), QStringLiteral("x"), QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(startup::isPasswordHash(storedClave(c, QStringLiteral("root"))));
    ASSERT_EQ(mw::signIn(session(), QStringLiteral("root"), QStringLiteral("Cl4ve")), mw::SignInOutcome::SignedIn);
    const qint64 perfil = session().usuario.perfil;
    // The number skips 1, which the leftover row still uses, so the administrator starts with no
    // restriction rows. The queries below confirm that and that the profile itself was created.
    EXPECT_EQ(perfil, 2);
    EXPECT_TRUE(
        c.queryNative(QStringLiteral("SELECT * FROM DetallePerfil WHERE Id_Tipo_Usuario = ?"), { perfil }).isEmpty());
    EXPECT_FALSE(
        c.queryNative(QStringLiteral("SELECT * FROM Tipo_De_Usuario WHERE Id_Tipo_Usuario = ?"), { perfil }).isEmpty());
}

// Without a database to open the login offers to choose its file or, asked explicitly, to
// create a new one; "conexion.txt" is written only after the choice and a new database is
// never made without asking.
TEST(LoginUi, NoDatabaseOffersToChooseOrToCreateOne)
{
    MwEnv env;
    const QString conexion = session().dataFile(startup::kConexionFile);
    {
        // The inner block closes the file before the dialog reads or rewrites it.
        QFile f(conexion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); // empty: names no file
    }
    // "No" to both questions: nothing is created and conexion.txt stays as it was.
    {
        mw::LoginDialog login(mw::LoginDialog::Mode::Startup, env.db.key);
        login.open();
        // The two questions are the offer to choose a file and the offer to create one. Refusing
        // the first leads to the second.
        EXPECT_EQ(env.scripted.messages->texts().filter(QStringLiteral("¿Desea")).size(), 2);
        EXPECT_EQ(QFileInfo(conexion).size(), 0);
        EXPECT_FALSE(QFileInfo::exists(session().dataFile(QStringLiteral("velmor.db"))));
    }
    // "No" to choosing, "Yes" to creating, and the new file's place.
    const QString nueva = session().dataFile(QStringLiteral("nueva.db"));
    // Answers are taken in the order the messages appear: the notice, then choosing, then
    // creating. One too few or too many would shift the rest onto the wrong question.
    env.scripted.messages->answer(MsgResult::Ok); // "Se perdió la conexión..."
    env.scripted.messages->answer(MsgResult::No);
    env.scripted.messages->answer(MsgResult::Yes);
    // The path the file dialog will return, for a file that doesn't exist yet.
    env.scripted.files->answers = { nueva };
    mw::LoginDialog login(mw::LoginDialog::Mode::Startup, env.db.key);
    login.open();
    EXPECT_TRUE(QFileInfo::exists(nueva));
    // The connection file names the new database only now, after the user agreed and picked its
    // place.
    EXPECT_EQ(startup::readConexion(conexion).value(), nueva);
    ASSERT_NE(session().conexionBase(), nullptr);
    EXPECT_EQ(session().db().path(), nueva);
    EXPECT_FALSE(mw::hasUsers(session().db())); // the first administrator is offered next

    // Choosing is the first offer, and a chosen file opens.
    QFile::resize(conexion, 0);
    // The session still holds the database just created. It is cleared, as the connection file
    // was, so that the second dialog starts with nothing to open.
    session().setConexionBase(nullptr);
    env.scripted.messages->answer(MsgResult::Ok);
    // A "Yes" to the first question ends the offers, so no answer for creating is queued.
    env.scripted.messages->answer(MsgResult::Yes);
    env.scripted.files->answers = { env.db.path() };
    mw::LoginDialog again(mw::LoginDialog::Mode::Startup, env.db.key);
    again.open();
    // Choosing stores the path just as creating does, and the session must be on that file and no
    // longer on the one made before.
    EXPECT_EQ(startup::readConexion(conexion).value(), env.db.path());
    ASSERT_NE(session().conexionBase(), nullptr);
    EXPECT_EQ(session().db().path(), env.db.path());
}
