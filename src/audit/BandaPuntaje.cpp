/*
 * Turns a numeric score into its one-decimal value, its text and its band, and filters a grid by
 * band. Grading and display both round through unDecimal, so the band is judged on the figure the
 * user reads. The filter does no grading: it reads the band back from the icon number on each
 * row's first cell, so that icon has to be set before Filtrar_Banda runs.
 */
#include "audit/BandaPuntaje.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/startup/SharedSettings.h"

#include <QHash>

#include <cstring>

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
    // Scores are tenths: the texts of a load's lines are made once each and shared.
    static QHash<quint64, QString> textos;
    static fmt::Separators sep;
    const fmt::Separators s = fmt::separators();
    // The key holds only the score, so a change of separators must empty the cache or old texts
    // would come back; the size test keeps it bounded.
    if (s.decimal != sep.decimal || s.thousands != sep.thousands || textos.size() > 10000) {
        textos.clear();
        sep = s;
    }
    const double p = unDecimal(puntaje);
    quint64 bits = 0;
    std::memcpy(&bits, &p, sizeof p);
    auto it = textos.constFind(bits);
    if (it == textos.constEnd())
        it = textos.insert(bits, fmt::Format(p, QStringLiteral("0.0")));
    return *it;
}

Banda Banda_Puntaje(double puntaje, const LimitesPuntaje& l)
{
    if (puntaje == 0)
        return Mal;
    // With the default limits 8.96 becomes 9.0 and is "Bien"; unrounded it would lie between 8.9
    // and 9.0 and get no band.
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
    // A missing first cell counts as icon 0 and stays visible, as does an icon outside 1 to 3.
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
