// The Jet dialect: translation of the system's longest statements (uncached, then from the
// connection's cache), and one report query over 100,000 rows written in Jet SQL against the
// same query written by hand for SQLite.
#include "core/db/Connection.h"
#include "core/db/jet/JetTranslator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

using namespace vf;

namespace {

// The file is found beside this source through __FILE__, so the source tree must still be where it
// was compiled. Each non-blank line is one statement, read once and kept. A file that cannot be
// opened gives an empty list, which callers must test before taking an index modulo its size.
QStringList statements()
{
    static const QStringList list = [] {
        QFile f(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/jet_statements.txt")));
        QStringList out;
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    out << QString::fromUtf8(line);
        return out;
    }();
    return list;
}

void BM_TranslateUncached(benchmark::State& state)
{
    const QStringList qs = statements();
    if (qs.isEmpty()) {
        state.SkipWithError("bench/data/jet_statements.txt not found");
        return;
    }
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(db::jet::translate(qs[i++ % qs.size()]));
    state.SetLabel(QStringLiteral("%1 statements, time = one statement").arg(qs.size()).toStdString());
}
BENCHMARK(BM_TranslateUncached)->Unit(benchmark::kMicrosecond);

// dir is declared first so that it is destroyed last: the connection goes before the folder that
// holds its file is removed.
struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> c;
};

Bench& emptyDb()
{
    static Bench b = [] {
        Bench x;
        db::OpenOptions o;
        o.key = QStringLiteral("12345678");
        x.c = db::Connection::create(x.dir.filePath(QStringLiteral("jet.db")), o);
        return x;
    }();
    return b;
}

void BM_TranslateCached(benchmark::State& state)
{
    const QStringList qs = statements();
    if (qs.isEmpty()) {
        state.SkipWithError("bench/data/jet_statements.txt not found");
        return;
    }
    auto& c = *emptyDb().c;
    // One pass before timing fills the connection's cache, so the loop measures lookups rather
    // than first translations.
    for (const QString& q : qs)
        c.translate(q);
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.translate(qs[i++ % qs.size()]));
}
BENCHMARK(BM_TranslateCached)->Unit(benchmark::kMicrosecond);

