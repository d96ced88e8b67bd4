// The operators' bonus without widgets: the grading of single readings and of an operator's range.
#include "bunks/Bonificacion.h"

#include "support/SmallFeedlot.h"

#include "core/settings/SettingsFile.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

using namespace vf;
using namespace vf::bunks;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// The first limit is the lowest score for Bien, the second the lowest for Regular.
const LimitesBonificacion kLimites { 9.0, 5.0 };

TEST(BonificacionGrado, TheUpperLimitIsBienAndTheLowerIsRegular)
{
    // The score is rounded to one decimal before it meets the limits: 8.96 becomes 9.0 and is
    // Bien, 4.96 becomes 5.0 and is Regular, while 8.9 and 4.9 stay below their limits.
    const struct {
        double puntaje;
        Grado grado;
    } cases[] = { { 10, Grado::Bien }, { 9.0, Grado::Bien }, { 8.96, Grado::Bien }, { 8.9, Grado::Regular },
        { 5.0, Grado::Regular }, { 4.96, Grado::Regular }, { 4.9, Grado::Mal }, { 0, Grado::Mal } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.puntaje);
        EXPECT_EQ(Grado_Puntaje(c.puntaje, kLimites), c.grado);
    }
}

TEST(BonificacionGrado, ReadingsWithoutKilosOrRigourAreNotGraded)
{
    // The result is empty, which is not the same as a score of 0: an empty one is left out of the
    // counts, a 0 would count as Mal. Arguments are suggested kilos, real kilos and, for loads,
    // the rigour.
    EXPECT_FALSE(Puntaje_Descarga(0, 500));
    EXPECT_FALSE(Puntaje_Descarga(500, 0));
    EXPECT_FALSE(Puntaje_Carga(0, 500, 10));
    EXPECT_FALSE(Puntaje_Carga(500, 0, 10));
    EXPECT_FALSE(Puntaje_Carga(500, 500, 0));
    // The counter-check: with kilos and rigour present, an exact load gets the full score.
    EXPECT_EQ(Puntaje_Carga(500, 500, 10), 10.0);
}

TEST(BonificacionGrado, HeavyReadingsAreGradedFromTheirKilosUnderEitherGroupingSeparator)
{
    // 1,234 suggested, 1,180 real: 4.38 % off, 9.56 -> 9.6; rigour 5: (9.6 - 5) / 5 * 10 = 9.2.
    const QLocale previo;
    // The default locale decides how 1,234 or 1.234 is written and read, so a score that passed
    // through formatted text could change with it. Both separators must give the same result.
    for (const QLocale& l : { QLocale(QLocale::Spanish, QLocale::Argentina), QLocale(QLocale::English) }) {
        SCOPED_TRACE(l.name().toStdString());
        QLocale::setDefault(l);
        EXPECT_EQ(Puntaje_Descarga(1234, 1180), 9.6);
        // Rigour is applied to the score already rounded to 9.6. Using the unrounded 9.56 would
        // give 9.12, shown as 9.1.
        EXPECT_EQ(Puntaje_Carga(1234, 1180, 5), 9.2);
        // 12,500 suggested, 11,000 real: 12 % off, 8.8: "Regular".
        EXPECT_EQ(Grado_Puntaje(*Puntaje_Descarga(12500, 11000), kLimites), Grado::Regular);
        // Whole kilos, as shown: 999.6 is 1,000.
        EXPECT_EQ(Puntaje_Descarga(1000, 999.6), 10.0);
    }
    // The default locale belongs to the whole process, so leaving it changed would affect the
    // tests that run afterwards.
    QLocale::setDefault(previo);
}

class BonificacionOperario : public ::testing::Test {
protected:
    // Discharges have no rigour, so their score comes straight from the percentage. For loads of
    // rigour 5 the scale is stretched: 1,100 against 1,000 is 10 % off, 9.0, and (9.0 - 5) / 5 *
    // 10 gives 8.0.
    void SetUp() override
    {
        // The day before the fixture's: Ana's own trip, graded line by line.
        const auto& id = f.ids();
        f.addLectura({ .id = 2001,
            .viaje = id.viajeManana,
            .operario = id.ana,
            .fecha = kAyer,
            .cargas = { { id.silo, 1000, 1200 }, // 8.0 "Regular"
                { id.maiz, 1000, 1050 }, // 9.5, rigour 5: 9.0 "Bien"
                { id.maiz, 1000, 1100 }, // 9.0, rigour 5: 8.0 "Regular"
                { id.soja, 1000, 1600 }, // 4.0 "Mal"
                { id.balanceado, 1000, 1000 }, // no rigour: not graded
                { id.silo, 0, 300 } }, // nothing suggested: not graded
            .descargas = { { QStringLiteral("1"), 2000, 2000 }, // 10 "Bien"
                { QStringLiteral("2"), 1000, 1500 }, // 5.0 "Regular"
                { QStringLiteral("3"), 1000, 0 } } }); // nothing real: not graded
        // Another operator's trip on the same day. Its readings are 90 % off and score 1.0, so
        // they would raise the Mal counts if the operator filter let them in.
        f.addLectura({ .id = 2002,
            .viaje = id.viajeTarde,
            .operario = id.luis,
            .fecha = kAyer,
            .cargas = { { id.silo, 1000, 100 } },
            .descargas = { { QStringLiteral("1"), 1000, 100 } } });
    }
    // A day of its own, so that a range of this single day does not pick up the fixture's
    // readings.
    static inline const QDate kAyer = Feedlot::kDia.addDays(-1);
    Feedlot f;
};

