// The mixer-wagon screen offscreen: the add panel, the download panel, the upload's question and
// the print.
#include "readings/ui/FrmMixers.h"

#include "readings/Mixers.h"

#include "SucesosFixture.h"

#include "core/cloud/Ajustes.h"
#include "core/db/Connection.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

// Operates the mixers screen through its widgets, found by object name, and checks three places:
// the grid, the local table and the cloud double. The account goes into the shared settings and
// one mixer into the database before the screen is built. Questions go to the recorded message
// service, where an answer must be queued before the click that asks; with none queued the
// question counts as "No". The suite runs in both cloud modes.
class PantallaMixers : public SucesosTest {
protected:
    void SetUp() override
    {
        SucesosTest::SetUp();
        resetSharedSettings();
        // The same account is written to the cloud settings and to the shared settings, so both
        // hold it when the screen is built.
        const cloud::Ajustes_Nube a = ajustes();
        cloud::ajustesNube() = a;
        SharedSettings& s = sharedSettings();
        s.Modo_Nube = a.Modo_Nube;
        s.Servidor_Nube = a.Servidor_Nube;
        s.Cliente_Nube = a.Cliente_Nube;
        s.Clave_Nube = a.Clave_Nube;
        // The tests start from this single row: "Local" is what the first list shows and why
        // locales() begins at 1.
        ASSERT_TRUE(Agregar_Mixer(f.conn(), { 0, QStringLiteral("AA"), QStringLiteral("Local"), 1, 1, 8000 }));
        pantalla = std::make_unique<readings::ui::FrmMixers>(f.conn());
        pantalla->show();
    }
    void TearDown() override
    {
        // The screen goes first, while the connection and settings it was built with are still in
        // place.
        pantalla.reset();
        cloud::ajustesNube() = {};
        resetSharedSettings();
    }
    // The name must be the widget's object name and W its class: findChild gives null otherwise,
    // and click and escribir use the result directly.
    template <class W> W* find(const char* name) { return pantalla->findChild<W*>(QString::fromLatin1(name)); }
    void click(const char* b) { find<QPushButton>(b)->click(); }
    // setText clears QLineEdit's modified flag, so the screen's check for unsaved typing has to
    // look at something else, such as the text.
    void escribir(const char* campo, const char* texto) { find<QLineEdit>(campo)->setText(QString::fromUtf8(texto)); }
    // Reads the grid, not the table; compared with locales() it tells a listed mixer from a stored
    // one.
    QStringList nombres() const
    {
        QStringList out;
        for (const auto& r : pantalla->report()->model().records())
            out << r->text(ItMixNombre);
        return out;
    }
    int locales() { return int(f.conn().scalar(QStringLiteral("select count(*) from mixers")).toInt()); }

    std::unique_ptr<readings::ui::FrmMixers> pantalla;
};

TEST_P(PantallaMixers, AgregarPresetsTheNumbersAndAskesBeforeItStores)
{
    EXPECT_EQ(pantalla->windowTitle(), QStringLiteral("Mixers Pertenecientes a su Empresa"));
    EXPECT_EQ(nombres(), QStringList { "Local" });
    // Text left in the field shows that "Agregar" clears the name instead of keeping the last one.
    escribir("TxtNom", "resto de antes");
    click("cmdagregar");
    EXPECT_TRUE(find<QFrame>("FrAg")->isVisible());
    EXPECT_EQ(find<QLineEdit>("TxtNom")->text(), QString());
    EXPECT_EQ(find<QLineEdit>("txtcal")->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLineEdit>("txtpeso")->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLineEdit>("txttara")->text(), QStringLiteral("8000"));

    // Name and address are still empty here, so the presets alone do not pass the required-fields
    // check.
    click("cmdgrabar");
    EXPECT_EQ(services.messages->last().text,
        QStringLiteral("Todos los campos son requeridos, completelos antes de Guardar"));
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Guardar Mixer"));

    escribir("TxtNom", "Nuevo");
    escribir("TxtDir", "BB");
    // Differs from the preset 1, so the value read back below can only come from the typed text.
    escribir("txtcal", "1.04");
    click("cmdgrabar"); // No
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Desea Agregar el Mixer actual"));
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Agregar"));
    EXPECT_EQ(locales(), 1);
    // The fields survive the "No", so the second click stores the same mixer without typing it
    // again.
    services.messages->answer(MsgResult::Yes);
    click("cmdgrabar");
    EXPECT_EQ(nombres(), (QStringList { "Local", "Nuevo" }));
    EXPECT_DOUBLE_EQ(
        f.conn().scalar(QStringLiteral("select calibracion from mixers where nombre = 'Nuevo'")).toDouble(), 1.04);
    EXPECT_FALSE(find<QFrame>("FrAg")->isVisible());
}

