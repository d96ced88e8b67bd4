/*
 * Covers the query test window of the report designer: running typed SQL through Listar_Reporte,
 * adding up its footers, the FrmSQL form on top of it, the three-line settings file, and the
 * column listing that only prepares the query. Most runs go through correr, which gathers the
 * header and rows from the two callbacks beside the returned result. The heading's last character
 * steers both halves: it decides which columns get a total and which control a column is offered
 * in. Tests that touch the session's data folder reset the session at the end.
 */
#include "report_designer/PruebaSql.h"
#include "report_designer/ListarColumnas.h"
#include "report_designer/ui/FrmSQL.h"

#include "DesignerFixture.h"
#include "support/ScriptedServices.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/settings/SettingsFile.h"
#include "core/ui/grid/GridView.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

namespace {

// What one run delivered: the header and rows as the callbacks received them, beside the returned
// result. Since r begins as a refusal, a Corrida that was never run cannot pass for a successful
// one.
struct Corrida {
    QStringList columnas;
    std::vector<std::vector<QVariant>> filas;
    Result<ListadoPrueba> r = Outcome::refused(QStringLiteral("sin correr"));
};

// Both callbacks write into the local k by reference, which works because the results are gathered
// before correr returns. Rows are appended in the order they arrive, so filas can be compared with
// the count that the result reports.
Corrida correr(db::Connection& c, const QString& sql, db::UserQueryLimits limites = {})
{
    Corrida k;
    k.r = Listar_Reporte(
        c, sql, limites, [&](const QStringList& cols) { k.columnas = cols; },
        [&](const std::vector<QVariant>& f) { k.filas.push_back(f); });
    return k;
}

} // namespace

TEST(PruebaSql, FootersOfTheApostropheColumns)
{
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    // Only a heading ending in an apostrophe gets a total; [Cab^] has an empty footer. With no
    // rows the total is still "0,00". In the second case 1.5 + 2 gives "3,50" in the first column,
    // which leaves no place for the TOTAL GENERAL label. In the third the NULL is skipped and
    // 1234.5 is shown as "1.234,50", with a dot for thousands and a comma for decimals.
    const struct {
        const char* sql;
        QStringList pies;
        qint64 filas;
    } casos[] = {
        { "SELECT Descripcion, Kg_Real AS [Kg'], Cabezas AS [Cab^] FROM lectura_descarga WHERE 1 = 0",
            { "TOTAL GENERAL", "0,00", "" }, 0 },
        { "SELECT 1.5 AS [x'], 'uno' AS t UNION ALL SELECT 2, 'dos'", { "3,50", "" }, 2 },
        { "SELECT 'a' AS t, NULL AS [v'] UNION ALL SELECT 'b', 1234.5", { "TOTAL GENERAL", "1.234,50" }, 2 },
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.sql);
        const Corrida c = correr(f.conn(), QString::fromLatin1(k.sql));
        ASSERT_TRUE(c.r.isOk()) << c.r.outcome().error().description.toStdString();
        EXPECT_EQ(c.r->pies, k.pies);
        EXPECT_EQ(c.r->filas, k.filas);
        // The count in the result must match the rows that really reached the callback.
        EXPECT_EQ(qint64(c.filas.size()), k.filas);
        EXPECT_EQ(c.columnas.size(), k.pies.size());
    }
}

// A date column comes to the grid as a date (shown dd/MM/yyyy), not as its stored number.
TEST(PruebaSql, DateColumnsComeAsDates)
{
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    const Corrida c = correr(f.conn(), QStringLiteral("SELECT Fecha, cab_Tot AS [Cab'] FROM lectura_viajes"));
    ASSERT_TRUE(c.r.isOk()) << c.r.outcome().error().description.toStdString();
    // Without this check an empty result would skip the loop and the test would pass without
    // looking at a single date.
    ASSERT_FALSE(c.filas.empty());
    for (const auto& fila : c.filas)
        EXPECT_EQ(fila[0].typeId(), QMetaType::QDate) << fila[0].toString().toStdString();
}

TEST(PruebaSql, EmptyCellsAreSkippedAndTextThatIsNoNumberFails)
{
    // The totals are fed by hand here, one row per call, with the headings fixed at construction.
    // NULL and empty text add nothing, the text "1,5" is read with a decimal comma and the integer
    // 2 is taken as it is: 1.5 + 2 = "3,50".
    TotalesPrueba t({ QStringLiteral("Corral"), QStringLiteral("Kg'") });
    EXPECT_TRUE(t.sumar({ QStringLiteral("A"), QVariant() }));
    EXPECT_TRUE(t.sumar({ QStringLiteral("B"), QStringLiteral("") }));
    EXPECT_TRUE(t.sumar({ QStringLiteral("C"), QStringLiteral("1,5") }));
    EXPECT_TRUE(t.sumar({ QStringLiteral("D"), 2 }));
    EXPECT_EQ(t.pies(), (QStringList { QStringLiteral("TOTAL GENERAL"), QStringLiteral("3,50") }));
    const Outcome o = t.sumar({ QStringLiteral("E"), QStringLiteral("mucho") });
    ASSERT_TRUE(o.isFailed());
    EXPECT_EQ(o.error().number, 13);
}