TEST_F(BonificacionOperario, CountsEachGradeOfTheOperatorsReadingsInTheRange)
{
    const Bonificacion b = Calcular_Bonificacion(f.conn(), f.ids().ana, kAyer, kAyer, kLimites);
    // The order is Bien, Regular, Mal. The two ungraded loads appear in none of them, so the six
    // loads give four.
    EXPECT_EQ(b.cargas.cantidad, (std::array<qint64, 3> { 1, 2, 1 }));
    EXPECT_EQ(b.descargas.cantidad, (std::array<qint64, 3> { 1, 1, 0 }));
    EXPECT_EQ(b.cargas.viajes, 1);
    EXPECT_EQ(b.descargas.viajes, 1);

    // With the fixture's day, Ana's morning trip of it: two more trips, all its lines "Bien".
    const Bonificacion dos = Calcular_Bonificacion(f.conn(), f.ids().ana, kAyer, Feedlot::kDia, kLimites);
    EXPECT_EQ(dos.cargas.viajes, 2);
    EXPECT_EQ(dos.descargas.viajes, 2);
    // One Bien discharge from the day before plus the two of the fixture's morning trip. Regular
    // loads stay at 2, as the added ones are Bien.
    EXPECT_EQ(dos.descargas.cantidad[0], 3);
    EXPECT_EQ(dos.cargas.cantidad[1], 2);

    const Bonificacion nada = Calcular_Bonificacion(f.conn(), f.ids().admin, kAyer, Feedlot::kDia, kLimites);
    EXPECT_EQ(nada.cargas.total() + nada.descargas.total(), 0);
    EXPECT_EQ(nada.cargas.viajes, 0);
    // With no graded readings the share must be 0 and not 0 / 0, which would be NaN and fail any
    // comparison.
    EXPECT_EQ(nada.cargas.proporcion(Grado::Bien), 0.0);
}

TEST_F(BonificacionOperario, SharesAddToAHundredAndAmountsAreCountTimesTheGradesAmount)
{
    const Bonificacion b = Calcular_Bonificacion(f.conn(), f.ids().ana, kAyer, kAyer, kLimites);
    for (const ResultadoTipo* r : { &b.cargas, &b.descargas }) {
        double suma = 0;
        for (int g = 0; g < kGrados; ++g)
            suma += r->proporcion(Grado(g));
        // Loads give 25 + 50 + 25 and discharges 50 + 50 + 0, since each share is taken from its
        // own type's total.
        EXPECT_DOUBLE_EQ(suma, 100.0);
    }
    EXPECT_DOUBLE_EQ(b.cargas.proporcion(Grado::Regular), 50.0);
    // One amount per grade, in the order of the counts. A negative amount is deducted: 1 x 1500.5
    // + 2 x 700 - 1 x 200 = 2700.5.
    const std::array<double, kGrados> montos { 1500.5, 700, -200 };
    EXPECT_DOUBLE_EQ(importe(b.cargas, montos, Grado::Regular), 1400);
    EXPECT_DOUBLE_EQ(importeTotal(b.cargas, montos), 1500.5 + 1400 - 200);
}

TEST(BonificacionSeteos, TheSixAmountsSurviveTheFileAndAMissingOneReadsZero)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kSeteosBonificacion);
    // The file does not exist yet: reading it gives zeros instead of an error.
    EXPECT_EQ(Abrir_Seteos(path).cargas, (std::array<double, 3> {}));
    Importes i;
    i.cargas = { 1234.5, 800, 0 };
    i.descargas = { 1000, 500.25, 10 };
    ASSERT_TRUE(Guardar_Seteos(path, i));
    const Importes leidos = Abrir_Seteos(path);
    EXPECT_EQ(leidos.cargas, i.cargas);
    EXPECT_EQ(leidos.descargas, i.descargas);
    const QStringList lineas = *settings::readLines(path);
    ASSERT_EQ(lineas.size(), 6);
    QStringList claves;
    for (const QString& l : lineas)
        claves << l.section(QLatin1Char(':'), 0, 0);
    // The order of the lines is part of the file format being checked, not just the set of keys.
    EXPECT_EQ(claves, (QStringList { "BienC", "RegC", "MalC", "BienD", "RegD", "MalD" }));

    // Lines are matched by key, so their order and the four missing ones do not matter. The
    // decimal comma is accepted, 12,5 giving 12.5, and a text that is not a number reads as 0.
    ASSERT_TRUE(settings::writeLines(path, { QStringLiteral("RegD:abc"), QStringLiteral("BienC:12,5") }, true));
    const Importes parcial = Abrir_Seteos(path);
    EXPECT_EQ(parcial.cargas, (std::array<double, 3> { 12.5, 0, 0 }));
    EXPECT_EQ(parcial.descargas, (std::array<double, 3> {}));
}

} // namespace
