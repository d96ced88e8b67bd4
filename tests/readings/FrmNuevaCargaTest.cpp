// The corrections on the review screen and the unplanned-lines screens, offscreen against the
// double: the menu, the map and delete buttons, the push's caption, and the loads and discharges
// screens' saves with their targets.
#include "readings/LecturaViaje.h"
#include "readings/ui/FrmNuevaDescarga.h"
#include "readings/ui/FrmSucesos.h"

#include "core/cloud/Ajustes.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include "SucesosFixture.h"

#include <QApplication>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

// Works the review screen and the unplanned-lines screens by calling their slots and editing grid
// cells, as the user's clicks and typing would. A test first loads trips into the cloud double,
// then abrirSucesos downloads them into the grid, and linea and fila find the rows to act on.
// Results are checked in the recorded messages, the cloud double and the local tables. The
// settings and the session are shared by the whole process, so they are put back after each test.
class PantallasNuevas : public SucesosTest {
protected:
    void SetUp() override
    {
        SucesosTest::SetUp();
        resetSharedSettings();
        usar(ajustes());
    }
    void TearDown() override
    {
        sucesos.reset();
        cloud::ajustesNube() = {};
        resetSharedSettings();
        // The map address lives in the global session, so one left here would reach the next test.
        session().mapaWeb.clear();
    }
    // The download runs at once, so the trips must already be in the double. The fixture owns the
    // screen: the reference is good until the next call or TearDown.
    readings::ui::FrmSucesos& abrirSucesos()
    {
        sucesos = std::make_unique<readings::ui::FrmSucesos>(f.conn());
        sucesos->show();
        sucesos->CmdDescargar_Click();
        return *sucesos;
    }
    grid::Row* fila(const grid::Record* r) { return sucesos->report()->model().rowOf(r); }
    // Searches the grid as it is now, and gives null when the trip is not listed. Tests call it
    // again after each download or delete instead of keeping the pointer, because those change the
    // grid's records.
    const grid::Record* linea(qint64 viaje, int i)
    {
        for (const auto& r : sucesos->report()->model().records())
            if (Id_Viaje(*r) == viaje)
                return r->child(i);
        return nullptr;
    }
    // Types a line into a lines screen: the name picked from its list, then the kilos.
    static void tipear(readings::ui::FrmNuevaCarga& p, int fila, const QString& nombre, const QString& kilos,
        const QString& hora = QStringLiteral("830"))
    {
        grid::GridModel& m = p.report()->model();
        grid::Row* row = m.row(fila);
        // A fatal assertion leaves only the function it is in, so tipear must return void, and the
        // calling test goes on after a failure here.
        ASSERT_TRUE(row);
        // An empty hora leaves the time cell untouched, which is how a line without a time is
        // made.
        if (!hora.isEmpty())
            m.editValue(row, 1, hora);
        m.editValue(row, 2, nombre);
        m.editValue(row, 3, kilos);
    }
    // Counts the lines with estado 'X', the mark of the lines saved by these screens. The table
    // name is put in with arg because an SQL parameter cannot stand for a table.
    int locales(const QString& tabla)
    {
        return f.conn().scalar(QStringLiteral("select count(*) from %1 where estado = 'X'").arg(tabla)).toInt();
    }

    std::unique_ptr<readings::ui::FrmSucesos> sucesos;
};

INSTANTIATE_TEST_SUITE_P(Modos, PantallasNuevas, ::testing::Values(false, true), modo);

} // namespace

// "Nueva Carga" on a discharge row shows the positioning message and opens nothing; on a trip row
// it opens the loads screen for that trip with the target "nube".
TEST_P(PantallasNuevas, TheMenuOpensTheLinesScreenOnATripOnly)
{
    viajeSimple(2001);
    readings::ui::FrmSucesos& s = abrirSucesos();
    grid::GridModel& m = s.report()->model();
    // Child 0 of a simple trip is its load and child 1 its discharge.
    m.selectOnly(fila(linea(2001, 1)));
    s.mnunc_Click();
    EXPECT_EQ(
        services.messages->last().text, QStringLiteral("debe posicionarse en un viaje no en una carga o descarga"));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Exclamation);

    m.selectOnly(m.rowOf(m.record(0)));
    QString viaje, destino, titulo;
    // The menu click does not return until the lines screen closes, so this is queued beforehand
    // and runs inside that screen's event loop. The target has to be read here, since closing
    // clears it, and reject() is what lets mnunc_Click return.
    QTimer::singleShot(0, [&] {
        readings::ui::FrmNuevaCarga& c = s.nuevaCarga();
        viaje = c.viajeActual();
        destino = c.destinoGuardado();
        titulo = c.windowTitle();
        c.reject();
    });
    s.mnunc_Click();
    EXPECT_EQ(viaje, QStringLiteral("2001"));
    EXPECT_EQ(destino, QStringLiteral("nube"));
    EXPECT_EQ(titulo, QStringLiteral("Nueva Carga No Programada"));
    EXPECT_EQ(s.nuevaCarga().destinoGuardado(), QString()) << "closing clears the target";
    EXPECT_EQ(s.nuevaCarga().viajeActual(), QStringLiteral("2001")) << "the trip stays";
}

