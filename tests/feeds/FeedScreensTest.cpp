/*
 * Runs the feed and concentrate screens as a user would, by editing grid cells and clicking
 * buttons, with scripted services standing in for the message boxes. A cell edit goes through the
 * grid model, which checks and converts the typed text, stores a value, shows it in the column's
 * pattern and marks the row as changed. The save button then writes marked rows to the database.
 * An answer has to be queued before the click that asks the question, and results are read from
 * the cells, the messages and the tables.
 */
#include "feeds/ui/FrmAlimentos.h"
#include "feeds/ui/FrmConcentrados.h"

#include "feeds/Alimentos.h"

#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/ui/grid/GridView.h"
#include "support/ScriptedServices.h"

#include "FeedsTestDb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeds;
using namespace vf::feeds::ui;

namespace {

// Gives the tests one feed, Maiz, with a single purchase layer, and a comma as decimal separator.
// The forms are locals of the tests, so they are destroyed before the connection they were built
// on.
class FeedScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().separadorDecimal = QLatin1Char(',');
        maiz = t.feed(QStringLiteral("Maiz"), 0.5);
        t.layer(maiz, QDate(2024, 3, 1), 1400, 1000, 400, 11);
    }
    // The layout path is set before the form is shown, as it is read while opening. Two calls in
    // one test share the same file, which lets a test close the screen and open it again.
    std::unique_ptr<FrmAlimentos> open()
    {
        auto f = std::make_unique<FrmAlimentos>(t.c);
        f->setSeteosPath(dir.filePath(QStringLiteral("Seteos_Alimentos.ini")));
        f->show();
        return f;
    }
    grid::Row* topRow(FrmAlimentos& f, int i) { return f.grid()->model().topRows().at(size_t(i)); }

    test::ScriptedServicesScope services;
    FeedsDb t;
    QTemporaryDir dir;
    qint64 maiz = 0;
};

} // namespace

TEST_F(FeedScreen, DryMatterTypedAsPercentOrFractionIsStoredAsAFraction)
{
    // The comma is the session's separator, yet a dot is accepted too, and 88 is taken as a
    // percentage. The three texts must end as the same stored 0.88.
    for (const char* typed : { "88", "0,88", "0.88" }) {
        SCOPED_TRACE(typed);
        auto f = open();
        grid::Row* row = topRow(*f, 0);
        ASSERT_TRUE(f->grid()->model().editValue(row, ItMs, QString::fromLatin1(typed)));
        EXPECT_EQ(row->record()->value(ItMs), QVariant(0.88));
        EXPECT_EQ(row->record()->text(ItMs), QStringLiteral("0,880")) << "as a loaded 0.88 reads";
        // This column is the row's changed mark: 1 after an edit, 0 once saved.
        EXPECT_EQ(row->record()->text(ItGraba), QStringLiteral("1"));
        services.messages->answer(MsgResult::Yes);
        f->findChild<QPushButton*>(QStringLiteral("cmdgrabar"))->click();
        EXPECT_EQ(services.messages->last().text, QStringLiteral("Datos guardados correctamente"));
        EXPECT_DOUBLE_EQ(t.ms(maiz), 0.88);
        EXPECT_EQ(row->record()->text(ItGraba), QStringLiteral("0")) << "the mark is cleared after the save";
        // Puts the old value back so that the next pass again has a real change to save.
        t.c.execute(QStringLiteral("update alimentos set ms = 0.5"));
    }
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from precio_x_Alimento")), 0) << "no price was edited";
}

// Dry matter shows three decimals: a value typed in the grid's editor as 0,875 reads so.
TEST_F(FeedScreen, DryMatterTypedInTheGridShowsItsThirdDecimal)
{
    auto f = open();
    // The cell editor needs a window on screen before it can receive keys.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    grid::GridView* v = f->grid();
    grid::Row* row = topRow(*f, 0);
    ASSERT_TRUE(v->editCell(row, ItMs));
    // The editor is created inside the tree's viewport and is found by its object name.
    auto* edit = v->treeView()->viewport()->findChild<QLineEdit*>(QStringLiteral("gridTextEditor"));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("0,875"));
    // Return commits the text; the events are then processed so that the editor has finished
    // before the cell is read.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(row->record()->text(ItMs), QStringLiteral("0,875"));
    EXPECT_EQ(row->record()->value(ItMs), QVariant(0.875));
}