// 100,000 batches over 50 pens.
Bench& reportDb()
{
    static Bench b = [] {
        Bench x;
        db::OpenOptions o;
        o.key = QStringLiteral("12345678");
        x.c = db::Connection::create(x.dir.filePath(QStringLiteral("report.db")), o);
        auto& c = *x.c;
        c.execute(QStringLiteral("create table rodeos (Id text(255) NOT NULL PRIMARY KEY, Descripcion text(255), "
                                 "activo yesno)"));
        c.execute(QStringLiteral("create table detalle (Id_Hac text(255), ID_det autoincrement NOT NULL PRIMARY KEY, "
                                 "sexo text(255), cabezas long default 0, Kg_Tot currency, N_tropa text(255), "
                                 "fecha datetime)"));
        // One transaction for all the rows; otherwise SQLite would commit each insert on its own
        // and the setup would take far longer.
        db::Transaction t(c);
        // Pens 0, 5, 10 and so on are inactive, so the report's filter on activo leaves 40 of the
        // 50.
        for (int p = 0; p < 50; ++p)
            c.execute(QStringLiteral("insert into rodeos values (?, ?, ?)"),
                { QString::number(p), QStringLiteral("Corral %1").arg(p), p % 5 != 0 });
        db::Statement st
            = c.prepare(QStringLiteral("insert into detalle (Id_Hac, sexo, cabezas, Kg_Tot, N_tropa, fecha) "
                                       "values (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < 100000; ++i) {
            // Row 100 is pen 0, "M", 1 head, 303 kg, batch 1014, date 45100. Dates run from 45000
            // to 45899 as day numbers, so the report's range, ending at 45657, leaves some rows
            // out.
            st.bindAll({ QString::number(i % 50), i % 3 ? QStringLiteral("M") : QStringLiteral("H"), 1 + i % 20,
                300.0 + i % 97, QString::number(1000 + i / 7), 45000.0 + i % 900 });
            st.execute();
            // SQLite refuses new values on a statement that has run until it is reset.
            st.reset();
        }
        t.commit();
        return x;
    }();
    return b;
}

const char* const kJetReport
    = "SELECT r.descripcion, Sum(d.cabezas) AS [Cabezas'], Sum(d.kg_tot) AS [Kilos'], "
      "Sum(iif(d.sexo = \"M\", d.cabezas, 0)) AS Machos, Sum(d.kg_tot) / Sum(d.cabezas) AS [Kg/Cab^] "
      "FROM detalle d, rodeos r WHERE r.id = d.id_hac AND d.fecha BETWEEN #03 15 2023# AND #12 31 2024# "
      "AND r.activo = true GROUP BY r.descripcion ORDER BY r.descripcion";
// This must ask the same as kJetReport for the times to compare: 45000 and 45657 are the day
// numbers of 15 March 2023 and 31 December 2024, true is matched as -1, and the cast keeps SQLite
// from dividing integer by integer, which would drop the decimals.
const char* const kSqliteReport = "SELECT r.descripcion, sum(d.cabezas) AS \"Cabezas'\", sum(d.kg_tot) AS \"Kilos'\", "
                                  "sum(CASE WHEN d.sexo = 'M' THEN d.cabezas ELSE 0 END) AS Machos, "
                                  "CAST(sum(d.kg_tot) AS REAL) / sum(d.cabezas) AS \"Kg/Cab^\" "
                                  "FROM detalle d, rodeos r WHERE r.id = d.id_hac AND d.fecha BETWEEN 45000 AND 45657 "
                                  "AND r.activo = -1 GROUP BY r.descripcion ORDER BY r.descripcion";

// A listing with & and Like, which become registered functions.
const char* const kJetListing = "SELECT d.n_tropa & ' - ' & r.descripcion AS lote, d.kg_tot FROM detalle d, rodeos r "
                                "WHERE r.id = d.id_hac AND r.descripcion LIKE 'corral 1*'";
// Jet's & takes null as empty text while || would make the whole result null, hence coalesce.
// SQLite's LIKE ignores ASCII case, so the pattern matches "Corral 1" and "Corral 10" to "Corral
// 19": 11 pens of 2,000 rows, 22,000 in all.
const char* const kSqliteListing
    = "SELECT coalesce(d.n_tropa, '') || ' - ' || coalesce(r.descripcion, '') AS lote, d.kg_tot FROM detalle d, "
      "rodeos r WHERE r.id = d.id_hac AND r.descripcion LIKE 'corral 1%'";

void runQuery(benchmark::State& state, const char* sql, bool jet)
{
    // The first call builds the data, here before timing starts. The row count is reported so that
    // the Jet and SQLite runs can be checked against each other.
    auto& c = *reportDb().c;
    const QString q = QString::fromUtf8(sql);
    int rows = 0;
    for (auto _ : state) {
        db::Recordset rs = jet ? c.query(q) : c.queryNative(q);
        rows = rs.rowCount();
        benchmark::DoNotOptimize(rs);
    }
    state.counters["rows"] = rows;
}

void BM_ReportJet(benchmark::State& s)
{
    runQuery(s, kJetReport, true);
}
void BM_ReportSqlite(benchmark::State& s)
{
    runQuery(s, kSqliteReport, false);
}
void BM_ListingJet(benchmark::State& s)
{
    runQuery(s, kJetListing, true);
}
void BM_ListingSqlite(benchmark::State& s)
{
    runQuery(s, kSqliteListing, false);
}
// Both queries in turn, so that load on the machine weighs on both alike.
void BM_ReportRatioJetOverSqlite(benchmark::State& state)
{
    auto& c = *reportDb().c;
    const QString jet = QString::fromUtf8(kJetReport);
    const QString native = QString::fromUtf8(kSqliteReport);
    // The braces matter: a duration<double> left without them starts with no defined value.
    std::chrono::duration<double> tj {}, tn {};
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            // t1 ends the Jet time and starts the SQLite time. With three iterations of five
            // pairs, the ratio rests on 15 runs of each; 1.2 would mean Jet took 20% longer.
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(c.query(jet).rowCount());
            const auto t1 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(c.queryNative(native).rowCount());
            tn += std::chrono::steady_clock::now() - t1;
            tj += t1 - t0;
        }
    }
    state.counters["ratio"] = tj.count() / tn.count();
    // The label shows the SQL the Jet report became, to set beside kSqliteReport.
    state.SetLabel(c.translate(jet).toStdString());
}

BENCHMARK(BM_ReportJet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingJet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportRatioJetOverSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
