// Pen save, pen deletion, head-count synchronisation and the pens list.
#include "pens/ExistenciaCorral.h"
#include "pens/GuardarRodeo.h"
#include "pens/RodeoData.h"

#include "feeding_plan/Distribucion.h"

#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::pens;
using feeding_plan::DistributionLine;
using feeding_plan::ScenarioRow;

namespace {

const QDate kHoy(2024, 3, 15);

class RodeoSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp = test::currentSchemaDb();
        cat = conn().insertRow(QStringLiteral("categorias_hacienda"), { QVariant(), QStringLiteral("Novillo"), 1.0 });
        const qint64 feed = conn().insertRow(QStringLiteral("alimentos"), { QVariant(), QStringLiteral("Maiz"), 0.5 });
        const qint64 rec = conn().insertRow(QStringLiteral("dietas"), { QVariant(), QStringLiteral("Engorde") });
        conn().insertRow(QStringLiteral("detalle_dieta"), { rec, feed, 5.0 });
    }
    db::Connection& conn() { return tmp->conn(); }
    RodeoForm form(const QString& id, const QString& cab = QStringLiteral("10")) const
    {
        RodeoForm f;
        f.id = id;
        f.descripcion = QStringLiteral("Corral ") + id;
        f.cat = cat;
        f.cabezas = cab;
        f.prioridad = QStringLiteral("3");
        return f;
    }
    static std::vector<ScenarioRow> scen() { return { { "0", "General", "10,00", "100,00", "10,00", "1" } }; }
    static std::vector<DistributionLine> oneLine()
    {
        DistributionLine l;
        l.hora = QStringLiteral("07:00");
        l.escenario = QStringLiteral("General");
        l.turno = QStringLiteral("1");
        l.receta = QStringLiteral("Engorde");
        l.porc = QStringLiteral("100,00");
        l.kgTotales = QStringLiteral("200");
        return { l };
    }
    RodeoSaveResult save(ModoRodeo m, const QString& current, const RodeoForm& f,
        std::vector<DistributionLine> lines = { DistributionLine {} })
    {
        return Guardar_Rodeo(conn(), m, current, f, scen(), lines, feeding_plan::Cargar_Recetas(conn()), kHoy);
    }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }
    std::unique_ptr<test::TempDb> tmp;
    qint64 cat = 0;
};

TEST_F(RodeoSave, ChecksComeFirst)
{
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
        RodeoForm f = form(QString::fromUtf8(c.id));
        f.descripcion = QString::fromUtf8(c.nombre);
        if (!c.conCategoria)
            f.cat = 0;
        const RodeoCheck r = validarRodeo(f);
        EXPECT_EQ(r.campo, c.campo);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
}

