#pragma once

#include "stock/ui/VentanaComprobante.h"

namespace vf::stock::ui {

// "Egreso de Stock por Recuento": feed taken out of stock for reasons other than a mixer load,
// such as shrinkage found on a count; its vouchers number with the counts. The ribbon opens it
// with "merma", the stock card to modify an exit.
class FrmStockOut : public VentanaComprobante {
    Q_OBJECT
public:
    explicit FrmStockOut(db::Connection& c, QWidget* parent = nullptr);
    ~FrmStockOut() override;

    TipoComprobante tipo() const override { return TipoComprobante::Egreso; }

protected:
    bool confirmarAlta(const Comprobante& v) override;
};

} // namespace vf::stock::ui
