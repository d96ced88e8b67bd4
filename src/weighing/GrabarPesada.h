#pragma once

#include "weighing/FilaPesada.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::weighing {

inline constexpr const char* kTituloPesada = "Agregar";
inline constexpr const char* kPreguntaGuardar = "Desea guardar los pesos ingresados";
inline constexpr const char* kPreguntaProyectar = "¿quiere empezar a proyectar en base al engorde de esta pesada?";
inline constexpr const char* kMsgGuardado = "Los datos se guardaron correctamente";

// What the save is told besides the weighed groups; the questions are asked before it runs.
struct PesadaAGrabar {
    QDate fecha; // the weighing date
    bool proyectarReal = false; // Yes to the second question: the real gain, else the theoretical
    QString usuario; // Usuario_Nombre, into cambio_categoria
    QDate hoy; // the day of the save
};

// CmdGrabar_Click without its questions: in one transaction every group, in list order,
// gives its batch line the kilos per head projected to `hoy` and the projection gain, with
// Actualizado := hoy; a group with a new category is split off into a new line with its
// cambio_categoria row. Every group leaves its Pesadas row. A group whose line is gone or holds
// fewer heads than were weighed refuses the whole save, naming the tropa. Then, in the same
// transaction, the pens are recounted, announced to `progress` (which answers nothing and shows
// nothing: the transaction is open) as "Espere...". A failure rolls everything back.
Outcome grabarPesada(
    db::Connection& c, const std::vector<FilaPesada>& grupos, const PesadaAGrabar& p, const Progress& progress = {});

} // namespace vf::weighing
