// The download of the mixers' trips into the review grid, against the cloud double in both modes.
#include "readings/CompararGuardados.h"
#include "readings/LecturaViaje.h"

#include "SucesosFixture.h"

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

using Descarga = SucesosTest;

INSTANTIATE_TEST_SUITE_P(Modos, Descarga, ::testing::Values(false, true), modo);

// The trips' query the web endpoint received.
QString consultaViajes(const CloudDouble& nube)
{
    for (const auto& p : nube.peticiones())
        if (p.cuerpo.startsWith(QLatin1String("select * from lectura_viajes_feed")))
            return p.cuerpo;
    return {};
}

} // namespace

// "Viajes no descargados" asks for the ids after the newest stored one: none stored gives 0,
// only negative ids (trips made here) a negative N, so every trip of the account comes.
TEST_P(Descarga, NewTripsComeAfterTheNewestStoredId)
{
    struct Caso {
        std::vector<qint64> guardados;
        qint64 n;
        std::vector<qint64> listados;
    };
    const std::vector<Caso> casos { { {}, 0, { 5, 2001, 2002 } }, { { -3, -1 }, -1, { 5, 2001, 2002 } },
        { { 1001, 2001 }, 2001, { 2002 } } };
    for (qint64 id : { 5, 2001, 2002 })
        viajeSimple(id);
    nube.cargar(QStringLiteral("lectura_viajes_feed"), { { 8, 3000, QStringLiteral("1") } }); // another account
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.n);
        f.conn().execute(QStringLiteral("delete from lectura_viajes"));
        for (qint64 id : c.guardados)
            Agregar_Lectura_Viaje(f.conn(), { .id = id, .fecha = SmallFeedlot::kDia });
        nube.limpiarPeticiones();
        const DescargaSucesos r = descargar();
        ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
        EXPECT_EQ(viajes(), c.listados);
        EXPECT_TRUE(r.hayViajesNuevos);
        const QString esperada = QStringLiteral(
            "select * from lectura_viajes_feed where cliente = 7 and  id_viaje > %1  order by id_viaje")
                                     .arg(c.n);
        if (odbc())
            EXPECT_EQ(Consulta_Viajes(QStringLiteral("7"), {}, c.n), esperada);
        else
            EXPECT_EQ(consultaViajes(nube), esperada);
    }
    if (!odbc()) {
        QStringList cuerpos;
        for (const auto& p : nube.peticiones())
            cuerpos << p.cuerpo;
        EXPECT_TRUE(
            cuerpos.contains(QStringLiteral("select * from lectura_carga_feed where id_viaje = 2002 order by hora")));
        EXPECT_TRUE(cuerpos.contains(
            QStringLiteral("select * from lectura_descarga_feed where id_viaje = 2002 order by hora")));
    }
}

