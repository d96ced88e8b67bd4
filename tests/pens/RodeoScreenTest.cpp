// The pen screen offscreen: its messages, the save paths and the feeding panels.
#include "pens/ui/FrmRodeos.h"
#include "pens/ui/Screens.h"

#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace vf;

namespace {

// Runs the real pen screen on a small database with one category and one recipe; tests add the
// pens they need. They find widgets by object name, click or edit them, and then check the
// messages shown, the grids and the tables. Rows a screen should start with must be inserted
// before it is built or followed by a reload.
class RodeoScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared by the whole program, so they are put back on both sides of a
        // test: here against what others left, and in TearDown for those that follow.
        resetSharedSettings();
        tmp = test::currentSchemaDb();
        cat = add("categorias_hacienda", { { "categoria", QStringLiteral("Novillo") }, { "engorde", 1.0 } });
        // The recipe has this one ingredient, so its dry matter is also 0.45. The kilos the tests
        // expect are dry kilos divided by that.
        const qint64 feed = add("alimentos", { { "descripcion", QStringLiteral("Maiz") }, { "ms", 0.45 } });
        rec = add("dietas", { { "Descripcion", QStringLiteral("Engorde") } });
        add("detalle_dieta", { { "id_dieta", rec }, { "Id_Alim", feed }, { "Cantidad", 4.5 } });
    }
    void TearDown() override { resetSharedSettings(); }
    db::Connection& conn() { return tmp->conn(); }
    qint64 add(const char* table, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        return test::insert(conn(), table, values);
    }
    // The pen gets no activity, so the pens grid puts it under "Sin Actividad", and no corral.
    void addPen(const char* id, int heads, int prio)
    {
        add("rodeos",
            { { "id", QString::fromLatin1(id) }, { "id_cat", cat }, { "descripcion", QStringLiteral("Corral") },
                { "cabezas", heads }, { "Prioridad", prio } });
    }
    // The widget must match in name and in type. The expectation puts the name into the failure,
    // which a bare null pointer would not tell.
    template <class T> T* get(pens::ui::FrmRodeos& f, const char* name)
    {
        T* w = f.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // click() runs the connected slots before it returns, so results can be checked on the next
    // line.
    void click(pens::ui::FrmRodeos& f, const char* name) { get<QPushButton>(f, name)->click(); }
    void chooseCategory(pens::ui::FrmRodeos& f)
    {
        // Qt emits activated when a user picks an entry, not when code sets the index, so the
        // signal is sent by hand as well.
        auto* box = get<QComboBox>(f, "CmbCat");
        box->setCurrentIndex(0);
        emit box->activated(0);
    }
    // Reads any whole number a query yields, not just counts.
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }
    // The text of what a print button previews, as a PDF reader reads it.
    QString printed(pens::ui::FrmRodeos& f, const char* button)
    {
        // The folder and the PDF in it disappear when the function returns, so the text is read
        // out before that.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        // Instead of opening a preview, the handler draws the job into a PDF file. It runs during
        // the click below.
        auto previous = ui::print::setPreviewHandler([&](const QString&, const ui::print::PreviewRender& render) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            render(&printer);
        });
        click(f, button);
        // The handler refers to local variables of this function, so the earlier one must be back
        // in place before they are gone.
        ui::print::setPreviewHandler(std::move(previous));
        QProcess p;
        // Needs the pdftotext program on the machine. -layout keeps the columns side by side and
        // "-" sends the text to standard output. If the program cannot start, the text is empty
        // and the callers' expectations for words fail.
        p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The row of a grid's i-th record, as the user edits it.
    static grid::Row* rowOf(grid::GridView* g, int i) { return g->model().rowOf(g->model().record(i)); }
    // i counts records in the model's own order, which need not be the order shown once a grid is
    // grouped or sorted.
    static QString text(grid::GridView* g, int i, int item) { return g->model().record(i)->text(item); }
    // Goes through the model's edit path as a user's typing does, so the screen's conversions,
    // checks and follow-up calculations take part.
    static void type(grid::GridView* g, int i, int item, const QString& value)
    {
        g->model().editValue(rowOf(g, i), item, value);
    }
    // Lines of a grid, without the bold total records.
    static int lines(grid::GridView* g)
    {
        int n = 0;
        for (const auto& r : g->model().records())
            n += r->isReadOnly() ? 0 : 1;
        return n;
    }
    std::unique_ptr<test::TempDb> tmp;
    qint64 cat = 0;
    qint64 rec = 0;
};

