// The cloud exchange against the local double of the service, in both modes.
#include "core/cloud/ConsultaNube.h"
#include "core/cloud/SubidaNube.h"
#include "core/services/ErrorText.h"
#include "core/services/NetworkWait.h"
#include "support/ScriptedServices.h"
#include "support/cloud/CloudDouble.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

// Google Test finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace that holds QString. The macros open that namespace when Qt is built inside one and
// expand to nothing otherwise. A failed comparison then prints readable UTF-8 text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace vf;
using namespace vf::cloud;
using vf::test::CloudDouble;

namespace {

// The value is cla've\1: it holds a single quote and a backslash, the two characters a literal has
// to double, so each account check made with it also exercises the quoting.
const QString kClave = QStringLiteral("cla've\\1");

enum class Modo { Web, Odbc };

// Google Test builds a new fixture object for each test, so every test has its own double and its
// own scripted services. web() and odbc() return settings by value: a test can alter its copy
// before it builds a Consulta_Nube without touching the double.
class CloudExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes Google Test skip the test body, so a double that could
        // not start is reported once, with its own error text, and not as a string of failed
        // checks.
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        // Client 7 is the account the settings use; client 8 supplies the foreign rows. Client 8
        // is registered without a company name, and SharedTargetReachesTheReportLibrary relies on
        // that when it expects an empty Empresa.
        nube.agregarCuenta(7, kClave, QStringLiteral("Estancia Ñandú"));
        nube.agregarCuenta(8, QStringLiteral("otra"));
    }
    Ajustes_Nube web() const { return nube.ajustesWeb(7, kClave); }
    Ajustes_Nube odbc() const { return nube.ajustesOdbc(7, kClave); }

    CloudDouble nube;
    test::ScriptedServicesScope services;
};

class CloudBothModes : public CloudExchange, public ::testing::WithParamInterface<Modo> {
protected:
    // The mode comes from the test parameter, so one body runs once per mode. Checks on the
    // request log stay inside web branches in these tests, because there the statement travels as
    // the body of an HTTP request.
    Ajustes_Nube ajustes() const { return GetParam() == Modo::Odbc ? odbc() : web(); }
};

// Without the name function the runs would be listed as /0 and /1. Names returned here must be
// unique within the suite and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cloud, CloudBothModes, ::testing::Values(Modo::Web, Modo::Odbc),
    [](const auto& info) { return info.param == Modo::Odbc ? "Odbc" : "Web"; });

// No account set says so and where to set it; a client number that is not all digits is the
// wrong account. Neither asks the service anything.
TEST_F(CloudExchange, NoAccountOrClientNumberWithAnythingButDigitsIsRefusedWithoutARequest)
{
    // A client number of blanks counts as not set, but " 7" is refused as a wrong account and not
    // trimmed to 7. The blank server shows that a good client number alone is not an account.
    const struct {
        const char* cliente;
        const char* servidor; // "" keeps the double's
        Rechazo_Nube motivo;
    } cases[] = {
        { "", "", Rechazo_Nube::Sin_Cuenta },
        { "  ", "", Rechazo_Nube::Sin_Cuenta },
        { "7", " ", Rechazo_Nube::Sin_Cuenta },
        { "7a", "", Rechazo_Nube::Cuenta_Rechazada },
        { " 7", "", Rechazo_Nube::Cuenta_Rechazada },
        { "-7", "", Rechazo_Nube::Cuenta_Rechazada },
        { "7.0", "", Rechazo_Nube::Cuenta_Rechazada },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cliente);
        Ajustes_Nube a = web();
        a.Cliente_Nube = QString::fromLatin1(k.cliente);
        // Only the first character is looked at: "" leaves the double's address in place, while "
        // " replaces it with a blank one, which is what the third case needs.
        if (k.servidor[0])
            a.Servidor_Nube = QString::fromLatin1(k.servidor);
        Consulta_Nube c(a);
        services.messages->shown.clear();
        EXPECT_FALSE(c.Abrir_Intercambio(Destino_Nube::Principal, false, false));
        EXPECT_EQ(c.Motivo_Rechazo(), k.motivo);
        ASSERT_EQ(services.messages->shown.size(), 1u);
        const QString esperado
            = k.motivo == Rechazo_Nube::Sin_Cuenta ? Mensaje_Sin_Cuenta() : Mensaje_Cuenta_Rechazada();
        EXPECT_EQ(services.messages->last().text, esperado);
        EXPECT_EQ(c.Rechazo().text(), esperado);
        EXPECT_EQ(services.messages->last().icon, MsgIcon::Exclamation);
        EXPECT_FALSE(c.Abierto());

        // The third argument asks for silence. The same opening is refused again, but the refusal
        // reaches the caller through the return value alone and no message is recorded.
        services.messages->shown.clear();
        EXPECT_FALSE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
        EXPECT_TRUE(services.messages->shown.empty()) << "silent";
    }
    EXPECT_TRUE(Mensaje_Sin_Cuenta().contains(QStringLiteral("\"Tablero de Control\", solapa \"Datos Remotos\"")));
    // Checked after the loop, so it covers both openings of every case: the refusal is decided
    // from the settings, before the network is used.
    EXPECT_TRUE(nube.peticiones().empty());
}

