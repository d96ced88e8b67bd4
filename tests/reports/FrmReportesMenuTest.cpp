// The runner's column menu, regrouping with its recomputation timer, the chart tab and the
// drill-down into the trip audit (a stub entry), offscreen.
#include "reports/ReportColumn.h"
#include "reports/TotalesGrupo.h"
#include "reports/ui/FrmReportes.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/startup/Wiring.h"
#include "core/ui/ChartView.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace vf;
using vf::reports::ui::FrmReportes;

namespace {

// Drives a real report window over a small database. The query yields columns 0 Fecha, 1 Corral, 2
// Kg' and 3 Cab^, and the tests address columns by these indexes.
class Runner : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldFolder = session().dataFolder;
        session().dataFolder = dir.path();
        session().fechaDatosReales = QDate(2024, 3, 15);
        report_designer::ReportDefinition d;
        d.nombre = QStringLiteral("Descargas por Corral");
        report_designer::ReportOption o;
        o.nombre = QStringLiteral("Todas");
        // The marks at the end of the aliases carry meaning: Cab^ starts with the average icon.
        // Messages show the caption without its mark, while the grouping list and the stored
        // totals keep it.
        o.sql = QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'], d.Cabezas AS [Cab^] "
                               "FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id "
                               "ORDER BY v.Fecha, d.Descripcion");
        d.opciones = { o };
        id = f.addReporte(d);
        w = std::make_unique<FrmReportes>(f.conn(), id, d.nombre);
        w->show();
        // Mouse clicks and isVisible() checks need a window that is really shown, hence the wait
        // before going on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The timer's handler is called directly, so the tests need not wait for it to fire.
        w->Timer1_Timer();
        oldCalls = subsystemCalls();
        // Stands in for the audit screen: it notes the day asked for and returns respuesta as it
        // is at the time of the call, so a test can change the answer midway.
        subsystemCalls().auditoriaDelDia = [this](QObject*, db::Connection&, const QDate& dia) {
            dias.push_back(dia);
            return respuesta;
        };
    }
    void TearDown() override
    {
        // The window goes first, while the stub and the temporary folder it may use are still in
        // place. The stub captures this fixture, so it must not stay in the global calls after the
        // test.
        w.reset();
        subsystemCalls() = oldCalls;
        session().dataFolder = oldFolder;
    }
    grid::GridModel& m() { return w->grilla()->model(); }
    QComboBox* agrupado() { return w->findChild<QComboBox*>(QStringLiteral("CmbColum")); }
    int totales()
    {
        int n = 0;
        for (const auto& r : m().records())
            n += reports::esTotalGrupal(*r);
        return n;
    }
    // Counts groups whose first child is not itself a group. When Fecha and Corral are nested, the
    // outer groups are left out; this is the number of totals expected, one per innermost group.
    int gruposInferiores()
    {
        int n = 0;
        for (const grid::Row* r : m().allRows())
            n += r->isGroupRow() && !r->childRows().empty() && !r->childRows().front()->isGroupRow();
        return n;
    }
    // The text must match the entry exactly, field marks included; "Sin Agrupar" lists without
    // groups.
    void listarPor(const QString& columna)
    {
        agrupado()->setCurrentIndex(agrupado()->findText(columna));
        w->CmdVer_Click();
        w->grilla()->refresh(); // the view builds its rows
    }

    test::ScriptedServicesScope svc;
    test::SmallFeedlot f;
    QTemporaryDir dir;
    QString oldFolder;
    qint64 id = 0;
    std::unique_ptr<FrmReportes> w;
    SubsystemCalls oldCalls;
    std::vector<QDate> dias;
    DrillDown respuesta = DrillDown::Shown;
};

} // namespace

