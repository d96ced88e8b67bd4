// The persons screen offscreen, with scripted messages: its modes, the CUIT field, the
// searches, the save, delete and print, and the localities button.
#include "commercial/ui/FrmProveedores.h"

#include "ScreenTest.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/AutoCombo.h"
#include "core/ui/ListView.h"
#include "core/ui/print/PrintJobs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vf;
using commercial::ui::FrmProveedores;

namespace {

// Typed key by key; letters outside ASCII ("ñ", "á") go as key events with their text.
void teclear(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        // QTest::keyClicks is kept to ASCII. For other letters the key code says nothing and the
        // letter travels in the event's text, which is what a line edit inserts.
        if (c.unicode() < 128)
            QTest::keyClicks(w, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class PersonsScreen : public test::ScreenTest<FrmProveedores> {
protected:
    void SetUp() override
    {
        // The localities screen is another screen: here it only records how it was asked for.
        screens().add(QStringLiteral("FrmLocalidades"), [this](const ScreenRequest& r) {
            localidades.push_back(r.key);
            // The hook is empty unless a test sets it, and calling an empty std::function throws,
            // hence the check. When set, it plays what the user does in the localities screen
            // while it is open.
            if (enLocalidades)
                enLocalidades();
        });
        w = std::make_unique<FrmProveedores>(f.conn());
        w->show();
        // Focus events reach a field only while its window is active; the CUIT checks depend on
        // them.
        QApplication::setActiveWindow(w.get());
    }
    void TearDown() override
    {
        // The window belongs to the base class, whose members are destroyed after this class's
        // feedlot. Without this reset it would outlive the connection it was built with.
        w.reset();
        screens().remove(QStringLiteral("FrmLocalidades"));
    }
    void buscar(qint64 nro)
    {
        // Searches as a user does, so it works only while browsing: in the add and modify modes
        // the button is disabled, and clicking a disabled button does nothing.
        edit("TxtNroCli")->setText(QString::number(nro));
        click("CmdBuscar");
    }
    qint64 localidadGuardada(qint64 nro)
    {
        return f.conn().scalar(QStringLiteral("select Localidad from proveedores where Nro_prov = ?"), { nro }).toInt();
    }
    const test::SmallFeedlot::Ids& id() const { return f.ids(); }

    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    QStringList localidades;
    std::function<void()> enLocalidades;
};

} // namespace

TEST_F(PersonsScreen, EachModeEnablesItsButtonsAndFields)
{
    struct Estado {
        const char* paso;
        std::function<void()> llegar;
        // One flag may stand for several widgets: buscar covers the search button and the number
        // field; datos covers the data group, the locality button and the VAT combo.
        bool agregar, modificar, eliminar, grabar, cancelar, buscar, datos;
        const char* modo;
    };
    // The steps run in order on one window, each starting from the state the previous one left, so
    // they cannot be reordered freely. Cancelling a modification, for example, does not return to
    // the found person: modify and delete are off again, as on opening.
    const Estado estados[] = {
        { "opened", [] {}, true, false, false, false, false, true, false, "bus" },
        { "found", [&] { buscar(id().haciendaSur); }, true, true, true, false, true, true, false, "bus" },
        { "modify", [&] { click("CmdModificar"); }, false, false, false, true, true, false, true, "modificar" },
        { "cancel", [&] { click("cmdcancelar"); }, true, false, false, false, false, true, false, "bus" },
        { "add", [&] { click("cmdagregar"); }, false, false, false, true, true, false, true, "agregar" },
        { "cancel again", [&] { click("cmdcancelar"); }, true, false, false, false, false, true, false, "bus" },
        { "not found", [&] { buscar(999); }, true, false, false, false, false, true, false, "bus" },
    };
    for (const Estado& e : estados) {
        SCOPED_TRACE(e.paso);
        e.llegar();
        EXPECT_EQ(get<QPushButton>("cmdagregar")->isEnabled(), e.agregar);
        EXPECT_EQ(get<QPushButton>("CmdModificar")->isEnabled(), e.modificar);
        EXPECT_EQ(get<QPushButton>("cmdborrar")->isEnabled(), e.eliminar);
        EXPECT_EQ(get<QPushButton>("cmdgrabar")->isEnabled(), e.grabar);
        EXPECT_EQ(get<QPushButton>("cmdcancelar")->isEnabled(), e.cancelar);
        EXPECT_EQ(get<QPushButton>("CmdBuscar")->isEnabled(), e.buscar);
        EXPECT_EQ(edit("TxtNroCli")->isEnabled(), e.buscar);
        EXPECT_EQ(get<QGroupBox>("FrDatos")->isEnabled(), e.datos);
        EXPECT_EQ(get<QToolButton>("CmdLocalidad")->isEnabled(), e.datos);
        EXPECT_EQ(get<ui::AutoCombo>("Cmbiva")->isEnabled(), e.datos);
        for (const char* always : { "CmdImprimir", "CmdVer", "cmdsalir" })
            EXPECT_TRUE(get<QPushButton>(always)->isEnabled()) << always;
        // The mode alone does not tell whether a person is shown: "bus" holds both for an empty
        // screen and for a found person, and the buttons make the difference.
        EXPECT_EQ(w->modo(), QString::fromLatin1(e.modo));
    }
    EXPECT_EQ(edit("TxtNroCli")->text(), QString()) << "not found: fields empty";
    click("cmdagregar");
    // A new person has no number while being typed; the field holds this word instead, and the
    // number is read from the table after saving.
    EXPECT_EQ(edit("TxtNroCli")->text(), QStringLiteral("Nuevo"));
}

TEST_F(PersonsScreen, AFoundPersonShowsItsLocalityAndVat)
{
    buscar(id().haciendaSur);
    EXPECT_EQ(w->nroActual(), id().haciendaSur);
    EXPECT_EQ(edit("TxtRazon")->text(), QStringLiteral("HACIENDA DEL SUR S.A."));
    EXPECT_EQ(edit("txtcuit")->text(), QStringLiteral("30-71234567-1"));
    EXPECT_EQ(get<ui::AutoCombo>("CmbLoc")->shownText(), QStringLiteral("Pergamino"));
    EXPECT_EQ(edit("TxtProv")->text(), QStringLiteral("Buenos Aires"));
    EXPECT_EQ(edit("txtCod")->text(), QStringLiteral("2700"));
    EXPECT_EQ(edit("TxtCar")->text(), QStringLiteral("02477"));
    EXPECT_EQ(get<ui::AutoCombo>("Cmbiva")->shownText(), QStringLiteral("IVA Responsable Inscripto"));
    EXPECT_EQ(w->idIva(), 1);
    EXPECT_TRUE(get<QCheckBox>("OptProv")->isChecked());
    EXPECT_FALSE(get<QCheckBox>("OptHot")->isChecked());

    // Zero is the number of a stored person, so it must not be taken for an empty search. This
    // person has neither CUIT nor locality, which shows whether the fields of the previous one are
    // blanked.
    buscar(0);
    EXPECT_EQ(edit("TxtRazon")->text(), QStringLiteral("Propio"));
    EXPECT_EQ(edit("txtcuit")->text(), QString());
    EXPECT_EQ(get<ui::AutoCombo>("CmbLoc")->shownText(), QString()) << "the last person's locality is cleared";
    EXPECT_EQ(edit("TxtProv")->text(), QString());
}

TEST_F(PersonsScreen, SearchesByNumberTellWhatIsMissing)
{
    edit("TxtNroCli")->clear();
    click("CmdBuscar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Debe ingresar un Numero para poder concretar la busqueda"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar proveedores"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Information);
    buscar(999);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El Proveedor no existe"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar proveedores"));

    // A list row chosen with Enter searches its zero-padded number.
    QTest::keyClicks(edit("TxtRazon"), QStringLiteral("hac"));
    // Three lower case letters typed in the name are enough to narrow the list to HACIENDA DEL SUR
    // S.A.
    auto* l = get<ui::ListView>("ListCli");
    ASSERT_EQ(l->count(), 1);
    // Current and selected are separate states of a list item; both are set so the row counts as
    // chosen by either.
    l->setCurrentItem(l->item(0));
    l->item(0)->setSelected(true);
    QTest::keyClick(l, Qt::Key_Return);
    EXPECT_EQ(w->nroActual(), id().haciendaSur);
}

TEST_F(PersonsScreen, TheNameSearchesAsItIsTyped)
{
    // The names come in near pairs: Nandubay must not answer to "ñ", nor Alvarez to "á", and "500
    // Novillos" would appear for "50%" if the percent sign acted as a wildcard in the search.
    for (const char* n : { "ñandú", "Ñire", "Nandubay", "Ávila", "álamo", "Alvarez", "50% Hereford", "500 Novillos" })
        test::insert(f.conn(), "proveedores", { { "Razon", QString::fromUtf8(n) } });
    // Matching ignores case but not the accent or tilde. The order does heed case: Ñire comes
    // before ñandú and Ávila before álamo, the reverse of a sort that ignores case.
    const struct {
        const char* typed;
        QStringList names;
    } cases[] = {
        { "ñ", { QStringLiteral("Ñire"), QStringLiteral("ñandú") } },
        { "á", { QStringLiteral("Ávila"), QStringLiteral("álamo") } },
        { "50%", { QStringLiteral("50% Hereford") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit("TxtRazon")->clear();
        teclear(edit("TxtRazon"), QString::fromUtf8(c.typed));
        EXPECT_EQ(lista("ListCli", 1), c.names);
    }
    click("CmdVer");
    // The feedlot's five persons plus the eight inserted above. Person 0 is among them, its number
    // padded to "000".
    EXPECT_EQ(lista("ListCli", 0).size(), 13);
    EXPECT_TRUE(lista("ListCli", 0).contains(QStringLiteral("000")));
    // An apostrophe becomes the acute accent while typing.
    edit("TxtRazon")->clear();
    QTest::keyClicks(edit("TxtRazon"), QStringLiteral("s'a"));
    EXPECT_EQ(edit("TxtRazon")->text(), QStringLiteral("s´a"));
}

TEST_F(PersonsScreen, TheCuitShowsItsDigitsWhileEditedAndWarnsWhenLeft)
{
    // The CUIT field lies in the data group, which is disabled while browsing, so a mode that
    // allows editing comes first.
    click("cmdagregar");
    QLineEdit* cuit = edit("txtcuit");
    // The weights 5,4,3,2,7,6,5,4,3,2 over 2723456789 add up to 208; 208 mod 11 is 10 and 11 - 10
    // gives check digit 1. So the first number passes, while the one ending in 4 warns and is
    // offered the ending 1. The dashes are placed from the right, and a leading zero is dropped:
    // ten digits give 2-72345678-9.
    const struct {
        const char* typed;
        const char* shown;
        bool warned;
    } cases[] = {
        { "27234567891", "27-23456789-1", false },
        { "27234567894", "27-23456789-4", true },
        { "2723456789", "2-72345678-9", false },
        { "02723456789", "2-72345678-9", false },
        { "", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages pile up over the cases, so each one compares with the count taken just before
        // it.
        const size_t before = s.messages->shown.size();
        cuit->setFocus();
        // Lets pending focus events arrive before the text is changed, since entering the field
        // rewrites its content.
        QApplication::processEvents();
        cuit->clear();
        QTest::keyClicks(cuit, QString::fromLatin1(c.typed));
        // Moving to another field is what triggers the formatting and the check.
        edit("TxtDir")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(cuit->text(), QString::fromLatin1(c.shown));
        ASSERT_EQ(s.messages->shown.size(), before + (c.warned ? 1 : 0));
        if (c.warned) {
            EXPECT_EQ(s.messages->last().title, QStringLiteral("CUIT ERRONEO"));
            EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
            EXPECT_TRUE(s.messages->last().text.endsWith(QStringLiteral("CUIT Estimativo: 27-23456789-1")));
        }
    }
    // The window losing its activation while the CUIT is typed is no leaving of the field.
    cuit->setFocus();
    QApplication::processEvents();
    cuit->setText(QStringLiteral("27234567894"));
    const size_t before = s.messages->shown.size();
    // The event is sent by hand with the reason Qt gives when a window loses activation. The
    // number has a wrong check digit, so treating this as leaving would add dashes and a message.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(cuit, &away);
    EXPECT_EQ(cuit->text(), QStringLiteral("27234567894"));
    EXPECT_EQ(s.messages->shown.size(), before);

    edit("TxtDir")->setFocus();
    // Set while the focus is elsewhere, since the text with dashes has 13 characters. On entering,
    // the dashes go, the digits are selected so that typing replaces them, and the limit is 11.
    cuit->setText(QStringLiteral("27-23456789-1"));
    cuit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cuit->text(), QStringLiteral("27234567891"));
    EXPECT_EQ(cuit->selectedText(), QStringLiteral("27234567891"));
    EXPECT_EQ(cuit->maxLength(), 11);
}

TEST_F(PersonsScreen, ANewPersonIsSavedAndTheNextOneStartsWithTheSameRoles)
{
    click("cmdagregar");
    get<QCheckBox>("OptHot")->setChecked(true);
    // Typed rather than set, so the conversions made on each key take part: the name is stored in
    // capitals, ñ included, with the apostrophe turned into an accent.
    teclear(edit("TxtRazon"), QStringLiteral("ñandubay s'a"));
    QTest::keyClicks(edit("TxtDir"), QStringLiteral("ruta 8 km 20"));
    // The answer is queued before the click because the question is asked, and answered, while the
    // click is still running.
    s.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    // The new person is taken to be the one with the highest number, and its row is expected last
    // in the list.
    const qint64 nro = f.conn().scalar(QStringLiteral("select max(Nro_prov) from proveedores")).toInt();
    const db::Row r = f.conn()
                          .query(QStringLiteral("select Razon, Direccion, Hotelero, Localidad from proveedores where "
                                                "Nro_prov = ?"),
                              { nro })
                          .row(0);
    EXPECT_EQ(r[0].toString(), QStringLiteral("ÑANDUBAY S´A"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("Ruta 8 Km 20"));
    EXPECT_TRUE(r[2].toBool());
    // No locality was chosen, and the column then reads as 0.
    EXPECT_EQ(r[3].toInt(), 0);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El Proveedor se agregó correctamente"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Nuevo proveedor"));
    EXPECT_EQ(w->modo(), QStringLiteral("agregar")) << "ready for the next person";
    EXPECT_EQ(edit("TxtRazon")->text(), QString());
    EXPECT_TRUE(get<QCheckBox>("OptHot")->isChecked()) << "the roles keep their state";
    // The list pads numbers with zeros to at least three digits, so 7 would read "007".
    EXPECT_EQ(lista("ListCli", 0).last(), QStringLiteral("%1").arg(nro, 3, 10, QLatin1Char('0')));

    // An empty name is refused before any question.
    const size_t before = s.messages->shown.size();
    click("cmdgrabar");
    // Exactly one more message: had the question been asked as well, there would be two. No answer
    // is queued for this click.
    ASSERT_EQ(s.messages->shown.size(), before + 1);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El campo Razon Social de no puede ser nulo"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Guardar Personas"));
}

