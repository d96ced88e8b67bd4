// The trip planner offscreen: its first load, the share asked when a pen is ticked, the lists
// kept across a neighbour screen, and the edit, save and deletion commands as a user runs them.
#include "trips/ui/FrmViajes.h"

#include "trips/ViajesGuardados.h"

#include "TripsFeedlot.h"

#include "core/grid/GridModel.h"
#include "core/print/RecordingBackend.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include "support/ScriptedServices.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::trips;
using namespace vf::trips::ui;
using test::TripsFeedlot;

namespace {

// Runs the planner window against the sample feedlot's own database, with message boxes and input
// boxes replaced by scripted ones. A test queues its answers before the click that raises the
// question, then reads what was asked and shown from services and what was written from the
// tables.
class TripScreen : public ::testing::Test {
protected:
    // Builds and shows the window without running the event loop, so the saved list is still empty
    // on return. A test that needs the trips calls loaded() next.
    void open()
    {
        screen = std::make_unique<FrmViajes>(f.conn());
        screen->show();
    }
    void TearDown() override
    {
        // The window goes first, while the connection and the scripted services it was built over
        // still exist. The stub screens sit in the registry behind screens(), which is not a
        // member of the fixture, so each name noted by stub() is taken out again for the next
        // test.
        screen.reset();
        for (const QString& s : stubs)
            screens().remove(s);
    }
    // The first load runs on the window's timer.
    void loaded()
    {
        QElapsedTimer t;
        t.start();
        // Pumps events in slices of up to 20 ms until the load reports trips, giving up after 5
        // seconds. A load that finds no trips looks the same as one that has not run, so the
        // feedlot must hold at least one.
        while (screen->ultimaCarga().viajes == 0 && t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // A failed ASSERT leaves this helper but not the test that called it; the test is still
        // marked as failed.
        ASSERT_GT(screen->ultimaCarga().viajes, 0);
    }
    void stub(const QString& name, std::function<void()> action = {})
    {
        stubs << name;
        screens().add(name, [action](const ScreenRequest&) {
            if (action)
                action();
        });
    }
    // QPushButton::click() does nothing on a disabled button, so a command has to be enabled for
    // the click to run it. The handler runs inside the call, which is why answers are queued
    // beforehand.
    void click(const char* name) { screen->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    grid::GridModel& saved() { return screen->savedGrid()->model(); }
    // Finds a trip's display row by the id in its record and gives null when the trip is not
    // listed. Tests ask for the row anew rather than keep it across a reload.
    grid::Row* viajeRow(qint64 id)
    {
        for (const grid::Record* r : viajesDe(saved()))
            if (r->value(celda_viaje::IdViaje).toLongLong() == id)
                return saved().rowOf(r);
        return nullptr;
    }
    // Chooses a trip by setting the selection on the model and calling the screen's Click()
    // directly. Neither step passes through the widget, so this reaches the handler even while the
    // grid is disabled.
    void elegirViaje(qint64 id)
    {
        saved().selectOnly(viajeRow(id));
        screen->Click();
    }
    // Looks among the top rows for the one whose first cell has this text; rows without a record
    // are passed over. Both the recipe and the pen lists are searched this way, by recipe id and
    // by pen code.
    grid::Row* fila(grid::GridView* g, const QString& cell0)
    {
        for (grid::Row* r : g->model().topRows())
            if (r->record() && r->record()->text(0) == cell0)
                return r;
        return nullptr;
    }
    // A click on a row's tick box, through the view's model as the mouse gives it.
    static void tick(grid::GridView* g, grid::Row* row)
    {
        QAbstractItemModel* m = g->itemModel();
        const QModelIndex i = g->itemModel()->indexOf(row, 0);
        // The box is read first and the opposite state written, so the same call ticks and
        // unticks.
        const bool on = m->data(i, Qt::CheckStateRole).toInt() == Qt::Checked;
        // Checks that the model took the click, not that the box ended up ticked: a pen whose
        // share is cancelled goes back to unticked and the call must still answer true.
        ASSERT_TRUE(m->setData(i, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
    }
    grid::Row* receta(qint64 id) { return fila(screen->recipesGrid(), QString::number(id)); }
    grid::Row* corral(const char* id) { return fila(screen->pensGrid(), QString::fromLatin1(id)); }
    qint64 n(const char* sql, const QVariantList& p = {}) { return f.count(QString::fromLatin1(sql), p); }

    // Members are destroyed in reverse order, so the scripted services, declared first, outlast
    // the feedlot and the window.
    test::ScriptedServicesScope services;
    TripsFeedlot f;
    std::unique_ptr<FrmViajes> screen;
    QStringList stubs;
};

} // namespace

TEST_F(TripScreen, TheFirstLoadRunsOnceTheWindowShows)
{
    open();
    // No event has been processed yet. A load run by the constructor or by show() itself would
    // already have filled the list and would fail here.
    EXPECT_EQ(saved().recordCount(), 0);
    loaded();
    EXPECT_TRUE(screen->ultimaCarga().completa());
    EXPECT_EQ(viajesDe(saved()).size(), 2u);
    // Buttons whose screens are not here, or not built yet, cannot be used.
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("CmdEnviar"))->isEnabled());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("PushButton3"))->isEnabled());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("CmdModificar"))->isEnabled());
    // CmdModificar was off because no trip was chosen. Choosing one both sets the current id and
    // turns the button on.
    elegirViaje(f.ids().viajeTarde);
    EXPECT_EQ(screen->idViajeActual(), f.ids().viajeTarde);
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("CmdModificar"))->isEnabled());
}

