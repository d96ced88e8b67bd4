// The leftovers window offscreen, on the small feedlot, with scripted messages.
#include "bunks/ui/FrmSobrantes.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/ui/grid/GridView.h"

#include "pens/ConteoStockCarne.h"

#include <QFrame>

#include <gtest/gtest.h>

using namespace vf;
using vf::bunks::ui::FrmSobrantes;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Column positions in the leftovers grid, used both to read cells and as the button column handed
// to Report_ItemButtonClick. A change in the grid's column order has to be repeated here.
enum { IId = 0, IDescripcion, IMs, INuevo, IEliminar, ICorrales };

// The scripted services are declared before the feedlot, so they are in place while it is built
// and outlive it. The windows are locals of the test bodies and are gone before both.
class VentanaSobrantes : public ::testing::Test {
protected:
    std::unique_ptr<FrmSobrantes> abrir() { return std::make_unique<FrmSobrantes>(f.conn()); }
    // The index counts leftover records, not rows on screen. Tests ask again after an addition or
    // a deletion instead of keeping the pointer.
    static grid::Row* fila(FrmSobrantes& w, int i) { return w.report()->model().record(i)->row(); }
    static grid::GridModel& g(FrmSobrantes& w) { return w.report()->model(); }
    int contar(const QString& sql, const QVariantList& p = {}) { return f.conn().scalar(sql, p).toInt(); }
    int sobrantes() { return contar(QStringLiteral("select count(*) from alimentos where sobrante <> 0")); }
    int corrales(qint64 id)
    {
        return contar(QStringLiteral("select count(*) from sobrantes_x_rodeos where id_sobrante = ?"), { id });
    }
    // Flips the tick instead of setting it: a pen already ticked is unticked. A pen name that is
    // not in the panel changes nothing, so the caller's later count has to catch a typing slip.
    void tildar(FrmSobrantes& w, const QString& rodeo)
    {
        grid::GridModel& c = w.reportC()->model();
        for (int i = 0; i < c.rowCount(); ++i)
            if (c.row(i)->record()->text(0) == rodeo)
                c.toggleCheck(c.row(i), 0);
    }
    test::ScriptedServicesScope svc;
    Feedlot f;
};