TEST_F(PersonsScreen, AModificationKeepsTheLocalityUnlessOneIsChosen)
{
    buscar(id().haciendaSur);
    click("CmdModificar");
    edit("TxtTel")->setText(QStringLiteral("111"));
    s.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    // The locality combo was not touched, only the telephone, so the stored Pergamino has to
    // survive the save.
    EXPECT_EQ(localidadGuardada(id().haciendaSur), id().pergamino);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Proveedor Modificado correctamente"));
    EXPECT_EQ(w->modo(), QStringLiteral("bus"));
    EXPECT_EQ(edit("TxtNroCli")->text(), QString::number(id().haciendaSur));
    EXPECT_TRUE(get<QPushButton>("CmdModificar")->isEnabled()) << "the person stays shown";

    click("CmdModificar");
    auto* loc = get<ui::AutoCombo>("CmbLoc");
    loc->choose(loc->findText(QStringLiteral("Rafaela")));
    // Choosing a locality fills in its province at once, before anything is saved.
    EXPECT_EQ(edit("TxtProv")->text(), QStringLiteral("Santa Fe"));
    s.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    EXPECT_EQ(localidadGuardada(id().haciendaSur), id().rafaela);

    // No to the question changes nothing.
    click("CmdModificar");
    loc->choose(loc->findText(QStringLiteral("Rio Cuarto")));
    s.messages->answer(MsgResult::No);
    click("cmdgrabar");
    // Rio Cuarto was chosen on screen but the table still holds Rafaela from the previous save.
    // The mode stays at modify, so the edit remains open.
    EXPECT_EQ(localidadGuardada(id().haciendaSur), id().rafaela);
    EXPECT_EQ(w->modo(), QStringLiteral("modificar"));
}

