// The recipe screen offscreen: its boxes, modes and printouts.
#include "recipes/ui/FrmRecetas.h"

#include "recipes/GuardarReceta.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::recipes;
using namespace vf::recipes::ui;
using test::SmallFeedlot;

namespace {

// Drives the real screen on the sample feedlot's database, with the message boxes scripted. Edits
// go in through the widgets and the grid model, and results are read from both the screen and the
// database.
class RecipeScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The decimal separator and the shared settings are global, so they are set before the
        // screen is built and it starts from known values.
        session().separadorDecimal = QLatin1Char(',');
        resetSharedSettings();
        sharedSettings().Agregar_Continuo = QStringLiteral("Si");
        screen = std::make_unique<FrmRecetas>(f.conn());
        screen->show();
    }
    void TearDown() override
    {
        // The screen goes first, while the settings and the connection it was given still exist.
        screen.reset();
        resetSharedSettings();
    }
    // Gives null when no child has that object name; text and click use the result directly, so
    // the names must match the screen's exactly.
    template <class W> W* find(const char* name) { return screen->findChild<W*>(QString::fromLatin1(name)); }
    QString text(const char* box) { return find<QLineEdit>(box)->text(); }
    void click(const char* button) { find<QPushButton>(button)->click(); }
    grid::Row* receta(const QString& nombre)
    {
        for (grid::Row* r : screen->treeGrid()->model().topRows())
            if (r->record()->text(1) == nombre)
                return r;
        return nullptr;
    }
    // Selects the recipe in the tree, as a click does.
    void elegir(const QString& nombre)
    {
        grid::Row* r = receta(nombre);
        // A failed ASSERT leaves just this helper; the calling test goes on with nothing selected.
        ASSERT_TRUE(r);
        screen->treeGrid()->model().selectOnly(r);
        screen->Click();
    }
    // An edit typed into the grid (the screen draws what it takes).
    void editar(grid::Row* row, int item, const QString& value, const QVariant& entry = {})
    {
        // Items as used below: 1 feed, 2 kilos of dry matter, 4 kilos as fed, 5 their share. entry
        // carries the feed's id when a feed is picked, since value is just its caption.
        screen->ingredientGrid()->model().editValue(row, item, value, entry);
    }
    grid::Row* fila(int i) { return screen->ingredientGrid()->model().topRows().at(size_t(i)); }
    QString celda(int row, int item) { return fila(row)->record()->text(item); }
    QStringList impreso(const grid::GridView* g, const grid::PrintOptions& o)
    {
        print::RecordingBackend rec;
        print::PrintCanvas canvas(rec);
        EXPECT_GE(grid::renderGrid(g->model(), canvas, o), 1);
        return rec.texts(1);
    }

    // Members are destroyed in reverse order: the screen before the feedlot whose connection it
    // uses, and the scripted services last.
    test::ScriptedServicesScope services;
    SmallFeedlot f;
    std::unique_ptr<FrmRecetas> screen;
};

} // namespace

TEST_F(RecipeScreen, APointTypedIsTheDecimalCommaAndEnterComputesTheGrid)
{
    elegir(SmallFeedlot::kReceta);
    click("CmdModificar");
    QLineEdit* ms = find<QLineEdit>("TxtMs");
    // Emptied first, or the keys would mix with the nominal the recipe loaded.
    ms->clear();
    ms->setFocus();
    QTest::keyClicks(ms, QStringLiteral("47.5"));
    EXPECT_EQ(ms->text(), QStringLiteral("47,5"));
    // Return is what formats the box and recomputes; after the typing alone the text is still
    // 47,5.
    QTest::keyClick(ms, Qt::Key_Return);
    EXPECT_EQ(ms->text(), QStringLiteral("47,50"));
    // The water moves to the new nominal: 11.95 / 47.5 % is 25.16 kg, 5.16 of them water.
    EXPECT_EQ(celda(3, 4), QStringLiteral("5,16"));
    EXPECT_EQ(text("TxtMsA"), QStringLiteral("47,50"));
    EXPECT_EQ(screen->ingredientGrid()->model().column(4)->footerText(), QStringLiteral("25,16 Kg"));
    EXPECT_EQ(screen->ingredientGrid()->model().column(5)->footerText(), QStringLiteral("% 100,00"));
    // The same in a kilos cell: 2.5 typed is 2,5.
    editar(fila(0), 2, QStringLiteral("2.5"));
    EXPECT_EQ(celda(0, 2), QStringLiteral("2,50"));
    // The cell shows text with two decimals; the grid behind it holds the number.
    EXPECT_DOUBLE_EQ(*screen->grilla().filas[0].kgMs, 2.5);
}

TEST_F(RecipeScreen, RecalculaKgtcReloadsTheStoredLinesWhileModifyingAndOnlyTicksWhileAdding)
{
    elegir(SmallFeedlot::kReceta);
    click("CmdModificar");
    EXPECT_EQ(screen->modo(), QStringLiteral("modificar"));
    QCheckBox* ch = find<QCheckBox>("ChMs");
    ASSERT_TRUE(ch->isChecked());
    // Not saved, so the reload below has something to discard: 3,00 coming back shows the lines
    // were read from the database.
    editar(fila(0), 2, QStringLiteral("5"));
    EXPECT_EQ(celda(0, 2), QStringLiteral("5,00"));
    ch->click(); // off: the stored lines with their stored kilos as fed
    EXPECT_FALSE(ch->isChecked());
    EXPECT_EQ(celda(0, 2), QStringLiteral("3,00"));
    EXPECT_EQ(celda(0, 4), QStringLiteral("10,00"));

    click("cmdagregar");
    EXPECT_EQ(screen->modo(), QStringLiteral("agregar"));
    // A new recipe opens with one empty row, the one edited next.
    ASSERT_EQ(screen->grilla().filas.size(), 1u);
    editar(fila(0), 1, QStringLiteral("Maiz"), f.ids().maiz);
    // The state left by the switch to adding is not assumed; what counts is that the click flips
    // it.
    const bool antes = ch->isChecked();
    ch->click();
    EXPECT_NE(ch->isChecked(), antes);
    EXPECT_EQ(celda(0, 1), QStringLiteral("Maiz")) << "the new recipe's grid stays";
}

