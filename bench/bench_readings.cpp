// Mixer readings on the large sample feedlot: the save of one downloaded day (the sample's last
// day under new trip ids, about 50 trips with their loads, discharges and batch rows, the
// completion after it included), the completion over the whole sample with the last 30 days'
// prescribed kilos zeroed and 5 % of all lines matching no prescription, and the download of
// 100 trips from the cloud double in web mode with 20 ms per request, the synchronisation of
// 400 bunk readings from it, and the push of 20 kilo corrections.
#include "readings/ActualizarServidor.h"
#include "readings/ColumnasSucesos.h"
#include "readings/CompletarPrescriptos.h"
#include "readings/Descargar.h"
#include "readings/Grabar.h"
#include "readings/SincronizarLecturas.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include "support/cloud/CloudDouble.h"

#include "SampleDb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vf;

constexpr qint64 kIdNuevo = 1'000'000'000; // ids the sample never uses

bench::SampleCopy& sample()
{
    static bench::SampleCopy s(QStringLiteral("readings.db"));
    return s;
}

// A trip's stored lines as child records: column i of the query goes to cell `celdas[i]`.
void lineas(db::Connection& c, grid::Record& viaje, const QString& tipo, const QString& sql, qint64 id,
    const std::vector<int>& celdas)
{
    for (const db::Row& l : c.query(sql, { id }).rows()) {
        grid::Record& h = viaje.addChild();
        for (int i = 0; i <= readings::kColumnasSucesos; ++i)
            h.cell(i);
        h.set(0, tipo);
        for (size_t i = 0; i < celdas.size(); ++i)
            // Times as the download leaves them; the rest as stored.
            h.set(celdas[i], celdas[i] == 1 ? QVariant(l[int(i)].toTime()) : l[int(i)].variant());
    }
}

// The review grid of the sample's last day as a download leaves it, under new ids.
void grillaDelDia(db::Connection& c, const QDate& dia, grid::GridModel& g)
{
    using namespace readings;
    Columnas_Sucesos(g);
    const db::Recordset viajes
        = c.query(QStringLiteral("select id, turno, id_receta, des_receta, Fecha, cab_Tot, "
                                 "Kg_Tot_Sug, Kg_Tot_Real, id_prg, id_pres, Mixer "
                                 "from lectura_viajes where Fecha >= ? and Fecha < ? order by id"),
            { dia, dia.addDays(1) });
    for (const db::Row& v : viajes.rows()) {
        grid::Record& r = g.addRecord();
        for (int i = 0; i <= kColumnasSucesos; ++i)
            r.cell(i);
        r.set(CeldaViaje::Id, kIdNuevo + v[0].toInt());
        r.set(CeldaViaje::Turno, v[1].toString());
        r.set(CeldaViaje::IdReceta, v[2].toInt());
        r.set(CeldaViaje::Receta, v[3].toString());
        r.set(CeldaViaje::Fecha, v[4].toDate());
        r.set(CeldaViaje::Cabezas, v[5].toInt());
        r.set(CeldaViaje::KgSug, v[6].toDouble());
        r.set(CeldaViaje::KgReal, v[7].toDouble());
        r.set(CeldaViaje::IdPrg, v[8].toInt());
        r.set(CeldaViaje::IdPres, v[9].toInt());
        r.set(CeldaViaje::Mixer, v[10].toString());
        lineas(c, r, QStringLiteral("Carga"),
            QStringLiteral("select id_alim, Descripcion, Kg_Sug, Kg_Real, Hora, Operario, id_tablet, nom_tablet, "
                           "estado from lectura_carga where id_viaje = ? order by id_mod"),
            v[0].toInt(),
            { CeldaCarga::IdAlim, CeldaCarga::Alimento, CeldaCarga::KgSug, CeldaCarga::KgReal, CeldaCarga::Hora,
                CeldaCarga::Operario, CeldaCarga::IdTablet, CeldaCarga::NomTablet, CeldaCarga::Suceso });
        lineas(c, r, QStringLiteral("Descarga"),
            QStringLiteral("select id_rodeo, Descripcion, Cabezas, Categoria, Actividad, Corral, Kg_Sug, Kg_Real, "
                           "Hora, Operario, id_tablet, nom_tablet, GPS, estado from lectura_descarga "
                           "where id_viaje = ? order by id_mod"),
            v[0].toInt(),
            { CeldaDescarga::IdRodeo, CeldaDescarga::Rodeo, CeldaDescarga::Cabezas, CeldaDescarga::Categoria,
                CeldaDescarga::Actividad, CeldaDescarga::Corral, CeldaDescarga::KgSug, CeldaDescarga::KgReal,
                CeldaDescarga::Hora, CeldaDescarga::Operario, CeldaDescarga::IdTablet, CeldaDescarga::NomTablet,
                CeldaDescarga::Gps, CeldaDescarga::Suceso });
    }
}

