// The movement query screen offscreen: "Modificar" through the registry, the deletion's
// question and the print's title.
#include "weighing/ui/FrmConsReg.h"

#include "RegistrosFixture.h"

#include "support/ScriptedServices.h"

#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include <QCheckBox>

using namespace vf;
using namespace vf::weighing;

namespace {

// Drives the movement screen without showing it: a test lists the movements, selects one by its
// type text and calls the button handlers directly. Message boxes are answered by the scripted
// services, and a fake intake screen in the registry stands in for the real one. The tests then
// compare the grid with the database. The list has to be filled before a row can be selected.
class ConsRegPantalla : public test::Registros {
protected:
    // The registered callback refers to local variables of its test, so it must not outlive that
    // test in the registry.
    void TearDown() override { screens().remove(QStringLiteral("FrmIngresoC")); }
    // Searches the top-level records for the type text in column 1 and gives the first match, or
    // nullptr when the type is not listed. The pointer belongs to the model, so fetch it again
    // after each listing.
    grid::Record* fila(weighing::ui::FrmConsReg& w, const QString& tipo)
    {
        for (const auto& r : w.grilla()->model().records())
            if (r->text(1) == tipo)
                return r.get();
        return nullptr;
    }
    void elegir(weighing::ui::FrmConsReg& w, const QString& tipo)
    {
        grid::GridModel& m = w.grilla()->model();
        m.clearSelection();
        m.select(m.rowOf(fila(w, tipo)));
    }
    // Unticking chFec lifts that filter before listing. Sales and weighings come up as well as
    // purchases, and the tests rely on it.
    void soloCompras(weighing::ui::FrmConsReg& w)
    {
        w.findChild<QCheckBox*>(QStringLiteral("chFec"))->setChecked(false);
        w.cmdlistar_Click();
    }
    test::ScriptedServicesScope s;
};

TEST_F(ConsRegPantalla, ModificarHandsTheNoteToTheIntakeScreen)
{
    // A settled purchase may not be modified, so the settlement goes first.
    ASSERT_TRUE(commercial::Borrar_Liquidacion(c(), liquidacion));
    int modo = 0;
    std::vector<std::pair<int, qint64>> vistas;
    // Notes the mode and the record it was opened with, then leaves the mode the test wants
    // behind. Only for 3 does it also change the note, as a save would.
    screens().add(QStringLiteral("FrmIngresoC"), [&](const ScreenRequest& q) {
        vistas.emplace_back(session().modoRemito, q.recordId);
        if (modo == 3)
            c().execute(QStringLiteral("update Remitos_Carne set Remito = '0001-00000099' where ID = ?"), { compra });
        session().modoRemito = modo;
    });
    for (int m : { 2, 1, 3 }) {
        SCOPED_TRACE(m);
        modo = m;
        weighing::ui::FrmConsReg w(c());
        soloCompras(w);
        elegir(w, QStringLiteral("Remito Compra"));
        w.CmdMod_Click();
        ASSERT_EQ(vistas.back(), std::pair(1, compra));
        // The mode is 1 while the intake screen opens and must be back at 0 afterwards, whatever
        // that screen left in the session.
        EXPECT_EQ(session().modoRemito, 0);
        // Only a saved modification lists the movements again.
        EXPECT_EQ(fila(w, QStringLiteral("Remito Compra"))->text(3),
            m == 3 ? QStringLiteral("0001-00000099") : QStringLiteral("0001-00000010"));
    }
    const size_t abiertas = vistas.size();
    weighing::ui::FrmConsReg w(c());
    soloCompras(w);
    elegir(w, QStringLiteral("Remito Venta"));
    w.CmdMod_Click();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("No se permite modificar el movimiento seleccionado"));
    // The number of openings has not grown, so the refusal came before the intake screen was
    // called.
    EXPECT_EQ(vistas.size(), abiertas);
}

TEST_F(ConsRegPantalla, DeletionAsksFirstAndPrintCarriesItsTitle)
{
    weighing::ui::FrmConsReg w(c());
    soloCompras(w);
    elegir(w, QStringLiteral("Pesada"));
    w.CmdEliminar_Click(); // answered No
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea eliminar el registro actual"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Pesadas")), 1);
    s.messages->answer(MsgResult::Yes);
    w.CmdEliminar_Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from Pesadas")), 0);
    EXPECT_EQ(fila(w, QStringLiteral("Pesada")), nullptr);

    QString titulo;
    // The previous handler is kept and put back below, because the new one writes to a local
    // variable.
    auto antes
        = vf::ui::print::setPreviewHandler([&](const QString& t, const vf::ui::print::PreviewRender&) { titulo = t; });
    w.CmdImprimir_Click();
    vf::ui::print::setPreviewHandler(antes);
    EXPECT_FALSE(titulo.isEmpty());
}

} // namespace
