// Report designer on the large sample feedlot: the tree of 200 definitions (50 roots with three
// sub-reports each) read and laid into the tree grid, a paste of a definition with three
// options, their filters, chart, grouping and totals rows, a definition loaded into the editor
// as the arrow keys move through the tree, a test run of 100,000 rows into the test grid and
// the save of a full definition.
#include "report_designer/CargarReportes.h"
#include "report_designer/EditorReporte.h"
#include "report_designer/PegarReporte.h"
#include "report_designer/PruebaSql.h"
#include "report_designer/ReportDefinition.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

// Gives every option the same content, so one definition carries 12 filters, 6 chart rows, 9
// grouping rows and 9 totals rows. The parent link is left unset; a caller that wants a sub-report
// sets hijo before writing it.
report_designer::ReportDefinition definicion(const QString& nombre)
{
    report_designer::ReportDefinition d;
    d.nombre = nombre;
    d.icono = 5;
    for (int op = 0; op < 3; ++op) {
        report_designer::ReportOption o;
        o.opcion = op;
        o.nombre = QStringLiteral("Opcion %1").arg(op + 1);
        o.sql = QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'] FROM lectura_viajes v "
                               "INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE v.Fecha > #01 01 2024#");
        // Filters are assigned by index into slots that already exist; only the first four are
        // filled and the others keep their defaults.
        for (int k = 0; k < 4; ++k)
            o.filtros[size_t(k)] = { QStringLiteral("Filtro %1").arg(k + 1), QStringLiteral("Texto"),
                QStringLiteral("d.Descripcion like 'C%1'").arg(k), QStringLiteral("SELECT descripcion FROM Corral") };
        o.subSql = QStringLiteral("SELECT * FROM lectura_carga WHERE id_viaje = columna0");
        d.opciones.push_back(o);
        d.graficos.push_back({ op, QStringLiteral("Barras"), QStringLiteral("X"), QStringLiteral("Fecha") });
        d.graficos.push_back({ op, QStringLiteral("Barras"), QStringLiteral("Y"), QStringLiteral("Kg'") });
        // The captions must match the columns the option's SELECT returns, including the trailing
        // quote of Kg'.
        for (const char* c : { "Fecha", "Corral", "Kg'" }) {
            d.agrupa.push_back({ op, QString::fromLatin1(c), QStringLiteral("agrupa") });
            d.totaliza.push_back({ op, 0, QString::fromLatin1(c), QStringLiteral("Suma") });
        }
    }
    return d;
}

// Holds a database copy of its own, filled once. ids keeps the write order, each root followed by
// its three sub-reports, so root r sits at index 4 * r: root 2 is ids[8] and its sub-reports are
// ids[9] to ids[11].
struct Sample {
    Sample()
        : copy(QStringLiteral("report_designer.db"))
    {
        for (int r = 0; r < 50; ++r) {
            const qint64 root
                = report_designer::writeReport(*copy.conn, definicion(QStringLiteral("Reporte %1").arg(r))).value();
            // The first root is the one the paste benchmark copies on every pass.
            if (r == 0)
                marcado = root;
            ids.push_back(root);
            for (int s = 0; s < 3; ++s) {
                report_designer::ReportDefinition sub = definicion(QStringLiteral("Sub %1 %2").arg(r).arg(s));
                // The link needs the id that writeReport returned for the root, so the root has to
                // be written before its sub-reports.
                sub.hijo = root;
                ids.push_back(report_designer::writeReport(*copy.conn, sub).value());
            }
        }
    }
    // Declared first so that the copy is open before the constructor body writes through its
    // connection.
    bench::SampleCopy copy;
    qint64 marcado = 0;
    std::vector<qint64> ids;
};

Sample& sample()
{
    // Built at the first call and shared by the benchmarks of this program. Each calls sample()
    // before its loop, so the setup stays out of the measured time, but what one benchmark leaves
    // in the database is seen by those after it.
    static Sample s;
    return s;
}

void BM_TreeOf200Definitions(benchmark::State& state)
{
    Sample& s = sample();
    for (auto _ : state) {
        // A new model on each pass means the tree is always filled from empty; building and
        // destroying it is part of the time.
        grid::GridModel tree;
        const auto rows = report_designer::leerArbolReportes(*s.copy.conn);
        if (!rows) {
            // SkipWithError only marks the run as failed and does not leave the function, hence
            // the return before rows.value() is used.
            state.SkipWithError("tree failed");
            return;
        }
        report_designer::llenarArbol(tree, rows.value(), false);
        benchmark::DoNotOptimize(tree.rowCount());
    }
}
BENCHMARK(BM_TreeOf200Definitions)->Unit(benchmark::kMillisecond);

