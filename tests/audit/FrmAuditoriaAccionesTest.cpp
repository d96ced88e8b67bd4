// The audit screen's drill-down actions offscreen: the trip view's menu, the cell buttons and
// the history timer, the unplanned loads screen, the relink through the prescription view,
// Enter on the last row, the export and the print.
#include "audit/ui/FrmAuditoria.h"
#include "audit/ui/Screens.h"

#include "audit/CargarCargas.h"
#include "audit/CargarDescargas.h"
#include "audit/CargarViajes.h"
#include "audit/Correcciones.h"
#include "audit/TotalGrupal.h"

#include "SemanaLineas.h"
#include "support/ScriptedServices.h"
#include "support/XlsxReadBack.h"

#include "prescriptions/ui/FrmVerPres.h"
#include "prescriptions/ui/Screens.h"
#include "readings/LecturaViaje.h"
#include "readings/ui/FrmNuevaCarga.h"
#include "readings/ui/Screens.h"

#include "core/db/Recordset.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>

using namespace vf;
using namespace vf::audit;
using vf::test::SemanaLineas;
using Frm = vf::audit::ui::FrmAuditoria;

namespace {

// Holds one audit screen over a week of readings with lines, with scripted services in place of
// real message boxes, file dialogs and the desktop. The members' order counts: the screen is
// declared last, so it is destroyed before the data whose connection it uses.
class Acciones : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are shared by the whole process, so they are reset before and after each test
        // to keep one from affecting the next.
        resetSharedSettings();
        // The history test expects this name as the author of the correction.
        session().usuario.nombre = QStringLiteral("Perez, Juan");
        // The lines and prescription screens the trip view opens.
        readings::registerScreens(screens());
        prescriptions::registerScreens(screens());
        pantalla = std::make_unique<Frm>(w.f.conn());
        pantalla->setPeriodo(vf::test::SmallFeedlot::kDia.addDays(-7), vf::test::SmallFeedlot::kDia);
    }
    void TearDown() override
    {
        // The screen goes first, while the registry and its connection are still there. The
        // registry is global, so the entries added by SetUp or by a test are then taken out for
        // the next test.
        pantalla.reset();
        screens().remove(QStringLiteral("FrmHistorialModif"));
        for (const char* s : { "FrmSucesos", "FrmMixers", "FrmNuevaCarga", "FrmNuevaDescarga", "FrmNuevoViaje",
                 "FrmPrescripciones", "FrmVerPres" })
            screens().remove(QString::fromLatin1(s));
        resetSharedSettings();
    }
    // Choosing a view and loading it are two steps on the screen; most tests want both.
    void vista(Vista v)
    {
        pantalla->elegirVista(v);
        pantalla->CmdCargar_Click();
    }
    // Returns the first record whose value matches, or null. A load can replace the records, so
    // tests look a record up again after one instead of keeping the pointer.
    grid::Record* registro(int item, const QVariant& valor)
    {
        for (const auto& r : pantalla->grilla().records())
            if (r->value(item) == valor)
                return r.get();
        return nullptr;
    }
    // Null when the record has no row at present, as for a child under a collapsed parent. Group
    // rows are passed over because they stand for no single line.
    grid::Row* fila(const grid::Record* r)
    {
        for (grid::Row* row : pantalla->grilla().allRows())
            if (!row->isGroupRow() && row->record() == r)
                return row;
        return nullptr;
    }
    void seleccionar(const grid::Record* r) { pantalla->grilla().setSelectedRows({ fila(r) }); }
    db::Connection& c() { return w.f.conn(); }

    test::ScriptedServicesScope svc;
    SemanaLineas w;
    std::unique_ptr<Frm> pantalla;
};

