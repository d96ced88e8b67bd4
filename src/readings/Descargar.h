#pragma once

#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace vf::db {
class Connection;
}
namespace vf::cloud {
class Consulta_Nube;
}
namespace vf::grid {
class GridModel;
}

// The download of the mixers' trips, loads and discharges from the cloud service into the
// review grid (ColumnasSucesos.h). Nothing is stored; the save does that.
namespace vf::readings {

enum class Seleccion {
    ViajesNuevos, // the trips after the newest one stored ("Viajes no descargados")
    EntreFechas, // the trips of a range of days, both ends included
};

struct PedidoDescarga {
    Seleccion seleccion = Seleccion::ViajesNuevos;
    QDate desde, hasta;
};

struct DescargaSucesos {
    // Ok when the trips ran to their end; refused when the account was refused or no trip was
    // selected (the message for the user, exclamation icon); cancelled; or failed.
    Outcome outcome;
    // Hay_Viajes_Nuevos: true only after a download that ran to its end.
    bool hayViajesNuevos = false;
    int viajes = 0; // trips in the grid
    QTime inicio; // the time of day it started
    // LblEstado: "Inicio la descarga a: <hh:mm:ss>", and after a whole run
    // "se descargaron <n> viajes en <hh:mm:ss>".
    QString estado;
    // The matching step's own failure (the download still finished).
    Outcome comparacion;
    // The first failure of a heads lookup (those discharges show 0 heads).
    std::optional<errors::ErrorInfo> errorCabezas;
};

// CmdDescargar_Click's work: the grid gets its columns again and one record per trip of the
// selection, in the cloud's order, with its loads and then its discharges; a trip without lines
// is left out. The trips already stored get the stored mark (Comparar_Guardados). The exchange
// opens on the main target for a download and shows nothing. The progress is told
// (0, trips, "Descargando datos... ESPERE") before the first trip and (n, trips,
// "Descargando <fecha> - <receta> ... ESPERE") after each; an answer to stop ends the download
// before the next trip, keeping what was added, without marks. A failure keeps the trips
// already whole; the one it cut short is taken out.
DescargaSucesos Descargar(db::Connection& c, cloud::Consulta_Nube& nube, grid::GridModel& g,
    const PedidoDescarga& pedido, const Progress& avance = {});

// The trips' query as the cloud service gets it, for the client number and the newest stored id
// (ViajesNuevos) or the range.
QString Consulta_Viajes(const QString& cliente, const PedidoDescarga& pedido, qint64 ultimoGuardado);

// Heads of a pen for a discharge that came with none: the pen's heads in the prescription
// (prescripcion_rodeos), else its current heads (rodeos), else 0. Pens compare by number.
qint64 Buscar_cabezas(db::Connection& c, qint64 rodeo, qint64 idPres);
// "apellido, nombre" of the user with that id, or "ANONIMO".
QString Nombre_Operario(db::Connection& c, const QString& operario);

} // namespace vf::readings
