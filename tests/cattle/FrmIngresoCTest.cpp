// The purchase intake window offscreen: its defaults, the line block and the save.
#include "cattle/ui/FrmIngresoC.h"
#include "cattle/ui/Screens.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;

namespace {

// Drives the intake window through its child widgets, found by object name, and checks the stored
// notes through the connection the window uses.
class Ingreso : public ::testing::Test {
protected:
    void SetUp() override { screens().clear(); }
    // The screen registry and the session are shared by the whole process, so what a test left in
    // them is reset before the next one.
    void TearDown() override
    {
        screens().clear();
        session().modoRemito = 0;
    }
    db::Connection& conn() { return f.conn(); }
    // Finds a child by type and object name. A missing one fails the test with the name printed;
    // the callers use the pointer without a check, so the name must exist.
    template <class T> T* get(QWidget& w, const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    QString text(QWidget& w, const char* name) { return get<QLineEdit>(w, name)->text(); }
    // Picks an entry by its text as a user would: setCurrentIndex() alone does not send
    // activated(), so it is sent here. An unknown text stops at the ASSERT before it becomes index
    // -1.
    void elegir(QWidget& w, const char* combo, const QString& texto)
    {
        QComboBox* b = get<QComboBox>(w, combo);
        const int i = b->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        b->setCurrentIndex(i);
        emit b->activated(i);
    }
    // Typed as the user types: the arithmetic follows each key.
    void escribir(QWidget& w, const char* campo, const QString& texto)
    {
        QLineEdit* e = get<QLineEdit>(w, campo);
        // Selecting the old text makes the first key replace it. Real key clicks are used because
        // setText() sends no textEdited(), and the kilos would not follow.
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    void click(QWidget& w, const char* name) { get<QPushButton>(w, name)->click(); }
    // A complete line of `cabezas` heads with the total typed.
    void linea(QWidget& w, const QString& corral, const char* cabezas, const char* total, const char* tropa = "T-500")
    {
        get<QLineEdit>(w, "TxtTrop")->setText(QString::fromLatin1(tropa));
        elegir(w, "CmbCat", QStringLiteral("Novillo"));
        elegir(w, "CmbCorral", corral);
        // Heads before the total: the window divides the total typed last by the heads already
        // there, so 3 and 1000 give 333 a head, and the total stays as typed.
        escribir(w, "TxtCcab", QString::fromLatin1(cabezas));
        escribir(w, "TxtKTot", QString::fromLatin1(total));
        click(w, "CmdAdd");
    }
    QTreeWidget* lista(QWidget& w) { return get<QTreeWidget>(w, "List"); }
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }
    test::SmallFeedlot f;
};

TEST_F(Ingreso, OpensWithItsDefaultsAndTheNextNumber)
{
    // A stored purchase numbered 150 under 0002: the window must propose 151 and keep the 0002.
    f.addRemitoCompra({ QStringLiteral("0002-00000150"), QDate(2024, 3, 1), f.ids().haciendaSur,
        { { QStringLiteral("4"), QStringLiteral("T-400"), f.ids().ternero, 10, 170 } } });
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Remito Compra"));
    EXPECT_EQ(get<QLineEdit>(w, "Txtrem")->displayText(), QStringLiteral("0002-00000151"));
    // A fixed day and not the computer's date, so the result does not depend on when the test
    // runs.
    EXPECT_EQ(get<QDateEdit>(w, "DT")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(get<QComboBox>(w, "CmbSex")->currentText(), QStringLiteral("Mixto"));
    EXPECT_EQ(get<QComboBox>(w, "CmbEstado")->currentText(), QStringLiteral("Bueno"));
    // For pens and categories the first entry is a heading, not a choice; the owner, by contrast,
    // starts on a real one, "Propio".
    EXPECT_EQ(get<QComboBox>(w, "CmbCorral")->currentText(), QStringLiteral("Corrales Cargados"));
    EXPECT_EQ(get<QComboBox>(w, "CmbCat")->currentText(), QStringLiteral("Categorias Cargadas"));
    EXPECT_EQ(get<QComboBox>(w, "Cmbhot")->currentText(), QStringLiteral("Propio"));
    EXPECT_EQ(text(w, "TxtRaza"), QStringLiteral("Default"));
    EXPECT_EQ(text(w, "txtEng"), QStringLiteral("0"));
    // Windows not registered cannot be opened.
    EXPECT_FALSE(get<QPushButton>(w, "CmdProv")->isEnabled());
    // SetUp emptied the registry, so none of these windows can be opened and their buttons are
    // disabled.
    EXPECT_FALSE(get<QPushButton>(w, "CmdLocalidad")->isEnabled());
    EXPECT_FALSE(get<QPushButton>(w, "CmdCat")->isEnabled());
    EXPECT_TRUE(s.messages->shown.empty());
}

// As with the sale window, two pens share a name and the id must decide which one receives the
// animals.
TEST_F(Ingreso, ALineGoesToThePenChosenAmongPensOfOneName)
{
    f.addRodeo({ QStringLiteral("10"), QStringLiteral("Corral 4"), f.ids().ternero, f.ids().recria, f.ids().sur });
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    auto* corrales = get<QComboBox>(w, "CmbCorral");
    const int diez = corrales->findData(QStringLiteral("10"));
    // The added pen comes after its namesake, so a lookup by name would give pen 4 and the check
    // on idCor would fail.
    ASSERT_GT(diez, corrales->findText(QStringLiteral("Corral 4")));
    linea(w, QStringLiteral("Corral 1"), "3", "1000");
    corrales->setCurrentIndex(diez);
    emit corrales->activated(diez);
    // Only the quantities are typed again: batch number and category stay from the line before,
    // heads and kilos were reset.
    escribir(w, "TxtCcab", QStringLiteral("3"));
    escribir(w, "TxtKTot", QStringLiteral("1000"));
    click(w, "CmdAdd");
    ASSERT_EQ(w.lineas().size(), 2u);
    // The name is the same for both pens, so it is the id that shows where the line goes.
    EXPECT_EQ(w.lineas()[1].linea.idCor, QStringLiteral("10"));
    EXPECT_EQ(w.lineas()[1].corral, QStringLiteral("Corral 4"));
}

// The field holds two parts under a mask. They are padded with zeros when the field is left, and
// the number is then looked up among the stored notes.
TEST_F(Ingreso, TheNumberFieldPadsItsPartsAndWarnsWhenLeft)
{
    f.addRemitoCompra({ QStringLiteral("0012-00000123"), QDate(2024, 3, 1), f.ids().haciendaSur, {} });
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    w.show();
    // The field reacts to getting and losing focus, which needs a window that is shown and active.
    QApplication::setActiveWindow(&w);
    auto* rem = get<QLineEdit>(w, "Txtrem");
    rem->setFocus();
    // Waits for the focus and also for the selection of the whole text, so that a late selection
    // cannot disturb the typing that follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rem->hasFocus() && rem->selectedText() == rem->text(); }));
    rem->setText(QString());
    // With the text empty and the cursor at the start, the keys fill the mask from its first
    // place.
    rem->setCursorPosition(0);
    QTest::keyClicks(rem, QStringLiteral("12"));
    QTest::keyClick(rem, Qt::Key_Return); // on to the number part
    // Position 5 is the first digit of the second part: four digits at 0 to 3, the hyphen at 4.
    EXPECT_EQ(rem->selectionStart(), 5);
    QTest::keyClicks(rem, QStringLiteral("123"));
    // While the field has the focus the parts stay as typed, with underscores in the free places.
    EXPECT_EQ(rem->displayText(), QStringLiteral("12__-123_____"));
    // Leaving pads 12 to 0012 and 123 to 00000123. That is the number stored at the start of the
    // test, hence the warning.
    get<QLineEdit>(w, "TxtOrig")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rem->hasFocus(); }));
    EXPECT_EQ(rem->displayText(), QStringLiteral("0012-00000123"));
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Remito Existente"));
    // Letters are no number.
    rem->setFocus();
    // The letter brings up the box at once, without waiting for the field to be left.
    QTest::keyClicks(rem, QStringLiteral("a"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
    // An empty field reads "0000-00000000".
    rem->setText(QString());
    get<QLineEdit>(w, "TxtOrig")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rem->hasFocus(); }));
    EXPECT_EQ(rem->displayText(), QStringLiteral("0000-00000000"));
}

