// The correction of a purchase intake note: the check of its lines against its batches, and the
// intake window in modify mode through the movement query's call.
#include "cattle/ModificarRemito.h"

#include "cattle/CambioCorral.h"
#include "cattle/GrabarEgreso.h"
#include "cattle/GrabarIngreso.h"
#include "cattle/RemitoCarne.h"
#include "cattle/ui/BloqueContraparte.h"
#include "cattle/ui/FrmIngresoC.h"

#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"

#include "pens/CambioCategoria.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vf;
using namespace vf::cattle;

namespace {

using Linea = test::SmallFeedlot::LineaCompra;
using Ventana = vf::cattle::ui::FrmIngresoC;
using Contraparte = vf::cattle::ui::BloqueContraparte;

// gtest builds a new fixture object for each test, so every test starts from its own feedlot and
// what one sells, deletes or drops is not seen by the next. Notes are written straight through the
// feedlot, then loaded, saved or opened in the window by the code under test.
class Modificar : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }

    // Pen 4 is the default because pendiente looks for batches there; a line placed in another pen
    // cannot be sold or moved through that helper.
    Linea linea(const char* tropa, qint64 cabezas, const char* corral = "4")
    {
        Linea l;
        l.rodeo = QString::fromLatin1(corral);
        l.tropa = QString::fromLatin1(tropa);
        l.categoria = f.ids().ternero;
        l.cabezas = cabezas;
        l.kgCab = 200;
        return l;
    }
    // Notes made here share number, date and supplier, so when a test makes several, the returned
    // id is what tells them apart.
    qint64 remito(std::vector<Linea> lineas)
    {
        test::SmallFeedlot::RemitoCompra r;
        r.numero = QStringLiteral("0001-00000123");
        r.fecha = QDate(2024, 3, 12);
        r.persona = f.ids().haciendaSur;
        r.lineas = std::move(lineas);
        return f.addRemitoCompra(r);
    }
    // Looks the batch up by note as well as by number, since several notes in one test may use the
    // same batch number. When one note has two batches of that number, min picks the one with the
    // lower id.
    qint64 tropa(qint64 idRemito, const char* nTropa)
    {
        return count(QStringLiteral("select min(ID_det) from detalle_rodeos where ID_Ingreso = ? and N_tropa = ?"),
            { idRemito, QString::fromLatin1(nTropa) });
    }
    // Builds the request to take some heads of a batch out of pen 4. It starts from the stock row
    // as the program itself loads it, so the request carries the batch's current data and just the
    // head count is replaced.
    EgresoPendiente pendiente(qint64 idDet, qint64 cabezas)
    {
        for (FilaStock fila : Cargar_detalle_corral(conn(), QStringLiteral("4")))
            if (fila.idDet == idDet) {
                fila.cabezas = cabezas;
                EgresoPendiente p;
                p.fila = fila;
                p.idCatAnt = fila.idCat;
                // The target pen matters to the pen change; sales and deaths are built with the
                // same helper and carry it too.
                p.idCorralNuevo = QStringLiteral("3");
                return p;
            }
        // Records the failure without stopping the test; the caller goes on with an empty request.
        ADD_FAILURE() << "no batch " << idDet;
        return {};
    }

    // Modificar_Remito with `enVentana` run once the window is shown.
    int modificar(qint64 id, std::function<void(Ventana&)> enVentana)
    {
        // The timer has to be set before the call below, which comes back only when the window is
        // finished with. With a delay of zero the callback waits for an event loop to run, and
        // what it captures by reference still exists because this method has not returned yet.
        QTimer::singleShot(0, [&] {
            // The window is created inside Modificar_Remito and no pointer to it comes out, so it
            // is searched for among the top-level widgets. The visibility test skips one that
            // exists but is not on screen.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = qobject_cast<Ventana*>(w); v && v->isVisible()) {
                    enVentana(*v);
                    return;
                }
            ADD_FAILURE() << "the intake window is not shown";
        });
        return cattle::ui::Modificar_Remito(conn(), nullptr, id);
    }
    // Finds a control by its Qt object name, so renaming a control in the window means changing
    // the tests too. The name is printed when nothing matches.
    template <class T> static T* hijo(QWidget& w, const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }

    test::SmallFeedlot f;
};

