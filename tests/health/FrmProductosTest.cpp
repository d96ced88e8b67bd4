// The product catalogue screen offscreen: its rows, the cell edits, the row buttons and
// "Grabar" / "Cancelar".
#include "health/ui/FrmProductos.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/ui/grid/GridView.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::health;
using test::SmallFeedlot;

namespace {

// The form takes the last word of its title from session().tablaAgregar, so SetUp fills it before
// a test builds the form. The session outlives the test, so TearDown clears it for the next one.
class Catalogo : public ::testing::Test {
protected:
    void SetUp() override { session().tablaAgregar = QStringLiteral("productos"); }
    void TearDown() override { session().tablaAgregar.clear(); }
    db::Connection& conn() { return f.conn(); }
    grid::GridModel& m(health::ui::FrmProductos& w) { return w.grid()->model(); }
    // The index is the row's present position in the grid, which shifts when a row above it is
    // deleted.
    grid::Row* fila(health::ui::FrmProductos& w, int i) { return m(w).topRows().at(size_t(i)); }
    void click(health::ui::FrmProductos& w, const char* name)
    {
        w.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
    qint64 count(const QString& sql) { return conn().scalar(sql).toInt(); }
    test::ScriptedServicesScope s;
    SmallFeedlot f;
};

} // namespace

TEST_F(Catalogo, AnEmptyTableOpensWithOneNewRowAndTheSaveStoresIt)
{
    conn().execute(QStringLiteral("delete from Productos"));
    health::ui::FrmProductos w(conn());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Productos y Tratamientos productos"));
    ASSERT_EQ(m(w).recordCount(), 1);
    // With no products stored, the form adds a blank row of its own, marked as new.
    EXPECT_TRUE(w.filas()[0].nuevo);
    EXPECT_EQ(fila(w, 0)->record()->text(0), QString()) << "a new row shows no number";
    EXPECT_TRUE(m(w).editValue(fila(w, 0), 1, QStringLiteral("Florfenicol")));
    // Typed with a point and shown with a comma; column 5 is also padded to two decimals, so 150
    // reads "150,00".
    EXPECT_TRUE(m(w).editValue(fila(w, 0), 4, QStringLiteral("1.75")));
    EXPECT_EQ(fila(w, 0)->record()->text(4), QStringLiteral("1,75"));
    EXPECT_TRUE(m(w).editValue(fila(w, 0), 5, QStringLiteral("150")));
    EXPECT_EQ(fila(w, 0)->record()->text(5), QStringLiteral("150,00"));
    // Refused edits: text in a numeric column, and any change to the number in column 0. The 150
    // entered before must survive, as the saved row shows.
    EXPECT_FALSE(m(w).editValue(fila(w, 0), 5, QStringLiteral("mucho")));
    EXPECT_FALSE(m(w).editValue(fila(w, 0), 0, QStringLiteral("7")));
    click(w, "cmdgrabar");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const db::Recordset rs = conn().query(QStringLiteral("select Descripcion, Dosis, PreDos from Productos"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.at(0, 0).toString(), QStringLiteral("Florfenicol"));
    // Dosis is stored as the text shown, comma included, while PreDos is read back as a number.
    EXPECT_EQ(rs.at(0, 1).toString(), QStringLiteral("1,75"));
    EXPECT_DOUBLE_EQ(rs.at(0, 2).toDouble(), 150);
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST_F(Catalogo, DeletionsAndNewRowsWaitForGrabarAndCancelarDropsThem)
{
    {
        health::ui::FrmProductos w(conn());
        ASSERT_EQ(m(w).recordCount(), 3);
        EXPECT_EQ(fila(w, 0)->record()->value(0).toLongLong(), f.ids().ivermectina);
        w.borrarFila(0);
        w.Uno_Nuevo(); // left without a description
        // 3 - 1 + 1 = 3: the grid changes at once, while the table waits for the save.
        EXPECT_EQ(m(w).recordCount(), 3);
        click(w, "cmdcancelar");
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from Productos")), 3);

    health::ui::FrmProductos w(conn());
    w.borrarFila(0);
    w.Uno_Nuevo();
    w.Uno_Nuevo();
    // One row deleted and two added make 3 - 1 + 2 = 4, so index 3 is the last new row.
    m(w).editValue(fila(w, 3), 1, QStringLiteral("Albendazol"));
    w.borrarFila(3); // a new row only leaves the grid
    // Only the stored product is noted for deletion; the new row had no id in the table to delete.
    ASSERT_EQ(w.borrados(), std::vector<qint64>({ f.ids().ivermectina }));
    click(w, "cmdgrabar");
    // The three stored products less Ivermectina. The other new row, left without a description,
    // is not saved.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Productos")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Productos where Descripcion = 'Albendazol'")), 0);
    // Its treatments are unchanged.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from Tratamientos_Sanitarios where Descripcion = 'Ivermectina'")), 2);
}

TEST_F(Catalogo, AFailingSaveWritesNothingAndKeepsTheGridForAnotherTry)
{
    health::ui::FrmProductos w(conn());
    m(w).editValue(fila(w, 1), 1, QStringLiteral("Aftosa Bivalente"));
    w.borrarFila(2);
    // Makes SQLite abort every update of Productos, so the edit of row 1 fails while the deletion
    // of row 2 is also pending.
    conn().executeNative(
        QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Productos BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
    click(w, "cmdgrabar");
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("Numero: ")));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    EXPECT_NE(w.result(), QDialog::Accepted);
    // Still three: the deletion must not be stored when the update fails, whichever of them runs
    // first.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Productos")), 3);
    // The grid keeps both pending changes, the removed row and the new name, so nothing has to be
    // entered again.
    EXPECT_EQ(m(w).recordCount(), 2);
    EXPECT_EQ(fila(w, 1)->record()->text(1), QStringLiteral("Aftosa Bivalente"));

    conn().executeNative(QStringLiteral("DROP TRIGGER falla"));
    // The same form saves once the trigger is gone. The count drops to 2, so the deletion was
    // still remembered after the failed attempt.
    click(w, "cmdgrabar");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Productos")), 2);
}
