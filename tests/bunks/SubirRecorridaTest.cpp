// The bunk-round report's upload against the cloud double: the statements, the literals built
// from the items' values, and what a refusal or a failure leaves in the cloud.
#include "bunks/SubirRecorrida.h"
#include "bunks/GrupoRecorrida.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/cloud/CloudDouble.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/settings/SettingsFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks::recorrida;
using test::CloudDouble;
using Feedlot = vf::test::SmallFeedlot;

namespace {

enum class Modo { Web, Odbc };
const QString kClave = QStringLiteral("clave");
// The two endings of a failed upload's message. They tell the user whether the old rows are
// already gone, which depends on the connection used.
const QString kIncompleta = QStringLiteral("La copia en la nube quedó incompleta: vuelva a enviar los datos.");
const QString kIntacta = QStringLiteral("La copia en la nube no se modificó.");

// One row whose shown texts would mislead a rewrite of the texts.
Informe unaFila()
{
    Informe inf;
    Fila f;
    // Each column starts as a zero shown as "0,00", so the lines below set just the ones the test
    // looks at. They must come before the push_back, which copies the row.
    for (int i = 0; i < kColumnas; ++i)
        f.items[size_t(i)] = { 0.0, QStringLiteral("0,00") };
    const auto texto = [&f](int i, const QString& t) { f.items[size_t(i)] = { t, t }; };
    texto(CDueno, QStringLiteral("D'Angelo \\ Hnos. S.A."));
    texto(CCorral, QStringLiteral("001 - Corral 1"));
    texto(CTropa, QStringLiteral("0101"));
    texto(CCategoria, QStringLiteral("Novillo"));
    f.items[CFechaIngreso] = { QDate(2024, 1, 10), QStringLiteral("10/01/2024") };
    f.items[CCabezas] = { qint64(60), QStringLiteral("60") };
    // An item without value or text, which must become an empty literal rather than a zero.
    f.items[CMuerte] = {};
    f.items[CEngordeDiario] = { 1.25, QStringLiteral("1,25") };
    // Value and text part ways on purpose: taking "12.345" for a number with a decimal point would
    // upload about twelve kilos instead of 12345.
    f.items[CKgTotales] = { 12345.0, QStringLiteral("12.345") };
    // A comma inside a name; replacing commas by points in the shown texts would spoil it.
    texto(CDieta, QStringLiteral("Recria 1,5"));
    texto(CUltimaPesada, QStringLiteral("Sin Dato"));
    texto(CFechaUltimaPesada, QStringLiteral("Sin Dato"));
    inf.filas.push_back(f);
    return inf;
}

// Each test starts with two accounts in the cloud double, 7 and 8, and one old row for each.
// Uploads are made as client 7, so the old row of 7 shows whether the delete took place and the
// row of 8 shows that it went no further.
class Subida : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        nube.agregarCuenta(7, kClave);
        nube.agregarCuenta(8, QStringLiteral("otra"));
        nube.cargar(QStringLiteral("inf_recorrida"), { { 7, QStringLiteral("viejo") }, { 8, QStringLiteral("otro") } });
        // The session is shared by the whole process, so it is cleared before and after each test.
        // Its data folder points to a temporary one, where settings written by a test land.
        resetSession();
        session().dataFolder = dir.path();
    }
    void TearDown() override
    {
        resetSession();
        // The separators are global as well; a test that changes them would otherwise alter the
        // number formats of the next one.
        fmt::setSeparators({});
    }
    // Settings for client 7 through either connection. Passing another password produces the
    // refused account.
    cloud::Ajustes_Nube ajustes(Modo m, const QString& clave = kClave) const
    {
        return m == Modo::Odbc ? nube.ajustesOdbc(7, clave) : nube.ajustesWeb(7, clave);
    }
    // Both dates are fixed to the feedlot's day, so the report does not vary with the date of the
    // run.
    void cargarInforme()
    {
        const Informe inf = Cargar(f.conn(), Matriz_Dietas(f.conn()),
            { .hoy = Feedlot::kDia, .fechaDatosReales = Feedlot::kDia, .hotelero = {} });
        Llenar_Grilla(g, inf);
    }
    int remotas(int cliente = 7)
    {
        return nube.consultar(QStringLiteral("select count(*) from inf_recorrida where cli = %1").arg(cliente))
            .front()
            .texto(0)
            .toInt();
    }
    // The bodies of the requests the double has logged, in order of arrival; the web tests read
    // the statements and their sequence from here.
    QStringList cuerpos()
    {
        QStringList out;
        for (const auto& p : nube.peticiones())
            out << p.cuerpo;
        return out;
    }

    CloudDouble nube;
    test::ScriptedServicesScope services;
    QTemporaryDir dir;
    Feedlot f;
    grid::GridModel g;
};

