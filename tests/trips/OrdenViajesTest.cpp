// The order of the saved trips: the up and down commands on the grid and the write-back when the
// planner closes; the next load shows the stored order.
#include "trips/OrdenViajes.h"
#include "trips/ViajesGuardados.h"

#include "TripsFeedlot.h"

#include "core/grid/GridModel.h"

#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::trips;
using test::TripsFeedlot;

namespace {

// The feedlot's 07:00 and 15:00 trips and a 20:00 one of Recria into pen 1: a, b, c.
class TripOrder : public ::testing::Test {
protected:
    // The third trip is saved before the list is loaded, so each test starts with a, b and c
    // listed at places 1, 2 and 3.
    TripOrder()
    {
        c = f.grabar({ f.viaje(f.recria, { { "1", 20 } }, QStringLiteral("400"), QStringLiteral("20:00")) })[0];
        cargar();
    }
    // Reads the trips again into the same model, replacing any moves not yet stored. Without
    // filters it lists them all.
    void cargar(const FiltrosViajes& filtros = {})
    {
        ASSERT_TRUE(Cargar_Viajes_Guardados(f.conn(), filtros, report).completa());
    }
    // Gives the ids in the order shown on the grid, which may differ from the stored one until
    // Guardar_Orden runs; guardado() reads the stored place.
    std::vector<qint64> orden()
    {
        std::vector<qint64> out;
        for (const grid::Record* r : viajesDe(report))
            out.push_back(r->value(celda_viaje::IdViaje).toLongLong());
        return out;
    }
    grid::Row* fila(qint64 id)
    {
        for (const grid::Record* r : viajesDe(report))
            if (r->value(celda_viaje::IdViaje).toLongLong() == id)
                return report.rowOf(r);
        return nullptr;
    }
    // Replaces the selection with these trips, each of which must be listed.
    void seleccionar(std::initializer_list<qint64> ids)
    {
        report.clearSelection();
        for (qint64 id : ids)
            report.select(fila(id));
    }
    qint64 guardado(qint64 id)
    {
        return f.conn().scalar(QStringLiteral("select orden from viajes where id = ?"), { id }).toInt();
    }

    test::ScriptedServicesScope services;
    TripsFeedlot f;
    grid::GridModel report;
    // The initialisers read the feedlot, so these must stay declared after it.
    const qint64 a = f.ids().viajeManana, b = f.ids().viajeTarde;
    qint64 c = 0;
};

} // namespace

TEST_F(TripOrder, TripsTradePlacesWithTheirNeighbour)
{
    struct Caso {
        const char* nombre;
        std::vector<int> seleccion; // positions in a, b, c
        Sentido sentido;
        std::vector<int> queda;
    };
    // Selections and results are positions in a, b, c. For the block up, b and c each step over a,
    // giving b, c, a. A block already at the top stays whole: its two trips do not trade places
    // with each other.
    const std::vector<Caso> casos = {
        { "third up", { 2 }, Sentido::Arriba, { 0, 2, 1 } },
        { "first down", { 0 }, Sentido::Abajo, { 1, 0, 2 } },
        { "first up", { 0 }, Sentido::Arriba, { 0, 1, 2 } },
        { "last down", { 2 }, Sentido::Abajo, { 0, 1, 2 } },
        { "a block up", { 1, 2 }, Sentido::Arriba, { 1, 2, 0 } },
        { "a block down", { 0, 1 }, Sentido::Abajo, { 2, 0, 1 } },
        { "a block at the top", { 0, 1 }, Sentido::Arriba, { 0, 1, 2 } },
    };
    const std::vector<qint64> ids { a, b, c };
    for (const Caso& k : casos) {
        // Moves change the grid and not the table, so loading again gives each case the starting
        // order a, b, c.
        cargar();
        report.clearSelection();
        for (int i : k.seleccion)
            report.select(fila(ids[size_t(i)]));
        const Movida m = moverFilas(report, k.sentido);
        std::vector<qint64> esperado;
        for (int i : k.queda)
            esperado.push_back(ids[size_t(i)]);
        EXPECT_EQ(orden(), esperado) << k.nombre;
        // The result reports a change exactly when the order differs from the start.
        EXPECT_EQ(m.cambio, esperado != ids) << k.nombre;
        // Reaching the first or last place is not a stop; that mark is kept for the child rows
        // tested further down.
        EXPECT_FALSE(m.detenida) << k.nombre;
        // The places stay 1, 2, 3 in display order.
        qint64 n = 0;
        for (const grid::Record* r : viajesDe(report))
            EXPECT_EQ(r->value(celda_viaje::Orden).toLongLong(), ++n) << k.nombre;
    }
    EXPECT_TRUE(services.messages->shown.empty());
}

