#pragma once

#include "commercial/ui/FrmLiquidacion.h"

namespace vf::commercial::ui {

// "Liquidación de Compra": the settlement of the unsettled intake notes.
class FrmLiqCompra : public FrmLiquidacion {
public:
    explicit FrmLiqCompra(db::Connection& c, QWidget* parent = nullptr)
        : FrmLiquidacion(c, TipoLiquidacion::Compra, parent)
    { }
};

} // namespace vf::commercial::ui
