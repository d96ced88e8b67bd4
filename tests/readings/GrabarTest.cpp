// The save of the downloaded trips as readings, from grids the download filled from the double.
#include "readings/CompletarPrescriptos.h"
#include "readings/LecturaViaje.h"

#include "SucesosFixture.h"

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

class Grabado : public SucesosTest {
protected:
    db::Recordset q(const QString& sql, const QVariantList& p = {}) { return f.conn().query(sql, p); }
    QString uno(const QString& sql, const QVariantList& p = {})
    {
        const db::Recordset r = q(sql, p);
        return r.isEmpty()        ? QStringLiteral("<none>")
            : r.at(0, 0).isNull() ? QStringLiteral("NULL")
                                  : r.at(0, 0).toString();
    }
    // The lines of a trip: "Carga Silo 678/690" and "Descarga 1 1080/1070 pres 0", in id_mod order.
    QStringList lineas(qint64 viaje)
    {
        QStringList v;
        for (const auto& r :
            q(QStringLiteral("select Descripcion, Kg_Sug, Kg_Real from lectura_carga where id_viaje = ? "
                             "order by id_mod"),
                { viaje })
                .rows())
            v << QStringLiteral("Carga %1 %2/%3").arg(r[0].toString()).arg(r[1].toDouble()).arg(r[2].toDouble());
        for (const auto& r : q(QStringLiteral("select id_rodeo, Kg_Sug, Kg_Real, Kg_Prescriptos, estado, Cabezas from "
                                              "lectura_descarga where id_viaje = ? order by id_mod"),
                 { viaje })
                                 .rows())
            v << QStringLiteral("Descarga %1 %2/%3 pres %4 %5 cab %6")
                     .arg(r[0].toInt())
                     .arg(r[1].toDouble())
                     .arg(r[2].toDouble())
                     .arg(r[3].isNull() ? QStringLiteral("NULL") : r[3].toString())
                     .arg(r[4].isNull() ? QStringLiteral("-") : r[4].toString())
                     .arg(r[5].toInt());
        return v;
    }
    void descargarDelDia()
    {
        const DescargaSucesos r = descargar({ Seleccion::EntreFechas, SmallFeedlot::kDia, SmallFeedlot::kDia });
        ASSERT_TRUE(r.outcome.isOk()) << r.outcome.text().toStdString() << r.outcome.error().description.toStdString();
    }
};

INSTANTIATE_TEST_SUITE_P(Modos, Grabado, ::testing::Values(false, true), modo);

} // namespace

// The trip's totals are the sums of its loads, whatever the tablet said; discharges do not count.
TEST_P(Grabado, TripTotalsAreTheSumsOfTheLoads)
{
    const auto& id = f.ids();
    viaje({ .id = 2001, .prg = id.viajeManana, .kgSug = 5000, .kgReal = 5000 });
    carga({ .viaje = 2001, .alimento = id.silo, .nombre = QStringLiteral("Silo"), .kgSug = 678, .kgReal = 690 });
    carga({ .viaje = 2001, .alimento = id.maiz, .nombre = QStringLiteral("Maiz"), .kgSug = 339.5, .kgReal = 335 });
    descarga({ .viaje = 2001,
        .rodeo = 1,
        .nombre = QStringLiteral("Corral 1"),
        .cabezas = 100,
        .kgSug = 1017,
        .kgReal = 1025 });
    viaje({ .id = 2002, .kgSug = 900, .kgReal = 880 });
    carga({ .viaje = 2002, .alimento = id.silo, .nombre = QStringLiteral("Silo") });
    descarga({ .viaje = 2002,
        .rodeo = 2,
        .nombre = QStringLiteral("Corral 2"),
        .cabezas = 50,
        .kgSug = 900,
        .kgReal = 880 });
    descargarDelDia();
    const GrabadoSucesos r = grabar();
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.grabados, 2);
    const QString totales = QStringLiteral("select Kg_Tot_Sug, Kg_Tot_Real from lectura_viajes where id = ?");
    EXPECT_EQ(q(totales, { 2001 }).at(0, 0).toDouble(), 1017.5);
    EXPECT_EQ(q(totales, { 2001 }).at(0, 1).toDouble(), 1025);
    EXPECT_EQ(q(totales, { 2002 }).at(0, 0).toDouble(), 0);
    EXPECT_EQ(q(totales, { 2002 }).at(0, 1).toDouble(), 0);
    // The trip's other columns as the grid had them, without a prescription.
    const db::Row v = q(QStringLiteral("select turno, id_receta, des_receta, Fecha, cab_Tot, id_prg, id_pres, Mixer "
                                       "from lectura_viajes where id = 2001"))
                          .row(0);
    EXPECT_EQ(v[0].toString(), QStringLiteral("1"));
    EXPECT_EQ(v[1].toInt(), id.engorde);
    EXPECT_EQ(v[2].toString(), QStringLiteral("Engorde"));
    EXPECT_EQ(v[3].toDate(), SmallFeedlot::kDia);
    EXPECT_EQ(v[4].toInt(), 150);
    EXPECT_EQ(v[5].toInt(), id.viajeManana);
    if (odbc())
        EXPECT_EQ(v[6].toInt(), 0); // ODBC mode reads an empty prescription as 0
    else
        EXPECT_TRUE(v[6].isNull());
    EXPECT_EQ(v[7].toString(), QStringLiteral("Mixer 1"));
    EXPECT_TRUE(Esta_Guardado(*registro(2001))) << "stored trips get the mark";
}

