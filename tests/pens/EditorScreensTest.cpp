// The lookup-table, categories and corrals editors, the bulk creation of pens and the
// re-categorisation, offscreen.
#include "pens/ui/FrmAgregar.h"
#include "pens/ui/FrmAsiRod.h"
#include "pens/ui/FrmCambioCat.h"

#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vf;
using pens::ui::FrmAgregar;

namespace {

// Drives the editor dialogs as a user would, by filling cells and pressing buttons, and then
// checks both the grid and the database. Edits stay in the dialog until cmdgrabar is pressed;
// cmdcancelar drops them. Each test works on its own temporary database, with scripted services
// that record messages and supply the answers to questions. The session is reset after each test
// because the user name set there is shared state.
class EditorScreens : public ::testing::Test {
protected:
    void SetUp() override { tmp = test::currentSchemaDb(); }
    void TearDown() override { resetSession(); }
    db::Connection& conn() { return tmp->conn(); }
    // Finds a child by its object name, so the names used in the tests must match those set in the
    // screens. EXPECT is used because ASSERT cannot return from a function that gives back a
    // value.
    template <class T> static T* get(QWidget& w, const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    static QTableWidget* grid(QWidget& w) { return get<QTableWidget>(w, "Report"); }
    // click() runs the connected code before it returns, so results can be checked on the next
    // line.
    static void click(QWidget& w, const char* name) { get<QPushButton>(w, name)->click(); }
    // Presses a button placed inside a grid cell. In the lookup editor column 2 adds a row and
    // column 3 deletes one.
    static void rowButton(QTableWidget* g, int row, int col)
    {
        auto* b = qobject_cast<QPushButton*>(g->cellWidget(row, col));
        ASSERT_NE(b, nullptr);
        b->click();
    }
    // Takes the first selected column of each row as text, so numeric keys are compared as strings
    // too.
    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const db::Row& r : conn().query(sql).rows())
            out << r[0].toString();
        return out;
    }
    // A trip keeps the shift's description, not its key, so renaming a shift has to reach the
    // trips as well.
    void addTrip(const char* turno)
    {
        test::insert(
            conn(), "viajes", { { "descripcion", QStringLiteral("V") }, { "turno", QString::fromLatin1(turno) } });
    }
    std::unique_ptr<test::TempDb> tmp;
};

