// The cattle lines of the purchase intake: the checks of "Ingresar" and the kilo arithmetic.
#include "cattle/IngresoCompra.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vf;
using namespace vf::cattle;

namespace {

// A purchase line that Ingresar accepts as it stands. Tests take a copy and spoil one field, so a
// refusal can be put down to that field alone. The ids come from the feedlot f, which is why the
// line must be built against the same one that is then queried.
CamposLinea valida(const test::SmallFeedlot& f)
{
    CamposLinea c;
    // Text and number are set side by side because both are checked: a blank text and a zero value
    // get different refusals.
    c.engorde = QStringLiteral("1,20");
    c.engordeValor = 1.2;
    c.tropa = QStringLiteral("T-500");
    c.sexo = QStringLiteral("Machos");
    c.idCat = f.ids().novillo;
    c.categoria = QStringLiteral("Novillo");
    c.corral = QStringLiteral("Corral 4");
    c.idCorral = QStringLiteral("4");
    c.raza = QStringLiteral("Angus");
    c.cabezasTexto = QStringLiteral("3");
    c.kgCabTexto = QStringLiteral("333");
    // 3 heads at 333 kg make 999, not 1000. This is the gap left when the per-head weight is
    // derived from a total (1000 / 3, rounded), and Ingresar must take such a line without asking
    // for an exact product.
    c.kgTotTexto = QStringLiteral("1.000");
    c.cabezas = 3;
    c.kgCab = 333;
    c.kgTot = 1000;
    c.estado = QStringLiteral("Bueno");
    c.hotelero = QStringLiteral("ESTANCIA LA PAZ");
    c.idHot = f.ids().laPaz;
    return c;
}

TEST(IngresarTest, EachCheckFailingAloneIsRefusedWithItsText)
{
    test::SmallFeedlot f;
    struct Case {
        const char* text;
        std::function<void(CamposLinea&)> romper;
    };
    // The bad values differ on purpose: a lone space must count as blank, a zero id or count as
    // not given, and a total of -5 shows that a negative number is refused as well as zero.
    const Case cases[] = {
        { "Especifique el engorde por dia", [](CamposLinea& c) { c.engorde = QStringLiteral(" "); } },
        { "Especifique el Numero de Tropa", [](CamposLinea& c) { c.tropa.clear(); } },
        { "Especifique el sexo de los animales", [](CamposLinea& c) { c.sexo.clear(); } },
        { "Especifique la Categoria de los animales", [](CamposLinea& c) { c.idCat = 0; } },
        { "Especifique el corral al cual ingresan los animales", [](CamposLinea& c) { c.corral.clear(); } },
        { "Especifique la raza de los animales", [](CamposLinea& c) { c.raza.clear(); } },
        { "Especifique la cantidad de cabezas a ingresar", [](CamposLinea& c) { c.cabezas = 0; } },
        { "Especifique los Kg por Cabezas a ingresar", [](CamposLinea& c) { c.kgCab = 0; } },
        { "Especifique los Kg totales a ingresar", [](CamposLinea& c) { c.kgTot = -5; } },
        // The heading "Corrales Cargados" carries no pen; a pen deleted meanwhile is gone too.
        { "El Corral seleccionado no existe o fue eliminado por otro usuario, cambie el corral o agregue uno nuevo",
            [](CamposLinea& c) {
                // The pen text stays filled, so the check for an empty pen passes and the missing
                // id is what gets refused.
                c.corral = QStringLiteral("Corrales Cargados");
                c.idCorral.clear();
            } },
        { "El Corral seleccionado no existe o fue eliminado por otro usuario, cambie el corral o agregue uno nuevo",
            [](CamposLinea& c) { c.idCorral = QStringLiteral("77"); } },
        { "el engorde x dia(estimativo) no puede ser cero",
            [](CamposLinea& c) {
                // "0,00" is not blank, so the first check lets it through and the zero in
                // engordeValor is left to cause the refusal.
                c.engorde = QStringLiteral("0,00");
                c.engordeValor = 0;
            } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // A fresh line for each case; with a shared one the faults would pile up and an earlier
        // check would answer for a later case.
        CamposLinea c = valida(f);
        k.romper(c);
        const auto r = Ingresar(f.conn(), c);
        ASSERT_TRUE(r.isRefused());
        EXPECT_EQ(r.outcome().text(), QString::fromUtf8(k.text));
        EXPECT_EQ(r.outcome().title(), QStringLiteral("Ingreso de Hacienda"));
        EXPECT_EQ(r.outcome().icon(), MsgIcon::Exclamation);
    }
}

TEST(IngresarTest, KilosPerHeadOutsideTheLimitsAreRefusedNamingTheField)
{
    test::SmallFeedlot f;
    PlausibleLimits feedlot;
    feedlot.kgCabMinimo = 100;
    feedlot.kgCabMaximo = 600;
    // The limits are inclusive. With the defaults 19 is refused while 20 and 1500 pass; with the
    // feedlot's own 100 to 600, 100 passes and 700 is refused although the defaults would take it.
    const struct {
        double kgCab;
        PlausibleLimits limites;
        bool tomada;
    } casos[] = {
        { 999'999'999'999.0, {}, false },
        { 19, {}, false },
        { 20, {}, true },
        { 1500, {}, true },
        { 700, feedlot, false },
        { 100, feedlot, true },
    };
    for (const auto& k : casos) {
        CamposLinea c = valida(f);
        c.kgCab = k.kgCab;
        // The total follows the weight under test, 19 x 3 = 57 for instance, so the per-head limit
        // is the only thing out of place.
        c.kgTot = k.kgCab * c.cabezas;
        const auto r = Ingresar(f.conn(), c, k.limites);
        EXPECT_EQ(r.isOk(), k.tomada) << k.kgCab;
        // Just the start of the message is compared: it must name the field, while the wording
        // after it may change.
        if (!k.tomada) {
            EXPECT_TRUE(r.outcome().text().startsWith(QStringLiteral("Kg/ Cabezas: "))) << k.kgCab;
            EXPECT_EQ(r.outcome().title(), QStringLiteral("Ingreso de Hacienda"));
        }
    }
}

TEST(IngresarTest, ALineKeepsItsNumbersBesideItsTexts)
{
    test::SmallFeedlot f;
    const auto r = Ingresar(f.conn(), valida(f));
    ASSERT_TRUE(r.isOk());
    const LineaRemito& l = r->linea;
    EXPECT_EQ(l.idCor, QStringLiteral("4"));
    EXPECT_EQ(l.cabezas, 3);
    EXPECT_EQ(l.kgCab, 333);
    EXPECT_EQ(l.kgTot, 1000); // "1.000" as shown, the number as computed
    EXPECT_EQ(r->kgTot, QStringLiteral("1.000"));
    EXPECT_EQ(l.idHot, f.ids().laPaz);
    EXPECT_EQ(l.hotelero, QStringLiteral("ESTANCIA LA PAZ"));
    EXPECT_DOUBLE_EQ(l.engordeD, 1.2);

    // "Propio" in the owner box is own cattle, whatever owner was chosen before.
    CamposLinea propio = valida(f);
    // idHot still holds the id of the owner set by valida, so the 0 below shows that the text
    // outranks it.
    propio.hotelero = QStringLiteral("Propio");
    EXPECT_EQ(Ingresar(f.conn(), propio)->linea.idHot, 0);
}

// The field the user changed decides what is derived. A new total gives kilos per head, 1000 / 3 =
// 333.33, kept as 333, and 1001.5 / 3 = 333.83, kept as 334. New heads or kilos per head give the
// total, 3 x 333 = 999.
TEST(CalcularTest, DerivedKilosAreRoundedToWholeKilos)
{
    struct Case {
        CampoKilos cambiado;
        double cabezas, kgCab, kgTot;
        // No value means the other field is to be left alone; 0 is a real result to be shown, as
        // when the heads become 0 and the total becomes 0 x 250.
        std::optional<double> expected;
    };
    const Case cases[] = {
        { CampoKilos::KgTot, 3, 0, 1000, 333 },
        { CampoKilos::KgCab, 3, 333, 0, 999 },
        { CampoKilos::Cabezas, 3, 333.5, 0, 1001 }, // 1000.5 rounds away from zero
        { CampoKilos::KgTot, 3, 0, 1001.5, 334 },
        // A total with no heads changes nothing, and raises nothing.
        { CampoKilos::KgTot, 0, 250, 1000, std::nullopt },
        { CampoKilos::KgTot, -2, 250, 1000, std::nullopt },
        { CampoKilos::Cabezas, 0, 250, 1000, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Calcular(c.cambiado, c.cabezas, c.kgCab, c.kgTot), c.expected)
            << int(c.cambiado) << " " << c.cabezas << " " << c.kgCab << " " << c.kgTot;
}

TEST(IngresoListsTest, PensCategoriesAndOwners)
{
    test::SmallFeedlot f;
    // The added pen shares its description with the first one. Its id also tests the order: sorted
    // as text, "10" would come right after "1" and not last.
    f.addRodeo(
        { QStringLiteral("10"), QStringLiteral("Corral 1"), f.ids().novillo, f.ids().terminacion, f.ids().norte });
    const auto corrales = Cargar_Corrales(f.conn());
    ASSERT_EQ(corrales.size(), 5u);
    // By number, and two pens of one description stay two entries with their own ids.
    EXPECT_EQ(corrales[4].id, QStringLiteral("10"));
    EXPECT_EQ(corrales[4].descripcion, corrales[0].descripcion);

    const auto cats = Cargar_Categorias(f.conn());
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(cats[0].nombre, QStringLiteral("Novillo"));
    EXPECT_DOUBLE_EQ(cats[0].engorde, 1.2);

    const ComboList owners = Cargar_Hoteleros(f.conn());
    ASSERT_EQ(owners.entries.size(), 3u);
    EXPECT_EQ(owners.entries[0].text, QStringLiteral("Propio"));
    EXPECT_EQ(owners.entries[1].key, f.ids().laNata);
    EXPECT_EQ(owners.entries[2].key, f.ids().laPaz);
}

} // namespace
