// The users' save, deletion and list on the small feedlot, without widgets.
#include "admin/Usuarios.h"

#include "main_window/Login.h"

#include "core/db/Connection.h"
#include "core/startup/PasswordHash.h"
#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;
using test::SmallFeedlot;

namespace {

class Users : public ::testing::Test {
protected:
    db::Connection& c() { return f.conn(); }
    // A user as the window would save it after a search: every box as stored, the passwords empty.
    UsuarioEditado editado(qint64 id)
    {
        const Usuario u = *leerUsuario(c(), id);
        return UsuarioEditado { u.id, u.tipo, u.apellido, u.nombre, u.dni ? QString::number(*u.dni) : QString(),
            u.calle, u.tel, u.nick, {}, u.operario, u.defa };
    }
    QString clave(qint64 id)
    {
        return c().query(QStringLiteral("select clave from usuario where id = ?"), { id }).at(0, 0).toString();
    }
    QString text(const Outcome& o)
    {
        return o.isRefused() ? o.text() : o.isFailed() ? o.error().description : QString();
    }
    bool signsIn(const QString& nick, const QString& password)
    {
        return mw::checkCredentials(c(), nick, password).has_value();
    }
    SmallFeedlot f;
};

} // namespace

TEST_F(Users, GrabarRefusesWhatWouldConfuseTheSearchOrTheSignIn)
{
    const auto& id = f.ids();
    struct Case {
        const char* what;
        std::function<void(UsuarioEditado&)> edit;
        const char* title;
    };
    const Case cases[] = {
        { "empty DNI", [](UsuarioEditado& u) { u.dni.clear(); }, "DNI" },
        { "DNI with a dot", [](UsuarioEditado& u) { u.dni = QStringLiteral("25.333"); }, "DNI" },
        { "DNI with a letter", [](UsuarioEditado& u) { u.dni = QStringLiteral("2533a"); }, "DNI" },
        { "another user's DNI", [](UsuarioEditado& u) { u.dni = QStringLiteral("30000001"); }, "DNI Existente" },
        { "another user's nick", [](UsuarioEditado& u) { u.nick = QStringLiteral("admin"); }, "Nick Existente" },
        { "made operator without a password", [](UsuarioEditado& u) { u.operario = true; }, "Password" },
    };
    const QString before = clave(id.oficina);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        UsuarioEditado u = editado(id.oficina);
        u.apellido = QStringLiteral("Cambiado");
        k.edit(u);
        const Result<qint64> r = Grabar_Usuario(c(), u);
        ASSERT_TRUE(r.isRefused());
        EXPECT_EQ(r.outcome().title(), QString::fromLatin1(k.title));
        EXPECT_EQ(leerUsuario(c(), id.oficina)->apellido, QStringLiteral("Sosa"));
    }
    EXPECT_EQ(clave(id.oficina), before);
    EXPECT_FALSE(c().inTransaction());

    // The nick compares exactly: another case is another nick. One's own DNI and nick are fine.
    UsuarioEditado u = editado(id.oficina);
    u.nick = QStringLiteral("Admin");
    EXPECT_TRUE(Grabar_Usuario(c(), u).isOk());
    u = editado(id.oficina);
    u.id = 0;
    u.dni = QStringLiteral("40111222");
    u.nick = QStringLiteral("nuevo");
    u.operario = true;
    EXPECT_EQ(Grabar_Usuario(c(), u).outcome().title(), QStringLiteral("Password")); // a new operator needs one
    u.id = 987654;
    EXPECT_EQ(text(Grabar_Usuario(c(), u).outcome()), QStringLiteral("El Usuario a modificar no existe"));
}

