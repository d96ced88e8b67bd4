// Profiles and their menu rights on the small feedlot, without widgets.
#include "admin/Perfiles.h"
#include "admin/Usuarios.h"

#include "core/db/Connection.h"
#include "core/startup/Rights.h"
#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;
using test::SmallFeedlot;

namespace {

// Checks the functions behind the profiles window directly on the database. menusIniciales() gives
// the tabs and detalleMenu() the rows of one tab; Restricciones collects chosen rows without
// duplicates, and Grabar_Perfil() stores them as pairs of command and entry that Rights and
// Buscar_Perfil() read back. A row is known by codigo and sub together: sub is 0 for a plain
// command, and codigo is negative for the application menu. The tests also check that a refused or
// failed save leaves the stored rows as they were.
class Profiles : public ::testing::Test {
protected:
    db::Connection& c() { return f.conn(); }
    // Looks a tab up by its stored caption, ampersand included. A missing one is reported as a
    // failure and an empty value returned, so the test goes on to its end.
    MenuInicial menu(const QString& caption)
    {
        for (const MenuInicial& m : menusIniciales(c()).menus)
            if (m.descripcion == caption)
                return m;
        ADD_FAILURE() << "no menu " << caption.toStdString();
        return {};
    }
    FilaMenu fila(const QString& menuCaption, const QString& nombre)
    {
        for (const FilaMenu& r : detalleMenu(c(), menu(menuCaption)))
            if (r.nombre == nombre)
                return r;
        ADD_FAILURE() << "no row " << nombre.toStdString();
        return {};
    }
    // The profile's rows as "code/sub", in the order stored.
    QStringList rows(qint64 perfil)
    {
        QStringList v;
        // Ordered by rowid, so the result shows the order in which the save inserted the rows.
        for (const db::Row& r : c().queryNative(QStringLiteral("SELECT id_Detalle_menu, id_sub FROM DetallePerfil "
                                                               "WHERE Id_Tipo_Usuario = ? ORDER BY rowid"),
                                       { perfil })
                                    .rows())
            v << QStringLiteral("%1/%2").arg(r[0].toInt()).arg(r[1].toInt());
        return v;
    }
    // Joins tab and command as "&Alimentos|Alimentos", the form in which the expected lists are
    // written.
    static QStringList captions(const std::vector<FilaMenu>& filas)
    {
        QStringList v;
        for (const FilaMenu& f : filas)
            v << f.menu + QLatin1Char('|') + f.nombre;
        return v;
    }
    SmallFeedlot f;
};

} // namespace

