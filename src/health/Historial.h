#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace vf::db {
class Connection;
}

// The treatment history of a period: the lines recorded, with their batches, and their cost.
namespace vf::health {

struct LoteHistorial {
    QString tropa;
    QString categoria;
    QString raza;
    QVariant cabezas; // as stored
};

struct LineaHistorial {
    qint64 id = 0;
    QDate fecha;
    QString corral; // the pen's name; "Inexistente" when the pen is gone
    QString producto;
    double costoDosis = 0;
    qint64 cantidad = 0;
    QString dosis; // as stored
    double costoTotal = 0;
    std::vector<LoteHistorial> lotes;
};

struct Historial {
    std::vector<LineaHistorial> lineas;
    double total = 0; // the sum of the lines' cost
};

// The lines dated from `desde` to `hasta`, both days included, each with its batches in the
// order they were stored, by date and ID; read in one query. Reports each line read and does
// not stop.
Historial Cargar_Tratamientos(db::Connection& c, const QDate& desde, const QDate& hasta, const Progress& progress = {});

// Deletes a treatment line; its batches go with it (the relation's cascade). Refused, without a
// message, when no line has that ID.
Outcome eliminarTratamiento(db::Connection& c, qint64 id);

} // namespace vf::health
