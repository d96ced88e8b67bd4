// Pen save, pen deletion, head-count synchronisation and the pens list.
#include "pens/ExistenciaCorral.h"
#include "pens/GuardarRodeo.h"
#include "pens/RodeoData.h"

#include "feeding_plan/Distribucion.h"

#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::pens;
using feeding_plan::DistributionLine;
using test::SmallFeedlot;

namespace {

// A fixed day handed to the code as today, so lengths of stay and dates do not depend on when the
// tests run.
const QDate kHoy = SmallFeedlot::kDia;

// On the small feedlot: pens 1 to 4, the recipe Engorde, its 07:00 and 15:00 trips.
class RodeoSave : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    // A form that passes validarRodeo as it is: name, existing category, ten heads, priority 3.
    // Tests change the one field they are about. Activity and corral are not set, which is why
    // pens added with it list as "Sin Actividad" and "Sin Corral asignado".
    RodeoForm form(const QString& id, const QString& cab = QStringLiteral("10")) const
    {
        RodeoForm r;
        r.id = id;
        r.descripcion = QStringLiteral("Corral ") + id;
        r.cat = f.ids().novillo;
        r.cabezas = cab;
        r.prioridad = QStringLiteral("3");
        return r;
    }
    // A line at 06:00, a trip of its own.
    static std::vector<DistributionLine> oneLine()
    {
        // The feedlot's trips leave at 07:00 and 15:00, so 06:00 matches neither and the save has
        // to create a trip.
        auto l = SmallFeedlot::linea(QStringLiteral("06:00"));
        l.kgTotales = QStringLiteral("200");
        return { l };
    }
    // The lines are passed by reference because a successful save writes the id of the trip into
    // their idVia. Tests read it from there, and pass the same lines again when they modify the
    // pen.
    Result<RodeoGuardado> save(
        ModoRodeo m, const QString& current, const RodeoForm& r, std::vector<DistributionLine>& lines)
    {
        return Guardar_Rodeo(
            conn(), m, current, r, SmallFeedlot::escenarios(), lines, feeding_plan::Cargar_Recetas(conn()), kHoy);
    }
    // For tests that do not care about the plan. One blank line stands for a plan nobody filled
    // in: it is accepted and does not raise the refusal for a line without a recipe.
    Result<RodeoGuardado> save(ModoRodeo m, const QString& current, const RodeoForm& r)
    {
        std::vector<DistributionLine> none { DistributionLine {} };
        return save(m, current, r, none);
    }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }
    SmallFeedlot f;
};