// Numbers show in their column's pattern, loaded or edited alike; the save stores the values,
// never the rounded texts.
TEST_F(FeedScreen, NumbersShowInTheirColumnsPatternAndSaveUnrounded)
{
    // Both values have more decimals than their columns show, so a save that used the cell texts
    // would store 0.881 and 12.35.
    t.c.execute(QStringLiteral("update alimentos set ms = 0.8812345, PB = 12.3456 where id = ?"), { maiz });
    auto f = open();
    grid::GridModel& g = f->grid()->model();
    grid::Row* row = topRow(*f, 0);
    grid::Record* r = row->record();
    EXPECT_EQ(r->text(ItMs), QStringLiteral("0,881"));
    EXPECT_EQ(r->text(ItNutriente), QStringLiteral("12,35"));
    // Here the dot groups thousands and the comma marks decimals, so the value is 1320.75.
    ASSERT_TRUE(g.editValue(row, ItPrecio, QStringLiteral("1.320,75")));
    EXPECT_EQ(r->text(ItPrecio), QStringLiteral("1.320,750"));
    ASSERT_TRUE(g.editValue(row, ItNutriente + 1, QStringLiteral("3.5"))); // the keypad's comma
    EXPECT_EQ(r->text(ItNutriente + 1), QStringLiteral("3,50"));
    // Two commas can't form a number, so the edit is refused with a message.
    EXPECT_FALSE(g.editValue(row, ItNutriente + 2, QStringLiteral("3,5,1")));
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Solo puede ingresar numeros"));
    services.messages->answer(MsgResult::Yes);
    f->findChild<QPushButton*>(QStringLiteral("cmdgrabar"))->click();
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Datos guardados correctamente"));
    // The row is saved because of the price and one nutrient; the dry matter nobody touched must
    // come back with its full precision.
    EXPECT_DOUBLE_EQ(t.ms(maiz), 0.8812345);
    EXPECT_DOUBLE_EQ(t.c.scalar(QStringLiteral("select PB from alimentos where id = ?"), { maiz }).toDouble(), 12.3456);
    EXPECT_DOUBLE_EQ(
        t.c.scalar(QStringLiteral("select precio from precio_x_Alimento where vigente")).toDouble(), 1320.75);
}

TEST_F(FeedScreen, NoEventRunsInsideTheLoadOrTheSavesTransaction)
{
    // A click waiting while the grid loads would reload it under the load.
    bool loading = true, ranWhileLoading = false;
    // A zero timer fires as soon as events are processed. If opening the form did that, the
    // callback would run while loading is still true.
    QTimer::singleShot(0, [&] { ranWhileLoading = loading; });
    auto f = open();
    loading = false;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranWhileLoading);

    // The recipes' recalculation inside the save's transaction posts an event and takes its time.
    int ran = 0;
    bool insideTransaction = false;
    // SQLite takes a plain function pointer that can't capture, so the state travels through the
    // user data pointer. The object has to outlive the save and the timers queued during it.
    struct Slow {
        db::Connection* c;
        int* ran;
        bool* inside;
    } slow { &t.c, &ran, &insideTransaction };
    // The recipe gives the save something to recalculate; without it the trigger below would never
    // fire.
    t.asFedRecipe(QStringLiteral("R"), maiz, 100);
    sqlite3_create_function(
        t.c.handle(), "despacio", 0, SQLITE_UTF8, &slow,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            auto* s = static_cast<Slow*>(sqlite3_user_data(ctx));
            EXPECT_TRUE(s->c->inTransaction());
            // Queued while the transaction is open. When the callback runs at last it records
            // whether that is still the case, which would mean that events were processed inside
            // the save.
            QTimer::singleShot(0, [s] {
                ++*s->ran;
                *s->inside = *s->inside || s->c->inTransaction();
            });
            QThread::msleep(150); // past the progress panel's event interval
            sqlite3_result_null(ctx);
        },
        nullptr, nullptr);
    // Hooks the slow function into the recipe recalculation, through the update of the line's
    // quantity.
    t.c.execute(
        QStringLiteral("create trigger lento after update of Cantidad on detalle_dieta begin select despacio(); end"));
    ASSERT_TRUE(f->grid()->model().editValue(topRow(*f, 0), ItMs, QStringLiteral("88")));
    services.messages->answer(MsgResult::Yes);
    f->findChild<QPushButton*>(QStringLiteral("cmdgrabar"))->click();
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Datos guardados correctamente"));
    QCoreApplication::processEvents();
    // One recipe line means one queued event. Checking that it did run matters, since otherwise
    // the next check would pass without proving anything.
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(insideTransaction);
}

