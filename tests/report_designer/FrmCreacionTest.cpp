/*
 * Runs the designer window through its whole cycle on a small test database: opening on the tree,
 * loading, creating, editing, trying queries, saving, deleting, copying, importing and leaving.
 * Each test builds its own helper object, opens the window with abrir(), and moves between the
 * tree and the editor by pressing buttons or calling their handlers. Results are read from the
 * widgets, from the window's state, from the scripted messages and from the database. Answers to
 * questions must be queued before the action that asks. Two tests also change process-wide state,
 * the subsystem hooks and the session, and put it back at their end.
 */
#include "report_designer/ui/FrmCreacion.h"
#include "report_designer/ui/FrmSQL.h"

#include "DesignerFixture.h"
#include "support/ScriptedServices.h"

#include "report_designer/CargarReportes.h"
#include "report_designer/PegarReporte.h"
#include "report_designer/SetearGrillaFiltros.h"

#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/settings/SettingsFile.h"
#include "core/startup/Wiring.h"
#include "core/ui/grid/GridView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vf;
using namespace vf::report_designer;

namespace {

// A plain struct and not a test fixture, so hooks and session can be set before abrir() and one
// test can build several. The window pointer is null until abrir(); apart from hijosDe(), the
// helpers need it. On destruction the window goes first, then the database, then the scripted
// services.
struct Disenador {
    test::ScriptedServicesScope scripted;
    test::SmallFeedlot f;
    std::unique_ptr<vf::report_designer::ui::FrmCreacion> w;

    void abrir() { w = std::make_unique<vf::report_designer::ui::FrmCreacion>(f.conn()); }
    // Gives null when no child has both this name and this type. Most callers use the result at
    // once, so a renamed widget shows up as a crash and not as a failed check.
    template <class T> T* find(const QString& name) const { return w->findChild<T*>(name); }
    grid::GridModel& arbol() const { return w->arbol()->model(); }
    // Looks the row up by id on each call, which lets tests find it again after the tree has been
    // reloaded without keeping a row pointer. Null means that the id is not in the tree.
    grid::Row* fila(qint64 id) const
    {
        for (grid::Row* r : arbol().allRows())
            if (idDeFila(r) == id)
                return r;
        return nullptr;
    }
    // Does what a user's click does: selects the row, then calls Click() to load it. When the id
    // is missing, the ASSERT returns from this helper only and the test goes on with the former
    // selection.
    void seleccionar(qint64 id) const
    {
        grid::Row* r = fila(id);
        ASSERT_TRUE(r) << id;
        arbol().selectOnly(r);
        w->Click();
    }
    // isVisibleTo() also works while the window itself is hidden, as it is in the tests that do
    // not call show().
    bool enEditor() const { return find<QGroupBox>(QStringLiteral("FrAdd"))->isVisibleTo(w.get()); }
    bool habilitado(const char* name) const { return find<QPushButton>(QString::fromLatin1(name))->isEnabled(); }
    // The Hijo column of a sub-report holds the id of its parent, so counting by it gives the
    // direct children of id.
    qint64 hijosDe(qint64 id)
    {
        return f.conn().scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE Hijo = ?"), { id }).toInt();
    }
};

} // namespace

