/*
 * Checks that a report definition survives the way from the database into the editor and back.
 * Tests load with cargar(), save with guardar(), and compare the stored rows through the helpers
 * of DesignerFixture.h or readReport(). The round-trip tests first save a copy with "agregar", so
 * the rows compared were already written by the designer's own save. Others alter rows with direct
 * SQL, or block a table with a trigger, to see what is reported and what is left in the database.
 */
#include "report_designer/EditorReporte.h"

#include "DesignerFixture.h"
#include "support/ScriptedServices.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

namespace {

// A new fixture is built for each test, so changed rows and triggers don't reach the next one.
// Members are constructed in declaration order: the scripted services are in place before the
// feedlot and outlive it.
struct Editor : ::testing::Test {
    test::ScriptedServicesScope s;
    test::SmallFeedlot f;
    db::Connection& c() { return f.conn(); }

    // Without a list for avisos, a warning fails the test, so a caller that expects warnings has
    // to pass one. A failed load is recorded and gives an empty editor, and the test goes on.
    EditorReporte cargar(qint64 id, QStringList* avisos = nullptr)
    {
        const Result<CargaReporte> r = cargarEditor(c(), id);
        EXPECT_TRUE(r.isOk());
        if (!r)
            return {};
        if (avisos)
            *avisos = r->avisos;
        else
            EXPECT_TRUE(r->avisos.isEmpty()) << r->avisos.join(QLatin1Char('\n')).toStdString();
        return r->editor;
    }
    // For "modificar", sel is the definition to replace; for "sub" it is the parent. Returns the
    // stored id, or 0 after a recorded failure.
    qint64 guardar(const EditorReporte& e, const char* modo, qint64 sel = 0)
    {
        const Result<qint64> r = guardarReporte(c(), e, QString::fromLatin1(modo), sel);
        EXPECT_TRUE(r.isOk()) << r.outcome().text().toStdString() << r.outcome().error().description.toStdString();
        return r ? r.value() : 0;
    }
};

// The five tables' rows, in any order (a replaced definition's rows are written after the others).
QStringList filasOrdenadas(db::Connection& c)
{
    QStringList l = test::todasLasFilas(c);
    l.sort();
    return l;
}

} // namespace

TEST_F(Editor, LoadsEveryPartOfTheStoredDefinition)
{
    const EditorReporte e = cargar(f.ids().repDescargas);
    EXPECT_EQ(e.nombre, QStringLiteral("Descargas"));
    EXPECT_EQ(e.icono, 3);
    const OpcionEditor& o0 = e.opciones[0];
    EXPECT_EQ(o0.nombre, QStringLiteral("Por Corral"));
    EXPECT_EQ(o0.filtros[1].nombre, QStringLiteral("Corral:"));
    // The query's columns are split by the ending of their names: those marked with ', ^ or ~
    // become series, the others go to itemsOrd. posicion is the zero-based place in the query,
    // hence 1 for Corral and 2 for Kg'.
    ASSERT_EQ(o0.itemsOrd.size(), 2u); // Fecha, Corral
    EXPECT_EQ(o0.itemsOrd[1].posicion, 1);
    ASSERT_EQ(o0.series.size(), 3u); // Kg', Cab^, Viaje~
    EXPECT_EQ(o0.series[0].posicion, 2);
    EXPECT_EQ(o0.series[0].calculo, QStringLiteral("[Kg'] * 2"));
    EXPECT_FALSE(o0.series[0].seleccion);
    EXPECT_FALSE(o0.agrupar);
    // One entry for each of the five columns, even though agrupar is off.
    EXPECT_EQ(o0.agrupa.size(), 5u);
    EXPECT_TRUE(o0.agrupa[4].oculta);
    EXPECT_EQ(o0.ord, QString());
    EXPECT_EQ(o0.tipo, QString());

    const OpcionEditor& o1 = e.opciones[1];
    EXPECT_FALSE(o1.subSql.isEmpty());
    EXPECT_EQ(o1.ord, QStringLiteral("Fecha"));
    EXPECT_EQ(o1.tipo, QStringLiteral("Barras"));
    ASSERT_EQ(o1.series.size(), 1u);
    EXPECT_TRUE(o1.series[0].seleccion);
    EXPECT_TRUE(o1.agrupar);
    ASSERT_EQ(o1.agrupa.size(), 3u);
    EXPECT_TRUE(o1.agrupa[0].agrupa);
    // A grouping column loads as a tick with no operation; on saving, the tick is what gets stored
    // as the operation "agrupa".
    EXPECT_EQ(o1.agrupa[0].operacion, QString());
    EXPECT_EQ(o1.agrupa[2].operacion, QStringLiteral("Suma"));

    const OpcionEditor& o2 = e.opciones[2]; // no such option
    EXPECT_TRUE(o2.sql.isEmpty());
    EXPECT_TRUE(o2.series.empty());
    EXPECT_TRUE(o2.agrupa.empty());
    EXPECT_FALSE(o2.agrupar);
}

