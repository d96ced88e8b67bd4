/*
 * Pins the wording of the program's error messages and the path an error takes from a caught
 * exception to the message box. infoOf turns an exception into an ErrorInfo, the wording functions
 * build a sentence from it, and the report functions and showOutcome hand that sentence to the
 * message service, which a ScriptedServicesScope replaces with one that records what was shown.
 * Two flags of ErrorInfo bend this path: ownMessage makes the description stand alone, and damaged
 * passes the error on to the damage handler. Separators and handler stay set after the call, so a
 * test that sets them also puts them back.
 */
#include "core/services/ErrorText.h"
#include "core/cloud/CloudError.h"
#include "core/db/Connection.h"
#include "core/db/DbError.h"
#include "core/format/VbFormat.h"
#include "core/services/Outcome.h"
#include "support/ScriptedServices.h"
#include "support/TempDb.h"

#include <QFile>

#include <gtest/gtest.h>

#include <new>

using namespace vf;
using namespace vf::errors;

// The comparison is exact, so odd spacing and mixed languages are part of the contract:
// titleErrorEn ends in one space, titleCaptionError in two, and inProcedure joins English words to
// the Spanish "Formulario".
TEST(ErrorText, EveryWording)
{
    const ErrorInfo e { 3021, QStringLiteral("No hay un registro actual.") };
    struct Case {
        QString got;
        const char* expected;
    };
    // numero gives no place, so a caller that wants one appends enProcedimiento, whose text brings
    // its own leading space. The same holds for a bare description followed by
    // enProcedimientoModulo; a space added on either side would show up doubled here.
    const Case cases[] = {
        { enFormulario(e, QStringLiteral("Cargar_Datos"), QStringLiteral("FrmRodeos")),
            "Error 3021 (No hay un registro actual.) en procedimiento Cargar_Datos de Formulario FrmRodeos" },
        { enModulo(e, QStringLiteral("Buscar_MS_A"), QStringLiteral("Module1")),
            "Error 3021 (No hay un registro actual.) en procedimiento Buscar_MS_A de Módulo Module1" },
        { enVentana(e, QStringLiteral("Cargar"), QStringLiteral("FrmAuditoria")),
            "Error 3021 (No hay un registro actual.) en procedimiento Cargar de FrmAuditoria" },
        { inProcedure(e, QStringLiteral("Calcular"), QStringLiteral("FrmRecetas")),
            "Error 3021 (No hay un registro actual.) in procedure Calcular of Formulario FrmRecetas" },
        { numero(e), "Numero: 3021, Descripción: No hay un registro actual." },
        { numero(e) + enProcedimiento(QStringLiteral("Report_ValueChanging"), QStringLiteral("FrmPesada")),
            "Numero: 3021, Descripción: No hay un registro actual. en Procedimiento Report_ValueChanging de Formulario "
            "FrmPesada" },
        { descripcionEn(e, QStringLiteral("Graficar")), "No hay un registro actual. en Procedimiento Graficar" },
        { descripcionEn(e, QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmIngresoC")),
            "No hay un registro actual. en Procedimiento CmdGrabar_Click de Formulario FrmIngresoC" },
        { e.description + enProcedimientoModulo(QStringLiteral("Conteo_Stock_Carne"), QStringLiteral("Stock")),
            "No hay un registro actual. en Procedimiento Conteo_Stock_Carne de Módulo Stock" },
        { errorNumeroTexto(e), "Error Numero 3021: No hay un registro actual." },
        { titleErrorEn(QStringLiteral("Buscar_MS_A")), "Error en Buscar_MS_A " },
        { titleLogin(3031), "Error N º 3031" },
        { titleError(13), "Error 13" },
        { titleSpacedError(13), " Error 13" },
        { titleErrorNumero(13), "Error Numero 13" },
        { titleWindowError(QStringLiteral("Pesadas")), " error Pesadas " },
        { titleCaptionError(QStringLiteral("Categorias")), "Categorias error  " },
        { titleErrorEnProcedimiento(QStringLiteral("Cargar_detalle_corral")),
            " Error en Procedimiento Cargar_detalle_corral " },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

// The program's own exceptions bring their number along, while standard ones are given one by
// their type: bad_alloc becomes 7, out_of_range 9, invalid_argument 13 and a plain runtime_error
// 51.
TEST(ErrorText, NumberAndDescriptionOfEachKindOfException)
{
    // The exceptions are temporaries that are gone when the loop compares, so got has to hold its
    // number and text by itself.
    struct Case {
        ErrorInfo got;
        int number;
        const char* description;
    };
    // overflow_error derives from runtime_error, so the narrower type has to be recognised first;
    // otherwise its case would come out as 51 instead of 6.
    const Case cases[] = {
        { infoOf(db::DbError(3265, QStringLiteral("No se encuentra el campo 'x'."))), 3265,
            "No se encuentra el campo 'x'." },
        { infoOf(AppError(13, QStringLiteral("No coinciden los tipos"))), 13, "No coinciden los tipos" },
        { infoOf(cloud::CloudError(1146, QStringLiteral("Table 'x' doesn't exist"))), 1146, "Table 'x' doesn't exist" },
        { infoOf(std::bad_alloc()), 7, "Memoria insuficiente" },
        { infoOf(std::out_of_range("índice 4")), 9, "índice 4" },
        { infoOf(std::overflow_error("")), 6, "Desbordamiento" },
        { infoOf(std::invalid_argument("Type mismatch")), 13, "Type mismatch" },
        { infoOf(std::runtime_error("algo falló")), 51, "algo falló" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.number, c.number);
        EXPECT_EQ(c.got.description, QString::fromUtf8(c.description));
    }
}

// Each report function has its own mix of text, title and icon, and last() reads back the newest
// message, so the checks must follow their report before the next one is made.
TEST(ErrorText, ShownThroughTheMessageService)
{
    test::ScriptedServicesScope scope;
    // Built by hand from a number and a text, this error keeps the ordinary wording although it
    // speaks of a constraint; the messages that name field and value are tested below with errors
    // raised by a real statement.
    const db::DbError dbError(19, QStringLiteral("FOREIGN KEY constraint failed"));

    report(dbError, QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmRodeos"));
    EXPECT_EQ(scope.messages->last().text,
        QStringLiteral("Error 19 (FOREIGN KEY constraint failed) en procedimiento CmdGrabar_Click de Formulario "
                       "FrmRodeos"));
    EXPECT_EQ(scope.messages->last().title, QStringLiteral("Error en CmdGrabar_Click "));
    EXPECT_EQ(scope.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(scope.messages->last().buttons, MsgButtons::Ok);

    reportModule(std::runtime_error("x"), QStringLiteral("Reordena_Rodeos"), QStringLiteral("Module1"));
    EXPECT_EQ(
        scope.messages->last().text, QStringLiteral("Error 51 (x) en procedimiento Reordena_Rodeos de Módulo Module1"));
    EXPECT_EQ(scope.messages->last().title, QStringLiteral("Error en Reordena_Rodeos "));

    // This variant names the place in the text only: the title is the program's own and there is
    // no icon, unlike report and reportModule, which put the procedure in the title.
    reportInProcedure(
        AppError(11, QStringLiteral("División por cero")), QStringLiteral("Calcular"), QStringLiteral("FrmRecetas"));
    EXPECT_EQ(scope.messages->last().text,
        QStringLiteral("Error 11 (División por cero) in procedure Calcular of Formulario FrmRecetas"));
    EXPECT_EQ(scope.messages->last().icon, MsgIcon::None);
    EXPECT_EQ(scope.messages->last().title, programTitle());

    // The title comes ready made from the caller and must arrive unchanged, outer spaces included.
    reportNumero(dbError, titleWindowError(QStringLiteral("Usuarios")));
    EXPECT_EQ(scope.messages->last().text, QStringLiteral("Numero: 19, Descripción: FOREIGN KEY constraint failed"));
    EXPECT_EQ(scope.messages->last().title, QStringLiteral(" error Usuarios "));
    EXPECT_EQ(scope.messages->last().icon, MsgIcon::Critical);

    // The text leaves the number out, so the title carries it: 19 gives "Error 19".
    reportDescripcion(dbError, QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmPesada"));
    EXPECT_EQ(scope.messages->last().text,
        QStringLiteral("FOREIGN KEY constraint failed en Procedimiento CmdGrabar_Click de Formulario FrmPesada"));
    EXPECT_EQ(scope.messages->last().title, QStringLiteral("Error 19"));
    // Five reports, five messages: none of them shows a second box or stays silent.
    EXPECT_EQ(scope.messages->shown.size(), 5u);
}

// A broken constraint becomes the system's own message, in Spanish, naming the field and the
// value the statement carried; it shows alone, with the warning icon, whatever the report.
TEST(ErrorText, ConstraintErrorsNameTheFieldAndTheValue)
{
    // The decimal comma is what turns the stored 1.5 into "1,5" in the message about codigo.
    fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
    test::TempDb t;
    db::Connection& c = t.conn();
    // One constraint for each case below: the key on id, the required descripcion, the unique
    // codigo and the check on cabezas.
    c.executeNative(QStringLiteral("CREATE TABLE rodeos (id VARCHAR(50) PRIMARY KEY, descripcion VARCHAR(50) NOT NULL, "
                                   "codigo DOUBLE UNIQUE, cabezas INTEGER CHECK (cabezas >= 0))"));
    c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("5"), QStringLiteral("Cinco"), 1.5, 10 });
    // Row 6 starts with codigo 2.0, so setting it to 1.5 collides with row 5 and with nothing
    // else.
    c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("6"), QStringLiteral("Seis"), 2.0, 10 });
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* text;
    };
    // Each statement breaks a single rule, which keeps the expected message unambiguous. The
    // required field case, for instance, uses a new id 7 and a new codigo 3.0 and leaves just
    // descripcion null. The last text stops at the opening parenthesis because only the start of
    // that message is fixed here.
    const Case cases[] = {
        { "repeated key",
            [&] {
                c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("5"), QStringLiteral("Otro") });
            },
            "Ya existe un registro de rodeos con el valor \"5\" en el campo \"id\": ese valor no puede repetirse." },
        { "repeated value set by an update",
            [&] {
                c.execute(QStringLiteral("update rodeos set codigo = ? where id = ?"), { 1.5, QStringLiteral("6") });
            },
            "Ya existe un registro de rodeos con el valor \"1,5\" en el campo \"codigo\": ese valor no puede "
            "repetirse." },
        { "required field",
            [&] {
                c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("7"), QVariant(), 3.0 });
            },
            "El campo \"descripcion\" de rodeos no puede quedar vacío." },
        { "rule", [&] { c.execute(QStringLiteral("update rodeos set cabezas = -1 where id = '5'")); },
            "Un valor no cumple una regla de la base de datos (" },
    };
    test::ScriptedServicesScope scope;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            k.run();
            // Reached only if the statement went through; it records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            const ErrorInfo info = infoOf(e);
            EXPECT_TRUE(info.ownMessage);
            // strlen counts UTF-8 bytes and left counts characters. The two agree for the plain
            // ASCII texts; "vacío" has one byte more than characters, which does no harm because
            // left returns the whole description when asked for more than it has.
            EXPECT_EQ(info.description.left(qsizetype(strlen(k.text))).toStdString(), std::string(k.text));
            // With ownMessage set, even a wording function that normally adds number and place
            // returns the bare description.
            EXPECT_EQ(
                inProcedure(info, QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmRodeos")), info.description);
            // For an ordinary error this same call gives the critical icon and a title naming the
            // procedure, as the test above shows.
            report(e, QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmRodeos"));
            EXPECT_EQ(scope.messages->last().text, info.description);
            EXPECT_EQ(scope.messages->last().icon, MsgIcon::Exclamation);
            EXPECT_EQ(scope.messages->last().title, programTitle());
        }
    }
    // The separators are shared by the whole process, and later tests must not inherit the comma.
    fmt::setSeparators({});
}

