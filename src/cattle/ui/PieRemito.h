#pragma once

class QBoxLayout;
class QDialog;
class QProgressBar;
class QPushButton;

namespace vf::db {
class Connection;
}

namespace vf::cattle::ui {

// The foot of the cattle note windows: the bar "Bar" that shows "Espere..." during the recount,
// and "Grabar", "Cancelar" and "Salir" (which closes the window).
struct PieRemito {
    QProgressBar* Bar = nullptr;
    QPushButton* cmdgrabar = nullptr;
    QPushButton* cmdcancelar = nullptr;
    QPushButton* cmdsalir = nullptr;
};
PieRemito pieRemito(QDialog* window, QBoxLayout* layout);

// The pen recount after a save, with the bar shown while it runs.
void recontarCorrales(QProgressBar* bar, db::Connection& c);

} // namespace vf::cattle::ui