// Subida already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SubidaAmbosModos : public Subida, public ::testing::WithParamInterface<Modo> { };

INSTANTIATE_TEST_SUITE_P(Cloud, SubidaAmbosModos, ::testing::Values(Modo::Web, Modo::Odbc),
    [](const auto& info) { return info.param == Modo::Odbc ? "Odbc" : "Web"; });

TEST_F(Subida, AccountCheckThenTheClientsDeleteThenOneInsertOf29Columns)
{
    cargarInforme();
    int pasos = 0;
    const Outcome o = Subir_Recorrida(g, ajustes(Modo::Web), [&](int, int total, const QString&) {
        EXPECT_EQ(total, 4);
        ++pasos;
        return true;
    });
    ASSERT_TRUE(o.isOk()) << o.text().toStdString() << o.error().description.toStdString();
    EXPECT_GT(pasos, 0);
    const QStringList c = cuerpos();
    // Four rows but three requests: the account check, the delete and a single insert that carries
    // all the rows.
    ASSERT_EQ(c.size(), 3) << c.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(c[0].startsWith(QStringLiteral("select * from clientes where id = 7"))) << c[0].toStdString();
    EXPECT_EQ(c[1], QStringLiteral("DELETE FROM inf_recorrida WHERE cli = 7")) << c[1].toStdString();
    ASSERT_TRUE(c[2].startsWith(QStringLiteral("INSERT INTO inf_recorrida (`cli`,`dueño`,`corral`,`tropa`,")));
    // Cuts out what stands between the first opening parenthesis and the next closing one, which
    // is the column list without the values.
    const QString columnas = c[2].section(QLatin1Char('('), 1, 1).section(QLatin1Char(')'), 0, 0);
    EXPECT_EQ(columnas.split(QLatin1Char(',')).size(), 29);
    EXPECT_TRUE(columnas.endsWith(QStringLiteral("`ultima_pesada`,`fecha_up`")));
    EXPECT_EQ(remotas(), 4);
    EXPECT_EQ(remotas(8), 1) << "another client's rows stay";
    EXPECT_EQ(nube.consultar(QStringLiteral("select sum(cabezas) from inf_recorrida where cli = 7")).front().texto(0),
        QStringLiteral("180"));
}

