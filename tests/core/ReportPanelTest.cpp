// The filter panel's date range and the bottom row of the report-like screens.
#include "core/ui/ReportPanel.h"
#include "support/ScriptedServices.h"

#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::ui;

namespace {

// The doubled apostrophes are part of the expected text, which is compared character by character.
const QString kDesdePosterior = QStringLiteral("La fecha ''Desde'' no puede ser posterior a la fecha ''Hasta''.");

// Counts the calls of its two handlers, so a test can tell which button ran which one.
struct Reporte : QDialog {
    int exportados = 0;
    int impresos = 0;
    void exportar() { ++exportados; }
    void imprimir() { ++impresos; }
};

} // namespace

// Desde after Hasta is refused with the screen's message under its title; the same day or an
// earlier one passes without a word.
TEST(KitReportPanel, DesdeAfterHastaIsRefusedWithTheMessage)
{
    struct Case {
        const char* what;
        QDate desde, hasta;
        bool ok;
    } cases[] = {
        { "earlier", QDate(2026, 3, 1), QDate(2026, 3, 31), true },
        { "the same day", QDate(2026, 3, 31), QDate(2026, 3, 31), true },
        { "a day after", QDate(2026, 4, 1), QDate(2026, 3, 31), false },
        { "a year after", QDate(2027, 3, 1), QDate(2026, 3, 31), false },
    };
    // Three shapes with four ranges give twelve panels. Scope and dialog are made anew for each,
    // so the message count starts from zero.
    for (const RangeShape shape : { RangeShape::Form, RangeShape::Grid, RangeShape::InRow }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            test::ScriptedServicesScope s;
            QDialog d;
            const DateRange r = dateRangeBox(QStringLiteral("FrFechas"), QStringLiteral("Fechas"), &d, shape);
            r.setDates(c.desde, c.hasta);
            EXPECT_EQ(r.inOrder(QStringLiteral("Bonificacion Operarios")), c.ok);
            // An assertion that ends the test, because last() below needs a message to read. In
            // the passing cases it proves that nothing was said.
            ASSERT_EQ(s.messages->shown.size(), c.ok ? 0u : 1u);
            if (c.ok)
                continue;
            EXPECT_EQ(s.messages->last().text, kDesdePosterior);
            EXPECT_EQ(s.messages->last().title, QStringLiteral("Bonificacion Operarios"));
            // A refusal does not correct the dates: 01/04/2026 to 31/03/2026 is still in the
            // fields afterwards.
            EXPECT_EQ(r.desde->date(), c.desde) << "the fields keep what was chosen";
            EXPECT_EQ(r.hasta->date(), c.hasta);
        }
    }
}

// The fields are found by the screens' names inside their group box; a print's title shows the range.
TEST(KitReportPanel, TheRangeStandsInItsBoxUnderTheScreensNames)
{
    QDialog d;
    const DateRange r = dateRangeBox(QStringLiteral("FRb"), QStringLiteral("Periodo"), &d, RangeShape::InRow);
    EXPECT_EQ(d.findChild<QGroupBox*>(QStringLiteral("FRb")), r.box);
    EXPECT_EQ(r.box->title(), QStringLiteral("Periodo"));
    EXPECT_EQ(r.box->findChild<QDateEdit*>(QStringLiteral("DTdesde")), r.desde);
    EXPECT_EQ(r.box->findChild<QDateEdit*>(QStringLiteral("DThasta")), r.hasta);
    EXPECT_EQ(r.box->layout(), r.layout);
    const DateRange fila = dateRangeRow(&d, QStringLiteral("Fecha desde:"), QStringLiteral("Fecha hasta:"));
    // A bare row has no group box around it, so code that takes a DateRange from dateRangeRow must
    // not use box.
    EXPECT_EQ(fila.box, nullptr);
    // Day first, with zeros filled in: 1 March 2026 becomes 01/03/2026.
    EXPECT_EQ(
        rangeCaption(QDate(2026, 3, 1), QDate(2026, 12, 31)), QStringLiteral("Desde: 01/03/2026 Hasta: 31/12/2026"));
    EXPECT_EQ(fila.row->count(), 4);
    // In the InRow shape the row of the fields is the layout of the box itself, not one nested in
    // it.
    EXPECT_EQ(r.row, r.layout);
}

// "EXPORTAR", "Imprimir", "Salir" in this order, the stretch before them or after "EXPORTAR";
// the first two run the window's handlers, "Salir" ends it the way the screen says.
TEST(KitReportPanel, TheBottomRowRunsTheHandlersAndSalirEndsTheWindow)
{
    for (const ExportAt at : { ExportAt::Right, ExportAt::Left }) {
        Reporte w;
        const ReportButtons b = reportButtons(&w, &Reporte::exportar, &Reporte::imprimir, ExitBy::Accept, at);
        ASSERT_EQ(b.row->count(), 4);
        // The place of the stretch among the four items: 0 puts it before all the buttons, 1
        // directly after "EXPORTAR".
        const int stretch = at == ExportAt::Right ? 0 : 1;
        EXPECT_NE(b.row->itemAt(stretch)->spacerItem(), nullptr);
        QList<QPushButton*> order;
        // The stretch has no widget, so the cast gives null and it is left out; what remains are
        // the buttons from left to right.
        for (int i = 0; i < 4; ++i)
            if (auto* p = qobject_cast<QPushButton*>(b.row->itemAt(i)->widget()))
                order << p;
        EXPECT_EQ(order, (QList<QPushButton*> { b.exportar, b.imprimir, b.salir }));
        EXPECT_EQ(b.exportar->objectName(), QStringLiteral("CmdExportar"));
        EXPECT_EQ(b.exportar->text(), QStringLiteral("EXPORTAR"));
        EXPECT_EQ(b.imprimir->objectName(), QStringLiteral("CmdImprimir"));
        EXPECT_EQ(b.imprimir->text(), QStringLiteral("Imprimir"));
        EXPECT_EQ(b.salir->objectName(), QStringLiteral("cmdsalir"));
        EXPECT_EQ(b.salir->text(), QStringLiteral("Salir"));
        // One click here and two on the other button: different counts, so handlers connected the
        // wrong way round would show.
        b.exportar->click();
        b.imprimir->click();
        b.imprimir->click();
        EXPECT_EQ(w.exportados, 1);
        EXPECT_EQ(w.impresos, 2);
        w.show();
        b.salir->click();
        EXPECT_FALSE(w.isVisible());
        // ExitBy::Accept both hides the window and leaves Accepted as its result, which a caller
        // can tell from a plain close.
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    for (const ExitBy by : { ExitBy::Close, ExitBy::Reject }) {
        QDialog w;
        // The form without handlers; only "Salir" is pressed here.
        const ReportButtons b = reportButtons(&w, by);
        w.show();
        // A new dialog already has the result Rejected. Setting Accepted first makes the last
        // check prove that the click changed it, for Close as well as for Reject.
        w.setResult(QDialog::Accepted);
        b.salir->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
}