// "Entre Fechas" takes both ends; a range that is empty, or whose "from" comes after its "to",
// ends with the mode's no-trips message and an empty grid.
TEST_P(Descarga, TheDateRangeIncludesBothEnds)
{
    const QDate d = SmallFeedlot::kDia;
    int id = 2000;
    for (const QDate& dia : { d.addDays(-2), d.addDays(-1), d, d.addDays(1) }) {
        viaje({ .id = ++id, .fecha = dia });
        carga({ .viaje = id, .alimento = f.ids().silo, .nombre = QStringLiteral("Silo"), .kgSug = 1, .kgReal = 1 });
    }
    nube.limpiarPeticiones();
    DescargaSucesos r = descargar({ Seleccion::EntreFechas, d.addDays(-1), d });
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(viajes(), (std::vector<qint64> { 2002, 2003 }));
    if (!odbc()) {
        EXPECT_EQ(consultaViajes(nube),
            QStringLiteral("select * from lectura_viajes_feed where cliente = 7 and  fecha between '20240314' and "
                           "'20240315'  order by id_viaje"));
    }

    for (const auto& [desde, hasta] : { std::pair { d, d.addDays(-1) }, std::pair { d.addDays(5), d.addDays(9) } }) {
        r = descargar({ Seleccion::EntreFechas, desde, hasta });
        EXPECT_TRUE(r.outcome.isRefused());
        EXPECT_EQ(r.outcome.text(),
            odbc() ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"));
        EXPECT_EQ(r.outcome.icon(), MsgIcon::Exclamation);
        EXPECT_FALSE(r.hayViajesNuevos);
        EXPECT_EQ(g.recordCount(), 0);
        EXPECT_EQ(g.columnCount(), kColumnasSucesos);
    }
}

// The cells of a trip, a load and a discharge, the operator's name ("ANONIMO" when no user has
// the id), the rows' colours and buttons.
TEST_P(Descarga, TripLoadAndDischargeCells)
{
    const auto& id = f.ids();
    viaje({ .id = 2001, .prg = id.viajeManana, .pres = qint64(12), .kgSug = 1620, .kgReal = 1625 });
    carga({ .viaje = 2001,
        .alimento = id.silo,
        .nombre = QStringLiteral("Silo"),
        .kgSug = 678,
        .kgReal = 690,
        .operario = id.ana });
    descarga({ .viaje = 2001,
        .rodeo = 1,
        .nombre = QStringLiteral("Corral 1"),
        .cabezas = 100,
        .kgSug = 1080,
        .kgReal = 1070,
        .operario = 999,
        .categoria = id.novillo,
        .actividad = id.terminacion,
        .gps = QStringLiteral("-36.78,-59.86"),
        .suceso = QStringLiteral("I"),
        .ignora = QStringLiteral("Comedero lleno"),
        .corral = id.norte });
    ASSERT_TRUE(descargar().outcome.isOk());
    ASSERT_EQ(g.recordCount(), 1);
    const grid::Record& v = *g.record(0);
    const QString n = QStringLiteral("%1");
    EXPECT_EQ(celdas(v),
        (QStringList { "2001", "15/03/2024", "Engorde", "150", "1620", "1625", n.arg(id.engorde), "1",
            n.arg(id.viajeManana), "12", "", "", "", "", "", "", "", "Mixer 1" }));
    EXPECT_EQ(v.cellAt(CeldaViaje::Borrar)->buttons().at(0).icon, kIconoBorrar);
    EXPECT_FALSE(Esta_Guardado(v));
    ASSERT_EQ(v.childCount(), 2);

    const grid::Record& c = *v.child(0);
    EXPECT_EQ(Tipo_Fila(c), TipoFila::Carga);
    EXPECT_EQ(celdas(c),
        (QStringList { "Carga", "06:40:00", "Silo", "Gomez, Ana", "678", "690", "T1", "Tablet 1", n.arg(id.silo),
            n.arg(id.ana), "", "", "", "", "", "M", "", "Tablet 1" }));
    EXPECT_EQ(c.cellAt(CeldaCarga::Suceso)->buttons().at(0).icon, kIconoBorrar);
    EXPECT_EQ(c.cellAt(CeldaCarga::Operador)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    const grid::Record& d = *v.child(1);
    EXPECT_EQ(Tipo_Fila(d), TipoFila::Descarga);
    EXPECT_EQ(celdas(d),
        (QStringList { "Descarga", "06:50:00", "Corral 1", "ANONIMO", "1080", "1070", n.arg(id.novillo),
            n.arg(id.terminacion), odbc() ? QStringLiteral("0") : n.arg(id.norte), "100", "T1", "Tablet 1", "1", "999",
            "-36.78,-59.86", "I", "Comedero lleno", "Tablet 1" }));
    EXPECT_EQ(d.cellAt(CeldaDescarga::Gps)->buttons().at(0).icon, kIconoConGps);
    for (int i = 0; i <= kColumnasSucesos; ++i) {
        EXPECT_EQ(c.cellAt(i)->background(), kFondoCarga) << i;
        EXPECT_EQ(d.cellAt(i)->background(), kFondoDescarga) << i;
        EXPECT_FALSE(v.cellAt(i)->background().isValid()) << i;
    }
}

// A discharge that came with 0 heads shows the pen's heads in the trip's prescription, else
// its current heads, else 0; heads sent are kept. A position "" or "," shows map icon 8.
TEST_P(Descarga, HeadsOfADischargeAndItsMapIcon)
{
    const qint64 pres = f.addPrescripcion();
    f.conn().execute(QStringLiteral("update prescripcion_rodeos set cabezas = 95 where id = '1'"));
    f.conn().execute(QStringLiteral("delete from prescripcion_rodeos where id = '3'"));
    struct Caso {
        qint64 viaje;
        QVariant pres;
        qint64 rodeo;
        int enviadas;
        QString gps;
        QString cabezas;
        int icono;
    };
    const std::vector<Caso> casos {
        { 2001, pres, 1, 80, QStringLiteral("-36.7,-59.8"), QStringLiteral("80"), kIconoConGps },
        { 2002, pres, 1, 0, QString(), QStringLiteral("95"), kIconoSinGps }, // the prescription's
        { 2003, pres, 3, 0, QStringLiteral(","), QStringLiteral("30"), kIconoSinGps }, // not in it: current
        { 2004, QString(), 2, 0, QStringLiteral(" ,"), QStringLiteral("50"), kIconoConGps }, // no prescription
        { 2005, QString(), 9, 0, QStringLiteral("-36.7,-59.8"), QStringLiteral("0"), kIconoConGps }, // no such pen
    };
    for (const Caso& c : casos) {
        viaje({ .id = c.viaje, .prg = f.ids().viajeManana, .pres = c.pres });
        descarga({ .viaje = c.viaje,
            .rodeo = c.rodeo,
            .nombre = QStringLiteral("Corral"),
            .cabezas = c.enviadas,
            .gps = c.gps });
    }
    ASSERT_TRUE(descargar().outcome.isOk());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.viaje);
        const grid::Record* v = registro(c.viaje);
        ASSERT_TRUE(v);
        ASSERT_EQ(v->childCount(), 1);
        EXPECT_EQ(v->child(0)->text(CeldaDescarga::Cabezas), c.cabezas);
        EXPECT_EQ(v->child(0)->cellAt(CeldaDescarga::Gps)->buttons().at(0).icon, c.icono);
    }
    // ODBC mode reads an empty prescription as 0; web mode keeps it as sent.
    EXPECT_EQ(registro(2004)->text(CeldaViaje::IdPres), odbc() ? QStringLiteral("0") : QString());
}