// One line from typing to the list: the kilos calculated, the refusals, what is cleared and what
// stays, and the limits on heads and kilos.
TEST_F(Ingreso, KilosFollowTheTypedFieldsAndALineIsTakenIn)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    elegir(w, "CmbCat", QStringLiteral("Ternero"));
    // Choosing the category is enough to change this field from its initial "0".
    EXPECT_EQ(text(w, "txtEng"), QStringLiteral("0,90"));
    escribir(w, "TxtCcab", QStringLiteral("3"));
    escribir(w, "TxtKTot", QStringLiteral("1000"));
    // 1000 / 3 = 333,33, shown as whole kilos.
    EXPECT_EQ(text(w, "TxtKCab"), QStringLiteral("333"));
    escribir(w, "TxtKCab", QStringLiteral("333"));
    // The field typed last wins: 3 x 333 = 999 replaces the 1000 typed before.
    EXPECT_EQ(text(w, "TxtKTot"), QStringLiteral("999"));
    // A total typed with no heads leaves the kilos per head, and no box opens.
    escribir(w, "TxtCcab", QStringLiteral("0"));
    escribir(w, "TxtKTot", QStringLiteral("500"));
    // With 0 heads there is nothing to divide by, so the 333 from before is left alone.
    EXPECT_EQ(text(w, "TxtKCab"), QStringLiteral("333"));
    EXPECT_TRUE(s.messages->shown.empty());

    // The pen box's heading is no pen.
    get<QLineEdit>(w, "TxtTrop")->setText(QStringLiteral("T-500"));
    escribir(w, "TxtCcab", QStringLiteral("3"));
    escribir(w, "TxtKTot", QStringLiteral("1000"));
    click(w, "CmdAdd");
    // The pen was never chosen, so the box still stands on its heading. Heads, total and batch are
    // valid, which leaves the pen as the one reason to refuse.
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("El Corral seleccionado no existe")));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Ingreso de Hacienda"));
    EXPECT_EQ(lista(w)->topLevelItemCount(), 0);

    elegir(w, "CmbCorral", QStringLiteral("Corral 4"));
    elegir(w, "Cmbhot", QStringLiteral("ESTANCIA LA PAZ"));
    // The refusal kept what was typed: with pen and owner chosen, the same line now goes in.
    click(w, "CmdAdd");
    ASSERT_EQ(lista(w)->topLevelItemCount(), 1);
    const QTreeWidgetItem* it = lista(w)->topLevelItem(0);
    EXPECT_EQ(it->text(w.ColCorral), QStringLiteral("Corral 4"));
    // Pen and owner are kept by id as well as by name, so the save does not depend on names that
    // may repeat.
    EXPECT_EQ(it->text(w.ColIdCorral), QStringLiteral("4"));
    EXPECT_EQ(it->text(w.ColKgCab), QStringLiteral("333"));
    EXPECT_EQ(it->text(w.ColKgTot), QStringLiteral("1000"));
    EXPECT_EQ(it->text(w.ColHotelero), QStringLiteral("ESTANCIA LA PAZ"));
    EXPECT_EQ(it->text(w.ColIdHot), QString::number(f.ids().laPaz));
    // Sex, breed and the quantities start again; the rest stays for the next line.
    EXPECT_EQ(get<QComboBox>(w, "CmbSex")->currentText(), QStringLiteral("Mixto"));
    EXPECT_EQ(text(w, "TxtRaza"), QStringLiteral("Default"));
    EXPECT_EQ(text(w, "TxtCcab"), QStringLiteral("0"));
    EXPECT_EQ(text(w, "TxtKTot"), QStringLiteral("0"));
    EXPECT_EQ(text(w, "TxtTrop"), QStringLiteral("T-500"));
    EXPECT_EQ(get<QComboBox>(w, "CmbCorral")->currentText(), QStringLiteral("Corral 4"));
    EXPECT_EQ(text(w, "txtEng"), QStringLiteral("0,90"));
    EXPECT_EQ(get<QComboBox>(w, "Cmbhot")->currentText(), QStringLiteral("ESTANCIA LA PAZ"));

    // Heads are whole numbers: "1.200" is twelve hundred.
    escribir(w, "TxtCcab", QStringLiteral("1.200"));
    escribir(w, "TxtKCab", QStringLiteral("200"));
    // 1200 x 200 = 240.000. Reading "1.200" as 1,2 heads would give 240 instead.
    EXPECT_EQ(text(w, "TxtKTot"), QStringLiteral("240.000"));
    click(w, "CmdAdd");
    ASSERT_EQ(w.lineas().size(), 2u);
    EXPECT_EQ(w.lineas()[1].linea.cabezas, 1200);
    // A fraction of a head is no number of heads.
    escribir(w, "TxtCcab", QStringLiteral("1,5"));
    escribir(w, "TxtKCab", QStringLiteral("200"));
    click(w, "CmdAdd");
    // "1,5" is refused as if no heads had been given and is not rounded to 1 or 2.
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Especifique la cantidad de cabezas a ingresar"));
    ASSERT_EQ(w.lineas().size(), 2u);
    EXPECT_EQ(w.lineas()[1].linea.kgTot, 240000); // kept beside its text, never read back from "240.000"
    // Kilos a head beyond what this installation allows.
    session().limites.kgCabMaximo = 600;
    escribir(w, "TxtCcab", QStringLiteral("2"));
    // One step over the limit set above: 650 kilos a head against 600.
    escribir(w, "TxtKCab", QStringLiteral("650"));
    click(w, "CmdAdd");
    // Reset right after the click, before the checks, because the session outlives this test and
    // other tests would meet the limit.
    session().limites = {};
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("Kg/ Cabezas: 650 Kg por cabeza")));
    EXPECT_EQ(w.lineas().size(), 2u);
}