// Runs `f` on the dialog of type T under `owner` once it shows (it is closed there).
template <class T> void alAbrir(QWidget* owner, std::function<void(T*)> f)
{
    // The dialog is opened later by a call that returns only once it is closed, so the work has to
    // be queued beforehand and run from the dialog's own event loop. Polling every 10 ms finds it
    // whenever it appears. The timer is a child of the owner and dies with it.
    auto* t = new QTimer(owner);
    t->setInterval(10);
    // `f` is copied because this function returns long before the timer fires. What `f` itself
    // captures by reference must still outlive the dialog.
    QObject::connect(t, &QTimer::timeout, owner, [owner, t, f] {
        for (T* d : owner->findChildren<T*>()) {
            if (d->isVisible()) {
                // Stopped before `f` runs, so that a nested event loop inside `f` cannot start it
                // a second time.
                t->stop();
                t->deleteLater();
                f(d);
                return;
            }
        }
    });
    t->start();
}

} // namespace

TEST_F(Acciones, TripMenuOffersItsActions)
{
    vista(Vista::Viajes);
    QStringList items;
    // Queued before the menu is asked for, because the popup holds the test until it is closed.
    // The zero timer then fires inside the popup's loop, reads the actions and closes it.
    QTimer::singleShot(0, [&] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(m);
        for (QAction* a : m->actions()) {
            items << a->text();
            // Submenu entries get two leading spaces, so the expected list checks the nesting as
            // well as the order.
            if (a->menu())
                for (QAction* s : a->menu()->actions())
                    items << QStringLiteral("  ") + s->text();
        }
        m->close();
    });
    emit pantalla->report()->treeView()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(items,
        (QStringList { "Buscar Duplicados", "Eliminar Duplicados", "Nuevos Datos", "  Nuevo Viaje", "  Nueva Carga",
            "  Nueva Descarga", "Ver / Modificar Prescripcion" }));
}

TEST_F(Acciones, StateButtonsExplainAndModifiedOnesOpenTheHistory)
{
    ScreenRequest pedido;
    int abiertos = 0;
    // A recorder stands in for the history screen: it keeps the request and counts the openings,
    // and no window appears.
    screens().add(QStringLiteral("FrmHistorialModif"), [&](const ScreenRequest& r) {
        pedido = r;
        ++abiertos;
    });
    vista(Vista::Cargas);
    grid::Record* soja = registro(CAlimento, QStringLiteral("Soja"));
    ASSERT_TRUE(soja);
    // The soy load was added by hand, so its state button only explains that in a message and
    // leaves the timer alone.
    pantalla->Report_ButtonClick(fila(soja), CEstado);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("Este suceso fue agregado manualmente desde este sistema"));
    EXPECT_FALSE(pantalla->timerHistorial()->isActive());

    // A correction typed in the grid makes it "modif": the button now opens its history, later.
    grid::Row* row = fila(soja);
    pantalla->grilla().editValue(row, CKgReales, QStringLiteral("250"));
    ASSERT_EQ(soja->text(CEstado), kModif);
    pantalla->Report_ButtonClick(fila(soja), CEstado);
    // The click only arms a single 300 ms shot, so nothing is open yet. The test calls the handler
    // itself instead of waiting, and the handler also stops the timer.
    EXPECT_TRUE(pantalla->timerHistorial()->isActive());
    EXPECT_TRUE(pantalla->timerHistorial()->isSingleShot());
    EXPECT_EQ(pantalla->timerHistorial()->interval(), 300);
    EXPECT_EQ(abiertos, 0);
    pantalla->Timer1_Timer();
    EXPECT_EQ(abiertos, 1);
    // The request names the corrected table in its option and the line's own id in recordId, which
    // together pick out the history to show.
    EXPECT_EQ(pedido.option, kTablaCarga);
    EXPECT_EQ(pedido.recordId, soja->value(CIdMod).toLongLong());
    EXPECT_EQ(pedido.key, QStringLiteral("consprop"));
    EXPECT_FALSE(pantalla->timerHistorial()->isActive());

    // The discharges: a position on the map, "," is none.
    vista(Vista::Descargas);
    grid::Record* corral4 = registro(DIdMod, w.descarga120);
    ASSERT_TRUE(corral4);
    pantalla->Report_ButtonClick(fila(corral4), DGps);
    EXPECT_EQ(svc.messages->last().text, kSinPosicion);
    EXPECT_TRUE(svc.desktop->opened.isEmpty());
    grid::Record* conGps = registro(DGps, QStringLiteral("-34.6,-60.9"));
    ASSERT_TRUE(conGps);
    // With real coordinates the desktop service is asked to open one address. The comma between
    // latitude and longitude must arrive encoded as %2C.
    pantalla->Report_ButtonClick(fila(conGps), DGps);
    ASSERT_EQ(svc.desktop->opened.size(), 1);
    EXPECT_TRUE(svc.desktop->opened[0].endsWith(QStringLiteral("q=-34.6%2C-60.9")))
        << svc.desktop->opened[0].toStdString();
}

