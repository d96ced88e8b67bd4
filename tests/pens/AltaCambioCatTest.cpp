// Bulk creation of pens and re-categorisation of batch lines.
#include "pens/AltaCorrales.h"
#include "pens/CambioCategoria.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"

#include <gtest/gtest.h>

using namespace vf;

namespace {

// Runs the bulk creation of pens and the re-categorisation of batch lines against a temporary
// database, then reads the tables back with plain SQL. The pen tests share this fixture, which
// opens a database in SetUp and resets the session in TearDown. The re-categorisation tests build
// a SmallFeedlot instead, because they need pens, categories and lines that already refer to each
// other. Failures are forced with SQLite triggers that abort an insert, so a test can check that
// the whole operation was undone.
class PenRuns : public ::testing::Test {
protected:
    void SetUp() override { tmp = test::currentSchemaDb(); }
    void TearDown() override { resetSession(); }
    db::Connection& conn() { return tmp->conn(); }
    void addPen(const QString& id, const QString& name = QStringLiteral("R"))
    {
        // The id goes in as text, so a test can also store a pen whose id is not a number.
        test::insert(conn(), "rodeos", { { "id", id }, { "descripcion", name }, { "Prioridad", 1 } });
    }
    std::unique_ptr<test::TempDb> tmp;
};

TEST_F(PenRuns, CountsAreReadWithTheLocaleAndKeptBetweenOneAndAThousand)
{
    struct Case {
        const char* typed;
        bool ok;
    };
    // The dot groups thousands and the comma marks decimals, so "1.000" is one thousand and
    // passes, while "2,5" is a fraction and fails. 1000 and 1001 sit on either side of the upper
    // limit.
    const Case cases[] = { { "3", true }, { "1.000", true }, { "1000", true }, { "0", false }, { "1001", false },
        { "2,5", false }, { "-2", false }, { "abc", false } };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        EXPECT_EQ(pens::validarCantidadCorrales(QString::fromLatin1(k.typed)).isEmpty(), k.ok);
    }
    EXPECT_EQ(pens::cantidadCorrales(QStringLiteral("1.000")), 1000);
    // An empty count has its own message, apart from the range error, and the doubled quotes and
    // double space are part of the expected text.
    EXPECT_EQ(pens::validarCantidadCorrales(QString()),
        QStringLiteral("El campo ''Cantidad de Corrales''  no puede ser nulo"));
}

TEST_F(PenRuns, NewPensFollowTheHighestNumber)
{
    // The return value is the first number given out, not how many pens were made.
    EXPECT_EQ(pens::Alta_Corrales(conn(), QStringLiteral("Primero"), 1, 0, 0), 1); // no pens: starts at 1
    for (int i = 2; i <= 12; ++i)
        addPen(QString::number(i));
    addPen(QStringLiteral("Lazareto")); // not a number: counts as 0
    const qint64 cat = test::insert(conn(), "categorias_hacienda", { { "categoria", QStringLiteral("Ternero") } });
    // The highest number is 12, so the three pens become 13, 14 and 15, and 13 comes back.
    EXPECT_EQ(pens::Alta_Corrales(conn(), QStringLiteral("Corral "), 3, cat, 4), 13);
    // Ids are text, so val() is needed to compare and sort them as numbers; it also leaves out
    // "Lazareto", whose value is 0.
    const db::Recordset rs = conn().query(
        QStringLiteral("select id, id_cat, descripcion, cabezas, actividad, Prioridad, corral from rodeos "
                       "where val(id) >= 13 order by val(id)"));
    ASSERT_EQ(rs.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(13 + i);
        SCOPED_TRACE(n.toStdString());
        EXPECT_EQ(rs.at(i, 0).toString(), n);
        EXPECT_EQ(rs.at(i, 1).toInt(), cat);
        // The number is joined straight to the given name, so the space in "Corral 13" comes from
        // the caller's "Corral ".
        EXPECT_EQ(rs.at(i, 2).toString(), QStringLiteral("Corral ") + n);
        EXPECT_EQ(rs.at(i, 3).toInt(), 0);
        EXPECT_EQ(rs.at(i, 4).toInt(), 4);
        // A new pen's priority equals its own number.
        EXPECT_EQ(rs.at(i, 5).toInt(), 13 + i);
        EXPECT_EQ(rs.at(i, 6).toInt(), 0);
        // Creating a pen also creates its feeder reading; row(0) relies on that row being there.
        const db::Row rd = conn()
                               .query(QStringLiteral("select escenario, kgcab, porc from lectura_comederos "
                                                     "where id_cor = ?"),
                                   { n })
                               .row(0);
        // The reading starts on scenario 1 with no kilos and the full 100 percent.
        EXPECT_EQ(rd[0].toInt(), 1);
        EXPECT_EQ(rd[1].toDouble(), 0.0);
        EXPECT_EQ(rd[2].toDouble(), 100.0);
    }
}

