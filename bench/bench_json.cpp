/*
 * Times Leer_Json on a made-up JSON array of about 1 MB, built before the timed loop. One
 * benchmark parses text already decoded, the other decodes the UTF-8 bytes on each pass as well,
 * so the gap between them is the cost of decoding. Both report throughput in UTF-8 bytes, which
 * keeps their figures comparable.
 */
#include "core/json/Json.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// A download reply as the service sends it: flat rows, every value a string.
QByteArray reply(qsizetype bytes)
{
    QByteArray out = "[";
    // The size is tested before each row, so the result passes the requested bytes by up to one
    // row and the closing bracket.
    for (int id = 1; out.size() < bytes; ++id) {
        if (id > 1)
            out += ',';
        // The minutes wrap and are padded to two digits: id 61 gives 06:01:00.
        out += QStringLiteral(R"({"id_viaje":"%1","id_cliente":"1042","fecha":"2024-03-15 06:%2:00",)"
                              R"("id_mixer":"3","operario":"José Núñez","receta":"Engorde \"A\" 2024",)"
                              R"("kg_prescriptos":"4520.50","kg_reales":"4498.00","observaciones":null})")
                   .arg(id)
                   .arg(id % 60, 2, 10, QLatin1Char('0'))
                   .toUtf8();
    }
    out += ']';
    return out;
}

void BM_LeerJson_1MB(benchmark::State& state)
{
    const QByteArray bytes = reply(1 << 20);
    const QString text = QString::fromUtf8(bytes);
    for (auto _ : state) {
        vf::json::Value v = vf::json::Leer_Json(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_LeerJson_1MB)->Unit(benchmark::kMillisecond);

// Decoding the UTF-8 body as the client does, then reading it.
void BM_DecodeAndRead_1MB(benchmark::State& state)
{
    const QByteArray bytes = reply(1 << 20);
    for (auto _ : state) {
        vf::json::Value v = vf::json::Leer_Json(QString::fromUtf8(bytes));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DecodeAndRead_1MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
