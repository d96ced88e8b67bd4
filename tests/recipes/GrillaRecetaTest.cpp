// The ingredient grid: its calculation, edits, row buttons and the fill from a stored recipe.
#include "recipes/GrillaReceta.h"
#include "recipes/BuscarPrecio.h"
#include "recipes/Calcular.h"
#include "recipes/GuardarReceta.h"

#include "core/format/VbFormat.h"

#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::recipes;
using test::SmallFeedlot;

namespace {

// Pairs the feedlot's database with a grid that starts without rows; the tests work on the grid
// object with no screen. f comes first because c refers to its connection.
struct Grilla {
    SmallFeedlot f;
    db::Connection& c = f.conn();
    GrillaReceta g;

    // A new last row holding the feed; its index.
    int fila(qint64 alim)
    {
        const int i = int(g.filas.size());
        // insertarFila puts the new row after the index given, so -1 on an empty grid makes row 0.
        g.insertarFila(i - 1);
        // The caption has to be the feed's own name, or the choice is ignored; Buscar_Ali supplies
        // it.
        EXPECT_TRUE(g.elegirAlimento(c, i, alim, Buscar_Ali(c, alim)).isOk());
        return i;
    }
    // A feed whose dry matter went to 0 after it was saved (the feed screen refuses 0).
    qint64 sinMateriaSeca(const QString& nombre)
    {
        const qint64 id = f.addAlimento({ nombre, 0.5, 5 });
        c.execute(QStringLiteral("update alimentos set ms = 0 where id = ?"), { id });
        return id;
    }
    int fila(qint64 alim, double kg)
    {
        const int i = fila(alim);
        // Water has no dry matter, so its kilos are typed as fed; the other feeds start from their
        // dry matter.
        EXPECT_TRUE((alim == kAgua ? g.editarKgTc(i, kg) : g.editarKgMs(i, kg)).isOk());
        return i;
    }
};

// A row or the footers as "kgMs porcMs kgTc porcTc" ("-" for an empty cell).
QString texto(std::optional<double> a, std::optional<double> b, std::optional<double> c, std::optional<double> d)
{
    // Keeps an empty cell apart from 0.00: a row with no kilos typed reads "- - - -", a refused
    // one 0.00 four times.
    QStringList v;
    for (const auto& x : { a, b, c, d })
        v << (x ? QString::number(*x, 'f', 2) : QStringLiteral("-"));
    return v.join(' ');
}
// Reads a row; the member of the same name in Grilla adds one.
QString fila(const GrillaReceta& g, int i)
{
    const FilaGrilla& f = g.filas[size_t(i)];
    return texto(f.kgMs, f.porcMs, f.kgTc, f.porcTc);
}
QString pies(const GrillaReceta& g)
{
    return texto(g.pies.kgMs, g.pies.porcMs, g.pies.kgTc, g.pies.porcTc);
}

} // namespace