TEST_F(RodeoScreen, AgregarProposesTheNextPriorityAndSavesAfterYes)
{
    // Takes the place of the real message boxes: it records what would be shown and returns the
    // answers given beforehand. It has to be there before the screen asks anything, as a real box
    // would stop the test.
    test::ScriptedServicesScope s;
    {
        // With no pens the first priority is 1. The braces end this screen before pens are added,
        // so the next one loads them fresh.
        pens::ui::FrmRodeos f(conn());
        click(f, "cmdagregar");
        EXPECT_EQ(get<QLineEdit>(f, "txtProd")->text(), QStringLiteral("1"));
    }
    addPen("1", 0, 1);
    addPen("2", 0, 5);
    addPen("3", 0, 3);
    pens::ui::FrmRodeos f(conn());
    click(f, "cmdagregar");
    // One above the highest priority, 5; neither the number of pens plus one nor the last pen's 3
    // plus one, which would both give 4.
    EXPECT_EQ(get<QLineEdit>(f, "txtProd")->text(), QStringLiteral("6"));
    get<QLineEdit>(f, "TxtId")->setText(QStringLiteral("7"));
    get<QLineEdit>(f, "TxtDes")->setText(QStringLiteral("Siete"));

    click(f, "cmdgrabar"); // no category: refused before any question
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Seleccione una categoria"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Guardar Corral"));

    chooseCategory(f);
    // The answer is set before the click because the question is asked and answered while the
    // click runs. With No, the pen must not be written.
    s.messages->answer(MsgResult::No);
    click(f, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea Agregar el Corral actual"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from rodeos where id = '7'")), 0);

    s.messages->answer(MsgResult::Yes);
    click(f, "cmdgrabar");
    EXPECT_EQ(count(QStringLiteral("select count(*) from rodeos where id = '7'")), 1);
    // The reading line on the panel is saved along with the pen, though nobody filled it in.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_comederos where id_cor = '7'")), 1);
    // Ready for the next new pen.
    EXPECT_EQ(f.modo(), pens::ModoRodeo::Agregar);
    EXPECT_TRUE(get<QLineEdit>(f, "TxtId")->text().isEmpty());
    // The pen just saved took 6, so the next proposal is 7.
    EXPECT_EQ(get<QLineEdit>(f, "txtProd")->text(), QStringLiteral("7"));

    // A number in use: the system's own message naming the field and the value, under the program's title.
    get<QLineEdit>(f, "TxtId")->setText(QStringLiteral("7"));
    get<QLineEdit>(f, "TxtDes")->setText(QStringLiteral("Otro"));
    // The fields were emptied after the save, so this second pen is entered from the start,
    // category included.
    chooseCategory(f);
    s.messages->answer(MsgResult::Yes);
    click(f, "cmdgrabar");
    // The question comes first and is answered Yes; the error follows it and is therefore the last
    // message.
    EXPECT_EQ(s.messages->last().text.toStdString(),
        "Ya existe un registro de rodeos con el valor \"7\" en el campo \"id\": ese valor no puede repetirse.");
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(s.messages->last().title, programTitle());
    EXPECT_EQ(count(QStringLiteral("select count(*) from rodeos where id = '7'")), 1);
}

