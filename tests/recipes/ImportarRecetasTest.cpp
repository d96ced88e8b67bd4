// The replacement of the recipes by the client's recipes of the cloud service, in both modes.
#include "recipes/ImportarRecetas.h"
#include "recipes/GuardarReceta.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/cloud/CloudDouble.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::recipes;
using test::CloudDouble;
using test::SmallFeedlot;

namespace {

// The import is given this as today's date. It lies three days after the fixture's own day, so the
// 18/03/2024 expected on imported recipes shows that the argument is what gets stored.
const QDate kHoy = SmallFeedlot::kDia.addDays(3);

// The parameter picks the way to the cloud, false for web and true for ODBC, so each TEST_P below
// runs once per mode against the same expectations, except where it asks odbc().
class RecipeImport : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
        // cloud double that did not start.
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        nube.agregarCuenta(7, QStringLiteral("clave"));
        // Recipe 3 belongs to client 8 while the account is client 7. Since recetas() dumps the
        // whole table, a row let through from the other client would break the comparisons.
        nube.cargar(QStringLiteral("recetas_feed"), { { 8, 3, QStringLiteral("De otro cliente") } });
        nube.cargar(QStringLiteral("detalle_receta_feed"), { { 8, 3, 2, QStringLiteral("Otro"), 50, 1 } });
        // The import writes through the fixture's own connection, the one recetas() reads
        // afterwards.
        s.conexion = [this]() -> db::Connection& { return f.conn(); };
        s.respaldar = [this] {
            ++backups;
            return Outcome::ok();
        };
        // Steps are kept as "done/total text", in call order, so a test can check the first and
        // last ones as well as look for one in between.
        s.avance = [this](int hechos, int total, const QString& texto) {
            avances << QStringLiteral("%1/%2 %3").arg(hechos).arg(total).arg(texto);
            return true;
        };
    }
    bool odbc() const { return GetParam(); }
    Outcome run(const QString& clave = QStringLiteral("clave"))
    {
        // A new query object for each run lets one test import several times with different keys.
        // The default key is the one registered in SetUp; another one leads to the rejected
        // account.
        cloud::Consulta_Nube c(odbc() ? nube.ajustesOdbc(7, clave) : nube.ajustesWeb(7, clave));
        return Importar_Recetas_Nube(c, s, kHoy);
    }
    // "id name date flag nominal: feed cantidad porc orden ctc ptc, ..."
    QStringList recetas()
    {
        // Ordering by recipe number and line order makes the dump independent of insertion order.
        // As it covers the whole table, one equality proves both what was added and what was
        // removed or left alone.
        QStringList v;
        for (const db::Row& r :
            f.conn()
                .query(QStringLiteral("select id_dieta, Descripcion, fecha, ms, nominal from dietas order by id_dieta"))
                .rows()) {
            QStringList lineas;
            for (const db::Row& l : f.conn()
                                        .query(QStringLiteral("select Id_Alim, Cantidad, porc, orden, CTC, ptc from "
                                                              "detalle_dieta where id_dieta = ? order by orden"),
                                            { r[0].toInt() })
                                        .rows())
                lineas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                              .arg(l[0].toInt())
                              .arg(l[1].toDouble())
                              .arg(l[2].toDouble())
                              .arg(l[3].toInt())
                              .arg(l[4].toDouble())
                              .arg(l[5].toDouble());
            // A recipe without lines still gets the colon and the space after it, so Recria ends
            // in "0: ".
            v << QStringLiteral("%1 %2 %3 %4 %5: %6")
                     .arg(r[0].toInt())
                     .arg(r[1].toString(), r[2].toDate().toString(QStringLiteral("dd/MM/yyyy")),
                         r[3].toBool() ? QStringLiteral("SI") : QStringLiteral("NO"))
                     .arg(r[4].toDouble())
                     .arg(lineas.join(QStringLiteral(", ")));
        }
        return v;
    }

    CloudDouble nube;
    test::ScriptedServicesScope services;
    SmallFeedlot f;
    ServiciosImportacion s;
    int backups = 0;
    QStringList avances;
};

// The generator turns the parameter into a readable suffix, so a failure is reported under Web or
// Odbc instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Modes, RecipeImport, ::testing::Values(false, true), [](const auto& info) { return info.param ? "Odbc" : "Web"; });

} // namespace