// The map button: no position gives the message; a position reaches the desktop encoded.
TEST_P(PantallasNuevas, TheMapButton)
{
    viajeSimple(2001);
    // The simple trip already has children 0 and 1, so this discharge is child 2 and the next one
    // child 3. A lone comma counts as no position.
    descarga({ .viaje = 2001, .rodeo = 2, .nombre = QStringLiteral("Corral 2"), .gps = QStringLiteral(",") });
    // The space and the "&" are there to test the encoding: a raw "&" would end the q parameter
    // and cut the position to its first half.
    descarga(
        { .viaje = 2001, .rodeo = 3, .nombre = QStringLiteral("Corral 3"), .gps = QStringLiteral("-36.7 & -59.8") });
    session().mapaWeb = QStringLiteral("https://mapas.example.com/buscar");
    readings::ui::FrmSucesos& s = abrirSucesos();
    s.Report_ItemButtonClick(fila(linea(2001, 2)), CeldaDescarga::Gps);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("No se registro la posicion satelital"));
    EXPECT_TRUE(services.desktop->opened.isEmpty());
    s.Report_ItemButtonClick(fila(linea(2001, 3)), CeldaDescarga::Gps);
    ASSERT_EQ(services.desktop->opened.size(), 1);
    const QUrl url(services.desktop->opened[0]);
    EXPECT_TRUE(services.desktop->opened[0].startsWith(QStringLiteral("https://mapas.example.com/buscar?q=")));
    EXPECT_FALSE(services.desktop->opened[0].contains(QLatin1Char(' ')));
    // Decoding the query must give back the whole position, which shows that nothing was lost or
    // encoded twice.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("-36.7 & -59.8"));
}