// A load's and a discharge's columns as the grid had them; category, activity and physical pen
// sent empty are stored empty, a 0 as 0; the time comes from "HH:mm:ss".
TEST_P(Grabado, LinesAreStoredAsReceived)
{
    const auto& id = f.ids();
    viaje({ .id = 2001, .prg = id.viajeManana });
    carga({ .viaje = 2001,
        .alimento = id.maiz,
        .nombre = QStringLiteral("Maiz"),
        .kgSug = 339,
        .kgReal = 335,
        .hora = QStringLiteral("06:41:30"),
        .operario = id.ana,
        .suceso = QStringLiteral("S") });
    descarga({ .viaje = 2001,
        .rodeo = 1,
        .nombre = QStringLiteral("Corral 1"),
        .cabezas = 100,
        .kgSug = 1080,
        .kgReal = 1070,
        .hora = QStringLiteral("06:55:00"),
        .operario = id.ana,
        .gps = QStringLiteral(","),
        .suceso = QStringLiteral("I"),
        .ignora = QStringLiteral("Lleno") });
    descarga({ .viaje = 2001,
        .rodeo = 2,
        .nombre = QStringLiteral("Corral 2"),
        .cabezas = 50,
        .kgSug = 540,
        .kgReal = 544,
        .categoria = 0,
        .actividad = id.terminacion,
        .corral = 0 });
    descargarDelDia();
    ASSERT_TRUE(grabar().outcome.isOk());
    const db::Row c = q(QStringLiteral("select id_alim, Descripcion, porc, Hora, Operario, id_tablet, nom_tablet, "
                                       "Kg_Prescriptos, estado from lectura_carga where id_viaje = 2001"))
                          .row(0);
    EXPECT_EQ(c[0].toInt(), id.maiz);
    EXPECT_EQ(c[1].toString(), QStringLiteral("Maiz"));
    EXPECT_TRUE(c[2].isNull());
    EXPECT_EQ(c[3].toTime(), QTime(6, 41, 30));
    EXPECT_EQ(c[4].toInt(), id.ana);
    EXPECT_EQ(c[5].toString(), QStringLiteral("T1"));
    EXPECT_EQ(c[6].toString(), QStringLiteral("Tablet 1"));
    EXPECT_EQ(c[7].toDouble(), 0) << "no prescription: completed with 0";
    EXPECT_EQ(c[8].toString(), QStringLiteral("S"));

    const db::Recordset d
        = q(QStringLiteral("select Categoria, Actividad, Corral, Hora, Operario, GPS, estado, ignora, "
                           "Descripcion, Cabezas from lectura_descarga where id_viaje = 2001 "
                           "order by id_rodeo"));
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_TRUE(d.at(0, 0).isNull());
    EXPECT_TRUE(d.at(0, 1).isNull());
    if (odbc())
        EXPECT_EQ(d.at(0, 2).toInt(), 0); // ODBC mode has no physical pen: 0
    else
        EXPECT_TRUE(d.at(0, 2).isNull());
    EXPECT_EQ(d.at(0, 3).toTime(), QTime(6, 55));
    EXPECT_EQ(d.at(0, 4).toInt(), id.ana);
    EXPECT_EQ(d.at(0, 5).toString(), QStringLiteral(","));
    EXPECT_EQ(d.at(0, 6).toString(), QStringLiteral("I"));
    EXPECT_EQ(d.at(0, 7).toString(), QStringLiteral("Lleno"));
    EXPECT_EQ(d.at(0, 8).toString(), QStringLiteral("Corral 1"));
    EXPECT_EQ(d.at(0, 9).toInt(), 100);
    for (int col : { 0, 2 }) {
        EXPECT_FALSE(d.at(1, col).isNull()) << col;
        EXPECT_EQ(d.at(1, col).toInt(), 0) << col;
    }
    EXPECT_EQ(d.at(1, 1).toInt(), id.terminacion);
}