// A double click loads a line into the fields; the next "Ingresar" writes it back to its place
// instead of adding one.
TEST_F(Ingreso, ADoubleClickedLineIsWrittenBackInPlace)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    linea(w, QStringLiteral("Corral 3"), "10", "2000", "T-1");
    linea(w, QStringLiteral("Corral 4"), "5", "1500", "T-2");
    ASSERT_EQ(lista(w)->topLevelItemCount(), 2);
    lista(w)->setCurrentItem(lista(w)->topLevelItem(0));
    // The signal is sent by hand in place of a real double click. The current item is set first,
    // as a click would have done.
    emit lista(w)->itemDoubleClicked(lista(w)->topLevelItem(0), 0);
    EXPECT_TRUE(w.editandoLinea());
    // The list takes no input until the line is written back or removed, so a second line cannot
    // be opened over the first.
    EXPECT_FALSE(lista(w)->isEnabled());
    EXPECT_EQ(text(w, "TxtTrop"), QStringLiteral("T-1"));
    EXPECT_EQ(get<QComboBox>(w, "CmbCorral")->currentText(), QStringLiteral("Corral 3"));
    // 2000 / 10 = 200 kilos a head, worked out when the line was entered.
    EXPECT_EQ(text(w, "TxtKCab"), QStringLiteral("200"));
    escribir(w, "TxtCcab", QStringLiteral("12"));
    // 12 x 200 = 2.400: new heads keep the kilos a head and change the total.
    EXPECT_EQ(text(w, "TxtKTot"), QStringLiteral("2.400"));
    click(w, "CmdAdd");
    // Still two lines: the first was replaced where it stood and T-2 was not touched.
    ASSERT_EQ(lista(w)->topLevelItemCount(), 2);
    EXPECT_FALSE(w.editandoLinea());
    EXPECT_TRUE(lista(w)->isEnabled());
    EXPECT_EQ(w.lineas()[0].linea.cabezas, 12);
    EXPECT_EQ(w.lineas()[0].linea.kgTot, 2400);
    EXPECT_EQ(w.lineas()[1].linea.nTropa, QStringLiteral("T-2"));

    // Removing the line being edited: the next "Ingresar" adds one.
    lista(w)->setCurrentItem(lista(w)->topLevelItem(1));
    emit lista(w)->itemDoubleClicked(lista(w)->topLevelItem(1), 0);
    // Removing must also end the editing. Otherwise the list would stay disabled and the next line
    // would be written over one that no longer exists.
    click(w, "CmdEliminar");
    EXPECT_EQ(lista(w)->topLevelItemCount(), 1);
    EXPECT_TRUE(lista(w)->isEnabled());
    linea(w, QStringLiteral("Corral 4"), "5", "1500", "T-3");
    EXPECT_EQ(lista(w)->topLevelItemCount(), 2);

    // "Cancelar" empties the note and proposes the number again.
    click(w, "cmdcancelar");
    EXPECT_EQ(lista(w)->topLevelItemCount(), 0);
    EXPECT_TRUE(text(w, "TxtTrop").isEmpty());
    EXPECT_EQ(get<QComboBox>(w, "CmbCat")->currentText(), QStringLiteral("Categorias Cargadas"));
    // Nothing was stored in this test, so the number proposed again is still the first.
    EXPECT_EQ(get<QLineEdit>(w, "Txtrem")->displayText(), QStringLiteral("0001-00000001"));
}

