#pragma once

#include "core/services/Outcome.h"

#include <QString>

namespace vf {

// The ranges a typed weight or quantity must fall in. Feedlots differ, so they are installation
// settings ("[Limites]" of instalacion.ini) with these defaults; the program holds them in
// session().limites.
struct PlausibleLimits {
    double kgCabMinimo = 20; // Kg_Cab_Minimo: kilos a head of cattle
    double kgCabMaximo = 1500; // Kg_Cab_Maximo
    double kgStockMaximo = 10'000'000; // Kg_Stock_Maximo: kilos of one stock voucher line

    // The bounds of each setting: a value outside them, or a minimum not below the maximum,
    // falls back to the default.
    static constexpr double kKgCabMinimoDesde = 1, kKgCabMinimoHasta = 1000;
    static constexpr double kKgCabMaximoDesde = 50, kKgCabMaximoHasta = 5000;
    static constexpr double kKgStockMaximoDesde = 1000, kKgStockMaximoHasta = 1e12;
};

// A typed value outside [minimo, maximo]: refused with a message that names the field, the value
// and the range, and where the range is set. Ok inside it.
Outcome comprobarRango(const QString& campo, double valor, double minimo, double maximo, const QString& unidad,
    const QString& titulo = {});

// The kilos a head of cattle typed into `campo`, against the limits.
Outcome comprobarKgCab(const QString& campo, double kgCab, const PlausibleLimits& limites, const QString& titulo = {});

} // namespace vf
