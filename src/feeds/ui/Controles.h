#pragma once

#include "core/ui/grid/GridPrinter.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// What the feed screens build alike.
namespace vf::ui {
class WaitingPanel;
}

namespace vf::feeds::ui {

QPushButton* boton(QWidget* parent, const char* name, const QString& caption);

// The numeric key filter, with a "." typed becoming "," when that is the decimal separator.
void filtroDecimal(QLineEdit* field);

// The feed lists' print: the title in bold and the footer "Velmor FeedLot - <today>" with the
// company's name, address, telephone and e-mail.
grid::PrintOptions opcionesImpresion(const QString& titulo);

// The waiting panel of long work that must not be interrupted (a load that fills the grid,
// a save inside its transaction): shown with a repaint, without running events; the work
// reports through WaitingPanel::progressWithoutEvents.
void mostrarEspera(vf::ui::WaitingPanel& panel, int maximo);

// A panel beside a window's grid: showing it widens the window by the panel's width (within
// the screen) so the grid keeps its room; hiding it gives that width back.
void mostrarPanelLateral(QWidget* ventana, QWidget* panel);
void ocultarPanelLateral(QWidget* ventana, QWidget* panel);

} // namespace vf::feeds::ui