// Saves a note of two lines: refused at the summary, then stored with its batches and the pen's
// heads, then a second note under a number already used.
TEST_F(Ingreso, GrabarStoresTheNoteAfterTheSummaryAndRecounts)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    auto* cli = get<QComboBox>(w, "CmbCli");
    elegir(w, "CmbCli", QStringLiteral("HACIENDA DEL SUR S.A."));
    get<QLineEdit>(w, "TxtPat")->setText(QStringLiteral("AB123CD"));
    linea(w, QStringLiteral("Corral 4"), "3", "1000", "T-1");
    linea(w, QStringLiteral("Corral 4"), "20", "3600", "T-2");
    // Entering lines resets parts of the window, and the supplier must not be one of them.
    ASSERT_EQ(cli->currentText(), QStringLiteral("HACIENDA DEL SUR S.A."));

    // No to the summary ends the save before anything is written; the lines stay for the second
    // attempt.
    s.messages->answer(MsgResult::No);
    click(w, "cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Agregar"));
    EXPECT_EQ(s.messages->last().buttons, MsgButtons::YesNo);
    // The summary groups pen, heads, category and kilos a head in capitals: 1000 / 3 gives the
    // 333.
    EXPECT_TRUE(s.messages->last().text.contains(QStringLiteral("CORRAL 4    3 NOVILLO 333Kg/Cab")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), 0);
    EXPECT_EQ(lista(w)->topLevelItemCount(), 2);

    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    // No settlement window here: no question after the save.
    EXPECT_EQ(s.messages->shown.size(), 2u);
    const db::Recordset h = conn().query(QStringLiteral("select ID, id_Prov, Des_Prov, Cuit, Loc, Remito, Patente "
                                                        "from Remitos_Carne"));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.at(0, 1).toInt(), f.ids().haciendaSur);
    EXPECT_EQ(h.at(0, 2).toString(), QStringLiteral("HACIENDA DEL SUR S.A."));
    // CUIT and locality were not typed: they came with the supplier chosen.
    EXPECT_EQ(h.at(0, 3).toString(), QStringLiteral("30-71234567-1"));
    EXPECT_EQ(h.at(0, 4).toInt(), f.ids().pergamino);
    EXPECT_EQ(h.at(0, 5).toString(), QStringLiteral("0001-00000001"));
    EXPECT_EQ(h.at(0, 6).toString(), QStringLiteral("AB123CD"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_Rem_Carne")), 2);
    // ID_Ingreso ties a batch in a pen to the intake that brought it, so the two lines have made
    // two such batches.
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where ID_Ingreso > 0")), 2);
    // Corral 4 was empty: 3 + 20 = 23.
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '4'")), 23);
    // The window is ready for the next note.
    EXPECT_EQ(lista(w)->topLevelItemCount(), 0);
    EXPECT_TRUE(cli->currentText().isEmpty());
    EXPECT_EQ(get<QLineEdit>(w, "Txtrem")->displayText(), QStringLiteral("0001-00000002"));

    // The same number again: warned, and the note can still be stored.
    get<QLineEdit>(w, "Txtrem")->setText(QStringLiteral("0001-00000001"));
    elegir(w, "CmbCli", QStringLiteral("HACIENDA DEL SUR S.A."));
    linea(w, QStringLiteral("Corral 3"), "1", "200", "T-3");
    // Ok answers the warning about the repeated number, Yes the summary after it. The order
    // matters, as the answers are used in turn.
    s.messages->answer(MsgResult::Ok);
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    // Boxes 0 and 1 were the two summaries of the first note, so the warning is box 2.
    EXPECT_EQ(s.messages->shown[2].title, QStringLiteral("Remito Existente"));
    EXPECT_EQ(s.messages->shown[2].text,
        QStringLiteral("Ya existe un Remito con el numero 0001-00000001, con fecha 15/03/2024"));
    // The warning does not forbid: two notes now carry the same number.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), 2);
}

// Two refusals for missing data, then a failure of the database in the middle of the save, then
// the same note stored from the same window.
TEST_F(Ingreso, GrabarRefusesAndFailsWithoutWriting)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    linea(w, QStringLiteral("Corral 4"), "3", "1000");
    // The line is already in, so the empty number is the reason for the refusal.
    get<QLineEdit>(w, "Txtrem")->setText(QString());
    click(w, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("ingrese el numero de remito"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Ingreso de Hacienda"));

    get<QLineEdit>(w, "Txtrem")->setText(QStringLiteral("0001-00000009"));
    // With OptAct on, an activity is required in place of the supplier, and the message changes
    // with it.
    get<QRadioButton>(w, "OptAct")->click();
    click(w, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Especifique la Actividad"));
    EXPECT_EQ(s.messages->shown.size(), 2u);

    // An error after the header: the box names the save, nothing stays, the window keeps its lines.
    elegir(w, "CmbAct", QStringLiteral("Recria"));
    // A SQLite trigger that aborts each insert of a batch. The note is written before its batches,
    // so the save fails halfway and has something to undo.
    conn().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON detalle_rodeos "
                                        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    // The text begins with the database's own error, so just the ending, which names the procedure
    // and the window, is compared.
    EXPECT_TRUE(s.messages->last().text.endsWith(
        QStringLiteral(" en Procedimiento CmdGrabar_Click de Formulario FrmIngresoC")));
    EXPECT_TRUE(s.messages->last().title.startsWith(QStringLiteral("Error ")));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    // The header written before the failure is rolled back together with the lines.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_Rem_Carne")), 0);
    EXPECT_EQ(lista(w)->topLevelItemCount(), 1);
    EXPECT_FALSE(conn().inTransaction());

    // Without the failure the activity's note is stored with its id and no CUIT.
    conn().executeNative(QStringLiteral("DROP TRIGGER falla"));
    // The failed save left the window as it was, so one more Yes is enough and nothing is entered
    // again.
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    const db::Recordset h = conn().query(QStringLiteral("select id_Prov, Des_Prov, Cuit from Remitos_Carne"));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.at(0, 0).toInt(), f.ids().recria);
    EXPECT_EQ(h.at(0, 1).toString(), QStringLiteral("Recria"));
    EXPECT_TRUE(h.at(0, 2).toString().isEmpty());
}

TEST_F(Ingreso, ANoteWithoutSupplierOrLinesIsRefusedAndUsesNoNumber)
{
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    // Clears the boxes, clicks and expects one refusal. It also checks that no note was written
    // and that the proposed number has not moved on.
    const auto refusedWith = [&](const QString& texto) {
        s.messages->shown.clear();
        click(w, "cmdgrabar");
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, texto);
        EXPECT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), 0);
        EXPECT_EQ(get<QLineEdit>(w, "Txtrem")->displayText(), QStringLiteral("0001-00000001"));
    };
    refusedWith(QStringLiteral("Especifique el Proveedor"));
    // The farm itself is a supplier, though its number is 0.
    elegir(w, "CmbCli", QStringLiteral("Propio"));
    // "Propio" has id 0, which must not be read as "no supplier". The complaint moving on to the
    // missing lines shows that it was accepted.
    refusedWith(QStringLiteral("El remito no tiene tropas: ingrese al menos una con \"Ingresar\""));
    linea(w, QStringLiteral("Corral 4"), "3", "1000");
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    const db::Recordset h = conn().query(QStringLiteral("select id_Prov, Des_Prov from Remitos_Carne"));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.at(0, 0).toInt(), 0);
    EXPECT_EQ(h.at(0, 1).toString(), QStringLiteral("Propio"));
}