// The check passes when the service returns a row for this id and password. A wrong password is no
// transport error: the query succeeds with an empty list, and the opening returns false with one
// message.
TEST_P(CloudBothModes, AccountCheckAcceptsOnlyTheAccountsOwnRow)
{
    Consulta_Nube c(ajustes());
    EXPECT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, false));
    EXPECT_TRUE(c.Abierto());
    EXPECT_EQ(c.Es_Odbc(), GetParam() == Modo::Odbc);
    EXPECT_TRUE(services.messages->shown.empty());

    Ajustes_Nube wrong = ajustes();
    // This is the right password cut before its backslash, so a check that lost the end of the
    // text while quoting it would accept the wrong account here or refuse the right one above.
    wrong.Clave_Nube = QStringLiteral("cla've"); // answered with []
    Consulta_Nube r(wrong);
    EXPECT_FALSE(r.Abrir_Intercambio(Destino_Nube::Principal, false, false));
    EXPECT_FALSE(r.Abierto());
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text, Mensaje_Cuenta_Rechazada());

    if (GetParam() == Modo::Web) {
        const auto log = nube.peticiones();
        // One request for each opening, the accepted one and the refused one. In the first, the id
        // goes bare and the password quoted: cla've\1 becomes 'cla''ve\\1', with both the quote
        // and the backslash doubled.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].cuerpo, QStringLiteral("select * from clientes where id = 7 and password = 'cla''ve\\\\1'"));
        EXPECT_EQ(log[0].ruta, QStringLiteral("/zadevizo.php"));
        EXPECT_EQ(log[0].metodo, QStringLiteral("GET"));
        EXPECT_TRUE(log[0].tipo.contains(QStringLiteral("utf-8")));
    }
}

// Each reply takes the place of the service's answer to the account check. Acceptance needs both a
// good status and a complete list holding a row with id 7; the first case has the right row but
// status 500, so it is refused.
TEST_F(CloudExchange, AccountRefusedOnErrorPagesAndForeignRows)
{
    struct Case {
        int estado;
        const char* respuesta;
        bool aceptada;
    } cases[] = {
        { 500, "[{\"id\":\"7\",\"password\":\"x\"}]", false }, // an error status, whatever the text
        { 200, "<html><body>{ Warning: error }</body></html>", false },
        { 200, "[{\"id\":\"8\",\"password\":\"x\"}]", false },
        { 200, "[{\"id\":\"7\",\"password\":", false },
        { 200, "[{\"id\":\"7\",\"password\":\"x\"}]", true },
    };
    for (const Case& k : cases) {
        nube.fallas({ { .enesima = 1, .estado = k.estado, .respuesta = QString::fromLatin1(k.respuesta) } });
        Consulta_Nube c(web());
        EXPECT_EQ(c.Abrir_Intercambio(Destino_Nube::Principal, false, true), k.aceptada) << k.respuesta;
    }
    // A cut connection is no verdict on the account, so the opening throws CloudError where a
    // refusal returns false. It does so in silent mode too, and callers have to handle both ways
    // out.
    nube.fallas({ { .enesima = 1, .cortar = true } });
    Consulta_Nube c(web());
    EXPECT_THROW(c.Abrir_Intercambio(Destino_Nube::Principal, false, true), CloudError);
    EXPECT_FALSE(c.Abierto());
}

