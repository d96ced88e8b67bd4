// The treatments screen offscreen with scripted messages: the entry of lines, their save, the
// history with its deletion, group totals, print and export, and the editors it opens.
#include "health/ui/FrmSanitario.h"

#include "health/GrillaHistorial.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridParts.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::health;
using test::SmallFeedlot;

namespace {

// Fixture that drives a real FrmSanitario over the small feedlot's database. The helpers find
// widgets by object name and act on them as a user would, while messages go to a scripted service
// that keeps what was shown and supplies the answers. Opening the form is left to the test through
// abrir, so that settings, pens or editors can be put in place before the form reads them.
class Sanitario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry, the shared settings and the session outlive a test, so they are reset on
        // both sides of it. An editor left registered would enable CmdHac or CmdProd where the
        // opening test expects them disabled.
        screens().clear();
        resetSharedSettings();
        // Pen 3 holds three batches of three owners: T-104 La Ñata's, T-105 La Paz's, T-106 the feedlot's.
        f.addLote({ QStringLiteral("3"), QStringLiteral("T-105"), f.ids().ternero, 12, 170, 0.9, SmallFeedlot::kDia,
            QStringLiteral("H"), QStringLiteral("Braford"), f.ids().laPaz });
        // Owner 0 means the feedlot itself: the batch grid shows such a batch as "Propio" instead
        // of an owner's name.
        f.addLote({ QStringLiteral("3"), QStringLiteral("T-106"), f.ids().ternero, 20, 175, 0.9, SmallFeedlot::kDia,
            QStringLiteral("H"), QStringLiteral("Braford"), 0 });
    }
    void TearDown() override
    {
        // The form goes first, while the connection it was given still exists. The registry is
        // emptied next, because handlers added by a test capture that test's locals by reference
        // and must not be called after it ends.
        w.reset();
        screens().clear();
        resetSharedSettings();
        session().tablaAgregar.clear();
    }
    void abrir()
    {
        // make_unique builds the new form before the assignment destroys the old one; a test that
        // needs the old one gone first calls w.reset(). The show that follows matters too, since
        // isVisible is false for every child of a window that is not shown.
        w = std::make_unique<health::ui::FrmSanitario>(conn());
        w->show();
    }
    db::Connection& conn() { return f.conn(); }
    template <class T> T* get(const char* name)
    {
        // The search covers the whole widget tree and matches both type and object name. A miss is
        // reported with the name, but the null pointer still goes back to the caller.
        T* x = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    QString text(const char* name) { return get<QLineEdit>(name)->text(); }
    // QPushButton::click does nothing on a disabled button, so a test can also press a button that
    // should be out of use and check that nothing happened.
    void click(const char* name) { get<QPushButton>(name)->click(); }
    void elegir(const char* combo, const QVariant& key)
    {
        QComboBox* b = get<QComboBox>(combo);
        const int i = b->findData(key);
        ASSERT_GE(i, 0) << key.toString().toStdString();
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the signal is sent by hand afterwards. The entry is found by its key, not
        // its text, because two pens may share a name.
        b->setCurrentIndex(i);
        emit b->activated(i);
    }
    // Typed key by key, then Enter.
    void escribir(const char* campo, const QString& texto)
    {
        QLineEdit* e = get<QLineEdit>(campo);
        e->setFocus();
        e->clear();
        // Key events pass through the field's own key handling, which setText would bypass, so
        // refused letters and the decimal point behave as they do at the keyboard. An empty text
        // sends no keys: the field is just cleared and confirmed with Enter.
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    grid::GridModel& lotes() { return w->lotes()->model(); }
    grid::GridModel& hist() { return w->historial()->model(); }
    // Finds a batch row by the text of its first cell. ADD_FAILURE is used because the fatal FAIL
    // cannot appear in a function that returns a value.
    grid::Row* lote(const char* tropa)
    {
        for (grid::Row* r : lotes().topRows())
            if (r->record()->text(0) == QLatin1String(tropa))
                return r;
        ADD_FAILURE() << tropa;
        return nullptr;
    }
    // Column 5 of the batch grid is the tick; columns 0, 3 and 6 are the batch, its heads and its
    // owner.
    void tildar(const char* tropa) { lotes().toggleCheck(lote(tropa), 5); }
    // A line of the product for the ticked batches of the pen chosen.
    void ingresar(qint64 producto)
    {
        // Choosing a product also fills in its catalogue dose and cost, so the line can be added
        // without typing: the aftosa vaccine, for one, comes with 2 doses at 80.
        elegir("CmbDes", producto);
        click("CmdAdd");
    }
    // Unlike lote, a miss is no failure here: the deletion test uses the null result to show that
    // the line has left the grid. Rows that name no line never match, as idDeFila gives them no
    // value.
    grid::Row* lineaHistorial(qint64 id)
    {
        for (grid::Row* r : hist().allRows())
            if (idDeFila(r) == id)
                return r;
        return nullptr;
    }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }

    test::ScriptedServicesScope s;
    SmallFeedlot f;
    // Declared after f, so that even without TearDown the form would be destroyed before the
    // connection it uses.
    std::unique_ptr<health::ui::FrmSanitario> w;
};

} // namespace

