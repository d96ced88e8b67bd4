// The database layer against the raw SQLCipher C API, and encrypted against plain files:
// - one SELECT over 100,000 rows through the layer (translation cached) and through the C API
//   on the same encrypted file: the statement loop within 10 %, the recordset (what the screens'
//   loads use), alone and with every field read once, within 1.3x;
// - a grouped scan and an indexed sum over 1,000,000 rows, encrypted through the layer against
//   the same data in a plain file (aim: within 1.2x);
// - the page size: a full scan on a connection just opened and a two-UPDATE recount on an
//   encrypted file of 1 KB pages and one of 4 KB against a plain one of 4 KB (aims: reads
//   within 1.2x, writes within 1.3x for the 4 KB file).
// The *Ratio benchmarks time both sides in turn and report the ratio as a counter.
#include "audit/CargarDescargas.h"
#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/schema/ComprobarTablas.h"
#include "main_window/HomePanels.h"

#include "SampleDb.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace vf;

namespace {

const char* const kKey = "12345678";

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Fills "lecturas" with n rows through the C API (setup only).
void fill(sqlite3* db, int n)
{
    check(sqlite3_exec(db,
              "CREATE TABLE lecturas (id INTEGER PRIMARY KEY AUTOINCREMENT, fecha DATETIME, "
              "id_rodeo VARCHAR(255) COLLATE NOCASE, cabezas INTEGER, kg CURRENCY, nota VARCHAR(255) "
              "COLLATE NOCASE); BEGIN",
              nullptr, nullptr, nullptr),
        db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(
              db, "INSERT INTO lecturas (fecha, id_rodeo, cabezas, kg, nota) VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr),
        db);
    char rodeo[16];
    char nota[32];
    for (int i = 0; i < n; ++i) {
        snprintf(rodeo, sizeof rodeo, "%d", i % 120);
        snprintf(nota, sizeof nota, "lectura %d", i % 1000);
        sqlite3_bind_double(st, 1, 44000.0 + (i % 1500) + (i % 24) / 24.0);
        sqlite3_bind_text(st, 2, rodeo, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, 1 + i % 40);
        sqlite3_bind_double(st, 4, 250.0 + (i % 311) * 0.5);
        sqlite3_bind_text(st, 5, nota, -1, SQLITE_TRANSIENT);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(
        sqlite3_exec(db, "COMMIT; CREATE INDEX ix_lecturas_fecha ON lecturas (fecha)", nullptr, nullptr, nullptr), db);
}

sqlite3* openRaw(const QString& path, bool encrypted)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
    if (encrypted)
        check(sqlite3_key(db, kKey, int(strlen(kKey))), db);
    // The layer's page cache on both sides, so that what differs is the encryption. (With
    // SQLite's default 2 MB cache an unindexed GROUP BY runs faster on both files: the sorter
    // takes the cache size as its working memory and sorts in one large batch.)
    check(sqlite3_exec(db, "PRAGMA cache_size=-262144", nullptr, nullptr, nullptr), db);
    return db;
}

struct Files {
    QTemporaryDir dir;
    QString encrypted;
    QString plain;
};

Files& files(int rows)
{
    static std::map<int, std::unique_ptr<Files>> made;
    auto& f = made[rows];
    if (!f) {
        f = std::make_unique<Files>();
        f->encrypted = f->dir.filePath(QStringLiteral("enc.db"));
        f->plain = f->dir.filePath(QStringLiteral("plain.db"));
        for (bool enc : { true, false }) {
            sqlite3* db = openRaw(enc ? f->encrypted : f->plain, enc);
            fill(db, rows);
            sqlite3_close(db);
        }
    }
    return *f;
}

std::unique_ptr<db::Connection>& layer(int rows)
{
    static std::map<int, std::unique_ptr<db::Connection>> conns;
    auto& c = conns[rows];
    if (!c) {
        db::OpenOptions o;
        o.key = QString::fromLatin1(kKey);
        c = db::Connection::open(files(rows).encrypted, o);
    }
    return c;
}

sqlite3* raw(int rows, bool encrypted)
{
    static std::map<std::pair<int, bool>, sqlite3*> dbs;
    sqlite3*& db = dbs[{ rows, encrypted }];
    if (!db)
        db = openRaw(encrypted ? files(rows).encrypted : files(rows).plain, encrypted);
    return db;
}

// ---------------------------------------------------------------- layer against the C API

const char* const kSelect = "SELECT id, fecha, id_rodeo, cabezas, kg, nota FROM lecturas WHERE cabezas > 0";
constexpr int kSelectRows = 100000;

double selectRaw()
{
    sqlite3* db = raw(kSelectRows, true);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr), db);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += double(sqlite3_column_int64(st, 0)) + sqlite3_column_double(st, 1) + sqlite3_column_int64(st, 3)
            + sqlite3_column_double(st, 4);
        const QString r
            = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2));
        const QString n
            = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 5)), sqlite3_column_bytes(st, 5));
        sum += double(r.size() + n.size());
    }
    sqlite3_finalize(st);
    return sum;
}

