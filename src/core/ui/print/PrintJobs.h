#pragma once

#include "core/print/PrintCanvas.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QPrinter;
class QWidget;

namespace vf::ui::print {

// A print in progress: its device, the backend drawing on it and the canvas the
// printers use. Ending the canvas' document sends the pages (or writes the file).
class PrintJob {
public:
    virtual ~PrintJob() = default;
    vf::print::PrintCanvas& canvas() { return *m_canvas; }
    vf::print::PrintBackend& backend() { return *m_backend; }

protected:
    void attach(std::unique_ptr<vf::print::PrintBackend> b);

private:
    std::unique_ptr<vf::print::PrintBackend> m_backend;
    std::unique_ptr<vf::print::PrintCanvas> m_canvas;
};

// A PDF file, replaced only when the document ends; an aborted job leaves any
// earlier file as it was. Printable area: the page less 6.35 mm on every side,
// as on most printers.
std::unique_ptr<PrintJob> pdfJob(const QString& path, QPageSize::PageSizeId size = QPageSize::A4);
// A PDF written to an open device (tests pass a QBuffer).
std::unique_ptr<PrintJob> pdfJob(QIODevice* device, QPageSize::PageSizeId size = QPageSize::A4);

// The system's printer dialog; nothing when the user cancels it.
std::unique_ptr<PrintJob> printerDialogJob(QWidget* parent, const QString& documentName = {});
// Takes the place of the printer dialog, e.g. in tests, which hand back a pdfJob (or
// nothing, as a cancelled dialog). An empty handler brings the dialog back. Returns
// the handler it replaces.
using PrinterDialogHandler = std::function<std::unique_ptr<PrintJob>(QWidget* parent, const QString& documentName)>;
PrinterDialogHandler setPrinterDialogHandler(PrinterDialogHandler handler);

// A print preview window with a print button, starting in the given orientation; draw runs
// once per rendering.
void printPreview(QWidget* parent, const QString& title, const std::function<void(vf::print::PrintCanvas&)>& draw,
    QPageLayout::Orientation orientation = QPageLayout::Portrait);

// What a preview shows: the whole document drawn on the printer given.
using PreviewRender = std::function<void(QPrinter*)>;
// The preview window over a render, starting in the given orientation (the user may
// turn it; render reads it from the printer).
void showPreview(QWidget* parent, const QString& title, const PreviewRender& render,
    QPageLayout::Orientation orientation = QPageLayout::Portrait);
// Takes the place of the preview window, e.g. in tests, which render to a PDF printer
// instead; render already has the preview's orientation set on the printer it gets.
// An empty handler brings the window back. Returns the handler it replaces.
using PreviewHandler = std::function<void(const QString& title, const PreviewRender& render)>;
PreviewHandler setPreviewHandler(PreviewHandler handler);

} // namespace vf::ui::print