// User SQL stays read-only: what would write or attach is refused and changes nothing, and the
// operators' passwords read as empty.
TEST(PruebaSql, TheTextRunsOnTheReadOnlyPath)
{
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    const QStringList antes = test::todasLasFilas(f.conn());
    const qint64 descargas = f.conn().scalar(QStringLiteral("SELECT count(*) FROM lectura_descarga")).toInt();
    // Empty and blank text, writes, an attach and a misspelled keyword all have to come back as
    // failures, not as successful runs with no rows.
    for (const char* sql : { "", "   ", "DELETE FROM reportes", "DELETE FROM lectura_descarga",
             "ATTACH DATABASE 'otra.db' AS otra", "UPDATE reportes SET Nombre = 'x'", "SELEC * FROM reportes" }) {
        SCOPED_TRACE(sql);
        const Corrida c = correr(f.conn(), QString::fromLatin1(sql));
        EXPECT_TRUE(c.r.isFailed());
    }
    EXPECT_EQ(correr(f.conn(), QString()).r.outcome().error().number, -2147217908);
    for (const char* sql : { "DELETE FROM reportes", "ATTACH DATABASE 'otra.db' AS otra" })
        EXPECT_EQ(correr(f.conn(), QString::fromLatin1(sql)).r.outcome().error().description,
            QStringLiteral("Solo se permiten consultas de lectura."))
            << sql;
    EXPECT_EQ(test::todasLasFilas(f.conn()), antes);
    EXPECT_EQ(f.conn().scalar(QStringLiteral("SELECT count(*) FROM lectura_descarga")).toInt(), descargas);

    // This query is allowed to run and returns rows; it is the values that come back blank. The
    // check for rows keeps the loop from passing on an empty result.
    const Corrida claves = correr(f.conn(), QStringLiteral("select clave from usuario"));
    ASSERT_TRUE(claves.r.isOk());
    ASSERT_FALSE(claves.filas.empty());
    for (const auto& fila : claves.filas)
        EXPECT_TRUE(fila[0].isNull() || fila[0].toString().isEmpty());
}

// Past the rows' memory limit the test window says so and shows none of the rows.
TEST(PruebaSql, PastTheMemoryLimitTheWindowShowsNoRows)
{
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    QTemporaryDir dir;
    session().dataFolder = dir.path();
    // The default limit is shared by all queries that set none of their own, so the old value is
    // kept here and put back once the window is gone.
    const qint64 antes = db::defaultUserQueryBytes();
    db::setDefaultUserQueryBytes(1024 * 1024);
    {
        // The window lives in its own block so that it is destroyed before the limit and the
        // session are restored.
        vf::report_designer::ui::FrmSQL w(f.conn(), QString());
        // 100 rows of 100000 bytes make about 10 MB against a limit of 1048576. Ten blobs still
        // fit (1000000) and the eleventh goes past it (1100000), so the limit is hit after some
        // rows have already been read, and those must not stay in the grid either.
        w.findChild<QPlainTextEdit*>(QStringLiteral("TxtSql"))
            ->setPlainText(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                               "SELECT i, randomblob(100000) AS b FROM n"));
        w.findChild<QPushButton*>(QStringLiteral("CmdProbar"))->click();
        ASSERT_FALSE(s.messages->shown.empty());
        EXPECT_EQ(s.messages->last().text, db::resultTooLargeText(1024 * 1024));
        EXPECT_EQ(s.messages->last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(w.grilla()->model().recordCount(), 0);
        EXPECT_NE(w.Resultado_Prueba(), QStringLiteral("EXITOSA"));
    }
    db::setDefaultUserQueryBytes(antes);
    resetSession();
}

TEST(PruebaSql, ALongQueryStopsWhenTheWaitingPanelCancels)
{
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    int preguntas = 0;
    db::UserQueryLimits l;
    // Answers false twice and true from the third question on. The query counts up to 100000000
    // and yields a single row at the end, so the question has to be asked while the query is
    // running; asking between rows would come too late.
    l.cancelled = [&] { return ++preguntas > 2; };
    const Corrida c = correr(f.conn(),
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000000) "
                       "SELECT count(*) AS [c'] FROM n"),
        l);
    EXPECT_TRUE(c.r.isFailed());
    EXPECT_GT(preguntas, 2);
}