// A trip without lines is left out; one whose tablet sent discharges only is listed in both
// modes; a reason holding braces stays one row; a trip already stored is listed with its mark.
TEST_P(Descarga, WhichTripsAreListed)
{
    viaje({ .id = 2001 });
    viaje({ .id = 2002 });
    descarga({ .viaje = 2002,
        .rodeo = 2,
        .nombre = QStringLiteral("Corral 2"),
        .cabezas = 50,
        .ignora = QStringLiteral("{\"motivo\": \"lleno\"}, {x}") });
    viajeSimple(2003);
    viajeSimple(f.ids().lecturaTarde); // stored by the small feedlot
    const DescargaSucesos r = descargar({ Seleccion::EntreFechas, SmallFeedlot::kDia, SmallFeedlot::kDia });
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(viajes(), (std::vector<qint64> { f.ids().lecturaTarde, 2002, 2003 }));
    ASSERT_EQ(registro(2002)->childCount(), 1);
    EXPECT_EQ(registro(2002)->child(0)->text(CeldaDescarga::Ignora), QStringLiteral("{\"motivo\": \"lleno\"}, {x}"));
    EXPECT_TRUE(Esta_Guardado(*registro(f.ids().lecturaTarde)));
    EXPECT_FALSE(Esta_Guardado(*registro(2003)));
    EXPECT_EQ(r.viajes, 3);
    EXPECT_TRUE(r.estado.startsWith(QStringLiteral("se descargaron 3 viajes en 00:00:"))) << r.estado.toStdString();
    EXPECT_TRUE(r.comparacion.isOk());
}

