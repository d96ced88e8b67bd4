#pragma once

#include "commercial/ui/FrmPrecios.h"

namespace vf::commercial::ui {

// "Precio por Estadia": the dated daily boarding price per head.
class FrmPrexEst : public FrmPrecios {
public:
    explicit FrmPrexEst(db::Connection& c, QWidget* parent = nullptr)
        : FrmPrecios(c, GrillaPrecios::Tabla::Estadia, parent)
    { }
};

} // namespace vf::commercial::ui