TEST_P(RecipeImport, RemoteRecipesReplaceTheLocalOnesUnderTheirNumbers)
{
    const qint64 silo = f.ids().silo, maiz = f.ids().maiz;
    // Recipes and lines are loaded out of order on purpose: 9 before 5, and the line with order 2
    // before the one with order 1.
    nube.cargar(
        QStringLiteral("recetas_feed"), { { 7, 9, QStringLiteral("Recria") }, { 7, 5, QStringLiteral("Inicio") } });
    nube.cargar(QStringLiteral("detalle_receta_feed"),
        { { 7, 5, int(maiz), QStringLiteral("Maiz"), 87.5, 2 }, { 7, 5, int(silo), QStringLiteral("Silo"), 12.5, 1 } });
    // The answer is queued before the run because the import asks its question while it is
    // running.
    services.messages->answer(MsgResult::Yes);
    const Outcome o = run();
    ASSERT_TRUE(o.isOk()) << o.error().description.toStdString();
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Importante"));
    EXPECT_EQ(services.messages->last().text,
        QStringLiteral(
            "ATENCION: Se van a reemplazar las Recetas actuales con los existentes en la nube, ¿Esta Seguro?"));
    // The remote share, read with its decimal point, in the four quantity columns.
    EXPECT_EQ(recetas(),
        (QStringList { QStringLiteral("5 Inicio 18/03/2024 SI 0: %1 12.5 12.5 1 12.5 12.5, %2 87.5 87.5 2 87.5 87.5")
                           .arg(silo)
                           .arg(maiz),
            QStringLiteral("9 Recria 18/03/2024 SI 0: ") }));
    // Trips point to recipes by number. Replacing the recipes must not delete or renumber those
    // references, so both trips of the fixture's recipe are still found.
    EXPECT_EQ(
        f.conn().scalar(QStringLiteral("select count(*) from viajes where receta = ?"), { f.ids().engorde }).toInt(), 2)
        << "planned trips keep their recipe numbers";
    EXPECT_EQ(avances.first(), QStringLiteral("0/2 Descargando Recetas... ESPERE"));
    EXPECT_TRUE(avances.contains(QStringLiteral("1/2 Descargando Inicio ... ESPERE")));
    // The count starts again at 0 for the lines, and the wording of this step differs by one
    // letter between the modes.
    EXPECT_TRUE(avances.contains(odbc() ? QStringLiteral("0/2 Descargando Detalles... ESPERE")
                                        : QStringLiteral("0/2 Descargando Detalle... ESPERE")));
    // Maiz was loaded before Silo yet comes last, as 2/2, just as Inicio came first, as 1/2: the
    // steps do not follow the order of loading.
    EXPECT_EQ(avances.last(), QStringLiteral("2/2 Descargando Maiz ... ESPERE"));
}

TEST_P(RecipeImport, RefusalsChangeNothingAndTakeNoBackup)
{
    // The cases below build on one another, each removing the obstacle of the one before, and all
    // are compared with this snapshot.
    const QStringList before = recetas();
    // No recipes for the client.
    Outcome o = run();
    // The cloud holds rows at this point, but just those of client 8, which for client 7 counts as
    // having none. The text depends on the mode.
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(o.text(),
        odbc() ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"));
    EXPECT_EQ(o.icon(), MsgIcon::Exclamation);
    // A wrong account.
    nube.cargar(QStringLiteral("recetas_feed"), { { 7, 5, QStringLiteral("Inicio") } });
    // With a recipe now there for client 7, the wrong key is the one reason left to refuse.
    o = run(QStringLiteral("otra"));
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(o.text(), cloud::Mensaje_Cuenta_Rechazada());
    // No to the question.
    services.messages->answer(MsgResult::No);
    // Declining is reported as a cancellation, a different outcome from the refusals above.
    EXPECT_TRUE(run().isCancelled());
    EXPECT_EQ(recetas(), before);
    // Three runs without a backup show that it is made after the Yes, not before the question.
    EXPECT_EQ(backups, 0);
    // A failed backup stops before anything is deleted.
    s.respaldar = [this] {
        ++backups;
        return Outcome::failed({ 0, QStringLiteral("sin espacio") });
    };
    services.messages->answer(MsgResult::Yes);
    EXPECT_TRUE(run().isFailed());
    EXPECT_EQ(recetas(), before);
}

TEST_P(RecipeImport, AFaultAfterTheBackupLeavesTheRecipesAsTheyWere)
{
    const QStringList before = recetas();
    nube.cargar(QStringLiteral("recetas_feed"), { { 7, 5, QStringLiteral("Inicio") } });
    // The last field is a fragment the error text must contain: the unknown recipe number or the
    // name of the unreadable column.
    struct Case {
        const char* what;
        QVariantList linea;
        const char* error;
    };
    const Case cases[] = {
        { "a line of a recipe the reply does not have", { 7, 77, 2, QStringLiteral("Silo"), 10, 1 }, "77" },
        { "an unreadable row", { 7, QVariant(), 2, QStringLiteral("Silo"), 10, 1 }, "id_receta" },
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Clears the lines of the previous case, so that each case has a single bad row. Client
        // 8's row stays.
        nube.ejecutar(QStringLiteral("delete from detalle_receta_feed where cliente = 7"));
        // A valid line goes along with the bad one, so the import has something good in hand when
        // it fails, and none of it may remain.
        nube.cargar(QStringLiteral("detalle_receta_feed"), { { 7, 5, 2, QStringLiteral("Silo"), 10, 1 }, k.linea });
        services.messages->answer(MsgResult::Yes);
        const Outcome o = run();
        ASSERT_TRUE(o.isFailed());
        EXPECT_TRUE(o.error().description.contains(QLatin1String(k.error))) << o.error().description.toStdString();
        EXPECT_EQ(recetas(), before);
        // One more backup per case proves that the fault came up after the backup and not in an
        // earlier check.
        EXPECT_EQ(backups, ++n);
        // The failed import must also close its transaction, or the next case would start inside
        // it.
        EXPECT_FALSE(f.conn().inTransaction());
    }
    // The failure below is an HTTP status, which has a meaning in web mode alone.
    if (odbc())
        return;
    // The lines' request fails.
    nube.fallas({ { .patron = QStringLiteral("detalle_receta_feed"), .estado = 500 } });
    services.messages->answer(MsgResult::Yes);
    EXPECT_TRUE(run().isFailed());
    EXPECT_EQ(recetas(), before);
    EXPECT_EQ(backups, n + 1);
}