TEST_F(RodeoSave, AddsAPenWithItsPlanAndRefusesANumberInUse)
{
    RodeoForm f = form(QStringLiteral("12"), QStringLiteral("1.200"));
    f.produceLeche = true;
    f.rfid = QStringLiteral("ABC");
    auto lines = oneLine();
    const RodeoSaveResult r
        = Guardar_Rodeo(conn(), ModoRodeo::Agregar, "0", f, scen(), lines, feeding_plan::Cargar_Recetas(conn()), kHoy);
    ASSERT_EQ(r.status, RodeoSaveResult::Status::Ok) << r.message.toStdString();
    EXPECT_FALSE(lines[0].idVia.isEmpty());
    const auto back = leerRodeo(conn(), QStringLiteral("12"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cabezas, QStringLiteral("1200")); // thousands separator read as such
    EXPECT_EQ(back->prioridad, QStringLiteral("3"));
    EXPECT_TRUE(back->produceLeche);
    EXPECT_EQ(back->rfid, QStringLiteral("ABC"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '12'")), 1);

    const RodeoSaveResult again = save(ModoRodeo::Agregar, "0", form(QStringLiteral("12")));
    EXPECT_EQ(again.status, RodeoSaveResult::Status::Failed);
    EXPECT_EQ(again.message.toStdString(),
        "Ya existe un registro de rodeos con el valor \"12\" en el campo \"id\": ese valor no puede repetirse.");
    EXPECT_EQ(again.icon, MsgIcon::Exclamation);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rodeos")), 1);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(RodeoSave, RenumberingMovesThePlanAndIsRefusedWithCattle)
{
    auto lines = oneLine();
    ASSERT_EQ(Guardar_Rodeo(conn(), ModoRodeo::Agregar, "0", form("12"), scen(), lines,
                  feeding_plan::Cargar_Recetas(conn()), kHoy)
                  .status,
        RodeoSaveResult::Status::Ok);
    const QString trip = lines[0].idVia;
    RodeoForm f = form(QStringLiteral("15"));
    const RodeoSaveResult r = Guardar_Rodeo(
        conn(), ModoRodeo::Modificar, "12", f, scen(), lines, feeding_plan::Cargar_Recetas(conn()), kHoy);
    ASSERT_EQ(r.status, RodeoSaveResult::Status::Ok) << r.message.toStdString();
    EXPECT_EQ(r.storedId, QStringLiteral("15"));
    EXPECT_FALSE(leerRodeo(conn(), QStringLiteral("12")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_comederos where id_cor = '12'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_comederos where id_cor = '15'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '12'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga where id_corral = '15'")), 1);
    EXPECT_EQ(lines[0].idVia, trip); // its trip stays

    conn().insertRow(QStringLiteral("detalle_rodeos"), { QStringLiteral("15"), QVariant(), cat });
    const RodeoSaveResult refused = save(ModoRodeo::Modificar, "15", form(QStringLiteral("16")));
    EXPECT_EQ(refused.status, RodeoSaveResult::Status::Refused);
    EXPECT_EQ(refused.message,
        QStringLiteral("No puede modificar el id de este corral ya que tiene movimientos de hacienda asignados"));
    EXPECT_TRUE(leerRodeo(conn(), QStringLiteral("15")));

    const RodeoSaveResult gone = save(ModoRodeo::Modificar, "99", form(QStringLiteral("99")));
    EXPECT_EQ(gone.message, QStringLiteral("No se puede modificar el corral, no se a encontrado el Id"));
}

TEST_F(RodeoSave, ARefusedOrFailedPlanLeavesNoPenAndNoTrip)
{
    struct Case {
        const char* receta;
        bool boom; // the first discharge fails inside Nuevo_Viaje
        RodeoSaveResult::Status status;
        const char* message;
    } cases[] = {
        { "Nada", false, RodeoSaveResult::Status::Refused,
            "No selecciono Receta para una distribucion de alimentos, no se guardaran los cambios" },
        { "Engorde", true, RodeoSaveResult::Status::Failed, "in procedure CmdGrabar_Click of Formulario Frmrodeos" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.boom)
            conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON viajes_descarga "
                                                "BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
        auto lines = oneLine();
        lines[0].receta = QString::fromUtf8(c.receta);
        const RodeoSaveResult r = Guardar_Rodeo(
            conn(), ModoRodeo::Agregar, "0", form("7"), scen(), lines, feeding_plan::Cargar_Recetas(conn()), kHoy);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.message.endsWith(QString::fromUtf8(c.message))) << r.message.toStdString();
        EXPECT_TRUE(lines[0].idVia.isEmpty());
        EXPECT_FALSE(conn().inTransaction());
        for (const char* table : { "rodeos", "lectura_comederos", "viajes", "viajes_Operarios", "viajes_descarga" })
            EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QLatin1String(table)), 0) << table;
    }
}

TEST_F(RodeoSave, DeletingPensTakesTheirReadingsDischargesAndEmptiedTrips)
{
    auto lines = oneLine();
    ASSERT_EQ(Guardar_Rodeo(conn(), ModoRodeo::Agregar, "0", form("1", "0"), scen(), lines,
                  feeding_plan::Cargar_Recetas(conn()), kHoy)
                  .status,
        RodeoSaveResult::Status::Ok);
    ASSERT_EQ(save(ModoRodeo::Agregar, "0", form("2", "30")).status, RodeoSaveResult::Status::Ok);
    EXPECT_TRUE(algunoConHacienda(conn(), { QStringLiteral("1"), QStringLiteral("2") }));
    EXPECT_FALSE(algunoConHacienda(conn(), { QStringLiteral("1") }));
    eliminarRodeos(conn(), { QStringLiteral("1") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from rodeos")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lectura_comederos where id_cor = '1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes_descarga")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from viajes")), 0);
}

TEST_F(RodeoSave, PensListLookupsPriorityAndSynchronisation)
{
    EXPECT_EQ(proximaPrioridad(conn()), 1);
    for (const char* id : { "10", "9", "100" })
        ASSERT_EQ(save(ModoRodeo::Agregar, "0", form(QString::fromLatin1(id))).status, RodeoSaveResult::Status::Ok);
    conn().execute(QStringLiteral("update rodeos set Prioridad = 5 where id = '9'"));
    EXPECT_EQ(proximaPrioridad(conn()), 6);
    const auto list = Cargar_Datos(conn());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, QStringLiteral("9"));
    EXPECT_EQ(list[2].id, QStringLiteral("100"));
    EXPECT_EQ(list[0].categoria, QStringLiteral("Novillo"));
    EXPECT_EQ(list[0].actividad, QStringLiteral("Sin Actividad"));
    EXPECT_EQ(list[0].corral, QStringLiteral("Sin Corral asignado"));
    EXPECT_EQ(buscar_Cat(conn(), 999), QStringLiteral("No Categorizado"));
    EXPECT_EQ(Cargar_Actividad(conn()).emptyText, QStringLiteral("No Existen Actividades"));

    conn().insertRow(QStringLiteral("detalle_produccion_lactea"), { QVariant(), QStringLiteral("9"), 40 });
    conn().insertRow(QStringLiteral("detalle_produccion_lactea"), { QVariant(), QStringLiteral("9"), 42 });
    Sincronizar_Cabezas(conn());
    EXPECT_EQ(leerRodeo(conn(), QStringLiteral("9"))->cabezas, QStringLiteral("42"));
    EXPECT_EQ(leerRodeo(conn(), QStringLiteral("10"))->cabezas, QStringLiteral("10"));
}

TEST_F(RodeoSave, BatchLinesListAndDeleteWithTheIntakeGuard)
{
    ASSERT_EQ(save(ModoRodeo::Agregar, "0", form("1", "0")).status, RodeoSaveResult::Status::Ok);
    auto addLine = [&](int heads, const char* tropa, qint64 owner) {
        return conn().insertRow(QStringLiteral("detalle_rodeos"),
            { QStringLiteral("1"), QVariant(), cat, QString(), QString(), heads, 300.0, heads * 300.0,
                QString::fromLatin1(tropa), 0, owner, 1.0, kHoy.addDays(-10) });
    };
    addLine(30, "A1", 0);
    const qint64 second = addLine(20, "B2", 777);
    BatchList list = Cargar_Existencia_Corral(conn(), QStringLiteral("1"), kHoy);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].estadia, QStringLiteral("10 dias"));
    EXPECT_EQ(list.rows[0].hotelero, QStringLiteral("Propio"));
    EXPECT_EQ(list.rows[1].hotelero, QStringLiteral("Propio")); // no such person
    EXPECT_EQ(list.totalCabezas, QStringLiteral("50"));
    EXPECT_EQ(list.totalKg, QStringLiteral("15.000,00"));

    // An exit note of that day and batch does not guard; an intake note does.
    const qint64 exitNote = conn().insertRow(QStringLiteral("Remitos_Carne"), { QVariant(), 0, kHoy.addDays(-10) });
    conn().execute(QStringLiteral("update Remitos_Carne set Egreso = -1, Ingreso = 0 where ID = ?"), { exitNote });
    conn().insertRow(QStringLiteral("Detalle_Rem_Carne"),
        { exitNote, QString(), cat, QStringLiteral("1"), QString(), 20, 300.0, 6000.0, QString(),
            QStringLiteral("B2") });
    EXPECT_TRUE(guardaIngreso(conn(), list.rows[1]).isEmpty());
    const qint64 inNote = conn().insertRow(QStringLiteral("Remitos_Carne"), { QVariant(), 0, kHoy.addDays(-10) });
    conn().execute(QStringLiteral("update Remitos_Carne set Ingreso = -1 where ID = ?"), { inNote });
    conn().insertRow(QStringLiteral("Detalle_Rem_Carne"),
        { inNote, QString(), cat, QStringLiteral("1"), QString(), 30, 300.0, 9000.0, QString(), QStringLiteral("A1") });
    EXPECT_EQ(guardaIngreso(conn(), list.rows[0]),
        QStringLiteral("Existe un ingreso de hacienda en el dia ") + list.rows[0].fecha
            + QStringLiteral(" que corresponde a la tropa A1, primero debe eliminar el ingreso"));

    eliminarLote(conn(), QStringLiteral("1"), second);
    const auto pen = conn().query(QStringLiteral("select cabezas, produccion from rodeos where id = '1'")).row(0);
    EXPECT_EQ(pen[0].toInt(), 30);
    EXPECT_DOUBLE_EQ(pen[1].toDouble(), 9000.0);
    list = Cargar_Existencia_Corral(conn(), QStringLiteral("1"), kHoy);
    EXPECT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(Cargar_Existencia_Corral(conn(), QStringLiteral("2"), kHoy).totalCabezas, QStringLiteral("0"));
}

} // namespace