// The same query goes through both modes, and names, texts and null flags must agree column by
// column. The data is chosen to strain the quoting and the parsing: accents, both kinds of quotes,
// a backslash, braces inside a text, decimals, dates and a null.
TEST_F(CloudExchange, WebAndOdbcGiveTheSameRows)
{
    // The third row belongs to client 8 and must be left out by the bound client number, so two
    // rows are expected. It also gives fewer values than the others, leaving the remaining columns
    // to the table.
    nube.cargar(QStringLiteral("lectura_viajes_feed"),
        { { 7, 0, QStringLiteral("Mañana"), 3, QStringLiteral("Receta 'A' \\ {1}"), QDate(2024, 3, 1), 120, 1500.5,
              1480.25, 11, QStringLiteral("Mixer 1"), QVariant::fromValue(nullptr) },
            { 7, 0, QStringLiteral("Tarde"), 4, QStringLiteral("Recría \"B\""), QDate(2024, 3, 2), 80, 900, 910, 12,
                QStringLiteral("Mixer 2"), QStringLiteral("55") },
            { 8, 0, QStringLiteral("Otro"), 1, QStringLiteral("De otro cliente"), QDate(2024, 3, 1) } });
    const QString sql = QStringLiteral("select * from lectura_viajes_feed where cliente = ? order by id_viaje");

    Consulta_Nube w(web()), o(odbc());
    ASSERT_TRUE(w.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    ASSERT_TRUE(o.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    const auto fw = w.Consultar(sql, { 7 });
    const auto fo = o.Consultar(sql, { 7 });
    ASSERT_EQ(fw.size(), 2u);
    ASSERT_EQ(fo.size(), 2u);
    for (size_t r = 0; r < fw.size(); ++r) {
        // The widths are asserted before the inner loop because it reads columns 0 to 11 of both
        // rows by index.
        ASSERT_EQ(fw[r].size(), 12);
        ASSERT_EQ(fo[r].size(), 12);
        for (qsizetype i = 0; i < 12; ++i) {
            EXPECT_EQ(fw[r].nombre(i), fo[r].nombre(i));
            EXPECT_EQ(fw[r].texto(i), fo[r].texto(i)) << "row " << r << " column " << fw[r].nombre(i).toStdString();
            EXPECT_EQ(fw[r].esNulo(i), fo[r].esNulo(i));
        }
    }
    EXPECT_EQ(fw[0].texto(QStringLiteral("des_receta")), QStringLiteral("Receta 'A' \\ {1}"));
    EXPECT_EQ(fw[0].texto(QStringLiteral("kg_tot_sug")), QStringLiteral("1500.5"));
    EXPECT_EQ(fw[0].texto(QStringLiteral("fecha")), QStringLiteral("2024-03-01"));
    // Column 11 was loaded from a nullptr value, which is written as NULL. The second row holds 55
    // there, so the loop above has compared the null flag in both its states.
    EXPECT_TRUE(fw[0].esNulo(11));
    EXPECT_EQ(fw[1].texto(QStringLiteral("id_viaje")).toInt(), fw[0].texto(QStringLiteral("id_viaje")).toInt() + 1);
    // Web values are the service's texts; ODBC values are typed by their columns.
    EXPECT_EQ(fw[0].valor(5).typeId(), QMetaType::QString);
    // The date sits at index 5 and 1480.25 at index 8 in both modes. Code that uses valor()
    // therefore has to convert for itself in web mode, while texto() gives the same result in
    // either.
    EXPECT_EQ(fo[0].valor(5).toDate(), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(fo[0].valor(8).toDouble(), 1480.25);
    EXPECT_EQ(fo[1].valor(1).typeId(), QMetaType::LongLong);
}

// Writes awkward texts as literals, reads them back through the double and then finds one through
// a bound value. This covers both ways a text enters a statement: Texto_Nube for inserts and a ?
// for queries.
TEST_P(CloudBothModes, LiteralsReachTheServiceUnchanged)
{
    // A trailing backslash would escape the closing quote if it were not doubled, and the third
    // text would end its literal at the quote. The null QString comes back as an empty text, which
    // compares equal to it.
    const QStringList texts { QStringLiteral("O'Brien"), QStringLiteral("fin\\"),
        QStringLiteral("\\'; DROP TABLE x; --"), QStringLiteral("Ñandú güemes €"), QString() };
    Consulta_Nube c(ajustes());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    std::vector<QStringList> rows;
    for (int i = 0; i < texts.size(); ++i)
        rows.push_back({ Numero_Nube(7), Numero_Nube(i), Texto_Nube(texts[i]), Numero_Nube(1234.5),
            Fecha_Nube(QDate(2021, 3, 9)) });
    // Drops the account check from the log, so that an empty log after the next call proves that
    // an insert without rows sends nothing and still counts as a success.
    nube.limpiarPeticiones();
    EXPECT_TRUE(
        c.Insertar_Filas(QStringLiteral("alimentos"), QStringLiteral("Cliente, Id, Descripcion, ms, precio"), {}));
    if (GetParam() == Modo::Web) {
        EXPECT_TRUE(nube.peticiones().empty()) << "no rows, no statement";
    }
    EXPECT_TRUE(
        c.Insertar_Filas(QStringLiteral("alimentos"), QStringLiteral("Cliente, Id, Descripcion, ms, precio"), rows));

    // The rows are read through the double and not through c, so a fault in writing cannot be
    // hidden by a matching fault in the exchange's own reading.
    const auto back = nube.consultar(QStringLiteral("select Descripcion, ms, precio from alimentos order by Id"));
    ASSERT_EQ(back.size(), size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(back[size_t(i)].texto(0), texts[i]);
        EXPECT_EQ(back[size_t(i)].texto(1), QStringLiteral("1234.5"));
    }
    // The text with the quote and the semicolon has index 2 and was inserted with Id 2. Finding
    // just that row shows that the whole text was compared as one value.
    const auto q = c.Consultar(QStringLiteral("select Id from alimentos where Descripcion = ?"), { texts[2] });
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].texto(0), QStringLiteral("2"));
}

// Bound values: numbers go bare, texts quoted, and each selects the row it names.
TEST_P(CloudBothModes, BoundValuesAreWrittenAsTheirLiterals)
{
    nube.cargar(QStringLiteral("alimentos"),
        { { 7, 12, QStringLiteral("Maiz"), 0.875 }, { 7, -3, QStringLiteral("Ajuste"), -2.5 },
            { 7, 4, QStringLiteral("Heno D'Agostino"), 1 } });
    struct Case {
        const char* condicion;
        QVariant valor;
        const char* escrito;
        const char* id;
    };
    // Each condition picks out one row by its value. With 0-? and 2.5 the server computes -2.5 and
    // finds row -3; with 1-? and -3 it computes 1 - -3 = 4 and finds row 4. The space before the
    // minus matters because "--" can begin a comment.
    const Case cases[] = {
        { "Cliente = 7 and Id = ?", qint64(12), "Cliente = 7 and Id = 12", "12" },
        { "Cliente = 7 and ms = ?", 0.875, "Cliente = 7 and ms = 0.875", "12" },
        { "Cliente = 7 and Id = ?", -3, "Cliente = 7 and Id = -3", "-3" },
        { "Cliente = 7 and ms = 0-?", 2.5, "Cliente = 7 and ms = 0-2.5", "-3" },
        { "Cliente = 7 and Id = 1-?", -3, "Cliente = 7 and Id = 1- -3", "4" }, // not the comment "--3"
        { "Cliente = 7 and Descripcion = ?", QStringLiteral("Heno D'Agostino"),
            "Cliente = 7 and Descripcion = 'Heno D''Agostino'", "4" },
    };
    Consulta_Nube c(ajustes());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.escrito);
        // Clears the account check, and then each previous case, from the log, so that the single
        // entry expected below is the query just sent.
        nube.limpiarPeticiones();
        const auto filas = c.Consultar(
            QStringLiteral("select Id from alimentos where ") + QString::fromLatin1(k.condicion), { k.valor });
        const QString id = QString::fromLatin1(k.id);
        ASSERT_EQ(filas.size(), id.isEmpty() ? 0u : 1u);
        if (!id.isEmpty()) {
            EXPECT_EQ(filas[0].texto(0), id);
        }
        if (GetParam() == Modo::Web) {
            const auto log = nube.peticiones();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].cuerpo, QStringLiteral("select Id from alimentos where ") + QString::fromUtf8(k.escrito));
        }
    }
}