TEST_F(Users, PasswordsAreHashedForOfficeUsersAndKeptAsTypedForOperators)
{
    const auto& id = f.ids();
    EXPECT_TRUE(startup::isPasswordHash(clave(id.admin)));
    EXPECT_EQ(clave(id.ana), QStringLiteral("x"));

    // Empty boxes keep the password; the user still signs in with it.
    UsuarioEditado u = editado(id.admin);
    const QString stored = clave(id.admin);
    u.calle = QStringLiteral("Belgrano 5");
    ASSERT_TRUE(Grabar_Usuario(c(), u).isOk());
    EXPECT_EQ(clave(id.admin), stored);
    EXPECT_TRUE(signsIn(QStringLiteral("admin"), QStringLiteral("admin")));

    // A typed password replaces it, hashed.
    u.clave = QStringLiteral("nueva");
    ASSERT_TRUE(Grabar_Usuario(c(), u).isOk());
    EXPECT_TRUE(startup::isPasswordHash(clave(id.admin)));
    EXPECT_FALSE(signsIn(QStringLiteral("admin"), QStringLiteral("admin")));
    EXPECT_TRUE(signsIn(QStringLiteral("admin"), QStringLiteral("nueva")));

    // An operator's typed password stays readable for the tablets.
    u = editado(id.ana);
    u.clave = QStringLiteral("1234");
    ASSERT_TRUE(Grabar_Usuario(c(), u).isOk());
    EXPECT_EQ(clave(id.ana), QStringLiteral("1234"));

    // An operator who stops being one keeps his password, hashed now.
    u = editado(id.ana);
    u.operario = false;
    ASSERT_TRUE(Grabar_Usuario(c(), u).isOk());
    EXPECT_TRUE(startup::isPasswordHash(clave(id.ana)));
    EXPECT_TRUE(signsIn(QStringLiteral("ana"), QStringLiteral("1234")));

    // Made operator again, his hashed password cannot travel: it must be typed.
    u.operario = true;
    EXPECT_TRUE(Grabar_Usuario(c(), u).isRefused());
    u.clave = QStringLiteral("4321");
    ASSERT_TRUE(Grabar_Usuario(c(), u).isOk());
    EXPECT_EQ(clave(id.ana), QStringLiteral("4321"));
}

TEST_F(Users, ModifyWritesTheRowItWasGivenAndPorDefectoStaysWithOneUser)
{
    const auto& id = f.ids();
    // Two users already hold the flag (an old file).
    c().execute(QStringLiteral("update usuario set defa = true where id in (?, ?)"), { id.ana, id.luis });

    UsuarioEditado u = editado(id.oficina);
    u.dni = QStringLiteral("27999888"); // the DNI typed after the search is this user's new one
    u.tel = QStringLiteral("() - ");
    u.defa = true;
    ASSERT_EQ(Grabar_Usuario(c(), u).value(), id.oficina);
    const Usuario saved = *leerUsuario(c(), id.oficina);
    EXPECT_EQ(saved.dni, 27999888);
    EXPECT_EQ(saved.tel, QString());
    EXPECT_EQ(Buscar_Usuario(c(), 25333444), std::nullopt);
    EXPECT_EQ(c().scalar(QStringLiteral("select count(*) from usuario")).toInt(), 4);
    EXPECT_EQ(c().query(QStringLiteral("select id from usuario where defa = true")).rows().size(), 1u);
    EXPECT_TRUE(leerUsuario(c(), id.oficina)->defa);
    EXPECT_EQ(leerUsuario(c(), id.ana)->dni, 30000001);

    // A new user with the flag takes it from the one who had it.
    UsuarioEditado nuevo { 0, 1, QStringLiteral("Lopez"), QStringLiteral("Ana"), QStringLiteral("42"), {},
        QStringLiteral("(0351) 455-6677"), QStringLiteral("alopez"), QStringLiteral("clave"), false, true };
    const qint64 n = Grabar_Usuario(c(), nuevo).value();
    EXPECT_EQ(leerUsuario(c(), n)->tel, QStringLiteral("03514556677"));
    EXPECT_FALSE(leerUsuario(c(), id.oficina)->defa);
    EXPECT_EQ(c().query(QStringLiteral("select id from usuario where defa = true")).rows().size(), 1u);
}

