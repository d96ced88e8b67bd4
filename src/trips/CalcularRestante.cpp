/*
 * Adds up, per pen and scenario, what the trips on the screen already give, and returns what is
 * left of 100. Calcular_Restante feeds the saved trips and then the ones to register through the
 * same table, so a pen found in both ends in one entry.
 */
#include "trips/CalcularRestante.h"

#include "trips/ViajesGuardados.h"

#include "core/grid/GridModel.h"

#include <QHash>

namespace vf::trips {

namespace {

class Tabla {
public:
    void restar(const QString& id, const QString& descripcion, const QString& escenario, double porc)
    {
        // The separator keeps the two parts apart: without it, id 1 with scenario 23 and id 12
        // with scenario 3 would share a key.
        const QString clave = id + QLatin1Char('\x1f') + escenario;
        const auto it = m_indice.constFind(clave);
        if (it != m_indice.constEnd()) {
            m_entradas[size_t(*it)].porcentaje -= porc;
            return;
        }
        // The size before the push is the new entry's position. Shares of 60 and 50 leave 40, then
        // -10.
        m_indice.insert(clave, int(m_entradas.size()));
        m_entradas.push_back({ id, descripcion, escenario, 100 - porc });
    }
    std::vector<Restante> entradas() && { return std::move(m_entradas); }

private:
    std::vector<Restante> m_entradas;
    QHash<QString, int> m_indice;
};

} // namespace

std::vector<Restante> Calcular_Restante(const grid::GridModel& report, const std::vector<ViajeCompuesto>* registrar)
{
    Tabla t;
    for (const auto& r : report.records()) {
        if (filaDe(*r) != FilaReport::Viaje)
            continue;
        const QString escenario = r->text(celda_viaje::Escenario);
        for (const grid::Record* d : filasDeSeccion(*r, Seccion::Corrales))
            t.restar(d->text(celda_hijo::Id), d->text(celda_hijo::Nombre), escenario,
                d->value(celda_hijo::Porcentaje).toDouble());
    }
    if (registrar)
        for (const ViajeCompuesto& v : *registrar)
            for (const ViajeCompuesto::Descarga& d : v.descargas)
                t.restar(d.id, d.nombre, v.escenario, d.porc.value_or(0));
    return std::move(t).entradas();
}

} // namespace vf::trips
