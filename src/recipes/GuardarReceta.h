#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// Saving, modifying and deleting recipes (`dietas` with their `detalle_dieta` lines).
namespace vf::recipes {

class GrillaReceta;

// A recipe as the panel shows it, ready to be stored.
struct RecetaAGuardar {
    QString descripcion;
    bool calculaKgtc = false; // "Recalcula KGTC"
    std::optional<double> nominal; // "MS Nominal:" read as a number; none: not a number
    struct Linea {
        qint64 idAlim = 0;
        double cantidad = 0, porc = 0;
        qint64 orden = 0;
        double ctc = 0, ptc = 0;
    };
    std::vector<Linea> lineas;
    double totalKgMsCab = 0;
};

// The grid as shown: the rows that hold a feed, in grid order, each with its position as its
// order; an empty cell stores 0.
RecetaAGuardar Receta_De_Grilla(
    const GrillaReceta& g, const QString& descripcion, bool calculaKgtc, std::optional<double> nominal);

// What the save refuses before it asks: an empty description, no line with a feed, a nominal
// that is no number.
Outcome Validar_Receta(const RecetaAGuardar& r);

// CmdGrabar_Click's work, in one transaction, once the user has confirmed: a new recipe when
// `agregar` (a reuse too), else the recipe `idReceta` after its stored version went into the
// history. The row takes today, the lines are replaced whole and, with `actualizarComederos`,
// the bunk readings of the pens its planned trips feed take its dry matter per head. A recipe
// deleted meanwhile fails (error 3021) and nothing is written. Returns the recipe's id.
Result<qint64> Guardar_Receta(db::Connection& c, bool agregar, qint64 idReceta, const RecetaAGuardar& r,
    const QDate& hoy, bool actualizarComederos);

// Sets `kgcab` of every bunk reading (pen and scenario) that a planned trip of the recipe
// discharges into. Inside the caller's transaction. Returns the readings changed.
int Actualizar_Comederos(db::Connection& c, qint64 idReceta, double kgMsCab);

// The planned trips of a recipe and the pens they discharge into.
struct UsoReceta {
    int viajes = 0;
    int corrales = 0;
};
UsoReceta Uso_Receta(db::Connection& c, qint64 idReceta);
// What the deletion's question adds about them; empty when nothing uses the recipe.
QString Aviso_Uso_Receta(const UsoReceta& uso);

// The stored row of a recipe; none when it is not there.
struct CabeceraReceta {
    QString descripcion;
    QDate fecha;
    bool calculaKgtc = false;
    double nominal = 0;
};
std::optional<CabeceraReceta> Leer_Receta(db::Connection& c, qint64 idReceta);

// Deletes the recipe with its lines in one transaction. Trips that name it keep its id (the
// planner shows "ELIMINADA"). A recipe already gone deletes nothing.
Outcome Eliminar_Receta(db::Connection& c, qint64 idReceta);

} // namespace vf::recipes