TEST(FrmCreacion, OpensOnTheTreeWithTheEditButtonsDisabled)
{
    Disenador d;
    d.abrir();
    EXPECT_EQ(d.w->windowTitle(), QStringLiteral("Crear Reportes"));
    EXPECT_FALSE(d.enEditor());
    // Only roots are counted: the sub-report under "Recetas" does not add to the number.
    EXPECT_EQ(d.arbol().rowCount(), 2); // "Descargas", "Recetas"
    EXPECT_TRUE(d.habilitado("cmdagregar"));
    for (const char* b : { "CmdModificar", "CmdSub", "cmdborrar", "CmdEnviar" })
        EXPECT_FALSE(d.habilitado(b)) << b;
    // Both paste actions stay off until something has been copied.
    EXPECT_FALSE(d.find<QAction>(QStringLiteral("MnuPegar"))->isEnabled());
    EXPECT_FALSE(d.find<QAction>(QStringLiteral("MnuPegarN"))->isEnabled());
    EXPECT_EQ(d.find<QScrollBar>(QStringLiteral("Scrol"))->value(), 0);
    EXPECT_EQ(d.w->filtros(0)->model().columnCount(), 0) << "no columns until Nuevo or a load";

    // Clicking a row loads it and enables them.
    d.seleccionar(d.f.ids().repDescargas);
    EXPECT_EQ(d.w->estado().Id_Reporte, d.f.ids().repDescargas);
    for (const char* b : { "CmdModificar", "CmdSub", "cmdborrar" })
        EXPECT_TRUE(d.habilitado(b)) << b;
    EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNombre"))->text(), QStringLiteral("Descargas"));
    EXPECT_EQ(d.find<QScrollBar>(QStringLiteral("Scrol"))->value(), 3);
    EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNomOp1"))->text(), QStringLiteral("Por Dia"));
    EXPECT_EQ(d.w->filtros(0)->model().record(1)->cell(kFiltroNombre).text(), QStringLiteral("Corral:"));
    // Loading lays out ten rows in the grid of an option even when the report has nothing to put
    // there.
    EXPECT_EQ(d.w->filtros(2)->model().recordCount(), 10) << "an option it does not have";
}