TEST_F(PenRuns, NumbersAboveSixteenBitsAndFailuresInTheMiddle)
{
    // 40000 is beyond 32767, the largest signed 16-bit value, so numbering must be done in a wider
    // type.
    addPen(QStringLiteral("40000"));
    EXPECT_EQ(pens::Alta_Corrales(conn(), QStringLiteral("C"), 2, 0, 0), 40001);
    EXPECT_EQ(pens::mayorNumeroRodeo(conn()), 40002);

    // Makes the feeder reading fail while the pen row itself is still acceptable, which splits the
    // creation halfway.
    conn().executeNative(QStringLiteral(
        "CREATE TRIGGER sin_lecturas BEFORE INSERT ON lectura_comederos BEGIN SELECT RAISE(ABORT, 'falla'); END"));
    EXPECT_ANY_THROW(pens::Alta_Corrales(conn(), QStringLiteral("C"), 2, 0, 0));
    // Still 40002: the pen whose reading failed left no row behind to raise the highest number.
    EXPECT_EQ(pens::mayorNumeroRodeo(conn()), 40002);
    EXPECT_FALSE(conn().inTransaction());
    // A count of 0 throws instead of quietly creating nothing.
    EXPECT_ANY_THROW(pens::Alta_Corrales(conn(), QStringLiteral("C"), 0, 0, 0));
}

