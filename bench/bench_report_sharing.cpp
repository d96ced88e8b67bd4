// Report sharing against the cloud double over loopback (web mode): the list of 200 shared
// roots with two sub-reports each (one query per root), the upload of a report with three
// options and two sub-reports, and the download of ten reports with two sub-reports each into
// the large sample feedlot. The counter "ms_per_request" is the mean time of one request.
#include "report_designer/ReportDefinition.h"
#include "report_sharing/Compartir.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"

#include "SampleDb.h"

#ifdef VF_BENCH_CLOUD
#include "support/cloud/CloudDouble.h"
#endif

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

#ifdef VF_BENCH_CLOUD

// One local database for the upload and the download, opened at the first call; the list benchmark
// works on the cloud double alone and does not need it.
bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("report_sharing.db"));
    return s;
}

// `raices` shared roots of account 8, each with two sub-reports and one option per report.
void compartir(test::CloudDouble& nube, int raices)
{
    std::vector<QVariantList> reportes, detalle;
    for (int i = 1; i <= raices; ++i) {
        // The last value is the parent: empty for a root, the root's id as text for a sub-report.
        reportes.push_back({ 8, i, QStringLiteral("Reporte %1").arg(i), QStringLiteral("4"), QString() });
        detalle.push_back({ 8, i, 0, QStringLiteral("Todo"), QStringLiteral("SELECT * FROM corrales") });
        for (int k = 0; k < 2; ++k) {
            // Keeps sub-report ids clear of the root ids and of each other: root 1 gets 100010 and
            // 100011, root 200 gets 102000 and 102001.
            const int sub = 100000 + i * 10 + k;
            reportes.push_back({ 8, sub, QStringLiteral("Sub %1").arg(k), QStringLiteral("6"), QString::number(i) });
            detalle.push_back({ 8, sub, 0, QStringLiteral("Todo"), QStringLiteral("SELECT 1") });
        }
    }
    nube.cargar(QStringLiteral("reportes"), reportes, test::CloudDouble::Base::Compartida);
    nube.cargar(QStringLiteral("detalle_reporte"), detalle, test::CloudDouble::Base::Compartida);
}

// Expects ms to be the total over all passes and the double's request log to hold only the
// requests of the loop. With 3 passes, 600 requests and 1200 ms, n is 200, a pass takes 400 ms and
// a request 2 ms. An empty log gives 0 instead of a division by zero.
void porPeticion(benchmark::State& state, test::CloudDouble& nube, double ms)
{
    const double n = double(nube.peticiones().size()) / double(state.iterations());
    state.counters["requests"] = n;
    state.counters["ms_per_request"] = n > 0 ? ms / double(state.iterations()) / n : 0;
}

void BM_ListaCompartidos(benchmark::State& state)
{
    test::CloudDouble nube;
    // Account 7 does the reading, while the shared reports belong to account 8.
    nube.agregarCuenta(7, QStringLiteral("clave"), QStringLiteral("Velmor SA"));
    nube.agregarCuenta(8, QStringLiteral("otra"), QStringLiteral("La Pampa SRL"));
    compartir(nube, 200);
    const cloud::Ajustes_Nube a = nube.ajustesWeb(7, QStringLiteral("clave"));
    // Empties the log just before the loop, since porPeticion divides everything in it by the
    // number of passes.
    nube.limpiarPeticiones();
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Created inside the timed part, so each pass includes the cost of setting up its own
        // query object.
        cloud::Consulta_Nube c(a);
        const auto r = report_sharing::Leer_Compartidos(c);
        ms += double(t.nsecsElapsed()) / 1e6;
        if (!r.isOk() || r.value().size() != 200)
            state.SkipWithError("list failed");
    }
    porPeticion(state, nube, ms);
}
BENCHMARK(BM_ListaCompartidos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SubirReporte(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    report_designer::ReportDefinition d;
    d.nombre = QStringLiteral("Compartido");
    for (int o = 0; o < 3; ++o)
        d.opciones.push_back(
            { .opcion = o, .nombre = QStringLiteral("Op%1").arg(o), .sql = QStringLiteral("SELECT 1") });
    d.graficos.push_back({ 0, QStringLiteral("Barras"), QStringLiteral("X"), QStringLiteral("Corral") });
    const qint64 raiz = report_designer::writeReport(c, d).value();
    // The same definition is reused: once hijo holds the root's id, the two writes below store two
    // sub-reports with the root's content. Their ids are not kept, as the upload is given only the
    // root's.
    d.hijo = raiz;
    report_designer::writeReport(c, d);
    report_designer::writeReport(c, d);
    test::CloudDouble nube;
    nube.agregarCuenta(7, QStringLiteral("clave"));
    const cloud::Ajustes_Nube a = nube.ajustesWeb(7, QStringLiteral("clave"));
    nube.limpiarPeticiones();
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        cloud::Consulta_Nube n(a);
        if (!report_sharing::Subir_Reporte(n, c, raiz).isOk())
            state.SkipWithError("upload failed");
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    porPeticion(state, nube, ms);
}
BENCHMARK(BM_SubirReporte)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DescargarDiez(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    test::CloudDouble nube;
    nube.agregarCuenta(7, QStringLiteral("clave"));
    nube.agregarCuenta(8, QStringLiteral("otra"), QStringLiteral("La Pampa SRL"));
    compartir(nube, 10);
    const cloud::Ajustes_Nube a = nube.ajustesWeb(7, QStringLiteral("clave"));
    std::vector<report_sharing::Marcado> m;
    // The ids and the account must match what compartir loaded, roots 1 to 10 of account 8, here
    // passed as text.
    for (int i = 1; i <= 10; ++i)
        m.push_back({ QString::number(i), QStringLiteral("8"), QStringLiteral("La Pampa SRL") });
    nube.limpiarPeticiones();
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        cloud::Consulta_Nube n(a);
        const auto r = report_sharing::Descargar_Reportes(n, c, m);
        ms += double(t.nsecsElapsed()) / 1e6;
        // Counts the marked roots, not the 30 reports including sub-reports. Nothing is deleted
        // between passes, so a repeated download has to come back as ten new ones again.
        if (r.nuevos.size() != 10)
            state.SkipWithError("download failed");
    }
    porPeticion(state, nube, ms);
}
BENCHMARK(BM_DescargarDiez)->Unit(benchmark::kMillisecond)->Iterations(3);

#endif

} // namespace

// Stays outside the condition, so a build without VF_BENCH_CLOUD still links, with no benchmark
// registered here.
BENCHMARK_MAIN();
