// The localities screen offscreen, with scripted messages.
#include "commercial/ui/FrmLocalidades.h"

#include "ScreenTest.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/ui/AutoCombo.h"
#include "core/ui/ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using commercial::ui::FrmLocalidades;

namespace {

// Works the localities screen with typed keys and clicks, then checks the list, the entry boxes,
// the mode from modo() and the rows in `localidades`. Every test gets its own seeded database and
// a window already shown, and queues its answers before the click that asks. The tests go from
// searching to adding and modifying, then to sorting, and end with deleting and leaving. List
// texts are read by column: 0 is the number, 1 the name, 3 the phone code and 4 the province.
class LocalitiesScreen : public test::ScreenTest<FrmLocalidades> {
protected:
    void SetUp() override
    {
        w = std::make_unique<FrmLocalidades>(f.conn());
        w->show();
        // Focus changes reach the boxes only in an active window, and the test that leaves the
        // name box to correct its capitals depends on them.
        QApplication::setActiveWindow(w.get());
    }
    const test::SmallFeedlot::Ids& id() const { return f.ids(); }

    // As a member it is already in place when SetUp creates the window, so every message goes to
    // the script.
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
};

} // namespace

TEST_F(LocalitiesScreen, OpensListingEveryLocalityButTheBlockedOne)
{
    EXPECT_EQ(lista("ListLoc", 1),
        QStringList({ QStringLiteral("Pergamino"), QStringLiteral("Rafaela"), QStringLiteral("Rio Cuarto") }));
    EXPECT_EQ(
        lista("ListLoc", 0), QStringList({ QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003") }));
    EXPECT_EQ(lista("ListLoc", 4),
        QStringList({ QStringLiteral("Buenos Aires"), QStringLiteral("Santa Fe"), QStringLiteral("Córdoba") }));
    EXPECT_EQ(get<ui::AutoCombo>("CmbProv")->shownText(), QStringLiteral("Seleccione..."));
    EXPECT_EQ(w->modo(), QStringLiteral("bus"));
    // Shown again, the opening work is not repeated.
    w->hide();
    w->show();
    // Filling the combo again on the second show would raise this count.
    EXPECT_EQ(get<ui::AutoCombo>("CmbProv")->count(), 25);

    // Lower-case "ra" finds "Rafaela", so the filter ignores case.
    QTest::keyClicks(edit("TxtLoc"), QStringLiteral("ra"));
    EXPECT_EQ(lista("ListLoc", 0), QStringList { QStringLiteral("2") }) << "typed: the numbers as stored";

    // The blocked locality is still in the table, but a search by its number answers as if it did
    // not exist.
    edit("txtCod")->setText(QString::number(id().villaVieja));
    click("CmdBuscar");
    EXPECT_EQ(s.messages->last().text, QStringLiteral("La Localidad no existe o fue Eliminada"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar"));
    EXPECT_FALSE(get<QPushButton>("CmdModificar")->isEnabled());

    edit("txtCod")->setText(QString::number(id().rafaela));
    // Return in the number box has to do the same as clicking CmdBuscar.
    QTest::keyClick(edit("txtCod"), Qt::Key_Return);
    EXPECT_EQ(edit("TxtLoc")->text(), QStringLiteral("Rafaela"));
    EXPECT_EQ(get<ui::AutoCombo>("CmbProv")->shownText(), QStringLiteral("Santa Fe"));
    EXPECT_EQ(edit("TxtPostal")->text(), QStringLiteral("2300"));
    EXPECT_TRUE(get<QPushButton>("CmdModificar")->isEnabled());
    EXPECT_TRUE(get<QPushButton>("cmdborrar")->isEnabled());
    // A locality that was found can be modified or deleted, but saving stays disabled until an
    // edit begins.
    EXPECT_FALSE(get<QPushButton>("cmdgrabar")->isEnabled());
}

TEST_F(LocalitiesScreen, SaveNeedsANameAndAProvinceThenListsByItsFirstLetter)
{
    const QString refusal = QStringLiteral("Los campos Localidad y Provincia deben ser completados con datos Validos");
    click("cmdagregar");
    EXPECT_EQ(edit("txtCod")->text(), QStringLiteral("NUEVO"));
    EXPECT_EQ(w->modo(), QStringLiteral("agregar"));
    QTest::keyClicks(edit("TxtLoc"), QStringLiteral("villa nueva"));
    click("cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u) << "at Seleccione...: refused before asking";
    EXPECT_EQ(s.messages->last().text, refusal);
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Guardar Localidad"));

    auto* prov = get<ui::AutoCombo>("CmbProv");
    // With a valid province chosen, the empty name is the only thing left to refuse.
    prov->choose(prov->findText(QStringLiteral("Córdoba")));
    edit("TxtLoc")->clear();
    click("cmdgrabar");
    EXPECT_EQ(s.messages->last().text, refusal) << "an empty name";

    QTest::keyClicks(edit("TxtLoc"), QStringLiteral("villa nueva"));
    // Moving the focus away is what triggers the proper case, so the name is stored as "Villa
    // Nueva".
    edit("TxtPostal")->setFocus();
    EXPECT_EQ(edit("TxtLoc")->text(), QStringLiteral("Villa Nueva")) << "proper case when left";
    s.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    // The question is the last message, so a successful save adds none of its own.
    EXPECT_EQ(s.messages->shown[s.messages->shown.size() - 1].text, QStringLiteral("Desea Agregar el registro actual"));
    const db::Row r = f.conn()
                          .query(QStringLiteral("select nro_loc, nro_prov, cp from localidades where nom_loc = ?"),
                              { QStringLiteral("Villa Nueva") })
                          .row(0);
    // The new number follows the highest one in the table, and the blocked locality counts too:
    // after its 4 comes 5, listed as "005".
    EXPECT_EQ(r[0].toInt(), id().villaVieja + 1);
    EXPECT_EQ(r[1].toInt(), id().cordoba);
    EXPECT_EQ(edit("txtCod")->text(), QString::number(id().villaVieja + 1));
    EXPECT_EQ(lista("ListLoc", 1), QStringList { QStringLiteral("Villa Nueva") }) << "the localities beginning with V";
    EXPECT_EQ(lista("ListLoc", 0), QStringList { QStringLiteral("005") });
    EXPECT_EQ(w->modo(), QStringLiteral("bus"));

    // A modification without touching the province keeps it.
    click("CmdModificar");
    // Only the phone box is touched, so the province saved has to be the one already held for this
    // locality.
    edit("TxtTel")->setText(QStringLiteral("0353"));
    s.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    EXPECT_EQ(f.conn()
                  .scalar(QStringLiteral("select nro_prov from localidades where nro_loc = ?"), { id().villaVieja + 1 })
                  .toInt(),
        id().cordoba);
}

TEST_F(LocalitiesScreen, NumberColumnsSortByValueAndShowThreeDigits)
{
    // 1000 and 999 tell the two orders apart, since as text "999" comes after "1000". The phone
    // codes, 11 and an empty one, are there to be shown as "011" and "000".
    test::insert(f.conn(), "localidades",
        { { "nro_loc", 1000 }, { "nom_loc", QStringLiteral("Capital") }, { "nro_prov", 2 },
            { "car_tel", QStringLiteral("11") }, { "bloqueado", false } });
    test::insert(f.conn(), "localidades",
        { { "nro_loc", 999 }, { "nom_loc", QStringLiteral("Sin Codigo") }, { "nro_prov", 1 }, { "car_tel", QString() },
            { "bloqueado", false } });
    // The rows were inserted behind the window's back, so the list has to be loaded again to show
    // them.
    click("CmdVer");
    auto* l = get<ui::ListView>("ListLoc");
    QHeaderView* h = l->header();
    // The header takes mouse events on its viewport; the point lies 5 pixels inside the column,
    // wherever its width has put it.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(3) + 5, 5));
    const QStringList first = lista("ListLoc", 3);
    EXPECT_EQ(first.first(), QStringLiteral("3492")) << "the first click sorts descending, shown as \"000\"";
    EXPECT_TRUE(first.contains(QStringLiteral("011")));
    EXPECT_EQ(first.last(), QStringLiteral("000"));
    // A second click on the same column turns the order round, so the empty code comes first.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(3) + 5, 5));
    EXPECT_EQ(lista("ListLoc", 3).first(), QStringLiteral("000"));
    EXPECT_EQ(lista("ListLoc", 3).at(1), QStringLiteral("011"));
    // A different column starts again with descending order.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(lista("ListLoc", 0).first(), QStringLiteral("1000"));
    EXPECT_EQ(lista("ListLoc", 0).at(1), QStringLiteral("999")) << "by value: 1000 after 999";
}

TEST_F(LocalitiesScreen, DeleteRefusesALocalityPersonsNameAndClosingAsksOnlyWhileEditing)
{
    edit("txtCod")->setText(QString::number(id().pergamino));
    click("CmdBuscar");
    // Another number typed after the search: the delete still means the locality shown.
    edit("txtCod")->setText(QString::number(id().rioCuarto));
    s.messages->answer(MsgResult::Yes);
    click("cmdborrar");
    // The refusal names the person who uses the locality, and names "Pergamino" although the
    // number box now holds another one.
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("No se puede eliminar la localidad \"Pergamino\": la usan las personas HACIENDA DEL SUR S.A."));

    click("cmdagregar");
    // Counted after entering add mode, so that only the messages from closing are compared.
    const size_t before = s.messages->shown.size();
    s.messages->answer(MsgResult::No);
    // Closing the window itself, not through its button, must ask as well; No cancels the close
    // event and the window stays.
    w->close();
    ASSERT_EQ(s.messages->shown.size(), before + 1);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Esta seguro de salir sin guardar los cambios???"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Salir???"));
    EXPECT_TRUE(w->isVisible());
    // Cancelling ends the add mode. The exit button then needs no answer, and the count remains at
    // the single question asked before.
    click("cmdcancelar");
    click("cmdsalir");
    EXPECT_EQ(s.messages->shown.size(), before + 1) << "searching: closes without asking";
    EXPECT_FALSE(w->isVisible());
}
