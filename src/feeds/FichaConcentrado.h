#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::feeds {

// A concentrate's own row of `alimentos`, as the concentrate screen lists and edits it.
struct FichaConcentrado {
    qint64 id = 0;
    QString descripcion;
    double adicionado = 0; // % added to the composition's price
    QDate fechaModificacion; // invalid when none was recorded
    QString consumo; // the export code
    double ms = 0;
    bool mezcla = false;
    QString observacion;
};

// Every concentrate, by description.
std::vector<FichaConcentrado> Listar_Concentrados(db::Connection& c);
// The row `id`; nothing when there is none.
std::optional<FichaConcentrado> Leer_Concentrado(db::Connection& c, qint64 id);

} // namespace vf::feeds
