// The bunk-round report rows without widgets, on the small feedlot.
#include "bunks/InformeRecorrida.h"
#include "bunks/LecturaComederos.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks::recorrida;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Each test alters the small feedlot through f and then loads a report. A report is a snapshot:
// changes made afterwards need another call to cargar.
class Recorrida : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    // Both dates are fixed to the feedlot's day, so the results do not depend on the real clock.
    // Without an owner the report takes them all, and without recipes they are read from the
    // database.
    Informe cargar(std::optional<qint64> hotelero = {}, const Recetas* recetas = nullptr)
    {
        const Recetas r = recetas ? *recetas : Matriz_Dietas(conn());
        return Cargar(conn(), r, { .hoy = Feedlot::kDia, .fechaDatosReales = Feedlot::kDia, .hotelero = hotelero });
    }
    // Gives null when the batch is not in the report, as happens to those an owner filter leaves
    // out.
    static const Fila* fila(const Informe& inf, qint64 idDet)
    {
        for (const Fila& x : inf.filas)
            if (x.idDet == idDet)
                return &x;
        return nullptr;
    }
    // The row points into the report: a temporary one would be gone before it is read.
    static const Fila* fila(const Informe&& inf, qint64 idDet) = delete;
    static QStringList textos(const Fila& x)
    {
        QStringList t;
        for (const Item& i : x.items)
            t << i.texto;
        return t;
    }
    // Needs the pen as well as the number, because one batch number can stand in two pens, as 300
    // does below.
    qint64 idDe(const QString& tropa, const QString& rodeo)
    {
        return conn()
            .scalar(
                QStringLiteral("select ID_det from detalle_rodeos where N_tropa = ? and Id_Hac = ?"), { tropa, rodeo })
            .toInt();
    }
    void cepv(qint64 categoria, double v)
    {
        conn().execute(QStringLiteral("update categorias_hacienda set cepv = ? where id_cat = ?"), { v, categoria });
    }
    // Yesterday's trips, one per pen discharge, with the batch shares of a prescription (the
    // pens' batches as they stand).
    void descargasAyer(const std::vector<Feedlot::Descarga>& descargas)
    {
        const QDate ayer = Feedlot::kDia.addDays(-1);
        // A single prescription covers all the discharges and fixes the shares by the heads
        // standing at this moment. Intakes and deaths that should count must come before the call,
        // and deaths that should not, after it.
        const qint64 pres = f.addPrescripcion(std::vector<Feedlot::PrescripcionViaje> { { .viaje = f.ids().viajeManana,
            .kilos = 1000,
            .cargas = { { f.ids().silo, 1000, 1000 } },
            .descargas = descargas } });
        for (const Feedlot::Descarga& d : descargas)
            f.addLectura({ .id = ++m_lectura,
                .viaje = f.ids().viajeManana,
                .fecha = ayer,
                .cargas = { { f.ids().silo, d.kgReal, d.kgReal } },
                .descargas = { d },
                .prescripcion = pres });
    }
    Feedlot f;
    // Raised before each use and kept between calls, so that no two readings of a test share an
    // id.
    qint64 m_lectura = 3000;
};

