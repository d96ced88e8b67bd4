// The upload of "Enviar KX" against the cloud double in both modes: what reaches the remote
// tables, the statements' order and literals, and what a failure leaves locally and remotely.
#include "prescriptions/EnviarPrescripcion.h"

#include "ListaFixture.h"

#include "core/cloud/ConsultaNube.h"

#include "support/ScriptedServices.h"
#include "support/cloud/CloudDouble.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::prescriptions;
using test::CloudDouble;
using test::ListaFeedlot;

namespace {

// Runs Enviar_Prescripcion against a cloud double that answers SQL, then reads back the remote
// rows, the statement bodies received and the local snapshot table. SetUp seeds the remote side
// with stale rows of client 7 and rows of client 8, so a test can tell replaced rows from
// untouched ones. The parameterised tests run once per transport and expect the same outcome from
// both. The plain ones pin down what differs: a failed web send leaves a partial copy, while a
// failed ODBC send leaves the cloud unchanged. Each test gets a fresh fixture, so its counts start
// from that seed.
enum class Modo { Web, Odbc };
// The password registered for client 7; ajustes uses it by default, so a test gets a refusal by
// passing another one.
const QString kClave = QStringLiteral("clave");
// The send takes its time as an argument; a fixed hour on the fixture's own day keeps the expected
// dates independent of the machine's clock.
const QDateTime kAhora(ListaFeedlot::kDia, QTime(10, 0));
// Expected only when every table arrived: a run that ends well but names failed tables must carry
// a different text.
const QString kExito = QStringLiteral("Se envió correctamente la informacion al servidor");

class Upload : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a double that
    // did not start.
    void SetUp() override
    {
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        nube.agregarCuenta(7, kClave);
        nube.agregarCuenta(8, QStringLiteral("otra"));
        // Yesterday's rows of this client, and another client's.
        nube.cargar(QStringLiteral("prg_viajes_feed"), { { 7, 1 }, { 7, 2 }, { 8, 3 } });
        // The id "viejo" is a marker: a good send replaces it with the pens 1 to 4, and a rolled
        // back ODBC send must leave it in place.
        nube.cargar(QStringLiteral("rodeos_feed"), { { 7, QStringLiteral("viejo") }, { 8, QStringLiteral("otro") } });
        nube.cargar(QStringLiteral("alimentos"), { { 7, 99, QStringLiteral("Viejo") } });
        // A local row, so that the send has something to insert into opciones_ignorar. A table
        // with no rows gets no INSERT, and the failure case for this one would then have no
        // statement to match.
        test::insert(f.conn(), "opciones_ignorar", { { "Descripcion", QStringLiteral("Corral vacio") } });
    }
    // A wrong clave reaches only the settings; the account in the double keeps the right one,
    // which is how a refusal is produced.
    cloud::Ajustes_Nube ajustes(Modo m, const QString& clave = kClave) const
    {
        return m == Modo::Odbc ? nube.ajustesOdbc(7, clave) : nube.ajustesWeb(7, clave);
    }
    // When a is given it replaces the settings whole and m no longer matters. The progress texts
    // are cleared first, so textos describes the latest send only.
    EnvioPrescripcion enviar(Modo m, const ListaViajes& l, const cloud::Ajustes_Nube* a = nullptr)
    {
        double leche = 0;
        textos.clear();
        return Enviar_Prescripcion(
            f.conn(), l, a ? *a : ajustes(m), false, leche, kAhora, [this](int, int, const QString& t) {
                // Empty texts are skipped and a repeat of the last one is folded, so a step that
                // reports several times gives one entry. A text that came back after a different
                // one would be listed again.
                if (!t.isEmpty() && (textos.isEmpty() || textos.back() != t))
                    textos << t;
                return true;
            });
    }
    int remotas(const QString& tabla, int cliente = 7, const QString& col = QStringLiteral("cliente"))
    {
        // The two-argument arg fills %1 and %2 in one pass, and the second call then puts the
        // client number in %3. A count gives one row even when nothing matches, so front() has a
        // row to return.
        return nube.consultar(QStringLiteral("select count(*) as n from %1 where %2 = %3").arg(tabla, col).arg(cliente))
            .front()
            .texto(0)
            .toInt();
    }
    // Takes the first column of the first row, so the query must return at least one row. Checks
    // over several rows fold them into one string with group_concat, ordered so that the
    // comparison is stable.
    QString remoto(const QString& sql) { return nube.consultar(sql).front().texto(0); }
    // Counts snapshot headers in the local database; zero after a failed send means that the save
    // was undone.
    int locales() { return f.conn().scalar(QStringLiteral("select count(*) from Prescripcion")).toInt(); }
    // The statement bodies the service received, by their first words.
    QStringList cuerpos(const QString& comienzo)
    {
        QStringList out;
        for (const auto& p : nube.peticiones())
            if (p.cuerpo.startsWith(comienzo, Qt::CaseInsensitive))
                out << p.cuerpo;
        return out;
    }
    // The table of each statement of that kind, in order.
    QStringList tablas(const QString& comienzo)
    {
        // The table name is captured as the statement spells it, so the expected lists are
        // case-sensitive: the deletes say "Alimentos" and the inserts "alimentos". A body that
        // does not fit the pattern adds an empty string and breaks the comparison.
        static const QRegularExpression re(QStringLiteral("^(?:DELETE FROM|INSERT INTO) (\\w+)"));
        QStringList out;
        for (const QString& c : cuerpos(comienzo))
            out << re.match(c).captured(1);
        return out;
    }

