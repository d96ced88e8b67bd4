/*
 * Drives the report runner form against a small test database, from opening a definition to
 * loading, grouping and totalling its rows. RunnerEnv fixes the data date and points the session
 * at a temporary folder, where the form keeps its settings. A test builds the form with a report
 * id and calls Timer1_Timer by hand before it looks at the controls. CmdVer_Click then turns the
 * filter and grouping controls into a query and fills the grid model that the checks read.
 * Settings travel from one form to the next only through the file written on accept.
 */
#include "reports/ui/FrmReportes.h"
#include "reports/TotalesGrupo.h"
#include "reports/ui/Screens.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using vf::reports::ui::FrmReportes;

namespace {

// Declare it before any form in a test: locals die in reverse order, so the forms are gone before
// the folder setting is restored and the directory is removed.
struct RunnerEnv {
    RunnerEnv()
    {
        oldFolder = session().dataFolder;
        session().dataFolder = dir.path();
        session().fechaDatosReales = QDate(2024, 3, 15);
    }
    ~RunnerEnv() { session().dataFolder = oldFolder; }
    // A file that can't be opened gives a marker text, so a failed comparison tells a missing file
    // from an empty one.
    QByteArray settings(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    test::ScriptedServicesScope services;
    test::SmallFeedlot f;
    QTemporaryDir dir;
    QString oldFolder;
};

} // namespace

TEST(FrmReportes, OpensOnColumnsWithoutRowsAndRemembersTheOption)
{
    RunnerEnv env;
    {
        // The inner block ends this form before its settings file is read and a second form opens
        // on it.
        FrmReportes w(env.f.conn(), env.f.ids().repDescargas, QStringLiteral("Descargas"));
        w.show();
        w.Timer1_Timer();
        EXPECT_TRUE(env.services.messages->shown.empty()) << env.services.messages->texts().join('\n').toStdString();
        const grid::GridModel& m = w.findChild<grid::GridView*>(QStringLiteral("Report"))->model();
        // Opening shows the columns of the current option but lists nothing until the query is
        // asked for.
        EXPECT_EQ(m.columnCount(), 5);
        EXPECT_EQ(m.recordCount(), 0);
        // The period opens seven days before its end: 15 March back to 8 March.
        EXPECT_EQ(w.findChild<QDateEdit*>(QStringLiteral("DTdesde"))->date(), QDate(2024, 3, 8));
        EXPECT_EQ(w.findChild<QDateEdit*>(QStringLiteral("DThasta"))->date(), QDate(2024, 3, 15));
        EXPECT_EQ(w.findChild<QGroupBox*>(QStringLiteral("FrFechas"))->title(), QStringLiteral("Periodo"));
        {
            // Today's readings in, the day after them is tomorrow: the period still ends today.
            session().fechaDatosReales = QDate(2024, 3, 16);
            FrmReportes manana(env.f.conn(), env.f.ids().repDescargas, QStringLiteral("Descargas"));
            manana.Timer1_Timer();
            // Put back as soon as the second form has taken its dates, so that the rest of the
            // test runs on the original day.
            session().fechaDatosReales = QDate(2024, 3, 15);
            EXPECT_EQ(manana.findChild<QDateEdit*>(QStringLiteral("DTdesde"))->date(), QDate(2024, 3, 8));
            EXPECT_EQ(manana.findChild<QDateEdit*>(QStringLiteral("DThasta"))->date(), QDate(2024, 3, 15));
        }

        // cmdcer twice: the panel and the tabs are back where they were.
        w.cmdcer_Click();
        // This means something only because the form was shown: children of a hidden window are
        // never visible.
        EXPECT_FALSE(w.findChild<QFrame*>(QStringLiteral("FrFiltro"))->isVisible());
        EXPECT_EQ(w.izquierdaTabs(), 300);
        w.cmdcer_Click();
        EXPECT_EQ(w.anchoPanel(), 2955);
        EXPECT_EQ(w.izquierdaTabs(), 3120);

        // "Cargar" composes the query for the listing; a value that is not a number is refused.
        auto* kilos = w.findChild<QComboBox*>(QStringLiteral("CmbFiltro1"));
        // Typed the local way, with a point for thousands and a comma for decimals: 1.234,5 must
        // reach the query as 1234.5.
        kilos->setEditText(QStringLiteral("1.234,5"));
        w.CmdVer_Click();
        EXPECT_TRUE(w.ultimaConsulta().consulta.contains(QLatin1String("d.Kg_Real >= 1234.5")));
        // The text filter was left alone, so its clause falls back to the pattern that matches
        // everything.
        EXPECT_TRUE(w.ultimaConsulta().consulta.contains(QLatin1String("like '%'")));
        // The grid has five columns, so 100 can't be a real index. It is what the form reports
        // while no grouping column has been picked.
        EXPECT_EQ(w.columnaAgrupada(), 100);
        kilos->setEditText(QStringLiteral("mil"));
        w.CmdVer_Click();
        ASSERT_FALSE(env.services.messages->shown.empty());
        EXPECT_TRUE(env.services.messages->last().text.contains(QLatin1String("Kilos desde:")));

        // Option 1 (a numeric filter): its columns, chart X column and grouping.
        w.Op_Click(1);
        // The reference was taken before the option changed, so this also requires the form to
        // refill the same model instead of replacing it.
        EXPECT_EQ(m.columnCount(), 3);
        EXPECT_EQ(w.opcionActual(), 1);
        EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("CmbColum"))->currentText(), QStringLiteral("Fecha"));
        EXPECT_TRUE(w.opcionCargada().hayAgrupamiento);
        w.totalesGenerales().push_back({ QStringLiteral("2"), QStringLiteral("suma") });
        w.accept();
    }
    // The file is named after the report and holds the option, then one line per total, each ended
    // by CR LF.
    EXPECT_EQ(env.settings(QStringLiteral("Descargas.ini")), QByteArray("op1\r\n2;suma\r\n"));

    // Reopening restores option 1 and the total.
    FrmReportes again(env.f.conn(), env.f.ids().repDescargas, QStringLiteral("Descargas"));
    again.Timer1_Timer();
    EXPECT_TRUE(again.findChild<QRadioButton*>(QStringLiteral("Op1"))->isChecked());
    EXPECT_EQ(again.opcionActual(), 1);
    EXPECT_EQ(again.totalesGenerales().size(), 1u);
}