// The whole round: a note with two lines loads as intact, the window shows its data, one line is
// dropped, and the save replaces what was stored under the same note id.
TEST_F(Modificar, AnUntouchedNoteLoadsWholeAndIsStoredAgain)
{
    const qint64 id = remito({ linea("T-300", 10), linea("T-301", 5) });
    const NotaAModificar nota = Cargar_Detalle_Modif(conn(), id);
    EXPECT_TRUE(nota.intacta);
    ASSERT_TRUE(nota.cabecera.has_value());
    EXPECT_EQ(nota.lineas.size(), 2u);

    test::ScriptedServicesScope s;
    // Read before the window opens because saving replaces the batches. Even the line that was
    // kept gets a batch with a new id, which the comparison after the save relies on.
    const qint64 viejo300 = tropa(id, "T-300");
    const int modo = modificar(id, [&](Ventana& w) {
        EXPECT_EQ(hijo<QLineEdit>(w, "Txtrem")->text(), QStringLiteral("0001-00000123"));
        EXPECT_EQ(hijo<QLineEdit>(w, "TxtTrop")->text(), QStringLiteral("0"));
        EXPECT_EQ(hijo<QDateEdit>(w, "DT")->date(), QDate(2024, 3, 12));
        // Found by type alone, without an object name, so the window is expected to hold one such
        // block.
        auto* c = w.findChild<Contraparte*>();
        EXPECT_FALSE(c->esActividad());
        EXPECT_EQ(c->idPersona(), f.ids().haciendaSur);
        EXPECT_EQ(c->idLocalidad(), f.ids().pergamino);
        QTreeWidget* list = hijo<QTreeWidget>(w, "List");
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(Ventana::ColCorral), QStringLiteral("Corral 4"));
        EXPECT_EQ(list->topLevelItem(0)->text(Ventana::ColCategoria), QStringLiteral("Ternero"));
        EXPECT_EQ(list->topLevelItem(1)->text(Ventana::ColCabezas), QStringLiteral("5"));
        // The second line is dropped and the note stored again.
        list->setCurrentItem(list->topLevelItem(1));
        hijo<QPushButton>(w, "CmdEliminar")->click();
        // The answer is set before the click because the question is put, and must be answered,
        // while click() is still running.
        s.messages->answer(MsgResult::Yes);
        hijo<QPushButton>(w, "cmdgrabar")->click();
    });
    EXPECT_EQ(modo, kModificacionGrabada);
    EXPECT_EQ(session().modoRemito, kSinModificar);
    EXPECT_TRUE(s.messages->texts().contains(QStringLiteral("Desea Modificar el Ingreso actual")));
    const auto lineas = leerLineas(conn(), id);
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(lineas[0].nTropa, QStringLiteral("T-300"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where ID_Ingreso = ?"), { id }), 1);
    EXPECT_NE(tropa(id, "T-300"), viejo300);
    // The ten heads of T-300 are counted once: the five of the dropped line are gone, and the
    // replaced batch has not been added on top of the old one.
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '4'")), 10);
    EXPECT_EQ(leerRemito(conn(), id)->desProv, QStringLiteral("HACIENDA DEL SUR S.A."));
}

// Each case touches the second batch and leaves the first alone. The note must then count as
// touched, and the one line loaded shows how far the matching got.
TEST_F(Modificar, ANoteWhoseBatchWasTouchedIsRefused)
{
    struct Caso {
        const char* nombre;
        std::function<void(qint64 idDet)> tocar;
    };
    // A small change is enough: one head sold or two moved out of ten. The death takes the whole
    // batch, so a batch with no heads left is covered as well.
    const std::vector<Caso> casos {
        { "vendida",
            [&](qint64 d) { ASSERT_TRUE(grabarEgreso(conn(), TipoRemito::Venta, {}, { pendiente(d, 1) }).isOk()); } },
        { "muerta",
            [&](qint64 d) { ASSERT_TRUE(grabarEgreso(conn(), TipoRemito::Muerte, {}, { pendiente(d, 10) }).isOk()); } },
        { "movida",
            [&](qint64 d) {
                ASSERT_TRUE(grabarCambioCorral(conn(), QDate(2024, 3, 13), { pendiente(d, 2) }, {}).isOk());
            } },
        { "recategorizada",
            [&](qint64 d) {
                pens::CambioCatRow r;
                r.idHac = QStringLiteral("4");
                r.idDet = d;
                r.tropa = QStringLiteral("T-301");
                r.idCatAnt = f.ids().ternero;
                r.idCatNew = f.ids().novillo;
                pens::grabarCambioCategoria(conn(), { r }, QDate(2024, 3, 13), QStringLiteral("x"));
            } },
        { "categoria anotada",
            [&](qint64 d) {
                // Old and new category are the same and the row is written directly, so the batch
                // itself looks unchanged. The mere record of a category change has to make the
                // note count as touched.
                test::insert(conn(), "Cambio_categoria",
                    { { "fecha", QDate(2024, 3, 13) }, { "id_cor", QStringLiteral("4") }, { "id_hac", d },
                        { "id_cat_ant", f.ids().ternero }, { "id_cat_new", f.ids().ternero } });
            } },
        { "pesada",
            [&](qint64 d) {
                // Here too the batch row stays as it was; the weighing recorded against its id is
                // what counts.
                test::insert(
                    conn(), "Pesadas", { { "Fecha", QDate(2024, 3, 13) }, { "Id_hac", d }, { "Kg_Cab", 230 } });
            } },
    };
    for (const Caso& c : casos) {
        // The cases share one feedlot, so every round makes a new note and finds its batch through
        // that note's id. The same batch numbers are still there from earlier rounds.
        const qint64 id = remito({ linea("T-300", 10), linea("T-301", 10) });
        c.tocar(tropa(id, "T-301"));
        const NotaAModificar nota = Cargar_Detalle_Modif(conn(), id);
        EXPECT_FALSE(nota.intacta) << c.nombre;
        // Loading stops at the line that fails.
        ASSERT_EQ(nota.lineas.size(), 1u) << c.nombre;
        EXPECT_EQ(nota.lineas[0].nTropa, QStringLiteral("T-300"));
    }
}

// Two identical lines need two batches. After one is deleted, the batch that remains would fit
// both lines; if it could be matched twice, the note would wrongly pass as intact.
TEST_F(Modificar, EachLineTakesABatchOfItsOwn)
{
    const qint64 id = remito({ linea("T-400", 5), linea("T-400", 5) });
    EXPECT_TRUE(Cargar_Detalle_Modif(conn(), id).intacta);
    conn().execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { tropa(id, "T-400") });
    EXPECT_FALSE(Cargar_Detalle_Modif(conn(), id).intacta);
    // A settled note is never reopened.
    const qint64 otro = remito({ linea("T-401", 5) });
    // The batch of this note is untouched, so the settlement number alone must cause the refusal.
    conn().execute(QStringLiteral("update Remitos_Carne set id_liq = 7 where ID = ?"), { otro });
    EXPECT_FALSE(Cargar_Detalle_Modif(conn(), otro).intacta);
}

