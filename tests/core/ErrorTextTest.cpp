#include "core/services/ErrorText.h"
#include "core/cloud/CloudError.h"
#include "core/db/Connection.h"
#include "core/db/DbError.h"
#include "core/format/VbFormat.h"
#include "support/ScriptedServices.h"
#include "support/TempDb.h"

#include <gtest/gtest.h>

#include <new>

using namespace vf;
using namespace vf::errors;

TEST(ErrorText, EveryWording)
{
    const ErrorInfo e { 3021, QStringLiteral("No hay un registro actual.") };
    struct Case {
        QString got;
        const char* expected;
    };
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

TEST(ErrorText, NumberAndDescriptionOfEachKindOfException)
{
    struct Case {
        ErrorInfo got;
        int number;
        const char* description;
    };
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

TEST(ErrorText, ShownThroughTheMessageService)
{
    test::ScriptedServicesScope scope;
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

    reportInProcedure(
        AppError(11, QStringLiteral("División por cero")), QStringLiteral("Calcular"), QStringLiteral("FrmRecetas"));
    EXPECT_EQ(scope.messages->last().text,
        QStringLiteral("Error 11 (División por cero) in procedure Calcular of Formulario FrmRecetas"));
    EXPECT_EQ(scope.messages->last().icon, MsgIcon::None);
    EXPECT_EQ(scope.messages->last().title, programTitle());

    reportNumero(dbError, titleWindowError(QStringLiteral("Usuarios")));
    EXPECT_EQ(scope.messages->last().text, QStringLiteral("Numero: 19, Descripción: FOREIGN KEY constraint failed"));
    EXPECT_EQ(scope.messages->last().title, QStringLiteral(" error Usuarios "));
    EXPECT_EQ(scope.messages->last().icon, MsgIcon::Critical);

    reportDescripcion(dbError, QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmPesada"));
    EXPECT_EQ(scope.messages->last().text,
        QStringLiteral("FOREIGN KEY constraint failed en Procedimiento CmdGrabar_Click de Formulario FrmPesada"));
    EXPECT_EQ(scope.messages->last().title, QStringLiteral("Error 19"));
    EXPECT_EQ(scope.messages->shown.size(), 5u);
}

// A broken constraint becomes the system's own message, in Spanish, naming the field and the
// value the statement carried; it shows alone, with the warning icon, whatever the report.
TEST(ErrorText, ConstraintErrorsNameTheFieldAndTheValue)
{
    fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
    test::TempDb t;
    db::Connection& c = t.conn();
    c.executeNative(QStringLiteral("CREATE TABLE rodeos (id VARCHAR(50) PRIMARY KEY, descripcion VARCHAR(50) NOT NULL, "
                                   "codigo DOUBLE UNIQUE, cabezas INTEGER CHECK (cabezas >= 0))"));
    c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("5"), QStringLiteral("Cinco"), 1.5, 10 });
    c.insertRow(QStringLiteral("rodeos"), { QStringLiteral("6"), QStringLiteral("Seis"), 2.0, 10 });
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* text;
    };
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
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            const ErrorInfo info = infoOf(e);
            EXPECT_TRUE(info.ownMessage);
            EXPECT_EQ(info.description.left(qsizetype(strlen(k.text))).toStdString(), std::string(k.text));
            EXPECT_EQ(
                inProcedure(info, QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmRodeos")), info.description);
            report(e, QStringLiteral("CmdGrabar_Click"), QStringLiteral("FrmRodeos"));
            EXPECT_EQ(scope.messages->last().text, info.description);
            EXPECT_EQ(scope.messages->last().icon, MsgIcon::Exclamation);
            EXPECT_EQ(scope.messages->last().title, programTitle());
        }
    }
    fmt::setSeparators({});
}
