#pragma once

#include "cattle/IngresoCompra.h"
#include "cattle/RemitoCarne.h"

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

// "Grabar" of the purchase intake note: its checks, the summary the user confirms, and the
// save of the note with its lines and the batches they create.
namespace vf::cattle {

// What the checks before a save read of a purchase or sale note.
struct RemitoAGrabar {
    QString numero; // as the number field shows it
    bool esActividad = false; // "Actividad" is chosen
    bool conContraparte = false; // the person ("Propio" too) or the activity chosen was found
    std::size_t lineas = 0;
};

// The checks before a save, under "Ingreso de Hacienda": a number left untouched or empty
// ("ingrese el numero de remito"), an activity chosen but none found ("Especifique la
// Actividad"), no supplier found, and a note without lines. Nothing is stored, and no number
// used, by a refused note.
Outcome comprobarGrabarIngreso(const RemitoAGrabar& r);
// Whether a refusal of comprobarGrabarIngreso is the one about the number.
bool faltaNumero(const QString& numero);

// The question of a new note: "USTED INGRESO", the date and one line per cattle line (pen,
// heads, category, kilos per head), "¿DESEA CONFIRMAR EL INGRESO?".
QString resumenIngreso(const QDate& fecha, const std::vector<LineaIngreso>& lineas);

// Stores a purchase intake note in one transaction: the header (new, or rewritten over
// `idModificar` when it is not 0, whose lines and batches are then deleted, refused when one of
// them was touched since: Cargar_Detalle_Modif), a line per cattle
// line and then a batch per line, in list order, and the pens recounted. Returns the note's ID; a
// failure leaves nothing of it.
Result<qint64> grabarIngreso(
    db::Connection& c, const RemitoCarne& cabecera, const std::vector<LineaRemito>& lineas, qint64 idModificar = 0);

} // namespace vf::cattle