// Every item and the footer of one batch worked out by hand from its intake note, a death, a
// weighing, yesterday's share of a discharge, its category's cepv, the pen's reading and recipe.
TEST_F(Recorrida, OneBatchEveryItemAndTheFooterByHand)
{
    // Sets the expected consumption as a percentage of live weight; it has to be in place before
    // the report is loaded.
    cepv(f.ids().novillo, 2.5);
    f.addRemitoCompra({ .numero = QStringLiteral("0001-00000101"),
        .fecha = Feedlot::kDia.addDays(-30),
        .persona = f.ids().haciendaSur,
        .lineas = { { .rodeo = QStringLiteral("2"),
            .tropa = QStringLiteral("200"),
            .categoria = f.ids().novillo,
            .cabezas = 40,
            .kgCab = 250,
            .hotelero = f.ids().laPaz } } });
    const qint64 id = idDe(QStringLiteral("200"), QStringLiteral("2"));
    // Two of the 40 die before the discharge is shared out, so yesterday's share is already worked
    // out on 38.
    f.addRemitoEgreso({ .muerte = true, .fecha = Feedlot::kDia.addDays(-3), .lineas = { { id, 2 } } });
    f.addPesada(id, Feedlot::kDia.addDays(-2), 280);
    // Pen 2 then holds T-103 (50) and 200 (38): 88 heads share 880 kilos.
    descargasAyer({ { .rodeo = QStringLiteral("2"), .kgSug = 880, .kgReal = 880 } });

    // The owner filter leaves this batch alone in the report, so the footer can be checked against
    // the same figures as the row.
    const Informe inf = cargar(f.ids().laPaz);
    ASSERT_EQ(inf.filas.size(), 1u);
    EXPECT_EQ(inf.referencia, Feedlot::kDia);
    // In column order. Weight gained is 280 - 250 = 30 and total weight 38 x 280 = 10,640. The
    // deviation is (5 - 7) / 7 = -28.57 %, and the conversion divides the 5.00 kg of dry matter by
    // the 1.20 of daily gain: 4.17.
    const QStringList esperado = {
        QStringLiteral("ESTANCIA LA PAZ"),
        QStringLiteral("002 - Corral 2"),
        QStringLiteral("0200"),
        QStringLiteral("Novillo"),
        QStringLiteral("14/02/2024"),
        QStringLiteral("38"),
        QStringLiteral("2"),
        QStringLiteral("250,00"), // the intake note's 10,000 kg over 40 head
        QStringLiteral("30"),
        QStringLiteral("1,20"),
        QStringLiteral("280,00"),
        QStringLiteral("30,00"),
        QStringLiteral("10.640"),
        QStringLiteral("5,26"), // 2 / 38
        QStringLiteral("380"), // 38 x 880 / 88
        QStringLiteral("10,00"),
        QStringLiteral("3,57"),
        QStringLiteral("5,00"), // at the recipe's 50 %
        QStringLiteral("3,21"), // the reading 9 over 280
        QStringLiteral("7,00"), // 280 x 2.5 %
        QStringLiteral("-28,57"),
        QStringLiteral("4,17"),
        QStringLiteral("Engorde"),
        QStringLiteral("50,00"),
        QStringLiteral("9"),
        QStringLiteral("684"), // 9 / 0.50 x 38
        QStringLiteral("280"),
        QStringLiteral("13/03/2024"),
    };
    EXPECT_EQ(textos(inf.filas[0]), esperado);
    EXPECT_EQ(inf.filas[0].items[CFechaIngreso].valor.toDate(), QDate(2024, 2, 14));
    // The stored value is rounded as well, not just its text: 2 / 38 gives 5.263 %.
    EXPECT_DOUBLE_EQ(inf.filas[0].items[CMortandad].valor.toDouble(), 5.26);

    // Starts with empty texts, so the columns not filled in below are checked to be blank in the
    // footer.
    std::array<QString, kColumnas> pie {};
    pie[CCategoria] = QStringLiteral("EXISTENCIA FINAL");
    // The same figures as the row, but some in another format: the intake weight loses its
    // decimals and the days gain a word.
    const std::vector<std::pair<int, const char*>> valores
        = { { CCabezas, "38" }, { CMuerte, "2" }, { CKgIngreso, "250" }, { CDias, "30 Dias" },
              { CEngordeDiario, "1,2" }, { CPesoActual, "280,0" }, { CKgGanados, "30,0" }, { CKgTotales, "10.640" },
              { CMortandad, "5,26" }, { CTcAyer, "380" }, { CTcCabAyer, "10,00" }, { CPvTc, "3,57" },
              { CMsCabAyer, "5,00" }, { CPvMs, "3,21" }, { CConsumoEsperado, "7,00" }, { CDifConsumo, "-28,57" },
              { CConversion, "4,17" }, { CMsDieta, "50,00" }, { CLectura, "9,00" }, { CTcHoy, "684" } };
    for (const auto& [col, t] : valores)
        pie[size_t(col)] = QString::fromUtf8(t);
    for (int i = 0; i < kColumnas; ++i)
        EXPECT_EQ(inf.pie[size_t(i)], pie[size_t(i)]) << columnas()[size_t(i)].caption.toStdString();
}

