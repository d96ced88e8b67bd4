// The history window's list in both modes, and the window itself with its print.
#include "audit/HistorialModif.h"
#include "audit/ui/FrmHistorialModif.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/schema/ColumnValues.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

using namespace vf;
using namespace vf::audit;
using vf::grid::GridModel;
using vf::test::SmallFeedlot;

namespace {

// Writes one correction. The user is the same in each, so the tests tell rows apart by table, id,
// time, description and values. antes and ahora are numbers and reach the grid as formatted text,
// 1.5 as "1,50".
void historia(db::Connection& c, const QString& tabla, qint64 id, const QDate& fecha, const QString& hora,
    const QString& desc, double antes, double ahora)
{
    schema::insert(c, QStringLiteral("historial_modificaciones"),
        { { QStringLiteral("tabla"), tabla }, { QStringLiteral("id_tabla"), id }, { QStringLiteral("fecha"), fecha },
            { QStringLiteral("usuario"), QStringLiteral("Perez, Juan") }, { QStringLiteral("descripcion"), desc },
            { QStringLiteral("val_ant"), antes }, { QStringLiteral("val_act"), ahora },
            { QStringLiteral("hora"), hora } });
}

// Reads the five cells as displayed, so date and number formats are compared too. i must be a
// valid record position; nothing here checks it.
QStringList fila(const GridModel& g, int i)
{
    QStringList out;
    for (int item = 0; item < 5; ++item)
        out << g.records()[std::size_t(i)]->text(item);
    return out;
}

QStringList captions(const GridModel& g)
{
    QStringList out;
    for (const grid::Column* col : g.columns())
        out << col->caption();
    return out;
}

} // namespace

// Two corrections share table and id, and a third has the same id in another table, so a count of
// 2 shows that both are matched. The older one is inserted first, so the expected newest-first
// order can't come from the order of insertion.
TEST(HistoryWindow, ReadingCorrectionsByTableAndId)
{
    SmallFeedlot f;
    db::Connection& c = f.conn();
    const QDate d = SmallFeedlot::kDia;
    historia(c, QStringLiteral("lectura_carga"), 7, d.addDays(-1), QStringLiteral("09:00:00"),
        QStringLiteral("modificacion de kilos reales"), 210, 250);
    historia(c, QStringLiteral("lectura_carga"), 7, d, QStringLiteral("10:30:00"),
        QStringLiteral("modificacion de kilos reales"), 250, 1.5);
    historia(c, QStringLiteral("lectura_descarga"), 7, d, QStringLiteral("11:00:00"),
        QStringLiteral("modificacion de Cabezas"), 120, 100);

    GridModel g;
    Result<int> n = Cargar_Historial(c, g, QStringLiteral("lectura_carga"), 7);
    ASSERT_TRUE(n.isOk());
    EXPECT_EQ(n.value(), 2);
    EXPECT_EQ(
        captions(g), (QStringList { "Fecha / Hora", "Usuario", "Descripcion", "Valor Anterior", "Valor Insertado" }));
    EXPECT_EQ(fila(g, 0),
        (QStringList { "15/03/2024 10:30:00", "Perez, Juan", "modificacion de kilos reales", "250", "1,50" }));
    EXPECT_EQ(fila(g, 1).at(0), QStringLiteral("14/03/2024 09:00:00"));

    // The same id in the discharges is another reading.
    n = Cargar_Historial(c, g, QStringLiteral("lectura_descarga"), 7);
    // Loading into the same g replaces the earlier rows, so row 0 is now the discharge's
    // correction.
    ASSERT_EQ(n.value(), 1);
    EXPECT_EQ(fila(g, 0).at(2), QStringLiteral("modificacion de Cabezas"));

    // An id without history is a normal result: zero rows, with the five columns still in place.
    n = Cargar_Historial(c, g, QStringLiteral("lectura_carga"), 8);
    EXPECT_EQ(n.value(), 0);
    EXPECT_EQ(g.columns().size(), 5u);
}

