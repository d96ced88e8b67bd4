// The upload of a definition with its sub-reports into the library, in both modes.
#include "SharingFixture.h"

using namespace vf;
using namespace vf::report_sharing;
using namespace vf::test;

namespace {

class Subida : public SharingTest { };
INSTANTIATE_TEST_SUITE_P(Modos, Subida, ::testing::Values(false, true), modo);

// Text of the web mode's account check. It matches only uploads made as account 7 with the default
// password.
const QString kCheck = QStringLiteral("select * from clientes where id = 7 and password = 'clave'");

// The caller supplies the table order, because a root and a sub-report are cleared in different
// orders.
QStringList borrados(const QString& id, const std::vector<const char*>& tablas)
{
    QStringList out;
    for (const char* t : tablas)
        out << QStringLiteral("delete from %1 where id_cli = 7 and id = %2").arg(QLatin1String(t), id);
    return out;
}

} // namespace

// Values as stored remotely: the root's parent empty, a sub-report's its parent's id, the
// detail "'" as "!", the name unchanged, a null filter text empty.
TEST_P(Subida, StoresEachValueByTheLibraryRules)
{
    // Traced through the upload, SELECT 'a'b!c' is stored as SELECT !a!b!c!: the three apostrophes
    // change and the existing "!" stays. The name keeps its apostrophe and backslash.
    const qint64 raiz = definicion(QStringLiteral("d'Ana \\ x"), {}, QStringLiteral("SELECT 'a'b!c'"));
    const qint64 sub = definicion(QStringLiteral("Sub {1}"), raiz);
    ASSERT_TRUE(subir(raiz).isOk());
    // The root's line ends in a bare "|", so its Hijo is empty text; a null would read "<null>".
    EXPECT_EQ(remoto(QStringLiteral("select id_cli, id, Nombre, Icono, Hijo from reportes order by id")),
        (QStringList {
            QStringLiteral("7|%1|d'Ana \\ x|5|").arg(raiz), QStringLiteral("7|%1|Sub {1}|5|%2").arg(sub).arg(raiz) }));
    // The filter fills the first name and type, "Desde" and "Fecha". Its null last text, the
    // unused second filter and the sub-query give the three empty cells at the end.
    EXPECT_EQ(remoto(QStringLiteral(
                  "select SQLdb, Filtro1, Tipo1, SQL1, Filtro2, subsqldb from detalle_reporte where id = %1")
                         .arg(raiz)),
        (QStringList { "SELECT !a!b!c!|Desde|Fecha|||" }));
    EXPECT_EQ(
        remoto(QStringLiteral("select opcion, id_campo, campo, operacion from detalle_reporte_totaliza where id = %1")
                   .arg(raiz)),
        (QStringList { "0|2|Kilos|Suma" }));
}