double selectLayer()
{
    db::Statement st = layer(kSelectRows)->prepare(QString::fromLatin1(kSelect));
    double sum = 0;
    while (st.step()) {
        sum += double(st.columnInt(0)) + st.columnDouble(1) + double(st.columnInt(3)) + st.columnDouble(4);
        sum += double(st.columnText(2).size() + st.columnText(5).size());
    }
    return sum;
}

double selectRecordset()
{
    const db::Recordset rs = layer(kSelectRows)->query(QString::fromLatin1(kSelect));
    return double(rs.rowCount());
}

// What a screen's load does: the recordset, then every field read once as the raw loop reads it.
double selectRecordsetRead()
{
    const db::Recordset rs = layer(kSelectRows)->query(QString::fromLatin1(kSelect));
    double sum = 0;
    for (const db::Row& r : rs.rows()) {
        sum += double(r[0].toInt()) + r[1].toDouble() + double(r[3].toInt()) + r[4].toDouble();
        sum += double(r[2].toString().size() + r[5].toString().size());
    }
    return sum;
}

void BM_SelectRawCApi(benchmark::State& state)
{
    selectRaw(); // builds the file and warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(selectRaw());
}

void BM_SelectLayerStatement(benchmark::State& state)
{
    selectLayer(); // builds the file and warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(selectLayer());
}

void BM_SelectLayerRecordset(benchmark::State& state)
{
    selectRecordset(); // builds the file and warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(selectRecordset());
}

double seconds(const std::function<double()>& f, int times)
{
    double sink = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        sink += f();
    benchmark::DoNotOptimize(sink);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Alternates both sides so that neither runs on a warmer cache.
void ratio(benchmark::State& state, const std::function<double()>& base, const std::function<double()>& other)
{
    base();
    other();
    double b = 0, o = 0;
    for (auto _ : state) {
        b += seconds(base, 3);
        o += seconds(other, 3);
    }
    state.counters["base_ms"] = b * 1000 / (3.0 * double(state.iterations()));
    state.counters["other_ms"] = o * 1000 / (3.0 * double(state.iterations()));
    state.counters["ratio"] = o / b;
}

void BM_SelectRatioLayerOverRaw(benchmark::State& state)
{
    ratio(state, selectRaw, selectLayer);
}

void BM_SelectRatioRecordsetOverRaw(benchmark::State& state)
{
    ratio(state, selectRaw, selectRecordset);
}

void BM_SelectRatioRecordsetReadOverRaw(benchmark::State& state)
{
    ratio(state, selectRaw, selectRecordsetRead);
}

BENCHMARK(BM_SelectRawCApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLayerStatement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLayerRecordset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRatioLayerOverRaw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SelectRatioRecordsetOverRaw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SelectRatioRecordsetReadOverRaw)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---------------------------------------------------------------- encrypted against plain

constexpr int kBigRows = 1000000;
const char* const kGrouped = "SELECT id_rodeo, count(*), sum(kg), avg(cabezas) FROM lecturas GROUP BY id_rodeo";
const char* const kIndexedSum = "SELECT sum(kg), count(*) FROM lecturas WHERE fecha BETWEEN 44100 AND 44250";

double rawScalar(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        sum += sqlite3_column_double(st, 1);
    sqlite3_finalize(st);
    return sum;
}

double layerScalar(const char* sql)
{
    db::Statement st = layer(kBigRows)->prepare(QString::fromLatin1(sql));
    double sum = 0;
    while (st.step())
        sum += st.columnDouble(1);
    return sum;
}

void BM_GroupedScanEncryptedLayer(benchmark::State& state)
{
    layerScalar(kGrouped); // builds the file and warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(layerScalar(kGrouped));
}

void BM_GroupedScanEncryptedRaw(benchmark::State& state)
{
    rawScalar(raw(kBigRows, true), kGrouped);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawScalar(raw(kBigRows, true), kGrouped));
}

