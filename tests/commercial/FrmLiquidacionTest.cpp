// The settlement screens offscreen: the expenses, the number box, the save with its question,
// recount and reset, and the opening from the cattle notes' question.
#include "commercial/ui/FrmLiqCompra.h"
#include "commercial/ui/FrmLiqVta.h"
#include "commercial/ui/Screens.h"

#include "cattle/ui/FrmEgresoC.h"
#include "cattle/ui/FrmIngresoC.h"
#include "cattle/ui/Screens.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/schema/ColumnValues.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/CampoComprobante.h"
#include "core/ui/ListView.h"
#include "core/ui/grid/GridView.h"

#include "cattle/VentanaEgreso.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::commercial;
using namespace vf::commercial::ui;
using test::SmallFeedlot;

namespace {

// Drives the purchase and sale settlement windows through their named widgets and reads back
// totals, messages and stored rows. The fixture seeds one purchase note and two expense concepts,
// and fills the shared screen registry through which one window opens another. Each test sets up
// its ScriptedServicesScope before the window, and queues any answer before the click that needs
// it. Two routes are followed: a settlement entered by hand and saved, refused, cancelled or left,
// and one that opens while a cattle note is being saved.
class Pantalla : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any window exists, because the tests type and read amounts with a decimal
        // comma: "2.499,25" stands for 2499.25.
        session().separadorDecimal = QLatin1Char(',');
        // The registry is shared between tests, so it is emptied before the screens are registered
        // again.
        screens().clear();
        commercial::registerScreens(screens());
        // The concept editor is another folder's screen: here it records how it was asked for
        // and adds a concept.
        screens().add(QStringLiteral("FrmAgregar"), [this](const ScreenRequest& r) {
            // Records the request's key together with the table name the session holds at that
            // moment, so the caller must have set both before opening the editor.
            pedidos << r.key + QLatin1Char('/') + session().tablaAgregar;
            schema::insert(
                f.conn(), QStringLiteral("Gastos"), { { QStringLiteral("Descripcion"), QStringLiteral("Flete") } });
        });
        // One purchase note with a single line of 8 heads. That line is the child(1) which valorar
        // edits, so a test values the whole note with one amount.
        remito = f.addRemitoCompra({ .numero = QStringLiteral("0001-00000010"),
            .persona = f.ids().haciendaSur,
            .lineas = { { .rodeo = QStringLiteral("4"),
                .tropa = QStringLiteral("T-201"),
                .categoria = f.ids().ternero,
                .cabezas = 8,
                .kgCab = 350 } } });
        // "Flete" is left out on purpose: the editor registered above adds it, which takes the
        // list from 2 concepts to 3.
        for (const char* g : { "Comision", "Guias" })
            schema::insert(
                f.conn(), QStringLiteral("Gastos"), { { QStringLiteral("Descripcion"), QString::fromLatin1(g) } });
    }
    // The FrmAgregar entry captures this fixture, so it must be gone from the registry before the
    // fixture is destroyed.
    void TearDown() override { screens().clear(); }

    template <class T> T* get(QWidget& w, const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    QString text(QWidget& w, const char* name) { return get<QLineEdit>(w, name)->text(); }
    void click(QWidget& w, const char* name) { get<QPushButton>(w, name)->click(); }
    void gasto(FrmLiquidacion& w, const QString& concepto, const QString& importe)
    {
        auto* b = get<QComboBox>(w, "CmbDes");
        const int i = b->findText(concepto);
        b->setCurrentIndex(i);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to let the window register the concept.
        emit b->activated(i);
        get<QLineEdit>(w, "TxtImporte")->setText(importe);
        click(w, "CmdAdd");
    }
    // The note ticked and its line valued by amount.
    void valorar(FrmLiquidacion& w, qint64 id, const QString& importe)
    {
        grid::GridModel& m = w.grid()->model();
        grid::Record* n = w.grilla().remito(id);
        // A fatal assertion leaves this helper but not the test that called it, so later checks
        // still run and may fail as a consequence.
        ASSERT_NE(n, nullptr);
        m.toggleCheck(m.rowOf(n), GrillaLiquidacion::kItemSel);
        // The amount goes on the note's line, not on the note itself, and the totals are expected
        // to follow from it.
        m.editValue(m.rowOf(n->child(1)), GrillaLiquidacion::kItemImporte, importe);
    }
    qint64 count(const QString& sql) { return f.conn().scalar(sql).toInt(); }

    SmallFeedlot f;
    qint64 remito = 0;
    // One "key/table" entry for each time the concept editor was opened.
    QStringList pedidos;
};