TEST_F(VentanaSobrantes, WithoutLeftoversOneNewRowAndItsDryMatterEdits)
{
    auto w = abrir();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sobrantes"));
    ASSERT_EQ(g(*w).recordCount(), 1);
    grid::Record* r = g(*w).record(0);
    EXPECT_EQ(r->text(IId), QStringLiteral("999"));
    EXPECT_EQ(r->text(IDescripcion), QString());
    EXPECT_EQ(r->text(IMs), QStringLiteral("1"));
    EXPECT_TRUE(w->frRod()->isHidden());

    // The cases run in order on the same row. A refused entry puts back the value before it, here
    // the initial 1, while 88 is above 1 and is taken as a percentage: 88 / 100 = 0.88.
    const struct {
        const char* typed;
        const char* shown; // after the edit
        bool message;
    } cases[] = { { "0", "1", true }, { "abc", "1", true }, { "0.5", "0,50", false }, { "88", "0,88", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, so that the size below counts the messages of this edit alone.
        svc.messages->shown.clear();
        g(*w).editValue(fila(*w, 0), IMs, QString::fromLatin1(c.typed));
        EXPECT_EQ(r->text(IMs), QString::fromLatin1(c.shown));
        EXPECT_EQ(svc.messages->shown.size(), c.message ? 1u : 0u);
    }
    // The row holds 0.88 by now and the refused 0 must leave it so, which the value saved at the
    // end confirms.
    g(*w).editValue(fila(*w, 0), IMs, QStringLiteral("0"));
    EXPECT_EQ(svc.messages->last().text, bunks::kSinMs);
    EXPECT_EQ(svc.messages->last().icon, MsgIcon::Exclamation);

    g(*w).editValue(fila(*w, 0), IDescripcion, QStringLiteral("Sobrante Silo"));
    w->cmdgrabar_Click();
    EXPECT_EQ(w->accionCierre(), QStringLiteral("grabar"));
    EXPECT_DOUBLE_EQ(
        f.conn().scalar(QStringLiteral("select ms from alimentos where descripcion = 'Sobrante Silo'")).toDouble(),
        0.88);
}

TEST_F(VentanaSobrantes, NewRowsWithoutDescriptionOrDryMatter)
{
    auto w = abrir();
    w->Report_ItemButtonClick(fila(*w, 0), INuevo);
    ASSERT_EQ(g(*w).recordCount(), 2);
    // The first without a description, the second with one but its "MS" emptied.
    g(*w).editValue(fila(*w, 1), IDescripcion, QStringLiteral("Vacio"));
    // Unlike a typed 0, an emptied cell is accepted without a message; the lack of dry matter
    // comes up at Grabar.
    g(*w).editValue(fila(*w, 1), IMs, QString());
    EXPECT_EQ(g(*w).record(1)->text(IMs), QString());
    EXPECT_TRUE(svc.messages->shown.empty());
    w->cmdgrabar_Click();
    EXPECT_EQ(svc.messages->last().text, bunks::kSinMs);
    EXPECT_TRUE(w->accionCierre().isEmpty()) << "the window stays open";
    // Grabar stores neither row, not even the one that has its dry matter.
    EXPECT_EQ(sobrantes(), 0);
}

TEST_F(VentanaSobrantes, ADeletionTakesEffectOnlyThroughGrabar)
{
    const qint64 id = f.addSobrante(QStringLiteral("Sobrante Silo"), 0.25, { QStringLiteral("1") });
    {
        // The inner block destroys the first window before the second one opens, so the second has
        // to load its rows from the database again.
        auto w = abrir();
        EXPECT_EQ(g(*w).record(0)->text(IMs), QStringLiteral("0,25"));
        EXPECT_EQ(g(*w).record(0)->childCount(), 1);
        w->Report_ItemButtonClick(fila(*w, 0), IEliminar);
        // The row leaves the grid at once, but the database still has it after Cancelar.
        EXPECT_EQ(g(*w).recordCount(), 0);
        w->cmdcancelar_Click();
    }
    EXPECT_EQ(sobrantes(), 1);
    auto w = abrir();
    w->Report_ItemButtonClick(fila(*w, 0), IEliminar);
    w->cmdgrabar_Click();
    EXPECT_EQ(sobrantes(), 0);
    // The pen links go together with the leftover, so none is left pointing at a missing row.
    EXPECT_EQ(corrales(id), 0);
}

TEST_F(VentanaSobrantes, ALeftoverOfAPlannedTripIsNotDeleted)
{
    const qint64 id = f.addSobrante(QStringLiteral("Sobrante Silo"), 0.25, {});
    // Ties the leftover to tomorrow's trip, which is what makes the deletion be refused.
    test::insert(
        f.conn(), "viajes_sobrantes", { { "id_viaje", f.ids().viajeManana }, { "id_sob", id }, { "porc", 5.0 } });
    auto w = abrir();
    w->Report_ItemButtonClick(fila(*w, 0), IEliminar);
    EXPECT_EQ(g(*w).recordCount(), 1);
    ASSERT_EQ(svc.messages->shown.size(), 1u);
    EXPECT_TRUE(svc.messages->last().text.contains(QStringLiteral("Viaje planificado")));
    // The refused row was not marked for deletion either: a later Grabar keeps it.
    w->cmdgrabar_Click();
    EXPECT_EQ(sobrantes(), 1);
}

TEST_F(VentanaSobrantes, ThePenPanelStartsFromTheLeftoversPens)
{
    const qint64 id
        = f.addSobrante(QStringLiteral("Sobrante Silo"), 0.25, { QStringLiteral("1"), QStringLiteral("2") });
    const qint64 otro = f.addSobrante(QStringLiteral("Sobrante Maiz"), 0.8, { QStringLiteral("3") });
    auto w = abrir();
    w->Report_ItemButtonClick(fila(*w, 0), ICorrales);
    EXPECT_FALSE(w->frRod()->isHidden());
    grid::GridModel& c = w->reportC()->model();
    ASSERT_EQ(c.rowCount(), 4);
    int tildados = 0;
    for (int i = 0; i < c.rowCount(); ++i)
        tildados += c.row(i)->record()->cell(0).isChecked() ? 1 : 0;
    // Of the four pens, the two linked to this leftover come ticked; pen 3, which belongs to the
    // other one, does not.
    EXPECT_EQ(tildados, 2);
    // Pen 4 was unticked, so this adds it: 2 + 1 = 3 child rows once the panel is accepted.
    tildar(*w, QStringLiteral("4"));
    w->PushButton1_Click();
    EXPECT_TRUE(w->frRod()->isHidden());
    EXPECT_EQ(g(*w).record(0)->childCount(), 3);

    // The other one's only pen unticked: no pens at all.
    w->Report_ItemButtonClick(fila(*w, 1), ICorrales);
    tildar(*w, QStringLiteral("3"));
    w->PushButton1_Click();
    // Accepting the panel changes the grid's child rows and leaves the table with the two original
    // links.
    EXPECT_EQ(corrales(id), 2) << "nothing written before Grabar";
    w->cmdgrabar_Click();
    EXPECT_EQ(corrales(id), 3);
    EXPECT_EQ(corrales(otro), 0);
}

TEST_F(VentanaSobrantes, WorkOfTheMainWindowWhileItIsOpenStaysAfterCancelar)
{
    auto w = abrir();
    // Three days, so that the daily fattening has something to bring up to date and its date
    // differs from the starting one.
    svc.clock->advanceSecs(3 * 86400);
    ASSERT_TRUE(pens::Calcular_Engorde_Diario(f.conn()));
    // Both share one connection, so a window that kept a transaction open would undo the fattening
    // here.
    w->cmdcancelar_Click();
    EXPECT_EQ(f.conn()
                  .scalar(QStringLiteral("select Actualizado from detalle_rodeos where ID_det = ?"), { f.ids().t101 })
                  .toDate(),
        Feedlot::kDia.addDays(3));
}

} // namespace