void BM_GroupedScanPlain(benchmark::State& state)
{
    rawScalar(raw(kBigRows, false), kGrouped); // builds the file and warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(rawScalar(raw(kBigRows, false), kGrouped));
}

void BM_IndexedSumEncryptedLayer(benchmark::State& state)
{
    layerScalar(kIndexedSum); // builds the file and warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(layerScalar(kIndexedSum));
}

void BM_IndexedSumPlain(benchmark::State& state)
{
    rawScalar(raw(kBigRows, false), kIndexedSum); // builds the file and warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(rawScalar(raw(kBigRows, false), kIndexedSum));
}

void BM_GroupedScanRatioEncryptedOverPlain(benchmark::State& state)
{
    ratio(
        state, [] { return rawScalar(raw(kBigRows, false), kGrouped); }, [] { return layerScalar(kGrouped); });
}

void BM_IndexedSumRatioEncryptedOverPlain(benchmark::State& state)
{
    ratio(
        state, [] { return rawScalar(raw(kBigRows, false), kIndexedSum); }, [] { return layerScalar(kIndexedSum); });
}

BENCHMARK(BM_GroupedScanEncryptedLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedScanEncryptedRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedScanPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexedSumEncryptedLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexedSumPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedScanRatioEncryptedOverPlain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_IndexedSumRatioEncryptedOverPlain)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---------------------------------------------------------------- page sizes

// The same rows in an encrypted file of 1 KB pages (an older installation's), one of 4 KB (a new
// one's) and a plain one of 4 KB, each opened through the C API with the layer's page cache.
constexpr int kPageRows = 300000;

struct PageFiles {
    QTemporaryDir dir;
    QString old1k, new4k, plain4k;
};

sqlite3* openPaged(const QString& path, bool encrypted, int pageSize)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
    const QByteArray size = QByteArray::number(pageSize);
    if (encrypted) {
        check(sqlite3_key(db, kKey, int(strlen(kKey))), db);
        check(sqlite3_exec(db, ("PRAGMA cipher_page_size=" + size).constData(), nullptr, nullptr, nullptr), db);
    } else {
        check(sqlite3_exec(db, ("PRAGMA page_size=" + size).constData(), nullptr, nullptr, nullptr), db);
    }
    check(sqlite3_exec(db, "PRAGMA cache_size=-262144", nullptr, nullptr, nullptr), db);
    return db;
}

PageFiles& pageFiles()
{
    static std::unique_ptr<PageFiles> f;
    if (!f) {
        f = std::make_unique<PageFiles>();
        f->old1k = f->dir.filePath(QStringLiteral("old1k.db"));
        f->new4k = f->dir.filePath(QStringLiteral("new4k.db"));
        f->plain4k = f->dir.filePath(QStringLiteral("plain4k.db"));
        const std::tuple<QString, bool, int> made[]
            = { { f->old1k, true, 1024 }, { f->new4k, true, 4096 }, { f->plain4k, false, 4096 } };
        for (const auto& [path, enc, size] : made) {
            sqlite3* db = openPaged(path, enc, size);
            fill(db, kPageRows);
            sqlite3_close(db);
        }
    }
    return *f;
}

double millisecondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A full scan on a connection just opened (its page cache empty, as at a screen's first open):
// the time of the scan alone, the key derivation left out.
double coldScan(const QString& path, bool encrypted, int pageSize)
{
    sqlite3* db = openPaged(path, encrypted, pageSize);
    check(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), db);
    double sink = 0;
    const double ms
        = millisecondsOf([&] { sink = rawScalar(db, "SELECT count(*), sum(kg) + sum(length(nota)) FROM lecturas"); });
    benchmark::DoNotOptimize(sink);
    sqlite3_close(db);
    return ms;
}

