#pragma once

#include "core/ui/grid/GridPrinter.h"

#include <QString>
#include <QStringList>

namespace vf::ui {

// The company's name, address, telephone and e-mail, joined by " - ", for a print's footer.
QString companyLine();

// A print's footer with the company line at the left and "Velmor FeedLot - <today>" at the right.
QStringList companyFooter();

// A list's print: the title in bold and the footer "Velmor FeedLot - <today>" with the company line.
grid::PrintOptions listPrintOptions(const QString& title);

} // namespace vf::ui
