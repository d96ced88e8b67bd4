// Start-up costs: the login's database opening and sign-in, and the main window's data
// (ribbon, status bar, home panels, chart) on a feedlot with a year of readings.
#include "main_window/ChartData.h"
#include "main_window/HomePanels.h"
#include "main_window/Login.h"
#include "main_window/RibbonModel.h"
#include "main_window/StatusBar.h"

#include "core/db/Connection.h"
#include "core/schema/BaseSchema.h"
#include "core/services/Session.h"
#include "core/startup/PasswordHash.h"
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
        path = dir.filePath(QStringLiteral("base.db"));
        db::OpenOptions o;
        o.key = kKey;
        auto c = schema::createNewDatabase(path, o);
        db::Transaction t(*c);
        c->insertRow(QStringLiteral("usuario"), {1, QStringLiteral("Admin"), QStringLiteral("Root"), 1, QString(), QString(),
                                                 startup::hashPassword(QStringLiteral("clave")), QStringLiteral("root"),
                                                 false, false});
        for (int op = 0; op < 8; ++op)
            c->insertRow(QStringLiteral("usuario"), {1, QStringLiteral("Operario"), QString::number(op), 100 + op,
                                                     QString(), QString(), QStringLiteral("1"),
                                                     QStringLiteral("op%1").arg(op), true, false});
        const QDate start = QDate::currentDate().addDays(-365);
        for (int day = 0; day < 365; ++day)
            for (int trip = 0; trip < 20; ++trip) {
                c->execute(QStringLiteral("INSERT INTO lectura_viajes (Fecha, kg_tot_pres) VALUES (?, ?)"),
                           {start.addDays(day), 4000 + trip});
                const qint64 id = c->lastInsertId();
                c->execute(QStringLiteral("INSERT INTO lectura_carga (id_viaje, kg_real) VALUES (?, ?)"), {id, 3950});
                c->execute(QStringLiteral("INSERT INTO lectura_descarga (id_viaje, kg_real) VALUES (?, ?)"), {id, 3900});
            }
        t.commit();
        session().dataFolder = dir.path();
        startup::writeConexion(session().dataFile(startup::kConexionFile), path);
    }
    QTemporaryDir dir;
    QString path;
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
        const Rights rights = Rights::load(*c, 1);
        benchmark::DoNotOptimize(mw::CreateRibbonBar(c.get(), rights, true));
        const mw::StatusBarTexts t = mw::Actualizar_Barra_Estado(*c, QStringLiteral("Admin, Root"), QDate::currentDate(), {});
        benchmark::DoNotOptimize(mw::Buscar_Puntaje_OP(*c, t.fechaDatosReales));
        benchmark::DoNotOptimize(mw::Cargar_Grafico(*c, t.fechaDatosReales));
        mw::Comprobar_Corrales(*c);
        benchmark::DoNotOptimize(mw::Alarma_Corrales(*c));
    }
}
BENCHMARK(BM_MainWindowData)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