TEST_F(Ingreso, ThePersonsAndLocalitiesWindowsOpenUnderTheirCommandsAndTheListsFollow)
{
    // The profile may use the persons ("prov") and the intake ("rc"), under which the
    // localities window opens.
    screens().setAccessCheck([](const QString&, const ScreenRequest& r) {
        // The localities window has no key of its own here: it opens under the intake's "rc", so a
        // profile with these two keys can use both buttons.
        return r.key == QLatin1String("prov") || r.key == QLatin1String("rc");
    });
    QStringList abiertas;
    // Stands where the persons window would open and adds a person, as a user would there. The
    // intake window has to reload its lists when it returns.
    screens().add(QStringLiteral("FrmProveedores"), [&](const ScreenRequest& r) {
        abiertas << QStringLiteral("FrmProveedores ") + r.key;
        EXPECT_EQ(r.connection, &conn());
        // Marked as supplier and as owner, so it must turn up in both boxes. They list it in
        // capitals, "NUEVO PROVEEDOR".
        f.addPersona({ .razon = QStringLiteral("Nuevo Proveedor"), .proveedor = true, .hotelero = true });
    });
    screens().add(QStringLiteral("FrmLocalidades"), [&](const ScreenRequest& r) {
        abiertas << QStringLiteral("FrmLocalidades ") + r.key;
        f.addLocalidad(QStringLiteral("Junin"), QStringLiteral("Buenos Aires"));
        // The last argument blocks the locality, which must keep it out of the list.
        f.addLocalidad(QStringLiteral("Oculta"), QStringLiteral("Buenos Aires"), {}, {}, true);
    });
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    // The windows were registered before this one was built, so its buttons start enabled.
    ASSERT_TRUE(get<QPushButton>(w, "CmdProv")->isEnabled());
    ASSERT_TRUE(get<QPushButton>(w, "CmdLocalidad")->isEnabled());
    auto* cli = get<QComboBox>(w, "CmbCli");
    auto* loc = get<QComboBox>(w, "CmbLoc");
    elegir(w, "CmbCli", QStringLiteral("HACIENDA DEL SUR S.A."));
    // Choosing the supplier also chose its locality; the reloads below must not lose it.
    ASSERT_EQ(loc->currentText(), QStringLiteral("Pergamino"));

    // A person added there is listed as a supplier and as an owner; the one found stays.
    click(w, "CmdProv");
    EXPECT_GE(cli->findText(QStringLiteral("NUEVO PROVEEDOR")), 0);
    EXPECT_GE(get<QComboBox>(w, "Cmbhot")->findText(QStringLiteral("NUEVO PROVEEDOR")), 0);
    // The list was filled again under the chosen person, whose position may have changed, so the
    // choice has to be restored.
    EXPECT_EQ(cli->currentText(), QStringLiteral("HACIENDA DEL SUR S.A."));
    // A locality added there is listed under its province, a blocked one never; the one chosen stays.
    click(w, "CmdLocalidad");
    EXPECT_GE(loc->findText(QStringLiteral("Junin")), 0);
    EXPECT_LT(loc->findText(QStringLiteral("Oculta")), 0);
    EXPECT_EQ(loc->currentText(), QStringLiteral("Pergamino"));
    // Each window was opened once, in this order, under the command expected for it.
    EXPECT_EQ(abiertas, QStringList({ QStringLiteral("FrmProveedores prov"), QStringLiteral("FrmLocalidades rc") }));
    EXPECT_TRUE(s.messages->shown.empty());

    // The note still takes the person found and the locality chosen.
    linea(w, QStringLiteral("Corral 4"), "3", "1000");
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    const db::Recordset h = conn().query(QStringLiteral("select id_Prov, Loc from Remitos_Carne"));
    ASSERT_EQ(h.rowCount(), 1);
    // The ids stored are those of the person and the locality still chosen, so the reloads kept
    // more than the texts.
    EXPECT_EQ(h.at(0, 0).toInt(), f.ids().haciendaSur);
    EXPECT_EQ(h.at(0, 1).toInt(), f.ids().pergamino);
}