// The log of one upload: the check, five deletes, the query of server sub-reports, five deletes
// per server copy, then per report the INSERTs of the tables that have rows; uploading twice
// leaves one copy, and a sub-report removed locally leaves the library.
TEST_P(Subida, ReplacesTheAccountsCopyStatementByStatement)
{
    const qint64 raiz = definicion(QStringLiteral("Raíz"));
    const qint64 s1 = definicion(QStringLiteral("S1"), raiz);
    const qint64 s2 = definicion(QStringLiteral("S2"), raiz);
    // A child of S1, not of the root. An upload takes only the direct sub-reports, so the counts
    // below are 3 for four local definitions.
    const qint64 nieto = definicion(QStringLiteral("Nieto"), s1);
    ASSERT_TRUE(subir(raiz).isOk());
    ASSERT_TRUE(subir(raiz).isOk());
    EXPECT_EQ(remotas(QStringLiteral("reportes")), 3);
    EXPECT_EQ(remotas(QStringLiteral("detalle_reporte")), 3);
    EXPECT_EQ(remotas(QStringLiteral("detalle_reporte_totaliza")), 3);

    // The library still holds S2 from the previous upload, so the next one has to find and remove
    // a copy that no longer exists locally.
    f.conn().execute(QStringLiteral("DELETE FROM reportes WHERE id = ?"), { s2 });
    nube.limpiarPeticiones();
    ASSERT_TRUE(subir(raiz).isOk());
    EXPECT_EQ(remoto(QStringLiteral("select id from reportes order by id")),
        (QStringList { QString::number(raiz), QString::number(s1) }));
    EXPECT_EQ(
        remoto(QStringLiteral("select count(*) from detalle_reporte where id = %1").arg(nieto)), QStringList { "0" });
    if (odbc())
        return;
    // The fixed opening is seven bodies: one check, five deletes for the root and one query for
    // the server's sub-reports.
    QStringList esperado { kCheck };
    esperado << borrados(QString::number(raiz),
        { "reportes", "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa",
            "detalle_reporte_totaliza" });
    esperado << QStringLiteral("select * from reportes where id_cli = 7 and Hijo = '%1'").arg(raiz);
    // S2 is cleared too, since the deletes follow what the server returned and not the local list.
    // Here reportes goes last, while for the root it goes first.
    for (qint64 s : { s1, s2 })
        esperado << borrados(QString::number(s),
            { "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa", "detalle_reporte_totaliza",
                "reportes" });
    const QStringList enviados = cuerpos();
    // Seven opening bodies, five deletes for each of two server copies, five inserts for the root
    // and five for S1 make 27.
    ASSERT_EQ(enviados.size(), 7 + 5 * 2 + 5 + 5 * 1);
    EXPECT_EQ(enviados.mid(0, esperado.size()), esperado);
    QStringList tablas;
    // The third word of "insert into reportes (...)" is the table, so section 2 to 2 reduces each
    // insert to its target.
    for (const QString& s : enviados.mid(esperado.size()))
        tablas << s.section(QLatin1Char(' '), 2, 2);
    EXPECT_EQ(tablas,
        (QStringList { "reportes", "detalle_reporte", "detalle_reporte_agrupa", "detalle_reporte_grafico",
            "detalle_reporte_totaliza", "reportes", "detalle_reporte", "detalle_reporte_agrupa",
            "detalle_reporte_grafico", "detalle_reporte_totaliza" }));
}

// Rows inside an INSERT go last read first; a table without rows sends nothing.
TEST_P(Subida, ListsRowsInReverseAndSkipsEmptyTables)
{
    // Only options are filled in; charts, groupings and totals stay empty, so their three tables
    // must not be written.
    report_designer::ReportDefinition d;
    d.nombre = QStringLiteral("Tres");
    for (int o = 0; o < 3; ++o)
        d.opciones.push_back(
            { .opcion = o, .nombre = QStringLiteral("Op%1").arg(o), .sql = QStringLiteral("SELECT 1") });
    const qint64 id = f.addReporte(d);
    nube.limpiarPeticiones();
    ASSERT_TRUE(subir(id).isOk());
    EXPECT_EQ(remotas(QStringLiteral("detalle_reporte_grafico")), 0);
    if (odbc())
        return;
    const QStringList enviados = cuerpos();
    // The id is new to the library, so there are no server copies to clear: seven opening bodies,
    // then one insert for reportes and a single one holding all three detail rows.
    ASSERT_EQ(enviados.size(), 7 + 2);
    EXPECT_TRUE(
        enviados[7].startsWith(QStringLiteral("insert into reportes (id_cli, id, Nombre, Icono, Hijo) values")));
    const QString det = enviados[8];
    // Options were added as Op0, Op1, Op2 and must appear in the statement as Op2, Op1, Op0.
    EXPECT_LT(det.indexOf(QStringLiteral("'Op2'")), det.indexOf(QStringLiteral("'Op1'")));
    EXPECT_LT(det.indexOf(QStringLiteral("'Op1'")), det.indexOf(QStringLiteral("'Op0'")));
}

