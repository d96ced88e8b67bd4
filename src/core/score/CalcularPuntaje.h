#pragma once

namespace vf::score {

// The grade of one load or discharge line, from 0 to 10 (10: the suggestion hit).
struct Puntaje {
    double diferencia = 0; // real - reference
    double desviacion = 0; // percent of the reference; 100 when the reference is 0
    double puntaje = 0;
};

// The operator score of a line against its reference (the suggested kilos). The score falls
// with the deviation and never rises again: 10 - deviation / 10, 0 from 100 % on. Strict
// (loads) maps the plain scores above 10 - rigour onto 0..10; rigour 0 always gives 0.
Puntaje Calcular_Puntaje(double real, double referencia, bool riguroso = false, double rigurosidad = 10);

// The strict score of a plain one (the same rule as above).
double Puntaje_Riguroso(double puntaje, double rigurosidad);

} // namespace vf::score