TEST_F(Sanitario, OpensBrowsingWithTheMonthsHistoryAndItsLists)
{
    abrir();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tratamientos Sanitarios"));
    EXPECT_EQ(get<QDateEdit>("DT")->date(), SmallFeedlot::kDia);
    // The period opens one month back from the day of the fixture, 15/03/2024.
    EXPECT_EQ(get<QDateEdit>("DTdesde")->date(), QDate(2024, 2, 15));
    EXPECT_EQ(get<QDateEdit>("DThasta")->date(), SmallFeedlot::kDia);
    // The browse state that "Cancelar" leaves.
    EXPECT_FALSE(get<QGroupBox>("FrNewTrat")->isVisible());
    EXPECT_FALSE(get<QFrame>("Fr1")->isEnabled());
    EXPECT_TRUE(get<QPushButton>("cmdagregar")->isEnabled());
    EXPECT_TRUE(get<QPushButton>("cmdborrar")->isEnabled());
    EXPECT_FALSE(get<QPushButton>("CmdGrabar")->isEnabled());
    EXPECT_FALSE(get<QPushButton>("cmdcancelar")->isEnabled());
    // No editor registered: their buttons cannot be used.
    EXPECT_FALSE(get<QPushButton>("CmdHac")->isEnabled());
    EXPECT_FALSE(get<QPushButton>("CmdProd")->isEnabled());

    QComboBox* corrales = get<QComboBox>("CmbCorral");
    // The caption at index 0 plus the four pens of the fixture. The key of a pen is text, as it is
    // in the treatments table.
    ASSERT_EQ(corrales->count(), 5);
    EXPECT_EQ(corrales->itemText(0), QStringLiteral("Corrales Cargados"));
    EXPECT_EQ(corrales->itemData(4).toString(), QStringLiteral("4"));
    QComboBox* productos = get<QComboBox>("CmbDes");
    ASSERT_EQ(productos->count(), 4);
    EXPECT_EQ(productos->itemText(0), QStringLiteral("Productos Cargados"));
    EXPECT_EQ(productos->itemText(1), QStringLiteral("Ivermectina"));

    // 15/02 to 15/03: four of the five lines.
    EXPECT_EQ(hist().recordCount(), 4);
    // 8.000 + 11.250 + 16.000 + 3.600, the costs of the four lines in the period.
    EXPECT_EQ(hist().column(ItemCosto)->footerText(), QStringLiteral("38.850,00"));
    // The history can be grouped from the screen: its group box is shown.
    EXPECT_TRUE(w->historial()->groupBox()->isVisibleTo(w.get()));
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST_F(Sanitario, TheLineCountsTheTickedHeadsAndCostsDosesTimesTheCost)
{
    abrir();
    click("cmdagregar");
    EXPECT_TRUE(get<QGroupBox>("FrNewTrat")->isVisible());
    elegir("CmbCorral", QStringLiteral("3"));
    ASSERT_EQ(lotes().recordCount(), 3);
    EXPECT_EQ(lote("T-105")->record()->text(6), QStringLiteral("ESTANCIA LA PAZ"));
    EXPECT_EQ(lote("T-106")->record()->text(6), QStringLiteral("Propio"));
    tildar("T-104");
    tildar("T-105");
    // Two things happen while typing: the point turns into a comma, and the "x" is dropped with
    // one message. The dose keeps its decimals, whereas the same point in the cost field below
    // separates thousands.
    escribir("TxtDosxAni", QStringLiteral("2.5x"));
    EXPECT_EQ(text("TxtDosxAni"), QStringLiteral("2,5")) << "the point is the decimal comma, letters are refused";
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
    // A cost is an amount: its "." groups thousands.
    escribir("TxtCostDos", QStringLiteral("1.500"));
    // 42 heads (30 of T-104 and 12 of T-105) x 2,5 doses = 105 doses, x 1.500 = 157.500. Read as a
    // decimal, the cost would have given 157,50.
    EXPECT_EQ(text("TxtCostTot"), QStringLiteral("157.500,00"));
    escribir("TxtCostDos", QStringLiteral("80"));
    EXPECT_EQ(text("TxtCant"), QStringLiteral("42"));
    // The same 105 doses at 80. No line is added in between: the total follows the fields as they
    // change.
    EXPECT_EQ(text("TxtCostTot"), QStringLiteral("8.400,00"));

    // A batch's heads corrected in the grid.
    EXPECT_TRUE(lotes().editValue(lote("T-104"), 3, QStringLiteral("18")));
    // 18 + 12 = 30 heads, and 30 x 2,5 x 80 = 6.000. Editing the cell must refresh both the count
    // and the cost.
    EXPECT_EQ(text("TxtCant"), QStringLiteral("30"));
    EXPECT_EQ(text("TxtCostTot"), QStringLiteral("6.000,00"));
    // Heads are whole numbers from 1 up, so zero, a letter, a negative and a fraction are each
    // refused with one message and the cell keeps its last good value, 18.
    for (const char* malo : { "0", "x", "-3", "2,5" }) {
        SCOPED_TRACE(malo);
        s.messages->shown.clear();
        EXPECT_FALSE(lotes().editValue(lote("T-104"), 3, QString::fromLatin1(malo)));
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, QStringLiteral("solo se permiten numeros"));
        EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(lote("T-104")->record()->value(3).toInt(), 18);
    }
    // No more heads than the batch holds, whatever the cell shows now.
    s.messages->shown.clear();
    EXPECT_FALSE(lotes().editValue(lote("T-104"), 3, QStringLiteral("31")));
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("La tropa T-104 tiene 30 cabezas: no se pueden tratar 31"));
    EXPECT_EQ(lote("T-104")->record()->value(3).toInt(), 18);
    EXPECT_EQ(text("TxtCant"), QStringLiteral("30"));
    // Going back up from 18 to 30 is accepted, which shows that the limit comes from the batch and
    // not from the last value in the cell.
    EXPECT_TRUE(lotes().editValue(lote("T-104"), 3, QStringLiteral("30")));
    EXPECT_TRUE(lotes().editValue(lote("T-104"), 3, QStringLiteral("18")));
    s.messages->shown.clear();
    // The batch column takes no edits, and the refusal is silent, unlike that of a bad head count.
    EXPECT_FALSE(lotes().editValue(lote("T-104"), 0, QStringLiteral("T-999")));
    EXPECT_EQ(lote("T-104")->record()->text(0), QStringLiteral("T-104"));
    EXPECT_TRUE(s.messages->shown.empty());

    // No dose: nothing to pay; a catalogue dose that is no number: no cost, and no line.
    escribir("TxtDosxAni", QString());
    EXPECT_EQ(text("TxtCostTot"), QStringLiteral("0,00"));
    test::insert(conn(), "Productos",
        { { "Descripcion", QStringLiteral("Antiguo") }, { "Dosis", QStringLiteral("2 ml") }, { "PreDos", 50.0 } });
    // The product was inserted behind the form's back, so a new form is opened to have it in the
    // list. The old one is released first, and with it the ticks and fields entered so far.
    w.reset();
    abrir();
    click("cmdagregar");
    elegir("CmbCorral", QStringLiteral("3"));
    tildar("T-104");
    escribir("TxtDosxAni", QStringLiteral("3"));
    escribir("TxtCostDos", QStringLiteral("10"));
    // 30 heads x 3 doses x 10. This leaves a cost on screen that the next product must not
    // inherit.
    EXPECT_EQ(text("TxtCostTot"), QStringLiteral("900,00"));
    elegir("CmbDes", conn().scalar(QStringLiteral("select ID from Productos where Descripcion = 'Antiguo'")).toInt());
    // The catalogue dose is free text and is shown as stored. As "2 ml" is not a number, the total
    // goes blank instead of to zero, and adding the line is refused as if the dose were missing.
    EXPECT_EQ(text("TxtDosxAni"), QStringLiteral("2 ml"));
    EXPECT_EQ(text("TxtCostDos"), QStringLiteral("50,00"));
    EXPECT_EQ(text("TxtCostTot"), QString()) << "not the earlier line's cost";
    click("CmdAdd");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Ingrese la dosis por animal"));
    EXPECT_TRUE(w->lineas().empty());
}

