#pragma once

#include "trips/CalcularKilos.h"
#include "trips/ListasViajes.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <utility>
#include <vector>

namespace vf::db {
class Connection;
}

// The composition panel of the trip planner as plain data: the recipes, pens, operators and
// leftovers grids with their ticks and shares, the composition's scenario, and the trips
// collected in "Viajes a registrar". The screen draws it and hands the user's edits to it.
namespace vf::trips {

// A composed trip: a record of "Viajes a registrar" with its four sections.
struct ViajeCompuesto {
    struct Sobrante {
        qint64 id = 0;
        QString nombre;
        std::optional<double> porc; // none: never typed
    };
    struct Descarga {
        QString id;
        QString nombre;
        std::optional<double> porc; // "% DESCARGA"
        std::optional<double> kg; // "Kg TC DESCARGA"
        qint64 orden = 0; // the pen's "orden": its priority, or the order loaded with the trip
    };
    struct Operario {
        qint64 id = 0;
        QString nombre;
    };

    QDate fecha;
    QTime hora;
    QString turno;
    QString escenario; // the scenario's name as the combo shows it
    qint64 idEscenario = 0;
    QString receta; // empty without a recipe
    qint64 idReceta = 0;
    QString kgViaje; // "Kg del viaje": the trip total's text as it stood (the user may type over it)
    // The total typed over the pens' kilos, which the trip keeps; none while it is theirs.
    std::optional<double> kgTecleado;
    std::vector<LineaCarga> cargas;
    std::vector<Sobrante> sobrantes;
    std::vector<Descarga> descargas;
    std::vector<Operario> operarios;

    // "Kg del viaje" as a number, read with the program's separators; 0 when empty or no number.
    double kilos() const;
};

// The boxes of the composition: "Fecha:", "Inicio:", "Turno:" and "Kg Totales del viaje:".
struct DatosViaje {
    QDate fecha;
    QTime hora;
    QString turno;
    QString kgViaje;
};

class Composicion {
public:
    std::vector<RecetaViaje> recetas;
    std::vector<CorralViaje> corrales; // by numeric id
    std::vector<int> ordenCorrales; // the pens grid's rows, as indices into `corrales`
    std::vector<OperarioViaje> operarios;
    std::vector<SobranteViaje> sobrantes;
    std::vector<ViajeCompuesto> registrar; // "Viajes a registrar"
    qint64 idReceta = 0; // the ticked recipe; 0: none
    qint64 idEscenario = 0; // Id_Escenario
    QString escenario;
    bool escenarioEliminado = false; // a loaded trip's scenario that no longer exists: no kilos per head

    // The grids' loaders. The recipes give what they could not compute.
    QStringList cargarRecetas(db::Connection& c, const Progress& progress = {});
    void cargarCorrales(db::Connection& c);
    void cargarOperarios(db::Connection& c);
    void cargarSobrantes(db::Connection& c);
    // Every list, for a new composition or a trip loaded for modification.
    QStringList cargarListas(db::Connection& c, const Progress& progress = {});

    // After the recipe screen: the recipes again, the one ticked before ticked again when it is
    // still there.
    QStringList recargarRecetas(db::Connection& c, const Progress& progress = {});
    // After the pens screen: the pens again, the ticked ones ticked again with their shares;
    // pens deleted meanwhile drop out.
    void recargarCorrales(db::Connection& c);

    const RecetaViaje* receta() const;
    // Ticking a recipe: it becomes the only ticked one.
    void elegirReceta(qint64 id);
    // The composition scenario: every pen's kilos per head and total in it.
    void elegirEscenario(qint64 id, const QString& nombre);
    KilosViaje calcular() { return Calcular_Kilos(receta(), corrales); }
    // The pens grid sorted by "orden" (stable).
    void ordenarCorralesPorOrden();
    // The share of pen `i` typed (ticks it) or emptied.
    void ponerPorcentaje(int i, std::optional<double> porc);
    // The percentage of leftover `i` typed: it is ticked.
    void ponerPorcentajeSobrante(int i, std::optional<double> porc);

    // "Insertar Registro": the composition as it stands becomes one more trip to register,
    // with the trip total of `datos`. A load that cannot be computed (the recipe's kilos as fed
    // add up to 0) adds nothing. Returns the new trip's index.
    Result<int> insertar(const DatosViaje& datos);
    // The composition as one trip, not collected (the modification and the reuse). A total that
    // differs from the pens' kilos was typed: the trip keeps it.
    Result<ViajeCompuesto> componer(const DatosViaje& datos) const;
    void quitar(int i);

    // Cargar_Modificacion: the saved trip into the grids, which must be loaded: its recipe,
    // scenario, pens with their shares and stored order (the pens sorted by it), operators and
    // leftovers ticked, and the kilos computed; the trip total is the one it keeps, when it was
    // typed. Refused when the trip no longer exists.
    struct ViajeCargado {
        DatosViaje datos;
        KilosViaje kilos;
    };
    Result<ViajeCargado> cargarViaje(db::Connection& c, qint64 idViaje);

private:
    LecturasComederos m_lecturas;
};

} // namespace vf::trips
