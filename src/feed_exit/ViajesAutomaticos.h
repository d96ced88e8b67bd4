#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The saved automatic feed exits (templates): their list, one loaded for modification, and
// their deletion.
namespace vf::feed_exit {

struct CargaAutomatica {
    QString hora; // "HH:mm"
    QString alimento;
    double precio = 0; // the feed's price now (Buscar_Precio_C)
    double porcentaje = 0;
    double kilos = 0;
};
// A discharge with what it books each day now: the pen's heads at present (0 for a pen that is
// gone) times the kilos a head, as the modification shows them.
struct DescargaAutomatica {
    qint64 rodeo = 0;
    QString descripcion;
    qint64 cabezas = 0; // the pen's heads now
    double kgCab = 0; // Kg_Real / Cabezas when saved; without them the stored kilos a head
    double kilos = 0; // cabezas x kgCab, whole kilos
    QString hora;
};
struct ViajeAutomatico {
    qint64 id = 0;
    QDate fecha;
    qint64 idReceta = 0;
    QString receta;
    qint64 cabezas = 0; // the discharges' heads now
    double kilos = 0; // and their kilos
    QString hora; // "HH:mm" of its discharges, else of its loads; empty when none has one
    QDate actualizado;
    std::vector<CargaAutomatica> cargas;
    std::vector<DescargaAutomatica> descargas;
};

// Cargar_Viajes_Automaticos: every template with its loads and discharges, by id.
std::vector<ViajeAutomatico> Cargar_Viajes_Automaticos(db::Connection& c);

// One template, for CmdModificar_Click; none when there is no such id.
std::optional<ViajeAutomatico> Cargar_Viaje_Automatico(db::Connection& c, qint64 id);

// cmdborrar_Click's work: the templates and their lines, in one transaction; the readings
// already generated stay. Returns how many were deleted.
Result<int> Eliminar_Viajes_Automaticos(db::Connection& c, const std::vector<qint64>& ids);

} // namespace vf::feed_exit