TEST_F(Sanitario, IngresarTellsWhatIsMissingInItsOrder)
{
    abrir();
    click("cmdagregar");
    elegir("CmbCorral", QStringLiteral("3"));
    // The checks run in the order product, dose, cost, heads, and stop at the first that fails, so
    // each press gives one message. Each step below supplies what the previous press lacked.
    click("CmdAdd");
    elegir("CmbDes", f.ids().aftosa);
    // Choosing the product has filled in its dose, so the field must be emptied to reach this
    // message; the cost is emptied in the same way further down.
    escribir("TxtDosxAni", QString());
    click("CmdAdd");
    escribir("TxtDosxAni", QStringLiteral("2"));
    escribir("TxtCostDos", QString());
    click("CmdAdd");
    escribir("TxtCostDos", QStringLiteral("80"));
    // Everything is now given except the ticks: with no batch ticked there are no heads to treat.
    click("CmdAdd");
    QStringList textos;
    for (const test::ShownMessage& m : s.messages->shown) {
        EXPECT_EQ(m.title, QStringLiteral("Ingresar datos"));
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        textos << m.text;
    }
    EXPECT_EQ(textos,
        QStringList({ QStringLiteral("Debe seleccionar un producto en descripcion"),
            QStringLiteral("Ingrese la dosis por animal"), QStringLiteral("Ingrese el costo por dosis"),
            QStringLiteral("Ingrese la cantidad de animales a tratar") }));
    EXPECT_TRUE(w->lineas().empty());
}

