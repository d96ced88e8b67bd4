/*
 * Drives the cloud feed import from the request to the stored rows, against a cloud double and a
 * fresh local database, once over web and once over ODBC. A test loads remote rows, scripts the
 * user's answer, calls the import and compares a text listing of the local feeds with the one
 * expected. The answer has to be scripted before the run, because the question comes up inside it.
 * The tests that stop or fail check that the listing is unchanged, and some also check the backup
 * count or that no transaction stays open.
 */
#include "feeds/ImportarAlimentos.h"

#include "core/cloud/ConsultaNube.h"
#include "support/ScriptedServices.h"
#include "support/cloud/CloudDouble.h"

#include "FeedsTestDb.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeds;
using vf::test::CloudDouble;

namespace {

// The parameter picks the transport: true for ODBC, false for web. Both must leave the same feeds,
// so a test branches on it only where a message, a request or an error differs.
class FeedImport : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        nube.agregarCuenta(7, QStringLiteral("clave"));
        // A row of client 8, while the import runs as client 7. In the test without remote rows it
        // is the only one loaded, so finding nothing there proves the filter by client.
        nube.cargar(QStringLiteral("alimentos"), { { 8, 3, QStringLiteral("De otro cliente") } });
        // One plain feed and one concentrate: a completed import removes the first and keeps the
        // second under its id.
        old = t.feed(QStringLiteral("Viejo"), 0.5);
        conc = t.feed(QStringLiteral("Nucleo"), 0.9, true);
        // The return type has to be spelled out: a lambda without it would return the connection
        // by value instead of a reference to it.
        s.conexion = [this]() -> db::Connection& { return t.c; };
        s.respaldar = [this] { ++backups; };
    }
    bool odbc() const { return GetParam(); }
    cloud::Ajustes_Nube ajustes() const
    {
        return odbc() ? nube.ajustesOdbc(7, QStringLiteral("clave")) : nube.ajustesWeb(7, QStringLiteral("clave"));
    }
    ResultadoImportacion run()
    {
        cloud::Consulta_Nube c(ajustes());
        return Importar_Alimentos_Nube(c, s);
    }
    // One string per feed in id order: id, name, ms, rigurosidad, then A for a plain feed or C for
    // a concentrate. "5 Maiz 1 10 A" is feed 5, Maiz, ms 1, rigurosidad 10, plain.
    QStringList feeds()
    {
        QStringList v;
        for (const auto& r : t.c.query(QStringLiteral("select id, descripcion, ms, rigurosidad, alimento, concentrado "
                                                      "from alimentos order by id"))
                                 .rows())
            v << QStringLiteral("%1 %2 %3 %4 %5%6")
                     .arg(r[0].toInt())
                     .arg(r[1].toString())
                     .arg(r[2].toDouble())
                     .arg(r[3].toInt())
                     .arg(r[4].toBool() ? "A" : "")
                     .arg(r[5].toBool() ? "C" : "");
        return v;
    }

    CloudDouble nube;
    test::ScriptedServicesScope services;
    FeedsDb t;
    ServiciosImportacion s;
    qint64 old = 0, conc = 0;
    int backups = 0;
};

INSTANTIATE_TEST_SUITE_P(
    Modes, FeedImport, ::testing::Values(false, true), [](const auto& info) { return info.param ? "Odbc" : "Web"; });

} // namespace

TEST_P(FeedImport, RemoteFeedsReplaceThePlainFeedsWithTheirIds)
{
    // The rows differ only in id and name, yet Maiz ends with ms 1 and AGUA with ms 0. They are
    // loaded with 9 before 5, while the listing sorts by id.
    nube.cargar(QStringLiteral("alimentos"),
        { { 7, 9, QStringLiteral("AGUA"), 0.5, 1.0 }, { 7, 5, QStringLiteral("Maiz"), 0.5, 1.0 } });
    services.messages->answer(MsgResult::Yes);
    // Empties the log so that entries 0 and 1 below are the import's own requests.
    nube.limpiarPeticiones();
    ASSERT_EQ(run(), ResultadoImportacion::Importada);
    EXPECT_EQ(backups, 1);
    if (!odbc()) {
        // The client number bare, as in the account check.
        const auto log = nube.peticiones();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].cuerpo, QStringLiteral("select * from clientes where id = 7 and password = 'clave'"));
        EXPECT_EQ(log[1].cuerpo, QStringLiteral("select * from alimentos where Cliente = 7 order by Id"));
    }
    EXPECT_EQ(feeds(),
        (QStringList { QStringLiteral("%1 Nucleo 0.9 10 C").arg(conc), QStringLiteral("5 Maiz 1 10 A"),
            QStringLiteral("9 AGUA 0 10 A") }));
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Importante"));
}

