// The product catalogue without widgets: its rows, the dose cell and the staged save.
#include "health/Productos.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::health;
using test::SmallFeedlot;

namespace {

// Each test gets a fresh fixture object, so its feedlot and its staged rows start clean. The tests
// load filas from the database, edit it in memory as a grid would, and hand it back to
// grabarProductos; nothing reaches the tables before that call.
class ProductosTest : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }
    // Searches by id and not by position, because positions shift once a row is erased. An id that
    // is not there gives a default row, whose empty description is how the delete test recognises
    // a missing product.
    FilaProducto fila(qint64 id) const
    {
        for (const FilaProducto& x : filas)
            if (x.id == id)
                return x;
        return {};
    }
    SmallFeedlot f;
    std::vector<FilaProducto> filas;
};

} // namespace

TEST_F(ProductosTest, TheDoseCellShowsNumbersWithTwoDecimalsAndKeepsOtherTexts)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // A lone point counts as a decimal mark, so "1.75" becomes "1,75", but with a comma also
    // present the point groups thousands: "1.250,5" becomes "1.250,50". "2.5 ml" is not a number,
    // so it gets no padding to two decimals and only its point turns into a comma.
    for (const Case& k : { Case { "1.75", "1,75" }, Case { "2,5", "2,50" }, Case { "2", "2,00" },
             Case { "1.250,5", "1.250,50" }, Case { "2 ml", "2 ml" }, Case { "2.5 ml", "2,5 ml" }, Case { "", "" } }) {
        SCOPED_TRACE(k.typed);
        EXPECT_EQ(textoDosis(QString::fromUtf8(k.typed)), QString::fromUtf8(k.shown));
    }
    // Where the point is the decimal separator, a text keeps it.
    const fmt::Separators antes = fmt::separators();
    // The separators are shared state outside the fixture, so they must be put back for later
    // tests. The checks in between are EXPECT, which lets the restoring line run even when one
    // fails.
    fmt::setSeparators({ QLatin1Char('.'), QLatin1Char(',') });
    EXPECT_EQ(textoDosis(QStringLiteral("2.5 ml")), QStringLiteral("2.5 ml"));
    EXPECT_EQ(textoDosis(QStringLiteral("2.5")), QStringLiteral("2.50"));
    fmt::setSeparators(antes);
}

TEST_F(ProductosTest, TheCatalogueListsItsRowsAndTheComboItsProductsByName)
{
    test::insert(
        conn(), "Productos", { { "Descripcion", QStringLiteral("Antiguo") }, { "Dosis", QStringLiteral("2 ml") } });
    filas = cargarFilasProductos(conn());
    // Three products come with the feedlot and the inserted one makes four. The assertion stops
    // the test before filas[3] could be read out of range.
    ASSERT_EQ(filas.size(), 4u);
    EXPECT_FALSE(filas[0].nuevo);
    EXPECT_EQ(filas[0].descripcion, QStringLiteral("Ivermectina"));
    EXPECT_EQ(filas[0].dosis, QStringLiteral("1,00"));
    EXPECT_DOUBLE_EQ(*filas[0].preDos, 120);
    EXPECT_EQ(filas[3].dosis, QStringLiteral("2 ml"));
    EXPECT_FALSE(filas[3].preDos.has_value());

    QStringList nombres;
    for (const Producto& p : Cargar_Productos(conn()))
        nombres << p.descripcion;
    // "Antiguo" was added last and is the last catalogue row, yet it comes first here: the combo
    // is sorted by name.
    EXPECT_EQ(nombres,
        QStringList({ QStringLiteral("Antiguo"), QStringLiteral("Ivermectina"), QStringLiteral("Vacuna Aftosa"),
            QStringLiteral("Vitamina ADE") }));
}

TEST_F(ProductosTest, GrabarWritesTheStagedChangesTogether)
{
    filas = cargarFilasProductos(conn());
    const qint64 lineas = count(
        QStringLiteral("select count(*) from Tratamientos_Sanitarios where Id_Prod = ?"), { f.ids().ivermectina });
    // The product deleted, another edited, a new row with a description and one without.
    std::vector<qint64> borrados { f.ids().ivermectina };
    // A deletion takes two steps: the row leaves the staged list and its id goes into borrados.
    // After the erase, index 0 is the aftosa product, the one edited next.
    filas.erase(filas.begin());
    filas[0].dosis = textoDosis(QStringLiteral("2.5"));
    filas[0].preDos = 95.5;
    filas.push_back({ true, 0, QStringLiteral("Florfenicol"), QStringLiteral("1,50"), 300 });
    filas.push_back({ true, 0, QStringLiteral("  "), QStringLiteral("3,00"), 10 });
    ASSERT_TRUE(grabarProductos(conn(), filas, borrados).isOk());

    filas = cargarFilasProductos(conn());
    // Three stored, less one deleted, plus Florfenicol gives three. The row whose description is
    // only spaces is skipped without failing the save.
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(fila(f.ids().ivermectina).descripcion, QString());
    EXPECT_EQ(fila(f.ids().aftosa).dosis, QStringLiteral("2,50"));
    EXPECT_DOUBLE_EQ(*fila(f.ids().aftosa).preDos, 95.5);
    EXPECT_EQ(filas[2].descripcion, QStringLiteral("Florfenicol"));
    // The treatments keep their own copy of what they were made with.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tratamientos_Sanitarios where Id_Prod = ? and "
                                   "Descripcion = 'Ivermectina' and Dosis = '1,00' and Cosxdos = 120"),
                  { f.ids().ivermectina }),
        lineas);
    // Without this, the comparison above would also hold as 0 = 0 and prove nothing.
    EXPECT_GT(lineas, 0);
}

TEST_F(ProductosTest, ARowIsNewByItsFlagNeverByItsNumber)
{
    // A stored product numbered 99 is rewritten, not added again.
    test::insert(conn(), "Productos", { { "ID", 99 }, { "Descripcion", QStringLiteral("Noventa") } });
    filas = cargarFilasProductos(conn());
    const FilaProducto nn = fila(99);
    ASSERT_FALSE(nn.nuevo);
    for (FilaProducto& x : filas)
        if (x.id == 99)
            x.descripcion = QStringLiteral("Noventa y nueve");
    ASSERT_TRUE(grabarProductos(conn(), filas, {}).isOk());
    // Three seeded products plus number 99 make four; treating the edited row as new would have
    // made five.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Productos")), 4);
    EXPECT_EQ(conn().scalar(QStringLiteral("select Descripcion from Productos where ID = 99")).toString(),
        QStringLiteral("Noventa y nueve"));
}

TEST_F(ProductosTest, AFailingSaveWritesNothing)
{
    filas = cargarFilasProductos(conn());
    filas[1].descripcion = QStringLiteral("Cambiada");
    filas.push_back({ true, 0, QStringLiteral("Nuevo"), QStringLiteral("1,00"), 10 });
    // The trigger makes the insertion of "Nuevo" fail while an edit and a deletion are staged in
    // the same save.
    conn().executeNative(
        QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON Productos BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
    const Outcome o = grabarProductos(conn(), filas, { f.ids().vitamina });
    ASSERT_TRUE(o.isFailed());
    // Still three rows: neither the deletion of the vitamin nor the new product remains. The
    // unchanged name below shows that the edit was undone as well.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Productos")), 3);
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select Descripcion from Productos where ID = ?"), { f.ids().aftosa }).toString(),
        QStringLiteral("Vacuna Aftosa"));
}
