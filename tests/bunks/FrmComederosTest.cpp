// The bunk-reading window offscreen, on the small feedlot with read trips of its own.
#include "LecturasFixture.h"

#include "bunks/ui/FrmComederos.h"

#include "support/ScriptedServices.h"

#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/ChartView.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks;
using vf::bunks::ui::FrmComederos;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Each test opens the window on a feedlot where pens 1 and 2 have readings and pens 3 and 4 have
// none.
class Ventana : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        // The newest day shown is the one before this date, so the column reads 15/03.
        session().fechaDatosReales = Feedlot::kDia.addDays(1);
        // The hooks are global. A test may leave a lambda there that refers to its own local
        // variables, so they are cleared before and after.
        subsystemCalls() = {};
        x.add({ .rodeo = QStringLiteral("1"), .kgReal = 400, .ms = 40 });
        x.add({ .rodeo = QStringLiteral("1"), .kgReal = 400, .ms = 50 });
        x.add({ .rodeo = QStringLiteral("2"), .kgReal = 1000, .ms = 50 });
    }
    void TearDown() override
    {
        subsystemCalls() = {};
        resetSession();
        resetSharedSettings();
    }
    // Builds the window and loads it without showing it; the caller owns it.
    std::unique_ptr<FrmComederos> abrir()
    {
        auto w = std::make_unique<FrmComederos>(x.conn());
        w->Cargar_DATOS();
        return w;
    }
    template <class T> T* get(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Looks a pen up by its id, item 1, and skips rows without a record, such as group headings.
    // Look it up again after a reload, as the rows may have been rebuilt.
    static grid::Row* filaDe(grid::GridModel& g, const QString& rodeo)
    {
        for (int i = 0; i < g.rowCount(); ++i)
            if (g.row(i)->record() && g.row(i)->record()->text(1) == rodeo)
                return g.row(i);
        return nullptr;
    }
    test::ScriptedServicesScope svc;
    test::LecturasFixture x;
};

TEST_F(Ventana, ShowsEveryPenOfTheScenarioWithItsRealReadingOfTheNewestDay)
{
    auto w = abrir();
    grid::GridModel& g = w->report()->model();
    EXPECT_EQ(get<QComboBox>(*w, "CmbEscenario")->currentText(), Feedlot::kEscenario);
    ASSERT_EQ(g.rowCount(), 4);
    QStringList orden;
    for (const grid::Column* c : g.columns())
        orden << c->caption();
    // This is the order on screen and not that of the record items: the real reading is item 8 but
    // stands fifth, and Kg/Cab is item 3 but stands sixth.
    EXPECT_EQ(orden,
        (QStringList { "escenario", "Id Corral", "Corral", "Categoria", "Lectura Real 15/03", "Kg/Cab", "Correccion",
            "Kg/Cab/Final", "Actividad", "%MS Receta", "Receta" }));
    // Arranged by activity, then recipe: Recria (3, 4) before Terminacion (1, 2).
    EXPECT_EQ(g.row(0)->record()->text(1), QStringLiteral("3"));
    grid::Row* uno = filaDe(g, QStringLiteral("1"));
    ASSERT_NE(uno, nullptr);
    // 400 kg at 40 % and 400 kg at 50 % make 360 kg of dry matter for 100 heads, 3,60 each; 360 of
    // 800 is the 45 % below.
    EXPECT_EQ(uno->record()->text(8), QStringLiteral("3,60"));
    EXPECT_EQ(uno->record()->text(9), QStringLiteral("45,00"));
    EXPECT_EQ(uno->record()->text(3), QStringLiteral("10,00"));
    // 10 with a correction of 90 %.
    EXPECT_EQ(uno->record()->text(5), QStringLiteral("9,00"));
    EXPECT_EQ(uno->record()->text(10), Feedlot::kReceta);
    EXPECT_EQ(filaDe(g, QStringLiteral("3"))->record()->text(10), QStringLiteral("Sin Asignar"));

    get<QLineEdit>(*w, "txtdias")->setText(QStringLiteral("3"));
    w->Cargar_DATOS();
    // The newest day keeps its own column and each earlier day adds one at the end: 11 + 2.
    ASSERT_EQ(g.columnCount(), 13);
    EXPECT_EQ(g.column(11)->caption(), QStringLiteral("Lectura Real 14/03"));
    EXPECT_EQ(g.column(12)->caption(), QStringLiteral("Lectura Real 13/03"));

    get<QLineEdit>(*w, "txtdias")->setText(QStringLiteral("0"));
    w->Cargar_DATOS();
    // The refusal gives one message and stops before the grid is rebuilt.
    EXPECT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(g.columnCount(), 13) << "a refused Dias keeps the grid";
}

