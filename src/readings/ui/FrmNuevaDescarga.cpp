/*
 * Turns the loads screen into the one for discharges by passing its kind to the base class and
 * overriding the two saves. After a save, whether it worked or not, ultimoCorral looks up the pen
 * that the getters return.
 */
#include "readings/ui/FrmNuevaDescarga.h"

#include "core/cloud/ConsultaNube.h"

namespace vf::readings::ui {

FrmNuevaDescarga::FrmNuevaDescarga(db::Connection& c, QWidget* parent)
    : FrmNuevaCarga(c, Tipo::Descarga, parent)
{ }

void FrmNuevaDescarga::ultimoCorral(qint64 viaje, const std::vector<LineaNueva>& l)
{
    // Goes from the end and stops at the last complete line; with none, m_corral keeps the earlier
    // pen.
    for (auto it = l.rbegin(); it != l.rend(); ++it) {
        if (Fila_Completa(*it)) {
            try {
                m_corral = Buscar_Datos_Corral(m_conn, viaje, it->id.trimmed().toLongLong());
            } catch (const std::exception&) {
                m_corral = {}; // the save itself reported it
            }
            return;
        }
    }
}

Outcome FrmNuevaDescarga::guardarLocal(qint64 viaje, const std::vector<LineaNueva>& l)
{
    const Outcome o = Guardar_Local_Descarga(m_conn, viaje, l);
    ultimoCorral(viaje, l);
    return o;
}

GuardadoNube FrmNuevaDescarga::guardarNube(qint64 viaje, const std::vector<LineaNueva>& l)
{
    cloud::Consulta_Nube nube;
    GuardadoNube r = Guardar_Nube_Descarga(m_conn, nube, viaje, l);
    ultimoCorral(viaje, l);
    return r;
}

} // namespace vf::readings::ui
