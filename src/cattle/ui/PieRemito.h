#pragma once

class QBoxLayout;
class QDialog;
class QProgressBar;
class QPushButton;

namespace vf::cattle::ui {

// The foot of the cattle note windows: the bar "Bar" that shows "Espere..." while a save and its
// pen recount run, and "Grabar", "Cancelar" and "Salir" (which closes the window).
struct PieRemito {
    QProgressBar* Bar = nullptr;
    QPushButton* cmdgrabar = nullptr;
    QPushButton* cmdcancelar = nullptr;
    QPushButton* cmdsalir = nullptr;
};
PieRemito pieRemito(QDialog* window, QBoxLayout* layout);

// The bar shown for the life of this object (a save, which recounts the pens).
class BarraEspera {
public:
    explicit BarraEspera(QProgressBar* bar);
    ~BarraEspera();
    BarraEspera(const BarraEspera&) = delete;
    BarraEspera& operator=(const BarraEspera&) = delete;

private:
    QProgressBar* m_bar;
};

} // namespace vf::cattle::ui
