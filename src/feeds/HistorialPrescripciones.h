#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The price and dry matter each prescription kept of a feed (`prescripcion_alimentos`, food lines).
namespace vf::feeds {

struct LineaPrescripcion {
    qint64 prescripcion = 0;
    QDate fecha;
    double precio = 0;
    double ms = 0;
    QString nombre;
};

// The feed's food lines of the prescriptions dated between the two days (inclusive), newest first.
std::vector<LineaPrescripcion> Historial_Prescripciones(
    db::Connection& c, qint64 idAli, const QDate& desde, const QDate& hasta);

// Rewrites the price and/or the dry matter of those lines, in one transaction. Returns the
// number of lines changed; nothing is done when both values are missing.
int Modificar_Historial_Prescripciones(db::Connection& c, qint64 idAli, const QDate& desde, const QDate& hasta,
    std::optional<double> precio, std::optional<double> ms);

} // namespace vf::feeds