TEST_F(EditorScreens, EmptyTableOffersANewRowAndGrabarStoresRowsWithDescriptions)
{
    test::ScriptedServicesScope s;
    FrmAgregar f(conn(), QStringLiteral("opciones_ignorar"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Agregar opciones_ignorar"));
    QTableWidget* g = grid(f);
    // The empty table shows one blank row, which gives the user a cell to type in and a button to
    // add more.
    ASSERT_EQ(g->rowCount(), 1);
    g->item(0, 1)->setText(QStringLiteral("Agua"));
    rowButton(g, 0, 2);
    rowButton(g, 0, 2); // always appended at the end
    ASSERT_EQ(g->rowCount(), 3);
    // The rows are now "Agua" and two blanks. This fills the second; the third stays blank and is
    // not stored.
    g->item(1, 1)->setText(QStringLiteral("Sal"));
    click(f, "cmdgrabar");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(column(QStringLiteral("select Descripcion from opciones_ignorar order by ID")),
        (QStringList { QStringLiteral("Agua"), QStringLiteral("Sal") }));
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST_F(EditorScreens, CancelarDropsRenamesAndDeletionsAndGrabarRenamesTrips)
{
    test::insert(conn(), "turnos", { { "descripcion", QStringLiteral("1") } });
    test::insert(conn(), "turnos", { { "descripcion", QStringLiteral("2") } });
    addTrip("1");
    test::ScriptedServicesScope s;
    {
        FrmAgregar f(conn(), QStringLiteral("turnos"));
        // Renames shift "1" to "4"; the next line takes shift "2" off the grid.
        grid(f)->item(0, 1)->setText(QStringLiteral("4"));
        rowButton(grid(f), 1, 3);
        EXPECT_EQ(grid(f)->rowCount(), 1);
        EXPECT_FALSE(conn().inTransaction()); // nothing held open while the dialog is shown
        click(f, "cmdcancelar");
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    // Read after the dialog is gone: neither the rename nor the deletion reached the table.
    EXPECT_EQ(column(QStringLiteral("select descripcion from turnos order by id")),
        (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
    {
        // The same edits as before, saved this time, so the only difference is the button pressed.
        FrmAgregar f(conn(), QStringLiteral("turnos"));
        grid(f)->item(0, 1)->setText(QStringLiteral("4"));
        rowButton(grid(f), 1, 3);
        click(f, "cmdgrabar");
    }
    EXPECT_EQ(column(QStringLiteral("select descripcion from turnos")), QStringList { QStringLiteral("4") });
    // The trip stored with shift "1" now says "4": saving carries the new description over to the
    // trips.
    EXPECT_EQ(column(QStringLiteral("select turno from viajes")), QStringList { QStringLiteral("4") });
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST_F(EditorScreens, ShiftDescriptionsTakeDigitsOnly)
{
    test::insert(conn(), "turnos", { { "descripcion", QStringLiteral("1") } });
    test::ScriptedServicesScope s;
    FrmAgregar f(conn(), QStringLiteral("turnos"));
    f.show();
    QTableWidget* g = grid(f);
    g->setCurrentCell(0, 1);
    // Opens the cell's editor, which exists only while the cell is being edited, so it must be
    // looked up after this call.
    g->editItem(g->item(0, 1));
    auto* editor = g->findChild<QLineEdit*>(QStringLiteral("celda"));
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // The keys are sent one by one because the check acts on typing: "2" is taken, "a" is refused
    // and raises the one message.
    QTest::keyClicks(editor, QStringLiteral("2a"));
    EXPECT_EQ(editor->text(), QStringLiteral("2"));
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
}

TEST_F(EditorScreens, DeletingAScenarioInUseIsRefusedAndAStoredKey99IsDeletedAsStored)
{
    test::insert(conn(), "escenarios", { { "id", 99 }, { "descripcion", QStringLiteral("Lluvia") } });
    // This reading makes scenario 1 a scenario in use, by pen 7.
    test::insert(conn(), "lectura_comederos",
        { { "id_cor", QStringLiteral("7") }, { "escenario", 1 }, { "kgcab", 0.0 }, { "porc", 100.0 } });
    test::ScriptedServicesScope s;
    FrmAgregar f(conn(), QStringLiteral("Escenarios"));
    QTableWidget* g = grid(f);
    // Two rows with one inserted here: "General" already comes with the schema.
    ASSERT_EQ(g->rowCount(), 2);
    rowButton(g, 0, 3); // "General", key 1, read by pen 7
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("No se puede eliminar el escenario \"General\": lo usan las lecturas de comederos de los "
                       "rodeos 7."));
    // The refusal comes at once, when the button is pressed, and the row stays in the grid.
    EXPECT_EQ(g->rowCount(), 2);
    rowButton(g, 1, 3); // key 99: a stored row
    click(f, "cmdgrabar");
    // Only key 1 is left, so the deletion of 99 was carried out on save and the refused one was
    // not.
    EXPECT_EQ(column(QStringLiteral("select id from escenarios")), QStringList { QStringLiteral("1") });
}

TEST_F(EditorScreens, FailedSaveRollsBackShowsTheErrorAndReloads)
{
    test::insert(conn(), "actividad", { { "descripcion", QStringLiteral("Cria") } });
    // Only inserts fail. Renaming a stored row is still allowed, so the save has one valid change
    // and one that breaks it.
    conn().executeNative(QStringLiteral(
        "CREATE TRIGGER no_nuevos BEFORE INSERT ON actividad BEGIN SELECT RAISE(ABORT, 'sin lugar'); END"));
    test::ScriptedServicesScope s;
    FrmAgregar f(conn(), QStringLiteral("actividad"));
    QTableWidget* g = grid(f);
    g->item(0, 1)->setText(QStringLiteral("Recria"));
    rowButton(g, 0, 2);
    // The new row needs a description, as blank rows are not stored and would not fire the
    // trigger.
    g->item(1, 1)->setText(QStringLiteral("Engorde"));
    click(f, "cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    // The rest of the text depends on the database error, so only its start is compared.
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("Numero: ")))
        << s.messages->last().text.toStdString();
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Agregar actividad error  "));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    EXPECT_NE(f.result(), QDialog::Accepted);
    // The rename of "Cria" to "Recria" is undone with the failed insert.
    EXPECT_EQ(column(QStringLiteral("select descripcion from actividad")), QStringList { QStringLiteral("Cria") });
    // After a failed save the grid is loaded again, which drops both the typed rename and the
    // added row.
    ASSERT_EQ(g->rowCount(), 1); // shown as stored
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Cria"));
}

TEST_F(EditorScreens, CategoriesRewriteNumericCellsOnlyAndRefuseBlankNumbers)
{
    test::ScriptedServicesScope s;
    pens::ui::FrmCategorias f(conn());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Agregar categorias_Hacienda"));
    QTableWidget* g = grid(f);
    ASSERT_EQ(g->columnCount(), 6);
    // A name with a dot and a digit in it, to show that text cells are not treated as numbers.
    g->item(0, 1)->setText(QStringLiteral("Vaq. 1"));
    // Numeric cells are rewritten when set: the typed dot is read as the decimal mark and shown as
    // a comma with two decimals.
    g->item(0, 4)->setText(QStringLiteral("1.2"));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Vaq. 1"));
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("1,20"));
    click(f, "cmdgrabar"); // CEPV blank
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(
        s.messages->last().text, QStringLiteral("Error al Grabar, recuerde que no se permite dejar celdas en blanco"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Error al Grabar"));
    // The blank number stops the whole row, so no category is stored without it.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from categorias_hacienda")).toInt(), 0);
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("1,20")); // what was typed stays to be mended
    // Only the missing cell is filled in; the name and gain typed before are still there for the
    // second save.
    g->item(0, 5)->setText(QStringLiteral("1"));
    click(f, "cmdgrabar");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const db::Row r = conn().query(QStringLiteral("select categoria, engorde, cepv from categorias_hacienda")).row(0);
    EXPECT_EQ(r[0].toString(), QStringLiteral("Vaq. 1"));
    // The cell's text "1,20" is stored as the number 1.2, so the comma is for display only.
    EXPECT_DOUBLE_EQ(r[1].toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(r[2].toDouble(), 1.0);
}

TEST_F(EditorScreens, CorralsTakeTheChosenActivityAndNeedOne)
{
    const qint64 act = test::insert(conn(), "actividad", { { "descripcion", QStringLiteral("Engorde") } });
    test::ScriptedServicesScope s;
    pens::ui::FrmCorrales f(conn());
    QTableWidget* g = grid(f);
    g->item(0, 1)->setText(QStringLiteral("Norte"));
    // No activity has been chosen yet, so this save must fail and leave the table empty.
    click(f, "cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("Numero: 94, ")));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from Corral")).toInt(), 0);
    // The activity is given by name here and stored by key. That works because only one activity
    // has this name.
    g->item(0, 2)->setText(QStringLiteral("Engorde"));
    click(f, "cmdgrabar");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(conn().scalar(QStringLiteral("select id_actividad from Corral")).toInt(), act);
}

// Picks entry `i` of the cell's drop-down as the user does: the editor opened, Enter.
void elegirEnCelda(QAbstractItemView* g, const QModelIndex& celda, int i)
{
    // Qt needs a visible window for the cell's editor to open and take keys. A failed ASSERT in
    // here ends only this helper, not the calling test.
    g->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g->window()));
    g->setCurrentIndex(celda);
    g->edit(celda);
    // The drop-down is created by edit() as a child of the viewport, so it cannot be found before
    // that call.
    auto* box = g->viewport()->findChild<QComboBox*>(QStringLiteral("celda"));
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(i);
    // Enter makes the view write the chosen entry to the cell; changing the index alone would
    // leave the editor open.
    QTest::keyClick(box, Qt::Key_Return);
    // Lets the events queued by closing the editor run before the caller reads the cell.
    QApplication::processEvents();
}

// Two activities, and two categories, named alike: the line keeps the one picked, not the first
// of that name.
TEST_F(EditorScreens, DropDownCellsKeepTheEntryPickedAmongEntriesOfOneName)
{
    const qint64 engorde1 = test::insert(conn(), "actividad", { { "descripcion", QStringLiteral("Engorde") } });
    const qint64 engorde2 = test::insert(conn(), "actividad", { { "descripcion", QStringLiteral("Engorde") } });
    test::ScriptedServicesScope s;
    {
        pens::ui::FrmCorrales f(conn());
        QTableWidget* g = grid(f);
        g->item(0, 1)->setText(QStringLiteral("Norte"));
        // Entry 1 is the second "Engorde". A lookup by the cell's text would find the first, so
        // the choice has to be kept by key.
        elegirEnCelda(g, g->model()->index(0, 2), 1);
        EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("Engorde"));
        click(f, "cmdgrabar");
        EXPECT_EQ(conn().scalar(QStringLiteral("select id_actividad from Corral")).toInt(), engorde2);
    }
    // Checks that the two keys differ; otherwise the comparison above would prove nothing.
    ASSERT_NE(engorde1, engorde2);

    const qint64 ternero = test::insert(conn(), "categorias_hacienda", { { "categoria", QStringLiteral("Ternero") } });
    test::insert(conn(), "categorias_hacienda", { { "categoria", QStringLiteral("Novillo") } });
    // The second "Novillo" is the one to be picked, and its key is what the history must show.
    const qint64 novillo2 = test::insert(conn(), "categorias_hacienda", { { "categoria", QStringLiteral("Novillo") } });
    test::insert(conn(), "rodeos", { { "id", QStringLiteral("1") }, { "descripcion", QStringLiteral("Lote") } });
    const qint64 linea = test::insert(conn(), "detalle_rodeos",
        { { "Id_Hac", QStringLiteral("1") }, { "id_cat", ternero }, { "cabezas", 10 }, { "Kg_Cab", 180.0 },
            { "N_tropa", QStringLiteral("T1") } });
    pens::ui::FrmCambioCat f(conn());
    auto* tree = get<QTreeWidget>(f, "Report");
    // Finds the tree row by the key of its line, so the test does not depend on where the line is
    // placed.
    QTreeWidgetItem* it = f.itemOf(linea);
    ASSERT_TRUE(it);
    // The list is by name: Novillo, Novillo, Ternero.
    elegirEnCelda(tree, tree->indexFromItem(it, pens::ui::FrmCambioCat::ColNueva), 1);
    EXPECT_EQ(it->text(pens::ui::FrmCambioCat::ColNueva), QStringLiteral("Novillo"));
    // The answer must be set before the click, because the question is asked and answered within
    // it.
    s.messages->answer(MsgResult::Yes);
    click(f, "cmdgrabar");
    EXPECT_EQ(conn().scalar(QStringLiteral("select id_cat_new from cambio_categoria")).toInt(), novillo2);
}

TEST_F(EditorScreens, BulkCreationRefusesBadCountsAndKeepsItsChoices)
{
    const qint64 cat = test::insert(conn(), "categorias_hacienda", { { "categoria", QStringLiteral("Ternero") } });
    test::ScriptedServicesScope s;
    pens::ui::FrmAsiRod f(conn());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Alta de Corrales"));
    auto* act = get<QComboBox>(f, "CmbAct");
    // With no activities stored, the list holds one entry that says so instead of being empty.
    ASSERT_EQ(act->count(), 1);
    EXPECT_EQ(act->itemText(0), QStringLiteral("No Existen Actividades"));
    click(f, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El campo ''Cantidad de Corrales''  no puede ser nulo"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Guardar Corral"));
    // One value just below the range and one just above it; both give the same message.
    for (const char* bad : { "0", "1001" }) {
        get<QLineEdit>(f, "TxtId")->setText(QString::fromLatin1(bad));
        click(f, "cmdgrabar");
        EXPECT_EQ(
            s.messages->last().text, QStringLiteral("La cantidad de corrales debe ser un número entero de 1 a 1000"));
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from rodeos")).toInt(), 0);

    auto* box = get<QComboBox>(f, "CmbCat");
    box->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the test emits it itself.
    emit box->activated(0);
    get<QLineEdit>(f, "TxtDes")->setText(QStringLiteral("Corral "));
    get<QLineEdit>(f, "TxtId")->setText(QStringLiteral("2"));
    click(f, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Corrales agregados correctamente"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Proceso Finalizado Correctamente"));
    // The count is cleared after a successful run, so another press does not create the same
    // number of pens again.
    EXPECT_TRUE(get<QLineEdit>(f, "TxtId")->text().isEmpty());
    // The category stays chosen, and the run that follows relies on it.
    EXPECT_EQ(f.categoriaElegida(), cat);
    get<QLineEdit>(f, "TxtId")->setText(QStringLiteral("1"));
    click(f, "cmdgrabar"); // the same category again; the name was cleared
    // The first run made pens 1 and 2 with the name "Corral ". The second continues at 3 with an
    // empty name, which leaves just the number.
    EXPECT_EQ(column(QStringLiteral("select descripcion from rodeos where id_cat = ") + QString::number(cat)
                  + QStringLiteral(" order by val(id)")),
        (QStringList { QStringLiteral("Corral 1"), QStringLiteral("Corral 2"), QStringLiteral("3") }));
}