// The edit panel's fields take the focus in the order they stand, top to bottom.
TEST_F(RodeoScreen, TabGoesThroughThePanelInItsVisualOrder)
{
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    // Left to right within a line: a box is followed by the button that opens its editor, and the
    // priority by its arrows.
    const QStringList expected { "TxtId", "TxtDes", "CmbCat", "CmdCat", "CmbAct", "CmdAct", "CmbCorral", "CmdCorral",
        "TxtCab", "txtProd", "UpDown1", "TxtRf", "TxtConsu", "ChLec", "ChEnt" };
    QStringList chain;
    QWidget* start = get<QWidget>(f, "TxtId");
    // Qt's focus chain is a ring, so the walk ends when it is back at the start. Widgets not in
    // the expected list, such as those inside other controls, are passed over.
    for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain())
        if (expected.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
    // The walk begins after TxtId and never lists it, so it is put in front. The lists are joined
    // into one text each to make a difference easy to read in the failure.
    EXPECT_EQ((QStringList { "TxtId" } + chain).join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST_F(RodeoScreen, PanelsComputeKilosAndRefuseADuplicateScenario)
{
    addPen("1", 120, 1);
    // 10 kg per head at 90 percent, for scenario 1, which the grid shows as "General". Both
    // numbers enter the kilos expected below.
    add("lectura_comederos",
        { { "id_cor", QStringLiteral("1") }, { "escenario", 1 }, { "kgcab", 10.0 }, { "porc", 90.0 } });
    add("escenarios", { { "descripcion", QStringLiteral("Seco") } });
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("1")));
    auto* dist = get<grid::GridView>(f, "ReportDist");
    ASSERT_EQ(lines(dist), 1);
    // The time may be typed without a colon: "630" becomes "06:30".
    type(dist, 0, 0, QStringLiteral("630"));
    type(dist, 0, 1, QStringLiteral("General"));
    type(dist, 0, 3, QStringLiteral("Engorde"));
    // Called after the recipe is typed and before the percentage, the same order as in
    // GridsShowTheirLayoutsTotalsAndTrips.
    f.correrT1();
    type(dist, 0, 4, QStringLiteral("60"));
    EXPECT_EQ(text(dist, 0, 0), QStringLiteral("06:30"));
    // 120 heads x 10 kg x 90 % x 60 % = 648 kg of dry matter, and 648 / 0.45 = 1,440.
    EXPECT_EQ(text(dist, 0, 5), QStringLiteral("1.440"));
    // Typing heads with a thousands separator.
    auto* cab = get<QLineEdit>(f, "TxtCab");
    cab->setText(QStringLiteral("1.200"));
    // setText does not emit textEdited, which Qt keeps for a user's typing, so it is sent by hand.
    // Ten times the heads must then give ten times the kilos, 14,400, without touching the line
    // itself.
    emit cab->textEdited(cab->text());
    EXPECT_EQ(text(dist, 0, 5), QStringLiteral("14.400"));

    auto* scen = get<grid::GridView>(f, "ReportA");
    emit scen->buttonClicked(rowOf(scen, 0), 6, 0); // insert a row
    ASSERT_EQ(scen->model().recordCount(), 2);
    // The first row already has this scenario, so the second may not take it.
    type(scen, 1, 1, QStringLiteral("General"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Ya existe este escenario en la grilla"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Alimento ya esta agregado"));
    EXPECT_EQ(text(scen, 0, 1), QStringLiteral("General"));
    // The earlier message would still be the last one, so the number of messages is what shows
    // that typing a row's own scenario again raises none.
    const size_t shown = s.messages->shown.size();
    type(scen, 0, 1, QStringLiteral("General")); // the row's own scenario
    EXPECT_EQ(s.messages->shown.size(), shown);
}

TEST_F(RodeoScreen, HeadsOfAPenWithBatchesAreNotTypedInTheGrid)
{
    addPen("1", 30, 1);
    // Once a pen has batches, its heads come from them, and a count typed over it would no longer
    // agree with them.
    add("detalle_rodeos", { { "Id_Hac", QStringLiteral("1") }, { "id_cat", cat }, { "cabezas", 30 } });
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    auto* pens = get<grid::GridView>(f, "Report");
    // The top row is the activity's group; the pen is its first child.
    grid::Row* row = pens->model().topRows().at(0)->childRows().at(0);
    pens->model().editValue(row, 5, QStringLiteral("40"));
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("No puede modificar las cabezas")));
    // The cell goes back to the stored 30.
    EXPECT_EQ(text(pens, 0, 5), QStringLiteral("30"));
    pens->model().editValue(row, 6, QStringLiteral("4"));
    // The priority is free to edit even so, and is written at once, without the save button.
    EXPECT_EQ(conn().scalar(QStringLiteral("select Prioridad from rodeos where id = '1'")).toInt(), 4);
}