namespace {

// Types `texto` into the cell's own editor, opened as a user does (double-click, or F2 on the
// cell), and takes it with Return.
void teclearEnCelda(grid::GridView* v, grid::Row* row, int item, const QString& texto, bool conF2)
{
    // Pending layout and paint events are handled first, so that the cell's rectangle is the final
    // one when its centre is taken.
    QApplication::processEvents();
    QWidget* vp = v->treeView()->viewport();
    const QPoint centro = v->cellRect(row, item).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, centro);
    if (conF2) {
        // F2 acts on the current cell, so the wanted one is made current explicitly and does not
        // depend on where the click landed.
        v->treeView()->setCurrentIndex(v->itemModel()->indexOf(row, v->model().column(item)));
        QTest::keyClick(v->treeView(), Qt::Key_F2);
    } else {
        QTest::mouseDClick(vp, Qt::LeftButton, {}, centro);
    }
    // Closed editors can linger until their deferred deletion, so only a visible one counts.
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : vp->findChildren<QLineEdit*>(QStringLiteral("gridTextEditor")))
        if (e->isVisible())
            edit = e;
    // A fatal assertion leaves only this helper; the calling test carries on and fails on its own
    // checks.
    ASSERT_NE(edit, nullptr) << "no editor on the cell";
    // The grid shows 4990 as "4.990", with a point for thousands. The editor must start from the
    // bare number, without that point.
    EXPECT_FALSE(edit->text().contains(QLatin1Char('.'))) << "starts from the number: " << edit->text().toStdString();
    edit->selectAll();
    QTest::keyClicks(edit, texto);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
}

} // namespace

