// Users and profiles on the large sample feedlot: the rights and the ribbon of a profile with 150
// restrictions, its search, "Ver Todos" over 1,000 users, and the replacement of 200 operators
// (the backup before it apart); the backup at close; the settings dialog's opening and its "Grabar";
// the notes window over 10,000 notes: the filter at a key release and the default range's load;
// the maintenance window's cabinet of the database file with and without its progress count,
// and the restore of that file into the database's folder (extraction, check, rename, reopen).
// The archive of all but the sample's last year: the ".ZL" copy and its decompression, the
// carry-over voucher, the purge, the compaction, and the opening of a copy.
#include "admin/Archivar.h"
#include "admin/ArchivoZL.h"
#include "admin/BackupAlCerrar.h"
#include "admin/Compactar.h"
#include "admin/ImportarOperarios.h"
#include "admin/Mantenimiento.h"
#include "admin/Notas.h"
#include "admin/Perfiles.h"
#include "admin/RealizarBackup.h"
#include "admin/RespaldoCab.h"
#include "admin/Tablero.h"
#include "admin/Usuarios.h"
#include "admin/ui/FrmNotas.h"
#include "admin/ui/FrmTablero.h"

#include "main_window/HomePanels.h"
#include "main_window/RibbonModel.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"
#include "core/schema/SampleFeedlot.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/Rights.h"
#include "core/startup/SharedSettings.h"
#include "stock/ComprobanteStock.h"

#include "SampleDb.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

constexpr qint64 kPerfil = 9;

// The sample with a profile restricting 150 rows (every command and entry of the ribbon, the
// application menu, and old rows whose commands are gone) and 1,000 users.
void prepare(db::Connection& c)
{
    admin::Perfil p { kPerfil, QStringLiteral("Playero"), {} };
    for (const admin::MenuInicial& m : admin::menusIniciales(c).menus)
        for (const admin::FilaMenu& f : admin::detalleMenu(c, m))
            if (p.restringidos.size() < 150)
                p.restringidos.push_back(f);
    for (qint64 viejo = 1000; p.restringidos.size() < 150; ++viejo)
        p.restringidos.push_back({ viejo, 0, {}, 0, {} });
    if (!admin::Grabar_Perfil(c, p, true))
        qFatal("the profile was not saved");
    db::Transaction t(c);
    const int users = int(c.scalar(QStringLiteral("select count(*) from usuario")).toInt());
    for (int i = users; i < 1000; ++i)
        schema::insert(c, QStringLiteral("usuario"),
            { { QStringLiteral("tipo"), i % 3 == 0 ? kPerfil : 1 },
                { QStringLiteral("apellido"), QStringLiteral("Apellido %1").arg(i, 4, 10, QLatin1Char('0')) },
                { QStringLiteral("nombre"), QStringLiteral("Nombre") }, { QStringLiteral("dni"), 30000000 + i },
                { QStringLiteral("nick"), QStringLiteral("usuario%1").arg(i) },
                { QStringLiteral("clave"), QStringLiteral("x") }, { QStringLiteral("operario"), false } });
    t.commit();
}

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("admin.db"));
    static const bool prepared = (prepare(*s.conn), true);
    (void)prepared;
    return s;
}

void BM_RightsAndRibbon150(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state) {
        const Rights r = Rights::load(c, kPerfil);
        benchmark::DoNotOptimize(mw::CreateRibbonBar(&c, r, true));
    }
}
BENCHMARK(BM_RightsAndRibbon150)->Unit(benchmark::kMillisecond);

void BM_ProfileSearch150(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state)
        benchmark::DoNotOptimize(admin::Buscar_Perfil(c, kPerfil));
}
BENCHMARK(BM_ProfileSearch150)->Unit(benchmark::kMillisecond);

void BM_VerTodos1000Users(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    for (auto _ : state)
        benchmark::DoNotOptimize(admin::Listar_Usuarios(c));
}
BENCHMARK(BM_VerTodos1000Users)->Unit(benchmark::kMillisecond);

void BM_ReplaceOperators200(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    std::vector<admin::OperarioNube> operarios;
    for (int i = 0; i < 200; ++i)
        operarios.push_back({ 500000 + i, QStringLiteral("op%1").arg(i), QStringLiteral("%1").arg(1000 + i),
            QStringLiteral("Operario %1").arg(i) });
    for (auto _ : state)
        admin::Reemplazar_Operarios(c, operarios);
}
BENCHMARK(BM_ReplaceOperators200)->Unit(benchmark::kMillisecond);