TEST_F(TripScreen, TickingAPenAsksItsShareAndCancellingOrLettersLeaveItUnticked)
{
    open();
    loaded();
    click("cmdagregar");
    ASSERT_TRUE(screen->composing());
    // A new composition has no scenario until one is chosen: no kilos per head.
    EXPECT_EQ(corral("3")->record()->text(3), kSinEscenario);
    auto* esc = screen->findChild<QComboBox*>(QStringLiteral("CmbEscenario"));
    // Choosing the scenario refills the kilos per head of pens already listed, with a decimal
    // comma in the text.
    esc->setCurrentIndex(esc->findText(QStringLiteral("General")));
    EXPECT_EQ(corral("3")->record()->text(3), QStringLiteral("9,00"));
    tick(screen->recipesGrid(), receta(f.ids().engorde));
    EXPECT_EQ(screen->composicion().idReceta, f.ids().engorde);

    // No answer is queued, and the scripted input box then counts as cancelled. The question must
    // have been asked all the same, with the pen's box and share left as they were.
    tick(screen->pensGrid(), corral("3")); // cancelled
    ASSERT_EQ(services.inputs->asked.size(), 1u);
    EXPECT_EQ(services.inputs->asked[0].title, QStringLiteral("Porcentaje de Receta"));
    EXPECT_EQ(services.inputs->asked[0].prompt, QStringLiteral("Ingrese el Porcentaje a descargar de la receta"));
    EXPECT_FALSE(corral("3")->record()->cell(0).isChecked());
    EXPECT_TRUE(corral("3")->record()->text(4).isEmpty());

    // Letters: the numbers-only message, not an error, and the pen as it was.
    services.inputs->answer(QStringLiteral("cincuenta"));
    tick(screen->pensGrid(), corral("3"));
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
    EXPECT_FALSE(corral("3")->record()->cell(0).isChecked());
    EXPECT_TRUE(corral("3")->record()->text(4).isEmpty());
    services.messages->shown.clear();

    services.inputs->answer(QStringLiteral("50"));
    tick(screen->pensGrid(), corral("3"));
    EXPECT_TRUE(corral("3")->record()->cell(0).isChecked());
    EXPECT_EQ(corral("3")->record()->text(4), QStringLiteral("50,00"));
    EXPECT_EQ(corral("3")->record()->text(6), QStringLiteral("270")); // 270 kg of dry matter at 50 %
    EXPECT_EQ(screen->findChild<QLineEdit*>(QStringLiteral("TxtTot"))->text(), QStringLiteral("270"));
    // A share that is there is not asked again.
    tick(screen->pensGrid(), corral("3"));
    tick(screen->pensGrid(), corral("3"));
    // Three questions in all: the cancelled one, the one answered with letters and the one
    // answered with 50. The last two clicks added none.
    EXPECT_EQ(services.inputs->asked.size(), 3u);
}