TEST_F(Pantalla, ExpensesAndTheConceptEditor)
{
    test::ScriptedServicesScope s;
    FrmLiqCompra w(f.conn());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Liquidación de Compra"));
    // With no settlement stored the proposal is number 1 at point of sale 0000. The save refuses
    // that point of sale, so a real one has to be typed first.
    EXPECT_EQ(get<vf::ui::CampoComprobante>(w, "TxtLiq")->numero(), QStringLiteral("0000-00000001"));
    EXPECT_EQ(text(w, "TxtTotLiq"), QStringLiteral("0,00"));
    EXPECT_NE(w.grilla().remito(remito), nullptr);
    auto* conceptos = get<QComboBox>(w, "CmbDes");
    EXPECT_EQ(conceptos->count(), 2);
    EXPECT_EQ(conceptos->currentIndex(), -1); // none chosen, none shown

    // The concept editor: asked for with the screen's key on "gastos", its concepts reloaded.
    EXPECT_TRUE(get<QPushButton>(w, "CmdLocalidad")->isEnabled());
    click(w, "CmdLocalidad");
    EXPECT_EQ(pedidos, QStringList { QStringLiteral("liqc/gastos") });
    EXPECT_EQ(conceptos->count(), 3);
    EXPECT_GE(conceptos->findText(QStringLiteral("Flete")), 0);

    // "Insertar": none chosen, a zero amount, then two expenses and the same concept again.
    get<QLineEdit>(w, "TxtImporte")->setText(QStringLiteral("100"));
    click(w, "CmdAdd");
    gasto(w, QStringLiteral("Flete"), QStringLiteral("0"));
    gasto(w, QStringLiteral("Flete"), QStringLiteral("0,75"));
    gasto(w, QStringLiteral("Comision"), QStringLiteral("2.499,25"));
    EXPECT_EQ(conceptos->currentIndex(), -1); // added: none chosen until the next choice
    EXPECT_EQ(w.conceptoElegido(), 0);
    gasto(w, QStringLiteral("Flete"), QStringLiteral("5"));
    // Five attempts, three of them refused: no concept, a zero amount, and "Flete" a second time.
    // The two accepted ones make 0,75 + 2.499,25 = 2.500,00.
    EXPECT_EQ(s.messages->texts(),
        (QStringList { QStringLiteral("Seleccione un gasto"), QStringLiteral("Ingrese el importe"),
            QStringLiteral("El Gasto ya existe en la grilla") }));
    ASSERT_EQ(w.gastos().size(), 2u);
    EXPECT_EQ(text(w, "TxtTotGas"), QStringLiteral("2.500,00"));
    EXPECT_EQ(text(w, "TxtImporte"), QStringLiteral("5")); // a refused line keeps its amount

    // "Quitar Seleccion" without a selected line does nothing; with one it removes it.
    auto* lista = get<vf::ui::ListView>(w, "List");
    // In Qt the selection and the current item are separate states, so both are cleared to leave
    // really nothing chosen.
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
    click(w, "CmdEliminar");
    EXPECT_EQ(w.gastos().size(), 2u);
    // The first item is "Flete", the first expense accepted, so "Comision" and its 2.499,25 must
    // remain.
    lista->setCurrentItem(lista->item(0));
    click(w, "CmdEliminar");
    ASSERT_EQ(w.gastos().size(), 1u);
    EXPECT_EQ(w.gastos()[0].descripcion, QStringLiteral("Comision"));
    EXPECT_EQ(text(w, "TxtTotGas"), QStringLiteral("2.499,25"));

    // "Cancelar" resets the screen and keeps the chosen concept.
    gasto(w, QStringLiteral("Guias"), QStringLiteral("10"));
    const int guias = conceptos->findText(QStringLiteral("Guias"));
    conceptos->setCurrentIndex(guias);
    emit conceptos->activated(guias);
    // Read before the reset, so that the id held afterwards can be compared with it; 0 would mean
    // that no concept is chosen.
    const qint64 elegido = w.conceptoElegido();
    EXPECT_NE(elegido, 0);
    // With a ticked and valued note as well as expenses, the reset has something to clear in both
    // parts of the screen.
    valorar(w, remito, QStringLiteral("1000"));
    click(w, "cmdcancelar");
    EXPECT_TRUE(w.gastos().empty());
    EXPECT_EQ(lista->count(), 0);
    EXPECT_EQ(w.grilla().tildados(), 0);
    // After a reset the total is blank, unlike the "0,00" of a window just opened.
    EXPECT_EQ(text(w, "TxtTotLiq"), QString());
    EXPECT_EQ(w.conceptoElegido(), elegido);
    EXPECT_EQ(conceptos->currentText(), QStringLiteral("Guias"));
    EXPECT_EQ(get<vf::ui::CampoComprobante>(w, "TxtLiq")->numero(), QStringLiteral("0000-00000001"));
}