TEST_F(Editor, CaretColumnTickAndSumAndNullTipo)
{
    ReportDefinition d;
    d.nombre = QStringLiteral("Cabezas");
    ReportOption o;
    o.opcion = 0;
    // Descripcion is column 0 and cab^ column 1, so the only series gets posicion 1. The graficos
    // row naming cab^ is there for its tick, the totaliza row on field 1 for its "Suma".
    o.sql = QStringLiteral("SELECT Descripcion, Cabezas AS [cab^] FROM lectura_descarga");
    o.filtros[1] = { QStringLiteral("Corral"), QStringLiteral("Texto"), QStringLiteral("x"), {} };
    d.opciones = { o };
    d.graficos = { { 0, QStringLiteral("Lineas"), QStringLiteral("Y"), QStringLiteral("cab^") } };
    d.totaliza = { { 0, 1, QStringLiteral("cab^"), QStringLiteral("Suma") } };
    const qint64 id = f.addReporte(d);
    // Written past the store to get a real NULL. Tipo2 belongs to filtros[1], which must keep its
    // name and load the type as an empty string.
    c().execute(QStringLiteral("UPDATE detalle_reporte SET Tipo2 = NULL WHERE id = ?"), { id });

    const EditorReporte e = cargar(id);
    const OpcionEditor& o0 = e.opciones[0];
    ASSERT_EQ(o0.itemsOrd.size(), 1u);
    EXPECT_EQ(o0.itemsOrd[0].nombre, QStringLiteral("Descripcion"));
    ASSERT_EQ(o0.series.size(), 1u);
    EXPECT_EQ(o0.series[0].posicion, 1);
    EXPECT_TRUE(o0.series[0].seleccion);
    EXPECT_EQ(o0.series[0].calculo, QStringLiteral("Suma"));
    EXPECT_EQ(o0.tipo, QStringLiteral("Lineas"));
    EXPECT_EQ(o0.filtros[1].nombre, QStringLiteral("Corral"));
    EXPECT_EQ(o0.filtros[1].tipo, QString());
}

// An option query that does not prepare: the others load, the failing one is named, and its
// stored rows come back unchanged when the definition is saved as loaded.
TEST_F(Editor, AFailingOptionQueryLoadsWithTheOthersAndSavesUnchanged)
{
    const qint64 id = guardar(cargar(f.ids().repDescargas), "agregar");
    c().execute(QStringLiteral("UPDATE detalle_reporte SET SQLdb = 'SELEC roto' WHERE id = ? AND opcion = 0"), { id });
    const QStringList antes = filasOrdenadas(c());
    QStringList avisos;
    const EditorReporte e = cargar(id, &avisos);
    ASSERT_EQ(avisos.size(), 1);
    // The warning counts options from 1, so the stored opcion 0 appears as "Opcion 1".
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("Opcion 1"))) << avisos[0].toStdString();
    EXPECT_EQ(e.opciones[0].sql, QStringLiteral("SELEC roto"));
    EXPECT_EQ(e.opciones[1].series.size(), 1u);
    // The broken query yields no column names to rebuild the detail rows from, so the editor has
    // to carry the stored ones along; otherwise this save would lose them.
    guardar(e, "modificar", id);
    EXPECT_EQ(filasOrdenadas(c()), antes);
}

TEST_F(Editor, AnOptionOutsideTheTabsIsToldAndTheOthersLoad)
{
    const qint64 id = f.ids().repDescargas;
    // Moves the first option to a number without a tab: its tab must stay empty while option 1
    // loads as before.
    c().execute(QStringLiteral("UPDATE detalle_reporte SET opcion = 5 WHERE id = ? AND opcion = 0"), { id });
    QStringList avisos;
    const EditorReporte e = cargar(id, &avisos);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(e.opciones[0].sql.isEmpty());
    EXPECT_EQ(e.opciones[1].nombre, QStringLiteral("Por Dia"));
}

// Saved by the designer, loaded and saved unchanged: the five tables row for row as they were.
TEST_F(Editor, LoadAndSaveUnchangedKeepsEveryRow)
{
    const qint64 copia = guardar(cargar(f.ids().repDescargas), "agregar");
    const qint64 sub = guardar(cargar(f.ids().repRecetas), "sub", copia);
    const QStringList antes = filasOrdenadas(c());
    for (const qint64 id : { copia, sub }) {
        SCOPED_TRACE(id);
        // The id must stay the same, since the sub-report's Hijo points to copia.
        EXPECT_EQ(guardar(cargar(id), "modificar", id), id);
        EXPECT_EQ(filasOrdenadas(c()), antes);
    }
    // The sub-report was saved with its own id as sel, so its parent has to come through unchanged
    // rather than be taken from sel.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Hijo FROM reportes WHERE id = ?"), { sub }).toInt(), copia);
}

