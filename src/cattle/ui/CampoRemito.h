#pragma once

#include "cattle/TipoRemito.h"

#include "core/ui/CampoComprobante.h"

namespace vf::db {
class Connection;
}

namespace vf::cattle::ui {

// The note number field "Txtrem" of the purchase and sale screens: mask "0000-00000000"
// with "_" as prompt, the whole text selected on entry, Enter in the point of sale jumps to
// the number, and leaving it pads both parts and warns when the kind already uses the number.
class CampoRemito : public vf::ui::CampoComprobante {
    Q_OBJECT
public:
    // `tipo` is Compra or Venta; `ventana` names the screen in the proposal's error text.
    CampoRemito(db::Connection& c, TipoRemito tipo, const QString& ventana, QWidget* parent = nullptr);

    // Cargar_N_Rem: the next number of the kind; on an error the field keeps its text.
    void proponer();
    // The normalisation of leaving the field, and the duplicate warning, without leaving it.
    void normalizar();

private:
    db::Connection& m_conn;
    TipoRemito m_tipo;
    QString m_ventana;
};

// Comprobar_Comprobante of a note number of the kind, shown as its warning.
void avisarRemitoExistente(db::Connection& c, TipoRemito tipo, const QString& numero);

} // namespace vf::cattle::ui
