// The review screen offscreen: its start values, the menu, a download and a save through its
// buttons against the web double, and the unattended run at start.
#include "readings/ui/FrmSucesos.h"
#include "readings/ui/DescargaAlIniciar.h"

#include "core/cloud/Ajustes.h"
#include "core/grid/GridModel.h"
#include "core/services/NetworkWait.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/WidgetServices.h"
#include "core/ui/grid/GridView.h"

#include "SucesosFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

class Pantalla : public SucesosTest {
protected:
    void SetUp() override
    {
        SucesosTest::SetUp();
        resetSharedSettings();
        usar(ajustes());
        session().fechaDatosReales = QDate(2024, 3, 10);
    }
    void TearDown() override
    {
        pantalla.reset();
        subsystemCalls().subirRecorridaAuto = {};
        cloud::ajustesNube() = {};
        resetSharedSettings();
        session().fechaDatosReales = {};
    }
    readings::ui::FrmSucesos& abrir()
    {
        pantalla = std::make_unique<readings::ui::FrmSucesos>(f.conn());
        pantalla->show();
        return *pantalla;
    }
    template <class W> W* find(const char* name) { return pantalla->findChild<W*>(QString::fromLatin1(name)); }
    int guardados() { return f.conn().scalar(QStringLiteral("select count(*) from lectura_viajes")).toInt(); }
    static bool sucesosAbierta()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmSucesos") && w->isVisible())
                return true;
        return false;
    }

    std::unique_ptr<readings::ui::FrmSucesos> pantalla;
};

INSTANTIATE_TEST_SUITE_P(Modos, Pantalla, ::testing::Values(false, true), modo);

// Asks the window thread something every 50 ms from a thread of its own and keeps the longest
// wait for an answer: how long the windows could not answer the user. `accion` runs once on the
// window thread after `despuesMs` (a click on "Cancelar").
class Sonda : public QObject {
public:
    using Reloj = std::chrono::steady_clock;

    explicit Sonda(std::function<void()> accion = {}, int despuesMs = 0)
        : m_accion(std::move(accion))
        , m_despues(despuesMs)
        , m_inicio(Reloj::now())
        , m_hilo([this] {
            while (!m_fin) {
                QCoreApplication::postEvent(this, new Pregunta(Reloj::now()));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        })
    { }
    ~Sonda() override { parar(); }
    void parar()
    {
        if (m_hilo.joinable()) {
            m_fin = true;
            m_hilo.join();
        }
    }
    qint64 peorMs() const { return m_peor; }
    int respuestas() const { return m_respuestas; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kTipo)
            return QObject::event(e);
        const auto ahora = Reloj::now();
        const auto espera
            = std::chrono::duration_cast<std::chrono::milliseconds>(ahora - static_cast<Pregunta*>(e)->enviada);
        m_peor = std::max<qint64>(m_peor, espera.count());
        ++m_respuestas;
        if (m_accion && ahora - m_inicio >= std::chrono::milliseconds(m_despues))
            std::exchange(m_accion, {})();
        return true;
    }

private:
    static constexpr QEvent::Type kTipo = QEvent::Type(QEvent::User + 71);
    struct Pregunta : QEvent {
        explicit Pregunta(Reloj::time_point t)
            : QEvent(kTipo)
            , enviada(t)
        { }
        Reloj::time_point enviada;
    };

    std::function<void()> m_accion;
    int m_despues;
    Reloj::time_point m_inicio;
    std::atomic<bool> m_fin { false };
    qint64 m_peor = 0;
    int m_respuestas = 0;
    std::thread m_hilo;
};

} // namespace