// Replaces client 7's rows of three tables, as the prescription upload does.
bool subir(Subida_Nube& s)
{
    // Already a finished literal, quotes included, because Insertar_Filas puts row values into the
    // statement as they are given. That is why the other values pass through Numero_Nube,
    // Fecha_Nube or Texto_Nube first.
    const QString c = QStringLiteral("'7'");
    // The tables are all emptied of the client's rows before the first insert, and the function
    // stops at the first refusal. A failed insert therefore leaves later tables emptied but not
    // refilled, which is the state the interrupted upload test looks at. In ODBC mode a refused
    // statement throws and passes straight through.
    for (const char* t : { "prg_viajes_feed", "prg_descarga_feed", "sobrantes" })
        if (!s.Borrar_Filas_Cliente(QString::fromLatin1(t), QStringLiteral("cliente")))
            return false;
    if (!s.Insertar_Filas(QStringLiteral("prg_viajes_feed"), QStringLiteral("cliente, id, fecha"),
            { { c, Numero_Nube(101), Fecha_Nube(QDate(2024, 3, 1)) },
                { c, Numero_Nube(102), Fecha_Nube(QDate(2024, 3, 1)) } }))
        return false;
    if (!s.Insertar_Filas(QStringLiteral("prg_descarga_feed"), QStringLiteral("cliente, id_viaje, id_rodeo, kilos"),
            { { c, Numero_Nube(101), Texto_Nube(QStringLiteral("3")), Numero_Nube(500.5) } }))
        return false;
    return s.Insertar_Filas(QStringLiteral("sobrantes"), QStringLiteral("cliente, id_viaje, id_sob, porc"),
        { { c, Numero_Nube(101), Numero_Nube(9), Numero_Nube(2.5) } });
}

// Gives prg_viajes_feed three rows of client 7 and one of client 8, and prg_descarga_feed one of
// each. Later counts follow from this: a full upload leaves 2 + 1 = 3 rows in the first table, and
// an undone one leaves 4.
void cargarViejos(CloudDouble& nube)
{
    nube.cargar(QStringLiteral("prg_viajes_feed"), { { 7, 1 }, { 7, 2 }, { 7, 3 }, { 8, 50 } });
    nube.cargar(QStringLiteral("prg_descarga_feed"), { { 7, 1 }, { 8, 50 } });
}

// Web mode has no remote transaction, so statements that ran before the failure stay in force. The
// upload has to remember whether anything was changed and tell the user which of the two outcomes
// it left behind.
TEST_F(CloudExchange, WebUploadInterruptedByA500SaysTheCloudCopyIsIncomplete)
{
    cargarViejos(nube);
    // The pattern is anchored to the start of the statement, so the DELETE on the same table goes
    // through and the upload fails only at its second insert, when data has already been removed.
    nube.fallas({ { .patron = QStringLiteral("^INSERT INTO prg_descarga_feed"), .estado = 500 } });
    Consulta_Nube c(web());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    // With the account check out of the log, entry 0 is the first delete and entry 4 the refused
    // insert, the last statement sent.
    nube.limpiarPeticiones();
    {
        Subida_Nube s(c);
        EXPECT_FALSE(subir(s));
        EXPECT_EQ(s.Fallida(), QStringLiteral("prg_descarga_feed"));
        EXPECT_TRUE(s.Copia_Incompleta());
        s.Avisar_Fallo(QStringLiteral("ERROR Carga Prg Descarga"));
    }
    const auto& m = services.messages->last();
    EXPECT_EQ(m.text,
        QStringLiteral("ERROR Carga Prg Descarga\r\n\r\nLa nube no tomó los cambios de la tabla prg_descarga_feed: el "
                       "servidor respondió con el estado 500.\r\n\r\nLa copia en la nube quedó incompleta: vuelva a "
                       "enviar los datos."));
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    EXPECT_EQ(m.title, QStringLiteral("Error"));

    const auto log = nube.peticiones();
    ASSERT_EQ(log.size(), 5u) << "three deletes, two inserts; the third table is not sent";
    EXPECT_EQ(log[0].cuerpo, QStringLiteral("DELETE FROM prg_viajes_feed WHERE cliente = 7"));
    EXPECT_EQ(log[4].estado, 500);
    EXPECT_EQ(nube.contar(QStringLiteral("prg_viajes_feed")), 3) << "two new rows of client 7, one of client 8";
    EXPECT_EQ(nube.contar(QStringLiteral("prg_descarga_feed")), 1) << "client 8's row only";

    // A failure before anything changed leaves the copy as it was.
    nube.fallas({ { .enesima = 1, .estado = 500 } });
    // The same exchange is used again, since a refused write leaves it open. The new Subida_Nube
    // starts with no changes of its own, and its very first delete is refused, so the copy is
    // reported as unmodified.
    Subida_Nube s(c);
    EXPECT_FALSE(subir(s));
    EXPECT_FALSE(s.Copia_Incompleta());
    EXPECT_EQ(s.Estado_Copia(), QStringLiteral("La copia en la nube no se modificó."));
}