TEST_F(RodeoSave, ChecksComeFirst)
{
    // Each case breaks a single rule, and the last one breaks none. The campo tells the screen
    // which field is at fault; Ninguno with an empty message means that the form may be saved.
    struct Case {
        const char* id;
        const char* nombre;
        bool conCategoria;
        RodeoCheck::Campo campo;
        const char* message;
    } cases[] = {
        { "5", "", true, RodeoCheck::Campo::Nombre, "El campo Descripcion no puede ser nulo" },
        { "", "A", true, RodeoCheck::Campo::Id, "El campo id Corral no puede ser nulo" },
        { "0", "A", true, RodeoCheck::Campo::Id, "El campo id Corral no puede ser cero" },
        { "5", "A", false, RodeoCheck::Campo::Categoria, "Seleccione una categoria" },
        { "5", "A", true, RodeoCheck::Campo::Ninguno, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // This form hides the fixture's feedlot of the same name inside the loop.
        RodeoForm f = form(QString::fromUtf8(c.id));
        f.descripcion = QString::fromUtf8(c.nombre);
        // A category of 0 stands for none chosen.
        if (!c.conCategoria)
            f.cat = 0;
        // No connection is passed: the check looks at the form alone. Whether the number is
        // already in use comes out later, in the save.
        const RodeoCheck r = validarRodeo(f);
        EXPECT_EQ(r.campo, c.campo);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
}

TEST_F(RodeoSave, AddsAPenWithItsPlanAndRefusesANumberInUse)
{
    RodeoForm p = form(QStringLiteral("12"), QStringLiteral("1.200"));
    p.produceLeche = true;
    p.rfid = QStringLiteral("ABC");
    auto lines = oneLine();
    const qint64 pens = count(QStringLiteral("select count(*) from rodeos"));
    // "0" is the current id while a pen is being added; the number it will have comes from the
    // form.
    const auto r = Guardar_Rodeo(conn(), ModoRodeo::Agregar, "0", p, SmallFeedlot::escenarios(), lines,
        feeding_plan::Cargar_Recetas(conn()), kHoy);
    ASSERT_TRUE(r.isOk()) << r.outcome().error().description.toStdString();
    // The line came in without a trip and now carries the id of the one made for it.
    EXPECT_FALSE(lines[0].idVia.isEmpty());
    const auto back = leerRodeo(conn(), QStringLiteral("12"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cabezas, QStringLiteral("1200")); // thousands separator read as such
    EXPECT_EQ(back->prioridad, QStringLiteral("3"));
    EXPECT_TRUE(back->produceLeche);
    EXPECT_EQ(back->rfid, QStringLiteral("ABC"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '12'")), 1);

    // A repeated number ends as a failure carrying an error, not as a refusal, since validarRodeo
    // cannot see it.
    const auto again = save(ModoRodeo::Agregar, "0", form(QStringLiteral("12")));
    EXPECT_TRUE(again.isFailed()); // the screen words it (RodeoScreen test)
    EXPECT_EQ(again.outcome().error().description.toStdString(),
        "Ya existe un registro de rodeos con el valor \"12\" en el campo \"id\": ese valor no puede repetirse.");
    // None goes in as the second argument and Exclamation comes out, so the icon follows from the
    // error itself.
    EXPECT_EQ(errors::iconOf(again.outcome().error(), MsgIcon::None), MsgIcon::Exclamation);
    // One pen more than at the start: the first save counted, the repeated one did not, and its
    // transaction is closed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from rodeos")), pens + 1);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(RodeoSave, RenumberingMovesThePlanAndIsRefusedWithCattle)
{
    auto lines = oneLine();
    ASSERT_TRUE(save(ModoRodeo::Agregar, "0", form("12"), lines).isOk());
    const QString trip = lines[0].idVia;
    // The second argument is the number the pen has now and the form holds the one it should get.
    // The lines already carry their trip from the first save.
    const auto r = save(ModoRodeo::Modificar, "12", form(QStringLiteral("15")), lines);
    ASSERT_TRUE(r.isOk()) << r.outcome().error().description.toStdString();
    EXPECT_EQ(r->storedId, QStringLiteral("15"));
    // purga is an outcome of its own within the result, so it is checked apart from that of the
    // save.
    EXPECT_TRUE(r->purga.isOk());
    EXPECT_FALSE(leerRodeo(conn(), QStringLiteral("12")));
    // Readings and discharges refer to the pen by its number, so both must follow it: nothing may
    // be left under 12, and 15 must have one of each.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_comederos where id_cor = '12'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_comederos where id_cor = '15'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '12'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '15'")), 1);
    EXPECT_EQ(lines[0].idVia, trip); // its trip stays

    const auto refused = save(ModoRodeo::Modificar, "1", form(QStringLiteral("16"))); // pen 1 has batches
    EXPECT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.outcome().icon(), MsgIcon::Exclamation);
    EXPECT_EQ(refused.outcome().text(),
        QStringLiteral("No puede modificar el id de este corral ya que tiene movimientos de hacienda asignados"));
    EXPECT_TRUE(leerRodeo(conn(), QStringLiteral("1")));
    // The refusal must come before the plan is touched: the call passed a blank plan, yet pen 1
    // keeps its two discharges.
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '1'")), 2);

    // Number and form agree here, but there is no pen 99 to modify. The save says so instead of
    // adding one.
    const auto gone = save(ModoRodeo::Modificar, "99", form(QStringLiteral("99")));
    EXPECT_EQ(gone.outcome().text(), QStringLiteral("No se puede modificar el corral, no se a encontrado el Id"));
}

TEST_F(RodeoSave, ARefusedOrFailedPlanLeavesNoPenAndNoTrip)
{
    // The three cases stop the save at different points: a recipe that does not exist, a failing
    // discharge on a trip just created, and a failing discharge on a trip that was there before.
    struct Case {
        const char* receta;
        const char* hora; // 07:00 joins the feedlot's trip
        bool boom; // the discharge fails
        Outcome::Kind kind;
        const char* message; // the refusal's text, or the error's description
    } cases[] = {
        { "Nada", "06:00", false, Outcome::Kind::Refused,
            "No selecciono Receta para una distribucion de alimentos, no se guardaran los cambios" },
        { "Engorde", "06:00", true, Outcome::Kind::Failed, "fallo" },
        { "Engorde", "07:00", true, Outcome::Kind::Failed, "fallo" },
    };
    const char* tables[] = { "rodeos", "lectura_comederos", "viajes", "viajes_Operarios", "viajes_descarga" };
    // Counted once before the loop. As no case may leave a row behind, the same numbers hold after
    // all of them.
    std::vector<qint64> before;
    for (const char* table : tables)
        before.push_back(count(QStringLiteral("select count(*) from ") + QLatin1String(table)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Triggers stay in the database from one case to the next, so the old one goes first;
        // otherwise creating it again would fail.
        conn().executeNative(QStringLiteral("DROP TRIGGER IF EXISTS boom"));
        if (c.boom)
            conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON viajes_descarga "
                                                "BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
        auto lines = oneLine();
        lines[0].receta = QString::fromUtf8(c.receta);
        lines[0].hora = QString::fromLatin1(c.hora);
        const auto r = save(ModoRodeo::Agregar, "0", form("7"), lines);
        EXPECT_EQ(r.outcome().kind(), c.kind);
        // A refusal has its words in text(), a failure in the description of its error. The
        // comparison uses contains, which allows for other words around the trigger's "fallo".
        const QString message = r.isRefused() ? r.outcome().text() : r.outcome().error().description;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // The line must not keep the id of a trip that was rolled back, or a second try would
        // refer to a trip that does not exist.
        EXPECT_TRUE(lines[0].idVia.isEmpty());
        EXPECT_FALSE(conn().inTransaction());
        for (size_t i = 0; i < std::size(tables); ++i)
            EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QLatin1String(tables[i])), before[i])
                << tables[i];
    }
}

TEST_F(RodeoSave, DeletingPensTakesTheirReadingsDischargesAndEmptiedTrips)
{
    // Pen 4 gets a trip of its own and joins the 07:00 trip of pens 1 and 2.
    auto lines = oneLine();
    // The two lines give pen 4 both kinds of trip: one that it alone uses and one shared with pens
    // 1 and 2, which has three discharges after the save.
    lines.push_back(SmallFeedlot::linea(QStringLiteral("07:00")));
    lines[1].kgTotales = QStringLiteral("100");
    RodeoForm cuatro = form("4", "0");
    ASSERT_TRUE(save(ModoRodeo::Modificar, "4", cuatro, lines).isOk());
    const qint64 own = lines[0].idVia.toLongLong();
    // One pen with cattle is enough for true: pen 3 has some, pen 4 has none.
    EXPECT_TRUE(algunoConHacienda(conn(), { QStringLiteral("3"), QStringLiteral("4") }));
    EXPECT_FALSE(algunoConHacienda(conn(), { QStringLiteral("4") }));
    eliminarRodeos(conn(), { QStringLiteral("4") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from rodeos")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_comederos where id_cor = '4'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '4'")), 0);
    // The 06:00 trip lost its last discharge and goes away with the pen. The 07:00 trip loses one
    // of three and stays for pens 1 and 2.
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes where id = ?"), { own }), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from viajes_descarga where id_via = ?"), { f.ids().viajeManana }), 2);
}

