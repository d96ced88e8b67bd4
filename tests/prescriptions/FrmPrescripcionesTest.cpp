// The prescriptions list offscreen: its opening range, the export of the ticked ones and the print.
#include "prescriptions/ui/FrmPrescripciones.h"

#include "prescriptions/CargarPrescripciones.h"

#include "Snapshots.h"
#include "support/ScriptedServices.h"
#include "support/XlsxReadBack.h"

#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridView.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFile>

using namespace vf;
using namespace vf::prescriptions;

namespace {

// Drives the list screen without a display: its opening range, the export of a ticked prescription
// and the printed page. The fixture fills the global company settings that the footer prints,
// builds the screen on the snapshot database and restores the settings at the end. Messages and
// files opened on the desktop are caught by the scripted services, and printing goes to a
// recording backend, so each result is read back as data. Tests act on the tree first and then
// call the click handler or imprimir.
class ListaPrescripciones : public ::testing::Test {
protected:
    ListaPrescripciones()
        : guardado(sharedSettings())
    {
        // A reference to the global settings: guardado was copied from them in the initialiser
        // list, before these lines overwrite them.
        SharedSettings& e = sharedSettings();
        e.Empresa_Denominacion = QStringLiteral("La Invernada SA");
        e.Empresa_Direccion = QStringLiteral("Ruta 5 km 30");
        e.Empresa_Telefono = QStringLiteral("02352-41000");
        e.Empresa_Mail = QStringLiteral("info@invernada.com.ar");
        screen = std::make_unique<prescriptions::ui::FrmPrescripciones>(s.conn());
    }
    // Puts the settings back, so that tests run later in the same process do not see this company.
    ~ListaPrescripciones() override { sharedSettings() = guardado; }

    grid::GridModel& arbol() { return screen->report()->model(); }
    // Takes a position among the top rows and toggles the box, so a second call on the same row
    // removes the tick.
    void marcar(int fila) { arbol().toggleCheck(arbol().topRows().at(size_t(fila)), ISeleccion); }
    // Renders with the form's own print options, so header, footer and tick boxes are those of the
    // real screen. Each call records into a new backend, which lets two printings be compared.
    print::RecordingBackend imprimir()
    {
        print::RecordingBackend rec;
        print::PrintCanvas canvas(rec);
        EXPECT_GE(grid::renderGrid(arbol(), canvas, prescriptions::ui::FrmPrescripciones::opcionesImpresion()), 1);
        return rec;
    }

    test::ScriptedServicesScope services;
    SharedSettings guardado;
    test::Snapshots s;
    std::unique_ptr<prescriptions::ui::FrmPrescripciones> screen;
};

// Today is 15/03/2024, the date the footer also prints, and the range starts seven days earlier.
TEST_F(ListaPrescripciones, OpensOnTheLastWeekUpToToday)
{
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Prescripciones Enviadas"));
    EXPECT_EQ(screen->findChild<QDateEdit*>(QStringLiteral("DTdesde"))->date(), QDate(2024, 3, 8));
    EXPECT_EQ(screen->findChild<QDateEdit*>(QStringLiteral("DThasta"))->date(), QDate(2024, 3, 15));
    EXPECT_EQ(arbol().recordCount(), 3);
    EXPECT_TRUE(services.messages->shown.empty());
}

// The ticked prescription has two trips, which fill rows 5 and 6. An empty A7 shows that the
// unticked ones were left out.
TEST_F(ListaPrescripciones, ExportsTheTickedOnesToAWorkbookOpenedOnTheDesktop)
{
    marcar(1); // 14/03 08:00
    screen->CmdExportar_Click();
    ASSERT_EQ(services.desktop->opened.size(), 1);
    QFile f(services.desktop->opened.at(0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const test::Sheet hoja = test::readBack(f.readAll());
    f.close();
    // The export writes a real file, so the test removes it; it is closed first because Windows
    // will not delete an open file.
    QFile::remove(services.desktop->opened.at(0));
    EXPECT_EQ(hoja.text("A1"), QStringLiteral("Historial de Prescripciones"));
    EXPECT_EQ(hoja.text("B4"), QStringLiteral("RECETA"));
    EXPECT_EQ(hoja.text("B5"), QStringLiteral("Engorde"));
    EXPECT_EQ(hoja.text("B6"), QStringLiteral("Recria"));
    EXPECT_FALSE(hoja.cells.contains(QStringLiteral("A7")));
}

// The table is dropped after the screen has loaded its list, so the failure arises in the export
// itself. It must give one message and open nothing.
TEST_F(ListaPrescripciones, AHistoryThatFailsIsShownAndNotExported)
{
    marcar(1);
    s.conn().executeNative(QStringLiteral("drop table Prescripcion_DESCARGA"));
    screen->CmdExportar_Click();
    EXPECT_TRUE(services.desktop->opened.isEmpty());
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_TRUE(services.messages->last().text.endsWith(
        QStringLiteral("en procedimiento Exportar_Planilla de Formulario FrmPrescripciones")));
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Error en Exportar_Planilla "));
}

TEST_F(ListaPrescripciones, PrintsTheTreeUnderItsHeaderWithTheCompanyFooterAndTickBoxes)
{
    const print::RecordingBackend sinMarcas = imprimir();
    const auto textos = sinMarcas.opsOf(print::RecordingBackend::Kind::Text, 1);
    // Finds a text printed on page 1 by exact match. A missing one is recorded as a failure and an
    // empty operation returned, so the remaining checks still run.
    const auto buscar = [&](const QString& t) {
        for (const auto& op : textos)
            if (op.text == t)
                return op;
        ADD_FAILURE() << "not printed: " << t.toStdString();
        return print::RecordingBackend::Op {};
    };
    const auto titulo = buscar(QStringLiteral("Prescripciones"));
    EXPECT_TRUE(titulo.font.bold);
    EXPECT_DOUBLE_EQ(titulo.font.size, 12);
    const auto empresa = buscar(QStringLiteral("La Invernada SA - Ruta 5 km 30 - 02352-41000 - info@invernada.com.ar"));
    const auto programa = buscar(QStringLiteral("Velmor FeedLot - 15/03/2024"));
    // The company stands to the left of the program name, and a larger y than the title's places
    // it lower on the page.
    EXPECT_LT(empresa.pos.x(), programa.pos.x());
    EXPECT_GT(empresa.pos.y(), titulo.pos.y());
    EXPECT_GE(sinMarcas.opsOf(print::RecordingBackend::Kind::Rect, 1).size(), 3u);

    marcar(0);
    const print::RecordingBackend unaMarca = imprimir();
    // Ticking one box adds exactly two lines to the page and no others.
    EXPECT_EQ(unaMarca.opsOf(print::RecordingBackend::Kind::Line, 1).size(),
        sinMarcas.opsOf(print::RecordingBackend::Kind::Line, 1).size() + 2);
}

} // namespace
