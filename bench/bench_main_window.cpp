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
void BM_LoginToMainWindow(benchmark::State& state)
{
    sample();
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

} // namespace

BENCHMARK_MAIN();