TEST_F(Runner, GroupingRebuildsTheTotalsAfterTheTimer)
{
    listarPor(QStringLiteral("Corral"));
    ASSERT_TRUE(m().isGrouped());
    // Listing only starts the timer. The totals appear when its handler runs, and that handler
    // also stops it, so they are not built a second time.
    EXPECT_TRUE(w->temporizadorTotales()->isActive());
    EXPECT_EQ(totales(), 0);
    w->T1_Timer();
    EXPECT_FALSE(w->temporizadorTotales()->isActive());
    ASSERT_GT(totales(), 0);
    EXPECT_EQ(totales(), gruposInferiores());

    // A second column dragged in: the old totals go at once, new ones come at the new level.
    const int porCorral = totales();
    // The combo follows the column added last, so it moves from Corral to Fecha while the grid
    // stays grouped by both.
    m().addGroupColumnByUser(0);
    EXPECT_EQ(totales(), 0);
    EXPECT_EQ(agrupado()->currentText(), QStringLiteral("Fecha"));
    EXPECT_EQ(w->columnaAgrupada(), 0);
    // The timer is left to fire by itself here, with 150 ms to spare, so this also covers its
    // connection to the handler.
    QTest::qWait(450); // the timer's 300 ms
    // Splitting groups by a second column cannot reduce the number of innermost ones, so "at least
    // as many as before" is the bound.
    EXPECT_GT(totales(), porCorral - 1);
    EXPECT_EQ(totales(), gruposInferiores());

    // Dragged back out: no stale total among the rows; the grid still grouped gets its own.
    m().removeGroupColumnByUser(0);
    // Checked before the timer runs: the old totals go with the regrouping itself, not with the
    // next recomputation.
    EXPECT_EQ(totales(), 0);
    EXPECT_EQ(agrupado()->currentText(), QStringLiteral("Corral"));
    w->T1_Timer();
    // The count returns to the first result, so adding and removing a column leaves nothing
    // behind.
    EXPECT_EQ(totales(), porCorral);
    m().removeGroupColumnByUser(1);
    // With no group left, the recomputation adds no totals.
    w->T1_Timer();
    EXPECT_EQ(totales(), 0);
    EXPECT_EQ(agrupado()->currentText(), QStringLiteral("Sin Agrupar"));
    EXPECT_TRUE(svc.messages->shown.empty()) << svc.messages->texts().join('\n').toStdString();
}

TEST_F(Runner, GroupingByAMarkedFieldKeepsAgrupadoPorUsable)
{
    // The entries keep the field names' markers ("Kg'"): the one with the column's index is chosen.
    listarPor(QStringLiteral("Sin Agrupar"));
    m().addGroupColumnByUser(2);
    EXPECT_EQ(agrupado()->currentText(), QStringLiteral("Kg'"));
    // The entry's data holds the column index, so the right one is found although the text
    // includes a mark.
    EXPECT_EQ(agrupado()->currentData().toInt(), 2);
    // Listing again reads the choice back from the combo, so a column grouped by dragging survives
    // a new listing.
    w->CmdVer_Click();
    EXPECT_TRUE(m().isGroupedBy(2));
    EXPECT_EQ(w->columnaAgrupada(), 2);

    // "Resumido" ticked: the recomputation leaves one line per group.
    w->findChild<QCheckBox*>(QStringLiteral("Ch"))->setChecked(true);
    w->T1_Timer();
    EXPECT_FALSE(m().isGrouped());
    ASSERT_GT(m().recordCount(), 0);
    // Every remaining record is a group total: the detail rows are gone and the grid is flat.
    EXPECT_EQ(totales(), m().recordCount());
    EXPECT_TRUE(svc.messages->shown.empty()) << svc.messages->texts().join('\n').toStdString();
}

