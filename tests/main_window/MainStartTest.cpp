/*
 * Checks the non-visual half of the main window: the conversion of the settings row, the start-up
 * load, the status and message bar texts, the home chart, the pen check, the operator scores and
 * the timers. The database tests build their own data, with a blank current schema or the small
 * feedlot fixture, call one function and compare the returned model or the stored rows. Dates are
 * passed in as arguments and the timer test moves a scripted clock, so results do not depend on
 * the day or speed of the run. The chart and score windows both cover the seven days before the
 * date given, which explains most of the expected figures.
 */
#include "main_window/MainStart.h"
#include "main_window/ChartData.h"
#include "main_window/HomePanels.h"
#include "main_window/MainTimers.h"
#include "main_window/StatusBar.h"

#include "MwFixture.h"
#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include "core/schema/ColumnValues.h"
#include "core/score/CalcularPuntaje.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace vf;
using namespace vf::mw;
using namespace vf::test;

namespace {
// Builds a settings row of 40 columns from position and value pairs, so a test names only the
// columns it cares about; the rest keep a default-constructed value. Positions must stay below 40,
// since the row is indexed directly.
db::Row row40(std::initializer_list<std::pair<int, QVariant>> values)
{
    db::Row r(40);
    for (const auto& [i, v] : values)
        r[size_t(i)] = db::Value(v);
    return r;
}
} // namespace

// Columns are read by position, so the numbers below are the contract with the query that yields
// the row. One SharedSettings is filled several times to show that a later row replaces what an
// earlier one left.
TEST(SharedSettingsRow, ConversionsOfTheSettingsRow)
{
    SharedSettings s;
    // The values mix types on purpose: 4221 must come out as text, "15 minutos" as the number 15,
    // and -1 as true. Column 29 is 0, which switches the import off although columns 30 and 31
    // carry a path and a file.
    copiarMiEmpresa(row40({ { 0, "Sur SA" }, { 2, 4221 }, { 4, 3 }, { 8, -1 }, { 14, 7 }, { 23, "ODBC" }, { 24, -1 },
                        { 25, "15 minutos" }, { 29, 0 }, { 30, "/imp" }, { 31, "a.csv" }, { 33, "delpro" }, { 37, -1 },
                        { 38, 2 }, { 39, 0 } }),
        s);
    EXPECT_EQ(s.Empresa_Denominacion.toString(), QStringLiteral("Sur SA"));
    // The row gives no address, and the variant stays invalid instead of turning into an empty
    // text.
    EXPECT_FALSE(s.Empresa_Direccion.isValid());
    EXPECT_EQ(s.Empresa_Telefono, QStringLiteral("4221"));
    EXPECT_EQ(s.Dias_Sin_Stock, 3);
    EXPECT_TRUE(s.Usar_Fifo);
    EXPECT_EQ(s.Dias_Backup, 7);
    EXPECT_EQ(s.Modo_Nube, QStringLiteral("ODBC"));
    EXPECT_TRUE(s.Descarga_Periodica);
    EXPECT_EQ(s.Minutos_Descarga, 15);
    EXPECT_EQ(s.Ruta_Importacion, QString()); // import off: the import settings are empty
    EXPECT_EQ(s.Formato_Importacion, QString());
    EXPECT_TRUE(s.Usar_Menu_Hacienda);
    EXPECT_TRUE(s.Omitir_Rodeos_Excluidos); // an integer 2 is true
    EXPECT_FALSE(s.Descargar_Al_Iniciar);

    struct Case {
        QVariant modo;
        const char* expected;
    } modos[] = { { "ODBC", "ODBC" }, { "odbc", "WEB" }, { QVariant(), "WEB" }, { "WEB", "WEB" } };
    // The comparison is exact: only "ODBC" in capitals selects that mode, while "odbc", a null and
    // "WEB" all end as "WEB". The first case leaves "ODBC" in the same object, so the second also
    // proves that the fallback overwrites it.
    for (const Case& c : modos) {
        copiarMiEmpresa(row40({ { 23, c.modo } }), s);
        EXPECT_EQ(s.Modo_Nube, QString::fromLatin1(c.expected));
    }
    // The two switches are now reversed: 24 at 0 forces the minutes to 0 whatever column 25 says,
    // and 29 at -1 lets the path through.
    copiarMiEmpresa(row40({ { 24, 0 }, { 25, "30" }, { 29, -1 }, { 30, "/imp" }, { 33, QVariant() } }), s);
    EXPECT_EQ(s.Minutos_Descarga, 0); // periodic download off
    EXPECT_EQ(s.Ruta_Importacion, QStringLiteral("/imp"));

    // A short row stops at the first missing column; earlier columns are copied.
    db::Row shortRow = row40({ { 0, "Otra" }, { 37, -1 } });
    // Columns 0 to 35 remain, so the -1 placed at 37 is cut off. The copy throws on the way, and
    // the cattle menu flag keeps its initial false.
    shortRow.resize(36);
    SharedSettings t;
    EXPECT_THROW(copiarMiEmpresa(shortRow, t), db::DbError);
    EXPECT_EQ(t.Empresa_Denominacion.toString(), QStringLiteral("Otra"));
    EXPECT_FALSE(t.Usar_Menu_Hacienda);
}

