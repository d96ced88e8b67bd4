// The profiles window offscreen, on the small feedlot, with scripted messages.
#include "admin/ui/FrmTipoUsuario.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/Rights.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vf;
using vf::admin::ui::FrmTipoUsuario;

namespace {

// Drives FrmTipoUsuario through its named widgets: looking a profile up, adding or modifying it,
// restricting menu rows, saving and leaving. The helpers click buttons and emit the list signals
// that a mouse would cause, and enabled() sums up the state of the window in one string. Message
// replies are queued before the click that needs them. Saved results are read back from the
// database through Rights::load, not from the window.
class ProfilesScreen : public ::testing::Test {
protected:
    // Finds a widget by its object name and type. A wrong name is reported with that name, so
    // renaming a widget in the window shows up here.
    template <class T> T* get(const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    QLineEdit* box(const char* name) { return get<QLineEdit>(name); }
    // QPushButton::click() does nothing on a disabled button, so a step can only work if the
    // window has enabled it.
    void click(const char* name) { get<QPushButton>(name)->click(); }
    bool on(const char* name) { return get<QWidget>(name)->isEnabled(); }
    // Agregar, Modificar, Grabar, Cancelar, the rights area, the number box and its search.
    QString enabled()
    {
        // One sign per widget in the order above: "+----++" means that Agregar, the number box and
        // its search are on and the other four are off.
        QString s;
        for (const char* n : { "CmdAp", "CmdMp", "cmdGP", "CmdCp", "Derechos", "txtTipo", "CmdBuscardoc" })
            s += on(n) ? QLatin1Char('+') : QLatin1Char('-');
        return s;
    }
    void chooseMenu(const QString& caption)
    {
        // The window lists its tabs without the ampersand that the menu captions have in the
        // database, so tests pass "Alimentos" and not "&Alimentos".
        QListWidget* l = get<QListWidget>("lstInicial");
        const QList<QListWidgetItem*> found = l->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        // The signal is emitted by hand, because offscreen there is no mouse click.
        emit l->itemClicked(found.front());
    }
    void restrict(const QString& caption)
    {
        QTreeWidget* d = get<QTreeWidget>("lstDetalle");
        // The caption is in column 2 of the detail list.
        const QList<QTreeWidgetItem*> found = d->findItems(caption, Qt::MatchExactly, 2);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        // A real double click would also make the row current, so that is done before the signal.
        d->setCurrentItem(found.front());
        emit d->itemDoubleClicked(found.front(), 2);
    }
    QStringList restricted()
    {
        QStringList v;
        QTreeWidget* l = get<QTreeWidget>("lisMenu");
        // Columns 2 and 3 hold the tab and the command, joined as "Alimentos|Dietas".
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            v << l->topLevelItem(i)->text(2) + QLatin1Char('|') + l->topLevelItem(i)->text(3);
        return v;
    }
    void search(const QString& n)
    {
        box("txtTipo")->setText(n);
        click("CmdBuscardoc");
    }

    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    // Declared last: its constructor already reads the feedlot and may show messages, so both must
    // exist first. It is also destroyed before them.
    FrmTipoUsuario w { f.conn() };
};

} // namespace

TEST_F(ProfilesScreen, AddingAProfileWithRightsOfTheRibbonAndTheApplicationMenu)
{
    EXPECT_EQ(enabled(), QStringLiteral("+----++"));
    click("CmdAp");
    // The feedlot has profiles 1 and 2, so 3 is proposed.
    EXPECT_EQ(box("txtTipo")->text(), QStringLiteral("3"));
    // While a profile is being added only Grabar, Cancelar and the rights area are on; the number
    // can be neither typed nor searched.
    EXPECT_EQ(enabled(), QStringLiteral("--+++--"));
    EXPECT_FALSE(on("CmdVer"));
    // There is nothing to add until a menu is chosen, and nothing to remove until a row is
    // restricted.
    EXPECT_FALSE(on("Agregaruno"));
    EXPECT_FALSE(on("QuitarTodos"));

    box("txtDescripcion")->setText(QStringLiteral("Playero"));
    chooseMenu(QStringLiteral("Alimentos"));
    EXPECT_TRUE(on("Agregaruno"));
    EXPECT_TRUE(on("AgregarTodos"));
    restrict(QStringLiteral("Dietas"));
    // The second double click on the same row must be refused without adding it twice.
    restrict(QStringLiteral("Dietas"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral(" Dietas, ya esta agregada"));
    EXPECT_TRUE(on("QuitarTodos"));
    chooseMenu(QStringLiteral("Menú de la aplicación"));
    restrict(QStringLiteral("Tablero de Control"));
    // Tablero de Control is already restricted, so adding the whole menu is refused and adds none
    // of the other rows. The list below still has two.
    click("AgregarTodos");
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("Al menos un Detalle ya esta agregada, debera agregar los menu uno a uno"));
    EXPECT_EQ(restricted(),
        (QStringList {
            QStringLiteral("Alimentos|Dietas"), QStringLiteral("Menú de la aplicación|Tablero de Control") }));

    s.messages->answer(MsgResult::Yes);
    click("cmdGP");
    // The last message is still the question: a successful save says nothing more.
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Esta seguro de agregar el Nuevo Tipo de Usuario"));
    EXPECT_EQ(w.modo(), FrmTipoUsuario::Modo::Reposo);
    // After the save Cancelar stays on, Modificar stays off, and the number and its search are
    // open again.
    EXPECT_EQ(enabled(), QStringLiteral("+--+-++"));
    // Read from the database, as the ribbon would see the new profile. Dietas and the application
    // menu's 508 are restricted, while another command of the Alimentos tab is not.
    const Rights r = Rights::load(f.conn(), 3);
    EXPECT_TRUE(r.fixedRestricted(508));
    EXPECT_TRUE(r.keyRestricted(QStringLiteral("diet")));
    EXPECT_FALSE(r.keyRestricted(QStringLiteral("carali")));
}

TEST_F(ProfilesScreen, ModifyingKeepsTheNumberAndReplacesTheRows)
{
    // The number box is still empty here, so the search stops before any lookup.
    click("CmdBuscardoc");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Debe ingresar un Numero para poder concretar la busqueda"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar Perfil"));
    search(QStringLiteral("44"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El Perfil no existe"));
    // A number that is not found is cleared from the box.
    EXPECT_TRUE(box("txtTipo")->text().isEmpty());

    search(QString::number(f.ids().perfilOficina));
    EXPECT_EQ(box("txtDescripcion")->text(), QStringLiteral("Oficina"));
    EXPECT_EQ(restricted(), (QStringList { QStringLiteral("Sistema|Usuarios"), QStringLiteral("Sistema|Perfiles") }));
    EXPECT_TRUE(on("CmdMp"));
    click("CmdMp");
    EXPECT_EQ(enabled(), QStringLiteral("--+++--")); // the number stays the profile's
    EXPECT_TRUE(on("QuitarTodos"));

    QTreeWidget* l = get<QTreeWidget>("lisMenu");
    // Row 1 is Sistema|Perfiles, the second of the two restrictions listed above.
    l->setCurrentItem(l->topLevelItem(1));
    click("QuitarUno");
    box("txtDescripcion")->setText(QStringLiteral("Oficina central"));
    s.messages->answer(MsgResult::Yes);
    click("cmdGP");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Esta seguro de Modificar el Tipo de Usuario: Oficina central"));
    const Rights r = Rights::load(f.conn(), f.ids().perfilOficina);
    // Usuarios stays restricted and Perfiles is allowed again: the save replaced the stored rows
    // with those left in the list.
    EXPECT_TRUE(r.keyRestricted(QStringLiteral("creus")));
    EXPECT_FALSE(r.keyRestricted(QStringLiteral("creper")));
    EXPECT_EQ(f.conn()
                  .scalar(QStringLiteral("select nombre_tipo from Tipo_De_Usuario where Id_Tipo_Usuario = ?"),
                      { f.ids().perfilOficina })
                  .toString(),
        QStringLiteral("Oficina central"));
    // After a save the profile is no longer open for modifying.
    EXPECT_FALSE(on("CmdMp"));
}

TEST_F(ProfilesScreen, ARefusedSaveKeepsTheEditAndLeavingAsks)
{
    // Profile 1 is the administrators'; closing the users window to it would leave nobody able to
    // open that window.
    search(QStringLiteral("1"));
    click("CmdMp");
    chooseMenu(QStringLiteral("Sistema"));
    restrict(QStringLiteral("Usuarios"));
    s.messages->answer(MsgResult::Yes);
    click("cmdGP");
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("Con estas restricciones ningún usuario podría abrir las ventanas de Usuarios y Perfiles."));
    // The refusal keeps the window in edit mode, so the user can take the row out and save again.
    EXPECT_EQ(w.modo(), FrmTipoUsuario::Modo::Modificando);
    EXPECT_FALSE(Rights::load(f.conn(), 1).keyRestricted(QStringLiteral("creus")));

    // The window must be shown for isVisible() to tell whether close() was accepted.
    w.show();
    w.close();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Esta seguro de salir sin guardar los cambios???"));
    // No reply was queued, and only a Yes lets the window close with an edit pending.
    EXPECT_TRUE(w.isVisible());
    // Cancelling empties the list and ends the edit, so the close after it asks nothing.
    click("CmdCp");
    EXPECT_TRUE(restricted().isEmpty());
    const size_t asked = s.messages->shown.size();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(s.messages->shown.size(), asked);
}

TEST(ProfilesScreenEmpty, NoMenusSaysSo)
{
    test::ScriptedServicesScope s;
    auto db = test::currentSchemaDb();
    // Without tabs the constructor shows the message, but the application menu, which does not
    // come from this table, is still offered.
    db->conn().execute(QStringLiteral("delete from menue"));
    FrmTipoUsuario w(db->conn());
    EXPECT_EQ(s.messages->last().text, QStringLiteral("NO EXISTEN TIPOS DE MENUE"));
    EXPECT_EQ(w.findChild<QListWidget*>(QStringLiteral("lstInicial"))->count(), 1); // the application menu
}