void BM_PasteDefinitionWithThreeOptions(benchmark::State& state)
{
    Sample& s = sample();
    for (auto _ : state) {
        const Result<qint64> id = report_designer::Pegar(*s.copy.conn, s.marcado, 0);
        if (!id) {
            state.SkipWithError("paste failed");
            return;
        }
        // The clean-up is kept out of the time. Without it each pass would leave one more
        // definition, and the tables would grow while they are being measured.
        state.PauseTiming();
        s.copy.conn->execute(QStringLiteral("DELETE FROM reportes WHERE id = ?"), { id.value() });
        // The four detail tables are keyed by the same id as reportes. A table name cannot be a
        // bound parameter, so it is joined into the text from this fixed list.
        for (const char* t :
            { "detalle_reporte", "detalle_reporte_grafico", "detalle_reporte_agrupa", "detalle_reporte_totaliza" })
            s.copy.conn->execute(
                QStringLiteral("DELETE FROM ") + QLatin1String(t) + QStringLiteral(" WHERE id = ?"), { id.value() });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteDefinitionWithThreeOptions)->Unit(benchmark::kMillisecond);

// One arrow key: the next of 100 definitions into the editor, its columns listed by prepare.
void BM_LoadDefinitionIntoEditor(benchmark::State& state)
{
    Sample& s = sample();
    size_t k = 0;
    for (auto _ : state) {
        // Cycles through the first 100 ids, which are 25 roots with their three sub-reports each;
        // pass 101 starts again at ids[0].
        const auto r = report_designer::cargarEditor(*s.copy.conn, s.ids[k++ % 100]);
        // A load that gives warnings counts as a failure too, so the time covers only definitions
        // that load without them.
        if (!r || !r->avisos.isEmpty()) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(r->editor.opciones[2].agrupa.size());
    }
}
BENCHMARK(BM_LoadDefinitionIntoEditor)->Unit(benchmark::kMillisecond);

// "Probar..." on 100,000 discharge rows, streamed into the grid with their footer totals.
void BM_TestRunOf100000Rows(benchmark::State& state)
{
    Sample& s = sample();
    const QString sql
        = QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'], d.Cabezas AS [Cab'] "
                         "FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id LIMIT 100000");
    for (auto _ : state) {
        grid::GridModel m;
        const auto r = report_designer::Listar_Reporte(
            *s.copy.conn, sql, {},
            [&](const QStringList& columnas) {
                // The position of a column is also its key, and the row callback below stores each
                // cell under the same number. The two loops must keep the same numbering.
                for (int i = 0; i < columnas.size(); ++i)
                    m.addColumn(i, columnas[i], 100);
                m.populate();
            },
            [&](const std::vector<QVariant>& celdas) {
                grid::Record& rec = m.addRecord();
                for (size_t i = 0; i < celdas.size(); ++i)
                    rec.set(int(i), celdas[i]);
            });
        // Called again because the first populate ran when the model had columns but no records
        // from this run.
        m.populate();
        // The exact count makes a sample with fewer discharges fail instead of reporting the time
        // of a smaller run. The test of r comes first because r->filas needs a result.
        if (!r || r->filas != 100000) {
            state.SkipWithError("run failed");
            return;
        }
        benchmark::DoNotOptimize(r->pies.size());
    }
}
BENCHMARK(BM_TestRunOf100000Rows)->Unit(benchmark::kMillisecond);

// "Guardar Reporte" in "modificar": three options, thirty filters, twenty totals rows.
void BM_SaveFullDefinition(benchmark::State& state)
{
    Sample& s = sample();
    // The editor state is filled once, before the loop, so only guardarReporte is timed.
    report_designer::EditorReporte e;
    e.nombre = QStringLiteral("Completo");
    e.icono = 7;
    for (int op = 0; op < 3; ++op) {
        report_designer::OpcionEditor& o = e.opciones[size_t(op)];
        o.nombre = QStringLiteral("Opcion %1").arg(op + 1);
        o.sql = QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'] FROM lectura_viajes v "
                               "INNER JOIN lectura_descarga d ON d.id_viaje = v.id");
        o.subSql = QStringLiteral("SELECT * FROM lectura_carga WHERE id_viaje = columna0");
        for (int k = 0; k < 10; ++k)
            o.filtros[size_t(k)] = { QStringLiteral("Filtro %1").arg(k + 1), QStringLiteral("Texto"),
                QStringLiteral("d.Descripcion like 'C%1'").arg(k), QStringLiteral("SELECT descripcion FROM Corral") };
        o.ord = QStringLiteral("Fecha");
        o.tipo = QStringLiteral("Barras");
        // Options 0 and 1 get seven series and option 2 gets six, which makes the twenty totals
        // rows: 7 + 7 + 6.
        for (int y = 0; y < (op == 2 ? 6 : 7); ++y)
            o.series.push_back({ y + 1, QStringLiteral("Serie%1'").arg(y), y % 2 == 0, QStringLiteral("Suma") });
        o.agrupar = true;
        // The comparison with 'F' is true for Fecha alone, so that flag is set on one of the three
        // columns.
        for (const char* c : { "Fecha", "Corral", "Kg'" })
            o.agrupa.push_back({ { QString::fromLatin1(c), false, false }, c[0] == 'F', QStringLiteral("Suma") });
    }
    // Every pass saves under the id of the last sub-report written. The editor benchmark reads
    // only the first 100 ids, so it does not meet the changed definition.
    const qint64 id = s.ids.back();
    for (auto _ : state) {
        const Result<qint64> r = report_designer::guardarReporte(*s.copy.conn, e, QStringLiteral("modificar"), id);
        if (!r) {
            state.SkipWithError("save failed");
            return;
        }
    }
}
BENCHMARK(BM_SaveFullDefinition)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
