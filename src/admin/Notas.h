#pragma once

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

// The reminder notes (`notas`) of the notes window: the list of a date range and a phrase, the
// save of a new or modified note, its deletion, and the texts of the printed list.
namespace vf::admin {

struct Nota {
    qint64 id = 0; // 0: a note not stored yet
    QDate fecha;
    QString nota;
};

struct RangoNotas {
    QDate desde;
    QDate hasta;
};

// The range the window opens with: today back three calendar months (the last day of that month
// when it is shorter) to today.
RangoNotas rangoInicialNotas(QDate hoy);

// Cargar_Notas: the notes dated desde..hasta, both days included, newest first; with a phrase only
// those whose text holds it as literal text, in any case of its letters A to Z.
std::vector<Nota> Cargar_Notas(db::Connection& c, QDate desde, QDate hasta, const QString& frase = {});

// "Grabar", in one transaction: a new note (id 0) is added, a modified one rewritten. A note to
// modify that is gone fails (error 3021) and nothing is stored. Gives the note's id.
Result<qint64> Grabar_Nota(db::Connection& c, const Nota& nota);

// "Eliminar": the note's row goes; one already gone leaves nothing to do.
Outcome Eliminar_Nota(db::Connection& c, qint64 id);

// The printed list's heading and footer.
QString encabezadoNotas();
QString piePaginaNotas(QDate hoy, const QString& usuario);

} // namespace vf::admin
