// The library's value rules and statement texts.
#include "report_sharing/Biblioteca.h"

#include "core/cloud/ConsultaNube.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_sharing;

// The two calls are not exact inverses. Escaping turns each quote into "!" and leaves a typed "!"
// alone, so both look the same afterwards and unescaping makes quotes of them all: a'b!c becomes
// a!b!c and then a'b'c.
TEST(Biblioteca, DetailValuesTravelWithBangsForQuotes)
{
    EXPECT_EQ(Escapar_Detalle(QStringLiteral("a'b!c")), QStringLiteral("a!b!c"));
    EXPECT_EQ(Desescapar_Detalle(QStringLiteral("a!b!c")), QStringLiteral("a'b'c"));
    EXPECT_EQ(Escapar_Detalle(QStringLiteral("''")), QStringLiteral("!!"));
}

// The comparison is exact, with no trimming and no folding of case. Any other text, even an empty
// setting, falls to web mode.
TEST(Biblioteca, OnlyExactOdbcSelectsOdbc)
{
    for (const char* m : { "WEB", "", "odbc", "Odbc", " ODBC" })
        EXPECT_TRUE(Modo_Web(QString::fromLatin1(m))) << m;
    EXPECT_FALSE(Modo_Web(QStringLiteral("ODBC")));
}

TEST(Biblioteca, IdsAreWholeNumbersOrNothing)
{
    // Digits alone count: a sign, a trailing blank, a decimal point or a hex prefix gives nullopt.
    // The 19-digit number would fit in a qint64 and is turned down all the same, so the accepted
    // range is narrower than the type.
    const struct {
        const char* texto;
        std::optional<qint64> id;
    } casos[] = { { "12", 12 }, { "0", 0 }, { "", std::nullopt }, { "12 ", std::nullopt }, { "-3", std::nullopt },
        { "1.5", std::nullopt }, { "1 or 1=1", std::nullopt }, { "0x10", std::nullopt },
        { "1234567890123456789", std::nullopt } };
    for (const auto& k : casos)
        EXPECT_EQ(Id_Entero(QString::fromLatin1(k.texto)), k.id) << k.texto;
    // Exigir_Id throws where Id_Entero would return nothing, so text like this never gets as far
    // as a statement.
    EXPECT_THROW(Exigir_Id(QStringLiteral("7; drop table reportes"), QStringLiteral("id")), cloud::CloudError);
}

TEST(Biblioteca, RowsBecomeLiteralsWithTheAccountFirst)
{
    // A root goes with an empty parent; a null text is empty, a null option stays null.
    EXPECT_EQ(Literales_Fila(tablaReportes(), 7, { 12, QStringLiteral("d'Ana \\ x"), 3, QVariant() }),
        (QStringList { "'7'", "'12'", "'d''Ana \\\\ x'", "'3'", "''" }));
    // A sub-report's last literal is its parent's id, quoted like the other values.
    EXPECT_EQ(Literales_Fila(tablaReportes(), 7, { 13, QStringLiteral("Sub"), 3, 12 }).last(), QStringLiteral("'12'"));
    EXPECT_EQ(Literales_Fila(tablaDetalle(QStringLiteral("detalle_reporte_agrupa")), 7,
                  { 12, QVariant(), QStringLiteral("a'b!c"), QVariant() }),
        (QStringList { "'7'", "'12'", "NULL", "'a!b!c'", "''" }));
    // The remote column list of the options table ends with subsqldb.
    EXPECT_EQ(tablaDetalle(QStringLiteral("detalle_reporte")).remotas().size(), 46);
    EXPECT_EQ(tablaDetalle(QStringLiteral("detalle_reporte")).remotas().last(), QStringLiteral("subsqldb"));
}

TEST(Biblioteca, StatementTextsKeepTheirBlanks)
{
    EXPECT_EQ(Sentencia_Lista(),
        QStringLiteral("select r.id_cli, r.id, r.Nombre, r.Icono, r.Hijo, c.Empresa  from reportes r, clientes c where "
                       "c.id = r.id_cli and hijo = '' order by id_cli"));
    // The argument order differs: this statement takes the parent report first and the account
    // second, while the ones below take the account first. Both are plain numbers, so swapping
    // them would compile and pick other rows.
    EXPECT_EQ(Sentencia_Subreportes_Lista(12, 7),
        QStringLiteral("select * from reportes where hijo = 12 and id_cli = 7 order by Nombre"));
    // The trailing blank of the select statements is part of the text; the delete statement has
    // none.
    EXPECT_EQ(Sentencia_Reporte(7, 12), QStringLiteral("select *  from reportes where id_cli = 7 and id = 12 "));
    EXPECT_EQ(Sentencia_Subreportes(7, 12), QStringLiteral("select *  from reportes where id_cli = 7 and Hijo = 12 "));
    EXPECT_EQ(Sentencia_Detalle(QStringLiteral("detalle_reporte_agrupa"), 7, 12),
        QStringLiteral("select *  from detalle_reporte_agrupa where id_cli = 7 and id = 12 "));
    EXPECT_EQ(Sentencia_Borrar(QStringLiteral("reportes"), 7, 12),
        QStringLiteral("delete from reportes where id_cli = 7 and id = 12"));
}

TEST(Biblioteca, RepliesReadAsArraysOfObjects)
{
    EXPECT_TRUE(cloud::Filas_Respuesta_Web(QStringLiteral("[]")).empty());
    // Braces inside a text value must not be taken for the start or end of an object.
    const auto filas = cloud::Filas_Respuesta_Web(QStringLiteral(R"([{"id":"1","Nombre":"a {b} c"}])"));
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].texto(QStringLiteral("Nombre")), QStringLiteral("a {b} c"));
    // A reply that is not an array throws, so a server error cannot be mistaken for an empty
    // library.
    EXPECT_THROW(cloud::Filas_Respuesta_Web(QStringLiteral("Error de servidor")), cloud::CloudError);
}