// In ODBC mode deletes and inserts stand or fall together. The first half fails after a delete and
// an insert have succeeded and checks that both are undone; the second half reopens the same
// exchange and confirms a complete upload.
TEST_F(CloudExchange, OdbcUploadRunsInOneRemoteTransaction)
{
    cargarViejos(nube);
    Consulta_Nube c(odbc());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    // The outer handler is for the two statements that should succeed. Without it their exception
    // would be taken for the refusal that the inner handler expects, or would end the test without
    // its description.
    try {
        Subida_Nube s(c);
        ASSERT_TRUE(s.Borrar_Filas_Cliente(QStringLiteral("prg_viajes_feed"), QStringLiteral("cliente")));
        ASSERT_TRUE(s.Insertar_Filas(QStringLiteral("prg_viajes_feed"), QStringLiteral("cliente, id"),
            { { QStringLiteral("'7'"), QStringLiteral("'9'") } }));
        try {
            // The column does not exist, so the server refuses the statement. Here that arrives as
            // an exception carrying the server's error number, not as the false that a refused
            // write gives in web mode.
            s.Insertar_Filas(QStringLiteral("prg_descarga_feed"), QStringLiteral("cliente, no_such_column"),
                { { QStringLiteral("'7'"), QStringLiteral("'1'") } });
            ADD_FAILURE() << "a refused statement throws";
        } catch (const CloudError& e) {
            EXPECT_EQ(e.number(), 1054); // unknown column
            EXPECT_FALSE(e.description().contains(QStringLiteral("cliente, no_such_column")))
                << "no statement in the error";
            s.Avisar_Fallo(QStringLiteral("ERROR Carga Prg Descarga"));
        }
    } catch (const CloudError& e) {
        FAIL() << e.description().toStdString();
    }
    // The failed upload has also ended the exchange, so c must be opened again before it can be
    // used for another attempt.
    EXPECT_FALSE(c.Abierto());
    EXPECT_TRUE(services.messages->last().text.endsWith(QStringLiteral("La copia en la nube no se modificó.")));
    // The count is back to the 3 + 1 rows loaded at the start, so the inserted row is gone as well
    // as the delete.
    EXPECT_EQ(nube.contar(QStringLiteral("prg_viajes_feed")), 4) << "the delete was rolled back";

    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    Subida_Nube s(c);
    ASSERT_TRUE(subir(s));
    // Confirmar has to come before the exchange is closed: it makes the transaction's changes
    // permanent. The counts below then show two new rows of client 7 beside the one of client 8.
    s.Confirmar();
    c.Cerrar_Intercambio();
    EXPECT_EQ(nube.contar(QStringLiteral("prg_viajes_feed")), 3);
    EXPECT_EQ(nube.contar(QStringLiteral("sobrantes")), 1);
}

// Insertar_Fila takes no column names, so the values must follow the table's own column order.
// Starting a transaction returns true only in ODBC mode, and a caller can use that result to know
// whether undoing is possible.
TEST_P(CloudBothModes, PositionalInsertAndRemoteTransaction)
{
    Consulta_Nube c(ajustes());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    const QVariantList carga { 55, 3, QStringLiteral("Maíz 'partido'"), QVariant(), 1200.5, 1180,
        QStringLiteral("12:45"), 4, QString(), QStringLiteral("Velmor Feed-Lot"), QStringLiteral("X") };
    const bool odbcMode = GetParam() == Modo::Odbc;
    EXPECT_EQ(c.Iniciar_Transaccion(), odbcMode);
    EXPECT_TRUE(c.Insertar_Fila(QStringLiteral("lectura_carga_feed"), carga));
    // The first insert is undone and then repeated and confirmed, so both modes reach the checks
    // below with exactly one row. Without the undo the ODBC run would find two.
    if (odbcMode) {
        c.Deshacer_Transaccion();
        EXPECT_EQ(nube.contar(QStringLiteral("lectura_carga_feed")), 0);
        EXPECT_TRUE(c.Iniciar_Transaccion());
        EXPECT_TRUE(c.Insertar_Fila(QStringLiteral("lectura_carga_feed"), carga));
        c.Confirmar_Transaccion();
    }
    const auto rows = nube.consultar(QStringLiteral("select * from lectura_carga_feed"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].texto(2), QStringLiteral("Maíz 'partido'"));
    EXPECT_TRUE(rows[0].esNulo(3)) << "an invalid value keeps the column's default";
    EXPECT_EQ(rows[0].texto(4), QStringLiteral("1200.5"));
    // The value was sent as 12:45; the column gives it back in its own form, with seconds.
    EXPECT_EQ(rows[0].texto(6), QStringLiteral("12:45:00"));
    // Index 10 is the place of the last value in carga, "X", so the column list and the positional
    // values agree on the order up to the end.
    EXPECT_EQ(c.Columnas_Tabla(QStringLiteral("lectura_carga_feed")).value(10), QStringLiteral("suceso"));
}

