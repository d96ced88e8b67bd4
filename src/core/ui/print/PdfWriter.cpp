/*
 * Draws text, images and bordered cells straight onto a PDF through one QPainter that stays open
 * from the first page to close(). createPdf opens a QSaveFile and hands it to the document, whose
 * writer sends its output there. Fonts and images are registered under an alias first and looked
 * up by that alias when drawn. Drawing calls start the painter themselves if newPage() was not
 * called, and the file is committed only in close(), once the painter has ended well.
 */
#include "core/ui/print/PdfWriter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace vf::ui::print {

namespace {

// The smallest size a cell's text is shrunk to before it is clipped.
constexpr double kTamanoMinimo = 3.5;

class PdfWriterDocument : public vf::print::PdfDocument {
public:
    explicit PdfWriterDocument(std::unique_ptr<QSaveFile> file)
        : m_file(std::move(file))
        , m_writer(m_file.get())
    {
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageOrientation(QPageLayout::Landscape);
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, so the callers' coordinates and font
        // sizes share a scale.
        m_writer.setResolution(72);
        m_writer.setCreator(QStringLiteral("Velmor FeedLot"));
    }
    ~PdfWriterDocument() override
    {
        if (m_painter.isActive())
            m_painter.end();
        // An unfinished document never replaces the file.
        m_file->cancelWriting();
    }

    void addFont(const QString& family, const QString& alias) override { m_fonts.insert(alias, family); }
    void addImage(const QString& path, const QString& alias) override
    {
        m_images.insert(alias, path.isEmpty() ? QImage() : QImage(path));
    }
    void newPage() override
    {
        // Starting the painter already gives the first page, so the writer adds one only when
        // painting is under way.
        if (!m_painter.isActive())
            begin();
        else
            m_writer.newPage();
    }
    void text(double x, double y, const QString& text, const QString& font, double size) override
    {
        ensurePage();
        m_painter.setFont(fontOf(font, size));
        m_painter.setPen(Qt::black);
        m_painter.drawText(QPointF(x, y), text);
    }
    void image(const QString& alias, double top, double left, double height, double width) override
    {
        ensurePage();
        const QImage img = m_images.value(alias);
        if (!img.isNull())
            m_painter.drawImage(QRectF(left, top, width, height), img);
    }
    void cell(double top, double left, double height, double width, const QString& text, const QString& font,
        double size, int alignH, int alignV, bool border, int fill) override
    {
        ensurePage();
        const QRectF box(left, top, width, height);
        // A negative fill means none; 0 is black, and the colour is opaque whatever its top byte.
        if (fill >= 0)
            m_painter.fillRect(box, QColor::fromRgb(QRgb(fill)));
        if (border) {
            m_painter.setPen(QPen(Qt::black, 0.5));
            m_painter.drawRect(box);
        }
        const QRectF inner = box.adjusted(1.5, 0.5, -1.5, -0.5);
        QFont f = fontOf(font, size);
        const double ancho = QFontMetricsF(f, &m_writer).horizontalAdvance(text);
        // Long text is shrunk in proportion: 120 points wide at size 9 in an inner width of 80
        // gives 9 * 80 / 120 = 6.
        if (ancho > inner.width() && ancho > 0)
            f.setPointSizeF(std::max(kTamanoMinimo, size * inner.width() / ancho));
        m_painter.setFont(f);
        m_painter.setPen(Qt::black);
        m_painter.save();
        // save() and restore() confine the clip to this cell; otherwise later drawing would be cut
        // to this box.
        m_painter.setClipRect(box);
        m_painter.drawText(inner, int(horizontal(alignH) | vertical(alignV)) | Qt::TextSingleLine, text);
        m_painter.restore();
    }
    bool close() override
    {
        // A document without pages gets one blank page, since end() on an idle painter returns
        // false and nothing would be committed.
        ensurePage();
        if (!m_painter.end())
            return false;
        return m_file->commit();
    }

private:
    void begin() { m_painter.begin(&m_writer); }
    void ensurePage()
    {
        if (!m_painter.isActive())
            begin();
    }
    QFont fontOf(const QString& alias, double size) const
    {
        QFont f(m_fonts.value(alias, QStringLiteral("Arial")));
        f.setPointSizeF(size);
        return f;
    }
    static Qt::Alignment horizontal(int code)
    {
        return code == End ? Qt::AlignRight : code == Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    }
    static Qt::Alignment vertical(int code)
    {
        return code == End ? Qt::AlignBottom : code == Centre ? Qt::AlignVCenter : Qt::AlignTop;
    }

    // Declaration order matters: the writer is built on the file and the painter draws on the
    // writer, so destruction runs painter, writer, file.
    std::unique_ptr<QSaveFile> m_file;
    QPdfWriter m_writer;
    QPainter m_painter;
    QHash<QString, QString> m_fonts;
    QHash<QString, QImage> m_images;
};

} // namespace

std::unique_ptr<vf::print::PdfDocument> createPdf(const QString& path)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return nullptr;
    return std::make_unique<PdfWriterDocument>(std::move(file));
}

} // namespace vf::ui::print
