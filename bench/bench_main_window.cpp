// Start-up on the large sample feedlot (a private copy): from the start to the login window, and
// from the login to a usable main window on the connection the login opened.
#include "main_window/ChartData.h"
#include "main_window/HomePanels.h"
#include "main_window/Login.h"
#include "main_window/MainStart.h"
#include "main_window/RibbonModel.h"
#include "main_window/StatusBar.h"

#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"
#include "core/services/Session.h"
#include "core/startup/InstallSettings.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/Rights.h"
#include "core/startup/SharedSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

const QString kKey = QStringLiteral("12345678");

// A private copy of the sample with an administrator to sign in with, named in the data
// folder's conexion.txt, and installation settings holding its key.
struct Sample {
    Sample()
    {
        sample::SampleOptions o = bench::sampleOptions();
        o.adminNick = QStringLiteral("root");
        o.adminPassword = QStringLiteral("clave");
        path = dir.filePath(QStringLiteral("muestra.db"));
        QFile::copy(sample::cachedSampleFile(o, kKey), path);
        session().dataFolder = dir.path();
        startup::writeConexion(session().dataFile(startup::kConexionFile), path);
        QFile ini(QDir(dir.path()).filePath(QStringLiteral("instalacion.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Base]\nClave=%1\nTamano_Pagina=4096\n").arg(kKey).toUtf8());
        ini.close();
        db::OpenOptions oo;
        oo.key = kKey;
        auto c = db::Connection::open(path, oo);
        perfil = c->queryNative(QStringLiteral("SELECT tipo FROM usuario WHERE nick = 'root'")).at(0, 0).toInt();
    }
    QTemporaryDir dir;
    QString path;
    qint64 perfil = 0;
};

Sample& sample()
{
    static Sample s;
    return s;
}

// From the start to the login window's data: the installation settings, then Abrir_Base (the
// one opening of the file, which derives the key) with the nicks and the company name.
void BM_StartToLoginWindow(benchmark::State& state)
{
    sample();
    for (auto _ : state) {
        const startup::InstallSettings install = startup::InstallSettings::load(sample().dir.path());
        mw::AbrirBaseResult r = mw::Abrir_Base(session(), install.databasePassword());
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        session().setConexionBase(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToLoginWindow)->Unit(benchmark::kMillisecond);

// From "Aceptar" to a usable main window on the connection the login handed over (the file is
// not opened again): the sign-in, Inicializar_Usuarios (schema check, settings) and the main
// window's data (rights, ribbon, status bar, home panels, chart, pens).
// Target: < 300 ms at 5 and 10 years (VF_SAMPLE_YEARS=10) and at 800 pens (VF_SAMPLE_PENS=800).
void BM_LoginToMainWindow(benchmark::State& state)
{
    sample();
    {
        // The first login's check gives the file its running totals and statistics.
        mw::Abrir_Base(session(), kKey);
        mw::Inicializar_Usuarios(session(), sharedSettings(), mw::programVersion());
        session().setConexionBase(nullptr);
    }
    for (auto _ : state) {
        state.PauseTiming();
        mw::Abrir_Base(session(), kKey);
        state.ResumeTiming();
        benchmark::DoNotOptimize(mw::signIn(session(), QStringLiteral("root"), QStringLiteral("clave")));
        benchmark::DoNotOptimize(mw::Inicializar_Usuarios(session(), sharedSettings(), mw::programVersion()));
        db::Connection& c = session().db();
        const Rights rights = Rights::load(c, sample().perfil);
        benchmark::DoNotOptimize(mw::CreateRibbonBar(&c, rights, true));
        const mw::StatusBarTexts t
            = mw::Actualizar_Barra_Estado(c, QStringLiteral("Admin, Root"), QDate::currentDate(), {});
        benchmark::DoNotOptimize(mw::Buscar_Puntaje_OP(c, t.fechaDatosReales));
        benchmark::DoNotOptimize(mw::Cargar_Grafico(c, t.fechaDatosReales));
        mw::Comprobar_Corrales(c);
        benchmark::DoNotOptimize(mw::Alarma_Corrales(c));
        state.PauseTiming();
        session().setConexionBase(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoginToMainWindow)->Unit(benchmark::kMillisecond);

// The operators' score panel alone, and the former reads it replaces (two per operator, which the
// planner walked by operator over the whole history without statistics), side by side.
void BM_OperatorScores(benchmark::State& state)
{
    sample();
    mw::Abrir_Base(session(), kKey);
    db::Connection& c = session().db();
    const QDate fecha
        = mw::Actualizar_Barra_Estado(c, QStringLiteral("Admin, Root"), QDate::currentDate(), {}).fechaDatosReales;
    if (state.range(1))
        c.executeNative(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    c.reopen(); // plans with what the file holds now
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(mw::Buscar_Puntaje_OP(c, fecha));
            continue;
        }
        for (const auto& op : c.query(QStringLiteral("select * from usuario where operario <> 0")).rows()) {
            const QVariantList p { op[10].variant(), fecha.addDays(-7), fecha.addDays(-1) };
            benchmark::DoNotOptimize(c.query(
                QStringLiteral("select lc.Kg_Sug, lc.Kg_Real, a.rigurosidad from Lectura_Viajes v, Lectura_Carga lc, "
                               "Usuario u, Alimentos a where v.id = lc.id_viaje and lc.id_alim = a.id and "
                               "lc.Operario = u.ID and lc.Operario = ? and lc.Kg_Real <> 0 and lc.kg_sug > 0 and "
                               "v.fecha between ? and ? and a.rigurosidad > 0"),
                p));
            benchmark::DoNotOptimize(c.query(
                QStringLiteral("select ld.Kg_Sug, ld.Kg_Real from Lectura_Viajes v, Lectura_desCarga ld, Usuario u "
                               "where v.id = ld.id_viaje and ld.Operario = u.ID and ld.Operario = ? and "
                               "ld.Kg_Real <> 0 and ld.kg_sug > 0 and v.fecha between ? and ?"),
                p));
        }
    }
    session().setConexionBase(nullptr);
}
// Args: former reads (1) or the panel (0); without statistics (1) or with them (0). The last
// one drops the statistics of the private copy, so it runs last.
BENCHMARK(BM_OperatorScores)
    ->ArgNames({ "former", "no_stats" })
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