// "Nuevo" after a load empties the texts and filters and, unlike before, the chart, totals and
// grouping controls too; the icon stays.
TEST(FrmCreacion, NuevoStartsEmptyAndCancelarKeepsTheEditor)
{
    Disenador d;
    d.abrir();
    d.seleccionar(d.f.ids().repDescargas);
    // What the column listing would have put there.
    for (int i = 0; i < 3; ++i) {
        // The controls are filled by hand so that "Nuevo" has something to clear in all three
        // options, whatever the loaded report left in them.
        d.find<QComboBox>(QStringLiteral("CmbOrd%1").arg(i))->addItem(QStringLiteral("Fecha"));
        d.find<QComboBox>(QStringLiteral("CmbTipo%1").arg(i))->setCurrentIndex(1);
        grid::GridModel& y = d.w->graficoTotales(i)->model();
        y.addRecord().set(1, QStringLiteral("Kg'"));
        grid::GridModel& a = d.w->agrupa(i)->model();
        a.addColumn(0, QStringLiteral("Fecha"));
        a.addRecord().cell(0).setCheckbox(true);
        // The toggles below work on display rows, which populate() builds from the records.
        a.populate();
        // Ticking a grouping cell ticks the option's box; unticking leaves it ticked.
        a.toggleCheck(a.row(0), 0);
        EXPECT_TRUE(d.find<QCheckBox>(QStringLiteral("CHAgru%1").arg(i))->isChecked());
        a.toggleCheck(a.row(0), 0);
        EXPECT_TRUE(d.find<QCheckBox>(QStringLiteral("CHAgru%1").arg(i))->isChecked());
    }

    d.find<QPushButton>(QStringLiteral("cmdagregar"))->click();
    EXPECT_TRUE(d.enEditor());
    EXPECT_EQ(d.w->estado().Modo_Reporte, QStringLiteral("agregar"));
    EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNombre"))->text(), QString());
    // Still the icon of "Descargas": it is the one loaded value that is expected to survive here.
    EXPECT_EQ(d.find<QScrollBar>(QStringLiteral("Scrol"))->value(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNomOp%1").arg(i))->text(), QString());
        const grid::GridModel& f = d.w->filtros(i)->model();
        ASSERT_EQ(f.recordCount(), 10);
        for (int r = 0; r < 10; ++r) {
            // The order numbers start at 1: record 0 holds 1 and record 9 holds 10.
            EXPECT_EQ(f.record(r)->cell(kFiltroOrden).value().toInt(), r + 1);
            EXPECT_EQ(f.record(r)->cell(kFiltroNombre).text(), QString());
        }
        EXPECT_EQ(d.find<QComboBox>(QStringLiteral("CmbOrd%1").arg(i))->count(), 0);
        EXPECT_EQ(d.find<QComboBox>(QStringLiteral("CmbTipo%1").arg(i))->currentText(), QString());
        EXPECT_EQ(d.w->graficoTotales(i)->model().recordCount(), 0);
        // The two grids are emptied differently: the chart grid loses its records but has its
        // three columns, while the grouping grid loses its columns as well.
        EXPECT_EQ(d.w->graficoTotales(i)->model().columnCount(), 3);
        EXPECT_EQ(d.w->agrupa(i)->model().columnCount(), 0);
        EXPECT_FALSE(d.find<QCheckBox>(QStringLiteral("CHAgru%1").arg(i))->isChecked());
        // The button's "Tag" property carries the option's query, so an empty one means that no
        // query of "Descargas" is left behind.
        EXPECT_EQ(d.find<QPushButton>(QStringLiteral("CmdProbar1_%1").arg(i))->property("Tag").toString(), QString());
    }

    // "Cancelar" and "Modificar": the editor as it was left.
    d.find<QLineEdit>(QStringLiteral("TxtNomOp1"))->setText(QStringLiteral("Escrito"));
    // "Cancelar" goes back to the tree and clears the mode but does not reload, so the text typed
    // above is still there when "Modificar" opens the editor again.
    d.find<QPushButton>(QStringLiteral("cmdcancelar"))->click();
    EXPECT_FALSE(d.enEditor());
    EXPECT_EQ(d.w->estado().Modo_Reporte, QString());
    d.find<QPushButton>(QStringLiteral("CmdModificar"))->click();
    EXPECT_TRUE(d.enEditor());
    EXPECT_EQ(d.w->estado().Modo_Reporte, QStringLiteral("modificar"));
    EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNomOp1"))->text(), QStringLiteral("Escrito"));
    d.w->cmdcancelar_Click();

    // "Sub- Reporte" of the loaded root.
    d.seleccionar(d.f.ids().repRecetas);
    d.find<QPushButton>(QStringLiteral("CmdSub"))->click();
    EXPECT_EQ(d.w->estado().Id_Padre, d.f.ids().repRecetas);
    EXPECT_EQ(d.w->estado().Modo_Reporte, QStringLiteral("sub"));
    // The editor still shows the parent's name: starting a sub-report, unlike "Nuevo", does not
    // empty it.
    EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNombre"))->text(), QStringLiteral("Recetas"));
}

TEST(FrmCreacion, IconPickerClampsAndShowsThePicture)
{
    Disenador d;
    d.abrir();
    QScrollBar* s = d.find<QScrollBar>(QStringLiteral("Scrol"));
    EXPECT_EQ(s->maximum(), 100);
    // Each pair is the value set and the value that must remain: 5 stays, 0 becomes 1 and 95
    // becomes 81. As 95 lies below the bar's maximum of 100, the upper limit comes from the window
    // and not from the bar's range. The 5 has to come first, because the bar opens at 0 and
    // setting 0 again would signal no change.
    for (const auto& [set, shown] : std::vector<std::pair<int, int>> { { 5, 5 }, { 0, 1 }, { 95, 81 } }) {
        s->setValue(set);
        EXPECT_EQ(s->value(), shown) << set;
    }
    EXPECT_FALSE(d.find<QLabel>(QStringLiteral("PicIco"))->pixmap().isNull());
}

// "Eliminar" takes the selected row, whatever "Subir" was pressed on; No changes nothing.
TEST(FrmCreacion, EliminarTakesTheSelectedRow)
{
    Disenador d;
    std::vector<qint64> subidos;
    // This hook is shared by the whole process and refers to a local of this test, which is why
    // the last line of the test clears it.
    subsystemCalls().subirReporte = [&](QWidget*, db::Connection&, qint64 id) { subidos.push_back(id); };
    d.abrir();
    const qint64 descargas = d.f.ids().repDescargas, recetas = d.f.ids().repRecetas;
    EXPECT_EQ(d.fila(recetas)->record()->cell(kArbolSubir).buttons()[0].icon, kIconoSubir);
    d.seleccionar(recetas);
    // "Subir" is pressed on one row while the other is selected. From here the state's id is that
    // of "Descargas" but the selection and the editor are on "Recetas", so a deletion that went by
    // the state's id would take the wrong report.
    d.w->Report_ItemButtonClick(d.fila(descargas), kArbolSubir);
    EXPECT_EQ(subidos, std::vector<qint64>({ descargas }));
    EXPECT_EQ(d.w->estado().Id_Reporte, descargas);

    EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNombre"))->text(), QStringLiteral("Recetas"))
        << "Subir leaves the editor as it was";

    d.scripted.messages->answer(MsgResult::No);
    d.find<QPushButton>(QStringLiteral("cmdborrar"))->click();
    EXPECT_EQ(d.scripted.messages->last().text, QStringLiteral("Desea eliminar el registro actual"));
    EXPECT_EQ(d.scripted.messages->last().title, QStringLiteral("Eliminar"));
    // The first count is 1 while the report is stored and 0 once it is gone.
    EXPECT_EQ(test::filasDe(d.f.conn(), recetas)[0], 1);

    d.scripted.messages->answer(MsgResult::Yes);
    d.find<QPushButton>(QStringLiteral("cmdborrar"))->click();
    EXPECT_EQ(test::filasDe(d.f.conn(), recetas)[0], 0);
    // The sub-report goes together with its parent.
    EXPECT_EQ(test::filasDe(d.f.conn(), d.f.ids().repRecetasDia)[0], 0);
    EXPECT_EQ(test::filasDe(d.f.conn(), descargas)[0], 1);
    EXPECT_EQ(d.arbol().rowCount(), 1);
    // With the loaded report gone, the buttons that need one are disabled again, as on opening.
    for (const char* b : { "CmdModificar", "CmdSub", "cmdborrar" })
        EXPECT_FALSE(d.habilitado(b)) << b;
    // Put back to empty so that later tests do not call a lambda whose captured vector no longer
    // exists.
    subsystemCalls() = {};
}

TEST(FrmCreacion, CopyAndPasteFromThePopup)
{
    Disenador d;
    d.abrir();
    const qint64 descargas = d.f.ids().repDescargas, recetas = d.f.ids().repRecetas;
    d.seleccionar(descargas);
    d.w->mnuCopiar_Click();
    EXPECT_TRUE(d.find<QAction>(QStringLiteral("MnuPegar"))->isEnabled());

    // Under the selected root, then again under it with nothing selected.
    d.seleccionar(recetas);
    d.w->MnuPegar_Click();
    EXPECT_EQ(d.scripted.messages->last().text, mensajePegado());
    // "Recetas" starts with one sub-report, so the first paste makes two and the next one three.
    EXPECT_EQ(d.hijosDe(recetas), 2);
    // Clearing the selection does not clear the target: the second paste still goes under the
    // report that was loaded last.
    d.arbol().clearSelection();
    d.w->MnuPegar_Click();
    EXPECT_EQ(d.hijosDe(recetas), 3);
    ASSERT_TRUE(d.fila(recetas));
    EXPECT_EQ(d.fila(recetas)->childRows().size(), 3u) << "the tree shows the copies";

    // As a new root, whatever is selected.
    d.w->MnuPegarN_Click();
    // Two roots before, three now; the copies under "Recetas" are not roots and do not count.
    EXPECT_EQ(d.arbol().rowCount(), 3);

    // Onto a sub-report: refused, nothing stored.
    const QStringList antes = test::todasLasFilas(d.f.conn());
    // The sub-report is a child row, so its parent is opened before the child is selected.
    d.arbol().setExpanded(d.fila(recetas), true);
    d.arbol().selectOnly(d.fila(d.f.ids().repRecetasDia));
    d.w->MnuPegar_Click();
    EXPECT_TRUE(d.scripted.messages->last().text.contains(QStringLiteral("sub-reporte")));
    // Comparing all stored rows, and not just a count, shows that the refused paste neither added
    // nor altered anything. EXPECT_TRUE keeps a failure from printing both lists in full.
    EXPECT_TRUE(test::todasLasFilas(d.f.conn()) == antes);

    // The marked definition deleted: told so, nothing stored.
    d.seleccionar(descargas);
    // Confirms the deletion. The copy mark refers to the stored report and does not hold its
    // contents, so the paste that follows finds nothing to copy.
    d.scripted.messages->answer(MsgResult::Yes);
    d.w->cmdborrar_Click();
    const QStringList sinDescargas = test::todasLasFilas(d.f.conn());
    d.w->MnuPegarN_Click();
    EXPECT_TRUE(d.scripted.messages->last().text.startsWith(QStringLiteral("El reporte copiado ya no existe")));
    EXPECT_TRUE(test::todasLasFilas(d.f.conn()) == sinDescargas);
}

// The "ID" button of a row loads it and opens it for editing.
TEST(FrmCreacion, IdButtonOpensTheRowInModificar)
{
    Disenador d;
    d.abrir();
    // The row is neither selected nor clicked beforehand: the button handler has to load it by
    // itself before it opens the editor.
    d.w->Report_ItemButtonClick(d.fila(d.f.ids().repRecetas), kArbolId);
    EXPECT_TRUE(d.enEditor());
    EXPECT_EQ(d.w->estado().Modo_Reporte, QStringLiteral("modificar"));
    EXPECT_EQ(d.w->estado().Id_Reporte, d.f.ids().repRecetas);
    EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNombre"))->text(), QStringLiteral("Recetas"));
    EXPECT_EQ(d.find<QLineEdit>(QStringLiteral("TxtNomOp0"))->text(), QStringLiteral("Todas"));
}

// The option query goes to the test window, is tried there and comes back; its columns are
// listed into the chart and grouping controls. The sub-query comes back and lists nothing.
TEST(FrmCreacion, CmdProbar1ThroughTheTestWindow)
{
    Disenador d;
    QTemporaryDir dir;
    // The test window writes its settings when it closes; the temporary data folder receives them
    // here.
    session().dataFolder = dir.path();
    d.abrir();
    d.w->cmdagregar_Click();
    // Four columns, of which three end in a mark: fecha has none, the others end in ', ^ and ~.
    // The checks below follow from this: the order list gets fecha alone, the chart grid gets
    // three records, and the grouping grid gets all four as columns, with total~ hidden.
    const QString consulta
        = QStringLiteral("SELECT Fecha AS fecha, Kg_Tot_Real AS [kg'], cab_Tot AS [costo^], id AS [total~] "
                         "FROM lectura_viajes");
    QString recibido, resultado;
    int filas = -1;
    // Plays the user's part in a real test window: notes the text it opened with, enters the
    // query, tries it and closes. The result and the row count are copied out because the window
    // is gone when the lambda returns.
    d.w->editarSql = [&](const QString& sql) {
        vf::report_designer::ui::FrmSQL s(d.f.conn(), sql, d.w.get());
        recibido = s.texto();
        s.findChild<QPlainTextEdit*>(QStringLiteral("TxtSql"))->setPlainText(consulta);
        s.findChild<QPushButton*>(QStringLiteral("CmdProbar"))->click();
        resultado = s.Resultado_Prueba();
        filas = s.grilla()->model().recordCount();
        s.reject(); // the close box hands the text back too
        return s.texto();
    };
    // Ticked beforehand so that the listing has something to clear; on an unticked box the check
    // below would prove nothing.
    d.find<QCheckBox>(QStringLiteral("CHAgru1"))->setChecked(true);
    d.w->CmdProbar1_Click(1);
    EXPECT_EQ(recibido, QString()) << "a new option starts on the empty text";
    EXPECT_FALSE(d.find<QCheckBox>(QStringLiteral("CHAgru1"))->isChecked()) << "no grouping column is ticked";
    EXPECT_EQ(resultado, QStringLiteral("EXITOSA"));
    EXPECT_EQ(d.scripted.messages->last().text, QStringLiteral("FELICITACIONES LA PRUEBA CONCLUYO EXITOSAMENTE"));
    EXPECT_EQ(filas, int(d.f.conn().scalar(QStringLiteral("SELECT count(*) FROM lectura_viajes")).toInt()));
    EXPECT_EQ(d.find<QPushButton>(QStringLiteral("CmdProbar1_1"))->property("Tag").toString(), consulta);

    QComboBox* ord = d.find<QComboBox>(QStringLiteral("CmbOrd1"));
    ASSERT_EQ(ord->count(), 1);
    EXPECT_EQ(ord->itemText(0), QStringLiteral("fecha"));
    // The item's data is the column's place in the query, and fecha is the first, so 0.
    EXPECT_EQ(ord->itemData(0).toInt(), 0);
    EXPECT_EQ(d.w->graficoTotales(1)->model().recordCount(), 3);
    const grid::GridModel& a = d.w->agrupa(1)->model();
    ASSERT_EQ(a.columnCount(), 4);
    EXPECT_EQ(a.recordCount(), 2);
    EXPECT_FALSE(a.column(3)->isVisible()) << "total~ is hidden";
    EXPECT_EQ(d.w->agrupa(0)->model().columnCount(), 0) << "the other options are untouched";
    // A settings file that was not written reads as empty text, which then fails the count below.
    const QString seteos = settings::readText(rutaSeteosSql()).value_or(QString());
    EXPECT_EQ(seteos.count(QStringLiteral("\r\n")), 3) << "closing writes the settings";

    // The sub-query: stored back, the listing as it was.
    d.w->editarSql = [&](const QString&) { return QStringLiteral("SELECT 1 AS x"); };
    // Had this query been listed too, its column x would show up in the order list and in the
    // grouping grid; both must keep the 1 entry and 4 columns of the main query.
    d.w->CmdProbar2_Click(1);
    EXPECT_EQ(d.find<QPushButton>(QStringLiteral("CmdProbar2_1"))->property("Tag").toString(),
        QStringLiteral("SELECT 1 AS x"));
    EXPECT_EQ(ord->count(), 1);
    EXPECT_EQ(d.w->agrupa(1)->model().columnCount(), 4);
    // Ends the use of the temporary folder, which is deleted with this test, so that later tests
    // do not inherit its path.
    resetSession();
}

// Loading B after A shows nothing of A, and saving B unchanged stores B's rows as they were; No
// to the question stores nothing.
TEST(FrmCreacion, SavingWhatWasLoadedAfterAnotherStoresItUnchanged)
{
    Disenador d;
    d.abrir();
    // Sorted so that the comparison is about the contents of the rows and not about the order in
    // which a save writes them.
    const auto filas = [&] {
        QStringList l = test::todasLasFilas(d.f.conn());
        l.sort();
        return l;
    };
    // Loads "Recetas", opens it and saves without touching anything. The answer is queued before
    // cmdgrabar_Click(), which asks the question.
    const auto guardarRecetas = [&](MsgResult respuesta) {
        d.seleccionar(d.f.ids().repRecetas);
        d.find<QPushButton>(QStringLiteral("CmdModificar"))->click();
        d.scripted.messages->answer(respuesta);
        d.w->cmdgrabar_Click();
        EXPECT_EQ(d.scripted.messages->last().text, QStringLiteral("Desea modificar el reporte"));
    };
    // Recetas as the designer stores it.
    guardarRecetas(MsgResult::Yes);
    // The baseline is taken after one save, so that differences between the fixture's rows and the
    // designer's own way of writing them do not count as changes.
    const QStringList antes = filas();

    d.seleccionar(d.f.ids().repDescargas);
    // Makes sure that the report loaded in between really fills the grouping controls; otherwise
    // finding them empty after the next load would show nothing.
    EXPECT_TRUE(d.find<QCheckBox>(QStringLiteral("CHAgru1"))->isChecked());
    EXPECT_GT(d.w->agrupa(1)->model().columnCount(), 0);
    d.seleccionar(d.f.ids().repRecetas);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(d.find<QCheckBox>(QStringLiteral("CHAgru%1").arg(i))->isChecked());
        EXPECT_EQ(d.find<QComboBox>(QStringLiteral("CmbTipo%1").arg(i))->currentText(), QString());
        // Option 0 is left out because "Recetas" has one of its own, which may fill the order list
        // and the grouping grid.
        if (i > 0) {
            EXPECT_EQ(d.find<QComboBox>(QStringLiteral("CmbOrd%1").arg(i))->count(), 0);
            EXPECT_EQ(d.w->agrupa(i)->model().columnCount(), 0);
        }
    }
    // "No" must leave both sides alone: the editor stays open and the stored rows do not change.
    guardarRecetas(MsgResult::No);
    EXPECT_TRUE(d.enEditor());
    EXPECT_TRUE(filas() == antes);

    // Loads the other report once more before the real save, so that anything it left behind in
    // the controls would be stored with "Recetas" and show up in the comparison.
    d.seleccionar(d.f.ids().repDescargas);
    guardarRecetas(MsgResult::Yes);
    EXPECT_FALSE(d.enEditor());
    const QStringList despues = filas();
    EXPECT_TRUE(despues == antes) << (QStringList(despues) << QStringLiteral("--") << antes).join(u'\n').toStdString();
}

