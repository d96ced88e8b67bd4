// The trip's prescription view: what it shows for the reading's id, and the id it gives back.
#include "prescriptions/ui/FrmVerPres.h"

#include "Snapshots.h"
#include "support/ScriptedServices.h"

#include "core/grid/GridModel.h"
#include "core/ui/grid/GridView.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace vf;
using namespace vf::prescriptions;

namespace {

// Opens the dialog that shows a trip's prescription and checks which id it hands back. The caller
// sets the ids, Form_Load shows the tree and resets the changed flag, and done asks for
// confirmation if the box was edited. The getters then give either the confirmed id with the flag
// at 1 or the caller's id with the flag at 0. Answers are queued in the scripted message service,
// so they must be set before the call that raises the question.
const QString kPregunta = QStringLiteral("Desea modificar realmente la prescripcion del viaje seleccionado?");

class VerPres : public ::testing::Test {
protected:
    // The flag starts at 1 so that a test can see Form_Load reset it to 0, and 55 is a value that
    // the dialog must carry through unchanged.
    void abrir(qint64 id)
    {
        screen.setId_Prescripcion_Ver(id);
        screen.setId_Lectura_Ver(55);
        screen.setPrescripcion_Cambiada(1);
        screen.Form_Load();
    }

    test::ScriptedServicesScope services;
    test::Snapshots s;
    // Declared after the database and the services, so it is built once they exist and destroyed
    // before them.
    prescriptions::ui::FrmVerPres screen { s.conn() };
};

TEST_F(VerPres, AnExistingIdShowsItsTreeWithTheTripsDateOnly)
{
    abrir(s.manana);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Prescripcion del Viaje Seleccionado"));
    EXPECT_EQ(screen.txtPres()->text(), QString::number(s.manana));
    EXPECT_EQ(screen.Prescripcion_Cambiada(), 0);
    const grid::GridModel& g = screen.report()->model();
    ASSERT_EQ(g.recordCount(), 1);
    EXPECT_EQ(g.columnCount(), 6);
    // The date is shown without the hour of the trip.
    EXPECT_EQ(g.record(0)->child(1)->text(2), QStringLiteral("14/03/2024"));
    EXPECT_TRUE(services.messages->shown.empty());
}

// The box stays editable after the warning, so the user can type a valid id. Confirming it on
// closing counts as a change.
TEST_F(VerPres, AMissingIdSaysSoAndLeavesTheBoxToTypeAnother)
{
    abrir(999);
    EXPECT_EQ(screen.report()->model().recordCount(), 0);
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Prescripcion no Encontrada"));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(services.messages->last().text.startsWith(
        QStringLiteral("No se encontro la prescripcion del viaje seleccionado, puede cambiar el id")));
    EXPECT_TRUE(screen.txtPres()->isEnabled());
    EXPECT_FALSE(screen.txtPres()->isReadOnly());
    screen.txtPres()->setText(QString::number(s.antes));
    services.messages->answer(MsgResult::Yes);
    screen.done(QDialog::Rejected);
    EXPECT_EQ(screen.Id_Prescripcion_Ver(), s.antes);
    EXPECT_EQ(screen.Prescripcion_Cambiada(), 1);
}

// The question depends on the box having been edited, not on the final value: typing another id
// and then the first one again still asks, and Yes gives the same id with the flag at 1. An
// emptied box asks nothing and keeps the caller's id.
TEST_F(VerPres, ClosingGivesTheConfirmedIdOrLeavesTheCallersOne)
{
    const qint64 otra = s.antes;
    const struct {
        const char* caso;
        QStringList tecleos; // texts put in the box one after the other
        std::optional<MsgResult> respuesta; // none: nothing is asked
        qint64 id;
        int cambiada;
    } casos[] = {
        { "untouched", {}, std::nullopt, s.manana, 0 },
        { "emptied", { QString() }, std::nullopt, s.manana, 0 },
        { "another, No", { QString::number(otra) }, MsgResult::No, s.manana, 0 },
        { "another, Yes", { QString::number(otra) }, MsgResult::Yes, otra, 1 },
        { "another then the first back, Yes", { QString::number(otra), QString::number(s.manana) }, MsgResult::Yes,
            s.manana, 1 },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The messages pile up in the service across cases, and the count below is for this case
        // alone.
        services.messages->shown.clear();
        abrir(s.manana);
        for (const QString& t : c.tecleos)
            screen.txtPres()->setText(t);
        // An answer is queued only where a question is expected, so none is left over for the next
        // case.
        if (c.respuesta)
            services.messages->answer(*c.respuesta);
        // Closing with Rejected still runs the confirmation; the dialog's result code does not
        // discard a typed id.
        screen.done(QDialog::Rejected);
        ASSERT_EQ(services.messages->shown.size(), c.respuesta ? 1u : 0u);
        if (c.respuesta) {
            EXPECT_EQ(services.messages->last().text, kPregunta);
            EXPECT_EQ(services.messages->last().title, QStringLiteral("Modificar Prescripcion"));
            EXPECT_EQ(services.messages->last().buttons, MsgButtons::YesNo);
        }
        EXPECT_EQ(screen.Id_Prescripcion_Ver(), c.id);
        EXPECT_EQ(screen.Prescripcion_Cambiada(), c.cambiada);
        EXPECT_EQ(screen.Id_Lectura_Ver(), 55);
    }
}

// Uses the same dialog twice, so the second opening must load its own id and not show what the
// first one left.
TEST_F(VerPres, RunAsADialogItLoadsOnEveryOpeningAndKeepsItsValuesAfter)
{
    for (const qint64 id : { s.manana, s.antes }) {
        SCOPED_TRACE(id);
        screen.setId_Prescripcion_Ver(id);
        // Queued before exec because exec blocks until the dialog closes. The callback runs inside
        // its event loop, once the dialog is visible.
        QTimer::singleShot(0, &screen, [this] {
            EXPECT_TRUE(screen.isVisible());
            EXPECT_EQ(screen.report()->model().recordCount(), 1);
            // This number does not fit in 32 bits, so it also shows that the id is kept in 64 from
            // the box to the getter.
            screen.txtPres()->setText(QStringLiteral("424242424242"));
            screen.reject();
        });
        services.messages->answer(MsgResult::Yes);
        screen.exec();
        EXPECT_FALSE(screen.isVisible());
        EXPECT_EQ(screen.Id_Prescripcion_Ver(), 424242424242);
        EXPECT_EQ(screen.Prescripcion_Cambiada(), 1);
    }
}

// Sends key strokes because setText would bypass the filtering of typed input. From "1a2-3.4" the
// letter, the dash and the dot are dropped and 1234 remains.
TEST_F(VerPres, TheBoxTakesDigitsOnly)
{
    abrir(s.manana);
    screen.txtPres()->clear();
    QTest::keyClicks(screen.txtPres(), QStringLiteral("1a2-3.4"));
    EXPECT_EQ(screen.txtPres()->text(), QStringLiteral("1234"));
}

} // namespace