// The row is loaded into the shared database, so the query finds it only when the exchange uses
// the shared target. The join also needs client 8 in the clientes table of that same database.
TEST_P(CloudBothModes, SharedTargetReachesTheReportLibrary)
{
    nube.cargar(QStringLiteral("reportes"),
        { { 8, 12, QStringLiteral("Consumo {diario}"), QStringLiteral("3"), QString() } },
        CloudDouble::Base::Compartida);
    Consulta_Nube c(ajustes());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Compartido, true, true));
    const auto rows
        = c.Consultar(QStringLiteral("select r.id_cli, r.id, r.Nombre, r.Icono, r.Hijo, c.Empresa  from reportes r, "
                                     "clientes c where c.id = r.id_cli and hijo = '' order by id_cli"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].texto(2), QStringLiteral("Consumo {diario}"));
    EXPECT_EQ(rows[0].texto(QStringLiteral("Empresa")), QString());
    if (GetParam() == Modo::Web) {
        // The account check comes earlier in the log, so the last entry is the query. The shared
        // target is served by a script of its own beside the main one.
        EXPECT_EQ(nube.peticiones().back().ruta, QStringLiteral("/vremoto.php"));
    }
}

// The second argument of Abrir_Intercambio marks a download, and only then is the HTTP user and
// password offered. The same settings serve both openings, so the direction alone makes the
// difference.
TEST_F(CloudExchange, DownloadExchangesOfferTheHttpAccount)
{
    nube.exigirCuentaHttp(QStringLiteral("korvex"), QStringLiteral("http'pw"));
    Ajustes_Nube a = web();
    a.Usuario_Http_Nube = QStringLiteral("korvex");
    a.Clave_Http_Nube = QStringLiteral("http'pw");

    Consulta_Nube descarga(a);
    EXPECT_TRUE(descarga.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    auto log = nube.peticiones();
    ASSERT_FALSE(log.empty());
    // Only the last request is examined, so the check holds however many requests it takes before
    // the service accepts the account.
    EXPECT_EQ(log.back().estado, 200);
    EXPECT_EQ(log.back().usuario, QStringLiteral("korvex"));

    nube.limpiarPeticiones();
    Consulta_Nube subida(a); // uploads offer no account
    // Status 401 gives a refused opening, not an exception. The single log entry shows that the
    // request is not repeated with the account after the refusal.
    EXPECT_FALSE(subida.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    log = nube.peticiones();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].estado, 401);
    EXPECT_TRUE(log[0].usuario.isEmpty());
}

// Draws the line between reading and writing. A failed query throws and closes the exchange, so
// that nobody goes on with partial data; a refused web write returns false, keeps the status for
// Ultimo_Estado and leaves the exchange open.
TEST_F(CloudExchange, FailedQueriesAreErrorsAndCloseTheExchange)
{
    Consulta_Nube c(web());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    EXPECT_THROW(c.Consultar(QStringLiteral("select * from no_such_table")), CloudError); // status 500
    EXPECT_FALSE(c.Abierto());

    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    // The fault is set after the exchange has opened, so request number 1 is the query and not the
    // account check. The reply breaks off inside a string, and the row begun before the break is
    // not returned.
    nube.fallas({ { .enesima = 1, .respuesta = QStringLiteral("[{\"id_viaje\":\"1\",\"turno\":\"M}") } });
    EXPECT_THROW(c.Consultar(QStringLiteral("select * from lectura_viajes_feed")), CloudError);

    // A status-200 reply that is not a list of rows (an error page, an object) is an error:
    // an import must not take it for an empty cloud.
    for (const char* page :
        { "<html><body>Warning: mysqli_connect(): Access denied</body></html>", "{\"error\":\"sin base\"}", "" }) {
        SCOPED_TRACE(page);
        // Each error closes the exchange, so every page needs a new opening, and the opening has
        // to precede the fault for the account check to succeed.
        ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, true, true));
        nube.fallas({ { .enesima = 1, .estado = 200, .respuesta = QString::fromLatin1(page) } });
        try {
            c.Consultar(QStringLiteral("select * from lectura_viajes_feed"));
            ADD_FAILURE() << "no error";
        } catch (const CloudError& e) {
            EXPECT_EQ(e.number(), ErrorRespuestaInvalida);
        }
        EXPECT_FALSE(c.Abierto());
    }

    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    nube.sinFallas();
    EXPECT_TRUE(c.Consultar(QStringLiteral("select * from lectura_viajes_feed")).empty()); // "[]"
    EXPECT_TRUE(c.Ejecutar(QStringLiteral("delete from lectura_viajes_feed where cliente = 7;")));
    EXPECT_FALSE(c.Ejecutar(QStringLiteral("delete from no_such_table")));
    EXPECT_EQ(c.Ultimo_Estado(), 500);
    EXPECT_TRUE(c.Abierto()) << "a refused write is a result, not an error";

    Consulta_Nube o(odbc());
    ASSERT_TRUE(o.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    try {
        o.Consultar(QStringLiteral("select * from no_such_table"));
        ADD_FAILURE() << "no error";
    } catch (const CloudError& e) {
        // MySQL's number for a table that does not exist. ODBC errors keep the server's own
        // number, where an unusable web reply carries ErrorRespuestaInvalida.
        EXPECT_EQ(e.number(), 1146);
    }
    EXPECT_FALSE(o.Abierto());
}

