#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace vf::grid {
class GridModel;
}

// The trip list a prescription is taken from: the trip planner's saved trips as the grid shows
// them, as plain data, so that the snapshot and the upload run without the screen.
namespace vf::prescriptions {

// A child row of a trip: a section heading or a data row, cells as shown.
struct FilaHijo {
    QString id; // cell 1: feed, leftover, pen or operator id
    QString nombre; // cell 2: the name, or the section's heading
    QString porcentaje; // cell 3, "37,50"
    QString kilos; // cell 4, "8.450"
    qint64 secuencia = 0; // cell 9: grows over the whole list
};

struct ViajeLista {
    qint64 id = 0; // cell 0, viajes.id
    QDate fecha; // cell 1
    QString hora; // cell 2, "HH:mm"
    QString turno; // cell 3
    QString escenario; // cell 4, the name
    QString receta; // cell 5, the name
    QString kilos; // cell 6 as shown, "8.450"
    qint64 idEscenario = 0; // cell 7
    qint64 idReceta = 0; // cell 8
    qint64 orden = 0; // cell 9
    QString msReceta; // cell 10 as shown; empty when the recipe no longer exists
    std::vector<FilaHijo> hijos;
    // The trip's row among the grid's top rows with every trip collapsed, from 0, group rows
    // counted (and the rows of collapsed groups as if expanded).
    int fila = 0;
    // Its kilos could not be replayed: it is neither snapshotted nor sent.
    bool fallido = false;
};

struct ListaViajes {
    std::vector<ViajeLista> viajes; // in record order
    bool completa = true; // the planner loaded its whole list
    int fallidos() const;
    // The trips that are snapshotted and sent, in record order.
    std::vector<const ViajeLista*> validos() const;
};

// The saved-trips grid of the trip planner as a list. `sinKilos`: the trips whose kilos could
// not be replayed; `completa`: whether the load ended whole.
ListaViajes Lista_Viajes(const grid::GridModel& report, const QList<qint64>& sinKilos = {}, bool completa = true);

enum class Seccion { Ninguna, Alimentos, Sobrantes, Corrales, Operarios };

// Walks a trip's child rows with the section rule: a row whose name is a heading opens that
// section unless the current section takes it as data ("ALIMENTOS" rows up to "SOBRANTES",
// "SOBRANTES" up to "Corrales", "Corrales" up to "OPERARIOS", then "OPERARIOS" to the end).
// Headings and rows before the first heading are not passed on.
void Recorrer_Secciones(const ViajeLista& v, const std::function<void(Seccion, const FilaHijo&)>& fila);

// A number as the grid shows it, read with the user's separators ("8.450" is 8450); 0 when
// the text is no number.
double Numero_Mostrado(const QString& texto);

} // namespace vf::prescriptions