TEST_F(FeedScreen, RigourOutsideZeroToTenIsRefusedWithItsText)
{
    auto f = open();
    grid::Row* row = topRow(*f, 0);
    // Both ends of the range belong to it: 0 is accepted below, while 11 and -1 are refused.
    EXPECT_FALSE(f->grid()->model().editValue(row, ItRigurosidad, QStringLiteral("11")));
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text,
        QStringLiteral("Solo puede ingresar valores de 0 a 10 siendo el 0 el valor de descarte, 1 el valor mas "
                       "riguroso y 10 el valor menos riguroso"));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(f->grid()->model().editValue(row, ItRigurosidad, QStringLiteral("0")));
    EXPECT_FALSE(f->grid()->model().editValue(row, ItRigurosidad, QStringLiteral("-1")));
}

TEST_F(FeedScreen, APurchaseLayerRowRefusesEdits)
{
    auto f = open();
    grid::Record* feed = topRow(*f, 0)->record();
    // One layer gives two child rows: the first holds the column titles and the second the figures
    // of the purchase.
    ASSERT_EQ(feed->childCount(), 2);
    EXPECT_EQ(feed->child(0)->text(1), QStringLiteral("Cantidad Restante"));
    EXPECT_EQ(feed->child(1)->text(1), QStringLiteral("400 Kg"));
    EXPECT_EQ(feed->child(1)->text(2), QStringLiteral("11,000 $"));
    EXPECT_EQ(feed->child(1)->text(3), QStringLiteral("1.000 Kg"));
    EXPECT_EQ(feed->child(1)->text(4), QStringLiteral("01/03/2024")) << "the voucher's date";
    // The feed is expanded first so that the layer has a row in the grid to edit.
    f->grid()->model().setExpanded(topRow(*f, 0), true);
    grid::Row* layer = f->grid()->model().rowOf(feed->child(1));
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(f->grid()->model().editValue(layer, 2, QStringLiteral("5")));
    EXPECT_EQ(services.messages->last().text, QStringLiteral("No se pueden modificar estos datos"));
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Modificar"));
    // The refused edit must not mark the feed as changed, or the next save would write it.
    EXPECT_EQ(feed->text(ItGraba), QStringLiteral("0"));
}