// The corrections made on the screen itself: the grid's editor takes the typed kilos and heads,
// the readings, their history and the trip's totals change, and the history window lists them.
TEST_F(Acciones, CorrectionsTypedInTheGridsEditorAreStoredAndShownInTheHistory)
{
    // The real audit screens are registered here, so the state button opens the actual history
    // window and not a recorder.
    audit::registerScreens(screens());
    pantalla->show();
    // Mouse clicks need real cell geometry, which exists only once the window is on show.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pantalla.get()));
    vista(Vista::Cargas);
    grid::Record* soja = registro(CAlimento, QStringLiteral("Soja"));
    ASSERT_TRUE(soja);
    const qint64 carga = soja->value(CIdMod).toLongLong();
    teclearEnCelda(pantalla->report(), fila(soja), CKgReales, QStringLiteral("4990"), false);
    EXPECT_EQ(
        c().scalar(QStringLiteral("select Kg_Real from lectura_carga where id_mod = ?"), { carga }).toDouble(), 4990.0);
    EXPECT_EQ(
        c().scalar(QStringLiteral("select estado from lectura_carga where id_mod = ?"), { carga }).toString(), kModif);
    // The trip's stored total is recomputed along with the line, so it must read 4990 too.
    EXPECT_EQ(c().scalar(QStringLiteral("select Kg_Tot_Real from lectura_viajes where id = 2003")).toDouble(), 4990.0);
    EXPECT_EQ(soja->text(CKgReales), QStringLiteral("4.990"));
    EXPECT_EQ(soja->text(CEstado), kModif);

    // The history window, from the row's state button.
    QStringList historial;
    // Armed before the button is used, since the history window holds Timer1_Timer until it is
    // accepted. Each history row is joined into one string of four columns to compare them in one
    // go.
    alAbrir<QDialog>(pantalla.get(), [&](QDialog* d) {
        if (d->objectName() != QLatin1String("FrmHistorialModif"))
            return;
        const grid::GridModel& g = d->findChild<grid::GridView*>(QStringLiteral("Report"))->model();
        for (int i = 0; i < g.recordCount(); ++i)
            historial << g.record(i)->text(1) + QLatin1Char('|') + g.record(i)->text(2) + QLatin1Char('|')
                    + g.record(i)->text(3) + QLatin1Char('|') + g.record(i)->text(4);
        d->accept();
    });
    pantalla->Report_ButtonClick(fila(soja), CEstado);
    pantalla->Timer1_Timer();
    // One correction gives one row: the user set in SetUp, what was changed, the old kilos 210 and
    // the new ones as displayed.
    EXPECT_EQ(historial, QStringList { QStringLiteral("Perez, Juan|modificacion de kilos reales|210|4.990") });

    // The discharges, from the keyboard: F2 on the cell.
    vista(Vista::Descargas);
    grid::Record* corral4 = registro(DIdMod, w.descarga120);
    ASSERT_TRUE(corral4);
    teclearEnCelda(pantalla->report(), fila(corral4), DCabezas, QStringLiteral("100"), true);
    // Looked up again, because the first edit may have replaced the record.
    corral4 = registro(DIdMod, w.descarga120);
    teclearEnCelda(pantalla->report(), fila(corral4), DKgReales, QStringLiteral("950"), true);
    EXPECT_EQ(c().scalar(QStringLiteral("select Cabezas from lectura_descarga where id_mod = ?"), { w.descarga120 })
                  .toDouble(),
        100.0);
    EXPECT_EQ(c().scalar(QStringLiteral("select Kg_Real from lectura_descarga where id_mod = ?"), { w.descarga120 })
                  .toDouble(),
        950.0);
    EXPECT_EQ(c().scalar(QStringLiteral("select cab_Tot from lectura_viajes where id = 2003")).toDouble(), 100.0);
    // Heads and kilos were corrected one after the other, and each edit leaves a history entry of
    // its own.
    EXPECT_EQ(c().scalar(QStringLiteral("select count(*) from historial_modificaciones where tabla = ? and "
                                        "id_tabla = ?"),
                     { kTablaDescarga, w.descarga120 })
                  .toInt(),
        2);
    // F2 elsewhere on the grid opens the trip-number box, so the box staying hidden shows that the
    // cell editor took the key.
    EXPECT_FALSE(pantalla->findChild<QWidget*>(QStringLiteral("FrViaje"))->isVisible())
        << "F2 on a correction's cell edits it";
}

