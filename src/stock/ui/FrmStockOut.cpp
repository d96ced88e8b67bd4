/*
 * Sets up the voucher form for stock exits, with no option row and a plain question before saving
 * a new one.
 */
#include "stock/ui/FrmStockOut.h"

#include "core/services/Services.h"

namespace vf::stock::ui {

FrmStockOut::FrmStockOut(db::Connection& c, QWidget* parent)
    : VentanaComprobante(c, QStringLiteral("FrmStockOut"), QStringLiteral("Descripcion de operacion de Egreso"), parent)
{
    setWindowTitle(QStringLiteral("Egreso de Stock por Recuento"));
    construir(nullptr);
    // Called directly, as there is no option button whose handler would do it.
    mostrarNumero(true);
    cargarVacio();
}

FrmStockOut::~FrmStockOut() = default;

bool FrmStockOut::confirmarAlta(const Comprobante&)
{
    return askYesNo(QStringLiteral("¿Desea guardar los datos?"), QStringLiteral("Grabar"));
}

} // namespace vf::stock::ui
