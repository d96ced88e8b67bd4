#pragma once

#include "stock/ui/VentanaComprobante.h"

class QRadioButton;

namespace vf::stock::ui {

// "Ingreso de Stock": purchases with their delivery-note number, production and counts, each
// a voucher of feed lines; the ribbon opens it on one kind ("compra", "produccion",
// "recuento"), the stock card to modify a voucher, and the archive of old periods drives it
// unseen to carry the stock over.
class FrmStockIn : public VentanaComprobante {
    Q_OBJECT
public:
    explicit FrmStockIn(db::Connection& c, QWidget* parent = nullptr);
    ~FrmStockIn() override;

    // 1 while the archive of old periods records the carried-over stock through the screen.
    qint16 Ajuste_Archivado() const { return m_ajuste; }
    void setAjuste_Archivado(qint16 v) { m_ajuste = v; }

    using VentanaComprobante::CmdGrabar_Click;
    using VentanaComprobante::Totalizar;

    // Switches on the option of that name ("OptCompra", "OptProd", "OptRec"), whose handler
    // shows its caption and mask and proposes the number; another name changes nothing.
    void elegirOpcion(const QString& opcion);

    TipoComprobante tipo() const override;

protected:
    bool confirmarAlta(const Comprobante& v) override;
    void mostrarTipo(TipoComprobante t) override;
    bool ajusteArchivado() const override { return m_ajuste != 0; }

private:
    void Opt_Click(QRadioButton* b);

    qint16 m_ajuste = 0;
    bool m_cargando = false;
    QRadioButton* OptCompra = nullptr;
    QRadioButton* OptProd = nullptr;
    QRadioButton* OptRec = nullptr;
};

} // namespace vf::stock::ui