    // Members are built in this order and destroyed in reverse: the double and the scripted
    // services are in place before the database fixture is created and outlive it.
    CloudDouble nube;
    test::ScriptedServicesScope services;
    ListaFeedlot f;
    QStringList textos;
};

// Adds the transport as a test parameter; the tests hand GetParam() to enviar or ajustes.
class UploadBothModes : public Upload, public ::testing::WithParamInterface<Modo> { };

// The lambda names each instance Web or Odbc, so a failure shows the transport instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Cloud, UploadBothModes, ::testing::Values(Modo::Web, Modo::Odbc),
    [](const auto& info) { return info.param == Modo::Odbc ? "Odbc" : "Web"; });

// Sends the same list twice. The first send is checked table by table; the second shows that
// remote rows are replaced while local snapshots accumulate.
TEST_P(UploadBothModes, ReplacesTheClientsRowsAndCommitsTheSnapshotTheTripsPointTo)
{
    // The apostrophes and the backslash are characters that a MySQL string literal has to escape.
    // The name is read back further down and must come out unchanged in both modes.
    const qint64 quote = f.addAlimento({ QStringLiteral("Maíz 'partido' \\ fino"), 0.88, 160 });
    const EnvioPrescripcion r = enviar(GetParam(), f.lista());
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.text().toStdString() << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.mensaje, kExito);
    EXPECT_EQ(r.icono, MsgIcon::Information);
    EXPECT_EQ(r.titulo, QStringLiteral("Informacion... Exitosa"));
    EXPECT_EQ(r.viajes, 2) << "the trip without child rows is not sent";
    EXPECT_EQ(locales(), 1);
    const auto& i = f.ids();

    // Trips 101 and 102 with the snapshot id; the other client's row stays.
    EXPECT_EQ(remotas(QStringLiteral("prg_viajes_feed")), 2);
    EXPECT_EQ(remotas(QStringLiteral("prg_viajes_feed"), 8), 1);
    // Each trip is folded to id:id_pres:tot_carga:orden:hora. The single arg fills both %1
    // markers, so the two trips must carry the same snapshot id.
    EXPECT_EQ(
        remoto(QStringLiteral("select group_concat(concat(id, ':', id_pres, ':', tot_carga, ':', orden, ':', hora) "
                              "order by id) from prg_viajes_feed where cliente = 7")),
        QStringLiteral("101:%1:8450:0:07:00,102:%1:1080:1:15:00").arg(r.idPrescripcion));
    // The unloads add up to their trip's load: 5070 + 3380 = 8450 for trip 101, and 1080 alone for
    // trip 102. The order keeps rising from one trip to the next (8, 9, then 17) instead of
    // restarting.
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(concat(id_viaje, ':', id_rodeo, ':', kilos, ':', orden) "
                                    "order by orden) from prg_descarga_feed where cliente = 7")),
        QStringLiteral("101:10:5070:8,101:9:3380:9,102:1:1080:17"));
    EXPECT_EQ(
        remoto(QStringLiteral("select concat(id_viaje, ':', id_sob, ':', porc) from sobrantes where cliente = 7")),
        QStringLiteral("101:%1:5").arg(f.sobrante));
    EXPECT_EQ(remotas(QStringLiteral("operarios_viajes_feed")), 1);
    // One recipe; its lines from the first trip that loads each feed.
    EXPECT_EQ(remoto(QStringLiteral("select concat(id, ':', nombre, ':', ms) from recetas_feed where cliente = 7")),
        QStringLiteral("%1:Engorde:50").arg(i.engorde));
    // Silo and Corrales, 37.5 + 62.5 = 100, are the lines of one trip. Soja comes at order 14,
    // past that trip's unloads at 8 and 9, and brings its own trip's 60. The percentages of a
    // merged recipe therefore need not add up to 100.
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(concat(id_alimentos, ':', alimento, ':', porcentaje, ':', "
                                    "orden) order by orden) from detalle_receta_feed where cliente = 7")),
        QStringLiteral("%1:Silo:37.5:3,%2:Corrales:62.5:4,%3:Soja:60:14").arg(i.silo).arg(i.maiz).arg(i.soja));
    // Master data.
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(id order by id) from rodeos_feed where cliente = 7")),
        QStringLiteral("1,2,3,4"));
    EXPECT_EQ(remotas(QStringLiteral("operarios"), 7, QStringLiteral("Cliente")), 2);
    EXPECT_EQ(remoto(QStringLiteral("select Nom_Ape from operarios where Cliente = 7 and Id = %1").arg(i.ana)),
        QStringLiteral("Gomez, Ana"));
    // Compared with the local count rather than a number, so the extra feed added above is
    // included. The seeded feed 99 would make it one too many if it survived the delete.
    EXPECT_EQ(remotas(QStringLiteral("alimentos"), 7, QStringLiteral("Cliente")),
        f.conn().scalar(QStringLiteral("select count(*) from alimentos")).toInt());
    EXPECT_EQ(remoto(QStringLiteral("select Descripcion from alimentos where Cliente = 7 and Id = %1").arg(quote)),
        QStringLiteral("Maíz 'partido' \\ fino"));
    EXPECT_EQ(remoto(QStringLiteral("select precio from alimentos where Cliente = 7 and Id = %1").arg(i.balanceado)),
        QStringLiteral("187.5"));
    // The concentrate carries the snapshot id too, the same one as the trips.
    EXPECT_EQ(
        remoto(QStringLiteral("select concat(id, ':', mezcla, ':', id_pres) from concentrados where cliente = 7")),
        QStringLiteral("%1:0:%2").arg(i.balanceado).arg(r.idPrescripcion));
    EXPECT_EQ(remotas(QStringLiteral("detalle_concentrado")), 2);
    EXPECT_EQ(remotas(QStringLiteral("opciones_ignorar")), 1);
    EXPECT_EQ(remotas(QStringLiteral("escenarios")), 1);
    EXPECT_EQ(remotas(QStringLiteral("lectura_comederos")), 4);
    EXPECT_EQ(remotas(QStringLiteral("actividades"), 7, QStringLiteral("Cliente")), 2);
    // The order matters as well as the wording: the connection comes first, then the local
    // snapshot, and only then the remote tables. The snapshot has to exist before the trips
    // because they carry its id.
    EXPECT_EQ(textos,
        QStringList({ "Iniciando conexion con el servidor", "Guardando Prescripciones", "Enviando... Viajes",
            "Enviando... Corrales", "Enviando... Actividades", "Enviando... Recetas", "Enviando... Detalle de Recetas",
            "Enviando... Operarios", "Enviando... Alimentos", "Enviando... Concentrados",
            "Enviando... Detalle Concentrado", "Enviando... Opciones al Ignorar", "Enviando... Escenarios",
            "Enviando... Lectura de Comederos" }));

    // A second send: a second snapshot, and the remote trips point to it.
    const EnvioPrescripcion r2 = enviar(GetParam(), f.lista());
    ASSERT_TRUE(r2.outcome.isOk());
    EXPECT_GT(r2.idPrescripcion, r.idPrescripcion);
    EXPECT_EQ(locales(), 2);
    // With distinct, a leftover trip of the first send would show up as a second id in the list.
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(distinct id_pres) from prg_viajes_feed where cliente = 7")),
        QString::number(r2.idPrescripcion));
    EXPECT_EQ(remotas(QStringLiteral("prg_viajes_feed")), 2);
}

