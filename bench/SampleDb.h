// A private copy of the cached large sample feedlot, opened once per benchmark program,
// so the runs never change the shared file.
#pragma once

#include "core/db/Connection.h"
#include "core/schema/ComprobarTablas.h"
#include "core/schema/SampleFeedlot.h"
#include "core/startup/SharedSettings.h"
#include "stock/ComprobarStock.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace vf::bench {

inline const QString kSampleKey = QStringLiteral("12345678");

// The sample's options: five years and 200 pens, or what VF_SAMPLE_YEARS and VF_SAMPLE_PENS
// ask for (the 10-year and 800-pen figures: VF_SAMPLE_YEARS=10 build/bench/bench_stock).
inline sample::SampleOptions sampleOptions()
{
    sample::SampleOptions o;
    if (const int years = qEnvironmentVariableIntValue("VF_SAMPLE_YEARS"); years > 0)
        o.years = years;
    if (const int pens = qEnvironmentVariableIntValue("VF_SAMPLE_PENS"); pens > 0)
        o.pens = pens;
    return o;
}

// One day of mixer readings: 60 trips, each with 10 loads and 6 discharges, as a day's tablet
// import writes them (the caller's transaction).
inline void insertDayOfReadings(db::Connection& c, const QDate& day)
{
    const qint64 first = c.scalar(QStringLiteral("select max(id) from lectura_viajes")).toInt() + 1;
    for (qint64 trip = first; trip < first + 60; ++trip) {
        c.insertRow(QStringLiteral("lectura_viajes"),
            { trip, QStringLiteral("1"), trip % 30 + 1, QStringLiteral("Receta"), day, 120, 5000.0, 4990.0, 0, 0,
                5000.0, QStringLiteral("M1") });
        for (int l = 0; l < 10; ++l)
            c.insertRow(QStringLiteral("lectura_carga"),
                { trip, 2 + (trip * 10 + l) % 50, QStringLiteral("Alimento"), 10.0, 500.0, 498.5, day, 1,
                    QStringLiteral("T1"), QStringLiteral("Tablet"), 500.0 });
        for (int d = 0; d < 6; ++d)
            c.insertRow(QStringLiteral("lectura_descarga"),
                { trip, QStringLiteral("R%1").arg(d), QStringLiteral("Corral"), 50, 1, 1, d + 1, 830.0, 828.0, day, 1,
                    QStringLiteral("T1"), QStringLiteral("Tablet") });
    }
}

struct SampleCopy {
    explicit SampleCopy(const QString& fileName)
    {
        const sample::SampleOptions o = sampleOptions();
        path = dir.filePath(fileName);
        QFile::copy(sample::cachedSampleFile(o, kSampleKey), path);
        db::OpenOptions oo;
        oo.key = kSampleKey;
        conn = db::Connection::open(path, oo);
        // As the program has the file after its login: the schema check's indexes, running
        // totals and planner statistics.
        schema::Comprobar_Tablas(*conn);
        lastDay = o.lastDay;
    }
    // The same without the stock's running totals: every stock sums its rows from the first day,
    // as before the file kept them (the figures to compare with).
    void dropTotals()
    {
        for (const auto& r : conn->queryNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                                              "AND name LIKE 'vf_acumulado_%'"))
                                 .rows())
            conn->executeNative(QStringLiteral("DROP TRIGGER ") + r.at(0).toString());
        conn->executeNative(QStringLiteral("DROP TABLE IF EXISTS stock_acumulado"));
    }
    // The sample's own settings row (purchase layers on), today the day after its last one.
    stock::StockOptions stockOptions() const
    {
        SharedSettings s;
        copiarMiEmpresa(conn->query(QStringLiteral("select * from mi_empresa")).row(0), s);
        stock::StockOptions o;
        o.usarFifo = s.Usar_Fifo;
        o.today = lastDay.addDays(1);
        return o;
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> conn;
    QDate lastDay;
};

} // namespace vf::bench