TEST_F(Sanitario, LinesGoToThePenChosenAndAreSavedTogether)
{
    // A second pen named "Corral 3".
    f.addRodeo({ QStringLiteral("10"), QStringLiteral("Corral 3"), f.ids().ternero, f.ids().recria, f.ids().sur });
    f.addLote({ QStringLiteral("10"), QStringLiteral("T-110"), f.ids().ternero, 15, 160 });
    abrir();
    QStringList corrales;
    QComboBox* cmb = get<QComboBox>("CmbCorral");
    for (int i = 1; i < cmb->count(); ++i)
        corrales << cmb->itemData(i).toString() + QLatin1Char(' ') + cmb->itemText(i);
    // Pens are listed in numeric order; sorted as text, 10 would come right after 1. Both pens
    // named "Corral 3" appear, told apart by their keys.
    EXPECT_EQ(corrales.join(QLatin1String(", ")),
        QStringLiteral("1 Corral 1, 2 Corral 2, 3 Corral 3, 4 Corral 4, 10 Corral 3"));
    click("cmdagregar");
    elegir("CmbCorral", QStringLiteral("3"));
    tildar("T-104");
    tildar("T-105");
    ingresar(f.ids().aftosa);
    // Adding a line clears the product and the dose but leaves the pen and its ticks, so a second
    // product can be given to the same animals straight away.
    EXPECT_EQ(get<QComboBox>("CmbDes")->currentText(), QString());
    EXPECT_EQ(text("TxtDosxAni"), QString());
    ingresar(f.ids().vitamina); // the ticks stayed
    elegir("CmbCorral", QStringLiteral("10"));
    ASSERT_EQ(lotes().recordCount(), 1);
    tildar("T-110");
    ingresar(f.ids().ivermectina);
    ASSERT_EQ(w->lineas().size(), 3u);
    EXPECT_EQ(w->lineas()[0].corral, QStringLiteral("3"));
    EXPECT_EQ(w->lineas()[1].corral, QStringLiteral("3"));
    // The line holds the key "10" and not the name it shares with pen 3; the name alone could not
    // tell where the treatment went.
    EXPECT_EQ(w->lineas()[2].corral, QStringLiteral("10"));
    // 42 x 2 x 80 + 42 x 5 x 45 + 15 x 1 x 120
    EXPECT_EQ(text("TxtTot"), QStringLiteral("$ 17.970,00"));
    grid::GridModel& rp = w->lineasGrid()->model();
    ASSERT_EQ(rp.recordCount(), 3);
    // Record 1 is the vitamin line, with one child row per ticked batch, T-104 and T-105. Its own
    // cost is 42 x 5 x 45 = 9.450.
    EXPECT_EQ(rp.record(1)->childCount(), 2);
    EXPECT_EQ(rp.record(1)->child(1)->text(1), QStringLiteral("T-105"));
    EXPECT_EQ(rp.record(1)->child(1)->text(0), QStringLiteral("3"));
    EXPECT_EQ(rp.record(1)->text(5), QStringLiteral("9.450,00"));

    // "Eliminar": a batch row is left alone; a line leaves with its cost.
    rp.selectOnly(rp.rowOf(rp.record(1)->child(0)));
    click("CmdEliminar");
    EXPECT_EQ(w->lineas().size(), 3u);
    rp.selectOnly(rp.rowOf(rp.record(1)));
    click("CmdEliminar");
    ASSERT_EQ(w->lineas().size(), 2u);
    // 17.970 less the 9.450 of the line removed.
    EXPECT_EQ(text("TxtTot"), QStringLiteral("$ 8.520,00"));

    // The scripted answer serves one question. A question that finds no answer waiting gets No,
    // which other tests rely on.
    s.messages->answer(MsgResult::Yes);
    click("CmdGrabar");
    ASSERT_GE(s.messages->shown.size(), 2u);
    EXPECT_EQ(s.messages->shown[0].text, QStringLiteral("Desea registrar el tratamiento sanitario ingresado"));
    EXPECT_EQ(s.messages->shown[0].title, QStringLiteral("Agregar"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("el tratamiento fue guardado correctamente"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Tratamiento registrado"));
    // IDs above the last one of the fixture are the rows just saved, and their order is the order
    // of entry. The removed vitamin line must not be among them.
    const db::Recordset t = conn().query(QStringLiteral("select Corral, Cant, Costot from Tratamientos_Sanitarios "
                                                        "where ID > ? order by ID"),
        { f.ids().tratamientos.back() });
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.at(0, 0).toString(), QStringLiteral("3"));
    EXPECT_EQ(t.at(0, 1).toInt(), 42);
    EXPECT_EQ(t.at(1, 0).toString(), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(t.at(1, 2).toDouble(), 1800);
    // Browse state again, the grids empty, the history with the new lines of today.
    EXPECT_FALSE(get<QPushButton>("CmdGrabar")->isEnabled());
    EXPECT_EQ(lotes().recordCount(), 0);
    EXPECT_EQ(rp.recordCount(), 0);
    EXPECT_TRUE(w->lineas().empty());
    EXPECT_EQ(text("TxtTot"), QString());
    EXPECT_EQ(get<QComboBox>("CmbCorral")->currentIndex(), 0);
    EXPECT_EQ(hist().recordCount(), 6);
    // The 38.850 already in the period plus the 8.520 just saved. The new lines carry the date
    // 15/03, the last day of the period, so the reloaded history includes them.
    EXPECT_EQ(hist().column(ItemCosto)->footerText(), QStringLiteral("47.370,00"));
}

TEST_F(Sanitario, NoToTheQuestionOrAFailedSaveKeepsTheLinesForAnotherTry)
{
    abrir();
    click("CmdGrabar"); // disabled: nothing
    click("cmdagregar");
    click("CmdGrabar");
    // One message for two presses: the first fell on a disabled button. The check for an empty
    // treatment comes before the question, so no answer is needed here.
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("Antes de Grabar debe agregar un tratamiento a por lo menos un corral"));
    elegir("CmbCorral", QStringLiteral("3"));
    tildar("T-106");
    ingresar(f.ids().aftosa);
    ingresar(f.ids().vitamina);
    const qint64 antes = count(QStringLiteral("select count(*) from Tratamientos_Sanitarios"));
    s.messages->shown.clear();
    click("CmdGrabar"); // No
    EXPECT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios")), antes);

    // Makes the second insert of the save fail after the first has gone in. RAISE(ABORT) undoes
    // just its own statement, so the first row disappears only if the save runs in one transaction
    // and rolls it back. The product ID is written into the SQL because an SQLite trigger cannot
    // hold bound parameters.
    conn().executeNative(QStringLiteral("CREATE TRIGGER segunda BEFORE INSERT ON Tratamientos_Sanitarios WHEN "
                                        "NEW.Id_Prod = %1 BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END")
                             .arg(f.ids().vitamina));
    s.messages->answer(MsgResult::Yes);
    click("CmdGrabar");
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(
        s.messages->last().text.endsWith(QStringLiteral(" in procedure CmdGrabar_Click of Formulario FrmSanitario")));
    // Neither line is stored, not even the aftosa one that did not fail, while the lines, their
    // grid and the save button stay as they were.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios")), antes);
    EXPECT_EQ(w->lineas().size(), 2u);
    EXPECT_EQ(w->lineasGrid()->model().recordCount(), 2);
    EXPECT_TRUE(get<QPushButton>("CmdGrabar")->isEnabled());

    conn().executeNative(QStringLiteral("DROP TRIGGER segunda"));
    s.messages->answer(MsgResult::Yes);
    click("CmdGrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("el tratamiento fue guardado correctamente"));
    // With the trigger gone the same two lines are saved, once each: the failed try left nothing
    // behind that would be duplicated.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios")), antes + 2);
}

TEST_F(Sanitario, DeletingALineLowersTheFooterAndOtherRowsAreRefused)
{
    abrir();
    const qint64 id = f.ids().tratamientos[3]; // 14/03, 16.000,00
    grid::Row* r = lineaHistorial(id);
    ASSERT_TRUE(r);
    // The line is opened so that its child rows can be selected: child 0 is the caption, child 1
    // the first batch.
    hist().setExpanded(r, true);
    const grid::Record* linea = r->record();
    // A caption row and a batch row name no line.
    for (int hija : { 0, 1 }) {
        s.messages->shown.clear();
        hist().selectOnly(hist().rowOf(linea->child(hija)));
        s.messages->answer(MsgResult::Yes);
        click("cmdborrar");
        // The question comes first and the row is checked after a Yes, hence two messages: the
        // question and the refusal.
        ASSERT_EQ(s.messages->shown.size(), 2u);
        EXPECT_EQ(s.messages->last().text,
            QStringLiteral("No se puede borrar la hacienda tratada, debe borrar el tratamiento que contiene esta "
                           "hacienda"));
        EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
    }
    // All five lines of the table, including the one that lies outside the period shown.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios")), 5);

    // The row is looked up again instead of reusing r. No answer is waiting for the click that
    // follows, so the question gets No and nothing is deleted.
    hist().selectOnly(lineaHistorial(id));
    click("cmdborrar"); // No
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios")), 5);
    s.messages->answer(MsgResult::Yes);
    click("cmdborrar");
    // The question is still the last message: a deletion that succeeds reports nothing more.
    EXPECT_EQ(
        s.messages->shown[s.messages->shown.size() - 1].text, QStringLiteral("Desea eliminar el registro actual"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios where ID = ?"), { id }), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_trat_sanit where Id = ?"), { id }), 0);
    EXPECT_FALSE(lineaHistorial(id));
    EXPECT_EQ(hist().recordCount(), 3);
    // 38.850 - 16.000.
    EXPECT_EQ(hist().column(ItemCosto)->footerText(), QStringLiteral("22.850,00"));

    // A group total row is no line either.
    hist().addGroupColumnByUser(ItemProducto);
    // Runs the handler of the timer directly, so the test need not wait for it.
    w->correrT1();
    grid::Row* total = nullptr;
    for (grid::Row* x : hist().allRows())
        if (esTotalGrupal(x->record()))
            total = x;
    ASSERT_TRUE(total);
    hist().selectOnly(total);
    s.messages->answer(MsgResult::Yes);
    click("cmdborrar");
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("No se puede borrar")));
    // Three lines are left, one per product, and each of the three groups has its total. Totals
    // are records of the grid, so they count here.
    EXPECT_EQ(hist().recordCount(), 3 + 3);
}

