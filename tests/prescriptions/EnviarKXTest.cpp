// "Enviar KX" as the office runs it: from the trip planner offscreen against the cloud double,
// and the question asked when trips are left out.
#include "prescriptions/ui/EnviarKX.h"

#include "prescriptions/ListaViajes.h"

#include "trips/ViajesGuardados.h"
#include "trips/ui/FrmViajes.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/cloud/CloudDouble.h"

#include "core/cloud/Ajustes.h"
#include "core/grid/GridModel.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vf;
using test::CloudDouble;
using test::SmallFeedlot;

namespace {

// Messages that also note what the screen looked like when each one showed.
class Messages : public test::ScriptedMessages {
public:
    // Runs the hook before the base class records and answers the message, so the hook sees the
    // screen as it was at the moment of showing.
    MsgResult show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) override
    {
        if (alMostrar)
            alMostrar();
        return ScriptedMessages::show(text, icon, buttons, title);
    }
    // Empty until a test sets it, and show() skips it while it is empty.
    std::function<void()> alMostrar;
};

// Records the panel's text each time it paints.
class Textos : public QObject {
public:
    // Keeps a plain pointer to the label and watches its events, so the label must outlive the
    // calls that read it.
    explicit Textos(QLabel* l)
        : label(l)
    {
        l->installEventFilter(this);
    }
    // Notes the text on paint events, not when it is set, so a text replaced before it was painted
    // is missed. Repaints of the same text count once: "A", "A", "B" is kept as "A", "B". The
    // isEmpty() test comes first because back() needs an element.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && (vistos.isEmpty() || vistos.back() != label->text()))
            vistos << label->text();
        // False lets the event go on to the label, which then paints as usual.
        return false;
    }
    QLabel* label;
    QStringList vistos;
};

// Fixture that points the program's cloud settings at a local double, wires the send handler and
// replaces the message boxes with scripted ones. Tests then read the outcome from three places:
// the messages shown, the double's tables and the feedlot's own database.
class SendFromPlanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        nube.agregarCuenta(7, QStringLiteral("clave"));
        // Both settings objects are shared by the whole process, so they are copied before being
        // overwritten and TearDown puts the copies back for later tests.
        guardados = cloud::ajustesNube();
        guardadas = sharedSettings();
        const cloud::Ajustes_Nube a = nube.ajustesWeb(7, QStringLiteral("clave"));
        cloud::ajustesNube() = a;
        // The four cloud values are held in both settings objects, so they are set to the same
        // values in each.
        sharedSettings().Modo_Nube = a.Modo_Nube;
        sharedSettings().Servidor_Nube = a.Servidor_Nube;
        sharedSettings().Cliente_Nube = a.Cliente_Nube;
        sharedSettings().Clave_Nube = a.Clave_Nube;
        // The planner's button reaches the send code through this hook. It has to be set before a
        // test clicks, and TearDown clears it.
        subsystemCalls().enviarPrescripcion = &prescriptions::ui::CmdEnviar_Click;
        mensajes = std::make_shared<Messages>();
        services().messages = mensajes;
    }
    void TearDown() override
    {
        subsystemCalls().enviarPrescripcion = nullptr;
        cloud::ajustesNube() = guardados;
        sharedSettings() = guardadas;
    }
    // Counts the trips that reached the double for client 7, the account registered in SetUp.
    // count(*) yields a row even for an empty table, so front() has one to read.
    int viajesRemotos()
    {
        return nube.consultar(QStringLiteral("select count(*) from prg_viajes_feed where cliente = 7"))
            .front()
            .texto(0)
            .toInt();
    }

    CloudDouble nube;
    test::ScriptedServicesScope services_;
    std::shared_ptr<Messages> mensajes;
    SmallFeedlot f;
    cloud::Ajustes_Nube guardados;
    SharedSettings guardadas;
};