// Covers two refusals, a wrong password and a missing account. Both must come before the local
// snapshot is kept and before any remote row is deleted.
TEST_P(UploadBothModes, RefusedAccountChangesNothingAnywhere)
{
    const cloud::Ajustes_Nube a = ajustes(GetParam(), QStringLiteral("mala"));
    const EnvioPrescripcion r = enviar(GetParam(), f.lista(), &a);
    ASSERT_TRUE(r.outcome.isRefused());
    EXPECT_EQ(r.outcome.text(), cloud::Mensaje_Cuenta_Rechazada());
    EXPECT_EQ(r.outcome.icon(), MsgIcon::Exclamation);
    EXPECT_EQ(locales(), 0);
    // These are the two seeded rows. A good send of this list also leaves two, so read this
    // together with the empty local table.
    EXPECT_EQ(remotas(QStringLiteral("prg_viajes_feed")), 2);
    EXPECT_TRUE(cuerpos(QStringLiteral("DELETE")).isEmpty());

    // "Enviar KX" with no account set says so and where to set it.
    cloud::Ajustes_Nube sin = ajustes(GetParam());
    // Only the client is cleared and the password stays right, so the message must come from the
    // missing account and not from a rejected one.
    sin.Cliente_Nube.clear();
    EXPECT_EQ(enviar(GetParam(), f.lista(), &sin).outcome.text(), cloud::Mensaje_Sin_Cuenta());
    EXPECT_EQ(locales(), 0);
}