// A discharge gets the batch lines of its pen in the trip's prescription; pens the prescription
// planned and the mixer skipped get a zero-kilo line with their prescribed kilos (one for a pen
// listed twice), none with Omitir_Rodeos_Excluidos; without a prescription neither happens.
TEST_P(Grabado, BatchRowsAndLinesForSkippedPens)
{
    const auto& id = f.ids();
    std::vector<SmallFeedlot::PrescripcionViaje> plan = f.viajesDelDia();
    plan[0].descargas.push_back({ QStringLiteral("3"), 200 });
    plan[0].descargas.push_back({ QStringLiteral("2"), 10 }); // pen 2 twice
    const qint64 pres = f.addPrescripcion(plan);
    // Pen 1 has two batches in the prescription, pen 2 one; a batch added later is not copied.
    f.addLote({ .rodeo = QStringLiteral("1"),
        .tropa = QStringLiteral("T-105"),
        .categoria = id.novillo,
        .cabezas = 5,
        .kgCab = 300 });
    for (const bool omitir : { false, true }) {
        SCOPED_TRACE(omitir);
        const qint64 trip = omitir ? 2002 : 2001;
        viaje({ .id = trip, .prg = id.viajeManana, .pres = pres });
        carga({ .viaje = trip, .alimento = id.silo, .nombre = QStringLiteral("Silo"), .kgSug = 678, .kgReal = 690 });
        descarga({ .viaje = trip,
            .rodeo = 1,
            .nombre = QStringLiteral("Corral 1"),
            .cabezas = 100,
            .kgSug = 1080,
            .kgReal = 1070 });
        descargarDelDia();
        ASSERT_TRUE(grabar({ omitir }).outcome.isOk());
        const QStringList esperadas = omitir
            ? QStringList { "Descarga 1 1080/1070 pres 1080 M cab 100" }
            : QStringList { "Descarga 1 1080/1070 pres 1080 M cab 100", "Descarga 2 0/0 pres 540 - cab 50",
                  "Descarga 3 0/0 pres 200 - cab 30" };
        EXPECT_EQ(lineas(trip), (QStringList { "Carga Silo 678/690" } + esperadas));
        const db::Recordset lotes = q(QStringLiteral("select b.ID_det, b.cabezas, b.N_tropa, b.raza, b.Ingreso "
                                                     "from lectura_detalle_descarga b inner join lectura_descarga d "
                                                     "on d.id_mod = b.Id_mod where d.id_viaje = ? order by b.ID_det"),
            { trip });
        ASSERT_EQ(lotes.rowCount(), 2);
        EXPECT_EQ(lotes.at(0, 0).toInt(), id.t101);
        EXPECT_EQ(lotes.at(0, 1).toInt(), 60);
        EXPECT_EQ(lotes.at(0, 2).toString(), QStringLiteral("T-101"));
        EXPECT_EQ(lotes.at(1, 0).toInt(), id.t102);
        EXPECT_EQ(lotes.at(1, 3).toString(), QStringLiteral("Hereford"));
        EXPECT_EQ(lotes.at(1, 4).toDate(), QDate(2024, 2, 1));
        const db::Recordset generada
            = q(QStringLiteral("select Hora, Operario from lectura_descarga where id_viaje = ? and id_rodeo = 3"),
                { trip });
        if (!omitir) {
            ASSERT_EQ(generada.rowCount(), 1);
            EXPECT_FALSE(generada.at(0, 0).isNull()); // midnight
            EXPECT_EQ(generada.at(0, 0).toDouble(), 0);
            EXPECT_EQ(generada.at(0, 1).toInt(), 0);
        }
    }

    // The trip came without a prescription: no batch rows, no generated lines.
    viaje({ .id = 2003, .prg = id.viajeManana });
    descarga({ .viaje = 2003,
        .rodeo = 1,
        .nombre = QStringLiteral("Corral 1"),
        .cabezas = 100,
        .kgSug = 1080,
        .kgReal = 1070 });
    descargarDelDia();
    ASSERT_TRUE(grabar().outcome.isOk());
    EXPECT_EQ(lineas(2003), (QStringList { "Descarga 1 1080/1070 pres 0 M cab 100" }));
    EXPECT_EQ(uno(QStringLiteral("select count(*) from lectura_detalle_descarga b inner join lectura_descarga d on "
                                 "d.id_mod = b.Id_mod where d.id_viaje = 2003")),
        QStringLiteral("0"));
}