TEST_F(TripOrder, OnAnExpandedGridTripsKeepTheirSections)
{
    report.expandAll();
    // Writes each trip as its id followed by the name, kilos and running number of its child rows,
    // so that two states can be compared whole.
    auto secciones = [this] {
        std::vector<QStringList> out;
        for (const grid::Record* r : viajesDe(report)) {
            QStringList s { r->text(celda_viaje::IdViaje) };
            for (const auto& h : r->children())
                s << h->text(celda_hijo::Nombre) + QLatin1Char('|') + h->text(celda_hijo::Kilos) + QLatin1Char('|')
                        + h->text(celda_hijo::Secuencia);
            out.push_back(s);
        }
        return out;
    };
    const std::vector<QStringList> antes = secciones();
    seleccionar({ c });
    ASSERT_TRUE(moverFilas(report, Sentido::Arriba).cambio);
    const std::vector<QStringList> despues = secciones();
    ASSERT_EQ(despues.size(), 3u);
    // The last trip moved up one place: the first is unchanged, and the old third and second have
    // changed over with their child rows and numbers intact.
    EXPECT_EQ(despues[0], antes[0]);
    EXPECT_EQ(despues[1], antes[2]);
    EXPECT_EQ(despues[2], antes[1]);
    // The display rows follow: each trip's rows right under it.
    const std::vector<grid::Row*> filas = report.allRows();
    // With all rows expanded, the display holds one row for each trip and one for each child. A
    // row lost or doubled by the move would change the total.
    ASSERT_EQ(
        filas.size(), report.records().size() + [&] {
            size_t n = 0;
            for (const auto& r : report.records())
                n += r->children().size();
            return n;
        }());
    for (size_t i = 0; i < filas.size(); ++i)
        if (filas[i]->record()->parent()) {
            // A row must hang under the display row of its own record's parent, not just appear
            // near it.
            EXPECT_EQ(filas[i]->parentRow()->record(), filas[i]->record()->parent());
        }
}

TEST_F(TripOrder, ChildRowsMoveWithinTheirSectionAndHeadersStop)
{
    // Trip a: header ALIMENTOS, its feeds, SOBRANTES, Corrales, pen 1, pen 2, OPERARIOS, Ana.
    const grid::Record* t = report.rowOf(viajesDe(report)[0])->record();
    const std::vector<const grid::Record*> corrales = filasDeSeccion(*t, Seccion::Corrales);
    ASSERT_EQ(corrales.size(), 2u);
    auto nombres = [&] {
        QStringList out;
        for (const grid::Record* r : filasDeSeccion(*t, Seccion::Corrales))
            out << r->text(celda_hijo::Nombre);
        return out;
    };
    const QStringList antes = nombres();
    // The running number of the first pen's place, kept to show that the number belongs to the
    // place and not to the pen that moves into it.
    const qint64 secuencia = corrales[0]->value(celda_hijo::Secuencia).toLongLong();

    report.setExpanded(report.rowOf(t), true);
    report.clearSelection();
    report.select(report.rowOf(corrales[1]));
    Movida m = moverFilas(report, Sentido::Arriba);
    EXPECT_TRUE(m.cambio);
    EXPECT_EQ(nombres(), (QStringList { antes[1], antes[0] }));
    // The running numbers stay in display order, and so does everything else of the trips.
    EXPECT_EQ(filasDeSeccion(*t, Seccion::Corrales)[0]->value(celda_hijo::Secuencia).toLongLong(), secuencia);
    EXPECT_EQ(orden(), (std::vector<qint64> { a, b, c }));

    struct Caso {
        const char* nombre;
        // A function and not a record, so that first and last are looked up when the case runs,
        // after the pens have already changed places.
        std::function<const grid::Record*()> fila;
        Sentido sentido;
    };
    const std::vector<Caso> paradas = {
        { "a header", [&] { return t->child(0); }, Sentido::Abajo },
        { "the first pen up", [&] { return filasDeSeccion(*t, Seccion::Corrales)[0]; }, Sentido::Arriba },
        { "the last pen down", [&] { return filasDeSeccion(*t, Seccion::Corrales)[1]; }, Sentido::Abajo },
    };
    for (const Caso& k : paradas) {
        const QStringList ahora = nombres();
        report.clearSelection();
        report.select(report.rowOf(k.fila()));
        // A trip selected with it does not move either.
        report.select(report.rowOf(viajesDe(report)[2]));
        m = moverFilas(report, k.sentido);
        EXPECT_TRUE(m.detenida) << k.nombre;
        EXPECT_FALSE(m.cambio) << k.nombre;
        EXPECT_EQ(nombres(), ahora) << k.nombre;
        EXPECT_EQ(orden(), (std::vector<qint64> { a, b, c })) << k.nombre;
    }
}