// The snapshot is saved before the remote tables are touched, so a local failure must leave
// yesterday's copy in the cloud.
TEST_P(UploadBothModes, FailedSnapshotSendsNothing)
{
    // In SQLite, raise(abort) undoes only the failing statement and leaves the transaction open. A
    // header written earlier would remain, so the zero count below depends on the whole save being
    // rolled back.
    f.conn().executeNative(QStringLiteral("create trigger falla before insert on Prescripcion_detalle_rodeos "
                                          "begin select raise(abort, 'disco lleno'); end"));
    const EnvioPrescripcion r = enviar(GetParam(), f.lista());
    ASSERT_TRUE(r.outcome.isFailed());
    EXPECT_EQ(r.procedimiento, QStringLiteral("Guardar_Prescripciones"));
    EXPECT_EQ(locales(), 0);
    EXPECT_TRUE(cuerpos(QStringLiteral("DELETE")).isEmpty());
    EXPECT_EQ(remotas(QStringLiteral("prg_viajes_feed")), 2);
    EXPECT_EQ(remotas(QStringLiteral("rodeos_feed")), 1);
}

// Fixes the order of the web statements, the text of the first DELETE and INSERT, and the delete
// order used for ODBC.
TEST_F(Upload, WebStatementsInThePartsOrderWithTheirLiterals)
{
    f.conn().execute(QStringLiteral("delete from escenarios where id <> 1"));
    // With no local readings the DELETE for lectura_comederos is still expected, which clears the
    // old remote ones, while its INSERT must be absent.
    f.conn().execute(QStringLiteral("delete from lectura_comederos"));
    const EnvioPrescripcion r = enviar(Modo::Web, f.lista());
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.text().toStdString();
    EXPECT_EQ(tablas(QStringLiteral("DELETE")),
        QStringList({ "prg_viajes_feed", "prg_descarga_feed", "Alimentos", "Operarios", "operarios_viajes_feed",
            "rodeos_feed", "actividades", "recetas_feed", "detalle_receta_feed", "concentrados", "detalle_concentrado",
            "sobrantes", "opciones_ignorar", "escenarios", "lectura_comederos" }));
    EXPECT_EQ(
        cuerpos(QStringLiteral("DELETE")).front(), QStringLiteral("DELETE FROM prg_viajes_feed WHERE cliente = 7"));
    // No bunk readings: no INSERT for them.
    EXPECT_EQ(tablas(QStringLiteral("INSERT")),
        QStringList({ "prg_viajes_feed", "prg_descarga_feed", "sobrantes", "operarios_viajes_feed", "rodeos_feed",
            "actividades", "recetas_feed", "detalle_receta_feed", "operarios", "alimentos", "concentrados",
            "detalle_concentrado", "opciones_ignorar", "escenarios" }));
    // Both trips travel in one statement, every value is quoted, numbers included, and the date is
    // in ISO form. Each marker occurs twice and one arg call fills both places.
    EXPECT_EQ(cuerpos(QStringLiteral("INSERT INTO prg_viajes_feed")).front(),
        QStringLiteral(
            "INSERT INTO prg_viajes_feed (cliente, id, fecha, turno, id_receta, id_operario, tot_carga, orden, "
            "recal, hora, escenario, id_pres) values "
            "('7','101','2024-03-15','1','%1','0','8450','0','0','07:00','General','%2'),"
            "('7','102','2024-03-15','2','%1','0','1080','1','0','15:00','General','%2')")
            .arg(f.ids().engorde)
            .arg(r.idPrescripcion));
    // The deletes go in the ODBC order there.
    const auto odbc = Tablas_Borrado(true);
    QStringList nombres;
    for (const auto& [t, col] : odbc)
        nombres << t;
    EXPECT_EQ(nombres,
        QStringList({ "prg_viajes_feed", "prg_descarga_feed", "Alimentos", "Operarios", "operarios_viajes_feed",
            "rodeos_feed", "recetas_feed", "detalle_receta_feed", "concentrados", "detalle_concentrado", "sobrantes",
            "actividades", "opciones_ignorar", "escenarios", "lectura_comederos" }));
}