// The layout file names the hidden columns. The inner blocks close the form before the file is
// read, and the second one starts from what the first left behind.
TEST_F(FeedScreen, ColumnChooserWritesTheLayoutFileAndRestoresIt)
{
    const QString path = dir.filePath(QStringLiteral("Seteos_Alimentos.ini"));
    {
        auto f = open();
        EXPECT_TRUE(QFile::exists(path)) << "created empty";
        QListWidget* list = f->columnList();
        const auto found = list->findItems(QStringLiteral("PB"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found[0]->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(f->grid()->model().column(ItNutriente)->isVisible());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One hidden column gives one line, ended by a carriage return and a line feed.
    EXPECT_EQ(file.readAll(), QByteArray("PB\r\n"));
    file.close();
    {
        auto f = open();
        EXPECT_FALSE(f->grid()->model().column(ItNutriente)->isVisible());
        QListWidgetItem* pb = f->columnList()->findItems(QStringLiteral("PB"), Qt::MatchExactly).at(0);
        EXPECT_EQ(pb->checkState(), Qt::Unchecked);
        // Checking the box again takes the name off the list, which leaves the file empty.
        pb->setCheckState(Qt::Checked);
        EXPECT_TRUE(f->grid()->model().column(ItNutriente)->isVisible());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().isEmpty());
}

TEST_F(FeedScreen, APriceWithADayPickedIsRecordedFromThatDay)
{
    auto f = open();
    grid::Row* row = topRow(*f, 0);
    // Picking a day just remembers it for the row. The price typed afterwards marks the row, and
    // the save records that price from the chosen day.
    f->elegirFechaPrecio(row, QDate(2024, 2, 20));
    EXPECT_EQ(row->record()->text(ItGraba), QStringLiteral("0")) << "the day alone marks nothing";
    ASSERT_TRUE(f->grid()->model().editValue(row, ItPrecio, QStringLiteral("12.5")));
    EXPECT_EQ(row->record()->text(ItPrecio), QStringLiteral("12,500"));
    services.messages->answer(MsgResult::Yes);
    f->findChild<QPushButton*>(QStringLiteral("cmdgrabar"))->click();
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from precio_x_Alimento where id_ali = ? and precio = 12.5 and "
                                     "vigente <> 0 and fecha = ?"),
                  { maiz, QDate(2024, 2, 20) }),
        1);
}

TEST_F(FeedScreen, DeleteWithAPurchaseLayerRowSelectedDeletesNothing)
{
    const qint64 otro = t.feed(QStringLiteral("Avena"), 0.9);
    auto f = open();
    grid::GridModel& g = f->grid()->model();
    // Avena sorts before Maiz, so record 0 is the feed that could be deleted and record 1 owns the
    // layer row.
    g.setExpanded(g.rowOf(g.record(1)), true); // Maiz after Avena
    ASSERT_EQ(g.record(1)->text(ItDescripcion), QStringLiteral("Maiz"));
    g.select(g.rowOf(g.record(0)));
    // One feed and one layer row are selected together. The layer makes the whole request fail, so
    // Avena must survive although it could be deleted by itself.
    g.select(g.rowOf(g.record(1)->child(1)));
    services.messages->answer(MsgResult::Yes);
    f->findChild<QPushButton*>(QStringLiteral("cmdborrar"))->click();
    EXPECT_EQ(services.messages->last().text, QStringLiteral("No se puede eliminar esto"));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos where id = ?"), { otro }), 1);

    // With Avena selected alone the same button deletes it, which shows that the layer row was the
    // obstacle.
    g.clearSelection();
    g.select(g.rowOf(g.record(0)));
    services.messages->answer(MsgResult::Yes);
    f->findChild<QPushButton*>(QStringLiteral("cmdborrar"))->click();
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos where id = ?"), { otro }), 0);
    EXPECT_EQ(f->grid()->model().recordCount(), 1);
}

TEST_F(FeedScreen, ConcentrateComposedInTheGridIsSavedWithItsDryMatter)
{
    const qint64 soja = t.feed(QStringLiteral("Soja"), 0.40);
    t.c.execute(QStringLiteral("update alimentos set ms = 0.88 where id = ?"), { maiz });
    FrmConcentrados f(t.c);
    f.findChild<QPushButton*>(QStringLiteral("cmdagregar"))->click();
    f.findChild<QLineEdit*>(QStringLiteral("TxtDes"))->setText(QStringLiteral("Nucleo"));
    grid::GridModel& g = f.compositionGrid()->model();
    ASSERT_EQ(g.recordCount(), 1);
    // The component is set with its description and its id together, so that the line refers to
    // the feed and not just to its name.
    ASSERT_TRUE(g.editValue(g.row(0), 1, QStringLiteral("Maiz"), maiz));
    ASSERT_TRUE(g.editValue(g.row(0), 2, QStringLiteral("75")));
    // Emits the signal of the cell's button, which adds a line. The grid has to be populated again
    // before the new row can be reached by its index.
    emit f.compositionGrid()->buttonClicked(g.row(0), 7, 0); // a line below
    g.populate();
    ASSERT_EQ(g.recordCount(), 2);
    ASSERT_TRUE(g.editValue(g.row(1), 1, QStringLiteral("Soja"), soja));
    ASSERT_TRUE(g.editValue(g.row(1), 2, QStringLiteral("25")));

    // The same component on another line is refused and empties it.
    emit f.compositionGrid()->buttonClicked(g.row(1), 7, 0);
    g.populate();
    // Maiz is already on the first line. The third line ends up empty and is not stored, hence the
    // two rows counted after the save.
    EXPECT_FALSE(g.editValue(g.row(2), 1, QStringLiteral("Maiz"), maiz));
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Ya existe este alimento en la grilla"));

    services.messages->answer(MsgResult::Yes);
    f.findChild<QPushButton*>(QStringLiteral("cmdgrabar"))->click();
    ASSERT_GT(f.actual(), 0) << services.messages->last().text.toStdString();
    // (75 x 0.88 + 25 x 0.40) / 100 = 0.76, stored under the id the form took over from the save.
    EXPECT_NEAR(t.ms(f.actual()), 0.76, 1e-12);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from detalle_concentrado where id_con = ?"), { f.actual() }), 2);
    EXPECT_EQ(f.listGrid()->model().recordCount(), 1);
}

