// CONSUMO on the small feedlot: readings of pens 3 (T-104 alone) and 1 (T-101 60 and T-102 40
// heads) split per batch by their snapshots.
#include "results/ConsumoTropa.h"

#include "SeccionTropa.h"

#include "support/SchemaFixture.h"

using namespace vf;
using namespace vf::results;
using test::SmallFeedlot;

namespace {

class Consumo : public test::SeccionTropa {
protected:
    struct PrecioFeed {
        qint64 alimento;
        double precio, ms;
    };
    // A snapshot of the pens and batches as they stand, with these feeds only.
    qint64 foto(const std::vector<PrecioFeed>& feeds)
    {
        const qint64 id = f.addPrescripcion(std::vector<SmallFeedlot::PrescripcionViaje> {});
        for (const PrecioFeed& p : feeds)
            test::insert(f.conn(), "prescripcion_alimentos",
                { { "id_prescripcion", id }, { "id_alim", p.alimento }, { "precio", p.precio }, { "ms", p.ms } });
        return id;
    }
    // A trip of Engorde into one pen of all its real kilos.
    qint64 viaje(qint64 id, const QDate& fecha, qint64 pres, const QString& rodeo,
        const std::vector<SmallFeedlot::Carga>& cargas)
    {
        double real = 0;
        for (const auto& c : cargas)
            real += c.kgReal;
        SmallFeedlot::Lectura l;
        l.id = id;
        l.turno = QStringLiteral("1");
        l.receta = f.ids().engorde;
        l.operario = f.ids().ana;
        l.fecha = fecha;
        l.cargas = cargas;
        l.descargas = { { rodeo, real, real } };
        l.prescripcion = pres;
        return f.addLectura(l);
    }
    void sql(const QString& s, const QVariantList& p) { f.conn().execute(s, p); }

    ReporteTropa consumo(const QString& tropa) { return correr(Consumo_Tropa, tropa, dia(1, 3), dia(10, 3)); }
};

} // namespace

TEST_F(Consumo, RecipesFromTheRealKilosAtEachSnapshotsPrice)
{
    const auto& id = f.ids();
    const qint64 p1 = foto({ { id.silo, 0.20, 0.30 }, { id.maiz, 1.0, 0.90 } });
    const qint64 p2 = foto({ { id.silo, 0.40, 0.30 }, { id.maiz, 1.0, 0.90 } });
    // Silo 1000 kg at 0,20 and 3000 at 0,40: 1400, 0,35 a kilo (not 0,30 x 4000).
    viaje(2001, dia(5, 3), p1, "3", { { id.silo, 1000, 1000 } });
    viaje(2002, dia(6, 3), p2, "3", { { id.silo, 3000, 3000 } });
    // Two feeds of a recipe named in lower case: a row of its own.
    viaje(2003, dia(7, 3), p2, "3", { { id.silo, 100, 100 }, { id.maiz, 100, 100 } });
    sql(QStringLiteral("update lectura_viajes set des_receta = 'engorde' where id = 2003"), {});
    // Nothing from: a trip suggested 0, a feed not in the snapshot, a discharge of 0 heads,
    // a trip after the to-date.
    viaje(2004, dia(7, 3), p2, "3", { { id.silo, 0, 500 } });
    viaje(2005, dia(7, 3), p1, "3", { { id.soja, 100, 100 } });
    viaje(2006, dia(8, 3), p2, "3", { { id.silo, 100, 100 } });
    sql(QStringLiteral("update lectura_descarga set Cabezas = 0 where id_viaje = 2006"), {});
    viaje(2008, dia(11, 3), p2, "3", { { id.silo, 100, 100 } });
    // Pen 1: T-102 gets 40 of its 100 heads' share.
    viaje(2007, dia(5, 3), p1, "1", { { id.silo, 1000, 1000 } });

    const ReporteTropa r = consumo(QStringLiteral("T-104"));
    EXPECT_EQ(filas(r, "CONSUMO"),
        (std::vector<QStringList> {
            { "CONSUMO", "Kgs.MV", "Kgs.MS", "Prop.", "Precio MV", "Precio MS", "Importe", "" },
            { "Engorde", "4.000", "1.200", "91%", "0,35", "1,17", "1.400", "" },
            { "engorde", "200", "120", "9%", "0,70", "1,17", "140", "" },
            { "Total", "", "1.320", "", "", "1,17", "1.540", "Para el Final" },
        }));
    EXPECT_EQ(r.totales.Kg_Consumo, 1320);
    EXPECT_DOUBLE_EQ(r.totales.Importe_Consumo, 1540);
    EXPECT_TRUE(r.totales.Hay_Consumo);

    ReporteTropa otro;
    const std::vector<ConsumoReceta> t102
        = Consumo_Recetas({ f.conn(), QStringLiteral("T-102"), dia(1, 3), dia(10, 3), SmallFeedlot::kDia, otro });
    ASSERT_EQ(t102.size(), 1u);
    EXPECT_DOUBLE_EQ(t102[0].kgVerdes, 400);
    EXPECT_DOUBLE_EQ(t102[0].importe, 80);

    const ReporteTropa nada = consumo(QStringLiteral("T-103"));
    EXPECT_TRUE(nada.filas.empty());
    EXPECT_FALSE(nada.totales.Hay_Consumo);
}