TEST_F(Editor, SaveEdgeCases)
{
    const qint64 reportes = c().scalar(QStringLiteral("SELECT count(*) FROM reportes")).toInt();
    EditorReporte e;
    const Result<qint64> sinNombre = guardarReporte(c(), e, QStringLiteral("agregar"), 0);
    ASSERT_TRUE(sinNombre.isRefused());
    EXPECT_EQ(sinNombre.outcome().text(), kNombreNulo);
    EXPECT_EQ(sinNombre.outcome().title(), kGuardarTitulo);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT count(*) FROM reportes")).toInt(), reportes);

    // Three empty queries: the reportes row alone; a name equal to another's is accepted.
    e.nombre = QStringLiteral("Descargas");
    // A name alone doesn't make an option: with an empty query nothing is written to
    // detalle_reporte.
    e.opciones[1].nombre = QStringLiteral("sin consulta");
    const qint64 vacio = guardar(e, "agregar");
    EXPECT_EQ(test::filasDe(c(), vacio), (QList<qint64> { 1, 0, 0, 0, 0 }));

    // Filters keep their slots; an empty operation is stored as "Suma"; sub takes the selected parent.
    e.opciones[0].sql = QStringLiteral("SELECT Descripcion, Kg_Real AS [Kg'] FROM lectura_descarga");
    e.opciones[0].filtros[0].nombre = QStringLiteral("uno");
    e.opciones[0].filtros[2].nombre = QStringLiteral("tres");
    // listar() builds the per-column lists from these names, so it has to run before agrupa[0] is
    // touched below.
    e.opciones[0].listar(listadoDe({ QStringLiteral("Descripcion"), QStringLiteral("Kg'") }));
    e.opciones[0].agrupar = true;
    e.opciones[0].agrupa[0].agrupa = true;
    const qint64 hijo = guardar(e, "sub", f.ids().repRecetas);
    EXPECT_EQ(
        c().scalar(QStringLiteral("SELECT Hijo FROM reportes WHERE id = ?"), { hijo }).toInt(), f.ids().repRecetas);
    const db::Recordset rs
        = c().query(QStringLiteral("SELECT Filtro1, Filtro2, Filtro3 FROM detalle_reporte WHERE id = ?"), { hijo });
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.row(0)[0].toString(), QStringLiteral("uno"));
    // The unused middle slot is kept; closing the gap would move "tres" into Filtro2.
    EXPECT_EQ(rs.row(0)[1].toString(), QString());
    EXPECT_EQ(rs.row(0)[2].toString(), QStringLiteral("tres"));
    const std::optional<ReportDefinition> d = readReport(c(), hijo);
    ASSERT_TRUE(d);
    // Descripcion is ticked and becomes "agrupa"; Kg' was given no operation and becomes "Suma".
    // Only Kg' is totalled, under its zero-based column 1.
    ASSERT_EQ(d->agrupa.size(), 2u);
    EXPECT_EQ(d->agrupa[0].operacion, QStringLiteral("agrupa"));
    EXPECT_EQ(d->agrupa[1].operacion, QStringLiteral("Suma"));
    ASSERT_EQ(d->totaliza.size(), 1u);
    EXPECT_EQ(d->totaliza[0].idCampo, 1);

    // Modificar replaces every detail row: an emptied option disappears.
    EditorReporte m = cargar(f.ids().repDescargas);
    // Emptying the query is enough to drop the option, though its name is still set.
    m.opciones[1].sql.clear();
    guardar(m, "modificar", f.ids().repDescargas);
    const std::optional<ReportDefinition> r = readReport(c(), f.ids().repDescargas);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->opciones.size(), 1u);
    EXPECT_EQ(r->opciones[0].opcion, 0);
}

TEST_F(Editor, AFailureMidwayStoresNothing)
{
    // Lets the save start and then fails it at the totals. Rows already written for the new
    // definition, or removed from the old one, must be restored.
    c().executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON detalle_reporte_totaliza "
                                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    const QStringList antes = test::todasLasFilas(c());
    const EditorReporte e = cargar(f.ids().repDescargas);
    for (const char* modo : { "agregar", "modificar" }) {
        SCOPED_TRACE(modo);
        // Called directly because guardar() expects success. A database error counts as failed,
        // unlike the missing name above, which is refused.
        const Result<qint64> r = guardarReporte(c(), e, QString::fromLatin1(modo), f.ids().repDescargas);
        EXPECT_TRUE(r.isFailed());
        EXPECT_EQ(test::todasLasFilas(c()), antes);
        // A transaction left open would also spill into the next mode of this loop.
        EXPECT_FALSE(c().inTransaction());
    }
}