// Runs the start-up load three times on one database: without settings rows, with them, and with a
// schema that cannot be repaired. The stored version tells how far each run got.
TEST(SharedSettingsRow, InicializarUsuariosWritesVersionAndKeepsSettingsOnAnEmptyRow)
{
    MwEnv env;
    auto db = currentSchemaDb();
    db::Connection& c = db->conn();
    c.executeNative(QStringLiteral("DELETE FROM version"));
    test::insert(c, "version", { { "version", QStringLiteral("0.9.1") } });
    c.executeNative(QStringLiteral("DELETE FROM mi_empresa"));
    c.executeNative(QStringLiteral("DELETE FROM configuraciones"));
    // The session gets a connection of its own to the same file, while c stays with the test for
    // seeding and reading back. What c reads was therefore really written to the database and not
    // just held by the session.
    session().setConexionBase(db::Connection::open(db->path(), db::OpenOptions { db->key }));
    SharedSettings s;
    // A marker value: mi_empresa has no row at this point, so the load has nothing to copy and
    // must leave this text alone.
    s.Cliente_Nube = QStringLiteral("previo");
    EXPECT_EQ(Inicializar_Usuarios(session(), s, QStringLiteral("1.2.3")), InicioResult::Ok);
    EXPECT_EQ(
        c.queryNative(QStringLiteral("SELECT version FROM version")).at(0, 0).toString(), QStringLiteral("1.2.3"));
    EXPECT_EQ(s.Cliente_Nube, QStringLiteral("previo"));
    // Without a row in configuraciones the answer is "No"; the -1 stored below turns it into "Si".
    EXPECT_EQ(s.Agregar_Continuo, QStringLiteral("No"));
    // The tables were emptied above, so these inserts leave exactly one row in each for the load
    // to read.
    c.executeNative(QStringLiteral("INSERT INTO configuraciones DEFAULT VALUES"));
    c.executeNative(QStringLiteral("UPDATE configuraciones SET agregar_continuo = -1"));
    c.executeNative(QStringLiteral("INSERT INTO mi_empresa (Cliente_Nube) VALUES ('77')"));
    EXPECT_EQ(Inicializar_Usuarios(session(), s, QStringLiteral("1.2.3")), InicioResult::Ok);
    EXPECT_EQ(s.Cliente_Nube, QStringLiteral("77"));
    EXPECT_EQ(s.Agregar_Continuo, QStringLiteral("Si"));
    EXPECT_TRUE(env.scripted.messages->shown.empty());

    // A failed schema check is reported and stops the load: a repair the engine refuses (a
    // view stands where the check creates a table).
    c.executeNative(QStringLiteral("DROP TABLE cambio_categoria"));
    // SQLite accepts a view over a table that does not exist, since its query is resolved only on
    // use. The name is then taken, and creating a table under it fails.
    c.executeNative(QStringLiteral("CREATE VIEW cambio_categoria AS SELECT * FROM nada"));
    EXPECT_EQ(Inicializar_Usuarios(session(), s, QStringLiteral("1.2.4")), InicioResult::SchemaFailed);
    EXPECT_TRUE(env.scripted.messages->last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(env.scripted.messages->last().text.endsWith(
        QStringLiteral(") en procedimiento Inicializar_Usuarios de Formulario MdiPrincipal")));
    EXPECT_EQ(env.scripted.messages->last().title, QStringLiteral("Error en Inicializar_Usuarios "));
    // The call asked for 1.2.4, yet 1.2.3 is still stored: the version is written only after the
    // schema check succeeds, so a failed start does not mark the database as updated.
    EXPECT_EQ(
        c.queryNative(QStringLiteral("SELECT version FROM version")).at(0, 0).toString(), QStringLiteral("1.2.3"));
}

// Compares a database without readings with one that has them, because the date of the real data
// has a different source in each case.
TEST(StatusBar, RealDataPaneAndFechaDatosReales)
{
    auto db = currentSchemaDb();
    const QDate today(2024, 10, 20);
    StatusBarTexts t
        = Actualizar_Barra_Estado(db->conn(), QStringLiteral("Perez, Juan"), today, QStringLiteral("Soporte"));
    EXPECT_EQ(t.user, QStringLiteral("Usuario: Perez, Juan"));
    EXPECT_EQ(t.userTip, QStringLiteral("Usuario:Perez, Juan"));
    EXPECT_EQ(t.date, QStringLiteral("domingo 20 de octubre de 2024"));
    EXPECT_EQ(t.realData, QStringLiteral("No existen registros de datos reales"));
    // With no reading to go by, the date falls back to the day passed in.
    EXPECT_EQ(t.fechaDatosReales, today);

    SmallFeedlot f; // readings of 15/03/2024
    // This reading is inserted last but dated 10/03/2024. The pane must go by the latest date,
    // 15/03, and not by the newest row.
    f.addLectura({ .id = 900, .viaje = f.ids().viajeManana, .fecha = SmallFeedlot::kDia.addDays(-5) });
    t = Actualizar_Barra_Estado(f.conn(), QString(), today, QString());
    EXPECT_EQ(t.realData, QStringLiteral("Datos reales actualizados al 15/03/2024"));
    // The date kept is the day after the last reading, 15/03 giving 16/03, whereas the text names
    // the day of the reading itself.
    EXPECT_EQ(t.fechaDatosReales, QDate(2024, 3, 16));
}

// The action offered depends on the path and on whether a backup is open: 3 creates the temporary
// copy, 0 offers nothing because the base already lies in BD_TMP, and 2 leaves the backup.
TEST(StatusBar, MessageBarNamesTheDatabaseInUse)
{
    MessageBarModel m = CreateMessageBar(QStringLiteral("/d/base.db"), QString());
    EXPECT_EQ(m.message, QStringLiteral("Base de Datos: /d/base.db"));
    EXPECT_EQ(m.actionId, 3);
    EXPECT_EQ(m.actionCaption, QStringLiteral("Crear BD_TMP"));
    m = CreateMessageBar(QStringLiteral("/d/BD_TMP/base.db"), QString());
    EXPECT_EQ(m.actionId, 0);
    // Both conditions hold here. The open backup wins over the BD_TMP folder, in the text as well
    // as in the action.
    m = CreateMessageBar(QStringLiteral("/d/BD_TMP/base.db"), QStringLiteral("/tmp/copia.db"));
    EXPECT_EQ(m.message, QStringLiteral("Base de Datos: /tmp/copia.db"));
    EXPECT_EQ(m.actionId, 2);
    EXPECT_EQ(m.actionCaption, QStringLiteral("Salir del Backup"));
}

// A chart point has three states worth keeping apart: a number, Empty for a day with nothing to
// draw, and Null for a day that has trips but lacks this one figure.
TEST(HomeChart, DaysWithoutTripsNullsAndTheAxisBound)
{
    SmallFeedlot f; // 15/03/2024: 2,690 kg loaded and discharged, nothing prescribed
    db::Connection& c = f.conn();
    // The date passed is excluded: 8 March gives the seven days from the 1st to the 7th, all
    // before the fixture's trips.
    ChartData empty = Cargar_Grafico(c, QDate(2024, 3, 8)); // window 1..7 March
    EXPECT_EQ(empty.labels.size(), 7);
    EXPECT_EQ(empty.labels.first(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(empty.title, QStringLiteral("Sucesos desde 01/03/2024 hasta 07/03/2024"));
    for (const auto& s : empty.series)
        for (const ChartPoint& p : s)
            EXPECT_EQ(p.kind, ChartPoint::Empty);
    EXPECT_EQ(empty.yMax, 0);

    // Window 11..17 March.
    auto trip = [&](qint64 id, int day, double pres, double carga, std::optional<double> descarga) {
        // Adds one reading with a single maize load. An absent descarga adds no discharge line,
        // whereas 0 adds a line of 0 kg, and the chart has to tell those two apart.
        SmallFeedlot::Lectura l { .id = id, .viaje = f.ids().viajeManana, .fecha = QDate(2024, 3, day) };
        l.kgTotPres = pres;
        l.cargas = { { f.ids().maiz, carga, carga } };
        if (descarga)
            l.descargas = { { QStringLiteral("1"), *descarga, *descarga } };
        f.addLectura(l);
    };
    trip(11, 11, 1000, 990, 980);
    trip(12, 12, 1100, 1234, std::nullopt);
    trip(14, 14, 0, 0, 0); // today's trips, nothing read yet
    // Its 5,000 kg are far above the rest, so a window that reached too far would show at once in
    // maxValue.
    trip(19, 19, 5000, 5000, 5000); // outside the window
    const ChartData d = Cargar_Grafico(c, QDate(2024, 3, 18));
    // The series are prescribed, loaded and discharged, in that order. A point's index is the day
    // minus 11: index 0 is 11 March, 4 is the fixture's own 15 March and 6 is the 17th.
    const auto& pres = d.series[0];
    ASSERT_EQ(pres.size(), 7u);
    EXPECT_EQ(pres[0].value, 1000);
    EXPECT_EQ(pres[1].value, 1100);
    for (const auto& s : d.series) {
        EXPECT_EQ(s[2].kind, ChartPoint::Empty); // a day without trips: no point at 0
        EXPECT_EQ(s[3].kind, ChartPoint::Empty) << "nothing read yet";
    }
    EXPECT_EQ(pres[4].kind, ChartPoint::Null); // trips not completed from a prescription
    EXPECT_EQ(pres[5].kind, ChartPoint::Empty);
    EXPECT_EQ(pres[6].kind, ChartPoint::Empty);
    EXPECT_EQ(d.series[1][4].value, 2690);
    EXPECT_EQ(d.series[2][0].value, 980);
    EXPECT_EQ(d.series[2][1].kind, ChartPoint::Null); // trips without discharges
    EXPECT_EQ(d.maxValue, 2690);
    // The axis leaves a fifth of headroom over the highest value: 2690 x 1.2 = 3228.
    EXPECT_DOUBLE_EQ(d.yMax, 3228);
}

// Pen 3 holds cattle without a plan; pen 4 is empty.
TEST(HomePanels, PenCheckResetsEmptyPensAndTheAlarmListsUnplannedOnes)
{
    SmallFeedlot f;
    db::Connection& c = f.conn();
    // Planned for 30 typed heads; the recount after the next batch leaves it empty.
    f.addRodeo({ .id = QStringLiteral("5"),
        .nombre = QStringLiteral("Corral 5"),
        .categoria = f.ids().novillo,
        .cabezas = 30,
        .plan = { SmallFeedlot::linea(QStringLiteral("07:00")) } });
    // Category 99 is not in the fixture's list, which gives the alarm a batch without a category
    // name. The 5 heads also bring pen 3 to the 35 expected below, and adding a batch triggers the
    // recount that empties pen 5.
    f.addLote({ .rodeo = QStringLiteral("3"), .tropa = QStringLiteral("T-105"), .categoria = 99, .cabezas = 5 });
    // Guards the starting point: pen 5 must have a planned discharge and no heads, otherwise the
    // check below would have nothing to clear.
    ASSERT_EQ(c.scalar(QStringLiteral("select count(*) from viajes_descarga where id_corral = '5'")).toInt(), 1);
    ASSERT_EQ(c.scalar(QStringLiteral("select cabezas from rodeos where id = '5'")).toInt(), 0);
    // For a pen without heads the check sets the feed per head to 0 and the percentage to 100, and
    // removes its planned discharges. Pens with cattle keep theirs.
    Comprobar_Corrales(c);
    const auto reading = [&c](const char* pen) {
        return c
            .query(QStringLiteral("select kgcab, porc from lectura_comederos where id_cor = ?"),
                { QString::fromLatin1(pen) })
            .row(0);
    };
    for (const char* empty : { "4", "5" }) {
        EXPECT_DOUBLE_EQ(reading(empty)[0].toDouble(), 0) << empty;
        EXPECT_DOUBLE_EQ(reading(empty)[1].toDouble(), 100) << empty;
    }
    // Pen 1 has cattle, so its 10 kg per head must survive the reset.
    EXPECT_DOUBLE_EQ(reading("1")[0].toDouble(), 10);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from viajes_descarga where id_corral = '5'")).toInt(), 0);
    // The four discharges of the other pens remain, so the deletion is limited to pen 5.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from viajes_descarga")).toInt(), 4);
    // Depth 0 means no transaction was left open on the connection; a later write would otherwise
    // stay uncommitted inside it.
    EXPECT_EQ(c.transactionDepth(), 0);

    const std::vector<PenAlarmRow> alarm = Alarma_Corrales(c);
    ASSERT_EQ(alarm.size(), 1u);
    EXPECT_EQ(alarm[0].caption, QStringLiteral("Corral 3"));
    // The pen's row carries the heads of the whole pen, and its batches hang below as children.
    EXPECT_EQ(alarm[0].cabezas, 35);
    EXPECT_EQ(alarm[0].categoria, QStringLiteral("Ternero"));
    ASSERT_EQ(alarm[0].children.size(), 2u);
    EXPECT_EQ(alarm[0].children[0].categoria, QStringLiteral("Ternero"));
    EXPECT_EQ(alarm[0].children[1].caption, QStringLiteral("T-105"));
    EXPECT_EQ(alarm[0].children[1].categoria, QStringLiteral("Sin Asignar"));
}

// Covers the plain score, the strict score and the panel that averages them by operator.
TEST(HomePanels, OperatorScores)
{
    // The score drops one point for every 10 % of deviation: 950 against 1000 is 5 % off, hence
    // 9.5.
    EXPECT_DOUBLE_EQ(puntaje(1000, 950), 9.5);
    // Rigour enlarges the points lost, and a lower number is stricter: at 2 the half point lost
    // becomes 2.5, while at 5 a tenth becomes two tenths.
    EXPECT_DOUBLE_EQ(puntajeRiguroso(9.5, 2), 7.5);
    // The audit's grade of the same line: it never rises again past the suggestion.
    for (const auto& [sug, real] : { std::pair { 1000.0, 2500.0 }, { 1000.0, 2000.0 }, { 1000.0, 1500.0 },
             { 500.0, 0.0 }, { 0.0, 300.0 }, { 678.0, 690.0 } }) {
        SCOPED_TRACE(QString::number(real).toStdString());
        // The audit's function takes the real weight first and the suggestion second, the reverse
        // of puntaje. Its result is rounded to one decimal here, because the panel's score already
        // comes rounded.
        const double audit = std::round(score::Calcular_Puntaje(real, sug).puntaje * 10) / 10;
        EXPECT_DOUBLE_EQ(puntaje(sug, real), audit);
        EXPECT_GE(puntaje(sug, real), 0.0);
    }
    EXPECT_DOUBLE_EQ(puntaje(1000, 2000), 0.0);
    // Seven points lost at rigour 5 would count as fourteen, so the result is held at 0 instead of
    // going negative.
    EXPECT_DOUBLE_EQ(puntajeRiguroso(3.0, 5), 0.0);

    SmallFeedlot f;
    db::Connection& c = f.conn();
    f.addOperario(QStringLiteral("Perez"), QStringLiteral("Juan"));
    // Ana: Silo 678/690 (9,8), Maiz 339/335 (9,9, strict at rigour 5: 9,8), discharges 1.080/1.070 and
    // 540/544 (9,9 each); water and the concentrate have no rigour and are left out.
    ScorePanel p = Buscar_Puntaje_OP(c, SmallFeedlot::kDia.addDays(1));
    EXPECT_EQ(p.caption, QStringLiteral("Puntaje desde 09/03/2024 hasta 15/03/2024"));
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].nombre, QStringLiteral("Gomez, Ana"));
    EXPECT_EQ(p.rows[0].lecturas, 4);
    // (9.8 + 9.8 + 9.9 + 9.9) / 4 = 9.85. The strict maize score enters the average, not the plain
    // one.
    EXPECT_NEAR(p.rows[0].puntaje, 9.85, 1e-9);
    EXPECT_EQ(p.rows[0].texto, QStringLiteral("9,85"));
    // Luis: Silo 452/440 (9,7), Maiz 226/230 (9,8, strict 9,6), 720/716 (9,9) and 360/360 (10).
    EXPECT_EQ(p.rows[1].texto, QStringLiteral("9,80"));
    // The operator added above has no readings. The row is still listed, at zero, and the average
    // does not divide by the empty count.
    EXPECT_EQ(p.rows[2].texto, QStringLiteral("0,00"));

    // A feed of rigour 0 is left out; a day outside the window too.
    schema::update(c, QStringLiteral("alimentos"), { { QStringLiteral("rigurosidad"), 0 } }, QStringLiteral("id = ?"),
        { f.ids().silo });
    p = Buscar_Puntaje_OP(c, SmallFeedlot::kDia.addDays(1));
    EXPECT_EQ(p.rows[0].lecturas, 3);
    // Asking for the day of the readings moves the window to 8 to 14 March, so nothing counts, but
    // the operator's row is still there to index.
    EXPECT_EQ(Buscar_Puntaje_OP(c, SmallFeedlot::kDia).rows[0].lecturas, 0);
}

// Time moves only through advanceSecs, and poll reports what has fallen due since the last call.
// The scripted scope is created before the timers so that they read its clock from the start.
TEST(MainTimersClock, StartupRunsOnceAndTheMinuteTimerRefreshesFromTheInterval)
{
    ScriptedServicesScope scripted;
    MainTimers t;
    t.armStartup();
    EXPECT_FALSE(t.poll(true).startup);
    scripted.clock->advanceSecs(1);
    EXPECT_TRUE(t.poll(true).startup);
    scripted.clock->advanceSecs(5);
    EXPECT_FALSE(t.poll(true).startup); // one run per arming

    // The return value is the interval in force, so callers can store it back as the setting. Ten
    // minutes then pass without a tick because nothing was armed.
    EXPECT_EQ(t.armDownload(false, 30), 0); // off: Minutos_Descarga reads 0
    scripted.clock->advanceSecs(600);
    EXPECT_EQ(t.poll(true).minuteTicks, 0);

    EXPECT_EQ(t.armDownload(true, 5), 5);
    for (int minute = 1; minute <= 7; ++minute) {
        scripted.clock->advanceSecs(60);
        const MainTimers::Due d = t.poll(true);
        SCOPED_TRACE(minute);
        EXPECT_EQ(d.minuteTicks, 1);
        // Refresh stays due from minute 5 onwards, not just on each fifth minute: polling does not
        // reset the count, so a refresh that could not run is offered again a minute later.
        EXPECT_EQ(d.refresh, minute >= 5);
    }
    scripted.clock->advanceSecs(60);
    EXPECT_FALSE(t.poll(false).refresh); // closed connection: a tick only counts
    // Seven ticks with the connection open and one with it closed.
    EXPECT_EQ(t.minutosTranscurridos(), 8);

    // Arming again starts the count from zero, which the total of 40001 at the end relies on: 1 +
    // 40000.
    t.armDownload(true, 0);
    scripted.clock->advanceSecs(60);
    EXPECT_TRUE(t.poll(true).refresh); // interval 0: every minute from the first tick

    // Weeks of uptime: the counter goes on without overflowing.
    scripted.clock->advanceSecs(60LL * 40000);
    EXPECT_TRUE(t.poll(true).refresh);
    EXPECT_EQ(t.minutosTranscurridos(), 40001);
}
