// A private copy of the cached large sample feedlot, opened once per benchmark program,
// so the runs never change the shared file.
#pragma once

#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"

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
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> conn;
    QDate lastDay;
};

} // namespace vf::bench