TEST_F(EditorScreens, RecategorisationAsksThenRecordsTheChosenLines)
{
    session().usuario.nombre = QStringLiteral("Ana");
    const qint64 ternero = test::insert(conn(), "categorias_hacienda", { { "categoria", QStringLiteral("Ternero") } });
    test::insert(conn(), "categorias_hacienda", { { "categoria", QStringLiteral("Novillo") } });
    for (const char* pen : { "1", "2" })
        test::insert(conn(), "rodeos",
            { { "id", QString::fromLatin1(pen) }, { "descripcion", QStringLiteral("Lote") }, { "Prioridad", 1 } });
    // Five lines of one batch: indexes 0 to 2 are in pen 1, 3 and 4 in pen 2. The tests below
    // change the first and the last, one in each pen.
    std::vector<qint64> lines;
    for (const char* pen : { "1", "1", "1", "2", "2" })
        lines.push_back(test::insert(conn(), "detalle_rodeos",
            { { "Id_Hac", QString::fromLatin1(pen) }, { "id_cat", ternero }, { "sexo", QStringLiteral("M") },
                { "raza", QStringLiteral("AA") }, { "cabezas", 1200 }, { "Kg_Cab", 180.0 },
                { "N_tropa", QStringLiteral("T1") } }));
    test::ScriptedServicesScope s;
    pens::ui::FrmCambioCat f(conn());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Recategorizacion por Tropa"));
    auto* tree = get<QTreeWidget>(f, "Report");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(pens::ui::FrmCambioCat::ColTropa), QStringLiteral("001 - Lote"));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);
    // Heads are shown with a dot between thousands, while the table holds 1200.
    EXPECT_EQ(f.itemOf(lines[0])->text(pens::ui::FrmCambioCat::ColCabezas), QStringLiteral("1.200"));

    // The new category can be set by its text here because each name occurs only once.
    f.itemOf(lines[0])->setText(pens::ui::FrmCambioCat::ColNueva, QStringLiteral("Novillo"));
    f.itemOf(lines[4])->setText(pens::ui::FrmCambioCat::ColNueva, QStringLiteral("Novillo"));
    // The first save is answered with No, to check that the question really holds back the write.
    s.messages->answer(MsgResult::No);
    click(f, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea Actualizar las categorias por tropa modificadas?"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("actualizar"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from cambio_categoria")).toInt(), 0);
    // Refusing keeps the pending choice, so the user can press save again without choosing anew.
    EXPECT_EQ(f.itemOf(lines[0])->text(pens::ui::FrmCambioCat::ColNueva), QStringLiteral("Novillo"));

    s.messages->answer(MsgResult::Yes);
    click(f, "cmdgrabar");
    // id_hac holds the key of the line, not the pen; the three lines that were not changed have no
    // record.
    EXPECT_EQ(column(QStringLiteral("select id_hac from cambio_categoria order by Id")),
        (QStringList { QString::number(lines[0]), QString::number(lines[4]) }));
    EXPECT_EQ(column(QStringLiteral("select Cabezas from cambio_categoria")).first(), QStringLiteral("1200"));
    EXPECT_EQ(column(QStringLiteral("select Usuario from cambio_categoria")).first(), QStringLiteral("Ana"));
    // The rows are looked up by key again after the save. The chosen category is now the current
    // one, and the new one is back to its prompt.
    EXPECT_EQ(f.itemOf(lines[0])->text(pens::ui::FrmCambioCat::ColActual), QStringLiteral("Novillo"));
    EXPECT_EQ(f.itemOf(lines[0])->text(pens::ui::FrmCambioCat::ColNueva), QStringLiteral("Seleccione"));

    // A line's history opens the history window, in its re-categorisation mode, under this command.
    ScreenRequest pedido;
    // Registers a handler under the history screen's name, so the request is caught and no window
    // opens.
    screens().add(QStringLiteral("FrmHistorialModif"), [&](const ScreenRequest& r) { pedido = r; });
    // Emits the tree's click signal for the history column, in place of a mouse click at a
    // position on screen.
    emit tree->itemClicked(f.itemOf(lines[0]), pens::ui::FrmCambioCat::ColHistorial);
    // The handler refers to a local variable of this test, so it must be removed before the test
    // ends.
    screens().remove(QStringLiteral("FrmHistorialModif"));
    EXPECT_EQ(pedido.option, QStringLiteral("cambio_categoria"));
    // The history is asked for by the line's own key, so lines of the same batch are kept apart.
    EXPECT_EQ(pedido.recordId, lines[0]);
    EXPECT_EQ(pedido.key, QStringLiteral("cambcat"));
}

} // namespace
