#pragma once

#include "feed_exit/RecetaEgreso.h"
#include "feed_exit/ViajeEgreso.h"

#include "core/services/Outcome.h"

#include <optional>

// The composition of a feed exit's trips: the kilos of the chosen pens and the trip that
// spreads them over a recipe's lines.
namespace vf::feed_exit {

// A kilos figure as typed in the prompt or a cell: "." is the decimal comma. Nothing for an
// empty text or one that is no number.
std::optional<double> Leer_Kilos(const QString& typed);

struct KilosRodeo {
    double kgCab = 0; // two decimals
    double kgTotal = 0; // whole kilos
};
// "Kg/Cab" typed or answered: the pen's kilos are heads x it.
KilosRodeo Kilos_Por_Cabeza(qint64 cabezas, double kgCab);
// "Kg Total" typed: its kilos a head; refused for a pen without heads.
Result<KilosRodeo> Kilos_Totales(const QString& rodeo, qint64 cabezas, double kgTotal);

struct Totales {
    double kg = 0; // Kg_Totales
    double cabezas = 0; // Cab_Totales
};
// Calcular_Totales over the checked pens (a pen whose kilos were never given counts 0).
Totales Calcular_Totales(const std::vector<DescargaEgreso>& marcados);

struct Eleccion {
    const RecetaEgreso* receta = nullptr; // the checked recipe; null: none
    std::vector<DescargaEgreso> rodeos; // the checked pens in display order
    QDate fecha;
    QString hora; // "HH:mm"
    bool automatico = false;
};
// CmdInsert_Click: one trip of the recipe's loads and the pens' discharges. Refused without a
// recipe, without kilos, or for a recipe whose lines add up to 0 kilos as fed.
Result<ViajeEgreso> Componer_Viaje(const Eleccion& e);

} // namespace vf::feed_exit