// The delete asks first: No sends nothing; Yes deletes in the cloud and in the grid.
TEST_P(PantallasNuevas, DeleteAsksFirst)
{
    viajeSimple(2001);
    readings::ui::FrmSucesos& s = abrirSucesos();
    // Queued before the button call, because the question is asked and answered inside it.
    services.messages->answer(MsgResult::No);
    s.Report_ItemButtonClick(fila(linea(2001, 0)), CeldaCarga::Suceso);
    EXPECT_TRUE(services.messages->last().text.startsWith(QStringLiteral("¿Esta seguro de eliminar el registro?")));
    EXPECT_EQ(services.messages->last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(nube.contar(QStringLiteral("lectura_carga_feed")), 1);
    services.messages->answer(MsgResult::Yes);
    // The row is looked up again for the second try; the load is still child 0 because the "No"
    // left the grid as it was.
    s.Report_ItemButtonClick(fila(linea(2001, 0)), CeldaCarga::Suceso);
    EXPECT_EQ(nube.contar(QStringLiteral("lectura_carga_feed")), 0);
    // Two lines less the deleted load leaves the discharge.
    EXPECT_EQ(s.report()->model().record(0)->childCount(), 1);
}

// A kilo edit turns "Grabar" into "Actualizar"; the click pushes, downloads again and reads
// "Grabar" with the cloud's values.
TEST_P(PantallasNuevas, ThePushThroughTheSaveButton)
{
    viajeSimple(2001);
    readings::ui::FrmSucesos& s = abrirSucesos();
    grid::GridModel& m = s.report()->model();
    ASSERT_TRUE(m.editValue(fila(linea(2001, 0)), CeldaCarga::KgReal, QStringLiteral("695")));
    // "XX" marks a load edited here and not yet pushed; after the push and the new download it
    // reads "X".
    EXPECT_EQ(linea(2001, 0)->text(CeldaCarga::Suceso), QStringLiteral("XX"));
    EXPECT_EQ(s.botonGrabar()->text(), QStringLiteral("Actualizar"));
    s.botonGrabar()->click();
    EXPECT_EQ(s.botonGrabar()->text(), QStringLiteral("Grabar"));
    EXPECT_EQ(linea(2001, 0)->text(CeldaCarga::Suceso), QStringLiteral("X"));
    EXPECT_EQ(Entero_Celda(linea(2001, 0)->value(CeldaCarga::KgReal)), 695);
    // The trip has this one load, so its real kilos follow the edit and become 695 too.
    EXPECT_EQ(Entero_Celda(m.record(0)->value(CeldaViaje::KgReal)), 695);
    // The push changes the cloud alone: a trip that was only downloaded must not appear in the
    // local table.
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from lectura_viajes where id = 2001")).toInt(), 0)
        << "nothing local";
}

// The loads screen: the rules on the cells, the footer after a row is deleted, and a "nube" save
// that closes without reporting "cargar".
TEST_P(PantallasNuevas, TheLoadsScreen)
{
    viaje({ .id = 3001 });
    readings::ui::FrmNuevaCarga p(f.conn());
    p.setViajeActual(QStringLiteral("3001"));
    p.setDestinoGuardado(QStringLiteral("nube"));
    p.show();
    grid::GridModel& m = p.report()->model();
    // The screen opens with one line ready to fill, so row 0 can be typed into without calling
    // Uno_Nuevo.
    ASSERT_EQ(m.recordCount(), 1);
    tipear(p, 0, QStringLiteral("Silo"), QStringLiteral("12.4"));
    // The typed "830" becomes a full time, and 12.4 kilos become the whole number 12.
    EXPECT_EQ(m.record(0)->text(1), QStringLiteral("08:30"));
    EXPECT_EQ(m.record(0)->text(3), QStringLiteral("12"));
    // Column 8 holds the id of the feed picked by name.
    EXPECT_EQ(m.record(0)->text(8), QString::number(f.ids().silo));
    // A negative amount is refused by the edit itself, with a message, before any save.
    EXPECT_FALSE(m.editValue(m.row(0), 3, QStringLiteral("-5")));
    EXPECT_EQ(m.record(0)->text(3), QStringLiteral("12")) << "the cell keeps its value";
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Exclamation);
    p.Uno_Nuevo();
    tipear(p, 1, QStringLiteral("Maiz"), QStringLiteral("1000"));
    // 12 + 1000 = 1012, shown with a dot for the thousands.
    EXPECT_EQ(m.column(3)->footerText(), QStringLiteral("1.012"));
    m.removeRow(m.row(1));
    // The row was taken out through the model, so the total is worked out again here: 1012 - 1000
    // = 12.
    p.Sumar();
    EXPECT_EQ(m.column(3)->footerText(), QStringLiteral("12"));

    p.cmdgrabar_Click();
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Carga guardada Exitosamente"));
    EXPECT_FALSE(p.isVisible());
    // With the target "nube" the trip's number stays, where a local save puts "cargar" in its
    // place.
    EXPECT_EQ(p.viajeActual(), QStringLiteral("3001"));
    EXPECT_EQ(p.destinoGuardado(), QString());
    EXPECT_EQ(nube.contar(QStringLiteral("lectura_carga_feed")), 1);
    EXPECT_EQ(locales(QStringLiteral("lectura_carga")), 0);
}

// "ambas" with a wrong cloud password: the account message, then the local success, which says
// the lines stayed here; a trip made here (negative id) skips the cloud.
TEST_P(PantallasNuevas, BothTargets)
{
    struct Caso {
        const char* nombre;
        const char* viaje;
        bool claveMala;
    };
    for (const Caso& k : { Caso { "clave", "1001", true }, Caso { "negativo", "-1", false } }) {
        SCOPED_TRACE(k.nombre);
        // The negative trip has to exist in the local table before lines are added to it.
        if (QString::fromLatin1(k.viaje).toLongLong() < 0)
            readings::Agregar_Lectura_Viaje(f.conn(), { .id = -1 });
        // The wrong password is given in the form of the mode under test, so both connections meet
        // the refusal.
        usar(k.claveMala ? (odbc() ? nube.ajustesOdbc(kCliente, QStringLiteral("otra"))
                                   : nube.ajustesWeb(kCliente, QStringLiteral("otra")))
                         : ajustes());
        services.messages->shown.clear();
        readings::ui::FrmNuevaCarga p(f.conn());
        p.setViajeActual(QString::fromLatin1(k.viaje));
        p.setDestinoGuardado(QStringLiteral("ambas"));
        p.show();
        tipear(p, 0, QStringLiteral("Silo"), QStringLiteral("50"));
        // Both cases share one database, and the first leaves its line there, so the check is for
        // one more line and not for a fixed count.
        const int antes = locales(QStringLiteral("lectura_carga"));
        p.cmdgrabar_Click();
        QStringList textos = services.messages->texts();
        if (k.claveMala) {
            // Makes sure that the index size() - 2 below exists; the refusal has to come just
            // before the final success message.
            ASSERT_GE(textos.size(), 2);
            EXPECT_EQ(textos[textos.size() - 2], cloud::Mensaje_Cuenta_Rechazada());
        }
        EXPECT_TRUE(textos.last().startsWith(QStringLiteral("Carga guardada Exitosamente solo en esta computadora")))
            << textos.last().toStdString();
        // "cargar" replaces the trip's number to tell the opener that loads were stored locally.
        EXPECT_EQ(p.viajeActual(), QStringLiteral("cargar"));
        EXPECT_EQ(locales(QStringLiteral("lectura_carga")), antes + 1);
        EXPECT_EQ(nube.contar(QStringLiteral("lectura_carga_feed")), 0);
    }
}