// A typed correction carries into the footer and its group's total row at once, not only at
// the next load.
TEST_F(Acciones, ATypedCorrectionUpdatesTheFooterAndTheGroupTotal)
{
    pantalla->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pantalla.get()));
    // The view is chosen before the grouping because the list of groupings depends on the view's
    // columns. The load comes after both.
    pantalla->elegirVista(Vista::Cargas);
    auto* agrupar = pantalla->findChild<QComboBox*>(QStringLiteral("CmbAgrupar"));
    agrupar->setCurrentIndex(agrupar->findData(int(CAlimento)));
    // Entry 0 means no grouping and -1 means the column was not offered, so only a positive index
    // is a real group.
    ASSERT_GT(agrupar->currentIndex(), 0);
    pantalla->CmdCargar_Click();
    // Group totals are added by a timer after the load; calling its handler avoids the wait.
    pantalla->T1_Timer();
    // Lines inside collapsed groups have no row to click, so every group is opened.
    pantalla->grilla().expandAll();
    pantalla->report()->refresh();

    // Turns a displayed figure back into a number: "4.990" loses its point and becomes 4990. It
    // works on a copy because remove() changes the string in place.
    const auto kilos = [](const QString& t) { return QString(t).remove(QLatin1Char('.')).toDouble(); };
    const auto pie = [&](int item) { return kilos(pantalla->grilla().column(item)->footerText()); };
    const auto totalSoja = [&]() -> const grid::Record* {
        const grid::Record* total = nullptr;
        // Total rows sit among the ordinary records and are told apart by the marker in column 0.
        // A second one for the same group would mean that an old total was left behind by the
        // update.
        for (const auto& r : pantalla->grilla().records())
            if (r->text(0) == kTotalGrupal && r->text(CAlimento) == QLatin1String("Soja")) {
                EXPECT_EQ(total, nullptr) << "one total row per group";
                total = r.get();
            }
        return total;
    };
    grid::Record* soja = registro(CAlimento, QStringLiteral("Soja"));
    ASSERT_TRUE(soja);
    ASSERT_TRUE(totalSoja());
    const double antes = soja->value(CKgReales).toDouble();
    ASSERT_NE(antes, 4990);
    // Read before the edit, since the test compares the change in each figure and not fixed
    // amounts.
    const double pieReales = pie(CKgReales), pieDiferencia = pie(CDiferencia);
    const double grupo = kilos(totalSoja()->text(CKgReales));

    teclearEnCelda(pantalla->report(), fila(soja), CKgReales, QStringLiteral("4990"), true);
    // A line going from 210 to 4990, for instance, must raise the footer and its group by 4780.
    // The difference column moves by the same amount because the other kilos stay as they were.
    const double cambio = 4990 - antes;
    EXPECT_EQ(pie(CKgReales), pieReales + cambio);
    EXPECT_EQ(pie(CDiferencia), pieDiferencia + cambio);
    // Fetched again because the update may have rebuilt the total record.
    ASSERT_TRUE(totalSoja());
    EXPECT_EQ(kilos(totalSoja()->text(CKgReales)), grupo + cambio);

    // The discharges' footer, ungrouped; the batch rows under a line are no lines of their own.
    vista(Vista::Descargas);
    grid::Record* corral4 = registro(DIdMod, w.descarga120);
    ASSERT_TRUE(corral4);
    const double antesD = corral4->value(DKgReales).toDouble();
    ASSERT_NE(antesD, 950);
    const double pieD = pie(DKgReales), piePrescriptos = pie(DKgPrescriptos), pieSugeridos = pie(DKgSugeridos);
    teclearEnCelda(pantalla->report(), fila(corral4), DKgReales, QStringLiteral("950"), true);
    EXPECT_EQ(pie(DKgReales), pieD + 950 - antesD);
    // Only real kilos were typed, so the prescribed and suggested footers must not move.
    EXPECT_EQ(pie(DKgPrescriptos), piePrescriptos);
    EXPECT_EQ(pie(DKgSugeridos), pieSugeridos);
}

// "Completar Realidad con Sugeridos": the footer follows the completed lines.
TEST_F(Acciones, TheCompletionUpdatesTheFooter)
{
    vista(Vista::Descargas);
    const auto kilos = [](const QString& t) { return QString(t).remove(QLatin1Char('.')).toDouble(); };
    const auto pie = [&](int item) { return kilos(pantalla->grilla().column(item)->footerText()); };
    double sugeridos = 0;
    for (const auto& r : pantalla->grilla().records())
        if (esLineaLectura(*r, VistaLinea::Descargas))
            sugeridos += std::round(r->value(DKgSugeridos).toDouble());
    // Makes sure there is something to complete; otherwise the last check would pass without any
    // change.
    ASSERT_NE(pie(DKgReales), sugeridos);
    pantalla->grilla().setSelectedRows(pantalla->grilla().allRows());
    pantalla->mnucomp_Click();
    EXPECT_EQ(pie(DKgReales), sugeridos);
}