// Heads typed in the grid read "." as thousands and show as a reload shows them.
TEST_F(RodeoScreen, HeadsTypedInTheGridReadLikeALoadedCount)
{
    addPen("1", 0, 1);
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    auto* pens = get<grid::GridView>(f, "Report");
    // Under the decimal comma the point groups thousands: 1200 is stored and not 1.2. The cell
    // shows "1.200" right away, and the same again after CmdVer reloads the grid.
    pens->model().editValue(rowOf(pens, 0), 5, QStringLiteral("1.200"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select cabezas from rodeos where id = '1'")).toInt(), 1200);
    EXPECT_EQ(text(pens, 0, 5), QStringLiteral("1.200"));
    click(f, "CmdVer");
    EXPECT_EQ(text(pens, 0, 5), QStringLiteral("1.200")) << "after a reload";
    // Heads are whole numbers. editValue returns false for "1,5", the stored count stays at 1200
    // and no message appears.
    EXPECT_FALSE(pens->model().editValue(rowOf(pens, 0), 5, QStringLiteral("1,5")));
    EXPECT_EQ(conn().scalar(QStringLiteral("select cabezas from rodeos where id = '1'")).toInt(), 1200);
    EXPECT_TRUE(s.messages->shown.empty());
}

// On the small feedlot: pen 1 holds T-101 (60 x 350) and T-102 (40 x 320); pen 4 is empty.
TEST(RodeoScreenOnFeedlot, EliminarRefusesPensWithCattleAndAsksFirst)
{
    test::SmallFeedlot feedlot;
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(feedlot.conn());
    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("1")));
    // Pen 1 holds batches, so the refusal takes the place of the question. For the empty pen 4 the
    // question is asked, and after Yes three of the four pens remain.
    f.findChild<QPushButton*>(QStringLiteral("cmdborrar"))->click();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("No se puede eliminar un corral con hacienda dentro"));
    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("4")));
    s.messages->answer(MsgResult::Yes);
    f.findChild<QPushButton*>(QStringLiteral("cmdborrar"))->click();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea eliminar el registro actual"));
    EXPECT_EQ(feedlot.conn().scalar(QStringLiteral("select count(*) from rodeos")).toInt(), 3);
}

TEST(RodeoScreenOnFeedlot, DeletingABatchLineAsksFirstAndRecounts)
{
    resetSharedSettings();
    // Set before the screen is built, which hides CmdSincro under this setting.
    sharedSettings().Usar_Menu_Hacienda = true;
    test::SmallFeedlot feedlot;
    const auto count = [&feedlot](const char* sql) { return feedlot.conn().scalar(QString::fromLatin1(sql)).toInt(); };
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(feedlot.conn());
    // The window is never shown here, so isVisible would be false for all its widgets. isVisibleTo
    // tells whether the button itself has been hidden.
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("CmdSincro"))->isVisibleTo(&f));
    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("1")));
    auto* lines = f.findChild<grid::GridView*>(QStringLiteral("ReportEX"));
    ASSERT_EQ(lines->model().recordCount(), 2);
    // The second line is T-102, with 40 heads of 320 kg.
    grid::Row* second = lines->model().rowOf(lines->model().record(1));
    emit lines->buttonClicked(second, 10, 0); // answered No
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea eliminar el registro actual"));
    // Without an answer set beforehand the question counts as No, and both batches stay.
    EXPECT_EQ(count("select count(*) from detalle_rodeos where Id_Hac = '1'"), 2);
    s.messages->answer(MsgResult::Yes);
    emit lines->buttonClicked(second, 10, 0);
    EXPECT_EQ(lines->model().recordCount(), 1);
    // T-101 is what remains: 60 heads and 60 x 350 = 21,000 kg in the pen's own row.
    EXPECT_EQ(count("select cabezas from rodeos where id = '1'"), 60);
    EXPECT_EQ(count("select produccion from rodeos where id = '1'"), 21000);
    // This test does not use the fixture, so no TearDown puts the settings back for it.
    resetSharedSettings();
}