TEST_F(TripScreen, RecetasTicksAgainTheRecipeTickedBefore)
{
    // Stands for the user adding a recipe in the neighbour screen, so the list read on return has
    // one row more than before.
    stub(QStringLiteral("FrmRecetas"), [this] { f.addReceta(QStringLiteral("Nueva"), { { f.ids().maiz, 5 } }); });
    open();
    loaded();
    click("cmdagregar");
    // Recria is ticked and Engorde is not, so the checks after the return tell a tick restored by
    // recipe from one put on another row.
    tick(screen->recipesGrid(), receta(f.recria));
    const int antes = screen->recipesGrid()->model().recordCount();
    click("CmdRecetas");
    EXPECT_EQ(screen->recipesGrid()->model().recordCount(), antes + 1);
    // The row is looked up again by id, since the list was read anew and the recipe may sit at
    // another position.
    EXPECT_TRUE(receta(f.recria)->record()->cell(0).isChecked());
    EXPECT_FALSE(receta(f.ids().engorde)->record()->cell(0).isChecked());
    EXPECT_EQ(screen->composicion().idReceta, f.recria);
}

TEST_F(TripScreen, DecliningTheQuestionWritesNothingAndKeepsTheTripsToRegister)
{
    open();
    loaded();
    click("cmdagregar");
    tick(screen->recipesGrid(), receta(f.ids().engorde));
    services.inputs->answer(QStringLiteral("25"));
    tick(screen->pensGrid(), corral("3"));
    // Moves the composed trip to the list of trips to register; nothing reaches the tables until
    // cmdgrabar is confirmed.
    click("CmdInsert");
    ASSERT_EQ(screen->toRegisterGrid()->model().recordCount(), 1);
    // The trips waiting count in the remaining percentages while the panel is open.
    EXPECT_EQ(screen->remainingGrid()->model().recordCount(), 3);

    const qint64 antes = n("select count(*) from viajes");
    // With no answer queued, the question is taken as No. The panel, the waiting trip and the
    // number of stored trips must all be as before.
    click("cmdgrabar"); // No
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Desea Agregar los viajes ingresados"));
    EXPECT_EQ(n("select count(*) from viajes"), antes);
    EXPECT_TRUE(screen->composing());
    EXPECT_EQ(screen->toRegisterGrid()->model().recordCount(), 1);

    click("cmdcancelar");
    EXPECT_FALSE(screen->composing());
    // Cancelling drops the waiting trip, so the remaining percentages, worked out again here, go
    // from 3 records back to 2.
    screen->CmdVer_Click();
    EXPECT_EQ(screen->remainingGrid()->model().recordCount(), 2);

    // The cancelled composition left nothing to reuse, so recipe, pen and share are entered again
    // before the save that is answered Yes.
    click("cmdagregar");
    tick(screen->recipesGrid(), receta(f.ids().engorde));
    services.inputs->answer(QStringLiteral("25"));
    tick(screen->pensGrid(), corral("3"));
    click("CmdInsert");
    services.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    EXPECT_FALSE(screen->composing());
    EXPECT_EQ(n("select count(*) from viajes"), antes + 1);
    EXPECT_EQ(viajesDe(saved()).size(), 3u); // listed again after the commit
}