// The backup the import takes first: the day's cabinet and the compaction.
void BM_BackupBeforeTheImport(benchmark::State& state)
{
    static bench::SampleCopy copy(QStringLiteral("respaldo.db"));
    session().rutaBase = copy.path;
    session().dataFolder = copy.dir.path();
    session().setConexionBase(std::move(copy.conn));
    for (auto _ : state) {
        const admin::RespaldoResultado r = admin::Respaldar_Base(session(), copy.dir.path(), true);
        if (!r.outcome)
            state.SkipWithError("the backup failed");
    }
    copy.conn = session().takeConexionBase();
}
BENCHMARK(BM_BackupBeforeTheImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// The close of the main window with the backup due: the due check, the print rows, the cabinet,
// the compaction and the next date. Target: < 8 s at five years (it took 16-22 s).
void backupAtClose(
    benchmark::State& state, const QString& path, const QString& folder, std::unique_ptr<db::Connection>& conn)
{
    session().rutaBase = path;
    session().dataFolder = folder;
    session().setConexionBase(std::move(conn));
    SharedSettings settings;
    settings.Backup_Automatico = true;
    settings.Dias_Backup = 7;
    for (auto _ : state) {
        admin::Programar_Backup(session().db(), vf::today(), folder);
        if (!admin::Backup_Al_Cerrar(session(), settings))
            state.SkipWithError("the backup failed");
    }
    state.counters["base_MB"] = double(QFileInfo(path).size()) / 1e6;
    conn = session().takeConexionBase();
}

void BM_BackupAtClose(benchmark::State& state)
{
    static bench::SampleCopy copy(QStringLiteral("cierre.db"));
    backupAtClose(state, copy.path, copy.dir.path(), copy.conn);
}
BENCHMARK(BM_BackupAtClose)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A private copy of a larger sample, generated once into the temporary folder (1-2 GB: delete
// it when done).
struct LargerSample {
    explicit LargerSample(const sample::SampleOptions& o)
    {
        path = dir.filePath(QStringLiteral("grande.db"));
        QFile::copy(sample::cachedSampleFile(o, bench::kSampleKey), path);
        db::OpenOptions oo;
        oo.key = bench::kSampleKey;
        conn = db::Connection::open(path, oo);
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> conn;
};

// Ten years: target < 16 s (twice the five years' target; it took 30 s).
void BM_BackupAtClose10Years(benchmark::State& state)
{
    static LargerSample s([] {
        sample::SampleOptions o;
        o.years = 10;
        return o;
    }());
    backupAtClose(state, s.path, s.dir.path(), s.conn);
}
BENCHMARK(BM_BackupAtClose10Years)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Five years of a feedlot four times as large (800 pens, 200,000 head): target < 32 s (it took
// 77-105 s).
void BM_BackupAtClose800Pens(benchmark::State& state)
{
    static LargerSample s([] {
        sample::SampleOptions o;
        o.pens = 800;
        o.head = 200000;
        o.batches = 8000;
        return o;
    }());
    backupAtClose(state, s.path, s.dir.path(), s.conn);
}
BENCHMARK(BM_BackupAtClose800Pens)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// "Tablero de Control" filled from the sample's settings.
void BM_OpenTablero(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    copiarMiEmpresa(c.query(QStringLiteral("select * from mi_empresa")).row(0), sharedSettings());
    for (auto _ : state) {
        admin::ui::FrmTablero w(c);
        benchmark::DoNotOptimize(w.tablero());
    }
}
BENCHMARK(BM_OpenTablero)->Unit(benchmark::kMillisecond);

// "Grabar": the row and the next backup, the reload of the shared settings and the home panels'
// layout; the company name changes at every save.
void BM_GrabarTablero(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    SharedSettings s;
    copiarMiEmpresa(c.query(QStringLiteral("select * from mi_empresa")).row(0), s);
    admin::Tablero t = admin::cargarTablero(c, s);
    int n = 0;
    for (auto _ : state) {
        t.TxtDen = QStringLiteral("Feedlot %1").arg(++n % 2);
        if (!admin::Grabar_Tablero(c, t, s))
            state.SkipWithError("the save failed");
        benchmark::DoNotOptimize(mw::layoutPaneles(QSize(1600, 900), s.Mostrar_Puntaje_Operarios));
    }
}
BENCHMARK(BM_GrabarTablero)->Unit(benchmark::kMillisecond);

// Today the day after the sample's last one, so the default range holds the newest notes.
class SampleClock : public Clock {
public:
    explicit SampleClock(QDate today)
        : m_now(today, QTime(10, 0))
    { }
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

// A copy of the sample with 10,000 notes spread over its five years (about 500 in the default
// range), a fifth of them naming a "bebedero".
bench::SampleCopy& notasSample()
{
    static bench::SampleCopy s(QStringLiteral("notas.db"));
    static const bool prepared = [] {
        db::Transaction t(*s.conn);
        const QDate first = s.lastDay.addYears(-5);
        const qint64 days = first.daysTo(s.lastDay);
        for (int i = 0; i < 10000; ++i)
            schema::insert(*s.conn, QStringLiteral("notas"),
                { { QStringLiteral("fecha"), first.addDays(i * days / 10000) },
                    { QStringLiteral("nota"),
                        i % 5 == 0 ? QStringLiteral("Revisar el bebedero del corral %1 y pedir repuestos").arg(i % 90)
                                   : QStringLiteral("Llamar al proveedor %1 por el pedido de sal mineral").arg(i) } });
        t.commit();
        ServiceSet set = services();
        set.clock = std::make_shared<SampleClock>(s.lastDay.addDays(1));
        installServices(set);
        return true;
    }();
    (void)prepared;
    return s;
}

// A key released in the filter box: the range and the phrase read again and the list refilled.
void BM_NotasFiltro(benchmark::State& state)
{
    db::Connection& c = *notasSample().conn;
    admin::ui::FrmNotas w(c);
    auto* fil = w.findChild<QLineEdit*>(QStringLiteral("TxtFil"));
    int n = 0;
    for (auto _ : state) {
        fil->setText(++n % 2 ? QStringLiteral("bebe") : QStringLiteral("bebed"));
        w.TxtFil_KeyUp();
    }
    state.counters["filas"] = double(w.findChild<QTreeWidget*>(QStringLiteral("ListNote"))->topLevelItemCount());
}
BENCHMARK(BM_NotasFiltro)->Unit(benchmark::kMillisecond);

// The same over the whole five years ("Fecha desde:" set back): 2,000 of the 10,000 notes listed.
void BM_NotasFiltroCincoAnios(benchmark::State& state)
{
    db::Connection& c = *notasSample().conn;
    admin::ui::FrmNotas w(c);
    w.findChild<QDateEdit*>(QStringLiteral("DtDesde"))->setDate(notasSample().lastDay.addYears(-6));
    auto* fil = w.findChild<QLineEdit*>(QStringLiteral("TxtFil"));
    int n = 0;
    for (auto _ : state) {
        fil->setText(++n % 2 ? QStringLiteral("bebe") : QStringLiteral("bebed"));
        w.TxtFil_KeyUp();
    }
    state.counters["filas"] = double(w.findChild<QTreeWidget*>(QStringLiteral("ListNote"))->topLevelItemCount());
}
BENCHMARK(BM_NotasFiltroCincoAnios)->Unit(benchmark::kMillisecond);

// "Cargar" on the default range, and the query alone.
void BM_NotasCargar(benchmark::State& state)
{
    db::Connection& c = *notasSample().conn;
    admin::ui::FrmNotas w(c);
    for (auto _ : state)
        w.CmdVer_Click();
    state.counters["filas"] = double(w.findChild<QTreeWidget*>(QStringLiteral("ListNote"))->topLevelItemCount());
}
BENCHMARK(BM_NotasCargar)->Unit(benchmark::kMillisecond);

void BM_NotasConsulta(benchmark::State& state)
{
    db::Connection& c = *notasSample().conn;
    const admin::RangoNotas r = admin::rangoInicialNotas(notasSample().lastDay.addDays(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(admin::Cargar_Notas(c, r.desde, r.hasta));
}
BENCHMARK(BM_NotasConsulta)->Unit(benchmark::kMillisecond);

// The archive of all but the last year, on a copy of its own.
bench::SampleCopy& archivo()
{
    static bench::SampleCopy s(QStringLiteral("archivo.db"));
    return s;
}
QDate hastaArchivo()
{
    return archivo().lastDay.addYears(-1);
}

void BM_ComprimirZL(benchmark::State& state)
{
    archivo().conn->closeFile();
    const qint64 bytes = QFileInfo(archivo().path).size();
    for (auto _ : state)
        if (!admin::Comprimir_Archivo(archivo().path, archivo().path + admin::kExtensionZL))
            state.SkipWithError("the copy failed");
    state.SetBytesProcessed(state.iterations() * bytes);
    archivo().conn->reopen();
}
BENCHMARK(BM_ComprimirZL)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DescomprimirZL(benchmark::State& state)
{
    const QString zl = archivo().path + admin::kExtensionZL;
    if (!QFileInfo::exists(zl))
        admin::Comprimir_Archivo(archivo().path, zl);
    const QString destino = archivo().dir.filePath(QStringLiteral("abierta.db"));
    for (auto _ : state)
        if (!admin::Descomprimir_Archivo(zl, destino))
            state.SkipWithError("the decompression failed");
    state.SetBytesProcessed(state.iterations() * QFileInfo(destino).size());
    QFile::remove(destino);
}
BENCHMARK(BM_DescomprimirZL)->Unit(benchmark::kMillisecond)->Iterations(2);

// The voucher and the purge inside the archive's transaction, rolled back after the timing.
void BM_AjusteArchivado(benchmark::State& state)
{
    db::Connection& c = *archivo().conn;
    const stock::StockOptions o = archivo().stockOptions();
    for (auto _ : state) {
        db::Transaction t(c);
        const Result<qint64> r = stock::Registrar_Ajuste_Archivado(c, hastaArchivo(), o);
        state.PauseTiming();
        if (!r)
            state.SkipWithError("the voucher was not saved");
        t.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AjusteArchivado)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PurgarPeriodo(benchmark::State& state)
{
    db::Connection& c = *archivo().conn;
    qint64 viajes = 0;
    for (auto _ : state) {
        db::Transaction t(c);
        admin::Purgar_Periodo(c, hastaArchivo());
        state.PauseTiming();
        viajes = c.scalar(QStringLiteral("select count(*) from lectura_viajes")).toInt();
        t.rollback();
        state.ResumeTiming();
    }
    state.counters["viajes_quedan"] = double(viajes);
}
BENCHMARK(BM_PurgarPeriodo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompactarArchivo(benchmark::State& state)
{
    db::Connection& c = *archivo().conn;
    const QString carpeta = archivo().dir.path();
    for (auto _ : state) {
        c.closeFile();
        if (!admin::Compactar(archivo().path, bench::kSampleKey, carpeta))
            state.SkipWithError("the compaction failed");
        c.reopen();
    }
}
BENCHMARK(BM_CompactarArchivo)->Unit(benchmark::kMillisecond)->Iterations(2);

// An archived copy opened as the working database: decompressed, opened and checked.
void BM_AbrirArchivo(benchmark::State& state)
{
    const QString zl = archivo().dir.filePath(QStringLiteral("Base_hasta.mdb.ZL"));
    admin::Comprimir_Archivo(archivo().path, zl);
    resetSession();
    session().rutaBase = archivo().path;
    session().setConexionBase(std::move(archivo().conn));
    SharedSettings settings;
    for (auto _ : state) {
        if (!admin::Abrir_Archivo(session(), settings, zl))
            state.SkipWithError("the copy did not open");
        state.PauseTiming();
        session().db().reopen(archivo().path);
        QFile::remove(settings.Ruta_Base_Archivada);
        settings.Ruta_Base_Archivada.clear();
        state.ResumeTiming();
    }
    archivo().conn = session().takeConexionBase();
}
BENCHMARK(BM_AbrirArchivo)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// The cabinet of the sample's database file, its whole-percent progress counted or not.
void BM_ManualBackupCabinet(benchmark::State& state)
{
    static bench::SampleCopy copy(QStringLiteral("manual.db"));
    const bool counted = state.range(0) != 0;
    const QString cab = copy.dir.filePath(QStringLiteral("manual.cab"));
    qint64 bytes = 0;
    int reports = 0;
    for (auto _ : state) {
        admin::CabOpciones o;
        o.contarProgreso = counted;
        const admin::CabEscrito r = admin::Comprimir_Cab(
            { copy.path }, cab,
            [&reports](int, int, const QString&) {
                ++reports;
                return true;
            },
            o);
        if (!r.outcome)
            state.SkipWithError("the cabinet failed");
        bytes += r.totalACompactar;
        state.counters["cab_MB"] = double(r.totalCompactado) / 1e6;
    }
    state.SetBytesProcessed(bytes);
    state.counters["reports"] = double(reports) / double(state.iterations());
}
BENCHMARK(BM_ManualBackupCabinet)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// "Recuperar Back Up" of the database file into its own folder on the shared connection.
void BM_RestoreDatabaseFile(benchmark::State& state)
{
    static bench::SampleCopy copy(QStringLiteral("restaurar.db"));
    const QString cab = copy.dir.filePath(QStringLiteral("restaurar.cab"));
    copy.conn.reset();
    if (!admin::Comprimir_Cab({ copy.path }, cab).outcome)
        state.SkipWithError("the cabinet failed");
    session().rutaBase = copy.path;
    session().dataFolder = copy.dir.path();
    db::OpenOptions oo;
    oo.key = bench::kSampleKey;
    session().setConexionBase(db::Connection::open(copy.path, oo));
    const qint64 size = QFileInfo(copy.path).size();
    qint64 bytes = 0;
    for (auto _ : state) {
        const admin::Recuperacion r
            = admin::Recuperar_Back_Up(session(), cab, { 1 }, QFileInfo(copy.path).absolutePath());
        if (!r.outcome || !r.baseReemplazada)
            state.SkipWithError("the restore failed");
        state.PauseTiming();
        QFile::remove(r.copiaAnterior);
        state.ResumeTiming();
        bytes += size;
    }
    state.SetBytesProcessed(bytes);
    copy.conn = session().takeConexionBase();
}
BENCHMARK(BM_RestoreDatabaseFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the settings dialog, the notes window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