TEST_F(RodeoScreen, GridsShowTheirLayoutsTotalsAndTrips)
{
    addPen("1", 120, 1);
    addPen("2", 0, 2);
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    // Pens grouped by the hidden activity column; heads and priority typed in place.
    auto* pens = get<grid::GridView>(f, "Report");
    const grid::GridModel& pm = pens->model();
    // Hidden columns still belong to the model, so the item numbers used in these tests count them
    // too.
    EXPECT_FALSE(pm.column(3)->isShown());
    EXPECT_FALSE(pm.column(11)->isShown());
    ASSERT_EQ(pm.topRows().size(), 1u);
    EXPECT_TRUE(pm.topRows()[0]->groupCaption().endsWith(QStringLiteral("Sin Actividad")));
    EXPECT_EQ(pm.topRows()[0]->childCount(), 2);
    EXPECT_TRUE(pm.isEditable(pm.topRows()[0]->childRows()[0], 5));
    EXPECT_FALSE(pm.isEditable(pm.topRows()[0]->childRows()[0], 1));

    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("1")));
    click(f, "CmdModificar");
    auto* scen = get<grid::GridView>(f, "ReportA");
    EXPECT_EQ(scen->model().column(1)->footerText(), QStringLiteral("Sumatorias"));
    EXPECT_FALSE(scen->model().column(0)->isShown());
    // 10 kg per head for 120 heads; the totals below rest on this.
    type(scen, 0, 2, QStringLiteral("10"));
    auto* lots = get<grid::GridView>(f, "ReportEX");
    // A pen without batches shows zeros in its footers, not blanks.
    EXPECT_EQ(lots->model().column(5)->footerText(), QStringLiteral("0"));
    EXPECT_EQ(lots->model().column(7)->footerText(), QStringLiteral("0,00"));

    // Two lines of one scenario: one total record under the scenario's group.
    auto* dist = get<grid::GridView>(f, "ReportDist");
    emit dist->buttonClicked(rowOf(dist, 0), 7, 0); // insert a line
    ASSERT_EQ(lines(dist), 2);
    // The name is read from the scenario grid, so both lines fall under the same scenario as the
    // reading above, whatever it is called.
    const QString scenario = text(scen, 0, 1);
    for (int i : { 0, 1 }) {
        type(dist, i, 0, i == 0 ? QStringLiteral("0630") : QStringLiteral("1800"));
        type(dist, i, 1, scenario);
        type(dist, i, 3, QStringLiteral("Engorde"));
        f.correrT1();
        type(dist, i, 4, i == 0 ? QStringLiteral("40") : QStringLiteral("60"));
    }
    const grid::GridModel& dm = dist->model();
    // Two lines and their total. The total comes after the lines, so indexes 0 and 1 stay valid
    // for them.
    ASSERT_EQ(dm.recordCount(), 3);
    grid::Record* total = dm.record(2);
    EXPECT_TRUE(total->isReadOnly());
    // 40 + 60 percent, and 120 x 10 / 0.45 = 2,666.67 kg, shown as 2.667.
    EXPECT_EQ(total->text(4), QStringLiteral("100,00"));
    EXPECT_EQ(total->text(5), QStringLiteral("2.667"));
    ASSERT_EQ(dm.topRows().size(), 1u);
    // The total sits in the same group as the lines it adds up.
    EXPECT_EQ(dm.topRows()[0]->childCount(), 3);
    EXPECT_FALSE(dm.isEditable(dm.rowOf(total), 4));
    emit dist->buttonClicked(dm.rowOf(total), 6, 0); // a total has no buttons
    EXPECT_EQ(lines(dist), 2);

    // Saved, the lines become trips: one record per trip, the pens as child records.
    s.messages->answer(MsgResult::Yes);
    click(f, "cmdgrabar");
    ASSERT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '1'")), 2);
    click(f, "PushButton1");
    auto* trips = get<grid::GridView>(f, "ReportVia");
    ASSERT_EQ(trips->model().recordCount(), 2);
    EXPECT_EQ(trips->model().record(0)->childCount(), 1);
    // The first trip takes 40 percent: 1,200 x 0.40 / 0.45 = 1,066.67 kg, shown as 1.067.
    EXPECT_EQ(trips->model().record(0)->child(0)->text(5), QStringLiteral("1.067"));
}

TEST_F(RodeoScreen, PensGridDrivenByMouseAndKeys)
{
    addPen("1", 0, 1);
    addPen("2", 0, 2);
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    f.show();
    // Mouse positions come from the tree's layout, so the window must really be on screen before
    // they are asked for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto* pens = get<grid::GridView>(f, "Report");
    pens->refresh();
    QTreeView* tree = pens->treeView();
    const QModelIndex group = tree->model()->index(0, 0);
    // Row 1 under the group is the second pen; pens are children of their activity and not top
    // rows.
    const QModelIndex second = tree->model()->index(1, 1, group);
    ASSERT_TRUE(second.isValid());
    // Clicks go to the viewport, since visualRect is measured in its coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(second).center());
    EXPECT_EQ(f.idActual(), QStringLiteral("2"));
    EXPECT_EQ(get<QLineEdit>(f, "TxtId")->text(), QStringLiteral("2"));

    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("1")));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return); // the next pen, same column
    EXPECT_EQ(f.idActual(), QStringLiteral("2"));
    s.messages->answer(MsgResult::No);
    // The Delete key asks the same question as the delete button, and No leaves both pens in
    // place.
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea eliminar el registro actual"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from rodeos")), 2);
}

