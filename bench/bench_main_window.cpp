// Start-up costs on the large sample feedlot: the login's database opening and sign-in, and
// the main window's data (ribbon, status bar, home panels, chart).
#include "main_window/ChartData.h"
#include "main_window/HomePanels.h"
#include "main_window/Login.h"
#include "main_window/RibbonModel.h"
#include "main_window/StatusBar.h"

#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"
#include "core/services/Session.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/Rights.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

const QString kKey = QStringLiteral("12345678");

struct Sample {
    Sample()
    {
        sample::SampleOptions o;
        o.adminNick = QStringLiteral("root");
        o.adminPassword = QStringLiteral("clave");
        path = sample::cachedSampleFile(o, kKey);
        session().dataFolder = dir.path();
        startup::writeConexion(session().dataFile(startup::kConexionFile), path);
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

void BM_LoginOpenAndSignIn(benchmark::State& state)
{
    sample();
    for (auto _ : state) {
        mw::AbrirBaseResult r = mw::Abrir_Base(session(), kKey);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(mw::signIn(session(), QStringLiteral("root"), QStringLiteral("clave")));
        session().setConexionBase(nullptr);
    }
}
BENCHMARK(BM_LoginOpenAndSignIn)->Unit(benchmark::kMillisecond);

void BM_MainWindowData(benchmark::State& state)
{
    sample();
    for (auto _ : state) {
        db::OpenOptions o;
        o.key = kKey;
        auto c = db::Connection::open(sample().path, o);
        const Rights rights = Rights::load(*c, sample().perfil);
        benchmark::DoNotOptimize(mw::CreateRibbonBar(c.get(), rights, true));
        const mw::StatusBarTexts t
            = mw::Actualizar_Barra_Estado(*c, QStringLiteral("Admin, Root"), QDate::currentDate(), {});
        benchmark::DoNotOptimize(mw::Buscar_Puntaje_OP(*c, t.fechaDatosReales));
        benchmark::DoNotOptimize(mw::Cargar_Grafico(*c, t.fechaDatosReales));
        mw::Comprobar_Corrales(*c);
        benchmark::DoNotOptimize(mw::Alarma_Corrales(*c));
    }
}
BENCHMARK(BM_MainWindowData)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
