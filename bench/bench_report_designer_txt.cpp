// Report definition text files on the large sample feedlot: the export of 200 definitions with
// three options each (filters with multi-line load queries) and the import of that file, one
// transaction a definition.
#include "report_designer/DefinicionReporteTxt.h"
#include "report_designer/ReportDefinition.h"

#include "core/db/Connection.h"

#include "SampleDb.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

// The number varies only the name and the icon, which wraps to stay within 0 to 80: definition 80
// gets 80, 81 gets 0 and 199 gets 37. Accented letters and line breaks inside the queries make the
// text file carry both within its values.
report_designer::ReportDefinition definicion(int n)
{
    report_designer::ReportDefinition d;
    d.nombre = QStringLiteral("Reporte de Señal %1").arg(n);
    d.icono = n % 81;
    for (int op = 0; op < 3; ++op) {
        report_designer::ReportOption o;
        o.opcion = op;
        o.nombre = QStringLiteral("Opción %1").arg(op + 1);
        o.sql = QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'] FROM lectura_viajes v\r\n"
                               "INNER JOIN lectura_descarga d ON d.id_viaje = v.id\r\n"
                               "WHERE v.Fecha between #01 01 2024# and #12 31 2024# AND d.Descripcion like 'C1'");
        for (int k = 0; k < 4; ++k)
            o.filtros[size_t(k)] = { QStringLiteral("Filtro %1").arg(k + 1), QStringLiteral("Texto"),
                QStringLiteral("d.Descripcion like 'C%1'").arg(k),
                QStringLiteral("SELECT descripcion\r\nFROM Corral\r\nORDER BY descripcion") };
        d.opciones.push_back(o);
    }
    return d;
}

struct Sample {
    Sample()
        : copy(QStringLiteral("report_designer_txt.db"))
    {
        for (int r = 0; r < 200; ++r)
            ids.push_back(report_designer::writeReport(*copy.conn, definicion(r)).value());
        // The import input is produced here, after ids is complete, so the import benchmark also
        // works when it is run alone.
        archivo = copy.dir.filePath(QStringLiteral("definiciones.txt"));
        report_designer::exportarDefiniciones(*copy.conn, ids, archivo);
    }
    bench::SampleCopy copy;
    std::vector<qint64> ids;
    QString archivo;
};

Sample& sample()
{
    static Sample s;
    return s;
}

void BM_Export200Definitions(benchmark::State& state)
{
    Sample& s = sample();
    // A separate file, so that the export passes never overwrite the one the import reads.
    const QString ruta = s.copy.dir.filePath(QStringLiteral("exportado.txt"));
    for (auto _ : state) {
        if (!report_designer::exportarDefiniciones(*s.copy.conn, s.ids, ruta)) {
            state.SkipWithError("export failed");
            return;
        }
    }
    // Read after the loop, so it is the size of the file left by the last pass, not a sum over
    // passes.
    state.counters["bytes"] = double(QFile(ruta).size());
}
BENCHMARK(BM_Export200Definitions)->Unit(benchmark::kMillisecond);

void BM_Import200Definitions(benchmark::State& state)
{
    Sample& s = sample();
    for (auto _ : state) {
        const report_designer::Importacion r = report_designer::importarDefiniciones(*s.copy.conn, s.archivo);
        // Both checks are needed: the outcome has to be good and all 200 definitions must have
        // received an id.
        if (!r.outcome || r.ids.size() != 200) {
            state.SkipWithError("import failed");
            return;
        }
        state.PauseTiming();
        // Removes what the pass imported and keeps the sample's own definitions, which relies on
        // new ids being higher than the last one written in Sample. Two tables are enough because
        // definicion adds no chart, grouping or totals rows.
        for (const char* t : { "reportes", "detalle_reporte" })
            s.copy.conn->execute(
                QStringLiteral("DELETE FROM ") + QLatin1String(t) + QStringLiteral(" WHERE id > ?"), { s.ids.back() });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import200Definitions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