void BM_GrabarUnDia(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QString lineas = QStringLiteral("select count(*) from %1 where id_viaje >= %2");
    qint64 viajes = 0, cargas = 0, descargas = 0, lotes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        grid::GridModel g;
        grillaDelDia(c, sample().lastDay, g);
        db::Transaction t(c); // each run stores the same trips: the outer transaction undoes it
        state.ResumeTiming();
        const readings::GrabadoSucesos r = readings::Grabar(c, g);
        state.PauseTiming();
        if (!r.outcome.isOk())
            state.SkipWithError("the save failed");
        viajes = r.grabados;
        cargas = c.scalar(lineas.arg(QStringLiteral("lectura_carga")).arg(kIdNuevo)).toInt();
        descargas = c.scalar(lineas.arg(QStringLiteral("lectura_descarga")).arg(kIdNuevo)).toInt();
        lotes = c.scalar(QStringLiteral("select count(*) from lectura_detalle_descarga d inner join "
                                        "lectura_descarga l on l.id_mod = d.Id_mod where l.id_viaje >= ?"),
                     { kIdNuevo })
                    .toInt();
        t.rollback();
        state.ResumeTiming();
    }
    state.counters["viajes"] = double(viajes);
    state.counters["cargas"] = double(cargas);
    state.counters["descargas"] = double(descargas);
    state.counters["lotes"] = double(lotes);
}
BENCHMARK(BM_GrabarUnDia)->Unit(benchmark::kMillisecond);

