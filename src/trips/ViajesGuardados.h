#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

// The saved-trips grid of the trip planner (`Report`): every planned trip under the filters with
// its kilos derived from the current recipes, head counts and bunk readings, and under each trip
// its four sections (feeds, leftovers, pens, operators), each opened by a header row. The
// remaining percentages, the prescription snapshot, the printouts and the order commands read
// it: its cell layout is fixed, and every record carries its kind as its tag.
namespace vf::trips {

// The cells (items) of a trip record.
namespace celda_viaje {
enum : int {
    IdViaje = 0, // viajes.id
    Fecha = 1, // a date
    HoraInicio = 2, // "HH:mm"
    Turno = 3,
    Escenario = 4, // the scenario's description, or "ELIMINADA"
    Receta = 5, // the recipe's description, or "ELIMINADA"
    KgViaje = 6, // the trip's kilos as fed (number, shown "#,##0")
    IdEscenario = 7, // hidden
    IdDieta = 8, // hidden
    Orden = 9, // hidden: the trip's place, 1, 2, 3 ...; the order commands change it
    MsReceta = 10, // the recipe's "MS Real" (percent); absent when the recipe no longer exists
};
}

// The cells of the child records (header rows and section rows). Cell 0 is always empty and
// cell 9 holds the load's running sequence.
namespace celda_hijo {
enum : int {
    Id = 1, // header: "Id"; feed, leftover or pen id; operator's user id
    Nombre = 2, // header: the section's name ("ALIMENTOS", "SOBRANTES", "Corrales", "OPERARIOS")
    Porcentaje = 3, // "% CARGA" of a feed, the leftover's percentage, "% DESCARGA" of a pen
    Kilos = 4, // KGTC of a feed, "TC CARGA" of a leftover, "Kg TC DESCARGA" of a pen
    KgMs = 5, // feeds: KGMS
    Ms = 6, // feeds and leftovers: the dry matter (fraction of one)
    Precio = 7, // feeds: the price
    Posicion = 7, // pens: the place among the trip's discharges, 1, 2 ...
    Tipo = 8, // feeds: "Alimento" / "Concentrado"; leftovers: "Sobrante"
    Cabezas = 8, // pens: the head count
    Secuencia = 9,
};
}

// The kind of a record, held in its tag. Resumen: the summary line of a group (trips and kilos),
// which every reader of trips passes over.
enum class FilaReport : int { Ninguna = 0, Viaje = 1, Cabecera, Alimento, Sobrante, Corral, Operario, Resumen };
enum class Seccion : int { Alimentos, Sobrantes, Corrales, Operarios };

FilaReport filaDe(const grid::Record& r);
// The section a header or section row belongs to; none for a trip record.
std::optional<Seccion> seccionDe(const grid::Record& r);
// The section's header text: "ALIMENTOS", "SOBRANTES", "Corrales", "OPERARIOS".
QString tituloSeccion(Seccion s);
// The rows of one section of a trip record, header excluded, in order.
std::vector<const grid::Record*> filasDeSeccion(const grid::Record& viaje, Seccion s);
// The trip records of the grid, in display order (as sorted and grouped now).
std::vector<const grid::Record*> viajesDe(const grid::GridModel& report);

// The filter panel; an unset filter, or one at "Todos...", applies no condition.
struct FiltrosViajes {
    std::optional<std::pair<QDate, QDate>> fechas; // "Por Fechas": Desde and Hasta, both included
    std::optional<QString> receta; // "Por Recetas": the recipe's name as the trips hold it
    std::optional<QString> turno; // "Por Turno"
    std::optional<qint64> escenario; // "Por Escenario"
    QString corral; // "Por Corral": a pen id; empty or "0" none
};

struct CargaViajes {
    // Ok; cancelled (the trips loaded so far are listed, footer and sort included); or failed,
    // with the rows added so far left as they are, and no footer and no sort.
    Outcome outcome;
    bool completa() const { return outcome.isOk(); }
    int viajes = 0;
    double total = 0;
    QStringList avisos; // what the lists or the kilos could not compute, each once, to show once
    QList<qint64> sinKilos; // the trips listed without kilos: their recipe's kilos did not compute
};

// Cargar_Viajes_Guardados: rebuilds the grid (its columns too) under the filters, trips in their
// stored order (then by start hour). Each trip's kilos are replayed over the composition lists,
// read once; a trip that keeps a typed total shows it, and its loads follow it. A trip whose
// scenario no longer exists gives its pens no kilos; one whose recipe no longer exists lists
// "ELIMINADA" with 0 kg and no feeds. Progress: one step per trip; stopping lists the trips loaded
// so far. Nothing is written.
CargaViajes Cargar_Viajes_Guardados(
    db::Connection& c, const FiltrosViajes& filtros, grid::GridModel& report, const Progress& progress = {});

// The grid's 11 columns, without records.
void columnasReport(grid::GridModel& report);

} // namespace vf::trips
