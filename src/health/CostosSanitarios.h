#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// What the treatments charge a batch: the health section of the result per batch reads it.
namespace vf::health {

// One treatment line as given to one batch.
struct CostoSanitario {
    qint64 idTratamiento = 0;
    QDate fecha;
    QString descripcion; // the product as named on the line
    QString dosis; // as stored
    double costoDosis = 0;
    qint64 cabezas = 0; // the batch's heads treated
    // heads × dose × cost per dose; none when the stored dose reads as no number ("2 ml").
    std::optional<double> importe;
};

// The lines given to the batch `tropa` (its number compared as a whole), at any date, by date
// and line. The dose is read as typed into a decimal field, as the treatments screen and the
// catalogue write it ("2,50", "2.5").
std::vector<CostoSanitario> costosSanitariosDeTropa(db::Connection& c, const QString& tropa);

} // namespace vf::health