TEST_F(Ventana, NoScenarioOrAScenarioWithoutRows)
{
    // The name sorts before the fixture's scenario, so the window opens on this empty one.
    const qint64 vacio = test::insert(x.conn(), "escenarios", { { "descripcion", QStringLiteral("Aaa Vacio") } });
    auto w = abrir();
    EXPECT_EQ(w->escenarioActual(), vacio);
    EXPECT_EQ(w->report()->model().rowCount(), 0);
    EXPECT_EQ(w->graficos(), 0);

    x.conn().execute(QStringLiteral("delete from escenarios"));
    auto sin = abrir();
    auto* combo = get<QComboBox>(*sin, "CmbEscenario");
    // The single entry is a notice that stands in for the missing scenarios.
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("No Existen Escenarios"));
    EXPECT_EQ(sin->report()->model().rowCount(), 0);
}

TEST_F(Ventana, AnEditByItemIndexIsWrittenWhereverTheColumnStands)
{
    for (bool movida : { false, true }) {
        SCOPED_TRACE(movida);
        // The first pass stores 9, so the row is put back to 8 at 90 before the window opens
        // again.
        x.conn().execute(QStringLiteral("update lectura_comederos set kgcab = 8, porc = 90 where id_cor = '2'"));
        auto w = abrir();
        grid::GridModel& g = w->report()->model();
        if (movida)
            g.moveColumn(g.column(3), 0, true);
        grid::Row* dos = filaDe(g, QStringLiteral("2"));
        // Item 3 is Kg/Cab wherever its column stands. A lookup by screen position would change
        // another value in the second pass.
        g.editValue(dos, 3, QStringLiteral("+1"));
        EXPECT_EQ(dos->record()->text(3), QStringLiteral("9,00"));
        EXPECT_EQ(dos->record()->text(5), QStringLiteral("8,10"));
        EXPECT_EQ(x.guardado(QStringLiteral("2")), std::make_pair(9.0, 90.0));

        svc.messages->shown.clear();
        g.editValue(dos, 5, QStringLiteral("abc"));
        EXPECT_EQ(svc.messages->shown.size(), 1u);
        // The refused text does not stay in the cell: the final goes back to 9 × 0,90.
        EXPECT_EQ(dos->record()->text(5), QStringLiteral("8,10"));
    }
}

TEST_F(Ventana, TheViewSwitchConvertsOnlyOnAChange)
{
    auto w = abrir();
    grid::GridModel& g = w->report()->model();
    grid::Row* uno = filaDe(g, QStringLiteral("1"));
    QSignalSpy pintadas(w->report()->itemModel(), &grid::GridItemModel::redrawRequested);
    // Dry matter is already the view, so nothing may be converted or repainted.
    get<QRadioButton>(*w, "OptMS")->setChecked(true);
    EXPECT_EQ(uno->record()->text(3), QStringLiteral("10,00"));
    EXPECT_EQ(pintadas.count(), 0);
    get<QRadioButton>(*w, "OptKGTC")->setChecked(true);
    // 10 / 0,45.
    EXPECT_EQ(uno->record()->text(3), QStringLiteral("22,22"));
    EXPECT_GT(pintadas.count(), 0) << "the view repaints the converted cells";
    EXPECT_EQ(uno->record()->text(8), QStringLiteral("8,00"));
    EXPECT_EQ(uno->record()->text(9), QStringLiteral("45,00"));
    // Choosing the same view again must not divide a second time, which would show 49,38.
    get<QRadioButton>(*w, "OptKGTC")->setChecked(true);
    EXPECT_EQ(uno->record()->text(3), QStringLiteral("22,22"));

    // A reload as fed shows the same; an edit there stores dry matter.
    w->Cargar_DATOS();
    uno = filaDe(g, QStringLiteral("1"));
    EXPECT_EQ(uno->record()->text(3), QStringLiteral("22,22"));
    g.editValue(uno, 3, QStringLiteral("20"));
    // 20 as fed × 0,45 = 9 of dry matter.
    EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(9.0, 90.0));

    get<QRadioButton>(*w, "OptMS")->setChecked(true);
    EXPECT_EQ(uno->record()->text(3), QStringLiteral("9,00"));
}

