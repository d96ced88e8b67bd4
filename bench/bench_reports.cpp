// Report runner on the large sample feedlot: opening a report to its columns and an option
// change, over the discharges of five years (prepared, never run).
#include "reports/CargarReporte.h"

#include "report_designer/ReportDefinition.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

struct Sample {
    Sample()
        : copy(QStringLiteral("reports.db"))
    {
        report_designer::ReportDefinition d;
        d.nombre = QStringLiteral("Descargas");
        const QString fecha = QStringLiteral("v.Fecha between #01 01 2024# and #01 31 2024#");
        report_designer::ReportOption o;
        o.nombre = QStringLiteral("Por Corral");
        o.sql = QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'], d.Cabezas AS [Cab^] "
                               "FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE ")
            + fecha + QStringLiteral(" AND d.Descripcion like 'C1' AND d.Kg_Real >= 5");
        o.filtros[0] = { QStringLiteral("Periodo"), QStringLiteral("Fecha"), fecha, {} };
        o.filtros[1] = { QStringLiteral("Corral:"), QStringLiteral("Texto"), QStringLiteral("d.Descripcion like 'C1'"),
            QStringLiteral("SELECT descripcion FROM Corral ORDER BY descripcion") };
        o.filtros[2] = { QStringLiteral("Kilos:"), QStringLiteral("Numerico"), QStringLiteral("d.Kg_Real >= 5"), {} };
        report_designer::ReportOption dia = o;
        dia.opcion = 1;
        dia.nombre = QStringLiteral("Por Dia");
        dia.sql
            = QStringLiteral("SELECT v.Fecha, Max(v.Fecha) AS Ultima, Sum(d.Kg_Real) AS [Kg'] FROM lectura_viajes v "
                             "INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE ")
            + fecha + QStringLiteral(" AND d.Descripcion like 'C1' AND d.Kg_Real >= 5 GROUP BY v.Fecha");
        d.opciones = { o, dia };
        d.agrupa = { { 1, QStringLiteral("Fecha"), QStringLiteral("agrupa") } };
        id = report_designer::writeReport(*copy.conn, d).value();
    }
    bench::SampleCopy copy;
    qint64 id = 0;
};

Sample& sample()
{
    static Sample s;
    return s;
}

void load(int opcion, benchmark::State& state)
{
    db::Connection& c = *sample().copy.conn;
    const QDate hasta = sample().copy.lastDay;
    for (auto _ : state) {
        const reports::OptionLoad l = reports::Cargar_Reporte(c, sample().id, {}, opcion, hasta.addDays(-7), hasta);
        auto cols = reports::columnasOpcion(c, l, hasta.addDays(-7), hasta);
        if (!l.outcome || !cols || cols->empty())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(cols);
    }
}

void BM_OpenReportToColumns(benchmark::State& state)
{
    load(0, state);
}
BENCHMARK(BM_OpenReportToColumns)->Unit(benchmark::kMillisecond);

void BM_OptionChange(benchmark::State& state)
{
    load(1, state);
}
BENCHMARK(BM_OptionChange)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
