#pragma once

#include "core/ui/grid/GridPrinter.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// What the feed screens build alike.
namespace vf::feeds::ui {

QPushButton* boton(QWidget* parent, const char* name, const QString& caption);

// The numeric key filter, with a "." typed becoming "," when that is the decimal separator.
void filtroDecimal(QLineEdit* field);

// The feed lists' print: the title in bold and the footer "Velmor FeedLot - <today>" with the
// company's name, address, telephone and e-mail.
grid::PrintOptions opcionesImpresion(const QString& titulo);

} // namespace vf::feeds::ui
