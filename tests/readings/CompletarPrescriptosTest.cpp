// The completion of the readings' prescribed kilos from their prescription.
#include "readings/CompletarPrescriptos.h"
#include "readings/LecturaViaje.h"

#include "recipes/Calcular.h"

#include "core/db/Connection.h"

#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::readings;
using vf::test::SmallFeedlot;

namespace {

class Completar : public ::testing::Test {
protected:
    // "Silo 678" and "1 1080": each line's prescribed kilos ("NULL" when empty), in id_mod order.
    QStringList prescriptos(qint64 viaje)
    {
        QStringList v;
        const auto texto = [](const db::Value& x) { return x.isNull() ? QStringLiteral("NULL") : x.toString(); };
        for (const auto& r : f.conn()
                                 .query(QStringLiteral("select Descripcion, Kg_Prescriptos from lectura_carga "
                                                       "where id_viaje = ? order by id_mod"),
                                     { viaje })
                                 .rows())
            v << r[0].toString() + QLatin1Char(' ') + texto(r[1]);
        for (const auto& r : f.conn()
                                 .query(QStringLiteral("select id_rodeo, Kg_Prescriptos from lectura_descarga "
                                                       "where id_viaje = ? order by id_mod"),
                                     { viaje })
                                 .rows())
            v << r[0].toString() + QLatin1Char(' ') + texto(r[1]);
        return v;
    }
    QString total(qint64 viaje)
    {
        const db::Value v
            = f.conn().scalar(QStringLiteral("select Kg_Tot_Pres from lectura_viajes where id = ?"), { viaje });
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    void enlazar(qint64 viaje, qint64 pres)
    {
        f.conn().execute(QStringLiteral("update lectura_viajes set id_pres = ? where id = ?"), { pres, viaje });
    }

    SmallFeedlot f;
};

} // namespace

// The trip takes its planned trip's total, not the sum of its lines; a feed or a pen the
// prescription did not plan on that trip gets 0 and is filled once the prescription has it.
TEST_F(Completar, FillsFromThePlannedTripAndLeavesTheUnplannedPending)
{
    auto plan = f.viajesDelDia();
    plan[0].kilos = 1700;
    plan[0].cargas.pop_back(); // no water on the morning trip
    plan[0].descargas.pop_back(); // nor pen 2
    const qint64 pres = f.addPrescripcion(plan);
    const qint64 manana = f.ids().lecturaManana;
    enlazar(manana, pres);
    Completar_Prescriptos(f.conn());
    EXPECT_EQ(total(manana), QStringLiteral("1700"));
    EXPECT_EQ(
        prescriptos(manana), (QStringList { "Silo 678", "Maiz 339", "Balanceado 339", "Agua 0", "1 1080", "2 0" }));
    EXPECT_EQ(total(f.ids().lecturaTarde), QStringLiteral("0")) << "no prescription: 0, without a lookup";
    EXPECT_EQ(prescriptos(f.ids().lecturaTarde),
        (QStringList { "Silo 0", "Maiz 0", "Balanceado 0", "Agua 0", "1 0", "2 0" }));

    // Pending lines are looked up again: the prescription now plans them.
    auto& c = f.conn();
    c.execute(QStringLiteral("insert into Prescripcion_Detalle_alimentos (id_prescripcion, id_viaje, id_alimento, "
                             "kilos) values (?, ?, ?, 264)"),
        { pres, f.ids().viajeManana, recipes::kAgua });
    c.execute(QStringLiteral("insert into Prescripcion_DESCARGA (id_prescripcion, id_viaje, id_corral, kilos) "
                             "values (?, ?, '02', 540)"),
        { pres, f.ids().viajeManana });
    Completar_Prescriptos(c);
    EXPECT_EQ(
        prescriptos(manana), (QStringList { "Silo 678", "Maiz 339", "Balanceado 339", "Agua 264", "1 1080", "2 540" }));
}

// A value already filled is never touched, whatever its prescription says; a relink zeroes the
// values and the next run fills them from the new prescription. Trips made here (negative ids)
// are ordinary readings, and an id_pres of 0 means no prescription.
TEST_F(Completar, FilledValuesStayAndARelinkedTripIsFilledAgain)
{
    auto& c = f.conn();
    const qint64 primera = f.addPrescripcion();
    auto plan = f.viajesDelDia();
    plan[0].kilos = 1800;
    plan[0].cargas[0].kgSug = 700;
    const qint64 segunda = f.addPrescripcion(plan);
    const qint64 manana = f.ids().lecturaManana;
    enlazar(manana, primera);
    c.execute(QStringLiteral("update lectura_carga set Kg_Prescriptos = 650 where id_viaje = ? and id_alim = ?"),
        { manana, f.ids().silo });
    Completar_Prescriptos(c);
    EXPECT_EQ(total(manana), QStringLiteral("1620"));
    EXPECT_EQ(prescriptos(manana).front(), QStringLiteral("Silo 650"));

    enlazar(manana, segunda);
    Completar_Prescriptos(c);
    EXPECT_EQ(total(manana), QStringLiteral("1620")) << "filled: never touched again";

    // The relink: the prescription changes and the prescribed kilos go back to 0.
    c.execute(QStringLiteral("update lectura_viajes set Kg_Tot_Pres = 0 where id = ?"), { manana });
    c.execute(QStringLiteral("update lectura_carga set Kg_Prescriptos = 0 where id_viaje = ?"), { manana });
    c.execute(QStringLiteral("update lectura_descarga set Kg_Prescriptos = 0 where id_viaje = ?"), { manana });
    Completar_Prescriptos(c);
    EXPECT_EQ(total(manana), QStringLiteral("1800"));
    EXPECT_EQ(
        prescriptos(manana), (QStringList { "Silo 700", "Maiz 339", "Balanceado 339", "Agua 264", "1 1080", "2 540" }));

    // An automatic trip with a negative id, its loads at 0, is completed like any other; one
    // whose id_pres is 0 gets 0.
    const qint64 auto1 = Proximo_Id_Negativo(c);
    EXPECT_EQ(auto1, -1);
    for (const auto& [id, pres] : { std::pair { auto1, segunda }, std::pair { auto1 - 1, qint64(0) } }) {
        Agregar_Lectura_Viaje(
            c, { .id = id, .fecha = SmallFeedlot::kDia, .idPrg = f.ids().viajeTarde, .idPres = pres, .kgTotPres = 0 });
        Agregar_Lectura_Carga(c,
            { .viaje = id,
                .alimento = f.ids().maiz,
                .descripcion = QStringLiteral("Maiz"),
                .porc = 25,
                .kgPrescriptos = 0 });
    }
    EXPECT_EQ(Proximo_Id_Negativo(c), -3);
    Completar_Prescriptos(c);
    EXPECT_EQ(total(auto1), QStringLiteral("1080"));
    EXPECT_EQ(prescriptos(auto1), (QStringList { "Maiz 226" }));
    EXPECT_EQ(total(auto1 - 1), QStringLiteral("0"));
    EXPECT_EQ(prescriptos(auto1 - 1), (QStringList { "Maiz 0" }));
}