TEST_F(RodeoSave, PensListLookupsPriorityAndSynchronisation)
{
    // A second database without pens or activities, next to the feedlot, for the answers given
    // when there is nothing to list.
    auto empty = test::currentSchemaDb();
    EXPECT_EQ(proximaPrioridad(empty->conn()), 1);
    EXPECT_EQ(Cargar_Actividad(empty->conn()).emptyText, QStringLiteral("No Existen Actividades"));
    EXPECT_TRUE(Cargar_Actividad(empty->conn()).entries.empty());

    EXPECT_EQ(proximaPrioridad(conn()), 5);
    for (const char* id : { "10", "9", "100" })
        ASSERT_TRUE(save(ModoRodeo::Agregar, "0", form(QString::fromLatin1(id))).isOk());
    // The next priority is one above the highest in use. The pens just added all have 3 and would
    // not move it from 5; giving pen 9 the 5 moves it to 6.
    schema::update(
        conn(), QStringLiteral("rodeos"), { { QStringLiteral("Prioridad"), 5 } }, QStringLiteral("id = '9'"));
    EXPECT_EQ(proximaPrioridad(conn()), 6);
    const auto list = Cargar_Datos(conn());
    ASSERT_EQ(list.size(), 7u);
    // Ids are text but sort as numbers: 1, 2, 3, 4, 9, 10, 100. Sorted as text, 10 and 100 would
    // come before 2, and list[4] would not be pen 9.
    EXPECT_EQ(list[0].id, QStringLiteral("1"));
    EXPECT_EQ(list[4].id, QStringLiteral("9"));
    EXPECT_EQ(list[6].id, QStringLiteral("100"));
    EXPECT_EQ(list[0].actividad, QStringLiteral("Terminacion"));
    EXPECT_EQ(list[0].corral, QStringLiteral("Norte"));
    EXPECT_EQ(list[4].categoria, QStringLiteral("Novillo"));
    EXPECT_EQ(list[4].actividad, QStringLiteral("Sin Actividad"));
    EXPECT_EQ(list[4].corral, QStringLiteral("Sin Corral asignado"));
    EXPECT_EQ(buscar_Cat(conn(), 999), QStringLiteral("No Categorizado"));

    // Two records for pen 9, with 40 and then 42 heads. The synchronised count is 42, so they are
    // not added up to 82. Pen 10 has no record and keeps its 10 heads.
    for (int heads : { 40, 42 })
        test::insert(conn(), "detalle_produccion_lactea", { { "rodeo", QStringLiteral("9") }, { "cabezas", heads } });
    Sincronizar_Cabezas(conn());
    EXPECT_EQ(leerRodeo(conn(), QStringLiteral("9"))->cabezas, QStringLiteral("42"));
    EXPECT_EQ(leerRodeo(conn(), QStringLiteral("10"))->cabezas, QStringLiteral("10"));
}