TEST_F(SendFromPlanner, ButtonIsDisabledWhileItRunsAndThePanelFollowsTheSteps)
{
    trips::ui::FrmViajes screen(f.conn());
    screen.show();
    QElapsedTimer t;
    t.start();
    // The planner loads while events are processed, so the loop pumps them until trips appear.
    // After five seconds it gives up, and the assertion below fails instead of the test hanging.
    while (screen.ultimaCarga().viajes == 0 && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(screen.ultimaCarga().viajes, 2);
    auto* boton = screen.findChild<QPushButton*>(QStringLiteral("CmdEnviar"));
    ASSERT_TRUE(boton);
    ASSERT_TRUE(boton->isEnabled());
    auto* panel = screen.findChild<vf::ui::WaitingPanel*>();
    ASSERT_TRUE(panel);
    Textos textos(panel->label());
    // Both start as true, so the EXPECT_FALSE checks below also fail if no message ever ran the
    // hook.
    bool habilitadoAlFinal = true, panelVisible = true;
    mensajes->alMostrar = [&] {
        habilitadoAlFinal = boton->isEnabled();
        panelVisible = panel->isVisible();
    };

    // The checks follow without pumping events, so the whole upload and its closing message must
    // be finished when click() returns.
    boton->click();
    ASSERT_EQ(mensajes->shown.size(), 1u);
    EXPECT_EQ(mensajes->last().text, QStringLiteral("Se envió correctamente la informacion al servidor"));
    EXPECT_EQ(mensajes->last().title, QStringLiteral("Informacion... Exitosa"));
    EXPECT_FALSE(habilitadoAlFinal) << "disabled while the upload runs";
    EXPECT_FALSE(panelVisible) << "the panel is hidden before the closing message";
    EXPECT_TRUE(boton->isEnabled());
    EXPECT_EQ(viajesRemotos(), 2);
    // Sending also stores the trips locally: two rows here match the two on the double.
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from Prescripcion_Viajes")).toInt(), 2);
    // The texts the panel painted, in the order the steps run.
    const QStringList orden { "Iniciando conexion con el servidor", "Guardando Prescripciones", "Enviando... Viajes",
        "Enviando... Corrales", "Enviando... Actividades", "Enviando... Recetas", "Enviando... Detalle de Recetas",
        "Enviando... Operarios", "Enviando... Alimentos", "Enviando... Concentrados", "Enviando... Detalle Concentrado",
        "Enviando... Opciones al Ignorar", "Enviando... Escenarios", "Enviando... Lectura de Comederos" };
    QStringList pintados = textos.vistos;
    // Texts outside the list are dropped, while the order and any repeats of the rest stay.
    // Equality therefore needs each step painted once and in this order.
    pintados.removeIf([&](const QString& v) { return !orden.contains(v); }); // the planner's own load
    EXPECT_EQ(pintados, orden);
}

TEST_F(SendFromPlanner, TripsLeftOutAreAskedAboutFirst)
{
    grid::GridModel report;
    const trips::CargaViajes carga = trips::Cargar_Viajes_Guardados(f.conn(), {}, report);
    ASSERT_EQ(carga.viajes, 2);
    const qint64 manana = f.ids().viajeManana;

    // Answering No must stop the send before anything is uploaded and before a prescription is
    // saved locally; both are checked below.
    mensajes->answer(MsgResult::No);
    // The set holds the trips left out: with the morning trip in it, one of the two is excluded,
    // hence "Quedan fuera 1 viaje(s)".
    prescriptions::ui::CmdEnviar_Click(nullptr, f.conn(), report, { manana }, true, nullptr);
    ASSERT_EQ(mensajes->shown.size(), 1u);
    EXPECT_TRUE(mensajes->last().text.contains(QStringLiteral("Quedan fuera 1 viaje(s)")));
    EXPECT_TRUE(nube.peticiones().empty()) << "nothing sent after No";
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from Prescripcion")).toInt(), 0);

    mensajes->answer(MsgResult::Yes);
    // False marks the list as not completely loaded, which adds its own warning to the question.
    prescriptions::ui::CmdEnviar_Click(nullptr, f.conn(), report, { manana }, false, nullptr);
    // One message came from the first call and two from this one: the question at index 1 and
    // another after it.
    ASSERT_EQ(mensajes->shown.size(), 3u);
    EXPECT_TRUE(mensajes->shown[1].text.contains(QStringLiteral("no se cargó completa")));
    EXPECT_EQ(viajesRemotos(), 1);
    EXPECT_EQ(nube.consultar(QStringLiteral("select id from prg_viajes_feed where cliente = 7")).front().texto(0),
        QString::number(f.ids().viajeTarde));
}

// The grid as the planner fills it reads back as the list the snapshot takes: the shown kilos,
// the sections, and the trips of a collapsed group with their rows counted.
TEST_F(SendFromPlanner, PlannerGridReadsBackAsTheTripList)
{
    grid::GridModel report;
    trips::Cargar_Viajes_Guardados(f.conn(), {}, report);
    report.addGroupColumn(trips::celda_viaje::Turno);
    report.populate();
    ASSERT_EQ(report.topRows().size(), 2u);
    // Collapses the second group, so its trip is not on display when the list is read.
    report.setExpanded(report.topRows()[1], false);
    const prescriptions::ListaViajes l = prescriptions::Lista_Viajes(report);
    ASSERT_EQ(l.viajes.size(), 2u);
    EXPECT_EQ(l.viajes[0].kilos, QStringLiteral("1.620"));
    // The dot groups thousands, so "1.620" reads as 1620 and not as 1.62.
    EXPECT_EQ(prescriptions::Numero_Mostrado(l.viajes[0].kilos), 1620);
    EXPECT_EQ(l.viajes[0].fila, 1);
    // Places 1 and 3 fit a count from zero that includes the group rows: group 0, trip 1, group 2,
    // trip 3.
    EXPECT_EQ(l.viajes[1].fila, 3) << "a trip in a collapsed group keeps its place";
    QStringList corrales;
    // The walk hands over each child row with its section, and the callback keeps the pens as
    // "id:kilos".
    prescriptions::Recorrer_Secciones(l.viajes[0], [&](prescriptions::Seccion s, const prescriptions::FilaHijo& h) {
        if (s == prescriptions::Seccion::Corrales)
            corrales << h.id + QLatin1Char(':') + h.kilos;
    });
    // The two pens add up to the trip's kilos: 1080 + 540 = 1620.
    EXPECT_EQ(corrales, QStringList({ "1:1.080", "2:540" }));
}

} // namespace