TEST(RecipeGrid, KilosEditsRecomputeEveryRowAndTheFourFooters)
{
    Grilla t;
    const int silo = t.fila(t.f.ids().silo), maiz = t.fila(t.f.ids().maiz);
    struct Step {
        const char* what;
        int row;
        bool asFed;
        double typed;
        const char* silo;
        const char* maiz;
        const char* footers;
    };
    // Each step goes on from the grid the last one left. Silo at 0.30 turns 3 kg into 10 as fed
    // and Maiz at 0.90 turns 4.5 into 5, so Silo has 3 / 7.5 = 40 % and 10 / 15 = 66.67 %. Typing
    // 10 kg as fed works backwards to 9 kg of dry matter, and Silo's share drops to 3 / 12 = 25 %
    // though its kilos stay.
    const Step steps[] = {
        { "Silo dry matter", silo, false, 3, "3.00 100.00 10.00 100.00", "- - - -", "3.00 100.00 10.00 100.00" },
        { "Maiz dry matter", maiz, false, 4.5, "3.00 40.00 10.00 66.67", "4.50 60.00 5.00 33.33",
            "7.50 100.00 15.00 100.00" },
        { "Maiz as fed", maiz, true, 10, "3.00 25.00 10.00 50.00", "9.00 75.00 10.00 50.00",
            "12.00 100.00 20.00 100.00" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE((s.asFed ? t.g.editarKgTc(s.row, s.typed) : t.g.editarKgMs(s.row, s.typed)).isOk());
        EXPECT_EQ(fila(t.g, silo), QString::fromLatin1(s.silo));
        EXPECT_EQ(fila(t.g, maiz), QString::fromLatin1(s.maiz));
        EXPECT_EQ(pies(t.g), QString::fromLatin1(s.footers));
    }
    EXPECT_DOUBLE_EQ(t.g.totalKgMsCab, 12);
    EXPECT_EQ(t.g.msActual, 60.0);
}

TEST(RecipeGrid, FeedsWithoutDryMatterAndDuplicatesAreRefused)
{
    Grilla t;
    const qint64 sal = t.sinMateriaSeca(QStringLiteral("Sal"));
    const int silo = t.fila(t.f.ids().silo, 3);
    const int vacia = int(t.g.filas.size());
    t.g.insertarFila(silo);
    const int conSal = t.fila(sal);

    // A row without a feed is treated like a feed with dry matter 0: the same refusal, and its
    // cells go to 0.00 instead of staying empty.
    for (const int row : { vacia, conSal }) {
        SCOPED_TRACE(row);
        const Outcome o = t.g.editarKgMs(row, 5);
        ASSERT_TRUE(o.isRefused());
        EXPECT_EQ(o.text(), textoSinMateriaSeca());
        EXPECT_EQ(o.icon(), MsgIcon::Exclamation);
        EXPECT_EQ(fila(t.g, row), QStringLiteral("0.00 0.00 0.00 0.00"));
    }
    EXPECT_TRUE(t.g.editarKgTc(conSal, 2).isRefused()) << "only water counts by its kilos as fed";
    EXPECT_EQ(pies(t.g), QStringLiteral("3.00 100.00 10.00 100.00"));

    // Silo again in another row: refused, that row as it was.
    const Outcome dup = t.g.elegirAlimento(t.c, conSal, t.f.ids().silo, QStringLiteral("Silo"));
    ASSERT_TRUE(dup.isRefused());
    EXPECT_EQ(dup.text(), QStringLiteral("Ya existe este alimento en la grilla"));
    EXPECT_EQ(dup.title(), QStringLiteral("Alimento ya esta agregado"));
    EXPECT_EQ(t.g.filas[size_t(conSal)].idAlim, sal);
    EXPECT_EQ(t.g.filas[size_t(conSal)].alimento, QStringLiteral("Sal"));
    // Silo in its own row is no duplicate; a caption that is not that feed's is ignored.
    EXPECT_TRUE(t.g.elegirAlimento(t.c, silo, t.f.ids().silo, QStringLiteral("Silo")).isOk());
    EXPECT_EQ(fila(t.g, silo), QStringLiteral("3.00 100.00 10.00 100.00"));
    // Cancelled, not Refused, and the row still has no feed (id 0).
    EXPECT_TRUE(t.g.elegirAlimento(t.c, vacia, t.f.ids().silo, QStringLiteral("Maiz")).isCancelled());
    EXPECT_EQ(t.g.filas[size_t(vacia)].idAlim, 0);
    // A feed without dry matter cannot keep the row's kilos.
    const qint64 urea = t.sinMateriaSeca(QStringLiteral("Urea"));
    // Unlike the duplicate, this refusal does change the row: the new feed stays, and the kilos
    // are zeroed because 3 kg of dry matter cannot be turned into kilos as fed at 0. A caller
    // cannot read Refused as "nothing changed".
    EXPECT_TRUE(t.g.elegirAlimento(t.c, silo, urea, QStringLiteral("Urea")).isRefused());
    EXPECT_EQ(t.g.filas[size_t(silo)].idAlim, urea);
    EXPECT_EQ(fila(t.g, silo), QStringLiteral("0.00 0.00 0.00 0.00"));
}

TEST(RecipeGrid, RowsAreDeletedInsertedAndMoved)
{
    Grilla t;
    const auto& id = t.f.ids();
    t.fila(id.silo, 3);
    t.fila(id.maiz, 4.5);
    t.fila(id.soja, 4.3);
    auto orden = [&t] {
        QStringList v;
        for (const FilaGrilla& f : t.g.filas)
            v << (f.alimento.isEmpty() ? QStringLiteral("-") : f.alimento);
        return v.join(' ');
    };
    // Both moves return the index where the row ends up, so a caller can keep following it; at the
    // edges that is the same index and nothing moves.
    EXPECT_EQ(t.g.subir(0), 0);
    EXPECT_EQ(t.g.bajar(2), 2);
    EXPECT_EQ(orden(), QStringLiteral("Silo Maiz Soja"));
    EXPECT_EQ(t.g.bajar(0), 1);
    EXPECT_EQ(orden(), QStringLiteral("Maiz Silo Soja"));
    EXPECT_EQ(t.g.subir(2), 1);
    EXPECT_EQ(t.g.bajar(1), 2);
    EXPECT_EQ(orden(), QStringLiteral("Maiz Silo Soja"));

    t.g.insertarFila(0); // after the first row, not computed
    EXPECT_EQ(orden(), QStringLiteral("Maiz - Silo Soja"));
    // The empty row adds nothing: 3 + 4.5 + 4.3 = 11.80 of dry matter and 10 + 5 + 5 = 20 as fed.
    EXPECT_EQ(pies(t.g), QStringLiteral("11.80 100.00 20.00 100.00"));
    ASSERT_TRUE(t.g.borrarFila(3).isOk());
    EXPECT_EQ(orden(), QStringLiteral("Maiz - Silo"));
    EXPECT_EQ(pies(t.g), QStringLiteral("7.50 100.00 15.00 100.00"));
    // Row 0 each time, as the rest move up; deleting the last one leaves footers of 0.00, not
    // empty ones.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.g.borrarFila(0).isOk());
    EXPECT_TRUE(t.g.filas.empty());
    EXPECT_EQ(pies(t.g), QStringLiteral("0.00 0.00 0.00 0.00"));
}

TEST(RecipeGrid, TheWaterRowBringsTheGridToTheNominal)
{
    struct Case {
        const char* what;
        double nominal;
        std::optional<double> water; // as fed typed; none: no water row
        std::optional<double> waterAfter;
        double msActual;
        const char* footers;
    };
    // P and Q give 14 kg of dry matter in 25 as fed, 56 %. Nominal 50 wants 28 kg, so 3 of water;
    // without a water row nothing can be added. At 56.1 the water stays at 0 but msActual takes
    // the nominal, where the calculation over stored lines returns 56.00. At 60 the target of
    // 23.33 kg is under 25, so the 8 kg go to 0.
    const Case cases[] = {
        { "reached", 50, 0.0, 3.0, 50, "14.00 100.00 28.00 100.00" },
        { "no water row", 50, std::nullopt, std::nullopt, 56, "14.00 100.00 25.00 100.00" },
        { "below a tenth: MS Actual shows the nominal", 56.1, 0.0, 0.0, 56.1, "14.00 100.00 25.00 100.00" },
        { "wetter: cut to 0, computed with it", 60, 8.0, 0.0, 56, "14.00 100.00 25.00 100.00" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Grilla t;
        const int p = t.fila(t.f.addAlimento({ QStringLiteral("P"), 0.5, 1 }), 10);
        t.fila(t.f.addAlimento({ QStringLiteral("Q"), 0.8, 1 }), 4);
        const int agua = k.water ? t.fila(kAgua, *k.water) : -1;
        // Set after the rows are filled; the explicit Calcular that follows is what applies it to
        // the whole grid.
        t.g.msNominal = k.nominal;
        t.g.Calcular();
        EXPECT_EQ(t.g.msActual, k.msActual);
        EXPECT_EQ(pies(t.g), QString::fromLatin1(k.footers));
        if (agua >= 0) {
            EXPECT_EQ(t.g.filas[size_t(agua)].kgTc, k.waterAfter);
            EXPECT_EQ(t.g.filas[size_t(agua)].kgMs, 0.0);
        }
        const double asFed = k.waterAfter.value_or(0) + 25;
        // P's 20 kg as fed, 10 / 0.5, over the total with the adjusted water: 20 / 28 = 71.43 %
        // when 3 kg are added, 20 / 25 = 80 % otherwise.
        EXPECT_DOUBLE_EQ(*t.g.filas[size_t(p)].porcTc, fmt::roundHalfAway(20 / asFed * 100, 2));
    }
}

TEST(RecipeGrid, AStoredRecipeFillsTheGridWithOrWithoutRecalculatedKilos)
{
    Grilla t;
    const auto& id = t.f.ids();
    // The feedlot's recipe: kilos as fed from its dry matter, water at the nominal; shares are
    // rounded to three decimals before they show two (3 / 11.95 is 25.105 %).
    const DetalleReceta d = Buscar_Det(t.c, id.engorde, true, 50.0);
    EXPECT_TRUE(d.avisos.isEmpty());
    ASSERT_EQ(d.grilla.filas.size(), 4u);
    // 25.1046 becomes 25.105 and then 25.11; rounding once to two decimals would give 25.10.
    EXPECT_EQ(fila(d.grilla, 0), QStringLiteral("3.00 25.11 10.00 41.84"));
    // The three feeds weigh 20 kg; 11.95 at 50 % wants 23.90, so 3.90 of water, 16.32 % of the
    // total.
    EXPECT_EQ(fila(d.grilla, 3), QStringLiteral("0.00 0.00 3.90 16.32"));
    EXPECT_EQ(d.grilla.filas[3].alimento, QStringLiteral("Agua"));
    EXPECT_EQ(d.grilla.msActual, 50.0);
    EXPECT_DOUBLE_EQ(d.grilla.totalKgMsCab, 11.95);

    // Stale kilos as fed: shown as stored without the flag, recomputed with it.
    const qint64 sal = t.sinMateriaSeca(QStringLiteral("Sal"));
    RecetaAGuardar r;
    r.descripcion = QStringLiteral("Vieja");
    r.nominal = 0;
    // The fields are feed, kilos of dry matter, their share, order, kilos as fed, their share.
    // Silo is stored with 7 kg as fed, while 3 / 0.30 gives 10.
    r.lineas = { { id.silo, 3, 60, 1, 7, 70 }, { sal, 2, 40, 2, 3, 30 } };
    const qint64 vieja = Guardar_Receta(t.c, true, 0, r, SmallFeedlot::kDia, false).value();
    const DetalleReceta sin = Buscar_Det(t.c, vieja, false, 0.0);
    EXPECT_TRUE(sin.avisos.isEmpty());
    EXPECT_EQ(fila(sin.grilla, 0), QStringLiteral("3.00 60.00 7.00 70.00"));
    // Every line is shown; the one whose feed has no dry matter keeps its stored kilos and is told.
    const DetalleReceta con = Buscar_Det(t.c, vieja, true, 0.0);
    ASSERT_EQ(con.grilla.filas.size(), 2u);
    // Silo is recomputed to 10 while Sal keeps its 3, so the shares are taken over 13: 10 / 13 =
    // 76.92 %.
    EXPECT_EQ(fila(con.grilla, 0), QStringLiteral("3.00 60.00 10.00 76.92"));
    EXPECT_EQ(fila(con.grilla, 1), QStringLiteral("2.00 40.00 3.00 23.08"));
    ASSERT_FALSE(con.avisos.isEmpty());
    EXPECT_TRUE(con.avisos[0].contains(QStringLiteral("Sal")));
}