// Pen 1 holds T-101 (60 x 350, in on 10/01/2024) and T-102 (40 x 320); T-105 is boarded for
// someone not on file.
TEST_F(RodeoSave, BatchLinesListAndDeleteWithTheIntakeGuard)
{
    // Twenty heads of 300 kg, in ten days before the test's day, with 777 as an owner who does not
    // exist. Such an owner is shown as "Propio", like a batch without one.
    const qint64 t105 = f.addLote({ .rodeo = QStringLiteral("1"),
        .tropa = QStringLiteral("T-105"),
        .categoria = f.ids().novillo,
        .cabezas = 20,
        .kgCab = 300,
        .ingreso = kHoy.addDays(-10),
        .hotelero = 777 });
    BatchList list = Cargar_Existencia_Corral(conn(), QStringLiteral("1"), kHoy);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].tropa, QStringLiteral("T-101"));
    EXPECT_EQ(list.rows[0].estadia, QStringLiteral("65 dias"));
    EXPECT_EQ(list.rows[0].hotelero, QStringLiteral("Propio"));
    EXPECT_EQ(list.rows[2].estadia, QStringLiteral("10 dias"));
    EXPECT_EQ(list.rows[2].hotelero, QStringLiteral("Propio")); // no such person
    // 60 + 40 + 20 heads, and 60 x 350 + 40 x 320 + 20 x 300 = 39,800 kg.
    EXPECT_EQ(list.totalCabezas, QStringLiteral("120"));
    EXPECT_EQ(list.totalKg, QStringLiteral("39.800,00"));

    // An exit note of that day and batch does not guard; an intake note does.
    const auto note = [&](bool ingreso, const char* tropa, int heads) {
        // A note is a header with the day and the direction, plus a detail line with batch,
        // category and pen joined by Id_Mov. The day is that of T-105's intake, so the direction
        // is what decides whether the note guards.
        const qint64 id = test::insert(conn(), "Remitos_Carne",
            { { "Fec_Ing", kHoy.addDays(-10) }, { "Ingreso", ingreso }, { "Egreso", !ingreso } });
        test::insert(conn(), "Detalle_Rem_Carne",
            { { "Id_Mov", id }, { "Id_Cat", f.ids().novillo }, { "Id_cor", QStringLiteral("1") }, { "Cabezas", heads },
                { "N_tropa", QString::fromLatin1(tropa) } });
    };
    note(false, "T-105", 20);
    EXPECT_TRUE(guardaIngreso(conn(), list.rows[2]).isEmpty());
    note(true, "T-105", 20);
    // The day in the message is compared with the text the list itself shows, which keeps this
    // check free of a date format.
    EXPECT_EQ(guardaIngreso(conn(), list.rows[2]),
        QStringLiteral("Existe un ingreso de hacienda en el dia ") + list.rows[2].fecha
            + QStringLiteral(" que corresponde a la tropa T-105, primero debe eliminar el ingreso"));
    EXPECT_TRUE(guardaIngreso(conn(), list.rows[0]).isEmpty()); // another day

    eliminarLote(conn(), QStringLiteral("1"), t105);
    // Deleting the batch also corrects the totals kept in the pen's row: 100 heads and 21,000 +
    // 12,800 = 33,800 kg remain.
    const auto pen = conn().query(QStringLiteral("select cabezas, produccion from rodeos where id = '1'")).row(0);
    EXPECT_EQ(pen[0].toInt(), 100);
    EXPECT_DOUBLE_EQ(pen[1].toDouble(), 33800.0);
    list = Cargar_Existencia_Corral(conn(), QStringLiteral("1"), kHoy);
    EXPECT_EQ(list.rows.size(), 2u);
    // A pen without batches totals "0", not an empty text.
    EXPECT_EQ(Cargar_Existencia_Corral(conn(), QStringLiteral("4"), kHoy).totalCabezas, QStringLiteral("0"));
}

} // namespace
