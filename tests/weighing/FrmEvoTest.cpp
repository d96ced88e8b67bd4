// The evolution screen offscreen: the sheet as the grid shows it and the print's header.
#include "weighing/ui/FrmEvo.h"

#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QDateEdit>

#include <gtest/gtest.h>

using namespace vf;

namespace {

// Lists one intake on the evolution screen and checks the tree in the grid and the text of the
// printed page. The start date is one month before the fixture's day. Pens are top-level records
// with categories and then lines below them, and the total rows follow at the top level, so the
// last record is the daily gain. The print goes to a recording backend, whose texts are joined so
// that each header line can be searched for wherever it was drawn. CmdListar_Click has to run
// first, as it fills the model.
TEST(PantallaEvo, TheSheetAndItsPrintHeader)
{
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    f.addRemitoCompra({ QStringLiteral("0001-00000030"), QDate(2024, 3, 1), f.ids().haciendaSur,
        { { QStringLiteral("4"), QStringLiteral("T-700"), f.ids().ternero, 10, 250 } } });
    weighing::ui::FrmEvo w(f.conn());
    EXPECT_EQ(w.findChild<QDateEdit*>(QStringLiteral("DTdesde"))->date(), QDate(2024, 2, 15));
    w.CmdListar_Click();
    grid::GridModel& m = w.findChild<grid::GridView*>(QStringLiteral("Report"))->model();
    ASSERT_GE(m.recordCount(), 2);
    EXPECT_EQ(m.record(0)->text(0), QStringLiteral("Corral 4"));
    EXPECT_EQ(m.record(0)->child(0)->child(0)->text(0), QStringLiteral("Ingreso"));
    EXPECT_EQ(m.record(m.recordCount() - 1)->text(0), QStringLiteral("Ganancia Diaria:"));

    print::RecordingBackend rec;
    print::PrintCanvas canvas(rec);
    ASSERT_GE(grid::renderGrid(m, canvas, w.opcionesImpresion()), 1);
    const QString textos = rec.texts(1).join(QLatin1Char('\n'));
    for (const char* t : { "Planilla de Evolucion de Peso", "Desde 15/02/2024 al 15/03/2024",
             "Corral: Todos los Corrales", "Categoria: Todas las Categorias", "Sexo: AMBOS", "Raza: Todas las Razas",
             "Velmor Más - Gestión de Alimentos" })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
}

} // namespace