// Weight, gain and days are averaged by heads; the yesterday's dry matter, the recipe and the
// reading by rows.
TEST_F(Recorrida, FooterWeighsByHeadsAndAveragesThreeColumnsByRows)
{
    // Sets pen 3's reading apart from the others, so the two kinds of average differ: by rows (9 +
    // 9 + 9 + 5) / 4 = 8, by heads it would be 1,500 / 180 = 8.33.
    bunks::Grabar_Lectura_Comedero(conn(), QStringLiteral("3"),
        conn()
            .scalar(QStringLiteral("select id from escenarios where descripcion = ?"), { Feedlot::kEscenario })
            .toInt(),
        5, 100);
    // The days tell them apart too: by heads 7,240 / 180 = 40.2, by rows 146 / 4 = 36.5.
    const Informe inf = cargar();
    ASSERT_EQ(inf.filas.size(), 4u);
    EXPECT_EQ(inf.cabezas, 180);
    // 60 x 350 + 40 x 320 + 50 x 300 + 30 x 180 over 180 head, none with an intake note.
    EXPECT_EQ(inf.pie[CPesoActual], QStringLiteral("301,1"));
    // Without an intake note the entry weight counts as 0, so the gain equals the whole current
    // weight.
    EXPECT_EQ(inf.pie[CKgGanados], QStringLiteral("301,1"));
    // 65, 43, 24 and 14 days.
    EXPECT_EQ(inf.pie[CDias], QStringLiteral("40 Dias"));
    EXPECT_EQ(inf.pie[CCabezas], QStringLiteral("180"));
    // No deaths gives a zero here, not a blank.
    EXPECT_EQ(inf.pie[CMuerte], QStringLiteral("0"));
    EXPECT_EQ(inf.pie[CMortandad], QStringLiteral("0,00"));
    // Pens 1 and 2 eat Engorde (50 %), pen 3 nothing: (50 + 50 + 50 + 0) / 4 rows.
    EXPECT_EQ(inf.pie[CMsDieta], QStringLiteral("37,50"));
    // Readings 9, 9, 9 and 5.
    EXPECT_EQ(inf.pie[CLectura], QStringLiteral("8,00"));
    EXPECT_EQ(inf.pie[CMsCabAyer], QStringLiteral("0,00"));
}

TEST_F(Recorrida, OwnerWithoutPersonIsPropioAndTheFilterKeepsOneOwner)
{
    // No person has the id 999, so the owner's name cannot be found.
    const qint64 sinPersona = f.addLote({ .rodeo = QStringLiteral("4"),
        .tropa = QStringLiteral("T-105"),
        .categoria = f.ids().ternero,
        .cabezas = 10,
        .kgCab = 200,
        .hotelero = 999 });
    const Informe todos = cargar();
    ASSERT_NE(fila(todos, sinPersona), nullptr);
    EXPECT_EQ(fila(todos, sinPersona)->items[CDueno].texto, QStringLiteral("Propio"));
    // The 180 head of the feedlot plus these 10: a batch without a known owner still counts.
    EXPECT_EQ(todos.cabezas, 190);

    const Informe nata = cargar(f.ids().laNata);
    ASSERT_EQ(nata.filas.size(), 1u);
    EXPECT_EQ(nata.filas[0].idDet, f.ids().t104);
    EXPECT_EQ(nata.filas[0].items[CDueno].texto, QStringLiteral("ESTANCIA LA ÑATA"));
    // The filter reaches the footer as well, whose heads and weight are those of the one batch
    // left.
    EXPECT_EQ(nata.cabezas, 30);
    EXPECT_EQ(nata.pie[CCabezas], QStringLiteral("30"));
    EXPECT_EQ(nata.pie[CPesoActual], QStringLiteral("180,0"));
}

// Pen 1's batches share yesterday's discharge; T-103 in pen 2, loaded after them, got none.
TEST_F(Recorrida, BatchWithoutDischargesCarriesNothingOver)
{
    // Pen 1 holds 60 and 40 head, so the 1,000 kilos split into 600 and 400.
    descargasAyer({ { .rodeo = QStringLiteral("1"), .kgSug = 1000, .kgReal = 1000 } });
    const Informe inf = cargar();
    const Fila* t101 = fila(inf, f.ids().t101);
    const Fila* t103 = fila(inf, f.ids().t103);
    ASSERT_TRUE(t101 && t103);
    EXPECT_EQ(t101->items[CTcAyer].texto, QStringLiteral("600"));
    EXPECT_EQ(fila(inf, f.ids().t102)->items[CTcAyer].texto, QStringLiteral("400"));
    for (int col : { CTcCabAyer, CPvTc, CMsCabAyer })
        EXPECT_EQ(t103->items[col].texto, QStringLiteral("0,00")) << col;
    // T-103 comes after batches that did get feed, so a figure kept from the previous row would
    // show up here.
    EXPECT_EQ(t103->items[CTcAyer].texto, QStringLiteral("0"));
    EXPECT_EQ(inf.pie[CTcAyer], QStringLiteral("1.000"));
}

