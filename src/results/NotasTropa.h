#pragma once

#include "results/CargaTropa.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::results {

// The notes a section reads: purchases, sales (no deaths), deaths, or every note but the pen
// changes (the movements of the boarding days).
enum class NotasDe { Compras, Ventas, Muertes, Movimientos };

// One line of the tropa on a cattle note of the period.
struct LineaNota {
    qint64 idNota = 0;
    bool ingreso = false; // the note brings cattle in
    QDate fecha;
    QString categoria;
    qint64 cabezas = 0;
    double kgCab = 0;
    std::optional<double> importe; // none when the line has no amount
    QString motivoMuerte;
};

// The tropa's lines on the notes of a kind dated in the period, by date then as entered; a line
// whose category is missing is left out. Throws db::DbError.
std::vector<LineaNota> Lineas_Notas(const CargaTropa& carga, NotasDe notas);

// A settled line of the tropa: its note's settlement and the line's own amount (0 when empty).
struct LineaLiquidada {
    qint64 idLiq = 0;
    double importeLinea = 0;
};

// The settlements of the lines' notes, in the lines' order (a line of an unsettled note has
// none), read in one query. Throws db::DbError.
std::vector<LineaLiquidada> Liquidaciones_Lineas(db::Connection& c, const std::vector<LineaNota>& lineas);

// "Gastos de Compra" / "Gastos de Venta": the expenses of the lines' settlements shared out to
// the tropa by the lines' amounts and grouped by description (the case counts), written below
// the section's total; `importeSeccion` is the section's amount the percentages refer to.
// Each expense is shared against the sum of its settlement's notes, so a settlement over
// several notes charges it once. Returns the amount shared out. Throws db::DbError.
double Gastos_Liquidaciones(
    CargaTropa& carga, const std::vector<LineaLiquidada>& lineas, const QString& titulo, double importeSeccion);

// The title row of a section of note lines ("INGRESOS", "SALIDAS") with its column captions.
void Titulo_Notas(ReporteTropa& r, const QString& seccion);

// A date cell as the report shows it.
CeldaReporte fecha(const QDate& d);

} // namespace vf::results