TEST_F(Profiles, TheMenuListsShowTheTabsTheirCommandsEntriesAndTheApplicationMenu)
{
    const MenusIniciales m = menusIniciales(c());
    ASSERT_FALSE(m.sinMenues);
    EXPECT_EQ(m.menus.front().descripcion, QStringLiteral("&Sistema"));
    // The application menu is not a stored tab; it is added after them under its own constant id.
    EXPECT_EQ(m.menus.back().id, kMenuAplicacion);
    EXPECT_EQ(m.menus.back().descripcion, QStringLiteral("Menú de la aplicación"));

    // A tab's plain commands, then its entries; no separator and no command that opens entries.
    const std::vector<FilaMenu> sistema = detalleMenu(c(), m.menus.front());
    QStringList nombres;
    for (const FilaMenu& r : sistema)
        nombres << r.nombre;
    EXPECT_TRUE(nombres.contains(QStringLiteral("Usuarios")));
    // Separators are stored as commands named "-" and must not be offered as something to
    // restrict.
    EXPECT_FALSE(nombres.contains(QStringLiteral("-")));
    const FilaMenu usuarios = fila(QStringLiteral("&Sistema"), QStringLiteral("Usuarios"));
    EXPECT_EQ(usuarios.codigo, SmallFeedlot::kUsuarios);
    // A plain command has sub 0; entries have their own number there.
    EXPECT_EQ(usuarios.sub, 0);
    const FilaMenu turnos = fila(QStringLiteral("&Configuracion"), QStringLiteral("Turnos"));
    EXPECT_NE(turnos.sub, 0);
    // An entry has the codigo of the command that opens it, so Turnos is stored under
    // Mantenimiento de Tablas with its own sub.
    EXPECT_EQ(turnos.codigo,
        c().scalar(QStringLiteral("select clave from detalle_menue where Nombre = 'Mantenimiento de Tablas'")).toInt());
    for (const FilaMenu& r : detalleMenu(c(), menu(QStringLiteral("&Configuracion"))))
        EXPECT_NE(r.nombre, QStringLiteral("Mantenimiento de Tablas"));

    // The application menu's commands under minus their ids, with their own pictures.
    const std::vector<FilaMenu> app = detalleMenu(c(), m.menus.back());
    ASSERT_FALSE(app.empty());
    // The minus sign keeps these ids apart from the codes of the tab commands, which share the
    // same column of DetallePerfil.
    EXPECT_EQ(app.front().codigo, -508);
    EXPECT_EQ(app.front().nombre, QStringLiteral("Tablero de Control"));
    EXPECT_EQ(app.front().icono, 508);

    // A tab whose commands all open entries shows only the entries.
    c().executeNative(QStringLiteral("INSERT INTO menue (id_menu, \"Descripción_Menue\") VALUES (90, '&Prueba')"));
    // submenu 1 marks Grupo as a command that opens entries, so it must not be listed itself.
    test::insert(c(), "detalle_menue",
        { { "menue", 90 }, { "clave", 90 }, { "Nombre", QStringLiteral("Grupo") }, { "ID_ico", 3 }, { "submenu", 1 } });
    test::insert(c(), "submenu",
        { { "menue", 90 }, { "clave", 90 }, { "nombre", QStringLiteral("Uno") }, { "ID_ico", 7 },
            { "id_submenu", 900 } });
    const std::vector<FilaMenu> prueba = detalleMenu(c(), menu(QStringLiteral("&Prueba")));
    // Only Uno is left: codigo 90 from its command and sub 900 from id_submenu.
    ASSERT_EQ(prueba.size(), 1u);
    EXPECT_EQ(prueba[0].codigo, 90);
    EXPECT_EQ(prueba[0].sub, 900);
    // The picture is listed one higher than stored: ID_ico 7 gives 8.
    EXPECT_EQ(prueba[0].icono, 8);
}

TEST_F(Profiles, TheRestrictedListRefusesRowsItHolds)
{
    const FilaMenu usuarios = fila(QStringLiteral("&Sistema"), QStringLiteral("Usuarios"));
    const std::vector<FilaMenu> sistema = detalleMenu(c(), menu(QStringLiteral("&Sistema")));
    Restricciones r;
    ASSERT_TRUE(r.agregar(usuarios, QStringLiteral("&Sistema")).isOk());
    // The same row again is refused with a message for the user, and the list keeps its one row.
    const Outcome again = r.agregar(usuarios, QStringLiteral("&Sistema"));
    ASSERT_TRUE(again.isRefused());
    EXPECT_EQ(again.text(), QStringLiteral(" Usuarios, ya esta agregada"));
    EXPECT_EQ(again.title(), QStringLiteral("INFORMACION"));
    EXPECT_EQ(r.filas().size(), 1u);

    // "Restringir Todos" with one of them there adds nothing, not even the others.
    const Outcome todas = r.agregarTodas(sistema, QStringLiteral("&Sistema"));
    ASSERT_TRUE(todas.isRefused());
    EXPECT_EQ(todas.text(), QStringLiteral("Al menos un Detalle ya esta agregada, debera agregar los menu uno a uno"));
    EXPECT_EQ(r.filas().size(), 1u);
    // Once the list is empty, the same call that was refused above adds the whole tab.
    r.vaciar();
    ASSERT_TRUE(r.agregarTodas(sistema, QStringLiteral("&Sistema")).isOk());
    EXPECT_EQ(r.filas().size(), sistema.size());
    // An entry and its command's plain row are different restrictions.
    FilaMenu entrada = usuarios;
    // Same codigo with another sub: comparing by codigo alone would wrongly take this entry for
    // the plain command.
    entrada.sub = 5;
    EXPECT_FALSE(r.contiene(entrada));
}

