// The download of ticked shared reports into the local definitions, in both modes.
#include "SharingFixture.h"

#include "reports/ListarReporte.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

using namespace vf;
using namespace vf::report_sharing;
using namespace vf::test;

namespace {

// Runs each test once per cloud mode, chosen by the bool parameter. The helpers put shared reports
// into the library and read the local tables back as text, so that one expected string covers a
// whole row.
class Descarga : public SharingTest {
protected:
    QStringList local(const QString& sql, const QVariantList& p = {})
    {
        QStringList out;
        for (const db::Row& r : c().query(sql, p).rows()) {
            QStringList cells;
            // Cells are joined by "|" and a NULL is written as "<null>", which keeps it apart from
            // empty text: "1||" ends in two empty cells, not in NULLs.
            for (size_t i = 0; i < r.size(); ++i)
                cells << (r[i].isNull() ? QStringLiteral("<null>") : r[i].toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    qint64 maxId() { return c().scalar(QStringLiteral("SELECT max(id) FROM reportes")).toInt(); }
    // Account `cli`'s report `id` named `nombre` with two sub-reports (id*10, id*10+1), each
    // with one option, a grouping, a chart axis and a totals row.
    void compartido(int cli, int id, const QString& nombre)
    {
        // Values go in as account, id, name, icon, parent. The empty parent is what marks the
        // report as a root.
        cargar(QStringLiteral("reportes"), { { cli, id, nombre, QStringLiteral("4"), QString() } });
        detalle(cli, id, nombre);
        for (int k = 0; k < 2; ++k) {
            // Sub-report ids derive from the root's: 12 gets 120 and 121. Two accounts sharing the
            // root id 12 therefore share these ids too.
            const int sub = id * 10 + k;
            cargar(QStringLiteral("reportes"),
                { { cli, sub, QStringLiteral("%1 sub %2").arg(nombre).arg(k), QStringLiteral("6"),
                    QString::number(id) } });
            detalle(cli, sub, nombre);
        }
    }
    // marca ends up in the option's name and in the chart row, so a test can tell whose rows
    // arrived, or make the rows of one report fail. Sub-reports are given the same marca as their
    // root.
    void detalle(int cli, int id, const QString& marca)
    {
        // The SQL is loaded in the library's form, with "!" standing for quotes, and the last
        // value is a NULL filter that should read as empty text once downloaded.
        cargar(QStringLiteral("detalle_reporte"),
            { { cli, id, 1, QStringLiteral("Op ") + marca, QStringLiteral("SELECT !a!b!c! {fn x}"), QVariant() } });
        cargar(QStringLiteral("detalle_reporte_agrupa"),
            { { cli, id, 1, QStringLiteral("Corral"), QStringLiteral("agrupa") } });
        cargar(QStringLiteral("detalle_reporte_grafico"),
            { { cli, id, 1, QStringLiteral("Barras"), QStringLiteral("X"), marca } });
        // The option number is NULL here and has to stay NULL locally; it must not become 0 or
        // empty text.
        cargar(QStringLiteral("detalle_reporte_totaliza"),
            { { cli, id, QVariant(), QStringLiteral("3"), QStringLiteral("Kilos"), QStringLiteral("Suma") } });
    }
};
INSTANTIATE_TEST_SUITE_P(Modos, Descarga, ::testing::Values(false, true), modo);

} // namespace

// A ticked root becomes "Nombre (Empresa)" with no parent, its sub-reports hang under the new
// id with their library names, every detail row under its new id by the value rules; twice
// makes two copies.
TEST_P(Descarga, CopiesRootSubReportsAndDetails)
{
    compartido(kOtra, 12, QStringLiteral("Kilos d'Ana"));
    const qint64 antes = maxId();
    // A ticked row is made of report id, owner's account and company name, all as text. The
    // company is used only to build the new root's name.
    const Marcado m { QStringLiteral("12"), QStringLiteral("8"), QStringLiteral("La Pampa SRL") };
    const auto r = descargar({ m });
    ASSERT_TRUE(r.fallas.empty()) << r.fallas.front().outcome.text().toStdString();
    ASSERT_EQ(r.nuevos.size(), 1u);
    const qint64 raiz = r.nuevos[0];
    EXPECT_GT(raiz, antes);
    // The quote in the name comes through intact, because the "!" rule applies to detail values
    // and not to report names.
    EXPECT_EQ(local(QStringLiteral("SELECT Nombre, Icono, Hijo FROM reportes WHERE id = ?"), { raiz }),
        QStringList { "Kilos d'Ana (La Pampa SRL)|4|<null>" });
    const QStringList subs = local(QStringLiteral("SELECT id FROM reportes WHERE Hijo = ? ORDER BY Nombre"), { raiz });
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(local(QStringLiteral("SELECT Nombre FROM reportes WHERE Hijo = ? ORDER BY Nombre"), { raiz }),
        (QStringList { "Kilos d'Ana sub 0", "Kilos d'Ana sub 1" }));
    // Root and sub-reports were loaded with the same detail values, so one set of expectations
    // serves all three ids. A sub-report that kept its library id would fail here.
    for (const QString& id : QStringList { QString::number(raiz) } + subs) {
        // !a!b!c! turns into 'a'b'c', and the braces of {fn x} pass through unchanged. The two
        // empty cells at the end are Filtro1 and subSqlDb.
        EXPECT_EQ(
            local(QStringLiteral("SELECT opcion, Nombre, SQLdb, Filtro1, subSqlDb FROM detalle_reporte WHERE id = ?"),
                { id.toLongLong() }),
            QStringList { "1|Op Kilos d'Ana|SELECT 'a'b'c' {fn x}||" });
        EXPECT_EQ(local(QStringLiteral("SELECT opcion, id_campo, campo FROM detalle_reporte_totaliza WHERE id = ?"),
                      { id.toLongLong() }),
            QStringList { "<null>|3|Kilos" });
        EXPECT_EQ(
            local(QStringLiteral("SELECT count(*) FROM detalle_reporte_agrupa WHERE id = ?"), { id.toLongLong() }),
            QStringList { "1" });
    }
    const auto otra = descargar({ m });
    ASSERT_EQ(otra.nuevos.size(), 1u);
    EXPECT_NE(otra.nuevos[0], raiz);
    EXPECT_EQ(local(QStringLiteral("SELECT count(*) FROM reportes WHERE Nombre = 'Kilos d''Ana (La Pampa SRL)'")),
        QStringList { "2" });
}

// Same id, two owners: each from its own; a report gone from the library is skipped silently.
TEST_P(Descarga, EachFromItsOwnerAndGoneSkipped)
{
    // Both accounts own a 12, and with it a 120 and a 121, so details and sub-reports have to be
    // looked up by account as well as by id.
    compartido(kCuenta, 12, QStringLiteral("Mío"));
    compartido(kOtra, 12, QStringLiteral("Ajeno"));
    // No report 99 was loaded. It adds neither a new id nor a failure, so nuevos[1] below belongs
    // to the third ticked row, not the second.
    const auto r = descargar({ { QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("Velmor SA") },
        { QStringLiteral("99"), QStringLiteral("8"), QStringLiteral("La Pampa SRL") },
        { QStringLiteral("12"), QStringLiteral("8"), QStringLiteral("La Pampa SRL") } });
    EXPECT_TRUE(r.fallas.empty());
    ASSERT_EQ(r.nuevos.size(), 2u);
    EXPECT_EQ(local(QStringLiteral("SELECT Nombre FROM reportes WHERE id = ?"), { r.nuevos[0] }),
        QStringList { "Mío (Velmor SA)" });
    EXPECT_EQ(local(QStringLiteral("SELECT campo FROM detalle_reporte_grafico WHERE id = ?"), { r.nuevos[1] }),
        QStringList { "Ajeno" });
    EXPECT_EQ(local(QStringLiteral("SELECT Nombre FROM reportes WHERE Hijo = ? ORDER BY Nombre"), { r.nuevos[1] }),
        (QStringList { "Ajeno sub 0", "Ajeno sub 1" }));
}

// A failure in one report's third detail table leaves that whole report out, says so once,
// and the next report still comes down.
TEST_P(Descarga, FailedReportIsRolledBackAndTheNextGoesOn)
{
    compartido(kOtra, 12, QStringLiteral("Malo"));
    compartido(kOtra, 13, QStringLiteral("Bueno"));
    // The trigger looks at campo, where detalle puts its marca, so only the rows of "Malo" are
    // turned down. RAISE(ABORT) undoes just that one insert in SQLite; the report row and option
    // rows stored before it go away only if the download rolls the whole report back.
    c().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON detalle_reporte_grafico WHEN NEW.campo = "
                                     "'Malo' BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
    const QStringList antes = local(QStringLiteral("SELECT id FROM reportes ORDER BY id"));
    const auto r = descargar({ { QStringLiteral("12"), QStringLiteral("8"), QStringLiteral("La Pampa SRL") },
        { QStringLiteral("13"), QStringLiteral("8"), QStringLiteral("La Pampa SRL") } });
    // One entry for the failed report, under the name of the procedure that belongs to the mode in
    // use.
    ASSERT_EQ(r.fallas.size(), 1u);
    EXPECT_EQ(r.fallas[0].procedimiento,
        odbc() ? QStringLiteral("Insertar_Reporte_ODBC") : QStringLiteral("Insertar_Reporte_Web"));
    ASSERT_EQ(r.nuevos.size(), 1u);
    EXPECT_EQ(local(QStringLiteral("SELECT count(*) FROM reportes WHERE Nombre LIKE 'Malo%'")), QStringList { "0" });
    EXPECT_EQ(
        local(QStringLiteral("SELECT count(*) FROM detalle_reporte WHERE Nombre = 'Op Malo'")), QStringList { "0" });
    EXPECT_EQ(
        local(QStringLiteral("SELECT count(*) FROM reportes WHERE Hijo = ?"), { r.nuevos[0] }), QStringList { "2" });
    // The three extra rows are the root "Bueno" and its two sub-reports.
    EXPECT_EQ(local(QStringLiteral("SELECT count(*) FROM reportes")).first().toInt(), antes.size() + 3);
}

// Web: a reply that is no JSON array rolls its report back, and the exchange opens again.
TEST_P(Descarga, ReplyThatIsNoArrayLeavesThatReportOut)
{
    if (odbc())
        GTEST_SKIP() << "web replies";
    compartido(kOtra, 12, QStringLiteral("Malo"));
    compartido(kOtra, 13, QStringLiteral("Bueno"));
    // The pattern ends in the blank that closes the detail statement, so it matches report 12 of
    // account 8 and not its sub-reports 120 and 121. It is used up after one reply, and the
    // requests for report 13 get their normal answers.
    nube.fallas({ { .patron = QStringLiteral("detalle_reporte_agrupa where id_cli = 8 and id = 12 $"),
        .veces = 1,
        .respuesta = QStringLiteral("<html>Error</html>") } });
    const auto r = descargar({ { QStringLiteral("12"), QStringLiteral("8"), QStringLiteral("X") },
        { QStringLiteral("13"), QStringLiteral("8"), QStringLiteral("X") } });
    EXPECT_EQ(r.fallas.size(), 1u);
    EXPECT_EQ(r.nuevos.size(), 1u);
    EXPECT_EQ(local(QStringLiteral("SELECT count(*) FROM reportes WHERE Nombre LIKE 'Malo%'")), QStringList { "0" });
}

// Upload then download: what was typed comes back, a typed "!" as "'".
TEST_P(Descarga, RoundTripKeepsNamesAndTurnsBangsIntoQuotes)
{
    // Uploading stores the SQL as !a!b!c!, where the typed "!" can no longer be told from a quote,
    // so it comes down as 'a'b'c'. The name takes the other route, and its quote and backslash
    // return as typed.
    const qint64 id = definicion(QStringLiteral("d'Ana \\ x"), {}, QStringLiteral("SELECT 'a'b!c'"));
    ASSERT_TRUE(subir(id).isOk());
    const auto r = descargar({ { QString::number(id), QStringLiteral("7"), QStringLiteral("Velmor SA") } });
    ASSERT_EQ(r.nuevos.size(), 1u);
    EXPECT_EQ(local(QStringLiteral("SELECT Nombre FROM reportes WHERE id = ?"), { r.nuevos[0] }),
        QStringList { "d'Ana \\ x (Velmor SA)" });
    EXPECT_EQ(local(QStringLiteral("SELECT SQLdb, Filtro2, opcion FROM detalle_reporte WHERE id = ?"), { r.nuevos[0] }),
        QStringList { "SELECT 'a'b'c'||0" });
}

// Another account's SQL runs as a local definition through the runner's read-only path:
// a definition that deletes rows deletes nothing.
TEST_P(Descarga, DownloadedSqlThatDeletesDeletesNothing)
{
    cargar(QStringLiteral("reportes"), { { kOtra, 40, QStringLiteral("Limpieza"), QStringLiteral("1"), QString() } });
    cargar(QStringLiteral("detalle_reporte"),
        { { kOtra, 40, 0, QStringLiteral("Todo"), QStringLiteral("DELETE FROM reportes") } });
    const auto r = descargar({ { QStringLiteral("40"), QStringLiteral("8"), QStringLiteral("La Pampa SRL") } });
    ASSERT_EQ(r.nuevos.size(), 1u);
    const auto d = report_designer::readReport(c(), r.nuevos[0]);
    // Makes sure that the report and its option did arrive; otherwise the run below would have no
    // downloaded text to try.
    ASSERT_TRUE(d && !d->opciones.empty());
    const int antes = c().scalar(QStringLiteral("SELECT count(*) FROM reportes")).toInt();
    ASSERT_GT(antes, 0);
    grid::GridModel g;
    reports::ListadoReporte l;
    // The text goes to the runner just as it was stored. This Listar_Reporte is the one in
    // reports, which fills a grid model, not the designer's test run of the same name.
    l.consulta = d->opciones.front().sql;
    EXPECT_FALSE(reports::Listar_Reporte(c(), g, l).outcome.isOk());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT count(*) FROM reportes")).toInt(), antes);
}

// A library out of reach fails every ticked report alike: it is said once, not once per report.
TEST_P(Descarga, AnUnreachableLibraryIsSaidOnce)
{
    cloud::Ajustes_Nube a = ajustes();
    // Points the client at a local port where no server is expected to answer, so no request in
    // this test can succeed.
    a.Servidor_Nube = QStringLiteral("127.0.0.1:1/zadevizo.php");
    a.Segundos_Conexion_Nube = 2;
    cloud::Consulta_Nube n(a);
    const auto r = Descargar_Reportes(n, c(),
        { { QStringLiteral("12"), QStringLiteral("8"), QStringLiteral("X") },
            { QStringLiteral("13"), QStringLiteral("8"), QStringLiteral("X") },
            { QStringLiteral("14"), QStringLiteral("8"), QStringLiteral("X") } });
    // An error common to all the reports goes into the overall outcome, and fallas stays empty. In
    // the tests above, a failure that concerns a single report is listed in fallas and the others
    // still come down.
    EXPECT_TRUE(r.fallas.empty()) << r.fallas.size();
    EXPECT_TRUE(r.outcome.isFailed());
    EXPECT_TRUE(r.nuevos.empty());
}