TEST_F(Users, TheLastUserWhoMayOpenTheUsersWindowStays)
{
    const auto& id = f.ids();
    // Ana, Luis and the administrator have profile 1; Marta's profile lacks "Usuarios".
    ASSERT_TRUE(Eliminar_Usuario(c(), id.ana, 0).isOk());
    ASSERT_TRUE(Eliminar_Usuario(c(), id.luis, 0).isOk());
    ASSERT_TRUE(leerUsuario(c(), id.admin));

    const Outcome o = Eliminar_Usuario(c(), id.admin, 0);
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(o.title(), QStringLiteral("Eliminar Usuario"));
    EXPECT_TRUE(leerUsuario(c(), id.admin));

    // Nor can he be given a profile without the window.
    UsuarioEditado u = editado(id.admin);
    u.tipo = f.ids().perfilOficina;
    EXPECT_TRUE(Grabar_Usuario(c(), u).isRefused());
    EXPECT_EQ(leerUsuario(c(), id.admin)->tipo, SmallFeedlot::kPerfilAdministrador);

    // Anyone else goes, but not the signed-in user.
    const Outcome propio = Eliminar_Usuario(c(), id.oficina, id.oficina);
    ASSERT_TRUE(propio.isRefused());
    EXPECT_EQ(propio.text(), QStringLiteral("No puede eliminar el usuario con el que ingresó al sistema."));
    EXPECT_TRUE(Eliminar_Usuario(c(), id.oficina, id.admin).isOk());
    EXPECT_FALSE(leerUsuario(c(), id.oficina));
    EXPECT_FALSE(c().inTransaction());
}

// Who counts as able to administer: a user who can sign in, with a profile that opens both the
// users and the profiles windows. Imported operators (profile 0), users of a profile that is
// gone, a user without a nick and a profile without "Perfiles" do not.
TEST_F(Users, OnlyAUserWhoCanSignInAndOpenUsersAndProfilesKeepsTheLastAdministratorDeletable)
{
    const auto& id = f.ids();
    ASSERT_TRUE(Eliminar_Usuario(c(), id.ana, 0).isOk());
    ASSERT_TRUE(Eliminar_Usuario(c(), id.luis, 0).isOk());
    const qint64 sinPerfiles = f.addPerfil(QStringLiteral("Sin Perfiles"), { { SmallFeedlot::kPerfiles, 0 } });
    const struct {
        const char* caso;
        qint64 tipo;
        const char* nick;
        bool operario;
    } otros[] = {
        { "an imported operator", 0, "op01", true },
        { "a profile that is gone", 77, "eva", false },
        { "no nick", SmallFeedlot::kPerfilAdministrador, "", false },
        { "users but not profiles", sinPerfiles, "raul", false },
    };
    qint64 dni = 50000000;
    for (const auto& o : otros) {
        SCOPED_TRACE(o.caso);
        c().execute(QStringLiteral("insert into usuario (tipo, apellido, nombre, dni, clave, nick, operario) values "
                                   "(?, 'X', 'Y', ?, '1234', ?, ?)"),
            { o.tipo, ++dni, QString::fromLatin1(o.nick), o.operario });
        EXPECT_TRUE(Eliminar_Usuario(c(), id.admin, 0).isRefused());
        EXPECT_TRUE(leerUsuario(c(), id.admin));
    }
}

TEST_F(Users, TheListShowsDniNameAndProfile)
{
    f.addUsuario({ .tipo = 77,
        .apellido = QStringLiteral("Alvarez"),
        .nombre = QStringLiteral("Eva"),
        .dni = QStringLiteral("42"),
        .nick = QStringLiteral("eva"),
        .clave = QStringLiteral("e") });
    QStringList rows;
    for (const FilaUsuario& r : Listar_Usuarios(c()))
        rows << r.dni + QLatin1Char('|') + r.nombre + QLatin1Char('|') + r.perfil;
    EXPECT_EQ(rows,
        (QStringList { QStringLiteral("20111222|Root, Admin|Administrador"), QStringLiteral("042|Eva, Alvarez|"),
            QStringLiteral("30000002|Luis, Diaz|Administrador"), QStringLiteral("30000001|Ana, Gomez|Administrador"),
            QStringLiteral("25333444|Marta, Sosa|Oficina") }));
}

TEST(UserTexts, TelephoneAndDni)
{
    for (const char* placeholder : { "()-", "() - ", "(_____) - ________", "" })
        EXPECT_EQ(telefonoGuardado(QString::fromLatin1(placeholder)), QString()) << placeholder;
    EXPECT_EQ(telefonoGuardado(QStringLiteral("(03514) - 556677")), QStringLiteral("03514556677"));
    EXPECT_EQ(dniMostrado(7), QStringLiteral("007"));
    EXPECT_EQ(dniMostrado(20123456), QStringLiteral("20123456"));
    EXPECT_EQ(dniMostrado(std::nullopt), QString());
    EXPECT_EQ(dniTecleado(QStringLiteral(" 9007199254740993 ")), 9007199254740993LL); // 64-bit
    EXPECT_EQ(dniTecleado(QStringLiteral("-5")), std::nullopt);
}