TEST_F(Ventana, ActualizarKgmsAsksThenKeepsTheViewAndNamesThePensWithoutReading)
{
    auto w = abrir();
    get<QRadioButton>(*w, "OptKGTC")->setChecked(true);
    // One answer is prepared, for the first question. The second click below finds none left and
    // counts as No.
    svc.messages->answer(MsgResult::Yes);
    w->CmdUp_Click();
    // The question, then the list of pens without a reading.
    ASSERT_EQ(svc.messages->shown.size(), 2u);
    EXPECT_EQ(svc.messages->shown[0].text, QStringLiteral("¿Desea actualizar los ''Kg/cab'' con la ''Lectura Real''?"));
    EXPECT_TRUE(svc.messages->shown[1].text.contains(QStringLiteral("Corral 3, Corral 4")));
    EXPECT_TRUE(get<QRadioButton>(*w, "OptKGTC")->isChecked());
    EXPECT_EQ(w->unidad(), Unidad::TalCual);
    EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(3.6, 100.0));
    EXPECT_EQ(x.guardado(QStringLiteral("2")), std::make_pair(5.0, 100.0));
    EXPECT_EQ(x.guardado(QStringLiteral("3")), std::make_pair(10.0, 90.0));
    // 5 of dry matter at 50 % is shown as 10 as fed.
    EXPECT_EQ(filaDe(w->report()->model(), QStringLiteral("2"))->record()->text(3), QStringLiteral("10,00"));

    svc.messages->shown.clear();
    // A value that the update would replace by 3,6, so the check below can tell whether it ran.
    x.conn().execute(QStringLiteral("update lectura_comederos set kgcab = 1"));
    w->CmdUp_Click(); // answered No
    EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(1.0, 100.0));
}

TEST_F(Ventana, TheChartFollowsTheSelectedPenAndEnterMovesToTheNextRow)
{
    auto w = abrir();
    grid::GridModel& g = w->report()->model();
    EXPECT_EQ(w->graficos(), 0) << "no row selected: not drawn";
    grid::Row* uno = filaDe(g, QStringLiteral("1"));
    g.selectOnly(uno);
    w->Graficar();
    const vf::ui::ChartData& d = w->chart()->data();
    EXPECT_EQ(d.title, QStringLiteral("Curva de Alimentación del Corral: Corral 1"));
    // One day loaded gives one label.
    EXPECT_EQ(d.labels, QStringList { QStringLiteral("15/03/2024") });
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[1].name, QStringLiteral("Real"));
    EXPECT_EQ(d.lines[1].color, QColor(Qt::red));
    EXPECT_EQ(d.lines[1].values.front(), 3.6);

    g.editValue(uno, 4, QStringLiteral("95"));
    w->enterEnGrilla();
    ASSERT_NE(g.firstSelectedRecordRow(), nullptr);
    // The rows stand as 3, 4, 1, 2, so the row after pen 1 is pen 2. The focus stays on the
    // correction, ready for the next entry.
    EXPECT_EQ(g.firstSelectedRecordRow()->record()->text(1), QStringLiteral("2"));
    EXPECT_EQ(g.focusedItem(), 4);
    w->enterEnGrilla(); // the last row
    // After the last row there is no next one, so the selection ends empty and does not go back to
    // the top.
    EXPECT_EQ(g.firstSelectedRecordRow(), nullptr);
}