// Batch number 300 stood yesterday with 30 head in pen 3 and 20 in pen 4 (twice discharged);
// a death leaves 29 in pen 3.
TEST_F(Recorrida, SplitBatchNumberTakesItsShareByHeads)
{
    // The same batch number enters two pens with different head counts, which lets the shares be
    // told apart by their heads.
    f.addRemitoCompra({ .numero = QStringLiteral("0001-00000300"),
        .fecha = Feedlot::kDia.addDays(-10),
        .persona = f.ids().haciendaSur,
        .lineas = { { .rodeo = QStringLiteral("3"),
                        .tropa = QStringLiteral("300"),
                        .categoria = f.ids().ternero,
                        .cabezas = 30,
                        .kgCab = 200 },
            { .rodeo = QStringLiteral("4"),
                .tropa = QStringLiteral("300"),
                .categoria = f.ids().ternero,
                .cabezas = 20,
                .kgCab = 200 } } });
    // Pen 3: T-104 (30) and 300 (30) share 1,200; pen 4: 300 (20) gets 500, then 250.
    descargasAyer({ { .rodeo = QStringLiteral("3"), .kgSug = 1200, .kgReal = 1200 },
        { .rodeo = QStringLiteral("4"), .kgSug = 500, .kgReal = 500 },
        { .rodeo = QStringLiteral("4"), .kgSug = 250, .kgReal = 250 } });
    // Number and pen together find each half of the batch.
    const qint64 en3 = idDe(QStringLiteral("300"), QStringLiteral("3"));
    const qint64 en4 = idDe(QStringLiteral("300"), QStringLiteral("4"));
    // Recorded after the discharges on purpose: yesterday's share was worked out with 30 head,
    // while the report now finds 29.
    f.addRemitoEgreso({ .muerte = true, .lineas = { { en3, 1 } } });

    const Informe inf = cargar();
    // The 20-head lines: 500 + 250.
    EXPECT_EQ(fila(inf, en4)->items[CTcAyer].texto, QStringLiteral("750"));
    // 29 / (30 + 20) of 600 + 500 + 250; the two 20-head lines count once.
    EXPECT_EQ(fila(inf, en3)->items[CTcAyer].texto, QStringLiteral("783"));
    EXPECT_EQ(fila(inf, en3)->items[CMuerte].texto, QStringLiteral("1"));
    // T-104 keeps its half of pen 3's 1,200 kilos, untouched by the split number beside it.
    EXPECT_EQ(fila(inf, f.ids().t104)->items[CTcAyer].texto, QStringLiteral("600"));
}

TEST_F(Recorrida, PenWithoutTripAndRecipeDryMatterRoundedToAFraction)
{
    descargasAyer({ { .rodeo = QStringLiteral("1"), .kgSug = 1000, .kgReal = 1000 } });
    Recetas recetas = Matriz_Dietas(conn());
    // Makes sure the recipe starts from another figure, so the results below can come from nothing
    // but the change.
    ASSERT_EQ(recetas.porId.at(f.ids().engorde).ms, 50.0);
    // Changed in the copy handed to the report; the database keeps its 50.
    recetas.porId.at(f.ids().engorde).ms = 45.67;
    const Informe inf = cargar({}, &recetas);

    const Fila* t104 = fila(inf, f.ids().t104);
    EXPECT_EQ(t104->items[CDieta].texto, QString());
    EXPECT_EQ(t104->items[CMsDieta].texto, QStringLiteral("0,00"));
    // With no recipe the dry matter is 0, and today's feed must come out as 0 instead of dividing
    // by it.
    EXPECT_EQ(t104->items[CTcHoy].texto, QStringLiteral("0"));
    EXPECT_EQ(t104->items[CMsCabAyer].texto, QStringLiteral("0,00"));

    const Fila* t101 = fila(inf, f.ids().t101);
    // The column shows the recipe's own figure, while the calculations use it rounded to 0.46.
    // Unrounded, the results below would be 4.57 and 1,182.
    EXPECT_EQ(t101->items[CMsDieta].texto, QStringLiteral("45,67"));
    // 10 kg a head at 0.46, and 9 / 0.46 x 60.
    EXPECT_EQ(t101->items[CMsCabAyer].texto, QStringLiteral("4,60"));
    EXPECT_EQ(t101->items[CTcHoy].texto, QStringLiteral("1.174"));
}

