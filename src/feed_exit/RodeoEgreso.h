#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::feed_exit {

inline const QString kSinEscenario = QStringLiteral("¿Escenario?");

// A pen of the feed exit's pen list.
struct RodeoEgreso {
    QString id;
    QString descripcion;
    qint64 cabezas = 0;
    QString kgCabFinal; // the bunk reading's final kilos a head, "#,##0.00", or kSinEscenario
    double total = 0; // heads x that figure (0 without a reading)
    qint64 orden = 0;
    QVariant categoria, actividad, corral;
};

struct KgCab {
    QString final; // kSinEscenario when the pen has no reading in the scenario
    double kgcab = 0;
};
// Buscar_Kg_Cab: the pen's bunk reading of the scenario.
KgCab Buscar_Kg_Cab(db::Connection& c, const QString& rodeo, qint64 escenario);

// Cargar_Rodeo: every pen in the numeric order of its id, with its reading of the scenario.
std::vector<RodeoEgreso> Cargar_Rodeo(db::Connection& c, qint64 escenario);

} // namespace vf::feed_exit
