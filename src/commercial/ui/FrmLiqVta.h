#pragma once

#include "commercial/ui/FrmLiquidacion.h"

namespace vf::commercial::ui {

// "Liquidación de Venta": the settlement of the unsettled exit notes.
class FrmLiqVta : public FrmLiquidacion {
public:
    explicit FrmLiqVta(db::Connection& c, QWidget* parent = nullptr)
        : FrmLiquidacion(c, TipoLiquidacion::Venta, parent)
    { }
};

} // namespace vf::commercial::ui