TEST_F(Subida, LiteralsComeFromTheValuesWhateverTheSeparators)
{
    Llenar_Grilla(g, unaFila());
    const std::vector<QStringList> coma = Valores_Recorrida(g, QStringLiteral("7"));
    // The separators are swapped and the grid is filled anew, so both the filling and the literals
    // run under each setting. Equal results mean that neither leaks into the upload.
    fmt::setSeparators({ QLatin1Char('.'), QLatin1Char(',') });
    Llenar_Grilla(g, unaFila());
    const std::vector<QStringList> punto = Valores_Recorrida(g, QStringLiteral("7"));
    ASSERT_EQ(coma.size(), 1u);
    EXPECT_EQ(coma, punto);
    const QStringList& v = coma.front();
    ASSERT_EQ(v.size(), 29);
    EXPECT_EQ(v[0], QStringLiteral("'7'"));
    // Quotes and backslashes are doubled within the literal. The query further down gets the
    // single ones back, so the cloud stores the name unchanged. The index is shifted by one
    // because the client's id comes first.
    EXPECT_EQ(v[1 + CDueno], QStringLiteral("'D''Angelo \\\\ Hnos. S.A.'"));
    EXPECT_EQ(v[1 + CFechaIngreso], QStringLiteral("'2024-01-10'"));
    EXPECT_EQ(v[1 + CCabezas], QStringLiteral("'60'"));
    EXPECT_EQ(v[1 + CMuerte], QStringLiteral("''"));
    EXPECT_EQ(v[1 + CEngordeDiario], QStringLiteral("'1.25'"));
    EXPECT_EQ(v[1 + CKgTotales], QStringLiteral("'12345'"));
    EXPECT_EQ(v[1 + CDieta], QStringLiteral("'Recria 1,5'"));
    EXPECT_EQ(v[1 + CUltimaPesada], QStringLiteral("'Sin Dato'"));
    // The same "Sin Dato" is kept in the text column before this one, but a date column cannot
    // hold it and gets the zero date.
    EXPECT_EQ(v[1 + CFechaUltimaPesada], QStringLiteral("'0000-00-00'"));

    ASSERT_TRUE(Subir_Recorrida(g, ajustes(Modo::Web)).isOk());
    const auto filas = nube.consultar(QStringLiteral(
        "select `dueño`, kg_totales, engorde_diario, dieta, ultima_pesada, fecha_up from inf_recorrida where cli = 7"));
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].texto(0), QStringLiteral("D'Angelo \\ Hnos. S.A."));
    EXPECT_EQ(filas[0].texto(1), QStringLiteral("12345"));
    EXPECT_EQ(filas[0].texto(2), QStringLiteral("1.25"));
    EXPECT_EQ(filas[0].texto(3), QStringLiteral("Recria 1,5"));
    EXPECT_EQ(filas[0].texto(4), QStringLiteral("Sin Dato"));
    EXPECT_EQ(filas[0].texto(5), QStringLiteral("0000-00-00"));
}

TEST_F(Subida, GroupRowsAreLeftOutTotalsGoToo)
{
    cargarInforme();
    // The grid must be grouped and populated before the totals are asked for. The upload then has
    // 4 report rows and 3 totals, 7 in all; group heading rows would raise the count.
    g.addGroupColumn(CCorral);
    g.populate();
    const int totales = Totales_Agrupados(g);
    ASSERT_EQ(totales, 3);
    const std::vector<QStringList> v = Valores_Recorrida(g, QStringLiteral("7"));
    ASSERT_EQ(v.size(), 7u);
    int conTotal = 0;
    for (const QStringList& f : v)
        conTotal += f[1] == QStringLiteral("'TOTAL AGRUPADO'");
    EXPECT_EQ(conTotal, 3);
}

TEST_P(SubidaAmbosModos, EmptyReportOnlyDeletesRefusedAccountChangesNothing)
{
    // With no rows the account check and the delete still run, so the client's old copy is emptied
    // and no insert follows.
    Llenar_Grilla(g, {});
    ASSERT_TRUE(Subir_Recorrida(g, ajustes(GetParam())).isOk());
    EXPECT_EQ(remotas(), 0);
    EXPECT_EQ(remotas(8), 1);
    if (GetParam() == Modo::Web) {
        ASSERT_EQ(cuerpos().size(), 2);
        EXPECT_TRUE(cuerpos()[1].startsWith(QStringLiteral("DELETE FROM inf_recorrida")));
    }

    // The first half removed the client's row and left its own DELETE in the log. Both are reset,
    // or the checks below would pass or fail for the wrong upload.
    nube.cargar(QStringLiteral("inf_recorrida"), { { 7, QStringLiteral("viejo") } });
    nube.limpiarPeticiones();
    cargarInforme();
    const Outcome o = Subir_Recorrida(g, ajustes(GetParam(), QStringLiteral("mala")));
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(o.text(), QStringLiteral("Los datos de usuario o password remotos, no son correctos"));
    EXPECT_EQ(o.icon(), MsgIcon::Exclamation);
    EXPECT_EQ(remotas(), 1);
    for (const QString& c : cuerpos())
        EXPECT_FALSE(c.startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive));
    // The refusal is returned to the caller and the upload shows no message itself.
    EXPECT_TRUE(services.messages->shown.empty());
}