TEST_F(TripScreen, AClickOnAnotherTripDuringAnEditChangesNothing)
{
    open();
    loaded();
    elegirViaje(f.ids().viajeManana);
    click("CmdModificar");
    ASSERT_TRUE(screen->composing());
    // The list is disabled during an edit, but that alone would not stop a call to Click(). The
    // next selection goes straight to the handler and shows that it keeps the edited trip too.
    EXPECT_FALSE(screen->savedGrid()->isEnabled());
    EXPECT_EQ(screen->idViajeEditado(), f.ids().viajeManana);
    elegirViaje(f.ids().viajeTarde);
    EXPECT_EQ(screen->idViajeActual(), f.ids().viajeManana);

    // Types 10 over the share of pen 2. Both trips unload into that pen, which lets the query
    // below tell which of them was written.
    screen->pensGrid()->model().editValue(corral("2"), 4, QStringLiteral("10"));
    services.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    EXPECT_FALSE(screen->composing());
    const auto porc = [this](qint64 viaje) {
        return f.conn()
            .scalar(QStringLiteral("select porc from viajes_descarga where id_via = ? and id_corral = '2'"), { viaje })
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(porc(f.ids().viajeManana), 10);
    // The afternoon trip keeps its 40. A save that followed the later selection instead of the id
    // under edit would have put the 10 here.
    EXPECT_DOUBLE_EQ(porc(f.ids().viajeTarde), 40);
}

TEST_F(TripScreen, ATripDeletedDuringItsEditIsToldAndThePanelStaysOpen)
{
    open();
    loaded();
    elegirViaje(f.ids().viajeManana);
    click("CmdModificar");
    // Deletes the trip behind the window's back, on the same connection, while the panel still
    // holds its data.
    ASSERT_TRUE(trips::Eliminar_Viajes(f.conn(), { f.ids().viajeManana }).isOk());
    services.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    // The save question comes first and the refusal after it, so the last message is the one to
    // read.
    EXPECT_TRUE(services.messages->last().text.contains(QStringLiteral("ya no existe")));
    EXPECT_TRUE(screen->composing());
    EXPECT_EQ(n("select count(*) from viajes where id = ?", { f.ids().viajeManana }), 0);
    // A save that wrote the child rows without finding the trip would leave them here with no
    // parent.
    EXPECT_EQ(n("select count(*) from viajes_descarga where id_via = ?", { f.ids().viajeManana }), 0);
}

TEST_F(TripScreen, DeletingTakesOnlyTheTripsAmongTheSelectedRows)
{
    // Added before the window opens so that the first load lists it as a third trip.
    const qint64 otro = f.grabar({ f.viaje(f.ids().engorde, { { "3", 50 } }) })[0];
    open();
    loaded();
    saved().expandAll();
    // Child rows alone delete nothing and ask nothing.
    grid::Row* manana = viajeRow(f.ids().viajeManana);
    saved().clearSelection();
    // One child row from each of two trips is selected, and neither trip row itself.
    saved().select(manana->childRows().at(1));
    saved().select(viajeRow(otro)->childRows().at(0));
    screen->Click();
    // The count is taken just before the command, so that a message shown earlier would not be
    // mistaken for the deletion's question.
    const size_t preguntas = services.messages->shown.size();
    click("cmdborrar");
    EXPECT_EQ(services.messages->shown.size(), preguntas);
    EXPECT_EQ(n("select count(*) from viajes"), 3);

    // Adds the two trip rows to a selection that still holds the child rows. The third trip has
    // only a child row selected and must survive, which leaves 1 of the 3 trips.
    saved().select(manana);
    saved().select(viajeRow(f.ids().viajeTarde));
    screen->Click();
    services.messages->answer(MsgResult::Yes);
    click("cmdborrar");
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Eliminar"));
    EXPECT_EQ(n("select count(*) from viajes"), 1);
    EXPECT_EQ(n("select count(*) from viajes where id = ?", { otro }), 1);
    // The deleted trips' operator rows are gone as well; those that remain belong to the surviving
    // trip.
    EXPECT_EQ(n("select count(*) from viajes_Operarios where id_viaje <> ?", { otro }), 0);
    EXPECT_EQ(viajesDe(saved()).size(), 1u);
}

TEST_F(TripScreen, TheOrderCommandsMoveTripsAndClosingStoresTheirPlaces)
{
    open();
    loaded();
    const qint64 manana = f.ids().viajeManana, tarde = f.ids().viajeTarde;
    saved().selectOnly(viajeRow(tarde));
    click("CmdUp");
    const std::vector<const grid::Record*> v = viajesDe(saved());
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0]->value(celda_viaje::IdViaje).toLongLong(), tarde);
    // The selection moves with the trip, so the command can be repeated without selecting it
    // again.
    EXPECT_TRUE(viajeRow(tarde)->isSelected());
    // Up again on the first trip changes nothing and says nothing.
    click("CmdUp");
    EXPECT_EQ(viajesDe(saved())[0]->value(celda_viaje::IdViaje).toLongLong(), tarde);
    EXPECT_TRUE(services.messages->shown.empty());
    // Closing is what writes the places: counted from 1 in the order shown, the afternoon trip
    // gets 1 and the morning trip 2.
    click("cmdsalir");
    auto orden = [&](qint64 id) {
        return f.conn().scalar(QStringLiteral("select orden from viajes where id = ?"), { id }).toInt();
    };
    EXPECT_EQ(orden(tarde), 1);
    EXPECT_EQ(orden(manana), 2);
    EXPECT_TRUE(services.messages->shown.empty());
}