TEST_F(Runner, ColumnMenuFromTheRightButton)
{
    // Without groups, view row 0 is a data row, so the index below points at a real cell of column
    // 1.
    listarPor(QStringLiteral("Sin Agrupar"));
    QTreeView* v = w->grilla()->treeView();
    const QModelIndex celda = v->model()->index(0, 1);
    ASSERT_TRUE(celda.isValid());
    QTest::mouseClick(v->viewport(), Qt::RightButton, {}, v->visualRect(celda).center());
    EXPECT_TRUE(w->menuColumna()->isVisible());
    // The right click also makes the clicked column current, and the menu actions below work on
    // that column.
    EXPECT_EQ(w->columnaActual(), 1);
    w->menuColumna()->hide();

    // "Sumar" answered No: the icon at once, the chart's list refilled, nothing listed again.
    const int filas = m().recordCount();
    w->mnusum_Click();
    EXPECT_EQ(m().column(1)->icon(), reports::kIconoSuma);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("¿Desea actualizar la grilla?"));
    auto* lista = w->findChild<QListWidget*>(QStringLiteral("ListY"));
    EXPECT_EQ(lista->count(), 3); // Corral, Kg and Cab
    EXPECT_EQ(m().recordCount(), filas);
    // "Promediar" on column 0 does nothing.
    w->setColumnaActual(0);
    const size_t preguntas = svc.messages->shown.size();
    w->mnuprom_Click();
    EXPECT_EQ(m().column(0)->icon(), 0);
    EXPECT_EQ(svc.messages->shown.size(), preguntas);
    // "Limpiar" answered No: the entries go, the footers stay.
    w->setColumnaActual(2);
    // Leaves one general total and a footer on column 2, so clearing has an entry to remove and a
    // text to compare.
    w->sum_Click();
    ASSERT_EQ(w->totalesGenerales().size(), 1u);
    const QString pie = m().column(2)->footerText();
    w->mnuelim_Click();
    EXPECT_TRUE(w->totalesGenerales().empty());
    EXPECT_EQ(m().column(2)->footerText(), pie);
}

TEST_F(Runner, ValidarMarksTheCurrentColumnAndStoresEveryFormula)
{
    listarPor(QStringLiteral("Sin Agrupar"));
    // The editor opens for the current column, and only that one gets the calculation icon later.
    w->setColumnaActual(3);
    w->mnuecue_Click();
    grid::GridModel& y = w->grillaEcuacion()->model();
    // The editor has one row per grid column, so record 3 belongs to column 3 and its cell 1 holds
    // the formula.
    ASSERT_EQ(y.recordCount(), 4);
    y.record(1)->set(1, QStringLiteral("(0) + 1"));
    // A number in brackets refers to a column by its index, so this divides Kg by 100.
    y.record(3)->set(1, QStringLiteral("(2) / 100"));
    w->CmdSel_Click();
    EXPECT_FALSE(w->findChild<QFrame*>(QStringLiteral("FrEcu"))->isVisible());
    EXPECT_EQ(m().column(3)->icon(), reports::kIconoCalculo);
    EXPECT_EQ(m().column(1)->icon(), 0); // only the current column is marked
    EXPECT_EQ(m().column(1)->tag(), QStringLiteral("(0) + 1"));
    const auto filas = f.conn()
                           .query(QStringLiteral("SELECT id_campo, campo, operacion FROM detalle_reporte_totaliza "
                                                 "WHERE id = ? ORDER BY id_campo"),
                               { id })
                           .rows();
    ASSERT_EQ(filas.size(), 2u);
    // Ordered by column, the second row is column 3, stored under its field name with the mark
    // still on it.
    EXPECT_EQ(filas[1][1].toString(), QStringLiteral("Cab^"));
    EXPECT_EQ(filas[1][2].toString(), QStringLiteral("(2) / 100"));
}

// "Validar" refuses a formula that does not parse, saying where, and stores nothing.
TEST_F(Runner, ValidarRefusesAFormulaThatDoesNotParse)
{
    listarPor(QStringLiteral("Sin Agrupar"));
    w->setColumnaActual(3);
    w->mnuecue_Click();
    grid::GridModel& y = w->grillaEcuacion()->model();
    // This formula is valid. It must be dropped along with the bad one, so column 1 keeps an empty
    // tag and no row is stored.
    y.record(1)->set(1, QStringLiteral("(0) + 1"));
    y.record(3)->set(1, QStringLiteral("(2) * / 2"));
    w->CmdSel_Click();
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    // Positions count from 1: in "(2) * / 2" the brackets take 1 to 3, the "*" is 5 and the
    // unexpected "/" is 7.
    EXPECT_TRUE(svc.messages->last().text.startsWith(
        QStringLiteral("La fórmula de la columna (3) Cab no es válida: Error de sintaxis en la posición 7")))
        << svc.messages->last().text.toStdString();
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(w->findChild<QFrame*>(QStringLiteral("FrEcu"))->isVisible()) << "the editor stays on it";
    // Still the icon that Cab^ started with, so the refused formula changed nothing on its column.
    EXPECT_EQ(m().column(3)->icon(), reports::kIconoPromedio);
    EXPECT_EQ(m().column(1)->tag(), QString());
    EXPECT_EQ(
        f.conn().scalar(QStringLiteral("SELECT count(*) FROM detalle_reporte_totaliza WHERE id = ?"), { id }).toInt(),
        0);
}