TEST_F(RecipeScreen, NoToTheSaveQuestionWritesNothingAndYesSavesAndShowsTheRecipe)
{
    elegir(SmallFeedlot::kReceta);
    click("CmdModificar");
    find<QLineEdit>("TxtDes")->setText(QStringLiteral("Engorde final"));
    editar(fila(0), 2, QStringLiteral("4"));
    // The answer is queued before the click, because the question is asked and answered inside it.
    services.messages->answer(MsgResult::No);
    click("cmdgrabar");
    // Still the last message: after No nothing more is shown.
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Desea modificar la Receta actual"));
    EXPECT_EQ(Leer_Receta(f.conn(), f.ids().engorde)->descripcion, SmallFeedlot::kReceta);
    // H_dietas takes the versions that modifications replace, so a row here would mean the save
    // had begun.
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from H_dietas")).toInt(), 0);
    EXPECT_EQ(screen->modo(), QStringLiteral("modificar"));
    EXPECT_EQ(celda(0, 2), QStringLiteral("4,00")) << "the panel keeps its content";

    services.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Receta Modificada correctamente"));
    EXPECT_EQ(Leer_Receta(f.conn(), f.ids().engorde)->descripcion, QStringLiteral("Engorde final"));
    EXPECT_EQ(screen->modo(), QString());
    EXPECT_FALSE(find<QWidget>("FrReceta")->isVisible());
    grid::Row* sel = screen->treeGrid()->model().firstSelectedRecordRow();
    ASSERT_TRUE(sel);
    EXPECT_EQ(sel->record()->text(1), QStringLiteral("Engorde final"));
    EXPECT_EQ(text("TxtDes"), QStringLiteral("Engorde final"));
}

TEST_F(RecipeScreen, TheTreesDeleteButtonTellsTheTripsThatUseTheRecipe)
{
    grid::Row* r = receta(SmallFeedlot::kReceta);
    ASSERT_TRUE(r);
    // Stands in for a press on the button in column 6. No answer is queued, and the scripted box
    // then counts as No.
    emit screen->treeGrid()->buttonClicked(r, 6, 0);
    ASSERT_FALSE(services.messages->shown.empty());
    const test::ShownMessage& q = services.messages->last();
    EXPECT_TRUE(q.text.startsWith(QStringLiteral("Desea eliminar la receta Engorde"))) << q.text.toStdString();
    EXPECT_TRUE(q.text.contains(QStringLiteral("2 viajes planificados")));
    EXPECT_EQ(q.title, QStringLiteral("Eliminar"));
    EXPECT_TRUE(Leer_Receta(f.conn(), f.ids().engorde)) << "answered No";

    services.messages->answer(MsgResult::Yes);
    // The row is looked up again, so the test does not lean on r still being valid after the first
    // press.
    emit screen->treeGrid()->buttonClicked(receta(SmallFeedlot::kReceta), 6, 0);
    EXPECT_FALSE(Leer_Receta(f.conn(), f.ids().engorde));
    EXPECT_EQ(screen->treeGrid()->model().recordCount(), 0);
}

TEST_F(RecipeScreen, PrintoutsCarryTheirHeadersAndTheCompanyLine)
{
    // Empty company settings: the separators alone.
    const QString empresa = QStringLiteral(" -  -  - ");
    elegir(SmallFeedlot::kReceta);
    click("CmdModificar");
    // Left unsaved on purpose. The water row follows the edit, so MS Actual still prints as 50,00.
    editar(fila(1), 2, QStringLiteral("6"));
    const QStringList comp = impreso(screen->ingredientGrid(), screen->opcionesComposicion());
    ASSERT_GE(comp.size(), 3);
    // The header's three lines come out as the first three texts on the page.
    EXPECT_EQ(
        comp.mid(0, 3), (QStringList { "Composicion de Receta: Engorde", "MS Actual: 50,00", "MS Nominal: 50,00" }));
    EXPECT_TRUE(comp.contains(QStringLiteral("6,00"))) << "what the grid holds, saved or not";
    EXPECT_TRUE(comp.contains(empresa));
    EXPECT_TRUE(comp.contains(programTitle() + QStringLiteral(" - 15/03/2024")));

    vf::ui::Limpiar(screen.get()); // as a deletion leaves the panel
    const grid::PrintOptions vacio = screen->opcionesComposicion();
    // The captions stay with nothing after them; an emptied box must not print as 0,00.
    EXPECT_EQ(vacio.header, QStringLiteral("Composicion de Receta: \r\nMS Actual: \r\nMS Nominal: "));
    EXPECT_EQ(vacio.footer.value(1), empresa);

    const QStringList arbol = impreso(screen->treeGrid(), screen->opcionesArbol());
    // value() gives an empty string when nothing was printed, so the check fails normally instead
    // of reading past the list.
    EXPECT_EQ(arbol.value(0), QStringLiteral("Recetas"));
    EXPECT_TRUE(arbol.contains(QStringLiteral("Engorde")));
    EXPECT_TRUE(arbol.contains(empresa));
}