TEST_F(PersonsScreen, DeleteRefusesPersonsStillNamedAndGoesBackToBrowsing)
{
    buscar(id().laNata);
    // Yes is given here too, so it is the use by T-104 that stops the deletion and not the answer.
    s.messages->answer(MsgResult::Yes);
    click("cmdborrar");
    EXPECT_EQ(s.messages->last().text,
        QStringLiteral("No se puede eliminar la persona \"ESTANCIA LA ÑATA\": la usan las tropas T-104."));
    EXPECT_EQ(w->nroActual(), id().laNata) << "still shown";

    // The refusal left the screen browsing, so another person can be searched directly. This one
    // is deleted, which leaves four of the five persons in the list.
    buscar(id().frigorifico);
    s.messages->answer(MsgResult::Yes);
    click("cmdborrar");
    EXPECT_FALSE(
        f.conn()
            .scalar(QStringLiteral("select count(*) from proveedores where Nro_prov = ?"), { id().frigorifico })
            .toInt());
    EXPECT_EQ(lista("ListCli", 1).size(), 4) << "the list shows the remaining persons";
    EXPECT_FALSE(lista("ListCli", 1).contains(QStringLiteral("FRIGORIFICO RAFAELA S.A.")));
    EXPECT_EQ(w->modo(), QStringLiteral("bus"));
    EXPECT_FALSE(get<QPushButton>("cmdborrar")->isEnabled());
    EXPECT_EQ(edit("TxtRazon")->text(), QString());
}

