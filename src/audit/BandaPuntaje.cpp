#include "audit/BandaPuntaje.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/startup/SharedSettings.h"

namespace vf::audit {

LimitesPuntaje limitesPorDefecto()
{
    return {};
}

LimitesPuntaje limitesDeCarga(const SharedSettings& s)
{
    if (!s.Mostrar_Alarma_Sucesos)
        return limitesPorDefecto();
    return { s.Puntaje_Bien, s.Puntaje_Regular_1, s.Puntaje_Regular_2, s.Puntaje_Mal };
}

double unDecimal(double puntaje)
{
    return fmt::roundHalfAway(puntaje, 1);
}

QString textoPuntaje(double puntaje)
{
    return fmt::Format(unDecimal(puntaje), QStringLiteral("0.0"));
}

Banda Banda_Puntaje(double puntaje, const LimitesPuntaje& l)
{
    if (puntaje == 0)
        return Mal;
    const double v = unDecimal(puntaje);
    if (v >= l.bien)
        return Bien;
    if (v >= l.regular1 && v <= l.regular2)
        return Regular;
    if (v <= l.mal)
        return Mal;
    return SinBanda;
}

QString nombreBanda(Banda b)
{
    switch (b) {
    case Bien:
        return QStringLiteral("Bien");
    case Regular:
        return QStringLiteral("Regular");
    case Mal:
        return QStringLiteral("Mal");
    case SinBanda:
        break;
    }
    return {};
}

Banda bandaDeNombre(const QString& nombre)
{
    for (Banda b : { Bien, Regular, Mal }) {
        if (nombre == nombreBanda(b))
            return b;
    }
    return SinBanda;
}

namespace {

void filtrar(grid::Record& r, Banda banda)
{
    const grid::Cell* c = r.cellAt(0);
    const int icono = c ? c->icon() : 0;
    r.setVisible(banda == SinBanda || icono < Bien || icono > Mal || icono == banda);
    for (const auto& h : r.children())
        filtrar(*h, banda);
}

} // namespace

void Filtrar_Banda(grid::GridModel& g, Banda banda)
{
    for (const auto& r : g.records())
        filtrar(*r, banda);
    g.populate();
}

void PuntajeViaje::sumar(double puntaje)
{
    m_suma += puntaje;
    ++m_lineas;
    if (puntaje < m_menor)
        m_menor = puntaje;
}

} // namespace vf::audit