// It opens on the first tab with the range from the newest real data to today, an empty grid,
// "Cancelar" hidden; a right click on the grid opens "Herramientas".
TEST_P(Pantalla, OpensReadyAndTheMenuComesOnARightClick)
{
    readings::ui::FrmSucesos& s = abrir();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Sucesos"));
    EXPECT_EQ(find<QTabWidget>("Tabb")->currentIndex(), 0);
    EXPECT_EQ(find<QTabWidget>("Tabb")->tabText(1), QStringLiteral("Entre Fechas"));
    EXPECT_EQ(find<QDateEdit>("DTdesde")->date(), QDate(2024, 3, 10));
    EXPECT_EQ(find<QDateEdit>("DThasta")->date(), SmallFeedlot::kDia);
    {
        // With today's readings in, the day after them is tomorrow: the range opens on today.
        session().fechaDatosReales = SmallFeedlot::kDia.addDays(1);
        readings::ui::FrmSucesos manana(f.conn());
        EXPECT_EQ(manana.findChild<QDateEdit*>(QStringLiteral("DTdesde"))->date(), SmallFeedlot::kDia);
        EXPECT_EQ(manana.findChild<QDateEdit*>(QStringLiteral("DThasta"))->date(), SmallFeedlot::kDia);
    }
    EXPECT_EQ(s.report()->model().recordCount(), 0);
    QPushButton* cancelar = find<QPushButton>("CmdCancela");
    ASSERT_TRUE(cancelar);
    EXPECT_FALSE(cancelar->isVisible());
    EXPECT_FALSE(s.espera()->isVisible());

    QTest::mouseClick(s.report()->treeView()->viewport(), Qt::RightButton, {}, QPoint(30, 30));
    ASSERT_TRUE(s.menu()->isVisible());
    QStringList items;
    for (QAction* a : s.menu()->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList { "Nuevo Viaje", "Nueva Carga", "Nueva Descarga" }));
    s.menu()->close();
}

// "Descargar" fills the grid and the status; both work buttons are off while it runs. "Grabar"
// stores the trips and, with Usar_Menu_Hacienda, the bunk-round report follows a committed save
// only.
TEST_P(Pantalla, DownloadAndSaveThroughTheButtons)
{
    viajeSimple(2001);
    viajeSimple(2002);
    readings::ui::FrmSucesos& s = abrir();
    find<QTabWidget>("Tabb")->setCurrentIndex(1);
    find<QDateEdit>("DTdesde")->setDate(SmallFeedlot::kDia);
    // A slow reply, so the download lets events run while it works.
    nube.fallas({ { .patron = QStringLiteral("lectura_carga_feed where id_viaje = 2001"), .demoraMs = 150 } });
    std::vector<bool> activos;
    QTimer espiar;
    QObject::connect(&espiar, &QTimer::timeout, [&] {
        if (s.trabajando())
            activos = { find<QPushButton>("CmdDescargar")->isEnabled(), find<QPushButton>("cmdgrabar")->isEnabled() };
    });
    espiar.start(10);
    find<QPushButton>("CmdDescargar")->click();
    espiar.stop();
    if (!odbc()) { // the slow reply is the web endpoint's
        EXPECT_EQ(activos, (std::vector<bool> { false, false }));
    }
    EXPECT_EQ(s.report()->model().recordCount(), 2);
    EXPECT_TRUE(s.hayViajesNuevos());
    EXPECT_EQ(find<QLabel>("LblEstado")->text(), QStringLiteral("se descargaron 2 viajes en 00:00:00"));
    EXPECT_FALSE(s.espera()->isVisible());
    EXPECT_TRUE(find<QPushButton>("CmdDescargar")->isEnabled());
    EXPECT_TRUE(services.messages->shown.empty()) << services.messages->texts().join(' ').toStdString();

    int informes = 0;
    subsystemCalls().subirRecorridaAuto = [&](QObject* owner, db::Connection& c) {
        EXPECT_EQ(owner, pantalla.get());
        EXPECT_EQ(&c, &f.conn());
        ++informes;
    };
    sharedSettings().Usar_Menu_Hacienda = true;
    const int antes = guardados();
    find<QPushButton>("cmdgrabar")->click();
    EXPECT_EQ(guardados(), antes + 2);
    EXPECT_EQ(informes, 1);
    EXPECT_TRUE(Esta_Guardado(*s.report()->model().record(0)));

    // A failed save shows the house message, rolls back and asks for no report.
    viajeSimple(2003);
    find<QPushButton>("CmdDescargar")->click();
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON lectura_viajes "
                                          "BEGIN SELECT RAISE(ABORT, 'falla inyectada'); END"));
    find<QPushButton>("cmdgrabar")->click();
    EXPECT_EQ(guardados(), antes + 2);
    EXPECT_EQ(informes, 1);
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_TRUE(
        services.messages->last().text.endsWith(QStringLiteral(") en procedimiento grabar de Formulario FrmSucesos")))
        << services.messages->last().text.toStdString();
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Error en grabar "));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Critical);
    EXPECT_FALSE(s.espera()->isVisible());
}