// The feedlot's batch lines T-101 to T-104, and T-105 of an owner and of a category that is gone.
TEST(Recategorisation, ListsLinesAndRecordsEachChange)
{
    test::SmallFeedlot f;
    const auto& id = f.ids();
    session().usuario.nombre = QStringLiteral("Ana");
    const qint64 prov = test::insert(f.conn(), "proveedores", { { "Razon", QStringLiteral("Don Pedro") } });
    // No category has key 999, so this line shows how a dangling reference is listed and recorded.
    const qint64 t105 = f.addLote({ .rodeo = QStringLiteral("3"),
        .tropa = QStringLiteral("T-105"),
        .categoria = 999,
        .cabezas = 10,
        .kgCab = 200,
        .hotelero = prov });

    auto rows = pens::cargarCambioCategoria(f.conn());
    ASSERT_EQ(rows.size(), 5u);
    // The pen number is padded to three digits in the label, so pen 1 reads "001".
    EXPECT_EQ(rows[0].corral, QStringLiteral("001 - Corral 1"));
    EXPECT_EQ(rows[3].corral, QStringLiteral("003 - Corral 3"));
    // A line without an owner is listed as "Propio"; one with an owner shows the supplier's name.
    EXPECT_EQ(rows[0].hotelero, QStringLiteral("Propio"));
    EXPECT_EQ(rows[4].hotelero, QStringLiteral("Don Pedro"));
    EXPECT_EQ(rows[0].categoriaActual, QStringLiteral("Novillo"));
    EXPECT_EQ(rows[4].categoriaActual, QStringLiteral("Sin Asignar"));
    EXPECT_EQ(pens::nombresCategoria(f.conn()),
        (std::vector<QString> { QStringLiteral("Novillo"), QStringLiteral("Ternero") }));
    EXPECT_EQ(pens::Buscar_Categoria(f.conn(), QStringLiteral("Novillo")), id.novillo);
    // An unknown name gives an empty result that tests as false, not a key.
    EXPECT_FALSE(pens::Buscar_Categoria(f.conn(), QStringLiteral("Vaca")));

    // Setting idCatNew marks a row as changed. The other three rows leave it alone, so saving
    // reports 2 of the 5.
    rows[0].idCatNew = id.ternero;
    rows[4].idCatNew = id.ternero;
    EXPECT_EQ(pens::grabarCambioCategoria(f.conn(), rows, QDate(2024, 3, 15), session().usuario.nombre), 2);
    // The columns are read by position below, so the checks depend on the column order of
    // cambio_categoria.
    const db::Recordset h = f.conn().query(QStringLiteral("select * from cambio_categoria order by Id"));
    ASSERT_EQ(h.rowCount(), 2);
    EXPECT_EQ(h.at(0, 1).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(h.at(0, 2).toString(), QStringLiteral("T-101"));
    EXPECT_EQ(h.at(0, 3).toString(), QStringLiteral("1"));
    EXPECT_EQ(h.at(0, 4).toInt(), id.t101);
    EXPECT_EQ(h.at(0, 5).toInt(), id.novillo);
    EXPECT_EQ(h.at(0, 6).toInt(), id.ternero);
    EXPECT_EQ(h.at(0, 7).toString(), QStringLiteral("Ana"));
    // The record copies the line's heads, kilos per head and daily gain next to the old and new
    // category.
    EXPECT_EQ(h.at(0, 8).toInt(), 60);
    EXPECT_DOUBLE_EQ(h.at(0, 9).toDouble(), 350);
    EXPECT_DOUBLE_EQ(h.at(0, 10).toDouble(), 1.2);
    EXPECT_EQ(h.at(1, 4).toInt(), t105);
    // The old category is recorded as stored, 999, although the list shows it as "Sin Asignar".
    EXPECT_EQ(h.at(1, 5).toInt(), 999);

    const auto again = pens::cargarCambioCategoria(f.conn());
    EXPECT_EQ(again[0].categoriaActual, QStringLiteral("Ternero"));
    EXPECT_EQ(again[2].categoriaActual, QStringLiteral("Novillo"));

    // Starts from freshly loaded rows, so the choices of the first save are not sent again.
    rows = again;
    rows[0].idCatNew = id.novillo;
    pens::grabarCambioCategoria(f.conn(), rows, QDate(2024, 4, 1), QStringLiteral("Ana"));
    const auto hist = pens::historialCategoria(f.conn(), id.t101);
    ASSERT_EQ(hist.size(), 2u);
    // History comes newest first, with dates as day/month/year text.
    EXPECT_EQ(hist[0].fecha, QStringLiteral("01/04/2024"));
    EXPECT_EQ(hist[0].anterior, QStringLiteral("Ternero"));
    EXPECT_EQ(hist[0].nuevo, QStringLiteral("Novillo"));
    EXPECT_EQ(hist[1].fecha, QStringLiteral("15/03/2024"));
    resetSession();
}

TEST(Recategorisation, AFailedOneChangesNothing)
{
    test::SmallFeedlot f;
    auto rows = pens::cargarCambioCategoria(f.conn());
    rows[0].idCatNew = rows[1].idCatNew = f.ids().ternero;
    // The trigger counts after each insert: the first record passes with a count of 1, the second
    // makes it 2 and aborts.
    f.conn().executeNative(
        QStringLiteral("CREATE TRIGGER una_sola AFTER INSERT ON cambio_categoria WHEN "
                       "(SELECT count(*) FROM cambio_categoria) > 1 BEGIN SELECT RAISE(ABORT, 'x'); END"));
    EXPECT_ANY_THROW(pens::grabarCambioCategoria(f.conn(), rows, QDate(2024, 1, 1), QString()));
    // Zero, not one: the first record, which had gone in without error, is undone as well.
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from cambio_categoria")).toInt(), 0);
    // The three lines in Novillo keep their category, so the lines are rolled back together with
    // the history.
    EXPECT_EQ(f.conn()
                  .scalar(QStringLiteral("select count(*) from detalle_rodeos where id_cat = ?"), { f.ids().novillo })
                  .toInt(),
        3);
}

} // namespace