TEST_F(Subida, AnyReplyWithABraceIsNoAccount)
{
    cargarInforme();
    // The cloud answers the account check with a well-formed row of client 8 and the right
    // password. For client 7 that is no match, so the upload must stop after this one request,
    // before the delete.
    CloudDouble::Falla otra;
    otra.patron = QStringLiteral("^select \\* from clientes");
    otra.respuesta = QStringLiteral("[{\"id\":\"8\",\"password\":\"clave\"}]");
    nube.fallas({ otra });
    const Outcome o = Subir_Recorrida(g, ajustes(Modo::Web));
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(o.text(), QStringLiteral("Los datos de usuario o password remotos, no son correctos"));
    EXPECT_EQ(cuerpos().size(), 1);
    EXPECT_EQ(remotas(), 1);
}

TEST_P(SubidaAmbosModos, FailedInsertSaysWhatTheCloudCopyHolds)
{
    cargarInforme();
    // The insert is made to fail in the way each connection allows: an HTTP 500 for that statement
    // on the web, a trigger that raises an error over ODBC. In both the account check and the
    // delete go through first.
    if (GetParam() == Modo::Web) {
        CloudDouble::Falla falla;
        falla.patron = QStringLiteral("^INSERT INTO inf_recorrida ");
        falla.estado = 500;
        nube.fallas({ falla });
    } else {
        nube.ejecutar(QStringLiteral("create trigger falla before insert on inf_recorrida for each row "
                                     "signal sqlstate '45000' set message_text = 'rechazado'"));
    }
    const Outcome o = Subir_Recorrida(g, ajustes(GetParam()));
    ASSERT_TRUE(o.isRefused());
    EXPECT_TRUE(o.text().startsWith(QStringLiteral("ERROR en subir Reportes"))) << o.text().toStdString();
    EXPECT_EQ(o.icon(), MsgIcon::Critical);
    EXPECT_EQ(o.title(), QStringLiteral("Error"));
    if (GetParam() == Modo::Web) {
        EXPECT_TRUE(o.text().endsWith(kIncompleta));
        // Over the web the delete has already taken effect when the insert fails, so the client is
        // left with no rows and the message asks to send again.
        EXPECT_EQ(remotas(), 0);
    } else {
        EXPECT_TRUE(o.text().endsWith(kIntacta)) << o.text().toStdString();
        // Over ODBC the delete is undone with the failed insert, hence the other ending of the
        // message.
        EXPECT_EQ(remotas(), 1) << "the old rows stay";
        nube.ejecutar(QStringLiteral("drop trigger falla"));
    }
}

TEST_F(Subida, UnattendedRunUploadsTheBatchesOnlyAndNeverThrows)
{
    // Written before the run so that the run can find it. The upload still holds the 4 report rows
    // and no "TOTAL AGRUPADO".
    ASSERT_TRUE(
        settings::writeText(settings::settingsPath(QStringLiteral("Seteos_Recorrida_Grupo.ini")), QStringLiteral("1")));
    const Outcome o = Subir_Recorrida_Auto(f.conn(), ajustes(Modo::Web), Feedlot::kDia, Feedlot::kDia);
    ASSERT_TRUE(o.isOk()) << o.text().toStdString();
    EXPECT_EQ(remotas(), 4);
    EXPECT_TRUE(
        nube.consultar(QStringLiteral("select cli from inf_recorrida where `dueño` = 'TOTAL AGRUPADO'")).empty());

    const Outcome rechazo
        = Subir_Recorrida_Auto(f.conn(), ajustes(Modo::Web, QStringLiteral("mala")), Feedlot::kDia, Feedlot::kDia);
    EXPECT_TRUE(rechazo.isRefused());
    // A local port where no server is expected, with a short connection limit so the test does not
    // wait long. An unreachable cloud gives Failed, where a wrong password gives Refused.
    cloud::Ajustes_Nube caida = ajustes(Modo::Web);
    caida.Servidor_Nube = QStringLiteral("127.0.0.1:1/zadevizo.php");
    caida.Segundos_Conexion_Nube = 2;
    const Outcome fallo = Subir_Recorrida_Auto(f.conn(), caida, Feedlot::kDia, Feedlot::kDia);
    EXPECT_TRUE(fallo.isFailed());
    // The rows of the first run survive both bad ones, since neither got as far as the delete.
    EXPECT_EQ(remotas(), 4);
    EXPECT_TRUE(services.messages->shown.empty());
}

} // namespace
