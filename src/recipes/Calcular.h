#pragma once

#include <QString>

#include <optional>

namespace vf::db {
class Connection;
}

// The recipe calculation on stored recipes: a recipe's actual dry matter, and the water
// (feed 1) that brings a recipe with a nominal dry matter to it.
namespace vf::recipes {

constexpr qint64 kAgua = 1;

// Buscar_MS_A: the feed's dry matter (fraction of one) rounded to two decimals; 0 when the
// feed does not exist.
double Buscar_MS_A(db::Connection& c, qint64 idAlim);

enum class Agua {
    EnMemoria, // lists: the nominal's water is computed, nothing is written
    Guardar, // a recipe save or the recalculation after a feed change: the water line is written
};

// Calcular: the recipe's actual dry matter in percent (the nominal's water taken into account
// when msNominal > 0). No value when it cannot be computed (no lines, no weight as fed).
// A feed line with dry-matter kilograms whose feed has no dry matter, or a null quantity,
// throws AppError; database errors propagate.
std::optional<double> Calcular(db::Connection& c, qint64 idDieta, double msNominal, Agua agua);

// The same for the screens that list recipes: an error shows
// "Error n (d) en procedimiento Calcular de Módulo Module1" and gives no value.
std::optional<double> Calcular_Informando(db::Connection& c, qint64 idDieta, double msNominal);

// Actualizar_Dietas: after a feed's (or concentrate's) dry matter changed, inside the caller's
// transaction. Recipes with the `ms` flag off keep the line's kilograms as fed and take the new
// dry-matter kilograms and shares; recipes with a nominal get their water brought back to it.
// Every error propagates, so the caller rolls its save back: among them a recipe that the change
// leaves with 0 kg of dry matter (AppError 11 naming it), whose shares cannot be computed.
void Actualizar_Dietas(
    db::Connection& c, double msAnterior, double msNueva, qint64 idAlimento, qint64 idConcentrado = 0);

} // namespace vf::recipes
