#pragma once

#include "stock/ComprobanteStock.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Record;
struct ValueChanging;
} // namespace vf::grid
namespace vf::ui {
class CampoComprobante;
}

namespace vf::stock::ui {

// What the incoming and outgoing voucher screens share: the number, date and description, the
// grid of lines with its totals and line buttons, the save, "Cancelar" and the load of a voucher
// to modify.
class VentanaComprobante : public QDialog {
    Q_OBJECT
public:
    ~VentanaComprobante() override;

    // The voucher to load for modification when the screen is shown; 0 for none. It applies to
    // one opening: closing the screen sets it back to 0.
    qint64 Id_Movimiento_Modif() const { return m_idModif; }
    void setId_Movimiento_Modif(qint64 id) { m_idModif = id; }
    // "modificar" while a loaded voucher is being modified, else empty.
    const QString& Modo_Movimiento() const { return m_modo; }
    void setModo_Movimiento(const QString& modo) { m_modo = modo; }

    // The kind of voucher the screen records now.
    virtual TipoComprobante tipo() const = 0;
    // Loads Id_Movimiento_Modif (the showing of the screen does it).
    void Modificar();
    // The lines as the grid shows them, in grid order.
    std::vector<LineaComprobante> lineas() const;

    grid::GridView* report() const { return Report; }

protected:
    // `descripcion` is the caption of the description's frame.
    VentanaComprobante(db::Connection& c, const QString& ventana, const QString& descripcion, QWidget* parent);

    // The layout, with `opciones` (may be null) above the number.
    void construir(QWidget* opciones);
    // Form_Load: today, an empty grid of one line and a new voucher.
    void cargarVacio();
    void Setear_Report();
    void Totalizar();
    void CmdGrabar_Click();
    void CmdCancelar_Click();
    // The kind's caption and number field: the purchase mask, or with `proponer` the next number.
    void mostrarNumero(bool proponer);
    // The questions before a new voucher is saved; false stops the save.
    virtual bool confirmarAlta(const Comprobante& v) = 0;
    // A loaded voucher's kind is shown without proposing a number.
    virtual void mostrarTipo(TipoComprobante) { }
    virtual bool ajusteArchivado() const { return false; }

    void showEvent(QShowEvent* e) override;
    void done(int r) override;

    db::Connection& m_conn;
    const QString m_ventana;
    qint64 m_idModif = 0;
    QString m_modo;

    QLabel* Label6 = nullptr;
    vf::ui::CampoComprobante* TxtComp = nullptr;
    QDateEdit* DT = nullptr;
    QGroupBox* FrDesc = nullptr;
    QLineEdit* TxtDesc = nullptr;
    grid::GridView* Report = nullptr;
    QPushButton* cmdgrabar = nullptr;
    QPushButton* cmdcancelar = nullptr;
    QPushButton* cmdsalir = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void agregarLineaVacia(int pos);
    void Report_ValueChanging(grid::ValueChanging& ev);
    void Calcular_Linea(grid::Record& r);
    void Report_ButtonClick(grid::Record* r, int item);
    void TxtComp_LostFocus();
    Comprobante comprobante() const;
    bool m_mostrado = false;
};

} // namespace vf::stock::ui