TEST(FrmReportes, TwoDefinitionsOfOneNameEachOpenTheirOwn)
{
    RunnerEnv env;
    // Only the caption of the first option differs, so the text of the Op0 button shows which
    // definition was loaded.
    report_designer::ReportDefinition copia = test::SmallFeedlot::reporteDescargas();
    copia.opciones[0].nombre = QStringLiteral("Pegado");
    const qint64 segunda = env.f.addReporte(copia);
    FrmReportes a(env.f.conn(), env.f.ids().repDescargas, QStringLiteral("Descargas"));
    a.Timer1_Timer();
    FrmReportes b(env.f.conn(), segunda, QStringLiteral("Descargas"));
    b.Timer1_Timer();
    EXPECT_EQ(a.idReporte(), env.f.ids().repDescargas);
    EXPECT_EQ(b.idReporte(), segunda);
    EXPECT_EQ(b.findChild<QRadioButton*>(QStringLiteral("Op0"))->text(), QStringLiteral("Pegado"));
    // A caller without an id finds the first by name.
    FrmReportes c(env.f.conn(), 0, QStringLiteral("Descargas"));
    c.Timer1_Timer();
    // The id passed was 0, so the form must have taken over the id of the definition it found.
    EXPECT_EQ(c.idReporte(), env.f.ids().repDescargas);
}