TEST_F(Sanitario, GroupingAddsItsTotalsWhenTheTimerFires)
{
    abrir();
    hist().addGroupColumnByUser(ItemProducto);
    EXPECT_EQ(w->columnaAgrupada(), ItemProducto);
    // Grouping just starts the timer; the totals are added by its handler, once the grid has
    // finished regrouping.
    EXPECT_TRUE(w->findChild<QTimer*>(QStringLiteral("T1"))->isActive());
    EXPECT_EQ(hist().recordCount(), 4) << "nothing before the timer";
    w->correrT1();
    QStringList vistos;
    for (const grid::Row* r : hist().allRows())
        if (esTotalGrupal(r->record()))
            vistos << r->record()->text(ItemFecha) + QLatin1Char(' ') + r->record()->text(ItemCosto);
    // Groups come in product order: Ivermectina 3.600, Vacuna Aftosa 8.000 + 16.000 = 24.000,
    // Vitamina ADE 11.250.
    EXPECT_EQ(vistos,
        QStringList({ QStringLiteral("TOTAL GRUPAL 3.600,00"), QStringLiteral("TOTAL GRUPAL 24.000,00"),
            QStringLiteral("TOTAL GRUPAL 11.250,00") }));

    // Grouped by the date instead: the old totals go at once, the label moves to "Corral".
    hist().removeGroupColumnByUser(ItemProducto);
    // Back from seven records to four without running the timer. Totals belong to the grouping
    // that made them and would otherwise stay among the lines.
    EXPECT_EQ(hist().recordCount(), 4);
    hist().addGroupColumnByUser(ItemFecha);
    w->correrT1();
    vistos.clear();
    for (const grid::Row* r : hist().allRows())
        if (esTotalGrupal(r->record()))
            vistos << r->record()->text(ItemCorral) + QLatin1Char(' ') + r->record()->text(ItemCosto);
    // 01/03 has 8.000 + 11.250 = 19.250; the other two days have one line each. The label needs a
    // column that is not grouped, so with the date grouped it takes the next one.
    EXPECT_EQ(vistos,
        QStringList({ QStringLiteral("TOTAL GRUPAL 19.250,00"), QStringLiteral("TOTAL GRUPAL 16.000,00"),
            QStringLiteral("TOTAL GRUPAL 3.600,00") }));
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("FrEspere"))->isVisible());
    EXPECT_TRUE(w->historial()->isVisible());

    // "Cargar" lists the period again, ungrouped.
    click("CmdVer");
    // 100 is the value columnaAgrupada has when the grid is not grouped.
    EXPECT_EQ(w->columnaAgrupada(), 100);
    EXPECT_FALSE(hist().isGrouped());
    EXPECT_EQ(hist().recordCount(), 4);
}