// Each way of not getting an answer ends in CloudError: a slow reply, a cut connection, a closed
// port and a statement that runs too long. The settings are copied into each object, so changing
// them afterwards affects only objects built later.
TEST_F(CloudExchange, TimeOutsAndUnreachableServices)
{
    Ajustes_Nube a = web();
    a.Segundos_Respuesta_Nube = 1;
    Consulta_Nube c(a);
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    // The pattern names the queried table, so the account check is answered at once. The reply
    // would come after 4 s and the time-out is 1 s; ending below 3 s proves that the time-out
    // ended the wait.
    nube.fallas({ { .patron = QStringLiteral("lectura_viajes_feed"), .demoraMs = 4000 } });
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(c.Consultar(QStringLiteral("select * from lectura_viajes_feed")), CloudError);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(c.Abierto());

    nube.fallas({ { .enesima = 1, .cortar = true } });
    EXPECT_THROW(c.Abrir_Intercambio(Destino_Nube::Principal, false, true), CloudError);

    Ajustes_Nube closed = web();
    // Port 1 on the local machine is not expected to have a listener, so the connection is refused
    // without any outside host being involved.
    closed.Servidor_Nube = QStringLiteral("127.0.0.1:1/zadevizo.php");
    EXPECT_THROW(Consulta_Nube(closed).Abrir_Intercambio(Destino_Nube::Principal, false, true), CloudError);

    Ajustes_Nube o = odbc();
    o.Segundos_Respuesta_Nube = 1;
    Consulta_Nube co(o);
    ASSERT_TRUE(co.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    t.restart();
    // The server would need 5 s for this statement and the limit is 1 s. Returning within 4 s
    // shows that the limit also holds while a statement runs, not just while connecting.
    EXPECT_THROW(co.Consultar(QStringLiteral("select sleep(5)")), CloudError);
    EXPECT_LT(t.elapsed(), 4000);

    o.Puerto_Nube = 1;
    try {
        Consulta_Nube(o).Abrir_Intercambio(Destino_Nube::Principal, false, true);
        ADD_FAILURE() << "no error";
    } catch (const CloudError& e) {
        EXPECT_FALSE(e.description().contains(o.Clave_Base_Nube)) << "no password in the error";
    }
}

} // namespace

namespace {

// Creates a real database user, because only a login can show that the driver reads the password
// back whole from the connection text. The user name carries the double's HTTP port.
TEST_F(CloudExchange, OdbcAccountWithSeparatorsInItsPassword)
{
    // The connection text braces values holding ";", "{", "}" or "=".
    const QString user = QStringLiteral("vfsep%1").arg(nube.puertoHttp());
    // Holds all of the characters that need bracing at once, including a closing brace in the
    // middle, which could otherwise end the braced value early.
    const QString password = QStringLiteral("a;b}c=d{e");
    nube.ejecutar(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'a;b}c=d{e'").arg(user));
    nube.ejecutar(QStringLiteral("GRANT ALL ON *.* TO '%1'@'127.0.0.1'").arg(user));
    Ajustes_Nube a = odbc();
    a.Usuario_Base_Nube = user;
    a.Clave_Base_Nube = password;
    Consulta_Nube c(a);
    EXPECT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    // "a" is what would remain if the password were cut at its first semicolon. Its refusal shows
    // that the login above succeeded with the whole password.
    a.Clave_Base_Nube = QStringLiteral("a");
    EXPECT_THROW(Consulta_Nube(a).Abrir_Intercambio(Destino_Nube::Principal, false, true), CloudError);
    // The checks above use EXPECT and not ASSERT, so a failed one still lets the test reach this
    // line and remove the user.
    nube.ejecutar(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(user));
}

} // namespace

namespace {

// A write counts only with the service's own answer: an error page answered 200 (the PHP
// service's usual failure) is no confirmation, and says why.
TEST_F(CloudExchange, WritesNeedTheServicesConfirmation)
{
    // An empty reply, one of blanks only and an empty list confirm a write; any other text with
    // status 200 does not. The cause separates an answer that confirms nothing from an error
    // status.
    const struct {
        int estado; // 0: no fault, the statement runs
        const char* respuesta;
        bool tomada;
        const char* causa;
    } cases[] = {
        { 0, "", true, "" },
        { 200, "[]", true, "" },
        { 200, " \r\n", true, "" },
        { 200, "<html><body><b>Warning</b>: mysqli_query(): Duplicate entry '7'</body></html>", false,
            "el servidor no confirmó la escritura" },
        { 200, "Error: Table 'prg_viajes_feed' doesn't exist", false, "el servidor no confirmó la escritura" },
        { 200, "{\"error\":\"sin base\"}", false, "el servidor no confirmó la escritura" },
        { 500, "", false, "el servidor respondió con el estado 500" },
    };
    Consulta_Nube c(web());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, false, true));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.respuesta);
        if (k.estado)
            nube.fallas({ { .enesima = 1, .estado = k.estado, .respuesta = QString::fromUtf8(k.respuesta) } });
        else
            nube.sinFallas();
        EXPECT_EQ(c.Ejecutar(QStringLiteral("DELETE FROM prg_viajes_feed WHERE cliente = 7")), k.tomada);
        EXPECT_EQ(c.Causa_Rechazo(), QString::fromUtf8(k.causa));
        // A refused write leaves the exchange open, which is why one opening before the loop
        // serves all the cases.
        EXPECT_TRUE(c.Abierto());
    }

    // In an upload the refused table is named, and the copy's state follows.
    cargarViejos(nube);
    // The deletes run normally and the first insert gets an error page with status 200. Rows are
    // already gone by then, so the copy must be reported as incomplete although no error status
    // was ever received.
    nube.fallas({ { .patron = QStringLiteral("^INSERT INTO prg_viajes_feed"),
        .estado = 200,
        .respuesta = QStringLiteral("<html>Fatal error</html>") } });
    Subida_Nube s(c);
    EXPECT_FALSE(subir(s));
    EXPECT_TRUE(s.Mensaje_Fallo(QStringLiteral("ERROR Carga Viajes"))
                    .startsWith(QStringLiteral("ERROR Carga Viajes\r\n\r\nLa nube no tomó los cambios de la tabla "
                                               "prg_viajes_feed: el servidor no confirmó la escritura.")));
    EXPECT_TRUE(s.Copia_Incompleta());
}

