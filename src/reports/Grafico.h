#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::grid {
class GridModel;
}

namespace vf::reports {

inline const QString kTituloY = QStringLiteral("Comparativo según lo seleccionado");

// What the chart is drawn from, besides the grid.
struct EntradaGrafico {
    QString tipo; // "Lineas", "Barras" or "Torta"
    QString agrupado; // the text of "Agrupado Por:"
    int columnaAgrupada = 0;
    QDate desde, hasta;
    std::vector<int> columnasY; // the ticked columns, in list order
    QString titulo; // the report name
};

struct SerieGrafico {
    QString nombre;
    int columna = 0;
    std::vector<std::optional<double>> valores; // one per label; empty: never filled
};

struct DatosGrafico {
    enum class Tipo { Ninguno, Lineas, Barras, Torta };
    Tipo tipo = Tipo::Ninguno;
    QString titulo;
    QString tituloX; // the last grouping column's caption (also what a point's double click reads)
    QStringList etiquetas; // days as dd/MM/yyyy
    std::vector<SerieGrafico> series; // a pie: the last column's only
    // Why the chart could not be drawn (it is then shown empty).
    Outcome outcome;
};

// Dibujar_Grafico without the viewer: labels and value lists from the grid as it is shown, the
// group total records when grouped, the runs of equal column-0 texts when not. Days run from
// `desde` to `hasta` when the grouping column (or column 0, ungrouped) is a "fecha"; a total
// that does not fall on the next day or label of the list leaves the chart empty and says so.
DatosGrafico Dibujar_Grafico(const grid::GridModel& grid, const EntradaGrafico& e);

// The day a point's double click opens: its label when the chart's grouping column is exactly
// "fecha" (any case); nothing otherwise.
std::optional<QDate> diaDelPunto(const QString& tituloX, const QString& etiqueta);

} // namespace vf::reports
