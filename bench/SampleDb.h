// A private copy of the cached large sample feedlot, opened once per benchmark program,
// so the runs never change the shared file.
#pragma once

#include "core/db/Connection.h"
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

struct SampleCopy {
    explicit SampleCopy(const QString& fileName)
    {
        const sample::SampleOptions o = sampleOptions();
        path = dir.filePath(fileName);
        QFile::copy(sample::cachedSampleFile(o, kSampleKey), path);
        db::OpenOptions oo;
        oo.key = kSampleKey;
        conn = db::Connection::open(path, oo);
        lastDay = o.lastDay;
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
