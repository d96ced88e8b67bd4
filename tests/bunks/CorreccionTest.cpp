// The row arithmetic of the bunk readings (edits, the view switch, the bulk replacement) and
// what it writes to lectura_comederos.
#include "LecturasFixture.h"

#include "bunks/LecturaComederos.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks;
using Fixture = vf::test::LecturasFixture;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Builds a row from the stored pair, kgcab and porc, and lets Presentar derive the shown kgCab,
// correccion and final from it. An empty optional stands for a value not yet entered.
FilaComedero fila(std::optional<double> kg, std::optional<double> corr, double ms = 0)
{
    FilaComedero f;
    f.idCor = QStringLiteral("1");
    f.ms = ms;
    f.kgcab = kg;
    f.porc = corr;
    // The edits start from the shown values, so a "+1" needs this step to have something to add
    // to.
    Presentar(f, Unidad::MateriaSeca);
    return f;
}

TEST(Correccion, EditsRecomputeTheRowAndGiveTheDryMatterToWrite)
{
    // In each case kg, corr and final are what the row must show, in the unit of the view; kgcab
    // and porc are what goes to the table, in dry matter.
    const struct {
        const char* nombre;
        FilaComedero f;
        Unidad u;
        Campo campo;
        const char* texto;
        std::optional<double> kg, corr, final;
        double kgcab, porc;
    } casos[] = {
        { "+1 on 8 at 90", fila(8, 90), Unidad::MateriaSeca, Campo::KgCab, "+1", 9, 90, 8.1, 9, 90 },
        { "-0,5 on 8 at 90", fila(8, 90), Unidad::MateriaSeca, Campo::KgCab, "-0,5", 7.5, 90, 6.75, 7.5, 90 },
        { "absolute, no correction yet", fila(8, std::nullopt), Unidad::MateriaSeca, Campo::KgCab, "6", 6, 100, 6, 6,
            100 },
        { "110 with empty Kg/Cab", fila(std::nullopt, std::nullopt), Unidad::MateriaSeca, Campo::Correccion, "110", 0,
            110, 0, 0, 110 },
        { "9 in final on 10", fila(10, 100), Unidad::MateriaSeca, Campo::Final, "9", 10, 90, 9, 10, 90 },
        { "final +1 on 10 at 90", fila(10, 90), Unidad::MateriaSeca, Campo::Final, "+1", 10, 100, 10, 10, 100 },
        { "9.5 with the decimal comma", fila(8, 90), Unidad::MateriaSeca, Campo::KgCab, "9.5", 9.5, 90, 8.55, 9.5, 90 },
        { "as fed at 50 %", fila(8, 100, 50), Unidad::TalCual, Campo::KgCab, "20", 20, 100, 20, 10, 100 },
        { "as fed without percentage", fila(8, 100, 0), Unidad::TalCual, Campo::KgCab, "20", 20, 100, 20, 20, 100 },
    };
    // "+1" on 8 at 90 gives 9 and a final of 8,1. Typing a final of 9 on 10 moves the correction
    // to 90 and leaves the kilos alone. At 50 % as fed, 20 shown is 10 to write; with no
    // percentage it stays 20.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Result<FilaCorregida> r = Corregir_Fila(c.f, c.campo, QString::fromUtf8(c.texto), c.u);
        ASSERT_TRUE(r.isOk()) << r.outcome().text().toStdString();
        // The optionals are compared as they are, so an empty value does not pass for 0.
        EXPECT_EQ(r->fila.kgCab, c.kg);
        EXPECT_EQ(r->fila.correccion, c.corr);
        EXPECT_EQ(r->fila.final, c.final);
        EXPECT_DOUBLE_EQ(r->kgcab, c.kgcab);
        EXPECT_DOUBLE_EQ(r->porc, c.porc);
    }
}