// No current report, or one gone, is refused before anything is sent; a refused account
// leaves the library as it was.
TEST_P(Subida, RefusesBeforeSending)
{
    const qint64 id = definicion(QStringLiteral("Uno"));
    ASSERT_TRUE(subir(id).isOk());
    nube.limpiarPeticiones();
    // Zero is what a designer without a current report passes; id + 1000 names a report that was
    // not created here. Both give a refusal with a text to show.
    for (qint64 falta : { qint64(0), id + 1000 }) {
        const Outcome o = subir(falta);
        EXPECT_TRUE(o.isRefused());
        EXPECT_FALSE(o.text().isEmpty());
    }
    EXPECT_TRUE(nube.peticiones().empty());
    const Outcome o = subir(id, kCuenta, QStringLiteral("mala"));
    EXPECT_EQ(o.text(), cloud::Mensaje_Cuenta_Rechazada());
    EXPECT_EQ(remotas(QStringLiteral("reportes")), 1);
    if (!odbc()) {
        // The refused check is the only body sent, so no delete can have touched the stored copy.
        EXPECT_EQ(cuerpos().size(), 1);
    }
}

// Web: an INSERT answered 500 gives its table's message (the totals the grouping's).
TEST_P(Subida, RefusedInsertGivesItsTablesMessage)
{
    if (odbc())
        GTEST_SKIP() << "web statuses";
    const qint64 id = definicion(QStringLiteral("Uno"));
    const struct {
        const char* tabla;
        const char* mensaje;
    } casos[] = { { "reportes", "ERROR en subir Reportes" }, { "detalle_reporte", "ERROR en subir detalle Reporte" },
        { "detalle_reporte_agrupa", "ERROR en subir detalle Reporte agrupa" },
        { "detalle_reporte_grafico", "ERROR en subir detalle Reporte Grafico" },
        { "detalle_reporte_totaliza", "ERROR en subir detalle Reporte agrupa" } };
    // Each fallas call has to replace the one before. If the reportes rule stayed active, its
    // insert would fail first and hide the messages of the later tables.
    for (const auto& k : casos) {
        // The space and bracket after the name keep the detalle_reporte pattern from also matching
        // tables whose names merely begin with it.
        nube.fallas({ { .patron = QStringLiteral("^insert into %1 \\(").arg(QLatin1String(k.tabla)), .estado = 500 } });
        const Outcome o = subir(id);
        EXPECT_TRUE(o.isRefused()) << k.tabla;
        EXPECT_EQ(o.text(), QString::fromLatin1(k.mensaje)) << k.tabla;
        EXPECT_EQ(o.title(), QStringLiteral("Error"));
    }
}

// ODBC: a failure midway rolls the whole upload back, so the previous copy stays.
TEST_P(Subida, OdbcFailureKeepsThePreviousCopy)
{
    if (!odbc())
        GTEST_SKIP() << "one remote transaction over ODBC";
    const qint64 raiz = definicion(QStringLiteral("Raíz"));
    definicion(QStringLiteral("S1"), raiz);
    ASSERT_TRUE(subir(raiz).isOk());
    const QStringList antes = remoto(QStringLiteral("select * from detalle_reporte order by id"));
    // The local text now differs from the stored one, so any detail row that got through would
    // show up against the snapshot.
    f.conn().execute(QStringLiteral("UPDATE detalle_reporte SET SQLdb = 'SELECT 2'"));
    // With the table renamed, any statement on the totals fails while the other tables still
    // accept theirs, which leaves real work to roll back.
    nube.ejecutar(
        QStringLiteral("alter table detalle_reporte_totaliza rename to totaliza_fuera"), CloudDouble::Base::Compartida);
    const Outcome o = subir(raiz);
    nube.ejecutar(
        QStringLiteral("alter table totaliza_fuera rename to detalle_reporte_totaliza"), CloudDouble::Base::Compartida);
    // Over ODBC this ends as a failure, whereas a refused insert over the web ends as a refusal.
    EXPECT_TRUE(o.isFailed());
    EXPECT_EQ(remotas(QStringLiteral("reportes")), 2);
    EXPECT_EQ(remoto(QStringLiteral("select * from detalle_reporte order by id")), antes);
}
