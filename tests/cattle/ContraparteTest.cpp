// The counterparty's lists, completion and searches, without widgets.
#include "cattle/Contraparte.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;

namespace {

// Checks how a counterparty is listed, completed while its name is typed, and found, along with
// the localities, provinces and activities that go with it. The variant decides who counts:
// Ingreso looks among suppliers and Egreso among buyers, with the farm itself, Propio, in both
// lists. The functions take the connection as an argument, and each test makes its own
// SmallFeedlot to supply it. Search and completion are run on the same typed texts, because they
// have to agree on whether a name exists.
constexpr auto kIngreso = VarianteContraparte::Ingreso;
constexpr auto kEgreso = VarianteContraparte::Egreso;

TEST(ContraparteTest, ListsHoldThePersonsOfTheVariant)
{
    test::SmallFeedlot f;
    const ComboList proveedores = Cargar_Proveedores(f.conn(), kIngreso);
    QStringList nombres;
    for (const auto& e : proveedores.entries)
        nombres << e.text;
    // Comparing whole lists pins the order of the entries as well as their names.
    EXPECT_EQ(nombres,
        QStringList(
            { QStringLiteral("ESTANCIA LA PAZ"), QStringLiteral("HACIENDA DEL SUR S.A."), QStringLiteral("Propio") }));
    EXPECT_EQ(Cargar_Proveedores(f.conn(), kEgreso).entries.size(), 2u); // the buyer and Propio
    // A blocked locality is never offered.
    const ComboList bsAs = Cargar_Localidades(f.conn(), f.ids().buenosAires);
    // Fatal, because entry 0 is read next.
    ASSERT_EQ(bsAs.entries.size(), 1u);
    EXPECT_EQ(bsAs.entries[0].text, QStringLiteral("Pergamino"));
    // Province 0 is the case with no province chosen; the list carries the text to show in place
    // of entries.
    EXPECT_EQ(Cargar_Localidades(f.conn(), 0).emptyText, QStringLiteral("No Existen Localidades"));
    EXPECT_EQ(Cargar_Provincias(f.conn()).entries[0].text, QStringLiteral("Buenos Aires"));
}

TEST(ContraparteTest, SearchesByNumberEntryOrNameWithinTheVariant)
{
    test::SmallFeedlot f;
    db::Connection& c = f.conn();
    // The number arrives as typed text, and nullopt says that no list entry was picked.
    const auto porNumero = buscarPersona(c, kIngreso, QString::number(f.ids().haciendaSur), std::nullopt);
    ASSERT_TRUE(porNumero);
    EXPECT_EQ(porNumero->razon, QStringLiteral("HACIENDA DEL SUR S.A."));
    EXPECT_EQ(porNumero->localidad, f.ids().pergamino);
    EXPECT_EQ(cuitMostrado(porNumero->cuit), QStringLiteral("30-71234567-1"));
    // A buyer only is no supplier; the exit finds it.
    const QString frigorifico = QString::number(f.ids().frigorifico);
    EXPECT_FALSE(buscarPersona(c, kIngreso, frigorifico, std::nullopt));
    EXPECT_TRUE(buscarPersona(c, kEgreso, frigorifico, std::nullopt));
    // The list entry chosen, even the farm itself (number 0).
    EXPECT_EQ(buscarPersona(c, kIngreso, QStringLiteral("Propio"), 0)->nro, 0);
    // Neither a number nor a picked entry, so the text is matched against the start of the name,
    // whatever its case.
    EXPECT_EQ(buscarPersona(c, kIngreso, QStringLiteral("hacienda"), std::nullopt)->nro, f.ids().haciendaSur);
    EXPECT_FALSE(buscarPersona(c, kIngreso, QStringLiteral("Zeta"), std::nullopt));

    const auto loc = Buscar_Localidad(c, f.ids().rioCuarto);
    ASSERT_TRUE(loc);
    EXPECT_EQ(loc->nomProv, QStringLiteral("Córdoba"));
    EXPECT_EQ(loc->nroProv, f.ids().cordoba);
    EXPECT_FALSE(Buscar_Localidad(c, 999));

    // Activities follow the same pattern: the start of a name here, a number in the next check.
    EXPECT_EQ(buscarActividad(c, QStringLiteral("Rec"), std::nullopt)->id, f.ids().recria);
    EXPECT_EQ(buscarActividad(c, QString::number(f.ids().terminacion), std::nullopt)->descripcion,
        QStringLiteral("Terminacion"));
    // The list's prompt text is not taken for an activity.
    EXPECT_FALSE(buscarActividad(c, QStringLiteral("Seleccione..."), std::nullopt));
}

TEST(ContraparteTest, TypedNamesAreTakenLiterally)
{
    test::SmallFeedlot f;
    db::Connection& c = f.conn();
    const auto proveedor
        = [&](const char* razon) { return f.addPersona({ .razon = QString::fromUtf8(razon), .proveedor = true }); };
    // Stored as the persons' save stores them: in capitals, an apostrophe as "´".
    const qint64 cien = proveedor("100 Novillos SRL");
    // Shares its first three characters with the name above, so a percent sign read as a wildcard
    // would let "100%" match both.
    const qint64 porciento = proveedor("100% Hacienda");
    const qint64 guion = proveedor("A_B Campos");
    const qint64 acento = proveedor("D'Angelo Hnos");
    const qint64 enie = proveedor("ñandubay SA");
    // An apostrophe as older files hold it.
    const qint64 apostrofe
        = test::insert(c, "proveedores", { { "Razon", QStringLiteral("O'Higgins SA") }, { "Proveedor", true } });
    struct Case {
        const char* typed;
        std::optional<qint64> found;
    };
    // Each row pairs a typed text with the one person it may find. The underscore in "A_B" must
    // not let "AxB" through, and "*" read as a wildcard would match every name instead of none.
    const Case cases[] = {
        { "100%", porciento },
        { "100 N", cien },
        { "A_B", guion },
        { "AxB", std::nullopt }, // "_" is no wildcard
        { "D´Ang", acento },
        { "ñand", enie }, // any case, "ñ" too
        { "Ñ", enie },
        { "o'hig", apostrofe },
        { "[", std::nullopt },
        { "*", std::nullopt },
    };
    for (const Case& k : cases) {
        const QString typed = QString::fromUtf8(k.typed);
        SCOPED_TRACE(k.typed);
        const auto p = buscarPersona(c, kIngreso, typed, std::nullopt);
        // Comparing optionals keeps "nobody found" apart from a person whose number is 0, which is
        // the farm itself.
        EXPECT_EQ(p ? std::optional<qint64>(p->nro) : std::nullopt, k.found);
        const auto completed = completarPersona(c, kIngreso, typed);
        // Completion has to offer a name exactly when the search finds one, otherwise a completed
        // text could lead nowhere.
        EXPECT_EQ(completed.has_value(), k.found.has_value());
        if (completed) {
            // The typed text has to remain the beginning of the completed name; case may differ,
            // since names are stored in capitals.
            EXPECT_TRUE(completed->startsWith(typed, Qt::CaseInsensitive)) << completed->toStdString();
        }
    }
    EXPECT_EQ(completarPersona(c, kIngreso, QStringLiteral("hac")), QStringLiteral("HACIENDA DEL SUR S.A."));
    EXPECT_FALSE(completarPersona(c, kIngreso, QStringLiteral("Frig"))); // a buyer
    EXPECT_EQ(completarPersona(c, kEgreso, QStringLiteral("Frig")), QStringLiteral("FRIGORIFICO RAFAELA S.A."));
    EXPECT_EQ(completarActividad(c, QStringLiteral("ter")), QStringLiteral("Terminacion"));
}

} // namespace
