#pragma once

#include "trips/ListasViajes.h"

#include "core/services/Outcome.h"

#include <QString>

#include <vector>

// The kilos of a trip from its recipe's dry matter and its pens' heads, kilos per head and
// shares, with the display roundings of each step: the composition and the saved-trips list
// both run these.
namespace vf::trips {

inline const QString kNoSePuedeCalcular = QStringLiteral(
    "no se puede realizar el calculo, revise los datos seleccionados en ESCENARIO, RECETAS Y Corrales");

// What Calcular_Kilos leaves: the trip total (`TxtTot`) and the pens grid's footers.
struct KilosViaje {
    bool ok = true; // false: a ticked pen without a share, or no recipe dry matter to divide by
    double total = 0; // kilos as fed, whole kilos
    double cabezas = 0;
    double porcentaje = 0;
    QString totalTexto() const; // "#,##0"
    QString pieCabezas() const; // "#,##0"
    QString piePorcentaje() const; // "% #,##0.00"
};

// Calcular_Kilos: each ticked pen's "Kg/desc" := its total x share / the recipe's dry matter,
// whole kilos; the sums of kilos, heads and shares. Pens are taken in record order; unticked
// pens keep their kilos. It stops at the first pen it cannot compute (ok false): the pens
// computed before keep their new kilos and the total is not given.
KilosViaje Calcular_Kilos(const RecetaViaje* receta, std::vector<CorralViaje>& corrales);

// "Kg/desc" typed for pen `i`: the share that gives those kilos (a pen without a share starts
// from 100 %), then the kilos recomputed. Refused when the pen's kilos are 0 (no heads, or no
// reading in the scenario); a calculation that fails is given back as kNoSePuedeCalcular.
Result<KilosViaje> editarKgDesc(const RecetaViaje* receta, std::vector<CorralViaje>& corrales, int i, double kilos);
inline const QString kSinCabezas = QStringLiteral("Uno de los corrales seleccionados no tiene cabezas");
inline const QString kSinEscenarioElegido
    = QStringLiteral("Uno de los corrales seleccionados no posee el escenario seleccionado");

// A load line of a trip: one per feed row of its recipe.
struct LineaCarga {
    qint64 id = 0;
    QString nombre;
    double porc = 0; // "% CARGA", unrounded
    double kgTc = 0; // kilos as fed, unrounded
    double kgMs = 0; // kilos of dry matter, unrounded
    double ms = 0; // the feed row's dry matter (two decimals)
    double precio = 0;
    QString tipo;
};
// The trip's load: each line's share of the recipe's kilos as fed and that share of the trip
// total. Throws AppError 11 when the recipe has lines whose kilos as fed add up to 0, and 13
// when a line has none.
std::vector<LineaCarga> lineasCarga(const RecetaViaje& receta, double totalViaje);

// "TC CARGA" of a leftover: the trip total x the recipe's dry matter (percent) / 100 / the
// leftover's dry matter x its percentage / 100. Throws AppError 11 for a leftover without dry
// matter.
double tcSobrante(double totalViaje, double msReceta, double msSobrante, double porc);

// Display texts of the trip numbers.
QString fmt0(double v); // "#,##0"
QString fmt2(double v); // "#,##0.00"
// A number as a format shows it, read back: what the next step of a chained calculation takes.
double redondeo0(double v);
double redondeo2(double v);

} // namespace vf::trips