// Two pens of one description in the pen filter: the discharges of the one picked.
TEST_F(Acciones, ThePenFilterKeepsThePenPickedAmongPensOfOneName)
{
    c().execute(QStringLiteral("update rodeos set descripcion = 'Corral 4' where id = '3'"));
    vista(Vista::Descargas);
    auto* rodeos = pantalla->findChild<QComboBox*>(QStringLiteral("CmbRodeo"));
    ASSERT_TRUE(rodeos);
    const int cuatro = rodeos->findData(QStringLiteral("4"));
    // findText gives the first entry with that name, here the renamed pen 3. Pen 4 comes after it,
    // so a filter that looked the pen up by name would take the wrong one.
    ASSERT_GT(cuatro, rodeos->findText(QStringLiteral("Corral 4")));
    rodeos->setCurrentIndex(cuatro);
    // Setting the index from code does not emit activated, the signal a user's choice sends, so it
    // is emitted by hand.
    emit rodeos->activated(cuatro);
    std::vector<qint64> descargas;
    for (const auto& r : pantalla->grilla().records())
        if (esLineaLectura(*r, VistaLinea::Descargas))
            descargas.push_back(r->value(DIdMod).toLongLong());
    EXPECT_EQ(descargas, std::vector<qint64> { w.descarga120 });
}

TEST_F(Acciones, NewLoadNeedsATripRowAndReloadsAfterALocalSave)
{
    vista(Vista::Viajes);
    grid::Record* v2001 = registro(VIdViaje, 2001);
    ASSERT_TRUE(v2001);
    const int hijos = v2001->childCount();
    v2001->setExpanded(true);
    pantalla->grilla().populate();
    // A child line is not a trip, so the action must refuse with a message and open no dialog.
    seleccionar(v2001->child(1)); // a load
    pantalla->mnunc_Click();
    EXPECT_EQ(svc.messages->last().text, kNoEsViaje);

    seleccionar(v2001);
    QString destino, viaje;
    // Runs while mnunc_Click is waiting on the dialog. It reads what the dialog was opened with,
    // stores a load directly and closes it.
    alAbrir<readings::ui::FrmNuevaCarga>(pantalla.get(), [&](readings::ui::FrmNuevaCarga* d) {
        destino = d->destinoGuardado();
        viaje = d->viajeActual();
        // What a local save leaves: a new line and "cargar".
        readings::LecturaCarga k;
        k.viaje = 2001;
        k.alimento = w.f.ids().soja;
        k.descripcion = QStringLiteral("Soja");
        k.kgReal = 33;
        k.estado = QStringLiteral("X");
        readings::Agregar_Lectura_Carga(c(), k);
        // This word in the trip field tells the audit to reload, even though the dialog is closed
        // with reject().
        d->setViajeActual(QStringLiteral("cargar"));
        d->reject();
    });
    pantalla->mnunc_Click();
    EXPECT_EQ(destino, QStringLiteral("ambas"));
    EXPECT_EQ(viaje, QStringLiteral("2001"));
    // The reload replaces the records, so the old pointer is not used again. The extra child is
    // the load stored from inside the dialog.
    grid::Record* recargado = registro(VIdViaje, 2001);
    ASSERT_TRUE(recargado);
    EXPECT_EQ(recargado->childCount(), hijos + 1);
}

