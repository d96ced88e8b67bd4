// The pen-stock block without widgets: the batches of a pen, the edits and the pending lines.
#include "cattle/StockCorral.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::cattle;

namespace {

// Checks the pen-stock functions on two levels: loading runs against the seeded SmallFeedlot
// database, while edits, pending lines and valuations run on rows built in memory by the two
// builders below. An edit is judged both by its Outcome and by the row afterwards, since a refusal
// has to leave heads and kilos as they were. Pending lines are matched to grid rows by idDet, so
// the numbers given to the builders decide which rows shrink or disappear. The last test follows
// one pending line into the LineaRemito made from it.
FilaStock fila(qint64 idDet, qint64 cabezas, double kgCab)
{
    FilaStock f;
    f.idDet = idDet;
    f.cabezas = cabezas;
    f.kgCab = kgCab;
    f.kgTot = double(cabezas) * kgCab;
    return f;
}

// kgCab may stay 0 because the remaining kilos are expected to come from the grid row: 6 heads
// left at 300 give 1800, whatever the pending line carries.
EgresoPendiente pendiente(qint64 idDet, qint64 cabezas, double kgCab = 0)
{
    return { fila(idDet, cabezas, kgCab), QStringLiteral("Corral 1") };
}

TEST(StockCorral, LoadsThePensBatchesWithTheirNames)
{
    test::SmallFeedlot f;
    const auto filas = Cargar_detalle_corral(f.conn(), QStringLiteral("1"));
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].idDet, f.ids().t101);
    EXPECT_EQ(filas[0].tropa, QStringLiteral("T-101"));
    EXPECT_EQ(filas[0].categoria, QStringLiteral("Novillo"));
    EXPECT_EQ(filas[0].cabezas, 60);
    EXPECT_DOUBLE_EQ(filas[0].kgCab, 350);
    EXPECT_DOUBLE_EQ(filas[0].kgTot, 21000);
    EXPECT_EQ(filas[0].hotelero, QStringLiteral("Propio"));
    EXPECT_EQ(filas[0].idCorral, QStringLiteral("1"));
    EXPECT_EQ(filas[1].tropa, QStringLiteral("T-102"));

    // Pen 3 covers a batch whose owner is a person on file, so both the id and the name looked up
    // from it are checked.
    const auto boarded = Cargar_detalle_corral(f.conn(), QStringLiteral("3"));
    ASSERT_EQ(boarded.size(), 1u);
    EXPECT_EQ(boarded[0].idHot, f.ids().laNata);
    EXPECT_EQ(boarded[0].hotelero, QStringLiteral("ESTANCIA LA ÑATA"));

    // A pen without batches and an empty pen id both give an empty vector, not an error.
    EXPECT_TRUE(Cargar_detalle_corral(f.conn(), QStringLiteral("4")).empty());
    EXPECT_TRUE(Cargar_detalle_corral(f.conn(), QString()).empty());

    // The lookups fail in different ways: an unknown id yields a placeholder name, an unknown pen
    // name yields no value at all.
    EXPECT_EQ(Nombre_Categoria(f.conn(), 9999), QStringLiteral("Sin Especificar"));
    EXPECT_EQ(Nombre_Hotelero(f.conn(), 9999), QStringLiteral("Sin Especificar"));
    EXPECT_EQ(Buscar_Corral(f.conn(), QStringLiteral("Corral 2")), QStringLiteral("2"));
    EXPECT_FALSE(Buscar_Corral(f.conn(), QStringLiteral("Corral 9")).has_value());
}

TEST(StockCorral, HeadsAreAWholeNumberAboveZeroUpToThoseShown)
{
    struct Caso {
        std::optional<double> valor;
        bool aceptado;
    };
    // The row shows 10 heads, so 10 is the last value accepted and 11 the first one too many; 2.5
    // fails for not being whole, and nullopt is text that gave no number.
    const Caso casos[] = { { 10, true }, { 1, true }, { 0, false }, { -3, false }, { 11, false }, { 2.5, false },
        { std::nullopt, false } };
    for (const Caso& c : casos) {
        // A new row for each case, because an accepted edit changes the heads and kilos that the
        // refused cases expect to find at 10 and 3000.
        FilaStock f = fila(1, 10, 300);
        const Outcome o = editarFila(f, CampoStock::Cabezas, c.valor);
        EXPECT_EQ(o.isOk(), c.aceptado) << c.valor.value_or(-999);
        if (c.aceptado) {
            EXPECT_EQ(f.cabezas, qint64(*c.valor));
            EXPECT_DOUBLE_EQ(f.kgTot, *c.valor * 300);
        } else {
            EXPECT_EQ(o.text(), QString::fromLatin1(kMsgCabezas));
            EXPECT_EQ(f.cabezas, 10);
            EXPECT_DOUBLE_EQ(f.kgTot, 3000);
        }
    }
}

