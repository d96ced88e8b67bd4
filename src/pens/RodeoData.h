#pragma once

#include "core/services/ComboList.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The pens list, its lookups and the pen row of the pen screen, without widgets.
namespace vf::pens {

// A row of the pens grid, every cell as shown.
struct PenListRow {
    QString id, nombre, categoria, actividad, corral, cabezas, prioridad, codExporta, produce, entrega, idCat;
};
// Every pen in numeric order of its number.
std::vector<PenListRow> Cargar_Datos(db::Connection& c);

QString buscar_Cat(db::Connection& c, qint64 idCat); // "No Categorizado"
QString Buscar_Actividad(db::Connection& c, qint64 id); // "Sin Actividad"
QString Buscar_Corral(db::Connection& c, qint64 idCorral); // "Sin Corral asignado"

// The combo boxes' entries (name, id); without rows, only the empty text shows.
ComboList Cargar_Categorias(db::Connection& c);
ComboList Cargar_Actividad(db::Connection& c);
ComboList Cargar_Corral(db::Connection& c, qint64 actividad);

// The next free priority: the highest plus 1, or 1 without pens.
qint64 proximaPrioridad(db::Connection& c);

// The pen's fields as the edit panel holds them.
struct RodeoForm {
    QString id;
    QString descripcion;
    qint64 cat = 0;
    qint64 act = 0;
    qint64 corral = 0;
    QString cabezas;
    QString prioridad;
    QString rfid;
    QString codExporta;
    bool produceLeche = false;
    bool entregaLeche = false;
};
std::optional<RodeoForm> leerRodeo(db::Connection& c, const QString& id);
// True when the pen has batch lines.
bool tieneLotes(db::Connection& c, const QString& id);

// Deleting pens: refused while any of them holds cattle.
bool algunoConHacienda(db::Connection& c, const QStringList& ids);
// Deletes the pens with their batch lines, bunk readings and planned discharges in one
// transaction, then the trips left empty. Throws db::DbError (nothing deleted then).
void eliminarRodeos(db::Connection& c, const QStringList& ids);

// Head counts from each pen's latest milk-production record, in one transaction.
void Sincronizar_Cabezas(db::Connection& c);

// In-place edits of the pens grid.
void grabarCabezas(db::Connection& c, const QString& id, qint64 cabezas);
// The priority and, through Reordena_Rodeos, the order of the pen's discharges.
bool grabarPrioridad(db::Connection& c, const QString& id, qint64 prioridad);

} // namespace vf::pens
