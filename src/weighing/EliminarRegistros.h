#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::weighing {

inline constexpr const char* kPreguntaEliminar = "Desea eliminar el registro actual";
inline constexpr const char* kTituloEliminar = "Eliminar";

// A selected top-level row: its record id (column 0) and kind text (column 1).
struct RegistroSeleccionado {
    qint64 id = 0;
    QString tipo;
};

// CmdEliminar_Click after its question: in one transaction every selected movement goes, with
// what a note did to the batches undone (`hoy` dates a re-created batch); settlements are
// released first, so a note and its settlement selected together both go. A row of another
// kind, a note a settlement still holds or a pen change whose exit half does not match refuses
// the whole click. The pens are recounted in the same transaction; a refusal or an error rolls
// everything back.
Outcome eliminarRegistros(db::Connection& c, const std::vector<RegistroSeleccionado>& filas, const QDate& hoy);

// The kilos of a note line shown again after a correction, both "#,##0".
struct KilosCorregidos {
    double kgCab = 0, kgTot = 0;
    QString textoKgCab, textoKgTot;
};

inline constexpr int kColKgCab = 6;
inline constexpr int kColKgTot = 7;

// Report_ValueChanged: the line tagged `etiqueta` ("Compra:<Id_Prop>", "Venta:..", "Muerte:..")
// gets the typed kilos per head (column 6) or total kilos (column 7) with `cabezas` heads; the
// kilos per head from a total are stored to the whole number, a half to the even one. Only the
// line changes. A row without such a tag is refused.
Result<KilosCorregidos> corregirKilos(
    db::Connection& c, const QString& etiqueta, int columna, double valor, qint64 cabezas);

// CmdMod_Click's check of one selected row (kind and column 5) before the intake screen opens.
Outcome comprobarModificar(const QString& tipo, const QString& estado);

} // namespace vf::weighing
