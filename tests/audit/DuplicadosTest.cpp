/*
 * Checks that repeated trip readings are found in a loaded grid and deleted from the database, and
 * that lines picked by hand can be deleted too. Each test builds its own small feedlot with
 * repeated trips, loads it into a grid model, acts on that model and then counts what is left in
 * the tables. The order matters: the list of trips to delete is empty until the search has marked
 * the grid, so a deletion has to follow a search on the same model.
 */
#include "audit/Duplicados.h"
#include "audit/CargarViajes.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::grid::GridModel;
using vf::grid::Record;
using vf::test::SmallFeedlot;

namespace {

constexpr grid::Color kRojo = grid::Color::rgb(255, 0, 0);

// Trips 3001 to 3003 equal; 3004 one kilo more on its load; 3005 two discharges into pen 1.
struct Repetidos {
    SmallFeedlot f;
    QDate dia = SmallFeedlot::kDia.addDays(-5);
    Repetidos()
    {
        const auto& ids = f.ids();
        for (qint64 id : { 3001, 3002, 3003, 3004 }) {
            SmallFeedlot::Lectura l;
            l.id = id;
            l.viaje = ids.viajeManana;
            l.operario = ids.ana;
            l.fecha = dia;
            l.cargas = { { ids.silo, 500, id == 3004 ? 501.0 : 500.0 } };
            l.descargas = { { QStringLiteral("1"), 500, 500 } };
            f.addLectura(l);
        }
        SmallFeedlot::Lectura p;
        p.id = 3005;
        p.viaje = ids.viajeManana;
        // One day before the others, which is why the filter below starts at dia - 1.
        p.fecha = dia.addDays(-1);
        p.cargas = { { ids.silo, 300, 300 } };
        p.descargas = { { QStringLiteral("1"), 150, 150 }, { QStringLiteral("1"), 150, 150 } };
        f.addLectura(p);
    }
    FiltrosAuditoria filtros(const QString& rodeo = QStringLiteral("0")) const
    {
        FiltrosAuditoria r;
        r.desde = dia.addDays(-1);
        r.hasta = dia;
        r.rodeo = rodeo;
        return r;
    }
    qint64 cuenta(const char* tabla, const char* col, qint64 id)
    {
        // Table and column names cannot be bound as parameters, so they go into the text; only the
        // id is bound.
        return f.conn()
            .scalar(
                QStringLiteral("select count(*) from %1 where %2 = ?").arg(QLatin1String(tabla), QLatin1String(col)),
                { id })
            .toInt();
    }
};

// Gives a vector because one trip can be listed several times, once per matching discharge. The
// pointers still belong to the model.
std::vector<const Record*> viajes(const GridModel& g, qint64 id)
{
    std::vector<const Record*> out;
    for (const auto& r : g.records())
        if (r->value(VIdViaje).toLongLong() == id)
            out.push_back(r.get());
    return out;
}

bool rojo(const Record* r)
{
    return r->cellAt(VFecha)->textColor() == kRojo;
}

} // namespace

TEST(Duplicates, SearchMarksLaterCopiesAndDeletesThem)
{
    Repetidos w;
    GridModel g;
    ASSERT_TRUE(Cargar_Viajes(w.f.conn(), g, w.filtros()).outcome.isOk());
    // Nothing searched yet: nothing to delete.
    EXPECT_TRUE(viajesDuplicados(g).empty());

    // Of the equal trips 3001, 3002 and 3003 the first stays unmarked and the other two count.
    // 3004 differs by a single kilo (501 against 500), which is enough to keep it out.
    EXPECT_EQ(Buscar_Duplicados(g), 2);
    EXPECT_FALSE(rojo(viajes(g, 3001).at(0)));
    EXPECT_TRUE(rojo(viajes(g, 3002).at(0)));
    EXPECT_TRUE(rojo(viajes(g, 3003).at(0)));
    EXPECT_EQ(viajes(g, 3003).at(0)->cellAt(VGps)->textColor(), kRojo);
    EXPECT_FALSE(rojo(viajes(g, 3004).at(0)));

    const Result<int> n = Eliminar_Duplicados(w.f.conn(), g);
    ASSERT_TRUE(n.isOk());
    EXPECT_EQ(n.value(), 2);
    // The load and discharge lines must go with their trip, or they would be left without a
    // parent.
    for (qint64 id : { 3002, 3003 }) {
        EXPECT_EQ(w.cuenta("lectura_viajes", "id", id), 0);
        EXPECT_EQ(w.cuenta("lectura_carga", "id_viaje", id), 0);
        EXPECT_EQ(w.cuenta("lectura_descarga", "id_viaje", id), 0);
    }
    for (qint64 id : { 3001, 3004, 3005 })
        EXPECT_EQ(w.cuenta("lectura_viajes", "id", id), 1);
}

TEST(Duplicates, TripListedTwiceUnderAPenSurvives)
{
    Repetidos w;
    GridModel g;
    // The filter takes the pen's id, while the reading was added by pen name, so the id is read
    // back. Both discharges of 3005 go to the same pen, so either row serves.
    const qint64 pen
        = w.f.conn().scalar(QStringLiteral("select id_rodeo from lectura_descarga where id_viaje = 3005")).toInt();
    ASSERT_TRUE(Cargar_Viajes(w.f.conn(), g, w.filtros(QString::number(pen))).outcome.isOk());
    ASSERT_EQ(viajes(g, 3005).size(), 2u);
    Buscar_Duplicados(g);
    // The second listing is painted like a copy, yet both rows are the same trip. Deleting by that
    // mark alone would remove the only 3005 there is.
    EXPECT_TRUE(rojo(viajes(g, 3005).at(1)));
    const std::vector<qint64> ids = viajesDuplicados(g);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 3005), 0);
    ASSERT_TRUE(Eliminar_Duplicados(w.f.conn(), g).isOk());
    EXPECT_EQ(w.cuenta("lectura_viajes", "id", 3005), 1);
}

TEST(Duplicates, SelectionDeletesLinesAndSkipsCaptions)
{
    Repetidos w;
    GridModel g;
    ASSERT_TRUE(Cargar_Viajes(w.f.conn(), g, w.filtros()).outcome.isOk());
    Record* viaje = const_cast<Record*>(viajes(g, 3004).at(0));
    viaje->setExpanded(true);
    // The expanded state is set first so that this call gives the trip's children rows of their
    // own to select.
    g.populate();
    std::vector<grid::Row*> sel;
    for (grid::Row* r : g.allRows()) {
        if (r->record() && r->record()->parent() == viaje)
            sel.push_back(r); // the caption, the load and the discharge
    }
    ASSERT_EQ(sel.size(), 3u);
    g.setSelectedRows(sel);
    const Result<int> n = Eliminar_Seleccion(w.f.conn(), g);
    ASSERT_TRUE(n.isOk());
    // Three rows were selected but the caption stands for no stored line, so the count is one load
    // plus one discharge. The trip itself stays.
    EXPECT_EQ(n.value(), 2);
    EXPECT_EQ(w.cuenta("lectura_viajes", "id", 3004), 1);
    EXPECT_EQ(w.cuenta("lectura_carga", "id_viaje", 3004), 0);
    EXPECT_EQ(w.cuenta("lectura_descarga", "id_viaje", 3004), 0);
}