TEST_F(Ingreso, TheSettlementIsOfferedOnceItsWindowExists)
{
    bool abierta = false;
    // -1 is no possible count of heads, so a handler that did not run cannot pass for an empty
    // pen.
    qint64 cabezasAlAbrir = -1;
    screens().add(QStringLiteral("FrmLiqCompra"), [&](const ScreenRequest& r) {
        abierta = true;
        EXPECT_EQ(r.key, QStringLiteral("liqc"));
        // Read at the moment the settlement opens, to prove that the pen was already recounted by
        // then.
        cabezasAlAbrir = count(QStringLiteral("select cabezas from rodeos where id = '4'"));
    });
    // Registers the intake window itself, which the next line opens by name and key; the
    // settlement handler added above stays in place.
    cattle::registerScreens(screens());
    EXPECT_TRUE(screens().canOpen(QStringLiteral("FrmIngresoC"), QStringLiteral("rc")));
    test::ScriptedServicesScope s;
    cattle::ui::FrmIngresoC w(conn());
    elegir(w, "CmbCli", QStringLiteral("HACIENDA DEL SUR S.A."));
    linea(w, QStringLiteral("Corral 4"), "3", "1000");
    // The first Yes accepts the summary, the second the offer to open the settlement.
    s.messages->answer(MsgResult::Yes);
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("El Ingreso se Guardo Correctamente, ¿desea generar la liquidación ahora?"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Ingreso registrado"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Information);
    EXPECT_TRUE(abierta);
    EXPECT_EQ(cabezasAlAbrir, 3); // the save recounted the pens in its own transaction
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '4'")), 3);
}

} // namespace

