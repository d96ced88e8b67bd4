/*
 * Builds print jobs for a PDF or a printer, and shows previews. Each job owns its writer or
 * printer and attaches a backend to it, and a canvas over that backend is what callers draw on.
 * printPreview wraps the caller's drawing in a render function and passes it to showPreview, which
 * runs it for a preview printer. Two replaceable handlers, kept in file-wide variables, can stand
 * in for the printer dialog and the preview window.
 */
#include "core/ui/print/PrintJobs.h"

#include "core/services/Services.h"
#include "core/ui/print/PainterBackend.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

namespace vf::ui::print {

using namespace vf::print;

void PrintJob::attach(std::unique_ptr<PrintBackend> b)
{
    m_backend = std::move(b);
    m_canvas = std::make_unique<PrintCanvas>(*m_backend);
}

namespace {

constexpr double kPrinterMarginMm = 6.35;

class PdfBackend : public PainterBackend {
public:
    PdfBackend(QPdfWriter* w, QSaveFile* file)
        : PainterBackend(w)
        , m_file(file)
    { }
    void endDocument() override
    {
        // The base call comes first so that the PDF is finished before commit() closes the file
        // and puts it in place.
        PainterBackend::endDocument();
        if (m_file && !m_file->commit())
            throw PrintError(75, QStringLiteral("No se pudo escribir el archivo ") + m_file->fileName());
    }
    void abortDocument() override
    {
        PainterBackend::abortDocument();
        if (m_file)
            m_file->cancelWriting();
    }

private:
    // Owned by PdfJob; null when the job writes to a caller's device, and then there is nothing to
    // commit or cancel.
    QSaveFile* m_file;
};

class PdfJob : public PrintJob {
public:
    PdfJob(QIODevice* device, std::unique_ptr<QSaveFile> file, QPageSize::PageSizeId size)
        : m_file(std::move(file))
        , m_writer(device)
    {
        m_writer.setCreator(programTitle());
        m_writer.setPageSize(QPageSize(size));
        m_writer.setPageMargins(
            QMarginsF(kPrinterMarginMm, kPrinterMarginMm, kPrinterMarginMm, kPrinterMarginMm), QPageLayout::Millimeter);
        attach(std::make_unique<PdfBackend>(&m_writer, m_file.get()));
    }

private:
    std::unique_ptr<QSaveFile> m_file;
    QPdfWriter m_writer;
};

class PrinterJob : public PrintJob {
public:
    explicit PrinterJob(std::unique_ptr<QPrinter> p)
        : m_printer(std::move(p))
    {
        attach(std::make_unique<PainterBackend>(m_printer.get(), m_printer.get()));
    }

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace

std::unique_ptr<PrintJob> pdfJob(const QString& path, QPageSize::PageSizeId size)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw PrintError(75, QStringLiteral("No se pudo escribir el archivo ") + path);
    // Taken before the move; it stays valid because moving the unique_ptr does not move the
    // QSaveFile it points to.
    QIODevice* dev = file.get();
    return std::make_unique<PdfJob>(dev, std::move(file), size);
}

std::unique_ptr<PrintJob> pdfJob(QIODevice* device, QPageSize::PageSizeId size)
{
    return std::make_unique<PdfJob>(device, nullptr, size);
}

namespace {
// Dialogs that tests may replace: the handler set, empty for the real dialog.
PrinterDialogHandler g_printerDialog;
PreviewHandler g_preview;

template <class H> H replace(H& slot, H next)
{
    H old = std::move(slot);
    slot = std::move(next);
    return old;
}
} // namespace

PrinterDialogHandler setPrinterDialogHandler(PrinterDialogHandler handler)
{
    return replace(g_printerDialog, std::move(handler));
}

PreviewHandler setPreviewHandler(PreviewHandler handler)
{
    return replace(g_preview, std::move(handler));
}

std::unique_ptr<PrintJob> printerDialogJob(QWidget* parent, const QString& documentName)
{
    // Calling a copy keeps the function alive even if the handler is replaced through
    // setPrinterDialogHandler while it runs.
    if (const PrinterDialogHandler handler = g_printerDialog)
        return handler(parent, documentName);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName.isEmpty() ? programTitle() : documentName);
    QPrintDialog dlg(printer.get(), parent);
    // Cancelling gives a null result, while pdfJob reports a file it cannot open by throwing
    // PrintError.
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<PrinterJob>(std::move(printer));
}

void showPreview(
    QWidget* parent, const QString& title, const PreviewRender& render, QPageLayout::Orientation orientation)
{
    const QString shown = title.isEmpty() ? programTitle() : title;
    if (const PreviewHandler handler = g_preview) {
        // The wrapper captures orientation and render by reference, so a handler must call it
        // before returning and not store it.
        handler(shown, [&](QPrinter* p) {
            p->setPageOrientation(orientation);
            render(p);
        });
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(shown);
    // The dialog emits paintRequested again whenever it needs a fresh rendering, such as after the
    // user turns the page, so render must be repeatable.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter* p) { render(p); });
    dlg.exec();
}

void printPreview(QWidget* parent, const QString& title, const std::function<void(PrintCanvas&)>& draw,
    QPageLayout::Orientation orientation)
{
    showPreview(
        parent, title,
        [&](QPrinter* p) {
            // A new backend and canvas for each rendering, so they carry no drawing state over
            // from the last one.
            PainterBackend backend(p, p);
            PrintCanvas canvas(backend);
            // The orientation the preview shows: the one given, or the user's turn of it.
            canvas.setOrientation(p->pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                                          : Orientation::Portrait);
            try {
                draw(canvas);
                // endDoc() sits inside the try so that a PrintError while finishing is handled
                // like one while drawing.
                canvas.endDoc();
            } catch (const PrintError& e) {
                canvas.killDoc();
                msgBox(e.description(), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error"));
            }
        },
        orientation);
}

} // namespace vf::ui::print
