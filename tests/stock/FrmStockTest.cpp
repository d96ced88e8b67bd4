// The incoming and outgoing voucher screens offscreen, with scripted messages.
#include "stock/ui/FrmStockIn.h"
#include "stock/ui/FrmStockOut.h"
#include "stock/ui/Screens.h"

#include "stock/ComprobanteStock.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/CampoComprobante.h"
#include "core/ui/grid/GridView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace vf;
using namespace vf::stock;
using Tipo = vf::stock::TipoComprobante;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Column positions in the voucher grid, used both to edit cells and to read footers. LQuitar is
// the delete button; the insert button follows it at LQuitar + 1, and column 6 carries the id of
// the line's food, which the tests read by number.
enum { LCantidad = 0, LDescripcion = 1, LPrecio = 2, LTotal = 3, LQuitar = 4 };

// Drives both voucher screens through their base VentanaComprobante: cells are typed into the grid
// model, buttons are clicked, and the outcome is read from footers, scripted messages and the
// tables. The registry and the shared settings are global, so they are reset around a test. Unlike
// the feedlot, the scripted services are not a member: a test creates its own scope before it
// builds a screen, and puts its answers in the queue before the click that asks the questions.
class Pantalla : public ::testing::Test {
protected:
    void SetUp() override
    {
        screens().clear();
        resetSharedSettings();
    }
    void TearDown() override
    {
        screens().clear();
        resetSharedSettings();
    }
    db::Connection& conn() { return f.conn(); }
    // Looks a child widget up by object name. The type must match as well, since findChild skips a
    // widget of another class.
    template <class T> T* get(QWidget& w, const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    grid::GridModel& grilla(stock::ui::VentanaComprobante& w) { return w.report()->model(); }
    grid::Row* fila(stock::ui::VentanaComprobante& w, int i) { return grilla(w).row(i); }
    QString pie(stock::ui::VentanaComprobante& w, int item) { return grilla(w).column(item)->footerText(); }
    // A line typed into the grid as the user types its cells.
    void linea(
        stock::ui::VentanaComprobante& w, int i, const QString& alimento, const QString& kg, const QString& precio)
    {
        // An edit returns false when the grid refuses it, as with a name that is no feed's. ASSERT
        // leaves just this helper, not the calling test, so a refused cell marks the test as
        // failed while its later steps still run.
        ASSERT_TRUE(grilla(w).editValue(fila(w, i), LDescripcion, alimento));
        ASSERT_TRUE(grilla(w).editValue(fila(w, i), LCantidad, kg));
        ASSERT_TRUE(grilla(w).editValue(fila(w, i), LPrecio, precio));
    }
    void insertar(stock::ui::VentanaComprobante& w, int i)
    {
        // Emits the signal a click on the insert button sends. The new line goes below line i, so
        // after insertar(w, 0) the next one is typed at index 1.
        emit w.report()->buttonClicked(fila(w, i), LQuitar + 1, 0);
    }
    // Leaves the number field for the description, as the user does.
    void salirDelNumero(QWidget& w)
    {
        // The check of the number hangs on losing the focus, so the field must really have had it.
        // The window has to be shown first, and both changes are waited for because the window
        // system delivers them later.
        auto* n = get<QLineEdit>(w, "TxtComp");
        n->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return n->hasFocus(); }));
        get<QLineEdit>(w, "TxtDesc")->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !n->hasFocus(); }));
    }
    int filas(const QString& sql) { return int(conn().scalar(sql).toInt()); }
    Feedlot f;
};

} // namespace

