// Unplanned trips: the checks, the registration row and the read-back of its id, in both modes.
#include "readings/NuevoViaje.h"

#include "SucesosFixture.h"

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

// Registers an unplanned trip in the cloud double and reads the stored row back with direct
// queries, so the code under test does not vouch for itself. The field checks need no cloud and
// run once; the other tests run once per mode. Those build the same trip with nuevo() and mostly
// send it through registrar(), which makes a new exchange for each call. Trips written straight
// into the cloud play the part of other devices.
class Viajes : public SucesosTest {
protected:
    // The quotes in the recipe name have to reach the stored row unchanged, whichever way the
    // insert is sent.
    ViajeNuevo nuevo() const
    {
        return { SmallFeedlot::kDia, QStringLiteral("Engorde 'fino'"), f.ids().engorde, QStringLiteral("1") };
    }
    Result<qint64> registrar(const ViajeNuevo& v)
    {
        cloud::Consulta_Nube c(ajustes());
        return Registrar_Viaje(c, v);
    }
};

INSTANTIATE_TEST_SUITE_P(Modos, Viajes, ::testing::Values(false, true), modo);

} // namespace

TEST(ViajeNuevoChecks, InThePartsOrder)
{
    struct Caso {
        ViajeNuevo v;
        const char* mensaje;
    };
    const QDate dia(2024, 3, 15);
    // Each case fills in more than the one before, so the message names the first field that is
    // missing: with everything blank it is the recipe, then the date, then the shift.
    for (const Caso& k : std::initializer_list<Caso> {
             { { {}, QString(), 0, QString() }, "El nombre de la receta no puede quedar en blanco" },
             { { {}, QStringLiteral("Engorde"), 3, QString() }, "la fecha no puede quedar en blanco" },
             { { dia, QStringLiteral("Engorde"), 3, QString() }, "El turno no puede quedar en blanco" },
             { { dia, QStringLiteral("Engorde"), 3, QStringLiteral("1") }, "" } }) {
        SCOPED_TRACE(k.mensaje);
        const Outcome o = Validar_Viaje(k.v);
        EXPECT_EQ(o.text(), QString::fromUtf8(k.mensaje));
        // An empty expected message stands for a valid trip, so only the last case has to be ok.
        EXPECT_EQ(o.isOk(), !*k.mensaje);
    }
    EXPECT_EQ(Mixer_Nuevo_Viaje(), QStringLiteral("Velmor F"));
}

// The registration row as the cloud keeps it, and the id given back is the one it made.
TEST_P(Viajes, TheRegistrationRow)
{
    // With trip 500 already stored, an id above 500 cannot be that of the older row.
    viaje({ .id = 500 });
    const Result<qint64> id = registrar(nuevo());
    ASSERT_TRUE(id.isOk()) << id.outcome().text().toStdString() << id.outcome().error().description.toStdString();
    EXPECT_GT(id.value(), 500);
    const auto filas = nube.consultar(
        QStringLiteral("select cliente, turno, id_receta, des_receta, fecha, cab_tot, kg_tot_sug, kg_tot_real, id_prg, "
                       "mixer, id_pres from lectura_viajes_feed where id_viaje = %1")
            .arg(id.value()));
    ASSERT_EQ(filas.size(), 1u);
    QStringList t;
    for (int i = 0; i < filas[0].size(); ++i)
        t << filas[0].texto(i);
    EXPECT_EQ(t.join(QLatin1Char('|')),
        QStringLiteral("7|1|%1|Engorde 'fino'|2024-03-15|0|0|0|0|Velmor F|0").arg(f.ids().engorde));
}

// A refused insert gives the Part's message and no id.
TEST_P(Viajes, ARefusedInsertGivesNoId)
{
    // ODBC mode needs a real refusal by the database, while web mode has the double fail any
    // statement that begins with this insert.
    if (odbc())
        nube.ejecutar(QStringLiteral("create trigger falla before insert on lectura_viajes_feed for each row "
                                     "signal sqlstate '45000' set message_text = 'rechazado'"));
    else
        nube.fallas({ { .patron = QStringLiteral("^INSERT INTO lectura_viajes_feed"), .estado = 500 } });
    const Result<qint64> id = registrar(nuevo());
    // Dropped before the assertions, because a failed ASSERT leaves the test at once and would
    // skip the drop.
    if (odbc())
        nube.ejecutar(QStringLiteral("drop trigger falla"));
    ASSERT_FALSE(id.isOk());
    if (!odbc()) {
        EXPECT_EQ(id.outcome().text(),
            QStringLiteral("no se pudo registrar el viaje en el servidor Korvex, intente mas tarde"));
        EXPECT_EQ(id.outcome().icon(), MsgIcon::Critical);
    }
    EXPECT_EQ(nube.contar(QStringLiteral("lectura_viajes_feed")), 0);
}

// Another device's trip of the same client, inserted between the insert and the read-back, does
// not take its place.
TEST_P(Viajes, TheReadBackKeepsItsOwnTrip)
{
    cloud::Consulta_Nube c(ajustes());
    const ViajeNuevo v = nuevo();
    ASSERT_TRUE(c.Abrir_Intercambio(cloud::Destino_Nube::Principal, false, true));
    ASSERT_TRUE(c.Ejecutar(QStringLiteral("INSERT INTO lectura_viajes_feed (cliente, id_viaje, turno, id_receta, "
                                          "des_receta, fecha, cab_tot, kg_tot_sug, kg_tot_real, id_prg, mixer, "
                                          "id_pres) values ")
        + Tupla_Viaje(c.Cliente(), v)));
    const qint64 nuestro
        = nube.consultar(QStringLiteral("select max(id_viaje) from lectura_viajes_feed"))[0].texto(0).toLongLong();
    // Same client, day and shift but another mixer and recipe name: taking the highest id alone
    // would return nuestro + 1.
    viaje({ .id = nuestro + 1, .mixer = QStringLiteral("Mixer 2") });
    EXPECT_EQ(Leer_Id_Viaje(c, v), nuestro);
    c.Cerrar_Intercambio();

    // The whole registration with another trip already newer than it.
    const Result<qint64> id = registrar(nuevo());
    ASSERT_TRUE(id.isOk());
    // The first trip has the same values as this one, so the read-back must also pick the newest
    // of its equals.
    EXPECT_EQ(id.value(),
        nube.consultar(QStringLiteral("select max(id_viaje) from lectura_viajes_feed"))[0].texto(0).toLongLong());

    cloud::Consulta_Nube t(ajustes());
    // A trip with zero head still gives totals; only an unknown id gives none.
    const std::optional<TotalesNube> totales = Totales_Viaje_Nube(t, id.value());
    ASSERT_TRUE(totales);
    EXPECT_EQ(totales->cabezas, 0);
    EXPECT_FALSE(Totales_Viaje_Nube(t, 999999));
}