TEST_F(RodeoScreen, ImprimirPreviewsThePensGridAsShown)
{
    addPen("1", 25, 1);
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    const QString text = printed(f, "CmdImprimir");
    // Title, column heading, group caption, category and heads: one word from each part of the
    // print shows that the grid came out whole.
    for (const char* shown : { "Listado de Corrales", "Nombre del Corral", "Sin Actividad", "Novillo", "25" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // This text must stay out of the print, which holds what the grid shows.
    EXPECT_FALSE(text.contains(QStringLiteral("Codigo para exportar")));
}

TEST_F(RodeoScreen, TheTripListIsGroupedByScenarioAndPrintsAsListadoDeViajes)
{
    addPen("1", 100, 1);
    const qint64 general = add("escenarios", { { "descripcion", QStringLiteral("General") } });
    const qint64 destete = add("escenarios", { { "descripcion", QStringLiteral("Destete") } });
    // The two scenarios feed different kilos per head, so the trips' loads depend on the scenario
    // they belong to.
    for (const auto& [esc, kg] : { std::pair { general, 9.0 }, std::pair { destete, 4.5 } })
        add("lectura_comederos",
            { { "id_cor", QStringLiteral("1") }, { "escenario", esc }, { "kgcab", kg }, { "porc", 100.0 } });
    // General's trips at 06:00 and 18:00, Destete's at 12:00.
    for (const auto& [esc, hora] : { std::pair { general, 18 }, std::pair { destete, 12 }, std::pair { general, 6 } }) {
        // Inserted as 18:00, 12:00, 06:00, so the order expected below cannot come from the order
        // of the keys.
        const qint64 v = add("viajes",
            { { "descripcion", QStringLiteral("Engorde") }, { "hora", QTime(hora, 0) },
                { "turno", QStringLiteral("1") }, { "receta", rec }, { "orden", 1 }, { "escenario", esc } });
        add("viajes_descarga",
            { { "id_via", v }, { "id_corral", QStringLiteral("1") }, { "porc", 50.0 }, { "orden", 1 } });
    }
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("1")));
    click(f, "PushButton1");
    auto* trips = get<grid::GridView>(f, "ReportVia");
    const grid::GridModel& m = trips->model();
    ASSERT_EQ(m.topRows().size(), 2u);
    // Collected by walking the rows and not the records, because the order shown is what counts.
    QStringList shown;
    for (const grid::Row* g : m.topRows()) {
        ASSERT_TRUE(g->isGroupRow());
        for (const grid::Row* t : g->childRows())
            shown << g->groupValue().toString() + QLatin1Char(' ') + t->record()->text(1);
    }
    // Scenarios stand by name, Destete before General although General was added first, and trips
    // by hour within them.
    EXPECT_EQ(shown, (QStringList { "Destete 12:00", "General 06:00", "General 18:00" }));

    const QString text = printed(f, "CmdImp");
    // 100 heads x 9 kg x 50 % / the recipe's 45 % of dry matter.
    for (const char* expected : { "Listado de Viajes", "Velmor FeedLot", "Destete", "General", "18:00", "1.000" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Back from a lookup editor the boxes show the pen's choices again, so the save and the
// pens grid get the names shown; a deleted entry clears the choice.
TEST_F(RodeoScreen, LookupEditorsKeepTheChosenEntries)
{
    addPen("1", 0, 1);
    add("categorias_hacienda", { { "categoria", QStringLiteral("Vaca") }, { "engorde", 1.0 } });
    test::ScriptedServicesScope s;
    std::function<void()> inEditor = [] {};
    // Stands in for the category editor. It calls inEditor through a reference, so a later
    // assignment changes what happens while the editor is open, without registering it again.
    screens().add(QStringLiteral("FrmCategorias"), [&](const ScreenRequest&) { inEditor(); });
    pens::ui::FrmRodeos f(conn());
    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("1")));
    click(f, "CmdModificar");
    auto* box = get<QComboBox>(f, "CmbCat");
    click(f, "CmdCat");
    // The boxes are filled again when the editor returns; the choice must be found again in the
    // new list and not fall back to the first or to none.
    EXPECT_EQ(box->currentText(), QStringLiteral("Novillo"));
    s.messages->answer(MsgResult::Yes);
    click(f, "cmdgrabar");
    EXPECT_EQ(
        f.findChild<grid::GridView*>(QStringLiteral("Report"))->model().record(0)->text(2), QStringLiteral("Novillo"));

    click(f, "CmdModificar");
    // Removes the pen's own category while the editor is open, so there is nothing left to choose
    // again.
    inEditor = [&] { conn().execute(QStringLiteral("delete from categorias_hacienda where id_cat = ?"), { cat }); };
    click(f, "CmdCat");
    screens().remove(QStringLiteral("FrmCategorias"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Seleccione..."));
    click(f, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Seleccione una categoria"));
    // The refused save leaves the pen's row as it was, still with the id of the deleted category.
    EXPECT_EQ(count(QStringLiteral("select id_cat from rodeos")), cat);
}

// On a laptop-sized window the grids' cells hold their texts whole: the first column of
// a grouped grid loses the group indentation, the button columns fit without scrolling.
TEST_F(RodeoScreen, GridCellsShowTheirTextsWhole)
{
    // Set before the screen is built. TearDown puts it back.
    sharedSettings().Usar_Menu_Hacienda = true;
    addPen("100", 75, 1);
    // All the measured columns get realistic values, 75 x 412.5 = 30,937.5 kg among them, since an
    // empty cell would fit at any width.
    add("detalle_rodeos",
        { { "Id_Hac", QStringLiteral("100") }, { "id_cat", cat }, { "cabezas", 75 }, { "Kg_Cab", 412.5 },
            { "Kg_Tot", 30937.5 }, { "N_tropa", QStringLiteral("1002") }, { "Engorde_D", 1.25 },
            { "Fec_Ingreso", QDate(2023, 6, 24) } });
    const qint64 trip = add("viajes",
        { { "hora", QTime(6, 30) }, { "receta", rec }, { "turno", QStringLiteral("1") }, { "escenario", 1 } });
    add("viajes_descarga",
        { { "id_via", trip }, { "id_corral", QStringLiteral("100") }, { "porc", 100.0 }, { "orden", 1 },
            { "agrupa", true } });
    test::ScriptedServicesScope s;
    pens::ui::FrmRodeos f(conn());
    f.resize(1366, 700);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(f.seleccionarRodeo(QStringLiteral("100")));
    auto* tabs = f.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Measures one cell as drawn: its column must be at least as wide as the text in the tree's
    // own font, plus 6 pixels for the margins.
    auto fits = [&](const char* gridName, int record, int item, int tab) {
        // The grid's tab is brought to the front first, because widgets on a hidden page are not
        // laid out for their final size.
        tabs->setCurrentIndex(tab);
        auto* g = get<grid::GridView>(f, gridName);
        g->refresh();
        // Lets pending layout and resize events run, so the widths read next are the final ones.
        QCoreApplication::processEvents();
        QTreeView* tree = g->treeView();
        grid::Record* r = g->model().record(record);
        const QModelIndex i = g->itemModel()->indexOf(g->model().rowOf(r), g->model().column(item));
        const QString t = r->text(item);
        EXPECT_GE(tree->visualRect(i).width(), tree->fontMetrics().horizontalAdvance(t) + 6)
            << gridName << " item " << item << ": " << t.toStdString();
        // A scroll range of 0 means that all the columns fit into the view together. Without this
        // check, wide columns could pass the test above by running off the edge.
        EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0) << gridName;
    };
    fits("Report", 0, 0, 0);
    fits("Report", 0, 6, 0);
    fits("ReportDist", 0, 0, 1);
    fits("ReportDist", 0, 5, 1);
    // ReportEX is on the third tab; its items are checked one by one so that a failure names the
    // column.
    for (int item : { 0, 4, 6, 7 })
        fits("ReportEX", 0, item, 2);
}

} // namespace
