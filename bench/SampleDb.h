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

struct SampleCopy {
    explicit SampleCopy(const QString& fileName)
    {
        const sample::SampleOptions o;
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