// Fails the INSERT of one table at a time. Each case must refuse the run, undo the local snapshot
// and warn that the remote copy is incomplete, since earlier web statements have already taken
// effect.
TEST_F(Upload, WebTableTheTabletsNeedFailingRollsBackAndSaysTheCopyIsIncomplete)
{
    const std::pair<const char*, const char*> casos[] = {
        { "prg_viajes_feed", "ERROR Carga Viajes" },
        { "prg_descarga_feed", "ERROR Carga Prg Descarga" },
        { "sobrantes", "ERROR Carga Sobrantes por viajes" },
        { "operarios_viajes_feed", "ERROR Carga Operarios por viajes" },
        { "rodeos_feed", "ERROR Carga Rodeos" },
        { "actividades", "ERROR Carga Actividad" },
        { "recetas_feed", "ERROR Carga receta" },
        { "detalle_receta_feed", "ERROR Carga detalle Receta" },
        { "opciones_ignorar", "ERROR Carga Opciones al Ignorar" },
    };
    // A 500, or the PHP service's error page answered 200: neither is the service's confirmation.
    int n = 0;
    for (const auto& [tabla, mensaje] : casos) {
        // Alternates the two kinds of failure along the list: prg_viajes_feed gets the 500,
        // prg_descarga_feed the error page, and so on.
        const bool pagina = n++ % 2 == 1;
        SCOPED_TRACE(tabla);
        // Clears the fault of the previous case, so that exactly one table fails in each pass.
        nube.sinFallas();
        CloudDouble::Falla falla;
        // The caret and the trailing space tie the pattern to the full table name, so a longer
        // name with the same beginning does not match.
        falla.patron = QStringLiteral("^INSERT INTO ") + QString::fromLatin1(tabla) + QLatin1Char(' ');
        falla.estado = pagina ? 200 : 500;
        if (pagina)
            falla.respuesta
                = QStringLiteral("<br /><b>Warning</b>: mysqli_query(): (23000/1062): Duplicate entry<br />");
        nube.fallas({ falla });
        const EnvioPrescripcion r = enviar(Modo::Web, f.lista());
        ASSERT_TRUE(r.outcome.isRefused());
        EXPECT_EQ(r.outcome.text(),
            QString::fromLatin1(mensaje) + QStringLiteral("\r\n\r\nLa nube no tomó los cambios de la tabla ")
                + QString::fromLatin1(tabla)
                + (pagina ? QStringLiteral(": el servidor no confirmó la escritura.")
                          : QStringLiteral(": el servidor respondió con el estado 500."))
                + QStringLiteral("\r\n\r\nLa copia en la nube quedó incompleta: vuelva a enviar los datos."));
        EXPECT_EQ(r.outcome.icon(), MsgIcon::Critical);
        EXPECT_EQ(r.outcome.title(), QStringLiteral("Error"));
        EXPECT_EQ(locales(), 0) << "the snapshot is rolled back";
    }
}