// "Cancelar" takes the panel away at once and the download stops before its next trip,
// without marks and without a message.
TEST_P(Pantalla, CancelarStopsTheDownload)
{
    if (odbc())
        GTEST_SKIP() << "the slow reply is the web endpoint's";
    viajeSimple(2001);
    viajeSimple(2002);
    viajeSimple(2003);
    readings::ui::FrmSucesos& s = abrir();
    find<QTabWidget>("Tabb")->setCurrentIndex(1);
    find<QDateEdit>("DTdesde")->setDate(SmallFeedlot::kDia);
    nube.fallas({ { .patron = QStringLiteral("lectura_carga_feed where id_viaje = 2001"), .demoraMs = 400 } });
    bool visible = false;
    QTimer::singleShot(150, [&] {
        QPushButton* cancelar = find<QPushButton>("CmdCancela");
        visible = cancelar->isVisible();
        QTest::mouseClick(cancelar, Qt::LeftButton);
        EXPECT_FALSE(s.espera()->isVisible());
    });
    find<QPushButton>("CmdDescargar")->click();
    EXPECT_TRUE(visible);
    EXPECT_FALSE(s.hayViajesNuevos());
    EXPECT_LT(s.report()->model().recordCount(), 3);
    EXPECT_TRUE(find<QLabel>("LblEstado")->text().startsWith(QStringLiteral("Inicio la descarga a: ")));
    EXPECT_FALSE(s.espera()->isVisible());
    EXPECT_TRUE(find<QPushButton>("CmdDescargar")->isEnabled());
    EXPECT_TRUE(services.messages->shown.empty()) << services.messages->texts().join(' ').toStdString();
}

// The unattended run at start: no information or warning box, the new trips stored, the screen
// closed. With nothing new, or a refused account, it shows nothing and stores nothing; a failure
// is still shown, and the waiting panel does not stay up.
TEST_P(Pantalla, TheUnattendedRunAtStart)
{
    QWidget principal;
    principal.show();
    const int antes = guardados();
    readings::ui::Descarga_Al_Iniciar(&principal, f.conn());
    EXPECT_TRUE(services.messages->shown.empty()) << "nothing to download: no warning";
    EXPECT_EQ(guardados(), antes);

    viajeSimple(2001);
    viajeSimple(2002);
    readings::ui::Descarga_Al_Iniciar(&principal, f.conn());
    EXPECT_TRUE(services.messages->shown.empty()) << services.messages->texts().join(' ').toStdString();
    EXPECT_EQ(guardados(), antes + 2);
    EXPECT_FALSE(sucesosAbierta());

    viajeSimple(2003);
    cloud::Ajustes_Nube otra = ajustes();
    otra.Clave_Nube = QStringLiteral("otra");
    usar(otra);
    readings::ui::Descarga_Al_Iniciar(&principal, f.conn());
    EXPECT_TRUE(services.messages->shown.empty()) << "a refused account: no warning";
    EXPECT_EQ(guardados(), antes + 2);

    if (odbc())
        return; // the faults are the web endpoint's
    usar(ajustes());
    nube.fallas({ { .patron = QStringLiteral("lectura_descarga_feed where id_viaje = 2003"), .estado = 500 } });
    readings::ui::Descarga_Al_Iniciar(&principal, f.conn());
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_TRUE(services.messages->last().text.endsWith(
        QStringLiteral(") en procedimiento CmdDescargar_Click de Formulario FrmSucesos")));
    EXPECT_EQ(guardados(), antes + 2) << "a download that failed is not saved";
    EXPECT_FALSE(sucesosAbierta());
}

