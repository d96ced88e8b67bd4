/*
 * Registers two callbacks that pass the stock calculation's price and concentrate requests on to
 * this module's functions, with the arguments and the caller's connection unchanged.
 */
#include "feeds/ServiciosStock.h"

#include "feeds/Concentrados.h"
#include "feeds/PrecioAlimento.h"

#include "stock/ComprobarStock.h"

namespace vf::feeds {

void Instalar_Servicios_Stock()
{
    stock::PriceHooks h;
    h.guardarPrecio = [](db::Connection& c, qint64 id, double precio, const QDate& fecha) {
        Guardar_Precio_Alimento(c, id, precio, fecha);
    };
    h.modificarConcentrados = [](db::Connection& c, qint64 id) { Modificar_Concentrados(c, id); };
    stock::setPriceHooks(std::move(h));
}

} // namespace vf::feeds