// Loading a note does not lock it, so a check made when it was opened can be out of date by the
// time it is stored. The save has to look at the batches again and refuse if they changed.
TEST_F(Modificar, TheSaveChecksTheBatchesAgain)
{
    const qint64 id = remito({ linea("T-300", 10) });
    NotaAModificar nota = Cargar_Detalle_Modif(conn(), id);
    ASSERT_TRUE(nota.intacta);
    // Sold from while the note was open.
    ASSERT_TRUE(grabarEgreso(conn(), TipoRemito::Venta, {}, { pendiente(tropa(id, "T-300"), 4) }).isOk());
    // Passing the id makes this a rewrite of the existing note. Header and lines go back just as
    // they were loaded, so the sale in between is the one possible ground for refusal.
    const auto r = grabarIngreso(conn(), *nota.cabecera, nota.lineas, id);
    ASSERT_TRUE(r.outcome().isRefused());
    EXPECT_EQ(r.outcome().text(), QString::fromLatin1(kMsgRemitoNoModificable));
    // 10 loaded less 4 sold leaves 6: the refused save neither restored the batch to 10 nor
    // removed it.
    EXPECT_EQ(count(QStringLiteral("select cabezas from detalle_rodeos where ID_Ingreso = ?"), { id }), 6);
}

TEST_F(Modificar, TheRefusalShowsTheMatchedLinesThenClosesWithoutWriting)
{
    const qint64 id = remito({ linea("T-300", 10), linea("T-301", 10) });
    ASSERT_TRUE(grabarEgreso(conn(), TipoRemito::Venta, {}, { pendiente(tropa(id, "T-301"), 1) }).isOk());
    // A figure that no recount of pen 4 would give, so it survives only if the refusal writes
    // nothing to the pen. It is set after the sale, leaving just Modificar_Remito between it and
    // the check.
    conn().execute(QStringLiteral("update rodeos set cabezas = 999 where id = '4'"));
    // Counted after the sale as well, so lines stored by the sale are already in the figure.
    const qint64 lineas = count(QStringLiteral("select count(*) from Detalle_Rem_Carne"));
    test::ScriptedServicesScope s;
    // -1 tells a callback that never ran from a list that was shown empty.
    int mostradas = -1;
    const int modo = modificar(id, [&](Ventana& w) { mostradas = hijo<QTreeWidget>(w, "List")->topLevelItemCount(); });
    EXPECT_EQ(modo, kModificacionRechazada);
    EXPECT_EQ(mostradas, 1);
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QString::fromLatin1(kMsgRemitoNoModificable));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(count(QStringLiteral("select cabezas from rodeos where id = '4'")), 999);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Detalle_Rem_Carne")), lineas);
    EXPECT_EQ(session().modoRemito, kSinModificar);
}

