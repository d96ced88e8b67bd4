/*
 * Loads pictures as raw bytes with their pixel size, which for files is read straight from the PNG
 * header without decoding the image.
 */
#include "core/print/PrintTypes.h"

#include <QFile>

namespace vf::print {

QSize pngSize(const QByteArray& data)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // The size needs 24 bytes: signature 8, chunk length 4, "IHDR" 4, width 4, height 4. Other
    // data gives an invalid QSize.
    if (data.size() < 24 || !data.startsWith(signature) || data.mid(12, 4) != "IHDR")
        return {};
    auto be32 = [&](int at) {
        const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
        return int((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
    };
    return QSize(be32(16), be32(20));
}

Picture Picture::fromData(QByteArray data, QSize pixels)
{
    Picture p;
    p.m_data = std::move(data);
    p.m_pixels = pixels;
    return p;
}

Picture Picture::fromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Picture p;
    p.m_data = f.readAll();
    p.m_path = path;
    p.m_pixels = pngSize(p.m_data);
    return p;
}

} // namespace vf::print