TEST(PruebaSql, SettingsFile)
{
    test::ScriptedServicesScope s;
    QTemporaryDir dir;
    session().dataFolder = dir.path();
    // The path is taken after the data folder is set, so the file lands in the temporary directory
    // and is removed with it.
    const QString ruta = rutaSeteosSql();
    EXPECT_TRUE(ruta.endsWith(QStringLiteral("SETEOS_SQL.ini")));

    // Missing: created from the current values, then read back.
    LecturaSeteos l = Abrir_Seteos(ruta, {});
    EXPECT_TRUE(l.aviso.isOk());
    // One value per line, each closed by CR LF: font size, text colour, background colour. An
    // empty second argument to Abrir_Seteos supplies these starting values.
    EXPECT_EQ(settings::readText(ruta), QStringLiteral("12\r\n0\r\n-2147483643\r\n"));
    EXPECT_EQ(l.valores.fuente, QStringLiteral("12"));

    ASSERT_TRUE(Guardar_Seteos(ruta, { QStringLiteral("16"), 255, 16777215 }));
    l = Abrir_Seteos(ruta, {});
    EXPECT_EQ(l.valores.fuente, QStringLiteral("16"));
    EXPECT_EQ(l.valores.colorTexto, 255);
    EXPECT_EQ(l.valores.colorFondo, 16777215);

    // A word on line 2: the size is read, the colours keep their values, the error is told.
    ASSERT_TRUE(settings::writeText(ruta, QStringLiteral("20\r\nrojo\r\n65280\r\n")));
    l = Abrir_Seteos(ruta, { QStringLiteral("12"), 7, 8 });
    EXPECT_EQ(l.valores.fuente, QStringLiteral("20"));
    EXPECT_EQ(l.valores.colorTexto, 7);
    EXPECT_EQ(l.valores.colorFondo, 8);
    ASSERT_TRUE(l.aviso.isFailed());
    EXPECT_EQ(l.aviso.error().number, 13);

    // Fewer lines: the rest keep theirs, no message.
    ASSERT_TRUE(settings::writeText(ruta, QStringLiteral("8\r\n")));
    l = Abrir_Seteos(ruta, { QStringLiteral("12"), 7, 8 });
    EXPECT_EQ(l.valores.fuente, QStringLiteral("8"));
    EXPECT_EQ(l.valores.colorTexto, 7);
    EXPECT_TRUE(l.aviso.isOk());

    // Text that is no number gives no size instead of 0, so the caller can tell it apart from a
    // typed value.
    EXPECT_FALSE(tamanoFuente(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(tamanoFuente(QString()).has_value());
    EXPECT_EQ(tamanoFuente(QStringLiteral("14")), 14);
    resetSession();
}

TEST(ListarColumnas, MarkersSendTheColumnsToTheirControls)
{
    // The unmarked column goes to the X axis and the three marked ones to the series, while the
    // grouping list takes all four. Names keep their marker, and posicion is the zero-based place
    // in the whole query, so the series stand at 1, 2 and 3 and not at 0, 1 and 2.
    const ListadoColumnas l = listadoDe(
        { QStringLiteral("fecha"), QStringLiteral("kg'"), QStringLiteral("costo^"), QStringLiteral("total~") });
    ASSERT_EQ(l.ejeX.size(), 1u);
    EXPECT_EQ(l.ejeX[0].nombre, QStringLiteral("fecha"));
    EXPECT_EQ(l.ejeX[0].posicion, 0);
    ASSERT_EQ(l.series.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l.series[size_t(i)].posicion, i + 1);
    EXPECT_EQ(l.series[2].nombre, QStringLiteral("total~"));
    ASSERT_EQ(l.agrupa.size(), 4u);
    // An apostrophe or "^" aligns the column to the right; "~" hides it and leaves it on the left.
    const bool derecha[] = { false, true, true, false }, oculta[] = { false, false, false, true };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l.agrupa[i].derecha, derecha[i]) << i;
        EXPECT_EQ(l.agrupa[i].oculta, oculta[i]) << i;
    }
}

// The listing prepares the query and never runs it: a query that fails only when run lists,
// one that writes is refused, an empty one lists nothing.
TEST(ListarColumnas, ByPrepareAlone)
{
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    // The argument of abs is the smallest 64-bit integer, whose absolute value does not fit in 64
    // bits. SQLite reports that overflow when it evaluates a row, so preparing the statement
    // succeeds.
    const Result<ListadoColumnas> l = Listar_Columnas(f.conn(),
        QStringLiteral("SELECT Descripcion AS fecha, Kg_Real AS [kg'], abs(-9223372036854775807 - 1) AS [costo^] "
                       "FROM lectura_descarga"));
    ASSERT_TRUE(l.isOk()) << l.outcome().error().description.toStdString();
    EXPECT_EQ(l->agrupa.size(), 3u);
    EXPECT_TRUE(correr(f.conn(), QStringLiteral("SELECT abs(-9223372036854775807 - 1) AS x")).r.isFailed())
        << "the same expression fails when it runs";

    // Empty text is a success with no columns here, whereas running it through Listar_Reporte is a
    // failure.
    const Result<ListadoColumnas> vacio = Listar_Columnas(f.conn(), QString());
    ASSERT_TRUE(vacio.isOk());
    EXPECT_TRUE(vacio->agrupa.empty());
    EXPECT_FALSE(Listar_Columnas(f.conn(), QStringLiteral("DELETE FROM reportes")).isOk());
    EXPECT_FALSE(Listar_Columnas(f.conn(), QStringLiteral("SELEC 1")).isOk());
}