TEST_F(FeedScreen, ConcentrateInARecipeIsNotDeleted)
{
    const qint64 conc = t.feed(QStringLiteral("Balanceado"), 0.9, true);
    t.line(conc, maiz, 1);
    t.recipe(QStringLiteral("Engorde"), conc);
    FrmConcentrados f(t.c);
    grid::GridModel& g = f.listGrid()->model();
    ASSERT_EQ(g.recordCount(), 1);
    g.selectOnly(g.rowOf(g.record(0)));
    // Loads the selected concentrate into the form, which makes it the current one, the one the
    // delete button acts on.
    f.Mostrar_Detalles();
    EXPECT_EQ(f.actual(), conc);
    EXPECT_EQ(f.compositionGrid()->model().recordCount(), 1);
    services.messages->answer(MsgResult::Yes);
    f.findChild<QPushButton*>(QStringLiteral("cmdborrar"))->click();
    EXPECT_EQ(services.messages->last().text,
        QStringLiteral("No se puede eliminar el Concentrado por que pertenece a la Receta: Engorde"));
    // The reason goes in the text and the concentrate's name in the title, so both are checked.
    EXPECT_EQ(services.messages->last().title, QStringLiteral("No se puede eliminar el Concentrado Balanceado"));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from alimentos where id = ?"), { conc }), 1);
}

TEST_F(FeedScreen, SidePanelsWidenTheWindowAndTheGridKeepsItsWidth)
{
    auto alimentos = open();
    FrmConcentrados concentrados(t.c);
    concentrados.show();
    struct Caso {
        QDialog* ventana;
        QWidget* grilla;
        const char* abrir;
        const char* cerrar;
    };
    // Each case names a button that opens a side panel and the one that closes it.
    for (const Caso& c : { Caso { alimentos.get(), alimentos->grid(), "CmdHistorial", "PushButton1" },
             Caso { alimentos.get(), alimentos->grid(), "CmdColumn", "CmdCerrar" },
             Caso { &concentrados, concentrados.listGrid(), "cmdagregar", "cmdcancelar" } }) {
        SCOPED_TRACE(c.abrir);
        // Every case starts from the same size, and events are processed so that the layout has
        // settled before the widths are taken.
        c.ventana->resize(500, 400);
        QCoreApplication::processEvents();
        const int ventana = c.ventana->width();
        const int grilla = c.grilla->width();
        c.ventana->findChild<QPushButton*>(QString::fromLatin1(c.abrir))->click();
        QCoreApplication::processEvents();
        EXPECT_GT(c.ventana->width(), ventana);
        // The panel's room must come from a wider window, not from the grid; two pixels of layout
        // difference are tolerated. Closing has to bring back the exact window width.
        EXPECT_NEAR(c.grilla->width(), grilla, 2);
        c.ventana->findChild<QPushButton*>(QString::fromLatin1(c.cerrar))->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(c.ventana->width(), ventana);
    }
}
