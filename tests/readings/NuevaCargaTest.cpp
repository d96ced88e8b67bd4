// Unplanned loads and discharges: the hour and kilos rules, the completeness rule, and the local
// and cloud saves in both modes.
#include "readings/NuevaCarga.h"
#include "readings/LecturaViaje.h"

#include "SucesosFixture.h"

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

// Builds the typed lines, reads both databases back as text and runs the cloud saves. The tests
// share the small feedlot's stored trips, such as 1001, and add cloud trips of their own.
class Lineas : public SucesosTest {
protected:
    // A load as typed: all six fields are text, in the order trip, hour, name, kilos, id,
    // operator. The trip is 1001, so tests on another trip overwrite that field.
    LineaNueva silo(const QString& kilos, const QString& hora = QStringLiteral("08:30")) const
    {
        return { QStringLiteral("1001"), hora, QStringLiteral("Silo"), kilos, QString::number(f.ids().silo),
            QString::number(f.ids().ana) };
    }
    // A discharge in the same layout, where the id is the pen's number. The name is made from that
    // number even for a pen that doesn't exist, such as 9.
    LineaNueva corral(qint64 rodeo, const QString& kilos, qint64 viaje = 1001) const
    {
        return { QString::number(viaje), QStringLiteral("09:00"), QStringLiteral("Corral %1").arg(rodeo), kilos,
            QString::number(rodeo), QString::number(f.ids().luis) };
    }
    // Rows joined with bars, with a null written as NULL, so that it can't be taken for an empty
    // text or a 0.
    QStringList local(const QString& sql, const QVariantList& p = {})
    {
        QStringList out;
        for (const auto& row : f.conn().query(sql, p).rows()) {
            QStringList cells;
            for (const auto& v : row)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The same format for the cloud's tables, so expected rows read alike on both sides.
    QStringList remoto(const QString& sql)
    {
        QStringList out;
        for (const auto& fila : nube.consultar(sql)) {
            QStringList cells;
            for (int i = 0; i < fila.size(); ++i)
                cells << (fila.esNulo(i) ? QStringLiteral("NULL") : fila.texto(i));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    GuardadoNube nubeCarga(qint64 viaje, const std::vector<LineaNueva>& l)
    {
        cloud::Consulta_Nube c(ajustes());
        return Guardar_Nube_Carga(c, viaje, l);
    }
    // Unlike the loads, this also takes the local connection: the pens' head count, category and
    // activity are looked up there.
    GuardadoNube nubeDescarga(qint64 viaje, const std::vector<LineaNueva>& l)
    {
        cloud::Consulta_Nube c(ajustes());
        return Guardar_Nube_Descarga(f.conn(), c, viaje, l);
    }
};

INSTANTIATE_TEST_SUITE_P(Modos, Lineas, ::testing::Values(false, true), modo);

} // namespace

TEST(ReglasLineas, HourRule)
{
    struct Caso {
        const char* tipeado;
        const char* texto;
        const char* aviso;
    };
    // The last two digits are the minutes and the rest the hour, padded from the left: "830" gives
    // 08:30 and "45" gives 00:45. "975" and "60" fail on their minutes, "2460" and "2500" on their
    // hour, and "12:30" for not being plain digits. A refused entry becomes 00:00.
    for (const Caso& k : std::initializer_list<Caso> { { "830", "08:30", "" }, { "45", "00:45", "" },
             { "1245", "12:45", "" }, { "2460", "00:00", "Ingrese una Hora Valida" },
             { "2500", "00:00", "Ingrese una Hora Valida" }, { "12:30", "00:00", "solo puede ingresar 4 digitos" },
             { "975", "00:00", "Ingrese una Hora Valida" }, { "60", "00:00", "Ingrese una Hora Valida" } }) {
        SCOPED_TRACE(k.tipeado);
        const HoraTipeada h = Regla_Hora(QString::fromLatin1(k.tipeado));
        EXPECT_EQ(h.texto, QString::fromLatin1(k.texto));
        EXPECT_EQ(h.aviso, QString::fromLatin1(k.aviso));
        // The title comes only with a warning; an accepted hour leaves both empty. The test looks
        // at the first character, which is zero in an empty literal.
        EXPECT_EQ(h.titulo, *k.aviso ? QStringLiteral("Hora Invalida") : QString());
    }
}

TEST(ReglasLineas, KilosRuleAndCompleteness)
{
    EXPECT_EQ(Regla_Kilos(QStringLiteral("12.4")), 12) << "\".\" is the decimal comma";
    EXPECT_EQ(Regla_Kilos(QStringLiteral("12,6")), 13);
    // With a comma present the point groups thousands, so this is 1250.4, rounded to 1250. Alone,
    // as in "12.4" above, the point is the decimal mark.
    EXPECT_EQ(Regla_Kilos(QStringLiteral("1.250,4")), 1250);
    EXPECT_FALSE(Regla_Kilos(QStringLiteral("abc")));
    EXPECT_FALSE(Regla_Kilos(QStringLiteral("-5")));
    EXPECT_FALSE(Regla_Kilos(QString()));
    // Trip, kilos and id are enough; the hour, the name and the operator may stay empty. Each
    // refusal below lacks one of those three.
    EXPECT_TRUE(Fila_Completa({ "1", "", "", "5", "3", "" }));
    EXPECT_FALSE(Fila_Completa({ "1", "08:00", "Silo", "5", "", "4" })) << "kilos but no feed";
    EXPECT_FALSE(Fila_Completa({ "", "08:00", "Silo", "5", "3", "4" }));
    EXPECT_FALSE(Fila_Completa({ "1", "08:00", "Silo", "", "3", "4" }));
}

// Local loads: lines "X" with 0 prescribed kilos, the row without feed skipped, an empty time
// stored as none; the trip's totals from all its loads, the old ones included.
TEST_P(Lineas, LocalLoadsAndTheTripTotals)
{
    if (odbc())
        GTEST_SKIP() << "local only";
    // Its 80 kilos must show up neither in the stored lines nor in the totals, which grow by 120 +
    // 30 only.
    LineaNueva sinAlimento = silo(QStringLiteral("80"));
    sinAlimento.id.clear();
    ASSERT_TRUE(Guardar_Local_Carga(
        f.conn(), 1001, { silo(QStringLiteral("120")), sinAlimento, silo(QStringLiteral("30"), QString()) })
                    .isOk());
    // The typed kilos go into both the suggested and the real column. Filtering on 'X' leaves out
    // the loads the trip already had.
    EXPECT_EQ(local(QStringLiteral("select id_alim, Descripcion, Kg_Sug, Kg_Real, Hora, Operario, Kg_Prescriptos, "
                                   "estado, porc from lectura_carga where estado = 'X' order by id_mod")),
        (QStringList { QStringLiteral("%1|Silo|120|120|08:30:00|%2|0|X|NULL").arg(f.ids().silo).arg(f.ids().ana),
            QStringLiteral("%1|Silo|30|30|NULL|%2|0|X|NULL").arg(f.ids().silo).arg(f.ids().ana) }));
    // 1001 loaded 1,620 suggested and 1,614 real: 150 more.
    EXPECT_EQ(local(QStringLiteral("select Kg_Tot_Sug, Kg_Tot_Real from lectura_viajes where id = 1001")),
        (QStringList { "1770|1764" }));

    // A trip whose loads weigh 0 keeps its totals.
    readings::Agregar_Lectura_Viaje(f.conn(), { .id = -1, .kgSug = 55.0, .kgReal = 66.0 });
    // The trip has no other loads, so a plain recalculation would replace 55 and 66 with 0. The
    // line is built in place because its trip has to be -1 and not the helper's 1001.
    ASSERT_TRUE(Guardar_Local_Carga(f.conn(), -1, { [&] {
        LineaNueva l = silo(QStringLiteral("0"));
        l.viaje = QStringLiteral("-1");
        return l;
    }() })
                    .isOk());
    EXPECT_EQ(local(QStringLiteral("select Kg_Tot_Sug, Kg_Tot_Real from lectura_viajes where id = -1")),
        (QStringList { "55|66" }));
}

// Local discharges: the pen's data from the trip's prescription snapshot, else the current pen,
// else zeros; the trip's totals untouched.
TEST_P(Lineas, LocalDischargesAndThePenData)
{
    if (odbc())
        GTEST_SKIP() << "local only";
    const auto antes
        = local(QStringLiteral("select cab_Tot, Kg_Tot_Sug, Kg_Tot_Real from lectura_viajes where id = 1001"));
    // Pen 9 doesn't exist in the feedlot: its line is still stored, with 0 for head count,
    // category and activity.
    ASSERT_TRUE(
        Guardar_Local_Descarga(f.conn(), 1001, { corral(1, QStringLiteral("100")), corral(9, QStringLiteral("5")) })
            .isOk());
    EXPECT_EQ(local(QStringLiteral("select id_rodeo, Cabezas, Categoria, Actividad, Kg_Sug, Kg_Real, estado from "
                                   "lectura_descarga where estado = 'X' order by id_mod")),
        (QStringList {
            QStringLiteral("1|100|%1|%2|100|100|X").arg(f.ids().novillo).arg(f.ids().terminacion), "9|0|0|0|5|5|X" }));
    EXPECT_EQ(
        local(QStringLiteral("select cab_Tot, Kg_Tot_Sug, Kg_Tot_Real from lectura_viajes where id = 1001")), antes);

    // The prescription is added only now, so the discharges above had to use the current pen. Its
    // copy of pen 1 is then set to 77 head, because the current pen has 100 and equal numbers
    // wouldn't tell which source was read.
    const qint64 pres = f.addPrescripcion();
    f.conn().execute(
        QStringLiteral("update prescripcion_rodeos set cabezas = 77 where id_prescripcion = ? and id = '1'"), { pres });
    f.conn().execute(QStringLiteral("update lectura_viajes set id_pres = ? where id = 1001"), { pres });
    EXPECT_EQ(Buscar_Datos_Corral(f.conn(), 1001, 1).cabezas, 77) << "the snapshot";
    EXPECT_EQ(Buscar_Datos_Corral(f.conn(), 1002, 1).cabezas, 100) << "no prescription: the current pen";
    EXPECT_EQ(Buscar_Datos_Corral(f.conn(), 5555, 2).cabezas, 50) << "not stored here: the current pen";
}

TEST_P(Lineas, PenListInNumericOrder)
{
    if (odbc())
        GTEST_SKIP() << "local only";
    // Built to come last only in numeric order: by name "A Corral 10" would be first, and as text
    // "10" would come before "2".
    f.addRodeo({ .id = QStringLiteral("10"),
        .nombre = QStringLiteral("A Corral 10"),
        .categoria = f.ids().novillo,
        .actividad = f.ids().recria,
        .corral = f.ids().norte });
    QStringList ids;
    for (const EntradaLista& e : Lista_Nombres(f.conn(), Lista::Rodeos))
        ids << QString::number(e.id);
    EXPECT_EQ(ids, (QStringList { "1", "2", "3", "4", "10" }));
    EXPECT_EQ(Id_De_Nombre(f.conn(), Lista::Rodeos, QStringLiteral("Corral 3")), 3);
    // An unknown name gives 0, not an error, so callers have to treat 0 as no match.
    EXPECT_EQ(Id_De_Nombre(f.conn(), Lista::Alimentos, QStringLiteral("No existe")), 0);
}

// The cloud loads: the lines in both modes (a name with a quote and a backslash read back), the
// web tuples last row first, the cloud trip's totals.
TEST_P(Lineas, CloudLoads)
{
    // The trip starts with totals of 10, so the 140 expected below proves that they are replaced
    // by the sum of the loads, 100 + 40, and not added to.
    viaje({ .id = 3001, .kgSug = 10, .kgReal = 10 });
    LineaNueva raro = silo(QStringLiteral("40"), QString());
    raro.viaje = QStringLiteral("3001");
    // The name ends in a single backslash, the hardest case: sent as it is, it would escape the
    // closing quote of the SQL text and swallow what follows.
    raro.nombre = QStringLiteral("Maíz 'partido' C:\\");
    LineaNueva primero = silo(QStringLiteral("100"));
    primero.viaje = QStringLiteral("3001");
    nube.limpiarPeticiones();
    const GuardadoNube r = nubeCarga(3001, { primero, raro });
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.text().toStdString() << r.outcome.error().description.toStdString();
    EXPECT_TRUE(r.avisos.empty());
    // Sorted by kilos, since the two modes needn't insert in the same order. The cloud line has 0
    // as its percentage where the local one has a null, and an empty hour is a null in both.
    EXPECT_EQ(
        remoto(QStringLiteral("select id_alim, des_alim, porc, kg_sug, kg_real, hora, operario, id_tablet, "
                              "nom_tablet, suceso from lectura_carga_feed where id_viaje = 3001 order by kg_real")),
        (QStringList { QStringLiteral("%1|Maíz 'partido' C:\\|0|40|40|NULL|%2|0|Velmor Feed-Lot|X")
                           .arg(f.ids().silo)
                           .arg(f.ids().ana),
            QStringLiteral("%1|Silo|0|100|100|08:30:00|%2|0|Velmor Feed-Lot|X").arg(f.ids().silo).arg(f.ids().ana) }));
    EXPECT_EQ(remoto(QStringLiteral("select kg_tot_sug, kg_tot_real from lectura_viajes_feed where id_viaje = 3001")),
        (QStringList { "140|140" }));
    if (!odbc()) {
        QString insert;
        // Keeps the load INSERT among the recorded requests, to compare the places of the two
        // names inside its one list of tuples.
        for (const auto& p : nube.peticiones())
            if (p.cuerpo.startsWith(QStringLiteral("INSERT")))
                insert = p.cuerpo;
        EXPECT_LT(insert.indexOf(QStringLiteral("partido")), insert.indexOf(QStringLiteral("'Silo'")))
            << "last row first";
    }
}

// With no complete line the web save says so and sends nothing; ODBC recomputes and succeeds.
TEST_P(Lineas, CloudLoadsWithoutLines)
{
    viaje({ .id = 3001, .kgSug = 10, .kgReal = 10 });
    LineaNueva sinAlimento = silo(QStringLiteral("5"));
    sinAlimento.id.clear();
    // The line has kilos but no feed, so no line is left to send. The web treats that as a
    // refusal, while ODBC goes on to the totals with nothing inserted.
    const GuardadoNube r = nubeCarga(3001, { sinAlimento });
    if (odbc()) {
        EXPECT_TRUE(r.outcome.isOk());
    } else {
        ASSERT_TRUE(r.outcome.isRefused());
        EXPECT_EQ(r.outcome.text(), QStringLiteral("No hay cargas a guardar"));
    }
    EXPECT_EQ(nube.contar(QStringLiteral("lectura_carga_feed")), 0);
}

// ODBC: a failure after the first row rolls the remote transaction back, leaving no row; web:
// a refused INSERT is told and the save goes on.
TEST_P(Lineas, CloudLoadFailures)
{
    viaje({ .id = 3001, .kgSug = 10, .kgReal = 10 });
    LineaNueva a = silo(QStringLiteral("100"));
    a.viaje = QStringLiteral("3001");
    LineaNueva b = a;
    // Only the name differs, so the trigger below can let the first line in and stop the second.
    b.nombre = QStringLiteral("Boom");
    if (odbc()) {
        nube.ejecutar(QStringLiteral("create trigger falla before insert on lectura_carga_feed for each row "
                                     "if new.des_alim = 'Boom' then signal sqlstate '45000' set message_text = "
                                     "'rechazado'; end if"));
        const GuardadoNube r = nubeCarga(3001, { a, b });
        // Removed before the checks, so it can't outlast the test whatever they find.
        nube.ejecutar(QStringLiteral("drop trigger falla"));
        EXPECT_TRUE(r.outcome.isFailed());
        // The first line had been accepted, so a count of 0 shows the rollback and not just a
        // refused row.
        EXPECT_EQ(nube.contar(QStringLiteral("lectura_carga_feed")), 0);
    } else {
        // The pattern matches only the INSERT, so the statement for the totals still gets through.
        // Both lines travel in that one INSERT, which is why two lines give a single warning.
        nube.fallas({ { .patron = QStringLiteral("^INSERT INTO lectura_carga_feed"), .estado = 500 } });
        const GuardadoNube r = nubeCarga(3001, { a, b });
        ASSERT_EQ(r.avisos.size(), 1u);
        EXPECT_EQ(r.avisos[0].text(), QStringLiteral("ERROR Carga Alimentos"));
        EXPECT_EQ(r.avisos[0].icon(), MsgIcon::Critical);
        EXPECT_TRUE(r.outcome.isOk()) << "the totals still ran";
    }
}

// Cloud discharges: the pen data from the local tables, only the cloud trip's heads recomputed.
TEST_P(Lineas, CloudDischarges)
{
    // Suggested and real kilos differ and the head count starts at 0, so it shows which of the
    // three columns the save changes.
    viaje({ .id = 3001, .kgSug = 10, .kgReal = 20, .cabezas = 0 });
    const GuardadoNube r
        = nubeDescarga(3001, { corral(1, QStringLiteral("300"), 3001), corral(3, QStringLiteral("50"), 3001) });
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    EXPECT_EQ(
        remoto(QStringLiteral("select id_rodeo, nom_rodeo, cabezas, kg_sug, kg_real, hora, nom_tablet, categoria, "
                              "actividad, gps, suceso from lectura_descarga_feed order by id_rodeo")),
        (QStringList { QStringLiteral("1|Corral 1|100|300|300|09:00:00|Velmor Feed-Lot|%1|%2||X")
                           .arg(f.ids().novillo)
                           .arg(f.ids().terminacion),
            QStringLiteral("3|Corral 3|30|50|50|09:00:00|Velmor Feed-Lot|%1|%2||X")
                .arg(f.ids().ternero)
                .arg(f.ids().recria) }));
    // 100 head from pen 1 and 30 from pen 3 make 130. The kilos stay at 10 and 20 although 350
    // were discharged, because a trip's kilos come from its loads.
    EXPECT_EQ(remoto(QStringLiteral("select cab_tot, kg_tot_sug, kg_tot_real from lectura_viajes_feed")),
        (QStringList { "130|10|20" }));
}

// An unreachable service is a failure of the exchange, reported as such.
TEST_P(Lineas, AnUnreachableServiceIsAFailure)
{
    if (odbc())
        GTEST_SKIP() << "web address";
    cloud::Ajustes_Nube a = ajustes();
    // Port 1 on the local machine, where normally nothing listens, so the connection fails at once
    // without depending on the network.
    a.Servidor_Nube = QStringLiteral("127.0.0.1:1/zadevizo.php");
    cloud::Consulta_Nube c(a);
    const GuardadoNube r = Guardar_Nube_Carga(c, 3001, { silo(QStringLiteral("1")) });
    // Failed, not refused: a refusal is an answer about the data, and here there was no answer at
    // all.
    EXPECT_TRUE(r.outcome.isFailed());
}

// Lines need their trip: a local save for a trip not stored here, or a cloud save for one made
// here (0 or below), writes nothing and says why.
TEST_P(Lineas, LinesNeedTheirTrip)
{
    LineaNueva l = silo(QStringLiteral("10"));
    l.viaje = QStringLiteral("0");
    // The cloud trip's number decides, before anything is sent: 0 here and -3 below are both
    // refused.
    const GuardadoNube r = nubeCarga(0, { l });
    ASSERT_TRUE(r.outcome.isRefused());
    EXPECT_TRUE(r.outcome.text().startsWith(QStringLiteral("El viaje 0 no está en el servidor Korvex")));
    EXPECT_TRUE(nubeDescarga(-3, { corral(1, QStringLiteral("5"), -3) }).outcome.isRefused());
    // Neither count can be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(
        nube.contar(QStringLiteral("lectura_carga_feed")) + nube.contar(QStringLiteral("lectura_descarga_feed")), 0);
    // The cloud half runs in both modes; what follows concerns only the local tables and is run
    // once, with the web parameter.
    if (odbc())
        return;
    // A positive number passes as a cloud trip, but no local trip has it, so the local save must
    // refuse it rather than leave lines without a trip.
    l.viaje = QStringLiteral("4444");
    const Outcome o = Guardar_Local_Carga(f.conn(), 4444, { l });
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(o.text(), QStringLiteral("El viaje 4444 no está guardado en esta computadora"));
    EXPECT_TRUE(Guardar_Local_Descarga(f.conn(), 4444, { corral(1, QStringLiteral("5"), 4444) }).isRefused());
    EXPECT_EQ(f.conn().scalar(QStringLiteral("select count(*) from lectura_carga where id_viaje = 4444")).toInt(), 0);
}