TEST_F(Profiles, GrabarStoresTheRowsAndTheRibbonFollowsThem)
{
    EXPECT_EQ(numeroPropuesto(c()), 3); // Administrador 1, Oficina 2
    const FilaMenu alimentos = fila(QStringLiteral("&Alimentos"), QStringLiteral("Alimentos"));
    const FilaMenu turnos = fila(QStringLiteral("&Configuracion"), QStringLiteral("Turnos"));
    const FilaMenu tablero = fila(QStringLiteral("Menú de la aplicación"), QStringLiteral("Tablero de Control"));
    // Rows left under the new number by an old profile go with the addition.
    test::insert(c(), "DetallePerfil", { { "Id_Tipo_Usuario", 3 }, { "id_Detalle_menu", 13 }, { "id_sub", 0 } });

    Perfil p { 3, QStringLiteral("Playero"), {} };
    // One row of each kind: a plain command, an entry, and an application menu command.
    for (const FilaMenu& r : { alimentos, turnos, tablero })
        p.restringidos.push_back(r);
    // The last argument is true to add a new number and false to modify an existing one.
    ASSERT_TRUE(Grabar_Perfil(c(), p, true).isOk());
    // Stored in the order given, each as codigo/sub. Tablero de Control becomes -508/0, and the
    // old 13/0 is not there.
    EXPECT_EQ(rows(3),
        (QStringList { QStringLiteral("%1/0").arg(alimentos.codigo),
            QStringLiteral("%1/%2").arg(turnos.codigo).arg(turnos.sub), QStringLiteral("-508/0") }));
    Rights rights = Rights::load(c(), 3);
    EXPECT_TRUE(rights.keyRestricted(QStringLiteral("carali")));
    EXPECT_TRUE(rights.keyRestricted(QStringLiteral("turnos")));
    // Rights takes the positive id: the stored -508 restricts 508, and 509, which has no row,
    // stays allowed.
    EXPECT_TRUE(rights.fixedRestricted(508));
    EXPECT_FALSE(rights.fixedRestricted(509));

    // A search shows them back with their tabs and captions.
    const std::optional<Perfil> leido = Buscar_Perfil(c(), 3);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->nombre, QStringLiteral("Playero"));
    EXPECT_EQ(captions(leido->restringidos),
        (QStringList { QStringLiteral("&Alimentos|Alimentos"), QStringLiteral("&Configuracion|Turnos"),
            QStringLiteral("Menú de la aplicación|Tablero de Control") }));

    // Modifying replaces the rows: the settings are allowed again.
    p.nombre = QStringLiteral("Playero de la tarde");
    // A modification gives the full new list, not a change to the old one; the rows of Turnos and
    // Tablero are left out and so are deleted.
    p.restringidos = { alimentos };
    ASSERT_TRUE(Grabar_Perfil(c(), p, false).isOk());
    EXPECT_EQ(rows(3), QStringList { QStringLiteral("%1/0").arg(alimentos.codigo) });
    EXPECT_FALSE(Rights::load(c(), 3).fixedRestricted(508));
    EXPECT_EQ(Listar_Perfiles(c()).front().nombre, QStringLiteral("Administrador"));
    EXPECT_EQ(Listar_Perfiles(c()).back().nombre, QStringLiteral("Playero de la tarde"));

    // A row whose command is gone is not shown and goes at the next save; an unknown
    // application-menu row is kept, because the ribbon still reads it.
    test::insert(c(), "DetallePerfil", { { "Id_Tipo_Usuario", 3 }, { "id_Detalle_menu", 999 }, { "id_sub", 0 } });
    test::insert(c(), "DetallePerfil", { { "Id_Tipo_Usuario", 3 }, { "id_Detalle_menu", -77 }, { "id_sub", 0 } });
    // Reading is where the dead row drops out: 999 matches no command, so it is not in the profile
    // that is saved next.
    const Perfil conViejas = *Buscar_Perfil(c(), 3);
    // The unknown -77 has no caption, so one is made from its number.
    EXPECT_EQ(captions(conViejas.restringidos),
        (QStringList { QStringLiteral("&Alimentos|Alimentos"), QStringLiteral("Menú de la aplicación|Comando 77") }));
    ASSERT_TRUE(Grabar_Perfil(c(), conViejas, false).isOk());
    // The save wrote back only what was read: 999 is gone and -77 is kept.
    EXPECT_EQ(rows(3), (QStringList { QStringLiteral("%1/0").arg(alimentos.codigo), QStringLiteral("-77/0") }));
}