TEST_F(Ventana, VerificarLectoresReloadsOnlyAfterASynchronisation)
{
    int llamadas = 0;
    Outcome respuesta = Outcome::refused(QStringLiteral("Los datos de usuario o password remotos, no son correctos"));
    // Stands in for the synchronisation. It holds respuesta by reference, so the test can change
    // the result between clicks, and it writes new kilos when that result is ok.
    subsystemCalls().sincronizarLecturas = [&](db::Connection& c, bool silencioso) {
        EXPECT_TRUE(silencioso);
        ++llamadas;
        if (respuesta.isOk())
            c.execute(QStringLiteral("update lectura_comederos set kgcab = 7 where id_cor = '1'"));
        return respuesta;
    };
    auto w = abrir();
    auto* panel = w->findChild<vf::ui::WaitingPanel*>();
    grid::GridModel& g = w->report()->model();

    w->cmdLectores_Click();
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("Los datos de usuario o password remotos, no son correctos"));
    EXPECT_FALSE(panel->isVisible());

    respuesta = Outcome::failed(std::runtime_error("corte de red"));
    // The table changes behind the window's back. The grid still showing 10,00 afterwards proves
    // that a failed synchronisation does not reload.
    x.conn().execute(QStringLiteral("update lectura_comederos set kgcab = 5 where id_cor = '1'"));
    w->cmdLectores_Click();
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Critical);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(filaDe(g, QStringLiteral("1"))->record()->text(3), QStringLiteral("10,00")) << "no reload";

    respuesta = Outcome::ok();
    const size_t mostrados = svc.messages->shown.size();
    w->cmdLectores_Click();
    // Success is silent: the new value in the grid is the sign.
    EXPECT_EQ(svc.messages->shown.size(), mostrados);
    EXPECT_EQ(filaDe(g, QStringLiteral("1"))->record()->text(3), QStringLiteral("7,00"));
    EXPECT_EQ(llamadas, 3);
}

TEST_F(Ventana, ExportsTheGridAndPrintsWithTheScenarioAndTheCompanyLine)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("comederos.xlsx"));
    // The answer that the file dialog will give, so no real one opens.
    svc.files->answers.push_back(archivo);
    // Starts from default settings, so the company name is the one value set for the footer.
    resetSharedSettings();
    sharedSettings().Empresa_Denominacion = Feedlot::kEmpresa;
    auto w = abrir();
    const grid::PrintOptions o = w->opcionesImpresion();
    EXPECT_EQ(o.header, QStringLiteral("Lectura de Comederos - General"));
    ASSERT_EQ(o.footer.size(), 2);
    EXPECT_EQ(o.footer[0], QStringLiteral("Velmor FeedLot"));
    EXPECT_TRUE(o.footer[1].startsWith(Feedlot::kEmpresa));

    w->CmdExportar_Click();
    EXPECT_TRUE(QFileInfo(archivo).size() > 0);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral(" Datos exportados en ") + archivo);
}

} // namespace

// Each edit is stored at once, so changing the filters or taking an edit asks nothing when the
// window closes; a cell typed into and not yet left would be lost: closing asks first.
TEST_F(Ventana, ClosingAsksOnlyForACellTypedIntoAndNotYetTaken)
{
    auto w = abrir();
    // The editor checked further down can be visible only inside a window that is shown.
    w->show();
    grid::GridModel& g = w->report()->model();
    g.editValue(filaDe(g, QStringLiteral("2")), 3, QStringLiteral("9"));
    EXPECT_EQ(x.guardado(QStringLiteral("2")).first, 9.0);
    // Neither a stored edit nor a change of view may count as unsaved work.
    get<QRadioButton>(*w, "OptKGTC")->setChecked(true);
    svc.messages->shown.clear();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(svc.messages->shown.empty());

    w = abrir();
    w->show();
    grid::GridModel& g2 = w->report()->model();
    // Opens the cell's editor as a user would; editValue above goes through the model and leaves
    // nothing half typed.
    ASSERT_TRUE(w->report()->editCell(filaDe(g2, QStringLiteral("1")), 3));
    auto* editor = w->report()->treeView()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The keys go into the editor with no Enter after them, so the text has not been taken yet.
    QTest::keyClicks(editor, QStringLiteral("12"));
    // No answer is prepared, so the question counts as No and the window stays open.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    EXPECT_TRUE(editor->isVisible()) << "No keeps the typed text";
    svc.messages->answer(MsgResult::Yes);
    EXPECT_TRUE(w->close());
}
