#pragma once

#include "commercial/ui/FrmPrecios.h"

namespace vf::commercial::ui {

// "Precio por Categoria": the dated price per kilo of each cattle category.
class FrmPrexCat : public FrmPrecios {
public:
    explicit FrmPrexCat(db::Connection& c, QWidget* parent = nullptr)
        : FrmPrecios(c, GrillaPrecios::Tabla::Categoria, parent)
    { }
};

} // namespace vf::commercial::ui