TEST(Correccion, RefusedEditsLeaveRowAndTableAsTheyWere)
{
    Fixture x;
    std::vector<FilaComedero> filas = Cargar_Comederos(x.conn(), x.escenario);
    // A reference into the vector: each case changes and checks the same loaded row.
    FilaComedero& f = filas[0];
    ASSERT_EQ(f.kgCab, 10.0);
    // A sign on Kg/Cab is a step, so "-11" on 10 would end at -1. On the correction it is not: 90
    // less 5 would be a fair 85, yet "-5" is refused. With 0 kilos no percentage can produce a
    // final of 9.
    const struct {
        const char* nombre;
        std::optional<double> kg;
        Campo campo;
        const char* texto;
    } casos[] = {
        { "not a number", 10, Campo::KgCab, "abc" },
        { "two separators", 10, Campo::Correccion, "9,5,1" },
        { "negative kilos", 10, Campo::KgCab, "-11" },
        { "negative correction", 10, Campo::Correccion, "-5" },
        { "final while Kg/Cab is 0", 0, Campo::Final, "9" },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Changes the row in memory and not the table, which is why the stored pair checked below
        // is 10 and 90 even in the case that starts at 0.
        f.kgCab = c.kg;
        const FilaComedero antes = f;
        const Outcome o = Editar_Comedero(x.conn(), f, c.campo, QString::fromUtf8(c.texto), Unidad::MateriaSeca);
        EXPECT_TRUE(o.isRefused());
        EXPECT_FALSE(o.text().isEmpty());
        EXPECT_EQ(f.kgCab, antes.kgCab);
        EXPECT_EQ(f.correccion, antes.correccion);
        EXPECT_EQ(f.final, antes.final);
        EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(10.0, 90.0));
    }
}

TEST(Correccion, AnEditIsWrittenAtOnce)
{
    Fixture x;
    std::vector<FilaComedero> filas = Cargar_Comederos(x.conn(), x.escenario);
    // A signed step with a decimal comma: 10 + 1,25 is stored as 11,25. The correction stays at 90
    // and pen 1 is not touched.
    ASSERT_TRUE(Editar_Comedero(x.conn(), filas[1], Campo::KgCab, QStringLiteral("+1,25"), Unidad::MateriaSeca));
    EXPECT_EQ(x.guardado(QStringLiteral("2")), std::make_pair(11.25, 90.0));
    EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(10.0, 90.0));
}

TEST(Correccion, AReloadAsFedPresentsTheStoredDryMatterConvertedOnce)
{
    Fixture x;
    x.add({ .kgReal = 1600, .cabezas = 100, .ms = 40 }); // 16 as fed, 40 %
    std::vector<FilaComedero> filas = Cargar_Comederos(x.conn(), x.escenario);
    // A single day, from 00:01 to 23:59.
    const VentanaLectura v { Feedlot::kDia, { 0, 1 }, Feedlot::kDia, { 23, 59 }, 1 };
    Aplicar_Lectura_Real(filas, Calcular_Lectura_Real(x.conn(), x.escenario, v), Unidad::TalCual);
    FilaComedero& f = filas[0];
    // A second conversion of the same value would give 62,5.
    EXPECT_EQ(f.kgCab, 25.0); // 10 of dry matter at 40 %
    EXPECT_EQ(f.final, 22.5);
    EXPECT_EQ(f.correccion, 90.0);
    // The reading is already as fed, so it is not divided by the percentage.
    EXPECT_DOUBLE_EQ(f.real, 16.0);

    ASSERT_TRUE(Editar_Comedero(x.conn(), f, Campo::KgCab, QStringLiteral("30"), Unidad::TalCual));
    // 30 typed as fed at 40 % goes back to 12 of dry matter; the correction is a ratio and needs
    // no conversion.
    EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(12.0, 90.0));
}

TEST(Correccion, SwitchingToAsFedAndBackGivesTheStartingValues)
{
    // Uneven figures, so that rounding on the way there and back would show.
    FilaComedero f = fila(7.37, 93, 47.3);
    f.real = 3.21;
    f.dias = { { 2.5, 44.4 }, { 1.75, 0 } };
    const FilaComedero antes = f;
    Convertir(f, Unidad::TalCual);
    // 7,37 at 47,3 % is about 15,58 as fed. The tolerance is half a unit of the second decimal.
    EXPECT_NEAR(*f.kgCab, 7.37 / 0.473, 0.005);
    EXPECT_NEAR(f.dias[0].kg, 2.5 / 0.444, 0.005);
    EXPECT_DOUBLE_EQ(f.dias[1].kg, 1.75) << "a day without percentage keeps its value";
    EXPECT_EQ(f.correccion, antes.correccion);
    EXPECT_DOUBLE_EQ(f.ms, antes.ms);
    Convertir(f, Unidad::MateriaSeca);
    // Two conversions may each round, hence the wider tolerance.
    EXPECT_NEAR(*f.kgCab, *antes.kgCab, 0.01);
    EXPECT_NEAR(*f.final, *antes.final, 0.01);
    EXPECT_NEAR(f.real, antes.real, 0.01);
    EXPECT_NEAR(f.dias[0].kg, antes.dias[0].kg, 0.01);
}