TEST(StockCorral, KilosFollowEachOther)
{
    FilaStock f = fila(1, 8, 300);
    // The typed total is kept and the kilos per head follow from it: 1000 / 8 = 125.
    ASSERT_TRUE(editarFila(f, CampoStock::KgTot, 1000).isOk());
    EXPECT_DOUBLE_EQ(f.kgCab, 125);
    EXPECT_DOUBLE_EQ(f.kgTot, 1000);
    ASSERT_TRUE(editarFila(f, CampoStock::KgCab, 310.5).isOk());
    // Now the other way round: 8 x 310.5 = 2484.
    EXPECT_DOUBLE_EQ(f.kgTot, 2484);
    // Not a number, or below 0: refused and the row kept.
    for (const CampoStock campo : { CampoStock::KgCab, CampoStock::KgTot })
        for (const std::optional<double> v : { std::optional<double>(), std::optional<double>(-1) }) {
            EXPECT_EQ(editarFila(f, campo, v).text(), QString::fromLatin1(kMsgSoloNumeros));
            EXPECT_DOUBLE_EQ(f.kgCab, 310.5);
            EXPECT_DOUBLE_EQ(f.kgTot, 2484);
        }
    // Kilos a head outside the limits, typed or following from a total: refused naming the field.
    PlausibleLimits limites;
    // Just the upper limit is set here. The total of 100 is refused by the default lower one, as
    // 100 / 8 = 12.5 kilos a head.
    limites.kgCabMaximo = 600;
    for (const auto& [campo, v] : { std::pair { CampoStock::KgCab, 0.0 }, std::pair { CampoStock::KgCab, 650.0 },
             std::pair { CampoStock::KgTot, 8 * 601.0 }, std::pair { CampoStock::KgTot, 100.0 } }) {
        // A refused total also names the kilos per head, since that derived figure is the one
        // outside the limits.
        EXPECT_TRUE(editarFila(f, campo, v, limites).text().startsWith(QStringLiteral("Kg * Cab.: "))) << v;
        EXPECT_DOUBLE_EQ(f.kgCab, 310.5);
        EXPECT_DOUBLE_EQ(f.kgTot, 2484);
    }
    // Edited on a copy so that f keeps its 310.5 for the last check. The limit itself is allowed:
    // 4800 / 8 = 600.
    FilaStock tope = f;
    EXPECT_TRUE(editarFila(tope, CampoStock::KgTot, 8 * 600.0, limites).isOk());
    EXPECT_DOUBLE_EQ(tope.kgCab, 600);
    EXPECT_FALSE(editarFila(tope, CampoStock::KgCab, 999'999'999'999.0).isOk());
    // A total typed by hand gives way to heads x kilos per head.
    f.kgTot = 1;
    std::vector<FilaStock> filas { f };
    Recalcular_Kg_Tot(filas);
    EXPECT_DOUBLE_EQ(filas[0].kgTot, 2484);
}

TEST(StockCorral, PendingLinesAreSubtractedOnceEach)
{
    const std::vector<FilaStock> grilla { fila(1, 10, 300), fila(2, 5, 200) };
    // Part of batch 1, then the rest in a second line; a line of another pen's batch.
    auto filas = grilla;
    // The line for 77 matches no row and changes nothing; batch 1 keeps 10 - 4 = 6 heads.
    Descontar_Lista(filas, { pendiente(1, 4), pendiente(77, 3) });
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].cabezas, 6);
    EXPECT_DOUBLE_EQ(filas[0].kgTot, 1800);
    filas = grilla;
    // Two lines on one batch add up: 4 + 6 takes all 10 heads, and a row left with none is dropped
    // from the grid.
    Descontar_Lista(filas, { pendiente(1, 4), pendiente(1, 6) });
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].idDet, 2);
    // Every head of batch 2.
    filas = grilla;
    Descontar_Lista(filas, { pendiente(2, 5) });
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].idDet, 1);
}

TEST(StockCorral, AValuationIsANumberOfOneOrMore)
{
    // 0.5 is a valid number but below 1, so it gets the same message as a missing one.
    for (const std::optional<double> v :
        { std::optional<double>(), std::optional<double>(0), std::optional<double>(0.5), std::optional<double>(-20) })
        EXPECT_EQ(comprobarValuacion(v).text(), QString::fromLatin1(kMsgSoloNumeros));
    EXPECT_TRUE(comprobarValuacion(12.5).isOk());
    EXPECT_TRUE(comprobarValuacion(2500).isOk());
}

TEST(StockCorral, APendingLineBecomesTheNotesLine)
{
    EgresoPendiente p = pendiente(5, 3, 310);
    p.fila.sexo = QStringLiteral("Machos");
    p.fila.idCorral = QStringLiteral("2");
    p.fila.tropa = QStringLiteral("T-9");
    p.fila.hotelero = QStringLiteral("Propio");
    p.fila.engorde = 1.1;
    p.importe = 1500;
    p.motivoMuerte = QStringLiteral("Neumonia");
    // The reason passed in ends up in motivo, while the cause of death travels apart in
    // motivoMuerte. The total is the row's own, 3 x 310 = 930.
    const LineaRemito l = lineaDe(p, QStringLiteral("Muerte"));
    EXPECT_EQ(l.idCor, QStringLiteral("2"));
    EXPECT_EQ(l.cabezas, 3);
    EXPECT_DOUBLE_EQ(l.kgTot, 930);
    EXPECT_EQ(l.motivo, QStringLiteral("Muerte"));
    EXPECT_EQ(l.nTropa, QStringLiteral("T-9"));
    EXPECT_EQ(l.idDetHac, 5);
    EXPECT_DOUBLE_EQ(l.importe, 1500);
    EXPECT_EQ(l.motivoMuerte, QStringLiteral("Neumonia"));
}

} // namespace