TEST_F(Pantalla, SaveAsksRecountsAndLoadsAgain)
{
    test::ScriptedServicesScope s;
    FrmLiqCompra w(f.conn());
    // Starts at -1 so that a recount that never ran can be told from one that found 0 settlements.
    qint64 liquidacionesAlContar = -1;
    w.recuento = [&](db::Connection& c) {
        liquidacionesAlContar = c.scalar(QStringLiteral("select count(*) from Liquidaciones")).toInt();
        return false; // a failing recount keeps the settlement
    };
    // Nothing ticked; then a zero point of sale.
    click(w, "cmdgrabar");
    valorar(w, remito, QStringLiteral("4200"));
    EXPECT_EQ(text(w, "TxtTot"), QStringLiteral("4.200,00"));
    click(w, "cmdgrabar");
    // Both refusals come before the question, which is why no answer has been queued so far.
    EXPECT_EQ(s.messages->texts(),
        (QStringList { QStringLiteral("Antes de Grabar debe seleccionar algún remito, y valuar la hacienda contenida"),
            QStringLiteral("Ingrese el numero de liquidación") }));

    auto* numero = get<vf::ui::CampoComprobante>(w, "TxtLiq");
    numero->setText(QStringLiteral("0003-00000120"));
    gasto(w, QStringLiteral("Comision"), QStringLiteral("300"));
    // The expenses of a purchase are added to the value of the cattle: 4.200 + 300 = 4.500.
    EXPECT_EQ(text(w, "TxtTotLiq"), QStringLiteral("4.500,00"));
    s.messages->shown.clear();
    // Answering No must store nothing and leave the note ticked, so the same entries serve for the
    // next attempts.
    s.messages->answer(MsgResult::No);
    click(w, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea registrar la liquidacion actual"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Agregar"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Liquidaciones")), 0);
    EXPECT_EQ(w.grilla().tildados(), 1);

    // An error before the commit: nothing written, the screen keeps what was entered.
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Remitos_Carne "
                                          "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    EXPECT_EQ(s.messages->last().title, QStringLiteral(" Error en Procedimiento CmdGrabar_Click "));
    EXPECT_TRUE(s.messages->last().text.endsWith(
        QStringLiteral(" en Procedimiento CmdGrabar_Click de Formulario FrmLiqCompra")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Liquidaciones")), 0);
    EXPECT_EQ(w.grilla().tildados(), 1);
    EXPECT_EQ(w.gastos().size(), 1u);
    // With the trigger gone the same window can save what it kept, and nothing is entered again.
    f.conn().executeNative(QStringLiteral("DROP TRIGGER falla"));

    s.messages->shown.clear();
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    // The recount returned false, yet the success message still comes last and the row stays
    // stored.
    EXPECT_EQ(s.messages->texts(),
        (QStringList { QStringLiteral("Desea registrar la liquidacion actual"),
            QStringLiteral("La liquidacion se Guardo Correctamente") }));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Ingreso registrado"));
    EXPECT_EQ(liquidacionesAlContar, 1); // after the commit
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from Liquidaciones where Numero = '0003-00000120' and Importe = 4500")),
        1);
    // A settled note is no longer offered once the grid is loaded again, and the next number
    // proposed stays at the same point of sale: 120 gives 121.
    EXPECT_EQ(w.grilla().remito(remito), nullptr);
    EXPECT_EQ(numero->numero(), QStringLiteral("0003-00000121"));
    EXPECT_TRUE(w.gastos().empty());
    EXPECT_FALSE(get<QWidget>(w, "Bar")->isVisible());
}

TEST_F(Pantalla, AUsedNumberWarnsOnlyItsOwnKind)
{
    // Stored directly, without a window, just to occupy the number for purchases; the last two
    // fields stay empty.
    LiquidacionNueva l { TipoLiquidacion::Compra, QDate(2024, 3, 1), QStringLiteral("0001-00000001"), {}, {} };
    ASSERT_TRUE(Guardar_Liquidacion(f.conn(), l).isOk());
    const QString aviso = QStringLiteral("Ya existe una liquidación con el numero 0001-00000001, con fecha 01/03/2024");
    {
        // The inner block ends the sale window and its scripted services before the purchase ones
        // are set up. The same number on a sale must give no warning.
        test::ScriptedServicesScope s;
        FrmLiqVta venta(f.conn());
        auto* n = get<vf::ui::CampoComprobante>(venta, "TxtLiq");
        n->setText(QStringLiteral("0001-00000001"));
        // Setting the text from code does not move the focus, so the signal for leaving the box is
        // sent by hand.
        emit n->dejado();
        EXPECT_TRUE(s.messages->shown.empty());
    }
    test::ScriptedServicesScope s;
    FrmLiqCompra w(f.conn());
    // No recount function at all: the save further down has to work without one.
    w.recuento = {};
    auto* n = get<vf::ui::CampoComprobante>(w, "TxtLiq");
    EXPECT_EQ(n->numero(), QStringLiteral("0001-00000002"));
    // A half-filled mask, with underscores for the blanks. Leaving the box pads each part with
    // zeros to 4 and 8 digits, which turns it into the number already used.
    n->setText(QStringLiteral("1___-1_______"));
    emit n->dejado();
    EXPECT_EQ(n->numero(), QStringLiteral("0001-00000001"));
    ASSERT_EQ(s.messages->texts(), QStringList { aviso });
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Liquidación Existente"));
    valorar(w, remito, QStringLiteral("10"));
    // The save repeats the warning and then asks its question, so the answers are queued in that
    // order.
    s.messages->answer(MsgResult::Ok);
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    // Skips the first message, the warning already given on leaving the box.
    EXPECT_EQ(s.messages->texts().mid(1, 2),
        (QStringList { aviso, QStringLiteral("Desea registrar la liquidacion actual") }));
    // The warning does not forbid the number: the second purchase is stored under it as well.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Liquidaciones where Numero = '0001-00000001'")), 2);
}

// The real settlement screen, closed as soon as it shows; `ver` reads it first.
void alAbrir(const QString& nombre, std::function<void(FrmLiquidacion&)> ver, bool& visto)
{
    // The settlement opens as a modal window and holds up the click that opened it. A timer still
    // fires inside the modal event loop, so the window can be read and closed from there.
    auto* t = new QTimer;
    // Copies the name and `ver`, because this function returns before the timer fires. `visto` is
    // held by reference, so the caller's variable must outlive the timer.
    QObject::connect(t, &QTimer::timeout, [=, &visto] {
        auto* w = qobject_cast<FrmLiquidacion*>(QApplication::activeModalWidget());
        // No modal window yet, or a different one: wait for the next tick, 10 ms later. If the
        // expected one never appears, `visto` stays false and the caller's check fails.
        if (!w || w->objectName() != nombre)
            return;
        visto = true;
        ver(*w);
        // Ends the modal loop, which lets the click that opened the window return.
        w->reject();
        t->stop();
        // Deletion is deferred because this code runs inside the timer's own signal.
        t->deleteLater();
    });
    t->start(10);
}

TEST_F(Pantalla, TheCattleNotesQuestionOpensTheSettlement)
{
    // Added to the settlement screens from SetUp, so that the cattle windows and the settlements
    // they open share one registry.
    cattle::registerScreens(screens());
    test::ScriptedServicesScope s;
    bool visto = false;
    {
        cattle::ui::FrmIngresoC w(f.conn());
        w.show();
        auto* tropa = get<QLineEdit>(w, "TxtTrop");
        tropa->setText(QStringLiteral("T-500"));
        for (const auto& [combo, texto] : { std::pair { "CmbCli", QStringLiteral("HACIENDA DEL SUR S.A.") },
                 std::pair { "CmbCat", QStringLiteral("Novillo") },
                 std::pair { "CmbCorral", QStringLiteral("Corral 4") } }) {
            QComboBox* b = get<QComboBox>(w, combo);
            const int i = b->findText(texto);
            b->setCurrentIndex(i);
            emit b->activated(i);
        }
        for (const auto& [campo, texto] :
            { std::pair { "TxtCcab", QStringLiteral("3") }, std::pair { "TxtKTot", QStringLiteral("1000") } }) {
            QLineEdit* e = get<QLineEdit>(w, campo);
            // Typed over the selected text and not set from code: key presses make the box emit
            // textEdited, which setText does not.
            e->selectAll();
            QTest::keyClicks(e, texto);
        }
        click(w, "CmdAdd");
        // Both answers and the timer must be in place before the click on cmdgrabar, which does
        // not return until the settlement has been closed.
        s.messages->answer(MsgResult::Yes);
        s.messages->answer(MsgResult::Yes);
        alAbrir(
            QStringLiteral("FrmLiqCompra"),
            [&](FrmLiquidacion& liq) { EXPECT_EQ(liq.grid()->model().recordCount(), 2); }, visto);
        click(w, "cmdgrabar");
    }
    EXPECT_TRUE(visto);

    // Cleared so that the second check cannot pass on the result of the first window.
    visto = false;
    cattle::ui::FrmEgresoC w(f.conn());
    w.show();
    test::VentanaEgreso v(w);
    v.elegir("CmbCli", QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    v.elegir("CmbDest", QStringLiteral("Directa"));
    v.corral(QStringLiteral("Corral 1"));
    // Takes 20 of the 60 heads of T-101, so the batch stays in its pen with the rest.
    v.tomar(QStringLiteral("T-101"), 20);
    s.messages->answer(MsgResult::Yes);
    s.messages->answer(MsgResult::Yes);
    alAbrir(
        QStringLiteral("FrmLiqVta"),
        [&](FrmLiquidacion& liq) {
            // A failure here leaves only this lambda, so alAbrir still closes the window and the
            // test does not hang.
            ASSERT_EQ(liq.grid()->model().recordCount(), 1);
            // The line offered for settlement must still point to the batch from which the heads
            // were taken.
            EXPECT_EQ(liq.grid()->model().record(0)->child(1)->value(GrillaLiquidacion::kItemIdDetHac).toLongLong(),
                f.ids().t101);
        },
        visto);
    v.click("cmdgrabar");
    EXPECT_TRUE(visto);
}

} // namespace

// A settlement half done (a note ticked and valued, an expense): Escape and "Salir" ask, No
// keeps it as it was; once stored, or cancelled, the window closes at once.
TEST_F(Pantalla, LeavingAHalfDoneSettlementAsksFirst)
{
    test::ScriptedServicesScope s;
    FrmLiqCompra w(f.conn());
    // Replaces the recount with one that succeeds at once, as this test is about leaving the
    // window.
    w.recuento = [](db::Connection&) { return true; };
    w.show();
    valorar(w, remito, QStringLiteral("4200"));
    gasto(w, QStringLiteral("Comision"), QStringLiteral("300"));
    // No answer is queued for this question nor for the one from "Salir", so the scripted default
    // applies, and it has to keep the window open.
    QTest::keyClick(get<QLineEdit>(w, "TxtImporte"), Qt::Key_Escape);
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    EXPECT_TRUE(w.isVisible());
    click(w, "cmdsalir");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.grilla().tildados(), 1);
    EXPECT_EQ(w.gastos().size(), 1u);

    get<vf::ui::CampoComprobante>(w, "TxtLiq")->setText(QStringLiteral("0003-00000120"));
    // Answers the save question. Once stored, the entries no longer count as changes, so "Salir"
    // closes without asking.
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    ASSERT_EQ(count(QStringLiteral("select count(*) from Liquidaciones")), 1);
    // Emptied here so that the final check covers both closings, after the save and after the
    // cancel.
    s.messages->shown.clear();
    click(w, "cmdsalir");
    EXPECT_FALSE(w.isVisible());

    // A second window on the same database, this time with an expense that is cancelled and not
    // saved.
    FrmLiqCompra otra(f.conn());
    otra.show();
    gasto(otra, QStringLiteral("Guias"), QStringLiteral("50"));
    click(otra, "cmdcancelar");
    QTest::keyClick(get<QLineEdit>(otra, "TxtImporte"), Qt::Key_Escape);
    EXPECT_FALSE(otra.isVisible());
    EXPECT_TRUE(s.messages->shown.empty());
}
