// The weighing screen's rows: the last weighing of a line and the grid edit rule.
#include "weighing/FilaPesada.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::weighing;

namespace {

// Checks where a batch's last weight comes from and how one edited cell changes the rest of its
// row. The first two tests store intakes and weighings and read them back, either with
// Buscar_Ultimo_Peso or through the pen's rows from Cargar_detalle_corral. The others hand-build a
// FilaPesada and pass it to Report_ValueChanging, which updates the row in place or refuses the
// edit. kHoy is the fixed day from which the real daily gain is counted.
const QDate kHoy = test::SmallFeedlot::kDia;

TEST(UltimoPeso, TheLatestWeighingThenTheFirstIntakeThenNone)
{
    test::SmallFeedlot f;
    // An intake of T-500, then a pen change of it: the intake is the first weight.
    f.addRemitoCompra({ QStringLiteral("0001-00000020"), QDate(2024, 2, 1), f.ids().haciendaSur,
        { { QStringLiteral("4"), QStringLiteral("T-500"), f.ids().ternero, 20, 210 } } });
    // The pen change is dated before the purchase and carries 999 kg. If Camb_Cor were ignored, it
    // would be taken as the first intake and the wrong weight would show at once.
    test::insert(
        f.conn(), "Remitos_Carne", { { "Fec_Ing", QDate(2024, 1, 5) }, { "Ingreso", true }, { "Camb_Cor", true } });
    const qint64 cambio = f.conn().scalar(QStringLiteral("select max(ID) from Remitos_Carne")).toInt();
    test::insert(f.conn(), "Detalle_Rem_Carne", { { "Id_Mov", cambio }, { "N_tropa", "T-500" }, { "Kg_Cab", 999 } });
    const qint64 t500
        = f.conn().scalar(QStringLiteral("select ID_det from detalle_rodeos where N_tropa = 'T-500'")).toInt();
    // The batch has no weighing yet, so the date and weight come from the purchase note.
    UltimoPeso u = Buscar_Ultimo_Peso(f.conn(), t500, QStringLiteral("T-500"));
    EXPECT_EQ(u.fecha, QDate(2024, 2, 1));
    EXPECT_DOUBLE_EQ(u.kgCab, 210);

    test::insert(f.conn(), "Pesadas", { { "Fecha", QDate(2024, 3, 1) }, { "Id_hac", t500 }, { "Kg_Cab", 240 } });
    // The older weighing is stored last, so the result must follow Fecha and not the order of
    // insertion.
    test::insert(f.conn(), "Pesadas", { { "Fecha", QDate(2024, 2, 20) }, { "Id_hac", t500 }, { "Kg_Cab", 230 } });
    u = Buscar_Ultimo_Peso(f.conn(), t500, QStringLiteral("T-500"));
    EXPECT_EQ(u.fecha, QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(u.kgCab, 240);

    // Pen 4 now holds T-500 (weighed) then T-501 (never weighed, no note): the empty date.
    f.addLote({ QStringLiteral("4"), QStringLiteral("T-501"), f.ids().ternero, 5, 200 });
    const auto filas = Cargar_detalle_corral(f.conn(), QStringLiteral("4"), kHoy);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(textoUltimaPesada(filas[0].ultimaPesada), QStringLiteral("01/03/2024"));
    // A batch with neither weighing nor intake note has an empty date, which is shown as this
    // text. Its last weight and its gain are 0.
    EXPECT_EQ(textoUltimaPesada(filas[1].ultimaPesada), QStringLiteral("0:00:00"));
    EXPECT_DOUBLE_EQ(filas[1].ultimoPeso, 0);
    EXPECT_DOUBLE_EQ(filas[1].engordeR, 0);
    EXPECT_EQ(filas[1].cabTot, 5);
}

TEST(UltimoPeso, EachBatchOfATropaShowsItsOwnLastWeight)
{
    test::SmallFeedlot f;
    // One tropa bought in three lines: two categories in pen 4, and pen 3.
    f.addRemitoCompra({ QStringLiteral("0001-00000030"), QDate(2024, 2, 1), f.ids().haciendaSur,
        { { QStringLiteral("4"), QStringLiteral("T-600"), f.ids().ternero, 20, 210 },
            { QStringLiteral("3"), QStringLiteral("T-600"), f.ids().novillo, 15, 260 },
            { QStringLiteral("4"), QStringLiteral("T-600"), f.ids().novillo, 10, 280 } } });
    // Collects the date and weight of the T-600 rows in the order the pen lists them, so the
    // comparisons below depend on that order too.
    const auto pesos = [&](const char* corral) {
        std::vector<std::pair<QDate, double>> out;
        for (const FilaPesada& r : Cargar_detalle_corral(f.conn(), QString::fromLatin1(corral), kHoy))
            if (r.tropa == QStringLiteral("T-600"))
                out.emplace_back(r.ultimaPesada, r.ultimoPeso);
        return out;
    };
    const QDate compra(2024, 2, 1);
    using P = std::vector<std::pair<QDate, double>>;
    EXPECT_EQ(pesos("4"), (P { { compra, 210 }, { compra, 280 } }));
    EXPECT_EQ(pesos("3"), (P { { compra, 260 } }));
    // The first batch weighed: the second keeps its own intake weight.
    const qint64 primera
        = f.conn()
              .scalar(QStringLiteral("select min(ID_det) from detalle_rodeos where N_tropa = 'T-600' and Id_Hac = '4'"))
              .toInt();
    // The weighing belongs to one batch through Id_hac. The other T-600 batch in the same pen must
    // stay at its purchase weight of 280, which a search by tropa alone would get wrong.
    test::insert(f.conn(), "Pesadas", { { "Fecha", QDate(2024, 3, 1) }, { "Id_hac", primera }, { "Kg_Cab", 240 } });
    EXPECT_EQ(pesos("4"), (P { { QDate(2024, 3, 1), 240 }, { compra, 280 } }));
}

TEST(ValueChanging, TheEditOfEachColumn)
{
    const std::vector<CategoriaPesada> cats { { 7, QStringLiteral("Vaquillona"), 0.85 } };
    // A consistent starting row, 40 x 300 = 12000, last weighed at 300 kg 20 days before kHoy.
    // Every gain in the table is the weight difference divided by 20.
    FilaPesada base;
    base.cabezas = 40;
    base.kgCab = 300;
    base.kgTot = 12000;
    base.engordeT = 1.2;
    base.ultimaPesada = kHoy.addDays(-20);
    base.ultimoPeso = 300;
    struct Caso {
        CampoPesada campo;
        QVariant valor;
        bool rechazado;
        qint64 cabezas;
        double kgCab, kgTot, engordeT, engordeR;
        qint64 nueCat;
    };
    // Fewer heads keep the weight per head, 10 x 300 = 3000. A new weight updates total and gain:
    // 330 gives 13200 and 30 / 20 = 1.5, while 312.5 gives 0.625, rounded to 0.63. A total of
    // 13000 gives 325 per head and 25 / 20 = 1.25. A known category sets engordeT and nueCat; an
    // unknown one changes nothing but is not refused.
    const Caso casos[] = {
        { CampoPesada::Cabezas, QStringLiteral("0"), true, 40, 300, 12000, 1.2, 0, 0 },
        { CampoPesada::Cabezas, QStringLiteral("-3"), true, 40, 300, 12000, 1.2, 0, 0 },
        { CampoPesada::Cabezas, QStringLiteral("41"), true, 40, 300, 12000, 1.2, 0, 0 },
        { CampoPesada::Cabezas, QStringLiteral("10"), false, 10, 300, 3000, 1.2, 0, 0 },
        { CampoPesada::KgCab, QStringLiteral("330"), false, 40, 330, 13200, 1.2, 1.5, 0 },
        { CampoPesada::KgCab, QStringLiteral("312.5"), false, 40, 312.5, 12500, 1.2, 0.63, 0 },
        { CampoPesada::KgTot, 13000.0, false, 40, 325, 13000, 1.2, 1.25, 0 },
        // Weights a head outside the limits, typed or following from a total.
        { CampoPesada::KgCab, QStringLiteral("12.5"), true, 40, 300, 12000, 1.2, 0, 0 },
        { CampoPesada::KgCab, 999'999'999'999.0, true, 40, 300, 12000, 1.2, 0, 0 },
        { CampoPesada::KgTot, 40 * 1501.0, true, 40, 300, 12000, 1.2, 0, 0 },
        { CampoPesada::Categoria, QStringLiteral("Vaquillona"), false, 40, 300, 12000, 0.85, 0, 7 },
        { CampoPesada::Categoria, QStringLiteral("Otra"), false, 40, 300, 12000, 1.2, 0, 0 },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        // Each case edits its own copy, so one edit cannot influence the next.
        FilaPesada f = base;
        const Outcome o = Report_ValueChanging(f, c.campo, c.valor, cats, kHoy);
        EXPECT_EQ(o.isRefused(), c.rechazado);
        if (c.rechazado && c.campo == CampoPesada::Cabezas) {
            EXPECT_EQ(
                o.text(), QStringLiteral("no puede ingresar un numero mayor al contenido y/o menor o igual a cero"));
        } else if (c.rechazado) {
            // Only the start of the message is compared. It is the same whether the weight was
            // typed or follows from a total, as with 40 x 1501.
            EXPECT_TRUE(o.text().startsWith(QStringLiteral("Kg * Cab.: "))) << o.text().toStdString();
        }
        // These checks also run for refused edits, where the expected values are those of base: a
        // refusal leaves the row as it was.
        EXPECT_EQ(f.cabezas, c.cabezas);
        EXPECT_DOUBLE_EQ(f.kgCab, c.kgCab);
        EXPECT_DOUBLE_EQ(f.kgTot, c.kgTot);
        EXPECT_DOUBLE_EQ(f.engordeT, c.engordeT);
        EXPECT_DOUBLE_EQ(f.engordeR, c.rechazado ? 0 : c.engordeR);
        EXPECT_EQ(f.nueCat, c.nueCat);
    }
}

TEST(ValueChanging, NoRealGainOnOrAfterTheLastWeighingsDay)
{
    // With 0 days there is nothing to divide by, and with a last weighing 3 days ahead the 80 kg
    // gained would come out negative. The edit is accepted in both cases and the gain stays 0.
    for (const int dias : { 0, 3 }) {
        FilaPesada f;
        f.cabezas = 10;
        f.ultimaPesada = kHoy.addDays(dias);
        f.ultimoPeso = 250;
        ASSERT_TRUE(Report_ValueChanging(f, CampoPesada::KgCab, 330.0, {}, kHoy));
        EXPECT_DOUBLE_EQ(f.engordeR, 0);
    }
}

} // namespace