// The request's key stays the same in the three rounds and the option alone picks the kind. The
// numbering depends on the kind: the stored count 4 gives 5 for a count, a production starts at 1,
// and a purchase shows an empty mask because its number comes from the supplier's paper.
TEST_F(Pantalla, TheRibbonsKeysOpenTheirKindWithItsNumber)
{
    f.addComprobante({ Tipo::Recuento, QStringLiteral("00000004"), Feedlot::kDia, { { f.ids().maiz, 10, 1 } } });
    stock::registerScreens(screens());
    test::ScriptedServicesScope s;
    struct Caso {
        const char* opcion;
        const char* rotulo;
        const char* numero;
    };
    for (const Caso& k : { Caso { "OptRec", "N de Operacion:", "00000005" },
             Caso { "OptProd", "N de Operacion:", "00000001" }, Caso { "OptCompra", "Remito N°:", "____-________" } }) {
        SCOPED_TRACE(k.opcion);
        ScreenRequest q;
        // A non-modal open returns at once, so the window can be found among the top-level widgets
        // and inspected.
        q.modal = false;
        q.key = QStringLiteral("recuento");
        q.windowIcon = 48;
        q.option = QString::fromLatin1(k.opcion);
        q.connection = &conn();
        ASSERT_TRUE(screens().open(QStringLiteral("FrmStockIn"), q));
        stock::ui::FrmStockIn* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<stock::ui::FrmStockIn*>(top); x && x->isVisible())
                w = x;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ingreso de Stock"));
        EXPECT_FALSE(w->windowIcon().isNull());
        EXPECT_TRUE(get<QRadioButton>(*w, k.opcion)->isChecked());
        // The label and number texts are converted from UTF-8 because "N°" is not plain ASCII; the
        // object names are, so Latin-1 will do for them.
        EXPECT_EQ(get<QLabel>(*w, "Label6")->text(), QString::fromUtf8(k.rotulo));
        EXPECT_EQ(get<QLineEdit>(*w, "TxtComp")->displayText(), QString::fromUtf8(k.numero));
        EXPECT_EQ(get<QDateEdit>(*w, "DT")->date(), Feedlot::kDia);
        EXPECT_EQ(grilla(*w).recordCount(), 1);
        w->close();
        // Closing merely hides the window. It is deleted too, so that the next round cannot find
        // it.
        delete w;
    }
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST_F(Pantalla, LinesComputeTheirTotalsAndFooters)
{
    test::ScriptedServicesScope s;
    stock::ui::FrmStockIn w(conn());
    // The keypad's "." is the decimal comma.
    linea(w, 0, QStringLiteral("Maiz"), QStringLiteral("1.5"), QStringLiteral("10"));
    // A lone point is read as the decimal sign, so "1.5" is 1,50 and not 15. In "1.000,25" below,
    // where a comma follows, the point separates thousands.
    EXPECT_EQ(fila(w, 0)->record()->text(LCantidad), QStringLiteral("1,50"));
    EXPECT_EQ(fila(w, 0)->record()->text(LTotal), QStringLiteral("15,00"));
    // The line stores the id of the feed besides its name.
    EXPECT_EQ(fila(w, 0)->record()->text(6), QString::number(f.ids().maiz));
    insertar(w, 0);
    linea(w, 1, QStringLiteral("Soja"), QStringLiteral("1.000,25"), QStringLiteral("300"));
    // The footers add their columns: 1.50 + 1000.25 = 1001.75 kg. The price footer is a plain sum
    // too, 10 + 300 = 310, not an average. The totals are 1.5 x 10 = 15 and 1000.25 x 300 =
    // 300075, together 300090.
    EXPECT_EQ(pie(w, LCantidad), QStringLiteral("1.001,75 Kg"));
    EXPECT_EQ(pie(w, LPrecio), QStringLiteral("$ 310,00"));
    EXPECT_EQ(pie(w, LTotal), QStringLiteral("$ 300.090,00"));

    // A description that is no feed's is refused and the line keeps its feed.
    EXPECT_FALSE(grilla(w).editValue(fila(w, 1), LDescripcion, QStringLiteral("Pasto")));
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El alimento seleccionado acaba de ser eliminado"));
    EXPECT_EQ(s.messages->last().title, programTitle());
    EXPECT_EQ(fila(w, 1)->record()->text(LDescripcion), QStringLiteral("Soja"));

    // Deleting a line: the footers follow once the timer has run.
    emit w.report()->buttonClicked(fila(w, 1), LQuitar, 0);
    EXPECT_EQ(grilla(w).recordCount(), 1);
    // Right after the click the line is gone but the footer still has the old sum; reading it
    // without waiting gives 1.001,75 instead of 1,50.
    EXPECT_EQ(pie(w, LCantidad), QStringLiteral("1.001,75 Kg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pie(w, LCantidad) == QStringLiteral("1,50 Kg"); }, 1000));
    EXPECT_EQ(pie(w, LTotal), QStringLiteral("$ 15,00"));
    // The last line deleted leaves an empty one to type into.
    emit w.report()->buttonClicked(fila(w, 0), LQuitar, 0);
    // The grid does not drop below one line, since without a line there would be no insert button
    // left to add one.
    EXPECT_EQ(grilla(w).recordCount(), 1);
    EXPECT_TRUE(fila(w, 0)->record()->text(LDescripcion).isEmpty());
}

// Two feeds of one name: the line takes the one picked in the grid's drop-down.
TEST_F(Pantalla, TheLineKeepsTheFeedPickedAmongFeedsOfOneName)
{
    const qint64 otroMaiz = f.addAlimento({ .nombre = QStringLiteral("Maiz"), .ms = 0.86 });
    test::ScriptedServicesScope s;
    stock::ui::FrmStockIn w(conn());
    // The drop-down editor and its popup need a window that is really on the screen, hence the
    // wait for its exposure.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(w.report()->editCell(fila(w, 0), LDescripcion));
    // The open editor is a child of the tree's viewport and is found there by its object name.
    auto* lista = w.report()->treeView()->viewport()->findChild<QComboBox*>(QStringLiteral("gridDropDown"));
    ASSERT_NE(lista, nullptr);
    // The entries carry the food's id as data. It is the one thing that tells the two Maiz apart,
    // since their texts are equal.
    const int i = lista->findData(otroMaiz);
    // The picked feed must come after its namesake. A lookup by text finds the first match, so
    // with the reverse order a screen that resolves by name would pass unnoticed.
    ASSERT_GT(i, lista->findText(QStringLiteral("Maiz"))) << "the other feed of that name comes first";
    // The popup opens from the event loop, so it is waited for before a row is chosen in it.
    QTRY_VERIFY_WITH_TIMEOUT(lista->view()->isVisible(), 2000);
    lista->view()->setCurrentIndex(lista->model()->index(i, 0));
    QTest::keyClick(lista->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(fila(w, 0)->record()->text(LDescripcion), QStringLiteral("Maiz"));
    // The name would look right for either feed; the id shows which one was stored.
    EXPECT_EQ(fila(w, 0)->record()->text(6), QString::number(otroMaiz));
    EXPECT_TRUE(s.messages->shown.empty());
}

// Saves in three attempts. The first stops at the missing number. The second meets a number
// another purchase has, and is given up at the question. The third repeats it and accepts. The
// screen keeps its line between the attempts, so Soja is typed once.
TEST_F(Pantalla, APurchaseIsSavedAfterItsChecksAndQuestions)
{
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000010"), Feedlot::kDia, { { f.ids().maiz, 10, 1 } } });
    test::ScriptedServicesScope s;
    stock::ui::FrmStockIn w(conn());
    w.elegirOpcion(QStringLiteral("OptCompra"));
    linea(w, 0, QStringLiteral("Soja"), QStringLiteral("500"), QStringLiteral("320"));
    get<QPushButton>(w, "cmdgrabar")->click();
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Debe ingresar el Remito N°:"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Sin Remito N°:"));

    auto* numero = get<vf::ui::CampoComprobante>(w, "TxtComp");
    numero->setText(QStringLiteral("0001-00000010"));
    get<QLineEdit>(w, "TxtDesc")->setText(QStringLiteral("Compra de soja"));
    // The number is a purchase's already: the warning, then the question; No keeps everything.
    s.messages->answer(MsgResult::Ok);
    // Answers are used up in the order they are queued: Ok for the warning, No for the question
    // after it.
    s.messages->answer(MsgResult::No);
    get<QPushButton>(w, "cmdgrabar")->click();
    // One message from the first attempt plus the warning and the question of this one.
    ASSERT_EQ(s.messages->shown.size(), 3u);
    EXPECT_EQ(s.messages->shown[1].text, QStringLiteral("Ya existe una compra con el mismo numero"));
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("recuerde que si continua duplicar")));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(filas(QStringLiteral("select count(*) from Movimientos_stock")), 1);

    s.messages->answer(MsgResult::Ok);
    s.messages->answer(MsgResult::Yes);
    get<QPushButton>(w, "cmdgrabar")->click();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Comprobante Registrado Correctamente"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Comprobante Guardado"));
    // A repeated number is allowed after the question, so two purchases now share it; the totals
    // single out the new one. They are stored as the footers show them, with unit and currency
    // sign: 500 x 320 = 160000.
    EXPECT_EQ(filas(QStringLiteral("select count(*) from Movimientos_stock where N_operacion = '0001-00000010' and "
                                   "totkg = '500,00 Kg' and totpre = '$ 160.000,00'")),
        1);
    // Cleared for the next one, of the same kind.
    EXPECT_EQ(numero->displayText(), QStringLiteral("____-________"));
    EXPECT_TRUE(get<QLineEdit>(w, "TxtDesc")->text().isEmpty());
    EXPECT_EQ(grilla(w).recordCount(), 1);
    // The footers are cleared together with the lines, so the next voucher does not start from the
    // sums of the last one.
    EXPECT_EQ(pie(w, LCantidad), QStringLiteral("0,00 Kg"));
}

