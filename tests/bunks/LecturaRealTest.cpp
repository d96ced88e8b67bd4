// The real kilos per head of the pens per feeding day, and the feeding curve, on read trips of
// one pen.
#include "LecturasFixture.h"

#include "bunks/LecturaComederos.h"
#include "bunks/LecturaReal.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks;
using Fixture = vf::test::LecturasFixture;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// The day the small feedlot's data stands on; the tests express other dates as offsets from it, so
// nothing depends on the clock.
const QDate D = Feedlot::kDia;

// The brace list fills VentanaLectura by position, so this order must follow its members: start
// day and time, end day and time, number of feeding days.
VentanaLectura ventana(QDate desde, QTime hd, QDate hasta, QTime hh, int dias = 1)
{
    return { desde, hd, hasta, hh, dias };
}

// Days count from 1 here and from 0 in the reading, so dia must be at least 1: a 0 would turn into
// a huge index. A pen missing from the map and a day without data both give 0.
double kgDelDia(const LecturasReales& r, qint64 rodeo, int dia = 1)
{
    const auto it = r.find(rodeo);
    if (it == r.end() || !it->second[size_t(dia - 1)].hay)
        return 0;
    return it->second[size_t(dia - 1)].kgTalCual;
}

// Every discharge is 1 kg a head: the reading counts the discharges inside the window.
TEST(LecturaReal, TheWindowKeepsTheDischargesOfItsTwoEndDays)
{
    // The times bound the two end days, and the days between are left out: from D to D+2, noon of
    // D+1 does not count. The end minute is whole, so 23:59:30 is inside a window ending at 23:59,
    // and a start of 00:01 still takes midnight. A start of 06:00 does drop 05:59.
    const struct {
        const char* nombre;
        VentanaLectura v;
        std::vector<std::pair<QDate, QTime>> dentro, fuera;
    } casos[] = {
        { "default day", ventana(D, { 0, 1 }, D, { 23, 59 }),
            { { D, { 0, 0 } }, { D, { 12, 0 } }, { D, QTime(23, 59, 30) } },
            { { D.addDays(-1), { 12, 0 } }, { D.addDays(1), { 0, 0 } } } },
        { "06:00 to 06:00", ventana(D, { 6, 0 }, D.addDays(1), { 6, 0 }),
            { { D, { 6, 0 } }, { D, { 18, 0 } }, { D.addDays(1), { 6, 0 } } },
            { { D, { 5, 59 } }, { D.addDays(1), { 6, 1 } } } },
        { "two days apart", ventana(D, { 0, 1 }, D.addDays(2), { 23, 59 }),
            { { D, { 12, 0 } }, { D.addDays(2), { 12, 0 } } }, { { D.addDays(1), { 12, 0 } } } },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh feedlot for each case; otherwise the discharges of the former case would add to
        // the sum.
        Fixture x;
        for (const auto& [fecha, hora] : c.dentro)
            x.add({ .fecha = fecha, .hora = hora });
        for (const auto& [fecha, hora] : c.fuera)
            x.add({ .fecha = fecha, .hora = hora });
        // With three discharges inside the sum is 3.0; one wrongly taken from outside would make
        // it 4.0.
        EXPECT_DOUBLE_EQ(kgDelDia(Calcular_Lectura_Real(x.conn(), x.escenario, c.v), 1), double(c.dentro.size()));
    }
}

TEST(LecturaReal, SumsKilosPerHeadAndAveragesTheRecipesDryMatter)
{
    Fixture x;
    // Pen 1 gives 400/100 + 400/100 = 8 kg a head, and its dry matter is the mean of 40 and 50,
    // which is 45. Either of the 90 % discharges below would raise that mean if it were counted.
    x.add({ .kgReal = 400, .cabezas = 100, .ms = 40 });
    x.add({ .hora = QTime(15, 0), .kgReal = 400, .cabezas = 100, .ms = 50 });
    x.add({ .kgReal = 300, .cabezas = 0, .ms = 90 }); // no heads: left out of both
    x.add({ .kgReal = 999, .ms = 90, .escenario = 999 }); // another scenario
    // One pen under two descriptions makes two groups: 500/100 = 5 and 700/100 = 7. The row must
    // show 5, neither 7 nor the sum of 12.
    x.add({ .rodeo = QStringLiteral("2"), .kgReal = 500, .descripcion = QStringLiteral("Corral 2") });
    x.add({ .rodeo = QStringLiteral("2"), .kgReal = 700, .descripcion = QStringLiteral("Corral Dos") });

    std::vector<FilaComedero> filas = Cargar_Comederos(x.conn(), x.escenario);
    ASSERT_EQ(filas.size(), 4u);
    const LecturasReales r = Calcular_Lectura_Real(x.conn(), x.escenario, ventana(D, { 0, 1 }, D, { 23, 59 }));
    Aplicar_Lectura_Real(filas, r, Unidad::TalCual);
    EXPECT_DOUBLE_EQ(filas[0].real, 8.0);
    EXPECT_DOUBLE_EQ(filas[0].ms, 45.0);
    EXPECT_DOUBLE_EQ(filas[1].real, 5.0) << "only the first group of the pen's descriptions";
    EXPECT_FALSE(filas[2].hayReal);
    EXPECT_DOUBLE_EQ(filas[2].real, 0.0);
    EXPECT_DOUBLE_EQ(filas[2].ms, 0.0);

    // The same rows are filled again from the same reading: 8.0 kg at 45 % is 3.6 kg of dry
    // matter. The percentage itself does not change with the unit.
    Aplicar_Lectura_Real(filas, r, Unidad::MateriaSeca);
    EXPECT_DOUBLE_EQ(filas[0].real, 3.6);
    EXPECT_DOUBLE_EQ(filas[0].ms, 45.0);
}