// Marked trips, and trips stored since the download (a second save), are skipped; the
// completion still runs.
TEST_P(Grabado, StoredTripsAreSkippedAndTheCompletionStillRuns)
{
    const auto& id = f.ids();
    viajeSimple(id.lecturaManana);
    viajeSimple(2001);
    descargarDelDia();
    ASSERT_TRUE(Esta_Guardado(*registro(id.lecturaManana)));
    Completar_Prescriptos(f.conn());
    // A reading stored before with its prescribed kilos pending, now that its prescription exists.
    const qint64 pres = f.addPrescripcion();
    f.conn().execute(QStringLiteral("update lectura_viajes set id_pres = ? where id = ?"), { pres, id.lecturaTarde });
    const QStringList antes = lineas(id.lecturaManana);
    GrabadoSucesos r = grabar();
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(r.grabados, 1);
    EXPECT_EQ(r.omitidos, 1);
    EXPECT_EQ(lineas(id.lecturaManana), antes);
    EXPECT_EQ(uno(QStringLiteral("select Kg_Tot_Pres from lectura_viajes where id = ?"), { id.lecturaTarde }),
        QStringLiteral("1080"));

    const QStringList despues = lecturas();
    for (const auto& rec : g.records())
        rec->cell(CeldaViaje::Id).setIcon(0); // as if the grid had never been marked
    r = grabar();
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(r.grabados, 0);
    EXPECT_EQ(r.omitidos, 2);
    EXPECT_EQ(lecturas(), despues);
}

// A cancel, before the first trip or after one, and a failure part-way or in the completion of
// the prescribed kilos (the same transaction) leave the reading tables exactly as they were;
// nothing is completed and no trip gets the mark.
TEST_P(Grabado, ACancelOrAFailureLeavesTheReadingsAsTheyWere)
{
    const qint64 pres = f.addPrescripcion();
    for (qint64 trip : { 2001, 2002, 2003 })
        viajeSimple(trip, pres);
    descargarDelDia();
    f.conn().execute(QStringLiteral("update lectura_carga set Kg_Prescriptos = 0"));
    const QStringList antes = lecturas();
    for (int cortar : { 0, 1, 3 }) {
        SCOPED_TRACE(cortar);
        QStringList dicho;
        const GrabadoSucesos r = grabar({}, [&](int hechos, int total, const QString& texto) {
            dicho << QStringLiteral("%1/%2 %3").arg(hechos).arg(total).arg(texto);
            return hechos < cortar;
        });
        EXPECT_TRUE(r.outcome.isCancelled());
        EXPECT_EQ(lecturas(), antes);
        EXPECT_EQ(dicho.front(), QStringLiteral("0/3 Guardando datos... ESPERE"));
        if (cortar) {
            EXPECT_EQ(dicho.at(1), QStringLiteral("1/3 Guardando viaje Engorde ... ESPERE"));
        }
        EXPECT_FALSE(f.conn().inTransaction());
    }
    EXPECT_FALSE(Esta_Guardado(*g.record(0)));

    // The batch rows of the third trip fail to be written; the completion of the loads fails.
    for (const char* falla : { "BEFORE INSERT ON lectura_detalle_descarga "
                               "WHEN (SELECT id_viaje FROM lectura_descarga WHERE id_mod = NEW.Id_mod) = 2003",
             "BEFORE UPDATE OF Kg_Prescriptos ON lectura_carga" }) {
        SCOPED_TRACE(falla);
        f.conn().executeNative(QStringLiteral("CREATE TRIGGER falla ") + QLatin1String(falla)
            + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'falla inyectada'); END"));
        const GrabadoSucesos r = grabar();
        EXPECT_TRUE(r.outcome.isFailed());
        EXPECT_EQ(lecturas(), antes);
        EXPECT_FALSE(f.conn().inTransaction());
        EXPECT_FALSE(Esta_Guardado(*g.record(0)));
        f.conn().executeNative(QStringLiteral("DROP TRIGGER falla"));
    }
}
