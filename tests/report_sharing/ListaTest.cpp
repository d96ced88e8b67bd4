// The list of shared reports and the deletion of one's own, in both modes.
#include "SharingFixture.h"

using namespace vf;
using namespace vf::report_sharing;
using namespace vf::test;

namespace {

// Adds a loader for a report with its sub-reports, and a text form of the result, so a test can
// compare the whole two-level list in one expectation.
class Lista : public SharingTest {
protected:
    // Account `cli` shares report `id` with sub-reports `subs` (ids 100, 101, ...).
    void compartido(int cli, int id, const QString& nombre, const QStringList& subs = {})
    {
        cargar(QStringLiteral("reportes"), { { cli, id, nombre, QStringLiteral("4"), QString() } });
        // Numbering restarts at 100 on each call, so sub-reports of two accounts get equal ids and
        // only id_cli tells them apart.
        int n = 100;
        for (const QString& s : subs)
            cargar(QStringLiteral("reportes"), { { cli, n++, s, QStringLiteral("6"), QString::number(id) } });
    }
    // A root takes one line ending in its company; each of its sub-reports follows, indented two
    // spaces and without a company.
    static QStringList filas(const std::vector<ReporteCompartido>& rs)
    {
        QStringList out;
        for (const auto& r : rs) {
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(r.idCli).arg(r.id).arg(r.nombre).arg(r.icono).arg(r.empresa);
            for (const auto& h : r.subreportes)
                out << QStringLiteral("  %1|%2|%3|%4").arg(h.idCli).arg(h.id).arg(h.nombre).arg(h.icono);
        }
        return out;
    }
};
INSTANTIATE_TEST_SUITE_P(Modos, Lista, ::testing::Values(false, true), modo);

} // namespace

// Every account's roots by owner, each with its own sub-reports; the same id twice is two roots.
TEST_P(Lista, ListsEveryAccountsRootsWithTheirOwnChildren)
{
    // Account 8 is loaded first yet expected last, which shows the order is by owner. "Z sub" gets
    // id 100 and "A sub" 101, so the expected 101 before 100 shows that sub-reports are ordered by
    // name.
    compartido(kOtra, 12, QStringLiteral("Kilos {por} corral"), { QStringLiteral("Detalle B") });
    compartido(kCuenta, 12, QStringLiteral("Kilos d'Ana"), { QStringLiteral("Z sub"), QStringLiteral("A sub") });
    nube.limpiarPeticiones();
    const auto r = lista();
    ASSERT_TRUE(r.isOk()) << r.outcome().text().toStdString();
    EXPECT_EQ(filas(r.value()),
        (QStringList { "7|12|Kilos d'Ana|4|Velmor SA", "  7|101|A sub|6", "  7|100|Z sub|6",
            "8|12|Kilos {por} corral|4|La Pampa SRL", "  8|100|Detalle B|6" }));
    if (!odbc()) {
        // The first request is left out of the comparison. After it come the list and one query
        // per root, three bodies for two roots, each naming the owner as well as the id because
        // both roots have id 12.
        EXPECT_EQ(cuerpos().mid(1),
            (QStringList { Sentencia_Lista(), "select * from reportes where hijo = 12 and id_cli = 7 order by Nombre",
                "select * from reportes where hijo = 12 and id_cli = 8 order by Nombre" }));
    }
}

// No root: over the web the message, over ODBC an empty list; a refused account lists nothing.
TEST_P(Lista, EmptyOrRefused)
{
    const auto vacia = lista();
    if (odbc()) {
        ASSERT_TRUE(vacia.isOk());
        EXPECT_TRUE(vacia.value().empty());
    } else {
        EXPECT_EQ(vacia.outcome().text(), Mensaje_Sin_Datos());
    }
    // A report is stored before the refused read, so its message cannot come from an empty
    // library.
    compartido(kCuenta, 3, QStringLiteral("Uno"));
    cloud::Consulta_Nube n(ajustes(kCuenta, QStringLiteral("mala")));
    const auto r = Leer_Compartidos(n);
    EXPECT_EQ(r.outcome().text(), cloud::Mensaje_Cuenta_Rechazada());
}

// A reply whose id is no whole number is an error, never spliced into the next query.
TEST_P(Lista, CraftedIdIsAnError)
{
    if (odbc())
        GTEST_SKIP() << "web replies";
    // The pattern is anchored at the end of the list statement. The sub-report queries end in
    // "order by Nombre", so they would not get this canned reply.
    nube.fallas({ { .patron = QStringLiteral("order by id_cli$"),
        .respuesta
        = QStringLiteral(R"([{"id_cli":"7","id":"1 or 1=1","Nombre":"x","Icono":"1","Hijo":"","Empresa":"e"}])") } });
    const auto r = lista();
    EXPECT_TRUE(r.isFailed());
    // The id would surface in the "hijo =" condition of the next query, so all bodies sent are
    // searched for it.
    EXPECT_FALSE(cuerpos().join(QLatin1Char('\n')).contains(QStringLiteral("1 or 1=1")));
}

// Deleting: another account's report sends nothing; one's own the check and five deletes.
TEST_P(Lista, DeletesOnlyOnesOwn)
{
    compartido(kCuenta, 12, QStringLiteral("Mío"), { QStringLiteral("Sub") });
    compartido(kOtra, 12, QStringLiteral("Ajeno"));
    nube.limpiarPeticiones();
    {
        cloud::Consulta_Nube n(ajustes());
        // Accounts 7 and 8 differ, so the call is refused. With matching accounts, an id that is
        // no whole number gives a failure instead, a separate outcome.
        EXPECT_TRUE(Borrar_Compartido(n, QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("8")).isRefused());
        EXPECT_TRUE(
            Borrar_Compartido(n, QStringLiteral("7"), QStringLiteral("12; drop"), QStringLiteral("7")).isFailed());
    }
    // Both cases stop before the account check, so not even that request is sent.
    EXPECT_TRUE(nube.peticiones().empty());
    EXPECT_EQ(remotas(QStringLiteral("reportes")), 3);
    {
        // The arguments are valid here, so the refusal comes from the account check, and the three
        // rows must survive it.
        cloud::Consulta_Nube n(ajustes(kCuenta, QStringLiteral("mala")));
        EXPECT_EQ(Borrar_Compartido(n, QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("7")).text(),
            cloud::Mensaje_Cuenta_Rechazada());
    }
    EXPECT_EQ(remotas(QStringLiteral("reportes")), 3);
    nube.limpiarPeticiones();
    cloud::Consulta_Nube n(ajustes());
    ASSERT_TRUE(Borrar_Compartido(n, QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("7")).isOk());
    // Of 7|12, 7|100 and 8|12 only the first is deleted: the condition needs both account and id,
    // so the sub-report 100 and the other account's 12 remain.
    EXPECT_EQ(remoto(QStringLiteral("select id_cli, id from reportes order by id_cli, id")),
        (QStringList { "7|100", "8|12" }));
    if (!odbc()) {
        // The account check precedes the deletes, six bodies in all, and the table order is part
        // of the expectation.
        QStringList esperado { "select * from clientes where id = 7 and password = 'clave'" };
        for (const char* t : { "reportes", "detalle_reporte", "detalle_reporte_agrupa", "detalle_reporte_grafico",
                 "detalle_reporte_totaliza" })
            esperado << QStringLiteral("delete from %1 where id_cli = 7 and id = 12").arg(QLatin1String(t));
        EXPECT_EQ(cuerpos(), esperado);
    }
}