TEST_F(Sanitario, PrintsWithItsPeriodAndTheCompanyAndACancelledExportSaysNothing)
{
    // The company data is set before the form opens, and is expected on the page as one text
    // joined with " - ".
    sharedSettings().Empresa_Denominacion = QStringLiteral("Feedlot Demo SA");
    sharedSettings().Empresa_Direccion = QStringLiteral("Ruta 5 km 10");
    sharedSettings().Empresa_Telefono = QStringLiteral("0351-4000000");
    sharedSettings().Empresa_Mail = QStringLiteral("info@demo.com");
    abrir();
    const grid::PrintOptions o = w->opcionesImpresion();
    print::RecordingBackend rec;
    print::PrintCanvas canvas(rec);
    // At least one page must come out, since the texts of page 1 are read next. They are joined by
    // line breaks, so each phrase looked for has to lie within a single text drawn.
    ASSERT_GE(grid::renderGrid(hist(), canvas, o), 1);
    const QString pagina = rec.texts(1).join(QLatin1Char('\n'));
    EXPECT_TRUE(pagina.contains(QLatin1String("Registros de Tratados Sanitarios")));
    EXPECT_TRUE(pagina.contains(QLatin1String("Desde: 15/02/2024 Hasta: 15/03/2024")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("Velmor Mas - Gestión de Alimentos")));
    EXPECT_TRUE(pagina.contains(QLatin1String("Feedlot Demo SA - Ruta 5 km 10 - 0351-4000000 - info@demo.com")));
    EXPECT_TRUE(pagina.contains(QLatin1String("Vitamina ADE")));
    EXPECT_TRUE(o.headerFont.bold());
    EXPECT_EQ(o.headerFont.pointSize(), 12);

    // "Imprimir" shows the preview of the grid.
    int previews = 0;
    // Replaces the preview window with a handler that draws the pages into a PDF in the temporary
    // folder, so the rendering runs without a window or a printer. The previous handler is kept
    // and put back right after the click, because this one refers to a local counter.
    auto previo = vf::ui::print::setPreviewHandler([&](const QString&, const vf::ui::print::PreviewRender& render) {
        ++previews;
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QDir::temp().filePath(QStringLiteral("sanitario-test.pdf")));
        render(&p);
    });
    click("CmdImprimir");
    vf::ui::print::setPreviewHandler(std::move(previo));
    EXPECT_EQ(previews, 1);

    click("CmdExportar"); // the dialog cancelled
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST_F(Sanitario, TheEditorsOpenThroughTheRegistryAndTheCombosKeepTheirChoice)
{
    QStringList pedidos;
    // Stands in for the pens editor: it notes the key it was opened with and adds a pen, as a user
    // might. It is registered before the form opens, as CmdHac is disabled when no editor exists.
    screens().add(QStringLiteral("FrmRodeos"), [&](const ScreenRequest& r) {
        pedidos << QStringLiteral("FrmRodeos ") + r.key;
        f.addRodeo({ QStringLiteral("0"), QStringLiteral("Corral 0"), f.ids().ternero, f.ids().recria, f.ids().sur });
    });
    screens().add(QStringLiteral("FrmProductos"), [&](const ScreenRequest& r) {
        // The products editor learns which list to work on from session().tablaAgregar, so the
        // field is read here, at the moment of opening.
        pedidos << QStringLiteral("FrmProductos ") + r.key + QLatin1Char(' ') + session().tablaAgregar;
        f.addProducto({ QStringLiteral("Albendazol"), QStringLiteral("1,00"), 30 });
    });
    abrir();
    click("cmdagregar");
    ASSERT_TRUE(get<QPushButton>("CmdHac")->isEnabled());
    ASSERT_TRUE(get<QPushButton>("CmdProd")->isEnabled());
    elegir("CmbCorral", QStringLiteral("3"));
    elegir("CmbDes", f.ids().vitamina);
    click("CmdHac");
    click("CmdProd");
    EXPECT_EQ(
        pedidos, QStringList({ QStringLiteral("FrmRodeos hac"), QStringLiteral("FrmProductos trata productos") }));
    QComboBox* corrales = get<QComboBox>("CmbCorral");
    // The lists are loaded again after the editor returns. The new pen and the new product both
    // sort first and push the others down one place, so the choice survives only if it is restored
    // by key and not by index.
    EXPECT_EQ(corrales->count(), 6);
    EXPECT_EQ(corrales->itemText(1), QStringLiteral("Corral 0"));
    EXPECT_EQ(corrales->currentData().toString(), QStringLiteral("3"));
    QComboBox* productos = get<QComboBox>("CmbDes");
    EXPECT_EQ(productos->itemText(1), QStringLiteral("Albendazol"));
    EXPECT_EQ(productos->currentText(), QStringLiteral("Vitamina ADE"));
}

