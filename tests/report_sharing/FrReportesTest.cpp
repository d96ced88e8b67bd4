// The library frame over a designer window: list, F5, deletion, download and upload.
#include "report_sharing/ui/FrReportes.h"

#include "SharingFixture.h"

#include "core/cloud/Ajustes.h"
#include "core/cloud/ConsultaNube.h"
#include "core/grid/GridModel.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridItemModel.h"
#include "core/ui/grid/GridView.h"

#include <QPushButton>
#include <QWidget>

using namespace vf;
using namespace vf::report_sharing;
using namespace vf::report_sharing::ui;
using namespace vf::test;

namespace {

// Runs the frame in both modes against global settings that point at the cloud double. The frame
// receives the host, the local connection and two callbacks but no cloud account, so it has to
// find that in the globals.
class Frame : public SharingTest {
protected:
    void SetUp() override
    {
        // The base must come first: it registers the accounts that the settings from ajustes()
        // refer to.
        SharingTest::SetUp();
        const cloud::Ajustes_Nube a = ajustes();
        guardados = cloud::ajustesNube();
        cloud::ajustesNube() = a;
        SharedSettings& s = sharedSettings();
        // Both globals are copied before they are changed. Later tests in the same process would
        // otherwise inherit this double's address and account.
        viejos = s;
        s.Modo_Nube = a.Modo_Nube;
        s.Servidor_Nube = a.Servidor_Nube;
        s.Cliente_Nube = a.Cliente_Nube;
        s.Clave_Nube = a.Clave_Nube;
        // Two roots share id 12 under different accounts, and 13 hangs from account 7's 12, so
        // three stored rows show as two top-level records.
        cargar(QStringLiteral("reportes"),
            { { kCuenta, 12, QStringLiteral("Mío"), QStringLiteral("4"), QString() },
                { kCuenta, 13, QStringLiteral("Sub"), QStringLiteral("4"), QStringLiteral("12") },
                { kOtra, 12, QStringLiteral("Ajeno"), QStringLiteral("4"), QString() } });
        cargar(QStringLiteral("detalle_reporte"),
            { { kOtra, 12, 0, QStringLiteral("Todo"), QStringLiteral("SELECT 1") } });
    }
    void TearDown() override
    {
        cloud::ajustesNube() = guardados;
        sharedSettings() = viejos;
    }
    // The callbacks capture the fixture and read it when called, so a test may change actual after
    // the frame is open and the next upload uses the new value.
    FrReportes* abrir()
    {
        return mostrarReportesServidor(
            &host, c(), [this] { return actual; }, [this] { ++recargas; });
    }
    grid::GridModel& g(FrReportes* fr) { return fr->reportWeb()->model(); }

    // A derived member is destroyed before the base's, so the host window goes before f, whose
    // connection the frame was given.
    QWidget host;
    qint64 actual = 0;
    int recargas = 0;
    cloud::Ajustes_Nube guardados;
    SharedSettings viejos;
};
INSTANTIATE_TEST_SUITE_P(Modos, Frame, ::testing::Values(false, true), modo);

} // namespace

TEST_P(Frame, ListsHidesElimUntilF5AndDeletesOnlyOnYes)
{
    host.resize(900, 600);
    FrReportes* fr = abrir();
    ASSERT_EQ(g(fr).records().size(), 2u);
    EXPECT_EQ(g(fr).records()[0]->text(kWebCliente), QStringLiteral("Velmor SA"));
    EXPECT_EQ(g(fr).records()[0]->childCount(), 1);
    EXPECT_TRUE(g(fr).records()[0]->cell(kWebSel).hasCheckbox());
    EXPECT_FALSE(g(fr).column(kWebElim)->isVisible());
    fr->alternarElim();
    EXPECT_TRUE(g(fr).column(kWebElim)->isVisible());
    fr->alternarElim();
    EXPECT_FALSE(g(fr).column(kWebElim)->isVisible());
    // This third toggle leaves the column visible, so the check after reopening proves that the
    // reload hid it.
    fr->alternarElim();
    EXPECT_EQ(abrir(), fr) << "one frame per designer";
    EXPECT_FALSE(g(fr).column(kWebElim)->isVisible()) << "a reload hides it again";

    nube.limpiarPeticiones();
    // A click on the id column and a "No" on the delete column must both leave the request log
    // empty; the later "Yes" is what removes the row.
    fr->reportweb_ItemButtonClick(g(fr).row(0), kWebId);
    scope.messages->answer(MsgResult::No);
    fr->reportweb_ItemButtonClick(g(fr).row(0), kWebElim);
    EXPECT_TRUE(nube.peticiones().empty());
    EXPECT_EQ(remotas(QStringLiteral("reportes")), 3);
    scope.messages->answer(MsgResult::Yes);
    fr->reportweb_ItemButtonClick(g(fr).row(0), kWebElim);
    // Only account 7's row 12 goes, from 3 rows to 2. "Sub" (7, 13) stays stored, but it is no
    // root, so the reloaded list shows "Ajeno" alone.
    EXPECT_EQ(remotas(QStringLiteral("reportes")), 2);
    ASSERT_EQ(g(fr).records().size(), 1u) << "reloaded";
    EXPECT_EQ(g(fr).records()[0]->text(kWebNombre), QStringLiteral("Ajeno"));
}

