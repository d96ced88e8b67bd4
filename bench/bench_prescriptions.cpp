// Prescriptions on the large sample feedlot (200 pens, 2,000 batches, 75 feeds, a day of about
// 50 trips): the snapshot in one transaction, and the whole upload against the cloud double in
// web mode with 20 ms of latency on every request, timed per phase; the list of the prescriptions
// sent (a week, the whole 120 days) and the history workbook of 30 ticked prescriptions.
#include "prescriptions/CargarPrescripciones.h"
#include "prescriptions/EnviarPrescripcion.h"
#include "prescriptions/ExportarPlanilla.h"
#include "prescriptions/GuardarPrescripciones.h"
#include "prescriptions/ListaViajes.h"

#include "trips/ViajesGuardados.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridModel.h"

#include "SampleDb.h"

#ifdef VF_BENCH_CLOUD
#include "support/cloud/CloudDouble.h"
#endif

#include <QBuffer>
#include <QElapsedTimer>
#include <QHash>

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("prescriptions.db"));
    return s;
}

// The last day's trips as the planner lists them.
const prescriptions::ListaViajes& lista()
{
    static const prescriptions::ListaViajes l = [] {
        grid::GridModel report;
        trips::FiltrosViajes f;
        f.fechas = std::pair { sample().lastDay, sample().lastDay };
        const trips::CargaViajes c = trips::Cargar_Viajes_Guardados(*sample().conn, f, report);
        return prescriptions::Lista_Viajes(report, c.sinKilos, c.completa());
    }();
    return l;
}

void BM_Snapshot(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const prescriptions::ListaViajes& l = lista();
    const QDateTime ahora(sample().lastDay, QTime(6, 0));
    for (auto _ : state) {
        db::Transaction t(c);
        double leche = 0;
        benchmark::DoNotOptimize(prescriptions::Guardar_Prescripciones(c, l, ahora, leche).isOk());
        t.rollback();
    }
    state.counters["trips"] = double(l.viajes.size());
    state.counters["batches"] = c.scalar(QStringLiteral("select count(*) from detalle_rodeos")).toDouble();
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

// The tree of the prescriptions of the last `state.range(0)` days, as the list loads it.
void BM_ListaPrescripciones(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QDate hasta = sample().lastDay;
    const QDate desde = hasta.addDays(1 - state.range(0));
    int prescripciones = 0;
    int filas = 0;
    for (auto _ : state) {
        grid::GridModel g;
        benchmark::DoNotOptimize(prescriptions::Cargar_Prescripciones(c, g, desde, hasta).isOk());
        prescripciones = g.recordCount();
        filas = int(g.allRows().size());
    }
    state.counters["prescriptions"] = prescripciones;
    state.counters["rows"] = filas;
}
BENCHMARK(BM_ListaPrescripciones)->Arg(7)->Arg(120)->Unit(benchmark::kMillisecond);

// The history table of the last 30 prescriptions ticked, and its workbook.
void BM_HistorialTreinta(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    grid::GridModel g;
    prescriptions::Cargar_Prescripciones(c, g, sample().lastDay.addDays(-29), sample().lastDay);
    for (const auto& r : g.records())
        r->cell(prescriptions::ISeleccion).setChecked(true);
    const auto marcadas = prescriptions::Prescripciones_Marcadas(g);
    qint64 filas = 0;
    qint64 columnas = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto t = prescriptions::Exportar_Planilla(c, marcadas);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(spreadsheet::Planilla_Recordset(prescriptions::Recordset_Historial(t.value()),
            QStringLiteral("Hoja1"), QStringLiteral("Historial de Prescripciones"), {}, {}, out));
        filas = qint64(t->filas.size());
        columnas = t->columnas.size();
        bytes = out.size();
    }
    state.counters["ticked"] = double(marcadas.size());
    state.counters["rows"] = double(filas);
    state.counters["columns"] = double(columnas);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_HistorialTreinta)->Unit(benchmark::kMillisecond);

#ifdef VF_BENCH_CLOUD
void BM_UploadWeb20ms(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const prescriptions::ListaViajes& l = lista();
    const QDateTime ahora(sample().lastDay, QTime(6, 0));
    test::CloudDouble nube;
    nube.agregarCuenta(7, QStringLiteral("clave"));
    test::CloudDouble::Falla demora;
    demora.patron = QStringLiteral(".");
    demora.demoraMs = 20;
    nube.fallas({ demora });
    const cloud::Ajustes_Nube a = nube.ajustesWeb(7, QStringLiteral("clave"));
    QHash<QString, double> fases;
    int corridas = 0;
    bool ok = true;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        QString fase = QStringLiteral("inicio");
        double leche = 0;
        const prescriptions::EnvioPrescripcion r
            = prescriptions::Enviar_Prescripcion(c, l, a, false, leche, ahora, [&](int, int, const QString& t) {
                  if (!t.isEmpty() && t != fase) {
                      fases[fase] += reloj.nsecsElapsed() / 1e6;
                      reloj.restart();
                      fase = t;
                  }
                  return true;
              });
        fases[fase] += reloj.nsecsElapsed() / 1e6;
        ok = ok && r.outcome.isOk();
        ++corridas;
        state.PauseTiming();
        // Each run leaves its snapshot (its tables cascade): remove it so the next starts alike.
        c.execute(QStringLiteral("delete from Prescripcion where id = ?"), { r.idPrescripcion });
        state.ResumeTiming();
    }
    for (auto it = fases.constBegin(); it != fases.constEnd(); ++it)
        state.counters[it.key().toStdString() + " ms"] = it.value() / corridas;
    state.counters["ok"] = ok ? 1 : 0;
}
BENCHMARK(BM_UploadWeb20ms)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace

BENCHMARK_MAIN();