// A stored formula that does not parse is told once, by its column; the other totals are there.
TEST_F(Runner, AStoredFormulaThatDoesNotParseLeavesTheOtherTotals)
{
    listarPor(QStringLiteral("Corral"));
    // Icon and formula are set directly on the column, past the editor that would have refused
    // them.
    m().column(3)->setIcon(reports::kIconoCalculo);
    m().column(3)->setTag(QStringLiteral("(2) * / 2"));
    svc.messages->shown.clear();
    w->T1_Timer();
    // One message, however many groups would have needed the formula.
    ASSERT_EQ(svc.messages->shown.size(), 1u) << svc.messages->texts().join('\n').toStdString();
    EXPECT_TRUE(svc.messages->last().text.contains(QStringLiteral("(3) Cab no es válida")));
    EXPECT_TRUE(svc.messages->last().text.contains(QStringLiteral("posición 7")));
    // No group loses its total row. In each one column 2 is bold and filled, and only the cell of
    // the bad formula stays blank.
    ASSERT_EQ(totales(), gruposInferiores());
    for (const auto& r : m().records()) {
        if (!reports::esTotalGrupal(*r))
            continue;
        EXPECT_TRUE(r->cellAt(2)->isBold());
        EXPECT_FALSE(r->text(2).isEmpty());
        EXPECT_EQ(r->text(3), QString());
    }
}

TEST_F(Runner, AFailingFooterFormulaEndsTheRecomputationWithoutAChart)
{
    listarPor(QStringLiteral("Corral"));
    w->T1_Timer();
    w->findChild<QListWidget*>(QStringLiteral("ListY"))->item(0)->setSelected(true);
    w->Dibujar_Grafico();
    ASSERT_FALSE(w->grafico()->data().lines.empty());
    m().column(3)->setIcon(reports::kIconoCalculo);
    // Unlike "(2) * / 2", this formula parses and fails only when computed, so the error ends up
    // in the timer's own handler, whose message names T1_Timer.
    m().column(3)->setTag(QStringLiteral("(0) + 1")); // "TOTAL GRUPAL" and "TOTAL GENERAL" are no numbers
    // Regrouping makes a new set of totals necessary, so the formula is evaluated in the next run.
    m().addGroupColumnByUser(0);
    w->T1_Timer();
    ASSERT_FALSE(svc.messages->shown.empty());
    EXPECT_TRUE(
        svc.messages->last().text.contains(QLatin1String("en procedimiento T1_Timer de Formulario FrmReportes")))
        << svc.messages->last().text.toStdString();
    EXPECT_EQ(svc.messages->last().title, QStringLiteral("Error en T1_Timer "));
}