TEST_F(Pantalla, AModificationLoadsTheVoucherAndStaysOneAfterCancelar)
{
    const qint64 id = f.addComprobante({ Tipo::Produccion, QStringLiteral("00000003"), Feedlot::kDia.addDays(-2),
        { { f.ids().maiz, 100, 1.5 }, { f.ids().soja, 40, 2 } } });
    test::ScriptedServicesScope s;
    {
        stock::ui::FrmStockIn w(conn());
        // Setting the id switches the screen to modification and loads the voucher.
        w.setId_Movimiento_Modif(id);
        w.show();
        EXPECT_EQ(w.Modo_Movimiento(), QStringLiteral("modificar"));
        EXPECT_TRUE(get<QRadioButton>(w, "OptProd")->isChecked());
        EXPECT_EQ(get<QLineEdit>(w, "TxtComp")->text(), QStringLiteral("00000003"));
        EXPECT_EQ(get<QLineEdit>(w, "TxtDesc")->text(), QStringLiteral("Produccion"));
        EXPECT_EQ(get<QDateEdit>(w, "DT")->date(), Feedlot::kDia.addDays(-2));
        ASSERT_EQ(grilla(w).recordCount(), 2);
        EXPECT_EQ(fila(w, 1)->record()->text(LDescripcion), QStringLiteral("Soja"));
        // Recomputed from the loaded lines: 100 x 1.5 + 40 x 2 = 230.
        EXPECT_EQ(pie(w, LTotal), QStringLiteral("$ 230,00"));
        // Leaving its own number warns of nothing.
        salirDelNumero(w);
        EXPECT_TRUE(s.messages->shown.empty());

        get<QPushButton>(w, "cmdcancelar")->click();
        // Cancelling empties the form but not the mode: the next save still rewrites the loaded
        // voucher. The proposed number is the next of its kind, 4 after 3.
        EXPECT_EQ(w.Modo_Movimiento(), QStringLiteral("modificar"));
        EXPECT_EQ(grilla(w).recordCount(), 1);
        EXPECT_EQ(get<QLineEdit>(w, "TxtComp")->text(), QStringLiteral("00000004"));
        linea(w, 0, QStringLiteral("Silo"), QStringLiteral("70"), QStringLiteral("0"));
        get<QLineEdit>(w, "TxtDesc")->setText(QStringLiteral("Produccion corregida"));
        s.messages->answer(MsgResult::Yes);
        get<QPushButton>(w, "cmdgrabar")->click();
        // The question is the last message: a modification closes the screen with Accepted instead
        // of reporting success and clearing for another voucher.
        EXPECT_EQ(s.messages->last().text, QStringLiteral("¿Desea modificar los datos?"));
        EXPECT_EQ(w.result(), int(QDialog::Accepted));
        // The id returns to 0 once the voucher is saved, so it is no longer marked for
        // modification.
        EXPECT_EQ(w.Id_Movimiento_Modif(), 0);
    }
    const auto g = Leer_Comprobante(conn(), id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->descripcion, QStringLiteral("Produccion corregida"));
    // The stored lines are replaced, not merged: Maiz and Soja are gone and the Silo line typed
    // after cancelling is the one left.
    ASSERT_EQ(g->lineas.size(), 1u);
    EXPECT_EQ(g->lineas[0].idAlimento, f.ids().silo);
    // Still one heading, so the save updated the voucher and did not add a second.
    EXPECT_EQ(filas(QStringLiteral("select count(*) from Movimientos_stock")), 1);

    // The archive's way: the count saved without a question, the screen closed without a message.
    stock::ui::FrmStockIn w(conn());
    // In this mode the save neither asks nor reports. Fields and lines are filled by code, the
    // totals are computed, and the result Accepted tells the caller that the count was stored.
    w.setAjuste_Archivado(1);
    w.elegirOpcion(QStringLiteral("OptRec"));
    get<QLineEdit>(w, "TxtDesc")->setText(QStringLiteral("Ajuste por Backup al 16/03/2024"));
    linea(w, 0, QStringLiteral("Maiz"), QStringLiteral("1234"), QStringLiteral("0"));
    w.Totalizar();
    // The messages of the first screen are still in the list, so the check compares its size
    // before and after.
    const size_t antes = s.messages->shown.size();
    w.CmdGrabar_Click();
    EXPECT_EQ(s.messages->shown.size(), antes);
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(filas(QStringLiteral("select count(*) from Movimientos_stock where recuento <> 0")), 1);
}