TEST(HistoryWindow, CategoryChangesWithADeletedCategory)
{
    SmallFeedlot f;
    const auto& ids = f.ids();
    SmallFeedlot::CambioCategoria a;
    a.fecha = QDate(2024, 3, 1);
    a.tropa = QStringLiteral("T-101");
    a.anterior = ids.ternero;
    a.nueva = ids.novillo;
    f.addCambioCategoria(a);
    SmallFeedlot::CambioCategoria b = a;
    b.fecha = QDate(2024, 3, 10);
    b.anterior = ids.novillo;
    b.nueva = 4242; // no longer exists
    f.addCambioCategoria(b);

    GridModel g;
    const Result<int> n = Cargar_Historial(f.conn(), g, kTablaCambioCategoria, 0);
    ASSERT_TRUE(n.isOk());
    ASSERT_EQ(n.value(), 2);
    EXPECT_EQ(captions(g).at(2), QStringLiteral("Tropa"));
    // The change to category 4242 keeps its row and shows "Sin Asignar" for the name it can't
    // find, while the previous category still reads Novillo. Dates carry no time in this mode.
    EXPECT_EQ(fila(g, 0), (QStringList { "10/03/2024", "admin", "T-101", "Novillo", "Sin Asignar" }));
    EXPECT_EQ(fila(g, 1), (QStringList { "01/03/2024", "admin", "T-101", "Ternero", "Novillo" }));
    EXPECT_EQ(tituloHistorial(kTablaCambioCategoria), QStringLiteral("Recategorizacion por tropa"));
    EXPECT_EQ(tituloHistorial(QStringLiteral("lectura_carga")), QStringLiteral("Historial de Modificaciones"));
}

TEST(HistoryWindow, ShowsAndPrintsItsMode)
{
    test::ScriptedServicesScope svc;
    SmallFeedlot f;
    // The company line on the printed page comes from settings shared by the whole process, so
    // they are filled from the fixture here and reset at the end, or later tests would see them.
    copiarMiEmpresa(f.conn().query(QStringLiteral("select * from mi_empresa")).row(0), sharedSettings());
    historia(f.conn(), QStringLiteral("lectura_descarga"), 3, SmallFeedlot::kDia, QStringLiteral("08:00:00"),
        QStringLiteral("modificacion de Kg Reales"), 960, 1000);
    audit::ui::FrmHistorialModif w(f.conn());
    // Table and id go in before show(), because the window loads its list on being shown.
    w.setTabla_Historial(QStringLiteral("lectura_descarga"));
    w.setId_Registro_Historial(3);
    w.show();
    EXPECT_EQ(w.report()->model().recordCount(), 1);

    print::RecordingBackend rec;
    print::PrintCanvas canvas(rec);
    // Prints into a recorder with the window's own options, so the texts can be searched. The test
    // stops here if nothing was rendered.
    ASSERT_GE(grid::renderGrid(w.report()->model(), canvas, w.opcionesImpresion()), 1);
    const QStringList textos = rec.texts(1);
    for (const char* t : { "Historial de Modificaciones", "modificacion de Kg Reales", "1.000",
             "Feedlot La Esperanza - Ruta 8 km 222, Pergamino - 02477-421234 - administracion@laesperanza.com.ar",
             "Velmor FeedLot - 15/03/2024" })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << " in " << textos.join(" | ").toStdString();
    // Qt sends a show event only when a hidden window becomes visible, so without hide() the
    // second show() would not load the other mode.
    w.hide();
    // Every showing loads again: the other mode.
    w.setTabla_Historial(kTablaCambioCategoria);
    w.setId_Registro_Historial(0);
    w.show();
    // No category change was added to this fixture, so the empty list also proves that the
    // correction shown before is gone.
    EXPECT_EQ(w.report()->model().recordCount(), 0);
    EXPECT_EQ(w.opcionesImpresion().header, QStringLiteral("Recategorizacion por tropa"));
    resetSharedSettings();
}

// The window opens wide enough for every caption ("Valor Anterior" was cut to "alor Anterior").
TEST(HistoryWindow, EveryCaptionShowsWhole)
{
    test::ScriptedServicesScope svc;
    SmallFeedlot f;
    historia(f.conn(), QStringLiteral("lectura_descarga"), 3, SmallFeedlot::kDia, QStringLiteral("08:00:00"),
        QStringLiteral("modificacion de Kg Reales del corral 12"), 12960.5, 13000);
    audit::ui::FrmHistorialModif w(f.conn());
    w.setTabla_Historial(QStringLiteral("lectura_descarga"));
    w.setId_Registro_Historial(3);
    w.show();
    // Pending events are handled first, so that the widths are measured after the window's layout
    // has settled.
    QApplication::processEvents();
    const QHeaderView* h = w.report()->treeView()->header();
    const GridModel& g = w.report()->model();
    for (const grid::Column* col : g.columns()) {
        SCOPED_TRACE(col->caption().toStdString());
        // sectionSizeHint() is the width the caption needs in the current font and style, so the
        // check depends on no fixed pixel count.
        EXPECT_GE(h->sectionSize(col->index()), h->sectionSizeHint(col->index()));
    }
}