TEST_P(FeedImport, NoRemoteRowsShowsTheMessageAndChangesNothing)
{
    const QStringList before = feeds();
    // No answer is scripted: with nothing to import, the notice is the one message shown, and the
    // import ends before the backup.
    EXPECT_EQ(run(), ResultadoImportacion::SinFilas);
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text,
        odbc() ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(feeds(), before);
    EXPECT_EQ(backups, 0);
}

TEST_P(FeedImport, NoToTheConfirmationOrAnIdOfALocalConcentrateChangesNothing)
{
    nube.cargar(QStringLiteral("alimentos"), { { 7, 5, QStringLiteral("Maiz") } });
    const QStringList before = feeds();
    services.messages->answer(MsgResult::No);
    EXPECT_EQ(run(), ResultadoImportacion::Cancelada);
    EXPECT_EQ(feeds(), before);

    // The remote id equals that of the local concentrate, which an import keeps, so the two would
    // collide. The result must be an invalid reply and not a cancellation.
    nube.cargar(QStringLiteral("alimentos"), { { 7, int(conc), QStringLiteral("Choca") } });
    EXPECT_EQ(run(), ResultadoImportacion::RespuestaInvalida);
    EXPECT_EQ(feeds(), before);
    // Covers both runs: neither a "No" nor a clashing id gets as far as the backup.
    EXPECT_EQ(backups, 0);
}

TEST_P(FeedImport, AFaultMidwayLeavesTheFeedsAsTheyWere)
{
    // The second row with id 5 fails when it is stored, after the first one was.
    nube.cargar(QStringLiteral("alimentos"), { { 7, 5, QStringLiteral("Maiz") }, { 7, 5, QStringLiteral("Sorgo") } });
    const QStringList before = feeds();
    services.messages->answer(MsgResult::Yes);
    // The error reaches the caller, and the rollback has to bring back Viejo as well as drop the
    // first Maiz.
    EXPECT_ANY_THROW(run());
    EXPECT_EQ(feeds(), before);
    EXPECT_FALSE(t.c.inTransaction());
}

TEST_P(FeedImport, AnAnswerToStopLeavesTheFeedsAsTheyWere)
{
    nube.cargar(QStringLiteral("alimentos"), { { 7, 5, QStringLiteral("Maiz") }, { 7, 6, QStringLiteral("Sorgo") } });
    const QStringList before = feeds();
    services.messages->answer(MsgResult::Yes);
    QStringList told;
    // Called ahead of each row with the number already done. At 0 it returns true and Maiz goes
    // in; at 1 it returns false, which stops the import before Sorgo and must undo Maiz too.
    s.avance = [&told](int done, int total, const QString& descripcion) {
        told << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(descripcion);
        return done < 1;
    };
    EXPECT_EQ(run(), ResultadoImportacion::Cancelada);
    EXPECT_EQ(told, (QStringList { QStringLiteral("0/2 Maiz"), QStringLiteral("1/2 Sorgo") }));
    EXPECT_EQ(feeds(), before);
    EXPECT_EQ(backups, 1); // the backup was made before
    EXPECT_FALSE(t.c.inTransaction());
}

TEST_P(FeedImport, AFailedRequestOrAMalformedReplyChangesNothing)
{
    nube.cargar(QStringLiteral("alimentos"), { { 7, 5, QStringLiteral("Maiz") } });
    const QStringList before = feeds();
    nube.fallas({ { .patron = QStringLiteral("from alimentos"), .estado = 500 } });
    // Only the web mode is run against the failing request, and there the failure surfaces as an
    // exception.
    if (!odbc()) {
        EXPECT_ANY_THROW(run());
    }
    // The fault is lifted first, so that the next run gets a reply and is refused for its null id
    // alone.
    nube.sinFallas();
    nube.cargar(QStringLiteral("alimentos"), { { 7, QVariant(), QStringLiteral("Sin id") } });
    EXPECT_EQ(run(), ResultadoImportacion::RespuestaInvalida);
    EXPECT_EQ(feeds(), before);
    EXPECT_EQ(backups, 0);
}