// A recount as the pens' is written: two UPDATEs over a tenth of the rows, committed.
double recount(sqlite3* db)
{
    return millisecondsOf([db] {
        check(sqlite3_exec(db,
                  "BEGIN; UPDATE lecturas SET cabezas = cabezas + 1 WHERE id % 10 = 0; "
                  "UPDATE lecturas SET kg = kg + 0.5 WHERE id % 10 = 0; COMMIT",
                  nullptr, nullptr, nullptr),
            db);
    });
}

// Runs the plain, the 4 KB and the 1 KB file in turn each time, so all three share the machine's
// state, and reports each one's time and the encrypted ones' ratios to the plain one.
void pageSizeRatios(benchmark::State& state, const std::function<double(int file)>& run)
{
    double ms[3] = { 0, 0, 0 };
    for (auto _ : state)
        for (int i = 0; i < 3; ++i)
            for (int file = 0; file < 3; ++file)
                ms[file] += run(file);
    const double runs = 3.0 * double(state.iterations());
    state.counters["plain4k_ms"] = ms[0] / runs;
    state.counters["enc4k_ms"] = ms[1] / runs;
    state.counters["enc1k_ms"] = ms[2] / runs;
    state.counters["enc4k_over_plain"] = ms[1] / ms[0];
    state.counters["enc1k_over_plain"] = ms[2] / ms[0];
}

struct PagedFile {
    QString path;
    bool encrypted;
    int pageSize;
};

std::vector<PagedFile> pagedFiles()
{
    PageFiles& f = pageFiles();
    return { { f.plain4k, false, 4096 }, { f.new4k, true, 4096 }, { f.old1k, true, 1024 } };
}

void BM_PageSizeRatiosColdScan(benchmark::State& state)
{
    const auto files = pagedFiles();
    pageSizeRatios(state, [&files](int i) {
        return coldScan(files[size_t(i)].path, files[size_t(i)].encrypted, files[size_t(i)].pageSize);
    });
}
BENCHMARK(BM_PageSizeRatiosColdScan)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PageSizeRatiosRecount(benchmark::State& state)
{
    std::vector<sqlite3*> dbs;
    for (const PagedFile& f : pagedFiles()) {
        dbs.push_back(openPaged(f.path, f.encrypted, f.pageSize));
        recount(dbs.back()); // warms its page cache
    }
    pageSizeRatios(state, [&dbs](int i) { return recount(dbs[size_t(i)]); });
    for (sqlite3* db : dbs)
        sqlite3_close(db);
}
BENCHMARK(BM_PageSizeRatiosRecount)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---------------------------------------------------------------- page sizes and WAL, on the sample

// The large sample in encrypted pages of 4, 8 and 16 KB, each with the rollback journal the
// program uses and in WAL mode, measured on the program's own operations, every configuration in
// turn each round so all share the machine's state:
// - reads: a connection just opened (empty page cache), the home panel's operator scores and the
//   discharge audit of the sample's last week;
// - small writes: 20 corrections of one load's kilos, each its own transaction, as the audit's;
// - a day of mixer readings (60 trips with their loads and discharges) in one transaction;
// - close and backup: the connection closed (WAL: its checkpoint) and the file copied, as the
//   close-time backup copies it.
// Counters: each operation's time over the 4 KB journal file's (the program's now).
struct StorageFile {
    QString path;
    int pageSize;
    bool wal;
    QString name;
};

struct StorageFiles {
    QTemporaryDir dir;
    std::vector<StorageFile> files;
    QDate lastDay;
};