// The unattended run at start against a service that takes the connection and never answers:
// the windows keep answering the user (the program's network wait), the run gives up after the
// short connection wait instead of the reply wait, says so once and stores nothing.
TEST_P(Pantalla, AStartupDownloadFromAServiceThatNeverAnswersKeepsTheWindowsAnswering)
{
    if (odbc())
        GTEST_SKIP() << "the silent peer is the web endpoint's";
    viajeSimple(2001);
    cloud::Ajustes_Nube a = ajustes();
    a.Segundos_Conexion_Nube = 2;
    a.Segundos_Respuesta_Nube = 30;
    usar(a);
    nube.fallas({ { .patron = QStringLiteral("from lectura_viajes_feed"), .sinRespuesta = true } });
    const NetworkWait::Scope espera(vf::ui::windowNetworkWait());
    QWidget principal;
    principal.show();
    const int antes = guardados();
    QElapsedTimer reloj;
    reloj.start();
    Sonda sonda;
    readings::ui::Descarga_Al_Iniciar(&principal, f.conn());
    sonda.parar();
    EXPECT_LT(reloj.elapsed(), 15000) << "the connection wait, not the reply's 30 s";
    EXPECT_LT(sonda.peorMs(), 1000) << "the window thread answered within a second all along";
    EXPECT_GE(sonda.respuestas(), 10);
    ASSERT_EQ(services.messages->shown.size(), 1u) << services.messages->texts().join(' ').toStdString();
    EXPECT_TRUE(services.messages->last().text.contains(QStringLiteral("no respondió a tiempo")))
        << services.messages->last().text.toStdString();
    EXPECT_EQ(guardados(), antes);
    EXPECT_FALSE(sucesosAbierta());
}

// "Cancelar" of the waiting panel stops a download whose request the service never answers, at
// once and without a message.
TEST_P(Pantalla, CancelarStopsARequestTheServiceNeverAnswers)
{
    if (odbc())
        GTEST_SKIP() << "the silent peer is the web endpoint's";
    viajeSimple(2001);
    readings::ui::FrmSucesos& s = abrir();
    nube.fallas({ { .patron = QStringLiteral("from lectura_viajes_feed"), .sinRespuesta = true } });
    const NetworkWait::Scope espera(vf::ui::windowNetworkWait());
    QElapsedTimer reloj;
    reloj.start();
    Sonda sonda([&] { QTest::mouseClick(find<QPushButton>("CmdCancela"), Qt::LeftButton); }, 400);
    find<QPushButton>("CmdDescargar")->click();
    sonda.parar();
    EXPECT_LT(reloj.elapsed(), 5000) << "not the reply wait";
    EXPECT_LT(sonda.peorMs(), 1000);
    EXPECT_FALSE(s.hayViajesNuevos());
    EXPECT_EQ(s.report()->model().recordCount(), 0);
    EXPECT_FALSE(s.espera()->isVisible());
    EXPECT_TRUE(find<QPushButton>("CmdDescargar")->isEnabled());
    EXPECT_TRUE(services.messages->shown.empty()) << services.messages->texts().join(' ').toStdString();
}

// Kilo edits not yet sent ("Actualizar") are lost on leaving: Escape, "Salir" and the close box
// ask and "No" keeps them. A download alone closes at once.
TEST_P(Pantalla, LeavingKiloEditsNotSentAsks)
{
    viajeSimple(2001);
    readings::ui::FrmSucesos& s = abrir();
    find<QPushButton>("CmdDescargar")->click();
    ASSERT_GT(s.report()->model().recordCount(), 0);
    EXPECT_TRUE(s.close());
    EXPECT_TRUE(services.messages->shown.empty()) << services.messages->texts().join(' ').toStdString();

    s.show();
    grid::GridModel& m = s.report()->model();
    for (grid::Row* r : m.allRows())
        if (find<QPushButton>("cmdgrabar")->text() != QLatin1String("Actualizar"))
            m.editValue(r, 4, QStringLiteral("777"));
    ASSERT_EQ(find<QPushButton>("cmdgrabar")->text(), QStringLiteral("Actualizar"));
    QTest::keyClick(s.report(), Qt::Key_Escape);
    EXPECT_TRUE(s.isVisible());
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
    find<QPushButton>("cmdsalir")->click();
    EXPECT_FALSE(s.close());
    EXPECT_EQ(services.messages->shown.size(), 3u);
    services.messages->answer(MsgResult::Yes);
    EXPECT_TRUE(s.close());
}
