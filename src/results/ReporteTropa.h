#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

// The report of "Resultado por Tropa" as data: rows of eight cells, each a typed value beside the
// text shown, and the running totals the sections hand on to the result.
namespace vf::results {

inline constexpr int kColumnas = 8;
inline const QString kTitulo = QStringLiteral("Resultado por Tropa");
inline const QString kParaElFinal = QStringLiteral("Para el Final");

enum class TipoFila { Titulo, Detalle, Total, Blanco };

struct CeldaReporte {
    QVariant valor; // a number or a text; null for an empty cell
    QString texto; // what the cell shows
    bool negrita = false;
    bool sombreada = false;
    Qt::Alignment alineacion = {}; // none: the column's

    bool vacia() const { return valor.isNull() && texto.isEmpty(); }
};

// Cells: a text, a number in a display pattern ("#,##0", "0.00%"...), a plain quantity (whole
// numbers "#,##0", fractions "#,##0.00"; the value keeps every decimal) and an empty one.
CeldaReporte texto(const QString& t);
CeldaReporte numero(double v, const QString& patron);
CeldaReporte crudo(double v);
CeldaReporte vacia();

using Celdas = std::array<CeldaReporte, kColumnas>;

struct FilaReporte {
    TipoFila tipo = TipoFila::Detalle;
    Celdas celdas {};
};

// The running totals of one run. Heads, kilos and the amounts the report rounds are whole
// numbers; the rest keep their decimals.
struct Totales {
    qint64 Cab_Inicial = 0, Kg_Inicial = 0;
    double Importe_Inicial = 0;
    qint64 Cab_Ingreso = 0, Kg_Ingreso = 0, Importe_Ingreso = 0;
    double Gastos_Compra = 0;
    qint64 Importe_Sanidad = 0, Cab_Muerte = 0;
    qint64 Kg_Consumo = 0;
    double Importe_Consumo = 0;
    qint64 Cab_Dias = 0;
    double Importe_Hotel = 0;
    qint64 Cab_Salida = 0, Kg_Salida = 0;
    double Importe_Salida = 0, Gastos_Venta = 0;
    qint64 Cab_Final = 0, Kg_Final = 0, Importe_Final = 0;

    bool Hay_Inicial = false, Hay_Ingresos = false, Hay_Sanidad = false, Hay_Mortandad = false, Hay_Consumo = false,
         Hay_Hotel = false, Hay_Salidas = false, Hay_Final = false;

    bool algunaSeccion() const;
};

struct ReporteTropa {
    std::vector<FilaReporte> filas;
    Totales totales;
    QDate desde; // the day before the tropa's first note, once found
    // False when the run was refused before the grid was cleared (a to-date after today).
    bool limpiada = false;
    Outcome outcome;

    // Appends a row of its kind: a title row shaded, a total row bold.
    FilaReporte& agregar(TipoFila tipo, Celdas celdas);
    FilaReporte& agregarBlanco();
};

// A whole number rounded half to even, as the report's totals round.
qint64 redondear(double v);

} // namespace vf::results
