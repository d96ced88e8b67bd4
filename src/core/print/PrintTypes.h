#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <stdexcept>

// Plain values the printers pass to a drawing backend. Lengths are twips
// (1440 to the inch, 567 to the centimetre) unless a name says otherwise.
namespace vf::print {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerCm = 567.0;
// Screen pictures and widget widths: 96 pixels to the inch.
inline constexpr double kScreenTwipsPerPixel = 15.0;

inline double himetricToTwips(double himetric)
{
    return himetric * kTwipsPerInch / 2540.0;
}
inline double twipsToHimetric(double twips)
{
    return twips * 2540.0 / kTwipsPerInch;
}

struct Color {
    quint8 r = 0, g = 0, b = 0;
    // The stored colour numbers: red + green * 256 + blue * 65536 (255 is red).
    static Color fromVb(qint64 v)
    {
        return Color { quint8(v & 0xFF), quint8((v >> 8) & 0xFF), quint8((v >> 16) & 0xFF) };
    }
    // 0xRRGGBB as charts and web colours write them.
    static Color fromRgb(quint32 v) { return Color { quint8(v >> 16), quint8(v >> 8), quint8(v) }; }
    qint64 toVb() const { return r | (g << 8) | (qint64(b) << 16); }
    bool operator==(const Color&) const = default;
};

struct Font {
    QString name = QStringLiteral("Arial");
    double size = 8.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};
// Cells share font objects; the table printer tells them apart by identity.
using FontRef = std::shared_ptr<Font>;

enum class Orientation { Portrait, Landscape };
enum class Align { Left = 0, Center = 1, Right = 2 };

// A picture to print: encoded image bytes (PNG or anything the backend decodes) or a
// file/resource path, with its size in pixels at screen resolution.
class Picture {
public:
    Picture() = default;
    static Picture fromData(QByteArray data, QSize pixels);
    // Reads the file; the size comes from its PNG header (other formats need fromData).
    static Picture fromFile(const QString& path);

    bool isNull() const { return m_data.isEmpty() && m_path.isEmpty(); }
    QSize pixels() const { return m_pixels; }
    QSizeF sizeTwips() const
    {
        return QSizeF(m_pixels.width() * kScreenTwipsPerPixel, m_pixels.height() * kScreenTwipsPerPixel);
    }
    const QByteArray& data() const { return m_data; }
    const QString& path() const { return m_path; }
    // Identity for caches: pictures copied from one another share it.
    const void* key() const { return m_key.get(); }

private:
    QByteArray m_data;
    QString m_path;
    QSize m_pixels;
    std::shared_ptr<int> m_key = std::make_shared<int>(0);
};

// Width and height of a PNG from its header; an invalid size when it is not a PNG.
QSize pngSize(const QByteArray& data);

// A print that could not go on (no printer, a device that refused a page ...).
class PrintError : public std::runtime_error {
public:
    PrintError(int number, const QString& description)
        : std::runtime_error(description.toStdString())
        , m_number(number)
        , m_description(description)
    { }
    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

} // namespace vf::print
