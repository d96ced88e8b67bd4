#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vf::grid {
class GridModel;
}

namespace vf::audit {

// The audit's views; the batch view is the discharge view "Abierta".
enum class Vista { Viajes, Cargas, Descargas, Abierta };

// What the chart's tab shows while the grid is not grouped: the chart plots the groups' totals.
inline const QString kGraficoSinGrupo
    = QStringLiteral("El gráfico compara los totales de cada grupo: elija una columna en \"Agrupado Por:\" y "
                     "presione \"Cargar\".");

// The columns plotted: prescribed, suggested (or loaded), real (or discharged) kilos.
std::array<int, 3> columnasComparativo(Vista v);

struct SerieComparativo {
    QString nombre; // the column's caption
    int rojo = 0, verde = 0, azul = 0;
    std::vector<double> valores; // one per label
};

struct DatosComparativo {
    QString titulo;
    QString tituloX; // the caption of the (last) group column
    QString tituloY;
    QStringList etiquetas; // days "dd/MM/yyyy" when grouped by date, else the groups' values
    std::vector<SerieComparativo> series; // blue, red, green
    std::optional<double> yMin, yMax; // a fixed value axis
    bool porFecha = false;
};

// "Comparativo por: " and " - " with each chosen filter text (empty ones skipped), or
// "Comparativo" when none is chosen.
QString tituloComparativo(const QStringList& elegidos);

// The "Minimo:" and "Maximo:" boxes: both "0" (or not numbers) leave the axis automatic.
void limitesComparativo(DatosComparativo& d, const QString& minimo, const QString& maximo);

// Graficar_Comparativo's data: the group total rows of the grid plotted per label. Nothing
// when the grid holds no group rows or no total row that can be plotted (grouped by trip the
// totals carry the trip id first); the chart then keeps what it had.
std::optional<DatosComparativo> Graficar_Comparativo(
    const grid::GridModel& g, Vista v, const QDate& desde, const QDate& hasta, const QString& titulo);

// The day a double click on a point opens: its label read as a date (invalid otherwise).
QDate diaDeEtiqueta(const QString& etiqueta);

} // namespace vf::audit