TEST_F(Recorrida, WithoutWeighingNoteOrCategory)
{
    // The category 999 does not exist either, so there is neither a name nor an expected
    // consumption.
    const qint64 id = f.addLote({ .rodeo = QStringLiteral("4"),
        .tropa = QStringLiteral("T-106"),
        .categoria = 999,
        .cabezas = 10,
        .kgCab = 200 });
    const Informe inf = cargar();
    const Fila* x = fila(inf, id);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->items[CCategoria].texto, QStringLiteral("No Categorizado"));
    EXPECT_EQ(x->items[CConsumoEsperado].texto, QStringLiteral("0,00"));
    // With an expected consumption of 0 there is no percentage to work out. This fixed text has a
    // point where the calculated ones have a comma.
    EXPECT_EQ(x->items[CDifConsumo].texto, QStringLiteral("0.00"));
    EXPECT_EQ(x->items[CUltimaPesada].texto, QStringLiteral("Sin Dato"));
    EXPECT_EQ(x->items[CFechaUltimaPesada].texto, QStringLiteral("Sin Dato"));
    // The last weighing falls back to the intake note.
    f.addRemitoCompra({ .numero = QStringLiteral("0001-00000400"),
        .fecha = Feedlot::kDia.addDays(-4),
        .persona = f.ids().haciendaSur,
        .lineas = { { .rodeo = QStringLiteral("4"),
            .tropa = QStringLiteral("400"),
            .categoria = f.ids().ternero,
            .cabezas = 5,
            .kgCab = 190.6 } } });
    const Informe conNota = cargar();
    const Fila* nota = fila(conNota, idDe(QStringLiteral("400"), QStringLiteral("4")));
    ASSERT_NE(nota, nullptr);
    // The note's 190.6 kg a head, rounded to whole kilos; the date below is the note's own, four
    // days before the feedlot's.
    EXPECT_EQ(nota->items[CUltimaPesada].texto, QStringLiteral("191"));
    EXPECT_EQ(nota->items[CFechaUltimaPesada].texto, QStringLiteral("11/03/2024"));
}

// More than 32,767 head.
TEST_F(Recorrida, LargeHeadCountsDoNotOverflow)
{
    f.addLote({ .rodeo = QStringLiteral("4"),
        .tropa = QStringLiteral("T-107"),
        .categoria = f.ids().ternero,
        .cabezas = 40000,
        .kgCab = 200 });
    const Informe inf = cargar();
    // The 180 head already there plus 40,000, both as a number and in the footer's text.
    EXPECT_EQ(inf.cabezas, 40180);
    EXPECT_EQ(inf.pie[CCabezas], QStringLiteral("40.180"));
}

TEST(RecorridaVacia, EmptyDatabaseGivesTheFooterAlone)
{
    // Has to stay alive while the report is loaded, since the connection belongs to it.
    const auto db = test::currentSchemaDb();
    const Informe inf = Cargar(db->conn(), Matriz_Dietas(db->conn()), { .hoy = Feedlot::kDia });
    EXPECT_TRUE(inf.filas.empty());
    EXPECT_EQ(inf.pie[CCategoria], QStringLiteral("EXISTENCIA FINAL"));
    EXPECT_EQ(inf.pie[CCabezas], QStringLiteral("0"));
    EXPECT_EQ(inf.pie[CMuerte], QStringLiteral("0"));
    // Counts show 0 on an empty report, but these columns stay blank: there are no heads or rows
    // to average over.
    for (int col : { CKgIngreso, CDias, CPesoActual, CMsCabAyer, CTcHoy })
        EXPECT_EQ(inf.pie[size_t(col)], QString()) << col;
}

TEST(RecorridaDia, ReferenceDayIsTheEarlierOfTodayAndTheNewestReadings)
{
    const QDate hoy(2024, 3, 15);
    // Older readings pull the day back to theirs, while readings dated tomorrow do not push it
    // past today.
    EXPECT_EQ(diaReferencia(hoy, QDate(2024, 3, 10)), QDate(2024, 3, 10));
    EXPECT_EQ(diaReferencia(hoy, QDate(2024, 3, 16)), hoy);
    // A null date means there are no readings, and today is used.
    EXPECT_EQ(diaReferencia(hoy, QDate()), hoy);
}

} // namespace