TEST_P(Frame, DownloadsTheTickedAndReloadsTheTree)
{
    FrReportes* fr = abrir();
    fr->CmdDescargar_Click();
    EXPECT_EQ(scope.messages->last().text, Mensaje_Sin_Marcados());
    // The reload callback runs even when nothing was ticked, which is why the real download below
    // brings the count to 2.
    EXPECT_EQ(recargas, 1);
    // Ticked in the view, as a click on the box does.
    const grid::Row* ajeno = g(fr).rowOf(g(fr).records()[1].get());
    // The item model addresses view rows, not records, so the record is first turned into its row.
    // Writing the check state through the model must reach the record's own cell.
    const QModelIndex sel = fr->reportWeb()->itemModel()->indexOf(ajeno, g(fr).column(kWebSel));
    ASSERT_TRUE(fr->reportWeb()->itemModel()->flags(sel) & Qt::ItemIsUserCheckable);
    fr->reportWeb()->itemModel()->setData(sel, Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(g(fr).records()[1]->cell(kWebSel).isChecked());
    fr->CmdDescargar_Click();
    EXPECT_EQ(recargas, 2);
    // The local copy carries its owner's company in brackets after the name.
    EXPECT_EQ(
        c().scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE Nombre = 'Ajeno (La Pampa SRL)'")).toInt(), 1);

    // "Subir" takes the designer's current report; none is refused before anything is sent.
    nube.limpiarPeticiones();
    fr->CmdSubir_Click();
    EXPECT_TRUE(nube.peticiones().empty());
    actual = f.ids().repRecetas;
    fr->CmdSubir_Click();
    EXPECT_EQ(scope.messages->last().text, Mensaje_Subida());
    // Three rows were loaded and this upload adds two more, 3 + 2 = 5.
    EXPECT_EQ(remotas(QStringLiteral("reportes")), 5);
}

// With no cloud account set, "Servidor" and "Subir" say so and where to set it, ask nothing of the
// service, and no empty list stays open; an unreachable library is said once and takes the frame
// away too. A refused account keeps the frame, as before.
TEST_P(Frame, NoAccountOrNoServerIsSaidOnceAndNoEmptyListOpens)
{
    host.resize(900, 600);
    SharedSettings& s = sharedSettings();
    // Cleared in the shared settings alone, which is enough for the frame to report a missing
    // account. Each later change to them also takes effect at the next abrir().
    s.Cliente_Nube.clear();
    nube.limpiarPeticiones();
    FrReportes* fr = abrir();
    ASSERT_EQ(scope.messages->shown.size(), 1u);
    EXPECT_EQ(scope.messages->last().text, cloud::Mensaje_Sin_Cuenta());
    EXPECT_TRUE(fr->isHidden());
    actual = f.ids().repRecetas;
    fr->CmdSubir_Click();
    EXPECT_EQ(scope.messages->last().text, cloud::Mensaje_Sin_Cuenta());
    EXPECT_TRUE(nube.peticiones().empty());

    s.Cliente_Nube = QString::number(kCuenta);
    s.Servidor_Nube = QStringLiteral("127.0.0.1:1/zadevizo.php");
    // Nothing should answer at that address, so a short connection limit keeps the test from
    // waiting long.
    cloud::ajustesNube().Segundos_Conexion_Nube = 2;
    scope.messages->shown.clear();
    abrir();
    ASSERT_EQ(scope.messages->shown.size(), 1u) << scope.messages->texts().join(' ').toStdString();
    EXPECT_TRUE(scope.messages->last().text.contains(QStringLiteral("Cargar_Reportes_Web")));
    EXPECT_TRUE(fr->isHidden());

    // The server is made reachable again so that the wrong password is the one thing left to fail.
    s.Servidor_Nube = ajustes().Servidor_Nube;
    s.Clave_Nube = QStringLiteral("mala");
    scope.messages->shown.clear();
    abrir();
    ASSERT_EQ(scope.messages->shown.size(), 1u);
    EXPECT_EQ(scope.messages->last().text, cloud::Mensaje_Cuenta_Rechazada());
    EXPECT_FALSE(fr->isHidden());
}