TEST(FrmReportes, CargarListsRowsWithTheirSubQueryAndTotals)
{
    RunnerEnv env;
    report_designer::ReportDefinition d;
    d.nombre = QStringLiteral("Viajes y Descargas");
    report_designer::ReportOption o;
    o.nombre = QStringLiteral("Viajes");
    o.sql = QStringLiteral("SELECT v.id AS Viaje, v.Fecha, v.Kg_Tot_Real AS [Kg'] FROM lectura_viajes v ORDER BY v.id");
    // The word columna0 stands for the value in column 0 of the parent row, here the trip id: for
    // trip 7 the condition becomes d.id_viaje = 7.
    o.subSql = QStringLiteral("SELECT d.Descripcion, d.Kg_Real FROM lectura_descarga d WHERE d.id_viaje = columna0");
    d.opciones = { o };
    const qint64 id = env.f.addReporte(d);
    FrmReportes w(env.f.conn(), id, d.nombre);
    w.show();
    w.Timer1_Timer();
    // Ticked before loading, because the rows are expected to arrive already expanded.
    w.findChild<QCheckBox*>(QStringLiteral("ChExp"))->setChecked(true);
    w.CmdVer_Click();
    EXPECT_TRUE(env.services.messages->shown.empty()) << env.services.messages->texts().join('\n').toStdString();
    grid::GridModel& m = w.grilla()->model();
    // Expected figures are queried from the database, so the test survives changes to its sample
    // rows.
    const int viajes = env.f.conn().scalar(QStringLiteral("select count(*) from lectura_viajes")).toInt();
    ASSERT_GT(viajes, 0);
    EXPECT_EQ(m.recordCount(), viajes);
    EXPECT_EQ(m.record(0)->value(1).typeId(), QMetaType::QDate); // a date column shows dates
    // The waiting panel counts one step per main row, ends full and is hidden again once loading
    // is over.
    EXPECT_EQ(w.espera()->maximum(), viajes);
    EXPECT_EQ(w.espera()->value(), viajes);
    EXPECT_FALSE(w.espera()->isVisible());
    int hijos = 0;
    for (const auto& r : m.records()) {
        hijos += r->childCount();
        if (r->childCount()) {
            EXPECT_TRUE(r->isExpanded());
        }
    }
    // The sums match only if every unloading is attached to a listed trip and none is attached
    // twice.
    EXPECT_EQ(hijos, env.f.conn().scalar(QStringLiteral("select count(*) from lectura_descarga")).toInt());
    EXPECT_EQ(m.column(0)->footerText(), QStringLiteral("TOTAL GENERAL"));
    const double kg = env.f.conn().scalar(QStringLiteral("select sum(Kg_Tot_Real) from lectura_viajes")).toDouble();
    EXPECT_EQ(m.column(2)->footerText(), fmt::Format(kg, QStringLiteral("#,##0.00")));

    // Grouped by a column: the grid groups; the walk adds one total per group.
    auto* agrupar = w.findChild<QComboBox*>(QStringLiteral("CmbColum"));
    agrupar->setCurrentText(QStringLiteral("Fecha"));
    w.CmdVer_Click();
    EXPECT_TRUE(m.isGrouped());
    EXPECT_EQ(w.columnaAgrupada(), 1);
    // Called directly instead of waiting for a timer, and after the load, since it needs the
    // groups to exist.
    w.recalcularTotalesGrupo();
    int totales = 0;
    for (const auto& r : m.records())
        totales += reports::esTotalGrupal(*r);
    // When grouped, the top rows are the groups, so three groups would need exactly three total
    // records.
    EXPECT_EQ(totales, int(m.topRows().size()));

    // The editor lists every column.
    w.setColumnaActual(2);
    w.mnuecue_Click();
    EXPECT_EQ(w.grillaEcuacion()->model().recordCount(), 3);
    // Entries pair the column index with its caption, and the trailing mark of the alias Kg' is
    // not part of that caption.
    EXPECT_EQ(w.grillaEcuacion()->model().record(2)->text(0), QStringLiteral("(2) Kg"));
}
