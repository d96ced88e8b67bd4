#pragma once

#include "core/services/Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The small lookup tables (shifts, scenarios, activities, ignore options, expense
// concepts), the categories and the corrals, edited as a list of rows that is staged in
// memory and written in one transaction.
namespace vf::pens {

enum class LookupKind { Simple, Categorias, Corral };

struct LookupTable {
    LookupKind kind = LookupKind::Simple;
    QString tabla; // the table's stored name
    QString keyColumn; // column 0
    QString descColumn; // column 1
};

// The table a `Tabla_Agregar` value names, in any case ("Escenarios" is "escenarios");
// nullopt when it is not one of the editable tables or it does not exist.
std::optional<LookupTable> lookupTable(db::Connection& c, const QString& tablaAgregar);

struct LookupRow {
    bool nuevo = true; // not yet in the table
    qint64 id = 0; // the stored key
    QString descripcion;
    QString original; // the description as loaded
    QString engorde, cepv; // categories: the cells as shown
    std::optional<qint64> actividad; // corrals: the activity's key, none when not chosen
    QString actividadNombre; // corrals: as shown
};

// Every row of the table in its stored order.
std::vector<LookupRow> cargarFilas(db::Connection& c, const LookupTable& t);

// Corrals: the activity's name ("Sin Actividad" when no activity has that key), and the
// key of the activity with that name.
QString Buscar_Actividad_Nombre(db::Connection& c, qint64 id);
std::optional<qint64> Buscar_Id_Act(db::Connection& c, const QString& nombre);

// Categories: a value typed into a numeric cell, as the cell keeps it: read as a decimal
// number (fmt::readTypedNumber) and shown as "#,##0.00"; anything else is kept as typed.
QString celdaNumerica(const QString& typed);

// Empty when the stored row may be deleted; otherwise the refusal naming the pens, batches,
// readings or trips that still use it.
QString usoDe(db::Connection& c, const LookupTable& t, const LookupRow& row);

// "Grabar": checks the rows, then in one transaction deletes the staged deletions and
// inserts the new rows that have a description and rewrites the stored ones (a renamed
// shift renames its planned trips). Nothing is written unless all of it is: a refusal comes
// without a title when it is the window's error title; a failure carries the error.
// Shows nothing.
Outcome grabarFilas(db::Connection& c, const LookupTable& t, const std::vector<LookupRow>& filas,
    const std::vector<LookupRow>& borradas);

} // namespace vf::pens
