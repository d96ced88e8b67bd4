#pragma once

#include "bunks/LecturaReal.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::bunks {

// A pen's bunk reading of one scenario as the reading window shows it. The shown numbers are
// in the view's unit, rounded to two decimals as shown; the stored ones are dry matter.
struct FilaComedero {
    qint64 escenario = 0;
    QString idCor;
    QString corral; // "Inexistente" without a pen
    QString actividad; // "Sin Actividad"
    QString categoria; // "Sin Categoria"
    QString receta; // the pen's first recipe, "Sin Asignar"

    std::optional<double> kgcab; // stored kilos of dry matter per head
    std::optional<double> porc; // stored correction percentage

    std::optional<double> kgCab; // "Kg/Cab"
    std::optional<double> correccion; // "Correccion"
    std::optional<double> final; // "Kg/Cab/Final"

    bool hayReal = false; // a discharge on the first day
    double real = 0; // "Lectura Real" of the first day
    double ms = 0; // "%MS Receta" of the first day
    struct Dia {
        double kg = 0;
        double ms = 0;
    };
    std::vector<Dia> dias; // days 2 to N
};

// The rows of a scenario in pen-number order, with the pen's names and first recipe (the one
// of its lowest trip id); shown as stored until the real readings arrive.
std::vector<FilaComedero> Cargar_Comederos(db::Connection& c, qint64 escenario);

// Fills the real readings of every row (days 1 to v.dias) and shows the stored values in the
// unit.
void Aplicar_Lectura_Real(std::vector<FilaComedero>& filas, const LecturasReales& r, Unidad u);

// The stored values shown in the unit: as fed they are divided by the first day's recipe dry
// matter (when above 0), so an edit in either view writes dry matter.
void Presentar(FilaComedero& f, Unidad u);

// The view switch of one row: the first day's reading, "Kg/Cab" and "Kg/Cab/Final" with the
// first day's percentage, each day with its own; a row without percentage keeps its cells.
void Convertir(FilaComedero& f, Unidad hacia);

// The cell edited, by its item index.
enum class Campo { KgCab = 3, Correccion = 4, Final = 5 };

// An edit of a row: the row as it then shows and what is written (dry matter). A text with
// "+" or "-" in "Kg/Cab" or "Kg/Cab/Final" adds to the current value. Refuses a text that is
// not a number, negative kilos or correction, and a final value while "Kg/Cab" is 0.
struct FilaCorregida {
    FilaComedero fila;
    double kgcab = 0;
    double porc = 0;
};
Result<FilaCorregida> Corregir_Fila(const FilaComedero& f, Campo campo, const QString& texto, Unidad u);

// Writes a pen's kilos and correction of a scenario (both with two decimals).
void Grabar_Lectura_Comedero(db::Connection& c, const QString& idCor, qint64 escenario, double kgcab, double porc);

// An edit written at once: Corregir_Fila, then the row's update. The row changes only when
// both succeed.
Outcome Editar_Comedero(db::Connection& c, FilaComedero& f, Campo campo, const QString& texto, Unidad u);

// "Actualizar KGMS": every row with a first-day reading gets it, in dry matter, as its kilos
// with correction 100, in one transaction; the rows without one keep theirs and are named.
// On failure or when the progress says stop nothing is written and the rows stay as they were.
struct ActualizacionKgms {
    QStringList sinLectura; // "Corral" of the rows kept
};
Result<ActualizacionKgms> Actualizar_KGMS(
    db::Connection& c, std::vector<FilaComedero>& filas, Unidad u, const Progress& progress = {});
// The message that names the rows kept.
QString mensajeSinLectura(const QStringList& corrales);

// "Dias": the whole part of the number that the text starts with; none below 1.
std::optional<int> leerDias(const QString& texto);

} // namespace vf::bunks