TEST_P(PantallaMixers, CancelarOfTheDownloadBringsTheLocalListBack)
{
    nube.cargar(QStringLiteral("mixers"), { { kCliente, QStringLiteral("ZZ"), QStringLiteral("Nube"), 1, 1, 1, 0 } });
    click("CmdDescargar");
    EXPECT_EQ(nombres(), QStringList { "Nube" });
    EXPECT_TRUE(find<QFrame>("FrDesFin")->isVisible());
    // Adding stays disabled while the downloaded list waits for its save or cancel.
    EXPECT_FALSE(find<QPushButton>("cmdagregar")->isEnabled());
    click("CmdCan");
    EXPECT_EQ(nombres(), QStringList { "Local" });
    EXPECT_FALSE(find<QFrame>("FrDesFin")->isVisible());

    click("CmdDescargar");
    click("CmdGua");
    EXPECT_EQ(nombres(), QStringList { "Nube" });
    // Still 1, not 2: the saved download takes the place of "Local" instead of joining it.
    EXPECT_EQ(locales(), 1);
    EXPECT_NE(pantalla->report()->model().record(0)->value(ItMixId).toLongLong(), 0);
}

TEST_P(PantallaMixers, ADownloadWithoutRowsKeepsTheLocalListSoSubirCannotEmptyTheCloud)
{
    // The double holds no mixers, so the download comes back empty; with the save panel hidden,
    // that empty result cannot be stored over the local list.
    click("CmdDescargar");
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(nombres(), QStringList { "Local" });
    EXPECT_FALSE(find<QFrame>("FrDesFin")->isVisible());
}

TEST_P(PantallaMixers, SubirAsksFirstAndTellsItsSuccess)
{
    // The unanswered question leaves the cloud at 0 mixers; after the "Yes" below, the one local
    // mixer makes it 1.
    click("CmdEnviar"); // No
    EXPECT_TRUE(services.messages->last().text.startsWith(QStringLiteral("va a proceder a reemplazar los mixer")));
    EXPECT_EQ(nube.contar(QStringLiteral("mixers")), 0);
    services.messages->answer(MsgResult::Yes);
    click("CmdEnviar");
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Los datos fueron enviados exitosamente"));
    EXPECT_EQ(nube.contar(QStringLiteral("mixers")), 1);
}

TEST_P(PantallaMixers, ThePrintHasItsTitleTheCompanyAndToday)
{
    // Set before the options are built and the grid is drawn, so that the company line has a name
    // to show.
    sharedSettings().Empresa_Denominacion = QStringLiteral("Feedlot SA");
    const grid::PrintOptions o = readings::ui::FrmMixers::opcionesImpresion();
    print::RecordingBackend rec;
    print::PrintCanvas canvas(rec);
    EXPECT_GE(grid::renderGrid(pantalla->report()->model(), canvas, o), 1);
    const QStringList t = rec.texts(1);
    // value(0) gives an empty string when nothing was drawn, so that case fails as a mismatch
    // instead of an index error.
    EXPECT_EQ(t.value(0), QStringLiteral("Mixers"));
    EXPECT_TRUE(t.contains(QStringLiteral("Local")));
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const QString& s) { return s.startsWith("Feedlot SA - "); }));
    // The expected date is fixed, so it depends on the test's clock and not on the day the suite
    // runs.
    EXPECT_TRUE(t.contains(QStringLiteral("Velmor FeedLot - 15/03/2024")));
    EXPECT_TRUE(o.headerFont.bold());
    EXPECT_EQ(o.headerFont.pointSize(), 12);
}

// A mixer typed into the add panel and not stored: Escape and the close box ask, "No" keeps it.
// The list alone, the panel as "Agregar" preset it, and the panel after "Cancelar" close at once.
TEST_P(PantallaMixers, LeavingAMixerBeingTypedAsks)
{
    // The messages are counted from here, so each check below speaks only of the questions this
    // test causes.
    const size_t antes = services.messages->shown.size();
    EXPECT_TRUE(pantalla->close());
    pantalla->show();
    click("cmdagregar");
    EXPECT_TRUE(pantalla->close());
    EXPECT_EQ(services.messages->shown.size(), antes);

    pantalla->show();
    escribir("TxtNom", "Nuevo");
    // The key goes to the focused field and not to the window, as when a user presses Escape while
    // typing.
    QTest::keyClick(find<QLineEdit>("TxtNom"), Qt::Key_Escape);
    EXPECT_TRUE(pantalla->isVisible());
    ASSERT_EQ(services.messages->shown.size(), antes + 1);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    // close() returns false when the window refuses to close; this is the second question, again
    // answered "No".
    EXPECT_FALSE(pantalla->close());
    EXPECT_EQ(find<QLineEdit>("TxtNom")->text(), QStringLiteral("Nuevo"));

    click("cmdcancelar");
    EXPECT_TRUE(pantalla->close());
    // The two questions are those of Escape and of the refused close; closing after "Cancelar"
    // adds none.
    EXPECT_EQ(services.messages->shown.size(), antes + 2);
}

INSTANTIATE_TEST_SUITE_P(Cloud, PantallaMixers, ::testing::Values(false, true), modo);

} // namespace