// A reply beyond the limit ends the exchange with a failure that says the limit and where to
// raise it; nothing of it is taken. A reply within it reads as ever.
TEST_P(CloudBothModes, RepliesBeyondTheLimitAreRefused)
{
    // 400 rows of 250 characters make 100,000 characters, well over the limit of 65,536 bytes set
    // below. Client 8's short row is there for the query that fits.
    const QString largo(250, QLatin1Char('x'));
    std::vector<QVariantList> filas;
    for (int i = 0; i < 400; ++i)
        filas.push_back({ 7, 0, QStringLiteral("M"), 3, largo, QDate(2024, 3, 1) });
    filas.push_back({ 8, 0, QStringLiteral("T"), 3, QStringLiteral("Corta"), QDate(2024, 3, 1) });
    nube.cargar(QStringLiteral("lectura_viajes_feed"), filas);

    Ajustes_Nube a = ajustes();
    a.Limite_Respuesta_Bytes = 64 * 1024; // the 400 long rows hold 100 KB
    Consulta_Nube c(a);
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    try {
        c.Consultar(QStringLiteral("select * from lectura_viajes_feed"));
        ADD_FAILURE() << "no error";
    } catch (const CloudError& e) {
        EXPECT_EQ(e.number(), ErrorRespuestaGrande);
        // The limit in force is 64 KB, yet the message says 1 MB: it speaks in whole megabytes,
        // the unit of the setting it names, and does not fall to 0.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("La respuesta del servidor supera el límite de 1 MB")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("\"Respuesta máxima (MB)\"")));
    }
    EXPECT_FALSE(c.Abierto());

    // The reopened exchange still has the small limit. The short row passes because the limit
    // applies to each reply and not to the size of the table.
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    const auto corta = c.Consultar(QStringLiteral("select * from lectura_viajes_feed where cliente = 8"));
    ASSERT_EQ(corta.size(), 1u);
    EXPECT_EQ(corta[0].texto(QStringLiteral("des_receta")), QStringLiteral("Corta"));
}

// While a request is under way the calling thread keeps running the wait in force, and the
// wait's stop ends the request at once with vf::Cancelled: a service that never answers (web) or
// a statement that runs on (ODBC).
TEST_P(CloudBothModes, RequestsRunOffTheWaitingThreadAndItsStopCancelsThem)
{
    Consulta_Nube c(ajustes());
    ASSERT_TRUE(c.Abrir_Intercambio(Destino_Nube::Principal, true, true));
    const bool odbcMode = GetParam() == Modo::Odbc;
    // Set after the opening and tied to the table's name, so only the query is left without an
    // answer. ODBC needs no fault, as sleep(30) keeps the server busy by itself.
    if (!odbcMode)
        nube.fallas({ { .patron = QStringLiteral("lectura_viajes_feed"), .sinRespuesta = true } });
    const QString sql
        = odbcMode ? QStringLiteral("select sleep(30)") : QStringLiteral("select * from lectura_viajes_feed");

    int llamadas = 0;
    QElapsedTimer reloj;
    reloj.start();
    // The scope object has to live across the call to Consultar, since the wait is in force only
    // while it exists. The function is called repeatedly on the thread that waits: true keeps
    // waiting, and false stops the request.
    const NetworkWait::Scope scope([&](int, int, const QString&) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        ++llamadas;
        return reloj.elapsed() < 600; // "Cancelar" after 0.6 s
    });
    // Cancelling raises its own type and not CloudError, so callers can tell the user's stop from
    // a failure of the service.
    EXPECT_THROW(c.Consultar(sql), Cancelled);
    EXPECT_LT(reloj.elapsed(), 5000) << "the request ends when it is cancelled, not at its time-out";
    // 600 ms at 40 ms a turn gives about 15 calls; asking for 8 leaves room for slow timers and
    // still fails if the calling thread was blocked.
    EXPECT_GE(llamadas, 8) << "the wait runs about every 40 ms";
    EXPECT_FALSE(c.Abierto());
    EXPECT_TRUE(Outcome::failed(Cancelled()).isCancelled());
}

} // namespace
