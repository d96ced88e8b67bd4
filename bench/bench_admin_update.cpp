// The update check's FTP work against the tests' FTP double: the listing of a folder of 500
// entries, the walk over 500 names, and the check against a host that accepts and never answers
// (bounded by the connection time-out).
#include "admin/ClassFTP.h"
#include "admin/VerificarActualizaciones.h"

#include "support/FtpDouble.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace vf;
using namespace vf::admin;

namespace {

void fill(test::FtpDouble& ftp)
{
    // The names run from VF1000.ex_ to VF1499.ex_, in the folder the listing benchmark enters.
    for (int i = 0; i < 500; ++i)
        ftp.addFile(QStringLiteral("/velmor"), QStringLiteral("VF%1.ex_").arg(1000 + i), 1 << 20);
}

void BM_ListarArchivos500(benchmark::State& state)
{
    test::FtpDouble ftp;
    fill(ftp);
    // Arg(1) runs with MLSD on in the double and Arg(0) with it off, which gives one time for each
    // setting.
    ftp.setMlsd(state.range(0) != 0);
    ClassFTP f;
    f.Servidor = ftp.host();
    f.Usuario = QStringLiteral("velmor");
    f.PassWord = QStringLiteral("clave");
    // SkipWithError does not leave the function: the lines below still run, but the timed loop
    // then makes no pass.
    if (!f.ConectarFtp({}))
        state.SkipWithError("no connection");
    ListaFtp lista;
    f.ListView = &lista;
    f.CambiarDirectorio(QStringLiteral("velmor"));
    f.GetDirectorioActual();
    for (auto _ : state) {
        f.ListarArchivos();
        benchmark::DoNotOptimize(lista.filas.size());
    }
    state.counters["filas"] = double(lista.filas.size());
}
BENCHMARK(BM_ListarArchivos500)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BuscarActualizaciones500(benchmark::State& state)
{
    std::vector<EntradaFtp> lista;
    // 7919 shares no factor with 500, so the products modulo 500 give each number once, out of
    // order: VF1000, VF1419, VF1338 and so on. The search therefore gets 500 distinct names that
    // are not sorted.
    for (int i = 0; i < 500; ++i)
        lista.push_back({ QStringLiteral("VF%1.ex_").arg(1000 + (i * 7919) % 500), false, {}, {} });
    for (auto _ : state)
        benchmark::DoNotOptimize(buscarActualizaciones(lista, QStringLiteral("VF"), 1000));
}
BENCHMARK(BM_BuscarActualizaciones500)->Unit(benchmark::kMicrosecond);

void BM_VerificarServidorMudo(benchmark::State& state)
{
    test::FtpDouble ftp;
    ftp.setSilent(true);
    startup::UpdateSettings u;
    u.Usuario_Actualizaciones = QStringLiteral("velmor");
    u.Clave_Actualizaciones = QStringLiteral("clave");
    u.Codigo_Actualizacion = QStringLiteral("VF");
    u.connectSeconds = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Verificar_Actualizaciones(QStringLiteral("Velmor"), ftp.host(), u, "1.0.0"));
}
// One pass per argument, because a pass can last as long as the time-out, 1 or 15 seconds; without
// a fixed count the library picks its own.
BENCHMARK(BM_VerificarServidorMudo)->Arg(1)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt's event handling needs an application object, so it is created before the benchmarks run
    // and outlives them.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