TEST_F(Runner, ChartFromTheGroupTotalsAndItsClearedFailure)
{
    listarPor(QStringLiteral("Corral"));
    // The chart draws the group totals, so they must exist before a series is chosen.
    w->T1_Timer();
    auto* lista = w->findChild<QListWidget*>(QStringLiteral("ListY"));
    lista->item(0)->setSelected(true);
    w->Dibujar_Grafico();
    const ui::ChartData& c = w->grafico()->data();
    EXPECT_EQ(c.title, QStringLiteral("Descargas por Corral"));
    EXPECT_EQ(c.yTitle, QStringLiteral("Comparativo según lo seleccionado"));
    EXPECT_EQ(c.xTitle, QStringLiteral("Corral"));
    ASSERT_EQ(c.lines.size(), 1u);
    // The line has one point per innermost group, the same number as there are totals.
    EXPECT_EQ(c.lines[0].values.size(), size_t(gruposInferiores()));
    EXPECT_TRUE(w->avisoGrafico()->isHidden());
    // A point built by hand: the tooltip takes its series name, label and value, and writes "Día"
    // before the label even when the groups are pens.
    ui::ChartView::HotSpot h { c.lines[0].name, 0, c.labels.at(0), 1234 };
    EXPECT_EQ(w->grafico()->tooltipText(h), QStringLiteral("[%1] Día %2: 1234").arg(c.lines[0].name, c.labels.at(0)));

    // Two series, two distinct colours, the same at every drawing.
    ASSERT_GE(lista->count(), 2);
    lista->item(1)->setSelected(true);
    // Reads the colours from the drawn lines in series order, so a change of order would show as
    // well as a change of colour.
    const auto colores = [&] {
        std::vector<QRgb> v;
        for (QAbstractSeries* s : w->grafico()->chart()->series())
            v.push_back(qobject_cast<QLineSeries*>(s)->pen().color().rgb());
        return v;
    };
    w->Dibujar_Grafico();
    const std::vector<QRgb> primeros = colores();
    ASSERT_EQ(primeros.size(), 2u);
    EXPECT_NE(primeros[0], primeros[1]);
    // A redraw with the same selection must give the same colours in the same order.
    w->Dibujar_Grafico();
    EXPECT_EQ(colores(), primeros);

    // Grouped by the date with totals outside the period: the chart is cleared and says why.
    listarPor(QStringLiteral("Fecha"));
    // The dates move after the listing, so the totals are still there but lie outside the period.
    // T1_Timer then draws the chart itself, and the notice replaces the lines.
    w->findChild<QDateEdit*>(QStringLiteral("DTdesde"))->setDate(QDate(2030, 1, 1));
    w->findChild<QDateEdit*>(QStringLiteral("DThasta"))->setDate(QDate(2030, 1, 2));
    w->T1_Timer();
    EXPECT_TRUE(w->grafico()->data().lines.empty());
    EXPECT_FALSE(w->avisoGrafico()->isHidden());
    EXPECT_TRUE(w->avisoGrafico()->text().startsWith(QStringLiteral("No se pudo dibujar el gráfico")));
}

TEST_F(Runner, DrillDownsOpenTheAuditAndSayWhenOneIsShown)
{
    listarPor(QStringLiteral("Sin Agrupar"));
    QTreeView* v = w->grilla()->treeView();
    const QModelIndex celda = v->model()->index(0, 1);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(celda).center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(celda).center());
    // One click and one double click together open the audit once, for the date in column 0 of the
    // row.
    ASSERT_EQ(dias.size(), 1u);
    EXPECT_EQ(dias[0], m().row(0)->record()->value(0).toDate());
    EXPECT_TRUE(svc.messages->shown.empty());

    // The stub now reports the audit as already open; the row handler answers with its own
    // warning, worded differently from the one for a chart point.
    respuesta = DrillDown::AlreadyShown;
    w->Report_RowDblClick(m().row(0), 1);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("La Pantalla MAYOR ya esta abierta"));
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Exclamation);

    // A point: its day when the chart's grouping column is "fecha", the audit's dates otherwise.
    listarPor(QStringLiteral("Corral"));
    w->T1_Timer();
    w->Chart_DblClickHotSpot(QStringLiteral("15/03/2021"));
    // Grouped by Corral, the label is not taken as a day even though it looks like one, so the
    // audit gets an invalid date.
    EXPECT_FALSE(dias.back().isValid());
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("La Pantalla ANTERIOR ya esta abierto"));
    listarPor(QStringLiteral("Fecha"));
    w->T1_Timer();
    ASSERT_EQ(w->tituloAgrupado(), QStringLiteral("Fecha"));
    respuesta = DrillDown::Shown;
    w->Chart_DblClickHotSpot(QStringLiteral("15/03/2021"));
    // Grouped by Fecha, the same label is read as day, month, year: "15/03/2021" becomes 15 March
    // 2021.
    EXPECT_EQ(dias.back(), QDate(2021, 3, 15));
}