// Covers the two questions an exit can raise on saving. Within the stock it is the usual one;
// above it, a question with the stock figures takes its place. In both cases the user is asked
// once.
TEST_F(Pantalla, AnExitProposesTheSharedNumberAndAsksOnlyOnce)
{
    // 1000 kilos counted, 565 loaded into the mixers.
    f.addComprobante(
        { Tipo::Recuento, QStringLiteral("00000012"), Feedlot::kDia.addDays(-1), { { f.ids().maiz, 1000, 1 } } });
    test::ScriptedServicesScope s;
    stock::ui::FrmStockOut w(conn());
    w.show();
    // The window is made active because the focus moves in salirDelNumero depend on it.
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Egreso de Stock por Recuento"));
    EXPECT_EQ(get<QLabel>(w, "Label6")->text(), QStringLiteral("N° de Operacion:"));
    auto* numero = get<QLineEdit>(w, "TxtComp");
    // Exits and counts draw on one sequence, so the count 12 leads to 13 even though no exit
    // exists yet.
    EXPECT_EQ(numero->text(), QStringLiteral("00000013"));
    EXPECT_TRUE(numero->inputMask().isEmpty());

    // A count's number: the count wording on leaving the field.
    numero->setText(QStringLiteral("12"));
    salirDelNumero(w);
    // On leaving the field the number is padded to eight digits before it is compared; the bare
    // "12" would not match the stored "00000012".
    EXPECT_EQ(numero->text(), QStringLiteral("00000012"));
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Ya existe un recuento con el mismo numero"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("ya existe esta numeracion"));

    get<QLineEdit>(w, "TxtDesc")->setText(QStringLiteral("Merma de maiz"));
    linea(w, 0, QStringLiteral("Maiz"), QStringLiteral("40"), QStringLiteral("0"));
    s.messages->answer(MsgResult::Yes);
    get<QPushButton>(w, "cmdgrabar")->click();
    // The duplicate warning on leaving the field, the question, and the confirmation. Saving does
    // not repeat the warning, although the number is still the count's.
    ASSERT_EQ(s.messages->shown.size(), 3u);
    EXPECT_EQ(s.messages->shown[1].text, QStringLiteral("¿Desea guardar los datos?"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Comprobante Registrado Correctamente"));
    // An exit is stored with both flags set, so a query for counts alone must also exclude the
    // rows with egreso.
    EXPECT_EQ(filas(QStringLiteral("select count(*) from Movimientos_stock where egreso <> 0 and recuento <> 0 and "
                                   "N_operacion = '00000012'")),
        1);
    // The next number of the shared sequence: the exit saved last on today's date.
    EXPECT_EQ(numero->text(), QStringLiteral("00000013"));

    // Above the stock that is left: asked with that stock, in place of the usual question.
    const auto egresos
        = [&] { return filas(QStringLiteral("select count(*) from Movimientos_stock where egreso <> 0")); };
    get<QLineEdit>(w, "TxtDesc")->setText(QStringLiteral("Merma de maiz"));
    // The stock left is 1000 counted - 565 loaded - 40 from the first exit = 395 kg, less than the
    // 500 typed.
    linea(w, 0, QStringLiteral("Maiz"), QStringLiteral("500"), QStringLiteral("0"));
    // Forgets the earlier messages, so that the size checked next counts this attempt alone.
    s.messages->shown.clear();
    s.messages->answer(MsgResult::No);
    get<QPushButton>(w, "cmdgrabar")->click();
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("El egreso supera el stock:\nMaiz: egreso 500,00 Kg, stock actual 395,00 Kg\n¿Desea grabar el "
                       "egreso de todos modos?"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(egresos(), 1);
    // Nothing is typed again: the refusal left the form as it was. Going above the stock is
    // permitted once the user confirms it.
    s.messages->answer(MsgResult::Yes);
    get<QPushButton>(w, "cmdgrabar")->click();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Comprobante Registrado Correctamente"));
    EXPECT_EQ(egresos(), 2);
}