TEST(LecturaReal, EachNextDayStepsBothEndsBackOneDay)
{
    Fixture x;
    x.add({ .fecha = D, .kgReal = 100 });
    x.add({ .fecha = D.addDays(-1), .kgReal = 200, .ms = 40 });
    x.add({ .fecha = D.addDays(-2), .kgReal = 300 });
    std::vector<FilaComedero> filas = Cargar_Comederos(x.conn(), x.escenario);
    // Three feeding days from one window: D, then D-1, then D-2, each with the same hours.
    const VentanaLectura v = ventana(D, { 0, 1 }, D, { 23, 59 }, 3);
    Aplicar_Lectura_Real(filas, Calcular_Lectura_Real(x.conn(), x.escenario, v), Unidad::MateriaSeca);
    // The first day goes to the row's own real, so dias holds the two earlier ones, the nearest
    // first.
    ASSERT_EQ(filas[0].dias.size(), 2u);
    // Each day uses its own dry matter: 100/100 at 50 % is 0.5, 200/100 at 40 % is 0.8 and 300/100
    // at 50 % is 1.5.
    EXPECT_DOUBLE_EQ(filas[0].real, 0.5);
    EXPECT_DOUBLE_EQ(filas[0].dias[0].kg, 0.8);
    EXPECT_DOUBLE_EQ(filas[0].dias[0].ms, 40.0);
    EXPECT_DOUBLE_EQ(filas[0].dias[1].kg, 1.5);
    EXPECT_TRUE(filas[1].dias.empty()) << "a pen without discharges has no day cells to fill";
}

TEST(LecturaReal, TheFeedingCurveRunsFromTheOldestDay)
{
    Fixture x;
    x.add({ .fecha = D, .kgReal = 800, .ms = 50, .kgPrescriptos = 1000 });
    x.add({ .fecha = D.addDays(-6), .kgReal = 400, .ms = 50, .kgPrescriptos = 500 });

    const CurvaAlimentacion uno = Curva_Alimentacion(
        x.conn(), QStringLiteral("1"), x.escenario, ventana(D, { 0, 1 }, D, { 23, 59 }, 1), Unidad::TalCual);
    EXPECT_EQ(uno.etiquetas, QStringList { D.toString(QStringLiteral("dd/MM/yyyy")) });
    EXPECT_EQ(uno.real, std::vector<double> { 8.0 });
    EXPECT_EQ(uno.prescripto, std::vector<double> { 10.0 });

    // The points run from D-6 to D, and a day without discharges keeps its place as 0. In dry
    // matter the oldest day is 400/100 at 50 %, or 2, against 2.5 prescribed; the newest is 4
    // against 5.
    const CurvaAlimentacion siete = Curva_Alimentacion(
        x.conn(), QStringLiteral("1"), x.escenario, ventana(D, { 0, 1 }, D, { 23, 59 }, 7), Unidad::MateriaSeca);
    ASSERT_EQ(siete.etiquetas.size(), 7);
    EXPECT_EQ(siete.etiquetas.front(), D.addDays(-6).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(siete.etiquetas.back(), D.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(siete.real, (std::vector<double> { 2, 0, 0, 0, 0, 0, 4 }));
    EXPECT_EQ(siete.prescripto, (std::vector<double> { 2.5, 0, 0, 0, 0, 0, 5 }));
}

TEST(LecturaReal, DiasIsTheWholePartOfAtLeastOne)
{
    // Decimals are cut, not rounded: 2.9 gives 2, and 0.5 gives 0, which is refused like a typed
    // 0. Blanks around the number are accepted.
    const struct {
        const char* texto;
        std::optional<int> dias;
    } casos[] = { { "1", 1 }, { "3", 3 }, { " 7 ", 7 }, { "2.9", 2 }, { "0", std::nullopt }, { "0.5", std::nullopt },
        { "-2", std::nullopt }, { "abc", std::nullopt }, { "", std::nullopt } };
    for (const auto& c : casos)
        EXPECT_EQ(leerDias(QString::fromLatin1(c.texto)), c.dias) << c.texto;
}

} // namespace
