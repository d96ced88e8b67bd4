// The counterparty block offscreen: completion, searches, the ids it keeps and the places.
#include "cattle/ui/BloqueContraparte.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;

namespace {

// The block in a window of its own, as a screen holds it.
struct Ventana {
    Ventana(db::Connection& c, VarianteContraparte v)
    {
        dlg.setWindowTitle(QStringLiteral("Remito Compra"));
        auto* lay = new QVBoxLayout(&dlg);
        bloque = new ui::BloqueContraparte(c, v, QStringLiteral("FrmIngresoC"), &dlg);
        lay->addWidget(bloque);
        bloque->cargar();
    }
    template <class T> T* get(const char* name)
    {
        T* w = dlg.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* box(const char* name) { return get<QComboBox>(name); }
    void elegir(const char* combo, const QString& texto)
    {
        QComboBox* b = box(combo);
        const int i = b->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        b->setCurrentIndex(i);
        emit b->activated(i);
    }
    // Types into the person box as the user does, then searches with the button.
    void buscar(const QString& texto)
    {
        QLineEdit* e = box("CmbCli")->lineEdit();
        e->clear();
        QTest::keyClicks(box("CmbCli"), texto);
        e->setText(texto); // the typed text, without what the completion added
        get<QPushButton>("CmdBuscar")->click();
    }
    QDialog dlg;
    ui::BloqueContraparte* bloque = nullptr;
};

TEST(BloqueContraparteTest, ThreeLettersCompleteTheNameAndBackspaceDoesNot)
{
    test::SmallFeedlot f;
    test::ScriptedServicesScope s;
    Ventana v(f.conn(), VarianteContraparte::Ingreso);
    EXPECT_EQ(v.box("CmbCli")->currentText(), QStringLiteral("Proveedores Cargados"));
    // Keys reach the box as the keyboard gives them.
    QComboBox* cli = v.box("CmbCli");
    QLineEdit* e = cli->lineEdit();
    e->clear();
    // The name as stored, whatever the case typed.
    QTest::keyClicks(cli, QStringLiteral("hac"));
    EXPECT_EQ(e->text(), QStringLiteral("HACIENDA DEL SUR S.A."));
    EXPECT_EQ(e->selectionStart(), 3);
    EXPECT_EQ(e->selectedText(), QStringLiteral("IENDA DEL SUR S.A."));
    QTest::keyClick(cli, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("HAC"));
    // Enter searches: the person with CUIT, address, province and locality.
    QTest::keyClick(cli, Qt::Key_Return);
    EXPECT_EQ(e->text(), QStringLiteral("HACIENDA DEL SUR S.A."));
    EXPECT_FALSE(e->hasSelectedText());
    EXPECT_EQ(v.bloque->idPersona(), f.ids().haciendaSur);
    EXPECT_EQ(v.get<QLineEdit>("txtcuit")->text(), QStringLiteral("30-71234567-1"));
    EXPECT_EQ(v.get<QLineEdit>("TxtDir")->text(), QStringLiteral("Ruta 8 Km 220"));
    EXPECT_EQ(v.box("CmbProv")->currentText(), QStringLiteral("Buenos Aires"));
    EXPECT_EQ(v.box("CmbLoc")->currentText(), QStringLiteral("Pergamino"));
    EXPECT_EQ(v.box("CmbLoc")->count(), 2); // "Sin Localidad", Pergamino: Villa Vieja is blocked
    EXPECT_EQ(v.bloque->idLocalidad(), f.ids().pergamino);
    EXPECT_TRUE(s.messages->shown.empty());

    // A typed apostrophe stands as "´"; a key typed into the box forgets the person.
    QTest::keyClicks(cli, QStringLiteral("'"));
    EXPECT_TRUE(e->text().endsWith(QStringLiteral("´")));
    EXPECT_EQ(v.bloque->idPersona(), 0);
    EXPECT_TRUE(v.get<QLineEdit>("txtcuit")->text().isEmpty());
}

TEST(BloqueContraparteTest, APersonOfTheOtherVariantIsNotFound)
{
    test::SmallFeedlot f;
    const QString numero = QString::number(f.ids().frigorifico);
    {
        test::ScriptedServicesScope s;
        Ventana v(f.conn(), VarianteContraparte::Ingreso);
        v.buscar(numero);
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, QStringLiteral("El proveedor no existe o fue eliminado"));
        EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar proveedor"));
        EXPECT_EQ(s.messages->last().icon, MsgIcon::Information);
        EXPECT_EQ(v.box("CmbCli")->currentText(), QStringLiteral("Proveedores Cargados"));
        // The heading searches nothing; an empty box asks for a name.
        v.get<QPushButton>("CmdBuscar")->click();
        EXPECT_EQ(s.messages->shown.size(), 1u);
        v.box("CmbCli")->setEditText(QString());
        v.get<QPushButton>("CmdBuscar")->click();
        EXPECT_EQ(s.messages->last().text, QStringLiteral("Debe seleccionar un proveedor para concretar la busqueda"));
    }
    test::ScriptedServicesScope s;
    Ventana v(f.conn(), VarianteContraparte::Egreso);
    EXPECT_EQ(v.box("CmbCli")->currentText(), QStringLiteral("Comprador / Consignatario Cargados"));
    v.buscar(numero);
    EXPECT_TRUE(s.messages->shown.empty());
    EXPECT_EQ(v.bloque->idContraparte(), f.ids().frigorifico);
    EXPECT_EQ(v.bloque->nombreContraparte(), QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    EXPECT_EQ(v.box("CmbLoc")->currentText(), QStringLiteral("Rafaela"));
}

TEST(BloqueContraparteTest, AFailedSearchOrAnotherKindNeverKeepsAStaleParty)
{
    test::SmallFeedlot f;
    test::ScriptedServicesScope s;
    Ventana v(f.conn(), VarianteContraparte::Ingreso);
    v.elegir("CmbCli", QStringLiteral("ESTANCIA LA PAZ"));
    EXPECT_EQ(v.bloque->idContraparte(), f.ids().laPaz);
    EXPECT_EQ(v.box("CmbProv")->currentText(), QStringLiteral("Córdoba"));
    v.buscar(QStringLiteral("Zeta"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El proveedor no existe o fue eliminado"));
    EXPECT_EQ(v.bloque->idPersona(), 0);

    // "Actividad" without a search: no activity; the note would carry no activity id.
    v.elegir("CmbCli", QStringLiteral("ESTANCIA LA PAZ"));
    v.get<QRadioButton>("OptAct")->click();
    EXPECT_TRUE(v.bloque->esActividad());
    EXPECT_EQ(v.bloque->idContraparte(), 0);
    EXPECT_TRUE(v.bloque->cuit().isEmpty());
    EXPECT_TRUE(v.bloque->nombreContraparte().isEmpty()); // "Seleccione..."
    EXPECT_EQ(v.get<QPushButton>("CmdProv")->text(), QStringLiteral("+ Actividad"));
    v.elegir("CmbAct", QStringLiteral("Recria"));
    EXPECT_EQ(v.bloque->idContraparte(), f.ids().recria);
    EXPECT_EQ(v.bloque->nombreContraparte(), QStringLiteral("Recria"));
    // Back to the person: the one found before, with its CUIT.
    v.get<QRadioButton>("OptProv")->click();
    EXPECT_EQ(v.bloque->idContraparte(), f.ids().laPaz);
    EXPECT_EQ(v.get<QPushButton>("CmdProv")->text(), QStringLiteral("+ Personas"));

    // An activity search that finds nothing forgets the activity and reloads the list.
    v.get<QRadioButton>("OptAct")->click();
    v.box("CmbAct")->lineEdit()->selectAll();
    QTest::keyClicks(v.box("CmbAct"), QStringLiteral("Seleccione..."));
    v.get<QPushButton>("CmdBuscar1")->click();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("La actividad no existe o fue eliminado"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar Actividad"));
    EXPECT_EQ(v.bloque->idContraparte(), 0);
}

TEST(BloqueContraparteTest, AnotherProvinceLeavesNoLocalityOfTheFormer)
{
    test::SmallFeedlot f;
    test::ScriptedServicesScope s;
    Ventana v(f.conn(), VarianteContraparte::Ingreso);
    v.elegir("CmbCli", QStringLiteral("HACIENDA DEL SUR S.A."));
    ASSERT_EQ(v.bloque->idLocalidad(), f.ids().pergamino);
    v.elegir("CmbProv", QStringLiteral("Córdoba"));
    EXPECT_EQ(v.bloque->idProvincia(), f.ids().cordoba);
    EXPECT_EQ(v.bloque->idLocalidad(), 0);
    EXPECT_EQ(v.box("CmbLoc")->currentText(), QStringLiteral("Localidades Cargadas"));
    v.elegir("CmbLoc", QStringLiteral("Rio Cuarto"));
    EXPECT_EQ(v.bloque->idLocalidad(), f.ids().rioCuarto);
    v.elegir("CmbLoc", QStringLiteral("Sin Localidad"));
    EXPECT_EQ(v.bloque->idLocalidad(), 0);
    // Typing never changes the province or locality.
    QTest::keyClicks(v.box("CmbProv"), QStringLiteral("Sa"));
    EXPECT_EQ(v.box("CmbProv")->currentText(), QStringLiteral("Córdoba"));
    EXPECT_EQ(v.bloque->idProvincia(), f.ids().cordoba);
}

} // namespace