// The discharges screen: the pen list, a local save reporting "descargar" and the pen's data.
TEST_P(PantallasNuevas, TheDischargesScreen)
{
    // No target is set, so the save stays local and a second run in the other mode would repeat
    // it.
    if (odbc())
        GTEST_SKIP() << "local only";
    readings::ui::FrmNuevaDescarga p(f.conn());
    p.setViajeActual(QStringLiteral("1001"));
    p.show();
    // The pen list sits in column 2, where the loads screen has its feeds, and so tipear works on
    // both screens.
    const grid::Column* corral = p.report()->model().column(2);
    ASSERT_TRUE(corral);
    EXPECT_EQ(corral->caption(), QStringLiteral("Corral"));
    ASSERT_EQ(corral->entries().size(), 4u);
    EXPECT_EQ(corral->entries()[0].caption, QStringLiteral("Corral 1"));
    tipear(p, 0, QStringLiteral("Corral 2"), QStringLiteral("75"), QString()); // no time
    p.cmdgrabar_Click();
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Descarga guardada Exitosamente"));
    EXPECT_EQ(p.viajeActual(), QStringLiteral("descargar"));
    // Pen 2 has 50 heads in the small feedlot; the query below checks that the saved line carries
    // the same number.
    EXPECT_EQ(p.cabezasCorral(), 50);
    // The one row found must have a null Hora, so a time left empty is stored as null and not as
    // midnight or blank text.
    EXPECT_EQ(f.conn()
                  .scalar(QStringLiteral("select count(*) from lectura_descarga where estado = 'X' and Hora is null "
                                         "and Cabezas = 50"))
                  .toInt(),
        1);
}

// "Imprimir": the grid's preview under the header "Listado de Sucesos", with the company line
// and the product name in the footer.
TEST_P(PantallasNuevas, ThePrint)
{
    if (odbc())
        GTEST_SKIP() << "one mode is enough";
    viajeSimple(2001);
    SharedSettings& s = sharedSettings();
    s.Empresa_Denominacion = QStringLiteral("Feedlot La Esperanza");
    s.Empresa_Direccion = QStringLiteral("Ruta 8 km 222");
    s.Empresa_Telefono = QStringLiteral("02477-421234");
    s.Empresa_Mail = QStringLiteral("administracion@laesperanza.com.ar");
    readings::ui::FrmSucesos& p = abrirSucesos();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sucesos.pdf"));
    // The handler takes the place of the preview and renders into a PDF file. It captures the
    // local pdf by reference, so the previous handler must be back before this test returns.
    auto previous = vf::ui::print::setPreviewHandler([&](const QString&, const vf::ui::print::PreviewRender& render) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        render(&printer);
    });
    // The preview must run within the click, because the handler is taken away right after it.
    p.findChild<QPushButton*>(QStringLiteral("CmdImprimir"))->click();
    vf::ui::print::setPreviewHandler(std::move(previous));
    QProcess pt;
    // Needs the pdftotext program on the machine; if it cannot start, the output is empty and the
    // text checks below fail.
    pt.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    pt.waitForFinished(20000);
    // The -layout option pads the text with spaces to keep the columns; simplified() reduces each
    // run to one space, so phrases of several words can be found.
    const QString text = QString::fromUtf8(pt.readAllStandardOutput()).simplified();
    for (const char* t : { "Listado de Sucesos", "Silo", "Corral 1",
             "Feedlot La Esperanza - Ruta 8 km 222 - 02477-421234 - administracion@laesperanza.com.ar",
             "Velmor FeedLot" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}
