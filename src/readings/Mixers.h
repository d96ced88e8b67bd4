#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::cloud {
class Consulta_Nube;
}
namespace vf::grid {
class GridModel;
class Record;
struct ValueChanging;
}

// The company's mixer wagons (`mixers`) and their exchange with the cloud's `mixers`, worked on
// the grid of FrmMixers: the local view (ids, a delete button per row) or the download view
// (the account's cloud rows, "ID" 0).
namespace vf::readings {

// Items of the mixers grid (also its column positions).
enum ItemMixer {
    ItMixId = 0,
    ItMixNombre = 1,
    ItMixDireccion = 2,
    ItMixCalibracion = 3,
    ItMixPeso = 4,
    ItMixTara = 5,
    ItMixEliminar = 6,
};

struct Mixer {
    qint64 id = 0;
    QString dirCaja;
    QString nombre;
    double calibracion = 1;
    qint64 pesoCon = 1;
    qint64 tara = 8000;
};

// The add panel's fields as typed.
struct TextosMixer {
    QString nombre, direccion, calibracion, peso, tara;
};

// The grid's columns: the local view with "Eliminar", the download view without it.
void Columnas_Mixers(grid::GridModel& g, bool vistaLocal);
// Cargar_DATOS: the local view with one record per `mixers` row, in id order.
Outcome Cargar_Mixers(db::Connection& c, grid::GridModel& g);

// The add panel's check: every field filled ("Todos los campos son requeridos, completelos
// antes de Guardar", titled "Guardar Mixer"), a calibration that is a number, a known weight
// and a tare that are whole numbers. Nothing is stored.
Result<Mixer> Comprobar_Mixer(const TextosMixer& t);
// A new `mixers` row in one transaction; its id.
Result<qint64> Agregar_Mixer(db::Connection& c, const Mixer& m);

// report_ValueChanging's work: the typed value checked (a calibration that is a number, a known
// weight or a tare that is a whole number; otherwise refused, and the edit cancelled so the cell
// keeps its value) and stored in the row of the record's "ID" (none for "ID" 0, the download
// view). A failure cancels the edit too.
Outcome Cambiar_Celda_Mixer(db::Connection& c, grid::ValueChanging& ev);
// The "Eliminar" button: the wagon's row deleted at once and the record taken out of the grid.
Outcome Eliminar_Mixer(db::Connection& c, grid::GridModel& g, grid::Record* r);

// CmdDescargar_Click's work: the download view with the account's cloud rows ordered by name.
// The account refused, or no rows ("No hay registros a descargar" in ODBC mode, "No existen datos
// a mostrar" in web mode), are refusals with the exclamation icon. Progress per row (the name).
Outcome Descargar_Mixers(cloud::Consulta_Nube& nube, grid::GridModel& g, const Progress& avance = {});
// CmdGua_Click's work: every `mixers` row replaced by the grid's records, in grid order, in one
// transaction (new ids); then the local view again.
Outcome Guardar_Descarga_Mixers(db::Connection& c, grid::GridModel& g);
// CmdEnviar_Click's work after its question: the account's cloud rows replaced by the grid's
// (the tuples in reverse grid order, `defecto` '0') through one upload: in ODBC mode a failure
// leaves the cloud rows as they were; in web mode "ERROR en subir Mixers" also says whether the
// cloud copy is incomplete.
Outcome Subir_Mixers(cloud::Consulta_Nube& nube, const grid::GridModel& g, const Progress& avance = {});

// The upload's value tuples for the grid's records (cliente, dir_caja, nombre, calibracion,
// pesocon, tara, defecto), each a cloud literal, in reverse grid order.
std::vector<QStringList> Filas_Subida_Mixers(const QString& cliente, const grid::GridModel& g);

} // namespace vf::readings
