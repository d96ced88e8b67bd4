/*
 * Checks how the result of an operation becomes a message for the user, and how a result carries
 * its value. Each table row pairs an outcome with the place it happened, whose wording and title
 * shape the text, icon and title shown. Messages are caught by scripted services, made anew for
 * each row so that none carries over.
 */
#include "core/services/Outcome.h"
#include "core/services/Progress.h"
#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;

TEST(Outcome, ShownTheHouseWay)
{
    const errors::ErrorInfo e { 3021, QStringLiteral("No hay un registro actual.") };
    // Five places that differ in wording; this one leaves it at the default. Just the third has a
    // title of its own, and its trailing spaces must survive to the message box.
    const ErrorPlace formulario(QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmAlimentos"));
    const ErrorPlace ingles(QStringLiteral("CmdGrabar_Click"), QStringLiteral("Frmrodeos"), ErrorWording::InProcedure);
    const ErrorPlace numero({}, QStringLiteral("FrmAgregar"), ErrorWording::Numero, QStringLiteral("T error  "));
    const ErrorPlace descripcion(
        QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmIngresoC"), ErrorWording::Descripcion);
    const ErrorPlace errorEn(QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmNotas"), ErrorWording::ErrorEn);
    // The last flag marks a message of the system's own: it is shown without number, procedure or
    // form, with an exclamation icon and the program's title, whatever wording the place asks for.
    const errors::ErrorInfo propio { 8, QStringLiteral("Es una copia archivada."), true };
    struct Case {
        const char* name;
        Outcome outcome;
        ErrorPlace where;
        const char* text; // nullptr: nothing is shown
        MsgIcon icon;
        QString title;
    };
    // For a refusal the title is looked for in order: the outcome's own, "Grabar"; then the
    // place's, "T error  "; then the program's. A failure takes its title from the wording
    // instead, such as "Error 3021" when the description comes first.
    const Case cases[] = {
        { "ok", Outcome::ok(), numero, nullptr, MsgIcon::None, {} },
        { "cancelled", Outcome::cancelled(), numero, nullptr, MsgIcon::None, {} },
        { "refused", Outcome::refused(QStringLiteral("No")), formulario, "No", MsgIcon::Exclamation, programTitle() },
        { "refused, the screen's title", Outcome::refused(QStringLiteral("No"), MsgIcon::Critical), numero, "No",
            MsgIcon::Critical, QStringLiteral("T error  ") },
        { "refused, its own title", Outcome::refused(QStringLiteral("No"), MsgIcon::Critical, QStringLiteral("Grabar")),
            numero, "No", MsgIcon::Critical, QStringLiteral("Grabar") },
        { "failed", Outcome::failed(e), formulario,
            "Error 3021 (No hay un registro actual.) en procedimiento CmdGrabar_Click de Formulario FrmAlimentos",
            MsgIcon::Critical, QStringLiteral("Error en CmdGrabar_Click ") },
        { "failed, in procedure", Outcome::failed(e), ingles,
            "Error 3021 (No hay un registro actual.) in procedure CmdGrabar_Click of Formulario Frmrodeos",
            MsgIcon::None, programTitle() },
        { "failed, numero", Outcome::failed(e), numero, "Numero: 3021, Descripción: No hay un registro actual.",
            MsgIcon::Critical, QStringLiteral("T error  ") },
        { "failed, description first", Outcome::failed(e), descripcion,
            "No hay un registro actual. en Procedimiento CmdGrabar_Click de Formulario FrmIngresoC", MsgIcon::Critical,
            QStringLiteral("Error 3021") },
        // The system's own message (an archived copy refusing a save) alone, in every wording.
        { "own, formulario", Outcome::failed(propio), formulario, "Es una copia archivada.", MsgIcon::Exclamation,
            programTitle() },
        { "own, in procedure", Outcome::failed(propio), ingles, "Es una copia archivada.", MsgIcon::Exclamation,
            programTitle() },
        { "own, description first", Outcome::failed(propio), descripcion, "Es una copia archivada.",
            MsgIcon::Exclamation, programTitle() },
        { "own, error en", Outcome::failed(propio), errorEn, "Es una copia archivada.", MsgIcon::Exclamation,
            programTitle() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedServicesScope s;
        // True for ok alone. A cancelled outcome shows nothing either, yet gives false, so a
        // caller can't take silence for success.
        EXPECT_EQ(showOutcome(c.outcome, c.where), c.outcome.isOk());
        if (!c.text) {
            EXPECT_TRUE(s.messages->shown.empty());
            // Nothing was shown, so there is no last message to read below.
            continue;
        }
        // Exactly one message, asserted before the last one is read.
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(s.messages->last().icon, c.icon);
        EXPECT_EQ(s.messages->last().title, c.title);
    }
}

TEST(Outcome, ResultCarriesItsValueOnlyWhenOk)
{
    // Made straight from a value, which counts as ok; made from an outcome, as below, it holds no
    // value.
    const Result<QString> ok = QStringLiteral("12");
    ASSERT_TRUE(ok.isOk());
    EXPECT_EQ(ok.value(), QStringLiteral("12"));
    const Result<QString> refused = Outcome::refused(QStringLiteral("No"));
    EXPECT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.outcome().text(), QStringLiteral("No"));
    // Asking for the value of a refusal throws rather than giving an empty string, so callers have
    // to check isOk first.
    EXPECT_THROW(refused.value(), std::bad_optional_access);

    // An operation given no progress goes on.
    EXPECT_TRUE(Progress()(1, 2, QStringLiteral("Paso")));
}