TEST_F(Profiles, ARefusedOrFailedSaveChangesNothing)
{
    const FilaMenu usuarios = fila(QStringLiteral("&Sistema"), QStringLiteral("Usuarios"));
    const QStringList before = rows(SmallFeedlot::kPerfilAdministrador);

    // Every user who may open the users window has profile 1.
    Perfil admin { SmallFeedlot::kPerfilAdministrador, QStringLiteral("Administrador"), { usuarios } };
    Outcome o = Grabar_Perfil(c(), admin, false);
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(rows(SmallFeedlot::kPerfilAdministrador), before);

    // A number taken, or a profile gone.
    EXPECT_TRUE(Grabar_Perfil(c(), Perfil { 2, QStringLiteral("Otra"), {} }, true).isRefused());
    // Modifying a number that is not stored is refused too, and no row is created for it.
    o = Grabar_Perfil(c(), Perfil { 44, QStringLiteral("Nadie"), {} }, false);
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(c().scalar(QStringLiteral("select count(*) from Tipo_De_Usuario")).toInt(), 2);

    // A write that fails midway leaves the profile as it was.
    const qint64 oficina = f.ids().perfilOficina;
    const QStringList rowsOficina = rows(oficina);
    const FilaMenu alimentos = fila(QStringLiteral("&Alimentos"), QStringLiteral("Alimentos"));
    // Fires only for the row added below. As rows are stored in list order and this one is last,
    // the office's own rows are written before the abort.
    c().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON DetallePerfil WHEN NEW.id_Detalle_menu = %1 "
                                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                          .arg(alimentos.codigo));
    Perfil p = *Buscar_Perfil(c(), oficina);
    p.nombre = QStringLiteral("Cambiada");
    p.restringidos.push_back(alimentos);
    // A database error leaves Grabar_Perfil() as an exception, while a broken rule comes back as a
    // refused outcome; callers must handle both.
    EXPECT_ANY_THROW(Grabar_Perfil(c(), p, false));
    // Name and rows are both back, so they are written in one transaction, and that transaction is
    // closed after the error.
    EXPECT_EQ(Buscar_Perfil(c(), oficina)->nombre, QStringLiteral("Oficina"));
    EXPECT_EQ(rows(oficina), rowsOficina);
    EXPECT_FALSE(c().inTransaction());
}

TEST(ProfilesEmpty, AnEmptyTableProposesOne)
{
    auto db = test::currentSchemaDb();
    db->conn().execute(QStringLiteral("delete from Tipo_De_Usuario"));
    // With no profile stored the numbering starts at 1, and the list is simply empty.
    EXPECT_EQ(numeroPropuesto(db->conn()), 1);
    EXPECT_TRUE(Listar_Perfiles(db->conn()).empty());
}