// "Importar" with a good file and with a malformed one, then "Salir": the tree shows what was
// stored and the window closes and goes cleanly (run under AddressSanitizer).
TEST(FrmCreacion, ImportarThenSalir)
{
    Disenador d;
    QTemporaryDir dir;
    // Writes the bytes and returns the path. The local QFile closes itself on return, so the
    // contents are on disk before the import opens the file.
    const auto archivo = [&](const char* nombre, const QByteArray& bytes) {
        const QString ruta = dir.filePath(QLatin1String(nombre));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    };
    const QString bueno
        = archivo("bueno.txt", "\r\nReporte: Importado\r\nIcono: 4\r\nOpcion: 0\r\nNombre: Uno\r\nSql: SELECT 1");
    // The bad icon is in the first definition, so nothing comes before the error and nothing is
    // stored; the tree must keep its three roots.
    const QString malo = archivo("malo.txt", "\r\nReporte: Roto\r\nIcono: tres\r\nOpcion: 0");
    d.abrir();
    d.w->show();
    d.seleccionar(d.f.ids().repRecetas);
    // One path for each press of "Importar", used in this order.
    d.scripted.files->answers = { bueno, malo };
    d.find<QPushButton>(QStringLiteral("CmdImpo"))->click();
    // Lets queued events run after each step, so that work put off by the import or the closing
    // happens here and not after the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(d.arbol().rowCount(), 3);
    d.find<QPushButton>(QStringLiteral("CmdImpo"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.scripted.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(d.arbol().rowCount(), 3);
    d.seleccionar(d.f.ids().repDescargas);
    d.find<QPushButton>(QStringLiteral("cmdsalir"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.w->isVisible());
    // Destroys the window explicitly while its database and the scripted services are still alive.
    d.w.reset();
}

// The filter grids show their captions whole ("Nombre", "Texto de Reemplazo"), new or loaded,
// and so does the icon frame.
TEST(FrmCreacion, FilterGridsShowTheirCaptionsWhole)
{
    Disenador d;
    d.abrir();
    d.w->show();
    // The header widths mean something only after the window has been laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.w.get()));
    auto enteros = [&](const char* cuando) {
        auto* tabs = d.find<QTabWidget>(QStringLiteral("TabControl1"));
        for (int i = 0; i < 3; ++i) {
            // A page that is not in front need not have its final size, so each tab is brought
            // forward and its events are processed before the grid is measured.
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            grid::GridView* g = d.w->filtros(i);
            g->refresh();
            QCoreApplication::processEvents();
            const QHeaderView* h = g->treeView()->header();
            // Only the visible columns are measured, each by its own index, so hidden ones do not
            // shift the sections. The caption's width is taken in the header's font, as that is
            // the one it is drawn with.
            for (const grid::Column* c : g->model().shownColumns())
                EXPECT_GE(h->sectionSize(c->index()), h->fontMetrics().horizontalAdvance(c->caption()))
                    << cuando << " " << i << " " << c->caption().toStdString();
        }
    };
    d.w->cmdagregar_Click();
    enteros("new");
    d.w->cmdcancelar_Click();
    d.seleccionar(d.f.ids().repDescargas);
    d.w->CmdModificar_Click();
    enteros("loaded");
    const auto* icono = d.find<QGroupBox>(QStringLiteral("Fr2"));
    EXPECT_GE(icono->width(), icono->fontMetrics().horizontalAdvance(icono->title()));
}

// A definition being edited and not yet stored: Escape and the close box ask, "No" keeps the
// editor as typed. The tree face, an edit opened and left as loaded, and "Cancelar" close at once.
TEST(FrmCreacion, LeavingAnEditWithChangesAsks)
{
    const QString pregunta = QStringLiteral("¿Desea salir sin grabar los cambios?");
    // One way of changing the definition, with the name that a failure reports.
    struct Caso {
        const char* what;
        std::function<void(Disenador&)> cambiar;
    };
    const std::vector<Caso> casos = {
        { "name", [](Disenador& d) { d.find<QLineEdit>(QStringLiteral("TxtNombre"))->setText(QStringLiteral("X")); } },
        { "icon", [](Disenador& d) { d.find<QScrollBar>(QStringLiteral("Scrol"))->setValue(5); } },
        { "option SQL",
            [](Disenador& d) {
                // The hook answers for the test window, so the option's sub-query changes without
                // any window being opened.
                d.w->editarSql = [](const QString&) { return QStringLiteral("SELECT 1 AS x"); };
                d.w->CmdProbar2_Click(0);
            } },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        // A new window and new scripted services for each case, so the message counts below start
        // from zero.
        Disenador d;
        d.abrir();
        d.w->show();
        d.seleccionar(d.f.ids().repRecetas);
        EXPECT_TRUE(d.w->close()) << "the tree face";
        EXPECT_TRUE(d.scripted.messages->shown.empty());

        // The accepted close hid the window, so it is shown again before the next attempt; the
        // object itself lives on.
        d.w->show();
        d.find<QPushButton>(QStringLiteral("CmdModificar"))->click();
        // Being in the editor is not enough to be asked: what counts is a difference from what was
        // loaded.
        EXPECT_TRUE(d.w->close()) << "an edit as loaded";
        EXPECT_TRUE(d.scripted.messages->shown.empty());

        d.w->show();
        c.cambiar(d);
        // The key goes to the name box, as if the user were typing there, and must still reach the
        // window as an attempt to leave.
        QTest::keyClick(d.find<QLineEdit>(QStringLiteral("TxtNombre")), Qt::Key_Escape);
        EXPECT_TRUE(d.w->isVisible());
        // No answer is queued, and the scripted reply then leaves the window open, as "No" would.
        ASSERT_EQ(d.scripted.messages->shown.size(), 1u);
        EXPECT_EQ(d.scripted.messages->last().text, pregunta);
        // A refused close returns false; this is the second question.
        EXPECT_FALSE(d.w->close());
        EXPECT_TRUE(d.enEditor());

        d.find<QPushButton>(QStringLiteral("cmdcancelar"))->click();
        EXPECT_TRUE(d.w->close());
        // Still the two questions from Escape and from close(): "Cancelar" gave up the edit, so
        // the last close did not ask.
        EXPECT_EQ(d.scripted.messages->shown.size(), 2u);
    }
}