TEST_F(Acciones, RelinkFromThePrescriptionView)
{
    vista(Vista::Viajes);
    const qint64 otra = w.f.addPrescripcion();
    std::vector<grid::Row*> filas;
    // 2001 is the first of them in grid order (by date): its prescription is the one shown.
    for (qint64 id : { 2001, 2002, 1001 })
        filas.push_back(fila(registro(VIdViaje, id)));
    pantalla->grilla().setSelectedRows(filas);
    qint64 mostrada = -1;
    // The answer is queued first because the question comes up during mnupres_Click, when the test
    // can no longer step in.
    svc.messages->answer(MsgResult::Yes); // keep the typed id
    alAbrir<prescriptions::ui::FrmVerPres>(pantalla.get(), [&](prescriptions::ui::FrmVerPres* d) {
        mostrada = d->Id_Prescripcion_Ver();
        // Typing another id and closing is all the user does here; the audit then links the
        // selected trips to it.
        d->txtPres()->setText(QString::number(otra));
        d->reject();
    });
    pantalla->mnupres_Click();
    EXPECT_EQ(mostrada, w.pres);
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("Proceso ejecutado correctamente"));
    const db::Recordset rs = c().query(
        QStringLiteral("select count(*) from lectura_viajes where id_pres = ? and id in (2001, 2002, 1001)"), { otra });
    // The link applies to the whole selection, not only to the trip whose prescription was shown.
    EXPECT_EQ(rs.row(0)[0].toInt(), 3);
}

TEST_F(Acciones, EnterOnTheLastRowChangesNothing)
{
    vista(Vista::Cargas);
    grid::GridModel& g = pantalla->grilla();
    ASSERT_GT(g.rowCount(), 1);
    grid::Row* ultima = g.row(g.rowCount() - 1);
    g.setSelectedRows({ ultima });
    pantalla->show();
    // There is no next row to move to, so the selection must stay on the same row.
    QTest::keyClick(pantalla->report()->treeView(), Qt::Key_Return);
    ASSERT_EQ(g.selectedRows().size(), 1u);
    EXPECT_EQ(g.selectedRows()[0], ultima);
    // F2 shows the trip-number box from the grid, Esc there hides it.
    QTest::keyClick(pantalla->report()->treeView(), Qt::Key_F2);
    auto* marco = pantalla->findChild<QWidget*>(QStringLiteral("FrViaje"));
    EXPECT_TRUE(marco->isVisible());
    QTest::keyClick(pantalla->report()->treeView(), Qt::Key_Escape);
    EXPECT_FALSE(marco->isVisible());
    // Esc closes a dialog by default, so this checks that the key was spent on hiding the box.
    EXPECT_TRUE(pantalla->isVisible());
}

TEST_F(Acciones, ExportAndPrint)
{
    vista(Vista::Viajes);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Auditoria");
    // The chosen path has no extension; the export adds ".xlsx", as the message and the file name
    // below show.
    svc.files->answers.push_back(path);
    pantalla->CmdExportar_Click();
    EXPECT_EQ(svc.messages->last().text, QStringLiteral(" Datos exportados en ") + path + QStringLiteral(".xlsx"));
    QFile file(path + QStringLiteral(".xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const test::Sheet s = test::readBack(file.readAll());
    EXPECT_EQ(s.text(QStringLiteral("A1")), QStringLiteral("ID VIAJE"));
    EXPECT_EQ(s.text(QStringLiteral("B1")), QStringLiteral("FECHA"));
    QStringList ids;
    // Row 1 holds the headings, so the ids are gathered from row 2 on. Rows past the data do no
    // harm, as only the presence of 2001 is checked.
    for (int r = 2; r <= 10; ++r)
        ids << s.text(QStringLiteral("A%1").arg(r));
    EXPECT_TRUE(ids.contains(QStringLiteral("2001"))) << ids.join(',').toStdString();

    const grid::PrintOptions o = pantalla->opcionesImpresion();
    EXPECT_EQ(o.header, QStringLiteral("Auditoria"));
    EXPECT_TRUE(o.headerFont.bold());
    EXPECT_EQ(o.headerFont.pointSize(), 12);
    // The backend records the drawn texts by page, so the printout can be checked without a
    // printer.
    print::RecordingBackend rec;
    print::PrintCanvas canvas(rec);
    ASSERT_GE(grid::renderGrid(pantalla->grilla(), canvas, o), 1);
    const QStringList textos = rec.texts(1);
    for (const char* t : { "Auditoria", "Velmor FeedLot - 15/03/2024" })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
}