// A page past the first that does not read is found by whatever reads it after the sign-in: its
// message is followed, once at a time, by what the program does for a damaged database (the
// main window's offer of a restore); any other error by nothing.
TEST(ErrorText, ADamagedDatabaseIsToldAndHandedOnAfterItsMessage)
{
    test::TempDb db;
    db.conn().executeNative(QStringLiteral("CREATE TABLE t (x TEXT)"));
    {
        db::Transaction tx(db.conn());
        // 400 rows of 100 characters are at least 40,000 bytes, enough to spread the table well
        // past the fifth block of 4096 bytes that is damaged below. One transaction keeps the
        // inserts quick.
        for (int i = 0; i < 400; ++i)
            db.conn().executeNative(
                QStringLiteral("INSERT INTO t VALUES (?)"), { QString(100, QLatin1Char('a' + i % 26)) });
        tx.commit();
    }
    // The connection is let go before the file is changed directly, so that no page it holds in
    // memory can hide the damage.
    db.connection.reset();
    {
        QFile f(db.path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The write below covers bytes 16484 to 16995, so a file longer than 20480 is overwritten
        // in its middle and does not grow.
        ASSERT_GT(f.size(), 5 * 4096);
        f.seek(4 * 4096 + 100); // inside a page of the table
        f.write(QByteArray(512, '\x5a'));
    }
    db.reopen(); // the first page reads
    ErrorInfo info;
    try {
        // There is no index on x, so max(x) has to visit every row and is bound to reach the
        // damaged page.
        db.conn().queryNative(QStringLiteral("SELECT count(*), max(x) FROM t"));
        FAIL() << "read a damaged page";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.category(), db::ErrorCategory::Damaged) << e.description().toStdString();
        // Kept outside the try block because the rest of the test reports this same error again.
        info = infoOf(e);
    }
    EXPECT_TRUE(info.damaged);

    test::ScriptedServicesScope s;
    std::vector<QString> handed;
    // The handler reports a damaged error itself. That must show its message without calling the
    // handler again, or the two would call each other without end.
    setDamageHandler([&](const ErrorInfo& e) {
        handed.push_back(e.description);
        // What the handler meets itself is only told.
        reportInProcedure(e, QStringLiteral("otra"), QStringLiteral("MdiPrincipal"));
    });
    // An outcome that carries the error must lead to the handler just as a direct report does.
    showOutcome(Outcome::failed(info),
        ErrorPlace(
            QStringLiteral("dar_viajes_automaticos"), QStringLiteral("MdiPrincipal"), ErrorWording::InProcedure));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], info.description);
    // The order matters: first the message of the failed outcome, then the one the handler showed.
    ASSERT_EQ(s.messages->shown.size(), 2u);
    EXPECT_TRUE(s.messages->shown[0].text.contains(QStringLiteral("in procedure dar_viajes_automaticos")));
    report(ErrorInfo { 3021, QStringLiteral("No hay un registro actual.") }, QStringLiteral("p"), QStringLiteral("w"));
    EXPECT_EQ(handed.size(), 1u);
    // The handler refers to local variables of this test, so it has to be removed before they go.
    // A damaged error reported afterwards is shown and goes no further.
    setDamageHandler({});
    report(info, QStringLiteral("p"), QStringLiteral("w"));
    EXPECT_EQ(handed.size(), 1u);
}
