// The bunk readings that the tablets took replace the local ones, in both modes of the exchange.
#include "readings/SincronizarLecturas.h"

#include "SucesosFixture.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

// Replaces the local bunk readings with the account's cloud rows and checks what is left in the
// local table. SetUp stores two known rows and keeps their text in viejas; a test then adds cloud
// rows with remota() and synchronises. sincronizar() returns the outcome and the row count, while
// Sincronizar_Lecturas is judged by the messages it shows. Where nothing may change, locales()
// must still equal viejas, and triggers on the local table cause the failures.
class Sincronizacion : public SucesosTest {
protected:
    void SetUp() override
    {
        SucesosTest::SetUp();
        f.conn().execute(QStringLiteral("delete from lectura_comederos"));
        f.conn().insertRow(QStringLiteral("lectura_comederos"), { QStringLiteral("1"), 1, 9.5, 100.0 });
        f.conn().insertRow(QStringLiteral("lectura_comederos"), { QStringLiteral("2"), 1, 8.0, 90.0 });
        viejas = locales();
    }
    // The tests point the readings' database at the main one.
    cloud::Ajustes_Nube lecturas() const
    {
        cloud::Ajustes_Nube a = ajustes();
        a.Base_Lecturas = a.Base_Nube_Principal;
        return a;
    }
    // Sorting by pen and scenario makes the comparison independent of the order in which rows were
    // inserted.
    QStringList locales()
    {
        QStringList out;
        for (const auto& r :
            f.conn().query(QStringLiteral("select * from lectura_comederos order by id_cor, escenario")).rows())
            out << QStringList { r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString() }.join(
                QLatin1Char('|'));
        return out;
    }
    // The cloud row starts with the client, a column that the local table does not have.
    void remota(int cliente, const QString& rodeo, int escenario, const QVariant& kg, const QVariant& porc)
    {
        nube.cargar(QStringLiteral("lectura_comederos"), { { cliente, rodeo, escenario, kg, porc } });
    }
    SincronizacionLecturas sincronizar(const cloud::Ajustes_Nube& a)
    {
        cloud::Consulta_Nube c(a);
        return Sincronizar_Lecturas_Nube(f.conn(), c);
    }

    QStringList viejas;
};

TEST_P(Sincronizacion, TheAccountsCloudRowsReplaceTheLocalOnes)
{
    remota(kCliente, QStringLiteral("3"), 2, 7.75, 95.5);
    remota(kCliente, QStringLiteral("1"), 1, 10, 100);
    // Client 8 shares the cloud table, so this row must be neither counted nor copied.
    remota(8, QStringLiteral("9"), 1, 1, 1);
    const SincronizacionLecturas r = sincronizar(lecturas());
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.filas, 2);
    // Pen 1 goes from 9.5 to 10 kilos, pen 2 disappears because the cloud has no row for it, and
    // pen 3 is new.
    EXPECT_EQ(locales(), (QStringList { "1|1|10|100", "3|2|7.75|95.5" }));
    // Read as a number as well, since a value stored as text with a decimal comma would turn into
    // 0 here.
    EXPECT_DOUBLE_EQ(
        f.conn().scalar(QStringLiteral("select kgcab from lectura_comederos where id_cor = '3'")).toDouble(), 7.75);
}

TEST_P(Sincronizacion, NoCloudRowsLeaveTheLocalTableAsItWas)
{
    // The cloud table is not empty, but it holds nothing for this account: that counts as a
    // success with 0 rows, and the local ones are not deleted.
    remota(8, QStringLiteral("9"), 1, 1, 1);
    const SincronizacionLecturas r = sincronizar(lecturas());
    EXPECT_TRUE(r.outcome.isOk());
    EXPECT_EQ(r.filas, 0);
    EXPECT_EQ(locales(), viejas);
}

TEST_P(Sincronizacion, AnErrorAfterTheFirstNewRowKeepsTheOldRows)
{
    remota(kCliente, QStringLiteral("3"), 2, 7.75, 95.5);
    remota(kCliente, QStringLiteral("4"), 2, 6, 100);
    // Once the old rows are deleted, the first insert sees a count of 0 and passes; the second
    // sees 1 and aborts. In SQLite, ABORT undoes only its own statement, so the old rows come back
    // only if the whole replacement is rolled back.
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON lectura_comederos "
                                          "WHEN (SELECT count(*) FROM lectura_comederos) >= 1 "
                                          "BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
    const SincronizacionLecturas r = sincronizar(lecturas());
    f.conn().executeNative(QStringLiteral("DROP TRIGGER boom"));
    EXPECT_TRUE(r.outcome.isFailed());
    EXPECT_EQ(locales(), viejas);
}

TEST_P(Sincronizacion, TheProcedureShowsTheOutcomeAsItsArgumentSays)
{
    remota(kCliente, QStringLiteral("3"), 2, 7.75, 95.5);
    Sincronizar_Lecturas(f.conn(), true, lecturas());
    EXPECT_TRUE(services.messages->shown.empty());
    EXPECT_EQ(locales(), QStringList { "3|2|7.75|95.5" });

    // The silent call left no message, so the single one counted below belongs to this call.
    Sincronizar_Lecturas(f.conn(), false, lecturas());
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Datos Sincronizados correctamente con el servidor"));
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Informacion... Exitosa"));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Information);
}

TEST_P(Sincronizacion, ARefusedAccountShowsItsMessageEvenWhenSilentAndChangesNothing)
{
    // A cloud row is waiting, so the local table would change if the account were accepted.
    remota(kCliente, QStringLiteral("3"), 2, 7.75, 95.5);
    cloud::Ajustes_Nube mala = lecturas();
    mala.Clave_Nube = QStringLiteral("otra");
    Sincronizar_Lecturas(f.conn(), true, mala);
    ASSERT_EQ(services.messages->shown.size(), 1u);
    EXPECT_EQ(services.messages->last().text, cloud::Mensaje_Cuenta_Rechazada());
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(locales(), viejas);
}

TEST_P(Sincronizacion, AFailureIsShownInTheModulesWording)
{
    remota(kCliente, QStringLiteral("3"), 2, 7.75, 95.5);
    // Without a WHEN condition the trigger refuses the very first insert, so one cloud row is
    // enough to fail.
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON lectura_comederos "
                                          "BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
    Sincronizar_Lecturas(f.conn(), true, lecturas());
    f.conn().executeNative(QStringLiteral("DROP TRIGGER boom"));
    ASSERT_EQ(services.messages->shown.size(), 1u);
    // Only the ending is compared, as the text before the parenthesis depends on the error.
    EXPECT_TRUE(services.messages->last().text.endsWith(
        QStringLiteral(") en procedimiento Sincronizar_Lecturas de Módulo Module1")))
        << services.messages->last().text.toStdString();
    // The space at the end of the title is part of the expected text.
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Error en Sincronizar_Lecturas "));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(locales(), viejas);
}

// The mode ends each test's name, as in
// Cloud/Sincronizacion.AFailureIsShownInTheModulesWording/Web for false and /Odbc for true.
INSTANTIATE_TEST_SUITE_P(Cloud, Sincronizacion, ::testing::Values(false, true), modo);

} // namespace
