#pragma once

#include <QString>

namespace vf {
struct SharedSettings;
}
namespace vf::grid {
class GridModel;
}

namespace vf::audit {

// Score bands; the number is also the icon of the row's first cell.
enum Banda : int { SinBanda = 0, Bien = 1, Regular = 2, Mal = 3 };

// The lowest "Bien", the lowest and highest "Regular" and the highest "Mal" score.
struct LimitesPuntaje {
    double bien = 9.0;
    double regular1 = 5.0;
    double regular2 = 8.9;
    double mal = 4.9;
};

// The audit's own limits: every one-decimal score falls in exactly one band.
LimitesPuntaje limitesPorDefecto();
// What "Cargar" grades with: the company's limits when the home chart's setting
// (Mostrar_Alarma_Sucesos) is on, else the defaults. The shared settings are left alone.
LimitesPuntaje limitesDeCarga(const SharedSettings& s);

// The band of a score, compared at one decimal as shown; exactly 0 is always "Mal". A score
// in a gap the limits leave gets no band.
Banda Banda_Puntaje(double puntaje, const LimitesPuntaje& l);

// "Bien", "Regular", "Mal"; empty for no band.
QString nombreBanda(Banda b);
// The band a filter entry names; "Todos..." and anything else: SinBanda.
Banda bandaDeNombre(const QString& nombre);

// The band filter (CmbPic_Change): every record and child record shown again, then, unless
// the band is SinBanda ("Todos..."), those whose first cell carries another band's icon
// hidden; rows without a band icon stay. Populates.
void Filtrar_Banda(grid::GridModel& g, Banda banda);

// A score to one decimal, as "0.0" shows it.
double unDecimal(double puntaje);
QString textoPuntaje(double puntaje);

// The running score of a trip over its lines: the average is shown, the lowest gives the band.
class PuntajeViaje {
public:
    void sumar(double puntaje);
    int lineas() const { return m_lineas; }
    double promedio() const { return m_lineas ? m_suma / m_lineas : 0.0; }
    double menor() const { return m_menor; }
    Banda banda(const LimitesPuntaje& l) const { return Banda_Puntaje(m_menor, l); }

private:
    double m_suma = 0;
    int m_lineas = 0;
    double m_menor = 10.0;
};

} // namespace vf::audit
