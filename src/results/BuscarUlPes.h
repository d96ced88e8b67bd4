#pragma once

#include <QDate>
#include <QString>

namespace vf::db {
class Connection;
}

namespace vf::results {

// The date by which callers recognise that there is no weighing.
inline const QDate kSinPesada { 1900, 1, 1 };

struct UltimaPesada {
    double kilos = 0; // kilos per head, rounded to two decimals
    QDate fecha = kSinPesada;
    double engorde = 0; // daily gain in kilos

    bool hallada() const { return fecha != kSinPesada; }
};

// Buscar_Ul_Pes: the latest weighing of the tropa's category dated on or before `fecha`
// (a tie: the last entered). Throws db::DbError.
UltimaPesada Buscar_Ul_Pes(db::Connection& c, qint64 categoria, const QString& tropa, const QDate& fecha);

} // namespace vf::results