// An answer to stop ends the download before the next trip: before the first one the grid is
// empty, after one it keeps that trip, without marks; Hay_Viajes_Nuevos stays false and the
// status keeps the start text.
TEST_P(Descarga, CancellingEndsBeforeTheNextTrip)
{
    viajeSimple(f.ids().lecturaManana); // stored: would be marked
    viajeSimple(2001);
    for (int cortar : { 0, 1 }) {
        SCOPED_TRACE(cortar);
        QStringList dicho;
        const DescargaSucesos r = descargar({ Seleccion::EntreFechas, SmallFeedlot::kDia, SmallFeedlot::kDia },
            [&](int hechos, int total, const QString& texto) {
                dicho << QStringLiteral("%1/%2 %3").arg(hechos).arg(total).arg(texto);
                return hechos < cortar;
            });
        EXPECT_TRUE(r.outcome.isCancelled());
        EXPECT_FALSE(r.hayViajesNuevos);
        EXPECT_TRUE(r.estado.startsWith(QStringLiteral("Inicio la descarga a: ")));
        EXPECT_EQ(g.recordCount(), cortar);
        if (cortar) {
            EXPECT_FALSE(Esta_Guardado(*g.record(0)));
        }
        EXPECT_EQ(dicho.front(), QStringLiteral("0/2 Descargando datos... ESPERE"));
        if (cortar) {
            EXPECT_EQ(dicho.back(), QStringLiteral("1/2 Descargando 2024-03-15 - Engorde ... ESPERE"));
        }
    }
}

// A refused account stops before any query and says so; a failed request keeps the trips
// already whole, takes out the one it cut short (a save would store it without its
// discharges) and does not say the download ran to its end.
TEST_P(Descarga, ARefusedAccountOrAFailureStops)
{
    viajeSimple(2001);
    viajeSimple(2002);
    {
        cloud::Ajustes_Nube a = ajustes();
        a.Clave_Nube = QStringLiteral("otra");
        cloud::Consulta_Nube c(a);
        const DescargaSucesos r = Descargar(f.conn(), c, g, {});
        EXPECT_TRUE(r.outcome.isRefused());
        EXPECT_EQ(r.outcome.text(), cloud::Mensaje_Cuenta_Rechazada());
        EXPECT_FALSE(r.hayViajesNuevos);
        EXPECT_EQ(g.recordCount(), 0);
        EXPECT_TRUE(services.messages->shown.empty()) << "the download shows nothing itself";

        // No account set: said, with where to set it, and nothing asked of the service.
        a.Cliente_Nube.clear();
        cloud::Consulta_Nube sin(a);
        nube.limpiarPeticiones();
        EXPECT_EQ(Descargar(f.conn(), sin, g, {}).outcome.text(), cloud::Mensaje_Sin_Cuenta());
        EXPECT_TRUE(nube.peticiones().empty());
    }
    if (odbc())
        return; // the faults are the web endpoint's
    nube.fallas({ { .patron = QStringLiteral("lectura_descarga_feed where id_viaje = 2002"), .estado = 500 } });
    const DescargaSucesos r = descargar();
    EXPECT_TRUE(r.outcome.isFailed());
    EXPECT_FALSE(r.hayViajesNuevos);
    EXPECT_EQ(viajes(), (std::vector<qint64> { 2001 }));
    EXPECT_EQ(registro(2001)->childCount(), 2);
    EXPECT_EQ(r.viajes, 1);
}

// The matching step marks by id alone and only adds marks.
TEST(CompararGuardados, MarksTheTripsWhoseIdIsStored)
{
    SmallFeedlot f;
    grid::GridModel g;
    Columnas_Sucesos(g);
    EXPECT_TRUE(Comparar_Guardados(f.conn(), g).isOk()); // an empty grid
    for (qint64 id : { f.ids().lecturaManana, qint64(2001), f.ids().lecturaTarde })
        g.addRecord().set(CeldaViaje::Id, id);
    g.record(1)->cell(CeldaViaje::Id).setIcon(kIconoGuardado); // a mark is never cleared
    ASSERT_TRUE(Comparar_Guardados(f.conn(), g).isOk());
    EXPECT_TRUE(Esta_Guardado(*g.record(0)));
    EXPECT_TRUE(Esta_Guardado(*g.record(1)));
    EXPECT_TRUE(Esta_Guardado(*g.record(2)));
}