TEST_F(PersonsScreen, TheLocalitiesScreenOpensUnderThePersonsCommandAndItsNewRowsAppear)
{
    buscar(id().haciendaSur);
    click("CmdModificar");
    auto* loc = get<ui::AutoCombo>("CmbLoc");
    loc->choose(loc->findText(QStringLiteral("Rafaela")));
    // Runs inside the click on CmdLocalidad, so the new row is already in the table when the
    // persons screen goes on and reloads its combo.
    enLocalidades = [&] {
        test::insert(f.conn(), "localidades",
            { { "nro_loc", 90 }, { "nom_loc", QStringLiteral("Nueva") }, { "nro_prov", 1 }, { "bloqueado", false } });
    };
    click("CmdLocalidad");
    EXPECT_EQ(localidades, QStringList { QStringLiteral("prov") });
    EXPECT_GE(loc->findText(QStringLiteral("Nueva")), 0);
    // Compared by key and not by position, since reloading with one more row may move the entries.
    EXPECT_EQ(loc->chosenKey(), id().rafaela) << "the chosen locality stays chosen";
    s.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    // Saving confirms that the choice kept after the reload is the one stored, not just the text
    // shown.
    EXPECT_EQ(localidadGuardada(id().haciendaSur), id().rafaela);
}

TEST_F(PersonsScreen, PrintPreviewsTheListWithItsTwoLabels)
{
    sharedSettings().Empresa_Denominacion = QStringLiteral("Feedlot La Velmora");
    session().usuario.nombre = QStringLiteral("Gomez, Ana");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("personas.pdf"));
    QString titulo;
    // The handler takes the place of the preview window: it keeps the title and has the render
    // function draw into a PDF, whose text can then be read back.
    auto previous = ui::print::setPreviewHandler([&](const QString& t, const ui::print::PreviewRender& render) {
        titulo = t;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        render(&printer);
    });
    click("CmdImprimir");
    ui::print::setPreviewHandler(std::move(previous));
    // Settings and session are shared between tests, so they are reset as soon as the print is
    // done; the title and the PDF already hold what the checks need.
    resetSharedSettings();
    resetSession();
    EXPECT_EQ(titulo, QStringLiteral("Listado de Personas - Feedlot La Velmora"));
    // Printing goes through the table imprimir, which still holds its rows after the print.
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 5); // one row a person
    EXPECT_FALSE(get<QWidget>("FrEspere")->isVisible());
    QProcess p;
    // Needs the pdftotext program on the path; if it cannot start, the text is empty and the
    // checks below fail. The -layout option keeps what is printed side by side on one line, as the
    // address followed by its locality.
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    p.waitForFinished(20000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* shown : { "Listado de Personas - Feedlot La Velmora", "HACIENDA DEL SUR S.A.", "30-71234567-1",
             "Ruta 8 Km 220 Pergamino", "Impreso el dia 15 de marzo del 2024 por el usuario: Gomez, Ana" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}
