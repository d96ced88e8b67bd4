// Feeds on the large sample feedlot: the feed screen's load with every feed's stock, the
// concentrate list with prices and stock, and a save of every feed at once.
#include "feeds/Alimentos.h"
#include "feeds/Concentrados.h"

#include "stock/Comprobar_Stock.h"

#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

const QString kKey = QStringLiteral("12345678");

// A private copy of the cached sample, so the runs never change the shared file.
struct Sample {
    Sample()
    {
        const sample::SampleOptions o;
        path = dir.filePath(QStringLiteral("feeds.db"));
        QFile::copy(sample::cachedSampleFile(o, kKey), path);
        db::OpenOptions oo;
        oo.key = kKey;
        conn = db::Connection::open(path, oo);
        hoy = o.lastDay;
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> conn;
    QDate hoy;
};

Sample& sample()
{
    static Sample s;
    return s;
}

void BM_FeedScreenLoad(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    stock::StockOptions o;
    const auto stockDe = [&o](db::Connection& cc, qint64 id) { return stock::stockAlimento(cc, id, o); };
    for (auto _ : state)
        benchmark::DoNotOptimize(feeds::Cargar_Alimentos(c, sample().hoy, stockDe));
}
BENCHMARK(BM_FeedScreenLoad)->Unit(benchmark::kMillisecond);

void BM_ConcentrateList(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    stock::StockOptions o;
    for (auto _ : state) {
        const db::Recordset rs
            = c.query(QStringLiteral("select id, adicionado, mezcla from alimentos where concentrado = true "
                                     "order by descripcion"));
        for (const auto& r : rs.rows()) {
            benchmark::DoNotOptimize(stock::stockConcentrado(c, r[0].toInt(), r[2].toBool(), o));
            benchmark::DoNotOptimize(feeds::Buscar_Det(c, r[0].toInt(), r[1].toDouble()));
        }
    }
}
BENCHMARK(BM_ConcentrateList)->Unit(benchmark::kMillisecond);

void BM_SaveAllFeeds(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const auto cargados = feeds::Cargar_Alimentos(c, sample().hoy, {});
    std::vector<feeds::AlimentoEditado> filas;
    for (const auto& a : cargados) {
        feeds::AlimentoEditado e;
        e.id = a.id;
        e.descripcion = a.descripcion;
        e.ms = a.ms == 0 && a.id != 1 ? 0.5 : a.ms;
        e.nutrientes = a.nutrientes;
        e.consumo = a.consumo;
        e.rigurosidad = a.rigurosidad;
        e.precio = a.precio;
        e.precioCambiado = true;
        filas.push_back(e);
    }
    for (auto _ : state) {
        c.begin(); // each run leaves the sample as it was
        benchmark::DoNotOptimize(feeds::Guardar_Alimentos(c, filas, sample().hoy));
        c.rollback();
    }
}
BENCHMARK(BM_SaveAllFeeds)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
