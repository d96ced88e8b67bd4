#pragma once

#include <QString>

#include <optional>

// The look the user chose: "Seteos.ini" (skin index and style word) and "Colores.txt"
// (the colour code that plain labels and frames follow).
namespace vf::settings {

struct LookSettings {
    qint16 indiceColores = 0; // Indice_Colores: skin 0 to 4
    QString tipoEstilo; // Tipo_Estilo: kept and written back unchanged
};

// The program's shared look settings.
LookSettings& look();

inline constexpr int kColorOscuro = 2; // dark scheme; every other code is light

// Reads "Seteos.ini", creating it with "Colores:1" and "Tipo:Standar" when missing.
// Errors are reported in a message box; values read before the error stay set.
void Seteos(LookSettings& s);
void Seteos();

// Rewrites "Seteos.ini" (only when it exists) and writes "Colores.txt" anew.
void Guardar_Seteos(const LookSettings& s);
void Guardar_Seteos();

// Colour code of a skin index: 0 -> 2 (dark), 1 -> 1, anything else -> 0.
int codigoColor(int indiceColores);

// The number in "Colores.txt"; nothing when the file is missing or holds no number.
std::optional<int> leerCodigoColor();
// The same, creating the file with "1" first when it is missing.
int asegurarCodigoColor();

} // namespace vf::settings