// A treatment half entered: Escape and "Salir" ask, No keeps its lines. The history's period is
// no entry, and a stored treatment closes at once.
TEST_F(Sanitario, LeavingAHalfEnteredTreatmentAsksFirst)
{
    abrir();
    // Moves the start of the period to show that this alone does not make the form ask on closing.
    get<QDateEdit>("DTdesde")->setDate(SmallFeedlot::kDia.addMonths(-3));
    click("cmdagregar");
    EXPECT_TRUE(w->close()) << "nothing entered yet";
    EXPECT_TRUE(s.messages->shown.empty());

    abrir();
    click("cmdagregar");
    elegir("CmbCorral", QStringLiteral("3"));
    tildar("T-106");
    ingresar(f.ids().aftosa);
    // Escape is sent to a field, not to the form, to check that it leads to the same question as
    // "Salir". No answer is scripted for either, so both get No and the form stays open.
    QTest::keyClick(get<QLineEdit>("TxtCant"), Qt::Key_Escape);
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    click("cmdsalir");
    EXPECT_EQ(s.messages->shown.size(), 2u);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lineas().size(), 1u);

    s.messages->answer(MsgResult::Yes);
    click("CmdGrabar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("el tratamiento fue guardado correctamente"));
    s.messages->shown.clear();
    // Saving has emptied the entry, so there is nothing left to lose and the form closes without
    // asking.
    click("cmdsalir");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(s.messages->shown.empty());
}
