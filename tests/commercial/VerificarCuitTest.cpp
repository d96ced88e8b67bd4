// The CUIT field's forms and its check digit, which only warns.
#include "commercial/VerificarCuit.h"

#include <gtest/gtest.h>

using namespace vf::commercial;

namespace {

QString aviso(const char* ingresado, const char* estimado)
{
    return QStringLiteral("El CUIT ingresado es incorrecto. Verifíquelo e intente nuevamente.\n\nCUIT Ingresado: ")
        + QString::fromUtf8(ingresado) + QStringLiteral("\nCUIT Estimativo: ") + QString::fromUtf8(estimado);
}

} // namespace

TEST(VerificarCuit, WarnsOnlyAboutAWrongCheckDigitOfAFullCuit)
{
    const struct {
        const char* cuit;
        const char* estimado; // nullptr: no warning
    } cases[] = {
        { "27-23456789-1", nullptr },
        { "20-30111222-0", nullptr }, // remainder 0 expects 0
        { "20-12345678-6", nullptr },
        { "27-23456789-4", "27-23456789-1" },
        { "20-12345678-5", "20-12345678-6" },
        // Remainder 1 expects 10, which no digit matches: always reported, a 14-character estimate.
        { "23-30111222-1", "23-30111222-10" },
        { "23-30111222-0", "23-30111222-10" },
        // Positions 3 and 12 are not read; any other non-digit counts 0.
        { "27 23456789 1", nullptr },
        { "2x-00000000-0", "2x-00000000-1" },
        // Not 13 characters: skipped.
        { "2-72345678-9", nullptr },
        { "", nullptr },
        { "27234567891", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cuit);
        const QString cuit = QString::fromUtf8(c.cuit);
        EXPECT_EQ(Verificar_Cuit(cuit), c.estimado ? aviso(c.cuit, c.estimado) : QString());
    }
    EXPECT_EQ(kTituloCuit, QStringLiteral("CUIT ERRONEO"));
}

TEST(VerificarCuit, TheFieldShowsDigitsWhileEditedAndTheFullFormWhenLeft)
{
    const struct {
        const char* typed;
        const char* shown;
    } leaving[] = {
        { "27234567891", "27-23456789-1" },
        { "2723456789", "2-72345678-9" }, // ten digits: shorter
        { "02723456789", "2-72345678-9" }, // a leading zero counts as none
        { "723456789", "72345678-9" },
        { "5", "5" },
        { "", "" },
        { "27-2345678A", "27-2345678A" }, // not a number: unchanged
        { "27 23456789 1", "27 23456789 1" },
    };
    for (const auto& c : leaving) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Formatear_Cuit(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown));
        EXPECT_TRUE(Verificar_Cuit(Formatear_Cuit(QString::fromUtf8(c.typed))).isEmpty());
    }
    EXPECT_EQ(Cuit_Para_Editar(QStringLiteral("27-23456789-1")), QStringLiteral("27234567891"));
    EXPECT_EQ(Cuit_Para_Editar(QStringLiteral("23-30111222-10")), QStringLiteral("23301112221"));
    EXPECT_EQ(Cuit_Para_Editar({}), QString());
}