// With the weighings table gone, matching the batches raises a database error. The user sees it as
// a message naming the procedure, and the caller gets the same result as for a touched note, not
// an exception.
TEST_F(Modificar, ALoadingErrorRefusesAndCloses)
{
    const qint64 id = remito({ linea("T-300", 10) });
    conn().execute(QStringLiteral("drop table Pesadas"));
    test::ScriptedServicesScope s;
    // The callback presses nothing, so the window has to close by itself; otherwise this call
    // would not return.
    const int modo = modificar(id, [](Ventana&) {});
    EXPECT_EQ(modo, kModificacionRechazada);
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_TRUE(s.messages->last().title.startsWith(QStringLiteral("Error Numero ")));
    EXPECT_TRUE(s.messages->last().text.endsWith(QStringLiteral(" en Procedimiento Cargar_Detalle_Modif")));
    EXPECT_EQ(leerLineas(conn(), id).size(), 1u);
}

// The note keeps a supplier or an activity in the same id_Prov column, so opening it means finding
// out which of the two the id belongs to.
TEST_F(Modificar, AnActivityIsFoundAndADeletedSupplierMustBeChosenAgain)
{
    const qint64 id = remito({ linea("T-300", 10) });
    conn().execute(QStringLiteral("update Remitos_Carne set id_Prov = ?, Des_Prov = 'Recria' where ID = ?"),
        { f.ids().recria, id });
    {
        // The inner block ends the first set of scripted services before the second note is
        // opened, so its messages do not mix with those expected later.
        test::ScriptedServicesScope s;
        const int modo = modificar(id, [&](Ventana& w) {
            auto* c = w.findChild<Contraparte*>();
            EXPECT_TRUE(c->esActividad());
            EXPECT_EQ(c->idActividad(), f.ids().recria);
            hijo<QPushButton>(w, "cmdcancelar")->click();
        });
        // Cancelling gives kModificar, which is neither the stored nor the refused result, so a
        // caller can tell that nothing was done.
        EXPECT_EQ(modo, kModificar);
        EXPECT_TRUE(s.messages->shown.empty());
    }
    const qint64 otro = remito({ linea("T-301", 10) });
    // The note still cites the deleted id. The window then falls back to the activity side with
    // nothing chosen, and a save is stopped until a choice is made.
    conn().execute(QStringLiteral("delete from proveedores where Nro_prov = ?"), { f.ids().haciendaSur });
    test::ScriptedServicesScope s;
    const int modo = modificar(otro, [&](Ventana& w) {
        EXPECT_TRUE(w.findChild<Contraparte*>()->esActividad());
        EXPECT_EQ(s.messages->last().text, QStringLiteral("La actividad no existe o fue eliminado"));
        hijo<QPushButton>(w, "cmdgrabar")->click();
        EXPECT_EQ(s.messages->last().text, QStringLiteral("Especifique la Actividad"));
        hijo<QPushButton>(w, "cmdcancelar")->click();
    });
    EXPECT_EQ(modo, kModificar);
    // Opening, failing to save and cancelling leave the stored note as it was, deleted supplier id
    // included.
    EXPECT_EQ(leerRemito(conn(), otro)->idProv, f.ids().haciendaSur);
    EXPECT_EQ(count(QStringLiteral("select count(*) from detalle_rodeos where ID_Ingreso = ?"), { otro }), 1);
}

// Two suppliers of one name: the note opens with its own, not with the first of that name.
TEST_F(Modificar, TheNotesOwnSupplierOpensAmongSuppliersOfOneName)
{
    const qint64 id = remito({ linea("T-310", 10) });
    const qint64 gemelo = 9001;
    // Copying through a temporary table gives the twin the same value in every column but its
    // number, without listing the columns here. That number must not be in use by another
    // supplier.
    conn().executeScript(QStringLiteral("CREATE TEMP TABLE gemelo AS SELECT * FROM proveedores WHERE Nro_prov = %1;"
                                        "UPDATE gemelo SET Nro_prov = %2;"
                                        "INSERT INTO proveedores SELECT * FROM gemelo;")
                             .arg(f.ids().haciendaSur)
                             .arg(gemelo));
    // The note now belongs to the twin, while the name it stores fits both suppliers. A lookup by
    // name could land on the first one; only the id gives the right answer.
    conn().execute(QStringLiteral("update Remitos_Carne set id_Prov = ? where ID = ?"), { gemelo, id });
    test::ScriptedServicesScope s;
    // Starts at 0 so that the comparison fails if the callback never reaches the window.
    qint64 abierta = 0;
    modificar(id, [&](Ventana& w) {
        abierta = w.findChild<Contraparte*>()->idPersona();
        hijo<QPushButton>(w, "cmdcancelar")->click();
    });
    EXPECT_EQ(abierta, gemelo);
}

} // namespace