TEST_F(TripScreen, GroupingAddsTheSummaryLinesAndPrintingPreviewsBothSheets)
{
    open();
    loaded();
    saved().addGroupColumnByUser(celda_viaje::Turno);
    QElapsedTimer t;
    t.start();
    // Counts the records marked as summary lines; each comparison adds 1 or 0.
    auto resumenes = [&] {
        int n = 0;
        for (const auto& r : saved().records())
            n += filaDe(*r) == FilaReport::Resumen;
        return n;
    };
    // The summary lines are not there as soon as the grouping call returns, so events are run
    // until they appear or 5 seconds pass.
    while (resumenes() == 0 && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The two trips belong to different shifts, which makes two groups and one summary line for
    // each.
    EXPECT_EQ(resumenes(), 2);

    QStringList titulos;
    // Takes the place of the preview window and notes the titles in the order the sheets are
    // shown.
    const auto antes = vf::ui::print::setPreviewHandler(
        [&](const QString& title, const vf::ui::print::PreviewRender&) { titulos << title; });
    click("CmdImprimir");
    // The earlier handler is put back because this one writes to a local list that ends with the
    // test.
    vf::ui::print::setPreviewHandler(antes);
    EXPECT_EQ(titulos, (QStringList { QStringLiteral("viajes"), QStringLiteral("Totales por Corral / Cabezas") }));
    // The sheets are models of their own: the summary lines, which are records in the saved list,
    // are not counted among the two trips here.
    EXPECT_EQ(screen->planillaViajes().recordCount(), 2);
    EXPECT_EQ(screen->planillaCorrales().recordCount(), 2);
    // The trip sheet prints its pen lines under each trip, with the house footer.
    print::RecordingBackend rec;
    print::PrintCanvas canvas(rec);
    ASSERT_GE(
        grid::renderGrid(screen->planillaViajes(), canvas, vf::ui::listPrintOptions(QStringLiteral("viajes"))), 1);
    const QStringList textos = rec.texts(1);
    // The search compares whole strings, so each of these must have been drawn as one text, not as
    // part of a longer one.
    for (const char* t : { "viajes", "07:00", "Corral 1", "Corral 2", "1.620", "Velmor FeedLot - 15/03/2024" })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
}

// While a trip is composed, Escape in the remaining percentages closes that panel only; Escape
// in the composition asks before it is lost. The saved list alone, or a composition cancelled,
// closes at once.
TEST_F(TripScreen, EscapeClosesTheRemainingPanelAndAsksBeforeAComposedTripIsLost)
{
    open();
    loaded();
    click("cmdagregar");
    auto* kilos = screen->findChild<QLineEdit*>(QStringLiteral("TxtTot"));
    kilos->setText(QStringLiteral("4500"));
    click("CmdRest1");
    auto* resto = screen->findChild<QWidget*>(QStringLiteral("frFalt"));
    ASSERT_TRUE(resto->isVisible());
    auto* grillaResto = screen->findChild<grid::GridView*>(QStringLiteral("ReportF"));
    // The key is sent to the grid's inner tree, the widget a user's focus would be in, so the
    // panel has to catch Escape from its child before the window does.
    grillaResto->treeView()->setFocus();
    QTest::keyClick(grillaResto->treeView(), Qt::Key_Escape);
    EXPECT_FALSE(resto->isVisible());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(services.messages->shown.empty());

    // The question goes unanswered, which counts as No: the window stays and the 4500 typed is
    // kept.
    QTest::keyClick(kilos, Qt::Key_Escape);
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(kilos->text(), QStringLiteral("4500"));
    click("cmdcancelar");
    click("cmdsalir");
    EXPECT_FALSE(screen->isVisible());
    // The count is still 1. Cancelling has already given up the composition, so leaving the window
    // has nothing to ask about.
    EXPECT_EQ(services.messages->shown.size(), 1u);
}
