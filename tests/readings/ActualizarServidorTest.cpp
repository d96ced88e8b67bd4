// Kilo corrections and deletions pushed from the review grid to the cloud copy, in both modes.
#include "readings/ActualizarServidor.h"

#include "SucesosFixture.h"

#include <QUrlQuery>

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

// Each test downloads trips from the test cloud into the grid, edits or deletes there, and then
// compares what the cloud holds. The bool parameter selects the connection mode, so a test must
// give the same cloud contents in both.
class Correcciones : public SucesosTest {
protected:
    void SetUp() override
    {
        SucesosTest::SetUp();
        // Connects the grid's edit event to the code that rounds the kilos and marks the row.
        // Without it an edit would leave no mark, and the push would have nothing to tell it which
        // lines changed.
        g.onValueChanging = [](grid::ValueChanging& e) { Editar_Kilos(e); };
    }
    // The index is the line's position under its trip; after viajeSimple, 0 is the load and 1 the
    // discharge. The trip must already be downloaded, as the record is used without a null check.
    grid::Record& linea(qint64 viaje, int i) { return *const_cast<grid::Record*>(registro(viaje))->child(i); }
    // Goes through the grid's own editing so that the handler set in SetUp runs. It gives false
    // both when the record has no row and when the new text is refused.
    bool editar(grid::Record& r, int item, const QString& texto)
    {
        grid::Row* row = g.rowOf(&r);
        return row && g.editValue(row, item, texto);
    }
    Outcome actualizar()
    {
        cloud::Consulta_Nube c(ajustes());
        return Actualizar_Servidor(c, g);
    }
    QStringList cloud(const QString& sql)
    {
        // Reads the test cloud directly and not through the client under test, so one expectation
        // serves both modes.
        QStringList out;
        for (const auto& f : nube.consultar(sql)) {
            QStringList cells;
            for (int i = 0; i < f.size(); ++i)
                cells << f.texto(i);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The bodies sent after the account check (web mode).
    QStringList enviados()
    {
        // The account check is recognised by the start of its text and left out, so expectations
        // list only the statements of the operation itself.
        QStringList out;
        for (const auto& p : nube.peticiones())
            if (!p.cuerpo.startsWith(QStringLiteral("select * from clientes")))
                out << p.cuerpo;
        return out;
    }
};

// Runs every TEST_P of this suite once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Modos, Correcciones, ::testing::Values(false, true), modo);

} // namespace

// One load edit: the cell takes the rounded number, the row the mark; the push sends the update
// with both kilo cells, then the trip's real and suggested totals, and leaves no mark in the cloud.
TEST_P(Correcciones, ALoadEditSendsTheLineThenTheTripTotals)
{
    viajeSimple(2001);
    // A second load makes the totals depend on a line that is not edited. With Silo at 678 and 701
    // after the edit, they must become 678 + 100 = 778 and 701 + 90 = 791.
    carga({ .viaje = 2001, .alimento = f.ids().maiz, .nombre = QStringLiteral("Maíz"), .kgSug = 100, .kgReal = 90 });
    ASSERT_TRUE(descargar().outcome.isOk());
    grid::Record& silo = linea(2001, 0);
    ASSERT_EQ(silo.text(CeldaCarga::Alimento), QStringLiteral("Silo"));
    services.messages->answers.clear();
    EXPECT_FALSE(editar(silo, CeldaCarga::KgReal, QStringLiteral("abc"))) << "a text that is no number is refused";
    EXPECT_FALSE(Tiene_Marca(silo));
    ASSERT_TRUE(editar(silo, CeldaCarga::KgReal, QStringLiteral("700.6")));
    // 700.6 is rounded to 701 and kept as a whole number, not as the typed text.
    EXPECT_EQ(silo.value(CeldaCarga::KgReal), QVariant(qint64(701)));
    // The grid's mark is "XX", while the cloud receives a single "X". The Maíz line was not edited
    // and keeps its "M" there.
    EXPECT_EQ(silo.text(CeldaCarga::Suceso), QStringLiteral("XX"));

    // Drops the requests made by the download, so that enviados() shows only those of the push.
    nube.limpiarPeticiones();
    ASSERT_TRUE(actualizar().isOk());
    EXPECT_EQ(
        cloud(QStringLiteral("select des_alim, kg_sug, kg_real, suceso from lectura_carga_feed order by des_alim")),
        (QStringList { "Maíz|100|90|M", "Silo|678|701|X" }));
    EXPECT_EQ(
        cloud(QStringLiteral("select kg_tot_sug, kg_tot_real from lectura_viajes_feed")), (QStringList { "778|791" }));
    if (!odbc()) {
        // The order matters: each sum is read from the cloud, so the line has to be updated first.
        // Summed before the update, the real total would be 690 + 90 = 780 and not 791.
        EXPECT_EQ(enviados(),
            (QStringList { "update lectura_carga_feed set kg_sug = 678, kg_real = 701, suceso = 'X' where id_viaje = "
                           "2001 and des_alim = 'Silo';",
                "select sum(kg_real) as 'real' from lectura_carga_feed where id_viaje = 2001 ",
                "update lectura_viajes_feed set kg_tot_real = 791 where id_viaje = 2001;",
                "select sum(kg_sug) as 'sugerido' from lectura_carga_feed where id_viaje = 2001",
                "update lectura_viajes_feed set kg_tot_sug = 778 where id_viaje = 2001;" }));
    }
}

// Cloud loads summing to 0 give totals of 0; a discharge edit changes no total; an edit under a
// collapsed trip is sent all the same.
TEST_P(Correcciones, ZeroTotalsDischargesAndCollapsedTrips)
{
    viajeSimple(2001);
    viajeSimple(2002);
    ASSERT_TRUE(descargar().outcome.isOk());
    // With its only load at 0 the trip's sums are 0, and that must be written as a real total, not
    // taken for a missing one.
    ASSERT_TRUE(editar(linea(2001, 0), CeldaCarga::KgSug, QStringLiteral("0")));
    ASSERT_TRUE(editar(linea(2001, 0), CeldaCarga::KgReal, QStringLiteral("0")));
    ASSERT_TRUE(editar(linea(2002, 1), CeldaDescarga::KgReal, QStringLiteral("650")));
    // Collapsing hides the edited line, so the push has to find marks in the records and not only
    // in the visible rows.
    g.setExpanded(g.rowOf(registro(2002)), false);
    ASSERT_TRUE(actualizar().isOk());
    // Trip 2002 keeps 700 and 710: only its discharge changed, and totals are built from loads.
    EXPECT_EQ(
        cloud(QStringLiteral("select id_viaje, kg_tot_sug, kg_tot_real from lectura_viajes_feed order by id_viaje")),
        (QStringList { "2001|0|0", "2002|700|710" }));
    EXPECT_EQ(cloud(QStringLiteral("select kg_real, suceso from lectura_descarga_feed order by id_viaje")),
        (QStringList { "690|M", "650|X" }));
}

// Two loads of one feed on one trip: correcting one leaves the other as it was; deleting one
// removes only it.
TEST_P(Correcciones, OneOfTwoLinesOfTheSameFeed)
{
    viaje({ .id = 2001, .kgSug = 900, .kgReal = 900 });
    // This load keeps the fixture's default time, 06:40:00, which sets it apart from the second
    // one at 07:10:00.
    carga({ .viaje = 2001, .alimento = f.ids().silo, .nombre = QStringLiteral("Silo"), .kgSug = 400, .kgReal = 410 });
    carga({ .viaje = 2001,
        .alimento = f.ids().silo,
        .nombre = QStringLiteral("Silo"),
        .kgSug = 500,
        .kgReal = 490,
        .hora = QStringLiteral("07:10:00") });
    ASSERT_TRUE(descargar().outcome.isOk());
    ASSERT_TRUE(editar(linea(2001, 1), CeldaCarga::KgReal, QStringLiteral("520")));
    // The feed name alone would match both loads, so the condition adds the time and the kilos.
    // They are the values from before the edit, 490 and not 520, because that is what the cloud
    // still holds.
    EXPECT_TRUE(Sentencia_Correccion(linea(2001, 1))
                    .endsWith(QStringLiteral(
                        " and des_alim = 'Silo' and hora = '07:10:00' and kg_sug = 500 and kg_real = 490;")));
    ASSERT_TRUE(actualizar().isOk());
    EXPECT_EQ(cloud(QStringLiteral("select hora, kg_real, suceso from lectura_carga_feed order by hora")),
        (QStringList { "06:40:00|410|M", "07:10:00|520|X" }));

    cloud::Consulta_Nube c(ajustes());
    // Deletes the line that was not edited; the corrected one at 07:10:00 must survive in the
    // cloud and in the grid.
    ASSERT_TRUE(Borrar_En_Nube(c, g, linea(2001, 0)).isOk());
    EXPECT_EQ(cloud(QStringLiteral("select hora from lectura_carga_feed")), (QStringList { "07:10:00" }));
    EXPECT_EQ(registro(2001)->childCount(), 1);
}

// The delete by the kind of the clicked row: its statements, the trip found by walking up, and
// the row (a trip with its lines) out of the grid.
TEST_P(Correcciones, DeleteByRowKind)
{
    struct Caso {
        const char* nombre;
        int hijo; // -1: the trip itself
        QStringList sentencias;
        QStringList quedan; // viajes|cargas|descargas of trip 2001 in the cloud
    };
    const qint64 silo = f.ids().silo;
    // A line that is the only one of its feed or pen is deleted by trip and id alone, without the
    // time and kilos needed for repeated lines. Deleting a trip takes three statements, one per
    // table, so that no lines are left without their trip. The texts are compared exactly,
    // trailing spaces included.
    const std::vector<Caso> casos {
        { "descarga", 1, { "delete from lectura_descarga_feed where id_viaje = 2001 and id_rodeo = 1" }, { "1|1|0" } },
        { "carga", 0,
            { QStringLiteral("delete from lectura_carga_feed where id_viaje = 2001 and id_alim = %1").arg(silo) },
            { "1|0|1" } },
        { "viaje", -1,
            { "delete from lectura_viajes_feed where id_viaje = 2001 ",
                "delete from lectura_carga_feed where id_viaje = 2001 ",
                "delete from lectura_descarga_feed where id_viaje = 2001 " },
            { "0|0|0" } },
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The cases share one cloud, so it is emptied and filled again each time; otherwise what
        // the previous case deleted or left would change the counts.
        nube.ejecutar(QStringLiteral("delete from lectura_viajes_feed"));
        nube.ejecutar(QStringLiteral("delete from lectura_carga_feed"));
        nube.ejecutar(QStringLiteral("delete from lectura_descarga_feed"));
        viajeSimple(2001);
        viajeSimple(2002);
        ASSERT_TRUE(descargar().outcome.isOk());
        grid::Record& r = k.hijo < 0 ? *const_cast<grid::Record*>(registro(2001)) : linea(2001, k.hijo);
        // Checked before the delete, because the record leaves the grid with it and r is not used
        // afterwards.
        EXPECT_EQ(Sentencias_Borrar(r), k.sentencias);
        cloud::Consulta_Nube c(ajustes());
        ASSERT_TRUE(Borrar_En_Nube(c, g, r).isOk());
        const auto n = [&](const char* t) {
            return QString::number(
                nube.consultar(
                        QStringLiteral("select count(*) from %1 where id_viaje = 2001").arg(QString::fromLatin1(t)))[0]
                    .texto(0)
                    .toInt());
        };
        EXPECT_EQ(
            QStringList { n("lectura_viajes_feed") + "|" + n("lectura_carga_feed") + "|" + n("lectura_descarga_feed") },
            k.quedan);
        // Counts the loads of both trips. Deleting the load or the whole trip leaves the one of
        // 2002; deleting a discharge leaves both.
        EXPECT_EQ(nube.contar(QStringLiteral("lectura_carga_feed")), k.hijo == 0 || k.hijo < 0 ? 1 : 2)
            << "the other trip keeps its lines";
        if (k.hijo < 0) {
            EXPECT_EQ(viajes(), (std::vector<qint64> { 2002 }));
        } else {
            // Each trip starts with one load and one discharge, so removing either leaves one
            // child and the trip stays.
            EXPECT_EQ(registro(2001)->childCount(), 1);
        }
    }
}

// A refused account sends nothing and keeps the marks.
TEST_P(Correcciones, ARefusedAccountSendsNothing)
{
    viajeSimple(2001);
    ASSERT_TRUE(descargar().outcome.isOk());
    ASSERT_TRUE(editar(linea(2001, 0), CeldaCarga::KgReal, QStringLiteral("1")));
    // Same customer as the download but a different second value, so the account check must refuse
    // it in either mode.
    cloud::Consulta_Nube c(odbc() ? nube.ajustesOdbc(kCliente, QStringLiteral("otra"))
                                  : nube.ajustesWeb(kCliente, QStringLiteral("otra")));
    const Outcome o = Actualizar_Servidor(c, g);
    ASSERT_TRUE(o.isRefused());
    EXPECT_EQ(o.text(), cloud::Mensaje_Cuenta_Rechazada());
    EXPECT_EQ(cloud(QStringLiteral("select kg_real from lectura_carga_feed")), (QStringList { "690" }));
    // The mark has to survive the refusal, or a later push with a valid account would no longer
    // know that this line was corrected.
    EXPECT_TRUE(Tiene_Marca(linea(2001, 0)));
}

TEST(DireccionMapa, EmptyPositionsAndEncoding)
{
    const QString servicio = QStringLiteral("https://maps.example.com/maps");
    // A position of a lone comma has no coordinates and counts as empty, so both cases give no
    // address at all.
    EXPECT_FALSE(Direccion_Mapa(servicio, QString()));
    EXPECT_FALSE(Direccion_Mapa(servicio, QStringLiteral(",")));
    // The position holds a space and an "&x=1" that must stay inside the value of q. Left
    // unencoded, the "&" would end q and start a second parameter. Decoding q must give back the
    // full original text.
    const std::optional<QUrl> url = Direccion_Mapa(servicio, QStringLiteral("-36.78, -59.86&x=1"));
    ASSERT_TRUE(url);
    const QString texto = url->toString(QUrl::FullyEncoded);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("https://maps.example.com/maps?q="))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QLatin1Char(' ')));
    EXPECT_FALSE(texto.contains(QStringLiteral("&x=")));
    EXPECT_EQ(
        QUrlQuery(*url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("-36.78, -59.86&x=1"));
}
