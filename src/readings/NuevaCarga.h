#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::cloud {
class Consulta_Nube;
}

// Unplanned loads and discharges: lines that no mixer recorded, typed by the office for a trip
// that exists, saved locally (lectura_carga, lectura_descarga), in the cloud (lectura_carga_feed,
// lectura_descarga_feed) or in both. Lines made here carry the state "X".
namespace vf::readings {

// One typed line, as the screen's cells hold it.
struct LineaNueva {
    QString viaje; // cell 0: the trip id
    QString hora; // cell 1: "HH:mm", or "" for no time
    QString nombre; // cell 2: the feed's or the pen's name
    QString kilos; // cell 3: whole kilos
    QString id; // cell 8: the feed's or the pen's id
    QString operario; // cell 9: the operator's id
};

// An entry of the screens' drop-down lists: the name shown and its row's id.
struct EntradaLista {
    QString nombre;
    qint64 id = 0;
};
// The screens' lists: the feeds flagged food or concentrate by name, the operators by nick,
// every pen by its number, every recipe and every turn by name.
enum class Lista { Alimentos, Operarios, Rodeos, Recetas, Turnos };
std::vector<EntradaLista> Lista_Nombres(db::Connection& c, Lista lista);
// The id of the row with that name (nick, description) now; 0 when there is none.
qint64 Id_De_Nombre(db::Connection& c, Lista lista, const QString& nombre);

// Saved when its trip, kilos and feed (or pen) id are all there.
bool Fila_Completa(const LineaNueva& l);

// The hour rule of a typed time: its text formatted "00:00" and the message to show when it was
// refused ("0000" then), e.g. 830 → 08:30, 45 → 00:45, 2460 → refused, "12:30" → a length message.
struct HoraTipeada {
    QString texto;
    QString aviso; // empty: taken
    QString titulo;
};
HoraTipeada Regla_Hora(const QString& tipeado);

// The kilos rule: the typed text read as a number in the user's format and rounded; nothing for a
// text that is none or a negative number (the cell keeps its value).
std::optional<qint64> Regla_Kilos(const QString& tipeado);

// The message of a refused kilos text.
QString Aviso_Kilos();

// What a cloud save did: its messages shown on the way (the save went on after them) and how it
// ended: ok (the success point), refused (the message that ended it) or failed.
struct GuardadoNube {
    std::vector<Outcome> avisos;
    Outcome outcome;
};

// Guardar_Local_Click of the loads: one lectura_carga line per complete line in one transaction,
// then the trip's real and suggested totals from all its loads (a sum of 0 leaves that total).
Outcome Guardar_Local_Carga(db::Connection& c, qint64 viaje, const std::vector<LineaNueva>& lineas);
// Guardar_Nube_Click of the loads, after the account check: ODBC adds the rows by position inside
// a remote transaction; web sends one INSERT, the rows last first. Then the cloud trip's totals.
GuardadoNube Guardar_Nube_Carga(cloud::Consulta_Nube& nube, qint64 viaje, const std::vector<LineaNueva>& lineas);

// Buscar_Datos_Corral: heads, category and activity of a pen for a trip: from the trip's
// prescription snapshot when it is stored here with one, else the current pen, else zeros.
struct DatosCorral {
    qint64 cabezas = 0;
    qint64 categoria = 0;
    qint64 actividad = 0;
};
DatosCorral Buscar_Datos_Corral(db::Connection& c, qint64 viaje, qint64 rodeo);

// The discharges' saves, the twins of the loads'. The local one leaves the trip's totals; the
// cloud one recomputes only the cloud trip's heads.
Outcome Guardar_Local_Descarga(db::Connection& c, qint64 viaje, const std::vector<LineaNueva>& lineas);
GuardadoNube Guardar_Nube_Descarga(
    db::Connection& c, cloud::Consulta_Nube& nube, qint64 viaje, const std::vector<LineaNueva>& lineas);

} // namespace vf::readings