TEST_F(TripOrder, ClosingStoresThePlacesOfTheListedTrips)
{
    seleccionar({ c });
    // Two steps take c from the third place to the first, giving c, a, b.
    moverFilas(report, Sentido::Arriba);
    moverFilas(report, Sentido::Arriba);
    const OrdenGuardado o = Guardar_Orden(f.conn(), report);
    ASSERT_TRUE(o.outcome.isOk());
    EXPECT_EQ(o.guardados, 3);
    EXPECT_EQ(o.fallidos, 0);
    EXPECT_EQ(guardado(c), 1);
    EXPECT_EQ(guardado(a), 2);
    EXPECT_EQ(guardado(b), 3);

    // Listed under a filter, shift 2's trips keep the places they hold; the others keep theirs.
    FiltrosViajes turno2;
    // Only b is in shift 2, so the list loaded next has one trip, whose stored place is 3.
    turno2.turno = QStringLiteral("2");
    cargar(turno2);
    ASSERT_EQ(orden(), (std::vector<qint64> { b }));
    EXPECT_EQ(Guardar_Orden(f.conn(), report).guardados, 1);
    // The place written is the one the trip carries, not its position in the list. Counting the
    // listed rows would give b a 1 and clash with c.
    EXPECT_EQ(guardado(b), 3);
    EXPECT_EQ(guardado(c), 1);
    EXPECT_EQ(guardado(a), 2);

    // An empty grid writes nothing.
    grid::GridModel vacio;
    // The model gets its columns but no records, the state of a list that holds no trips.
    columnasReport(vacio);
    const OrdenGuardado nada = Guardar_Orden(f.conn(), vacio);
    EXPECT_TRUE(nada.outcome.isOk());
    EXPECT_EQ(nada.guardados, 0);
    EXPECT_EQ(guardado(b), 3);
}

TEST_F(TripOrder, AFailingTripIsSkippedAndCounted)
{
    seleccionar({ c });
    moverFilas(report, Sentido::Arriba);
    // An SQLite trigger makes the update of b's place fail and lets the other trips through. ABORT
    // undoes the failing statement alone, so the updates made before it stand.
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE OF orden ON viajes WHEN old.id = %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
                               .arg(b));
    const qint64 antes = guardado(b);
    const OrdenGuardado o = Guardar_Orden(f.conn(), report);
    // A trip that cannot be written does not fail the whole command; it is reported through the
    // count instead.
    EXPECT_TRUE(o.outcome.isOk());
    EXPECT_EQ(o.guardados, 2);
    EXPECT_EQ(o.fallidos, 1);
    // The move gave a, c, b. The refused b stays at the 2 it had instead of going to 3, while c is
    // still written as 2.
    EXPECT_EQ(guardado(b), antes);
    EXPECT_EQ(guardado(c), 2);
    // The failed update must not leave a transaction open on the connection.
    EXPECT_FALSE(f.conn().inTransaction());
}

TEST_F(TripOrder, TheOrderSetIsTheOrderListedUntilChangedAndNewTripsFallInByHour)
{
    // Another trip at 20:00: d after c; moved above c and stored, they load as stored.
    const qint64 d
        = f.grabar({ f.viaje(f.recria, { { "2", 20 } }, QStringLiteral("200"), QStringLiteral("20:00")) })[0];
    cargar();
    ASSERT_EQ(orden(), (std::vector<qint64> { a, b, c, d }));
    seleccionar({ d });
    moverFilas(report, Sentido::Arriba);
    ASSERT_EQ(orden(), (std::vector<qint64> { a, b, d, c }));
    // The move is stored and the list then read anew, so the order checked next comes from the
    // table and not from the grid.
    ASSERT_TRUE(Guardar_Orden(f.conn(), report).outcome.isOk());
    cargar();
    EXPECT_EQ(orden(), (std::vector<qint64> { a, b, d, c }));
    // Across hours too: a 20:00 trip moved first stays first, and a close without a move
    // writes that order again.
    seleccionar({ d });
    moverFilas(report, Sentido::Arriba);
    moverFilas(report, Sentido::Arriba);
    ASSERT_EQ(orden(), (std::vector<qint64> { d, a, b, c }));
    ASSERT_TRUE(Guardar_Orden(f.conn(), report).outcome.isOk());
    cargar();
    // Storing straight after a load, with nothing moved, must write back the places just read.
    ASSERT_TRUE(Guardar_Orden(f.conn(), report).outcome.isOk());
    cargar();
    EXPECT_EQ(orden(), (std::vector<qint64> { d, a, b, c }));
    // A new 08:00 trip goes after the last trip that starts by 08:00, the 07:00 one.
    const qint64 e
        = f.grabar({ f.viaje(f.recria, { { "3", 20 } }, QStringLiteral("200"), QStringLiteral("08:00")) })[0];
    cargar();
    // Going down the stored order, d starts at 20:00 and does not count, a is the last trip at or
    // before 08:00, and e goes right after it. The trips moved by hand keep their order around it.
    EXPECT_EQ(orden(), (std::vector<qint64> { d, a, e, b, c }));
}