class ActualizarKgms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pen 1 gets two trips of equal weight at 40 % and 50 %, which makes 45 % for the day. Pen
        // 4 is left without a reading on purpose.
        x.add({ .rodeo = QStringLiteral("1"), .kgReal = 400, .ms = 40 });
        x.add({ .rodeo = QStringLiteral("1"), .kgReal = 400, .ms = 50 }); // 8 as fed, 3,60 of dry matter
        x.add({ .rodeo = QStringLiteral("2"), .kgReal = 1000, .ms = 50 }); // 10 as fed, 5 of dry matter
        x.add({ .rodeo = QStringLiteral("3"), .kgReal = 600, .ms = 50 }); // 6 as fed, 3 of dry matter
        filas = Cargar_Comederos(x.conn(), x.escenario);
        const VentanaLectura v { Feedlot::kDia, { 0, 1 }, Feedlot::kDia, { 23, 59 }, 1 };
        // The rows are put in the as fed view, so the update has to convert before it writes.
        Aplicar_Lectura_Real(filas, Calcular_Lectura_Real(x.conn(), x.escenario, v), Unidad::TalCual);
    }
    Fixture x;
    std::vector<FilaComedero> filas;
};

TEST_F(ActualizarKgms, WritesTheRealDryMatterAndNamesThePensWithoutReading)
{
    const Result<ActualizacionKgms> r = Actualizar_KGMS(x.conn(), filas, Unidad::TalCual);
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r->sinLectura, QStringList { QStringLiteral("Corral 4") });
    // The real reading replaces the kilos and the correction goes back to 100, so the final equals
    // what was eaten. Pen 4, without a reading, keeps 10 and 90.
    EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(3.6, 100.0));
    EXPECT_EQ(x.guardado(QStringLiteral("2")), std::make_pair(5.0, 100.0));
    EXPECT_EQ(x.guardado(QStringLiteral("3")), std::make_pair(3.0, 100.0));
    EXPECT_EQ(x.guardado(QStringLiteral("4")), std::make_pair(10.0, 90.0));
    // 3,60 is in the table while the row shows 3,60 / 0,45 = 8.
    EXPECT_EQ(filas[0].kgCab, 8.0) << "still shown as fed";
    EXPECT_EQ(filas[0].correccion, 100.0);
    EXPECT_EQ(filas[3].kgCab, 10.0);
    EXPECT_EQ(filas[3].correccion, 90.0);
}

TEST_F(ActualizarKgms, AFailureOrAStopWritesNothing)
{
    // The trigger aborts the update of pen 3 alone. The other pens could be written, so finding
    // pen 1 unchanged shows that the update is one unit.
    x.conn().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON lectura_comederos "
                                          "WHEN new.id_cor = '3' BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    const std::vector<FilaComedero> antes = filas;
    const Result<ActualizacionKgms> r = Actualizar_KGMS(x.conn(), filas, Unidad::TalCual);
    EXPECT_TRUE(r.isFailed());
    EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(10.0, 90.0));
    // The rows in memory must not run ahead of the table either.
    EXPECT_EQ(filas[0].kgCab, antes[0].kgCab);
    EXPECT_EQ(filas[0].correccion, antes[0].correccion);

    // Without the trigger, the stop asked for by the callback is the one thing that can end the
    // next run.
    x.conn().executeNative(QStringLiteral("DROP TRIGGER falla"));
    // The progress callback returns false once two pens are done; the result is cancelled and the
    // pens already done are undone.
    const Result<ActualizacionKgms> parado
        = Actualizar_KGMS(x.conn(), filas, Unidad::TalCual, [](int done, int, const QString&) { return done < 2; });
    EXPECT_TRUE(parado.outcome().isCancelled());
    EXPECT_EQ(x.guardado(QStringLiteral("1")), std::make_pair(10.0, 90.0));
}

} // namespace