void BM_CompletarConPendientes(benchmark::State& state)
{
    db::Connection& c = *sample().conn;
    const QDate desde = sample().lastDay.addDays(-29);
    const QString delMes = QStringLiteral(" where id_viaje in (select id from lectura_viajes where Fecha >= ?)");
    for (auto _ : state) {
        state.PauseTiming();
        db::Transaction t(c);
        // One line in twenty matches no planned feed or pen; the last 30 days wait for their kilos.
        c.execute(QStringLiteral("update lectura_carga set id_alim = id_alim + 100000, Kg_Prescriptos = 0 "
                                 "where id_mod Mod 20 = 0"));
        c.execute(QStringLiteral("update lectura_descarga set id_rodeo = id_rodeo + 100000, Kg_Prescriptos = 0 "
                                 "where id_mod Mod 20 = 0"));
        c.execute(QStringLiteral("update lectura_viajes set Kg_Tot_Pres = 0 where Fecha >= ?"), { desde });
        c.execute(QStringLiteral("update lectura_carga set Kg_Prescriptos = 0") + delMes, { desde });
        c.execute(QStringLiteral("update lectura_descarga set Kg_Prescriptos = 0") + delMes, { desde });
        state.ResumeTiming();
        readings::Completar_Prescriptos(c);
        state.PauseTiming();
        t.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompletarConPendientes)->Unit(benchmark::kMillisecond);

// n trips of the day in the double, each of 6 loads and 10 discharges, for client 7.
void viajesEnLaNube(test::CloudDouble& nube, int n, const QDate& dia)
{
    constexpr int kCliente = 7;
    std::vector<QVariantList> viajes, cargas, descargas;
    for (int v = 1; v <= n; ++v) {
        viajes.push_back({ kCliente, kIdNuevo + v, QStringLiteral("1"), 1, QStringLiteral("Engorde"), dia, 500, 3000.0,
            3010.0, 1, QStringLiteral("Mixer 1"), QString() });
        for (int l = 1; l <= 6; ++l)
            cargas.push_back({ kIdNuevo + v, l, QStringLiteral("Alimento %1").arg(l), 0.0, 500.0, 502.0,
                QStringLiteral("06:%1:00").arg(l, 2, 10, QLatin1Char('0')), 1, QStringLiteral("T1"),
                QStringLiteral("Tablet 1"), QStringLiteral("M") });
        for (int d = 1; d <= 10; ++d)
            descargas.push_back({ kIdNuevo + v, d, QStringLiteral("Corral %1").arg(d), 0, 0.0, 0.0, 300.0, 301.0,
                QStringLiteral("07:%1:00").arg(d, 2, 10, QLatin1Char('0')), 1, QStringLiteral("T1"),
                QStringLiteral("Tablet 1"), 1, 1, QStringLiteral("-36.78,-59.86"), QStringLiteral("M"), QString(), d });
    }
    nube.cargar(QStringLiteral("lectura_viajes_feed"), viajes);
    nube.cargar(QStringLiteral("lectura_carga_feed"), cargas);
    nube.cargar(QStringLiteral("lectura_descarga_feed"), descargas);
}

// 100 trips of 6 loads and 10 discharges in the double, every request answered 20 ms late.
void BM_Descargar100ViajesWeb20ms(benchmark::State& state)
{
    constexpr int kCliente = 7;
    test::CloudDouble nube;
    if (!nube.ok()) {
        state.SkipWithError("the cloud double is not there");
        return;
    }
    nube.agregarCuenta(kCliente, QStringLiteral("clave"));
    const QDate dia = sample().lastDay;
    viajesEnLaNube(nube, 100, dia);
    test::CloudDouble::Falla lenta;
    lenta.patron = QStringLiteral(".");
    lenta.demoraMs = 20;
    nube.fallas({ lenta });
    db::Connection& c = *sample().conn;
    readings::PedidoDescarga pedido;
    pedido.seleccion = readings::Seleccion::EntreFechas;
    pedido.desde = pedido.hasta = dia;
    int filas = 0;
    for (auto _ : state) {
        grid::GridModel g;
        cloud::Consulta_Nube consulta(nube.ajustesWeb(kCliente, QStringLiteral("clave")));
        const readings::DescargaSucesos r = readings::Descargar(c, consulta, g, pedido);
        if (!r.outcome.isOk())
            state.SkipWithError("the download failed");
        filas = r.viajes;
    }
    state.counters["viajes"] = filas;
}
BENCHMARK(BM_Descargar100ViajesWeb20ms)->Unit(benchmark::kMillisecond)->Iterations(3);

// 400 bunk readings in the double replace the sample's bunk readings (web mode), in one transaction.
void BM_SincronizarLecturas400Web(benchmark::State& state)
{
    constexpr int kCliente = 7;
    test::CloudDouble nube;
    if (!nube.ok()) {
        state.SkipWithError("the cloud double is not there");
        return;
    }
    nube.agregarCuenta(kCliente, QStringLiteral("clave"));
    std::vector<QVariantList> filas;
    for (int n = 1; n <= 400; ++n)
        filas.push_back({ kCliente, QString::number((n - 1) / 4 + 1), (n - 1) % 4 + 1, 7.75, 95.5 });
    nube.cargar(QStringLiteral("lectura_comederos"), filas);
    db::Connection& c = *sample().conn;
    int guardadas = 0;
    for (auto _ : state) {
        cloud::Consulta_Nube consulta(nube.ajustesWeb(kCliente, QStringLiteral("clave")));
        const readings::SincronizacionLecturas r = readings::Sincronizar_Lecturas_Nube(c, consulta);
        if (!r.outcome.isOk())
            state.SkipWithError("the synchronisation failed");
        guardadas = r.filas;
    }
    state.counters["lecturas"] = guardadas;
}
BENCHMARK(BM_SincronizarLecturas400Web)->Unit(benchmark::kMillisecond);

// The push of kilo corrections: a 50-trip grid downloaded from the double, 20 lines edited (10
// loads, whose trips' totals follow, and 10 discharges), every request answered 20 ms late.
void BM_Actualizar20EdicionesWeb20ms(benchmark::State& state)
{
    constexpr int kCliente = 7;
    test::CloudDouble nube;
    if (!nube.ok()) {
        state.SkipWithError("the cloud double is not there");
        return;
    }
    nube.agregarCuenta(kCliente, QStringLiteral("clave"));
    const QDate dia = sample().lastDay;
    viajesEnLaNube(nube, 50, dia);
    grid::GridModel g;
    g.onValueChanging = [](grid::ValueChanging& e) { readings::Editar_Kilos(e); };
    readings::PedidoDescarga pedido;
    pedido.seleccion = readings::Seleccion::EntreFechas;
    pedido.desde = pedido.hasta = dia;
    {
        cloud::Consulta_Nube consulta(nube.ajustesWeb(kCliente, QStringLiteral("clave")));
        if (!readings::Descargar(*sample().conn, consulta, g, pedido).outcome.isOk()) {
            state.SkipWithError("the download failed");
            return;
        }
    }
    for (int i = 0; i < 20; ++i) {
        grid::Record* viaje = g.record(i * 2);
        grid::Record* linea = viaje->child(i % 2 == 0 ? 0 : 6);
        g.editValue(g.rowOf(linea), readings::CeldaCarga::KgReal, QStringLiteral("499"));
    }
    test::CloudDouble::Falla lenta;
    lenta.patron = QStringLiteral(".");
    lenta.demoraMs = 20;
    nube.fallas({ lenta });
    nube.limpiarPeticiones();
    for (auto _ : state) {
        cloud::Consulta_Nube consulta(nube.ajustesWeb(kCliente, QStringLiteral("clave")));
        if (!readings::Actualizar_Servidor(consulta, g).isOk())
            state.SkipWithError("the push failed");
    }
    state.counters["peticiones"] = double(nube.peticiones().size()) / double(state.iterations());
}
BENCHMARK(BM_Actualizar20EdicionesWeb20ms)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
