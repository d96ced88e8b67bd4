#pragma once

#include "core/print/PdfDocument.h"

#include <QString>

#include <memory>

namespace vf::ui::print {

// A PDF document on A4 landscape (842 by 595 points), drawn with QPainter on a QPdfWriter. It is
// written beside the path and takes the path's place when it closes whole, so an existing file is
// replaced only by a complete one. Nothing when the file cannot be created.
std::unique_ptr<vf::print::PdfDocument> createPdf(const QString& path);

} // namespace vf::ui::print