StorageFiles& storageFiles()
{
    static std::unique_ptr<StorageFiles> f;
    if (f)
        return *f;
    f = std::make_unique<StorageFiles>();
    const vf::sample::SampleOptions o = vf::bench::sampleOptions();
    f->lastDay = o.lastDay;
    const QString source = vf::sample::cachedSampleFile(o, vf::bench::kSampleKey);
    for (int size : { 4096, 8192, 16384 }) {
        const QString path = f->dir.filePath(QStringLiteral("p%1.db").arg(size));
        if (size == 4096) {
            QFile::copy(source, path);
        } else {
            QFile(path).open(QIODevice::WriteOnly); // the attached copy must exist
            db::OpenOptions oo;
            oo.key = vf::bench::kSampleKey;
            oo.jetDialect = false;
            auto src = db::Connection::open(source, oo);
            src->executeNative(QStringLiteral("ATTACH DATABASE ? AS copia KEY ?"), { path, vf::bench::kSampleKey });
            src->executeNative(QStringLiteral("PRAGMA copia.cipher_page_size = %1").arg(size));
            src->queryNative(QStringLiteral("SELECT sqlcipher_export('copia')"));
            src->executeNative(QStringLiteral("DETACH DATABASE copia"));
        }
        for (bool wal : { false, true }) {
            StorageFile sf { path, size, wal, QStringLiteral("%1k_%2").arg(size / 1024).arg(wal ? "wal" : "journal") };
            if (wal) {
                sf.path = f->dir.filePath(QStringLiteral("p%1-wal.db").arg(size));
                QFile::copy(path, sf.path);
            }
            db::OpenOptions oo;
            oo.key = vf::bench::kSampleKey;
            oo.pageSize = size;
            auto c = db::Connection::open(sf.path, oo);
            vf::schema::Comprobar_Tablas(*c);
            if (wal)
                c->executeNative(QStringLiteral("PRAGMA journal_mode = WAL"));
            f->files.push_back(sf);
        }
    }
    return *f;
}

std::unique_ptr<db::Connection> openStorage(const StorageFile& f)
{
    db::OpenOptions oo;
    oo.key = vf::bench::kSampleKey;
    oo.pageSize = f.pageSize;
    return db::Connection::open(f.path, oo);
}

double storageReads(const StorageFile& f, const QDate& lastDay)
{
    auto c = openStorage(f);
    return millisecondsOf([&] {
        benchmark::DoNotOptimize(vf::mw::Buscar_Puntaje_OP(*c, lastDay.addDays(1)));
        vf::grid::GridModel g;
        vf::audit::FiltrosAuditoria filtros;
        filtros.hasta = lastDay;
        filtros.desde = lastDay.addDays(-6);
        benchmark::DoNotOptimize(vf::audit::DesCargas(*c, g, filtros, {}).lineas);
    });
}

double storageSmallWrites(db::Connection& c)
{
    const qint64 mod = c.scalar(QStringLiteral("select max(id_mod) from lectura_carga")).toInt();
    return millisecondsOf([&] {
        for (int i = 0; i < 20; ++i) {
            db::Transaction tx(c);
            c.executeNative(QStringLiteral("UPDATE lectura_carga SET Kg_Real = Kg_Real + ? WHERE id_mod = ?"),
                { i % 2 ? -1 : 1, mod - i / 2 });
            tx.commit();
        }
    });
}

double storageDayOfReadings(db::Connection& c, const QDate& day)
{
    return millisecondsOf([&] {
        db::Transaction tx(c);
        vf::bench::insertDayOfReadings(c, day);
        tx.commit();
    });
}

double storageCloseAndCopy(std::unique_ptr<db::Connection>& c, const StorageFile& f)
{
    const QString copy = f.path + QStringLiteral(".copia");
    const double ms = millisecondsOf([&] {
        c.reset();
        QFile::copy(f.path, copy);
    });
    QFile::remove(copy);
    return ms;
}

void BM_StorageRatiosOnProgramOperations(benchmark::State& state)
{
    StorageFiles& sf = storageFiles();
    const size_t n = sf.files.size();
    std::vector<std::array<double, 4>> ms(n, { 0, 0, 0, 0 });
    int day = 0;
    for (auto _ : state) {
        ++day;
        for (size_t i = 0; i < n; ++i) {
            const StorageFile& f = sf.files[i];
            ms[i][0] += storageReads(f, sf.lastDay);
            auto c = openStorage(f);
            ms[i][1] += storageSmallWrites(*c);
            ms[i][2] += storageDayOfReadings(*c, sf.lastDay.addDays(day));
            ms[i][3] += storageCloseAndCopy(c, f);
        }
    }
    const double runs = double(state.iterations());
    const char* const ops[] = { "reads", "writes", "day", "close_copy" };
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
            const std::string name = sf.files[i].name.toStdString() + "_" + ops[k];
            if (i == 0)
                state.counters[name + "_ms"] = ms[i][size_t(k)] / runs;
            else
                state.counters[name] = ms[i][size_t(k)] / ms[0][size_t(k)];
        }
}
BENCHMARK(BM_StorageRatiosOnProgramOperations)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