// Escape, the close box and "Salir" ask before what was typed is lost, only then: not on a
// window as it opened, not after the note was stored; No keeps the window with what was typed.
TEST_F(Ingreso, LeavingAsksOnlyWhileSomethingTypedIsNotStored)
{
    test::ScriptedServicesScope s;
    const QString pregunta = QStringLiteral("¿Desea salir sin grabar los cambios?");
    {
        // A window of its own, closed untouched: the defaults it fills in while opening must not
        // count as changes.
        cattle::ui::FrmIngresoC w(conn());
        w.show();
        // Escape goes to the field, as with a user typing there, and has to reach the window from
        // it.
        QTest::keyClick(get<QLineEdit>(w, "TxtPat"), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(s.messages->shown.empty());
    }
    cattle::ui::FrmIngresoC w(conn());
    w.show();
    // A text set by the program counts as a change too: the window looks at what it holds, not at
    // the keys pressed.
    get<QLineEdit>(w, "TxtPat")->setText(QStringLiteral("AB123CD"));
    QTest::keyClick(get<QLineEdit>(w, "TxtPat"), Qt::Key_Escape);
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, pregunta);
    // Nothing is queued, so the question is taken as No and the window stays.
    EXPECT_TRUE(w.isVisible());
    click(w, "cmdsalir");
    EXPECT_EQ(s.messages->shown.size(), 2u);
    // close() returns false when the window refuses it, and the window must still be visible.
    EXPECT_TRUE(w.close() == false && w.isVisible()) << "the close box asks as well";
    EXPECT_EQ(text(w, "TxtPat"), QStringLiteral("AB123CD"));

    elegir(w, "CmbCli", QStringLiteral("HACIENDA DEL SUR S.A."));
    linea(w, QStringLiteral("Corral 4"), "3", "1000", "T-1");
    s.messages->answer(MsgResult::Yes);
    click(w, "cmdgrabar");
    ASSERT_EQ(count(QStringLiteral("select count(*) from Remitos_Carne")), 1);
    // Remembers how many boxes the save itself showed, so that the last check notices a question
    // on leaving.
    const size_t asked = s.messages->shown.size();
    click(w, "cmdsalir");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(s.messages->shown.size(), asked);
}