// Feeds and scenarios do not stop a web run. Their failures are collected and named in the final
// message, the snapshot is kept and the remaining tables are still sent.
TEST_F(Upload, WebOtherTablesFailingAreNamedAndTheRunGoesOn)
{
    // One fault is an error page answered with status 200 and the other a plain 503; both must
    // count as failures.
    CloudDouble::Falla a, e;
    a.patron = QStringLiteral("^INSERT INTO alimentos ");
    a.estado = 200;
    a.respuesta = QStringLiteral("<html><body>Fatal error: Allowed memory size exhausted</body></html>");
    e.patron = QStringLiteral("^INSERT INTO escenarios ");
    e.estado = 503;
    nube.fallas({ a, e });
    const EnvioPrescripcion r = enviar(Modo::Web, f.lista());
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.fallidas, QStringList({ "ERROR carga alimentos", "ERROR enviar escenarios" }));
    EXPECT_NE(r.mensaje, kExito);
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("ERROR carga alimentos\r\nERROR enviar escenarios")));
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("mixers pueden no tener")));
    EXPECT_EQ(r.icono, MsgIcon::Exclamation);
    EXPECT_EQ(locales(), 1);
    EXPECT_EQ(remotas(QStringLiteral("lectura_comederos")), 4) << "the tables after them were sent";
    // The DELETE went through and the INSERT did not, so even the seeded feed is gone. This is the
    // gap that the warning about the mixers tells the user of.
    EXPECT_EQ(remotas(QStringLiteral("alimentos"), 7, QStringLiteral("Cliente")), 0);
}

// Takes one table that stops a web run and one that does not. Over ODBC either of them must refuse
// the send and leave the remote rows as they were.
TEST_F(Upload, OdbcFailureLeavesTheCloudAsItWas)
{
    for (const char* tabla : { "rodeos_feed", "alimentos" }) {
        SCOPED_TRACE(tabla);
        nube.ejecutar(QStringLiteral("create trigger falla before insert on %1 for each row "
                                     "signal sqlstate '45000' set message_text = 'rechazado'")
                          .arg(QString::fromLatin1(tabla)));
        const EnvioPrescripcion r = enviar(Modo::Odbc, f.lista());
        // Dropped before the assertions because a failed ASSERT leaves the test at once, and
        // because the next pass creates a trigger of the same name.
        nube.ejecutar(QStringLiteral("drop trigger falla"));
        ASSERT_TRUE(r.outcome.isRefused());
        EXPECT_TRUE(r.outcome.text().startsWith(
            QString::fromLatin1(std::strcmp(tabla, "alimentos") == 0 ? "ERROR carga alimentos" : "ERROR Carga Rodeos")))
            << r.outcome.text().toStdString();
        EXPECT_TRUE(r.outcome.text().endsWith(QStringLiteral("La copia en la nube no se modificó.")));
        EXPECT_EQ(locales(), 0);
        EXPECT_EQ(remotas(QStringLiteral("prg_viajes_feed")), 2);
        // The delete of rodeos_feed had to be undone as well, not just the inserts, for "viejo" to
        // be found again.
        EXPECT_EQ(remoto(QStringLiteral("select id from rodeos_feed where cliente = 7")), QStringLiteral("viejo"));
    }
}

// Sends 1001 trips, each with a recipe of its own, and expects all the recipes and all their lines
// to arrive.
TEST_F(Upload, RecipeListsHaveNoLimit)
{
    ListaViajes l;
    for (int n = 0; n < 1001; ++n) {
        ViajeLista v;
        v.id = 5000 + n;
        v.fecha = ListaFeedlot::kDia;
        v.hora = QStringLiteral("08:00");
        v.turno = QStringLiteral("1");
        v.receta = QStringLiteral("R%1").arg(n);
        // A distinct id per trip keeps the recipes from being merged, as happens when two trips
        // share one.
        v.idReceta = 1000 + n;
        v.kilos = QStringLiteral("1.000");
        v.fila = n;
        // Each trip takes two row positions, the heading at 2n and the feed at 2n + 1, so none
        // repeats: the last trip, n = 1000, uses 2000 and 2001.
        v.hijos = { ListaFeedlot::fila(QStringLiteral("Id"), QStringLiteral("ALIMENTOS"), {}, {}, 2 * n),
            ListaFeedlot::fila(
                f.ids().silo, QStringLiteral("Silo"), QStringLiteral("100,00"), QStringLiteral("1.000"), 2 * n + 1) };
        l.viajes.push_back(v);
    }
    const EnvioPrescripcion r = enviar(Modo::Web, l);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.text().toStdString();
    EXPECT_EQ(remotas(QStringLiteral("recetas_feed")), 1001);
    EXPECT_EQ(remotas(QStringLiteral("detalle_receta_feed")), 1001);
}

} // namespace
