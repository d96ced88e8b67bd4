#pragma once

#include "results/CargaTropa.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::results {

// One row of a tropa's movements up to a cut-off date, with its heads signed.
struct MovimientoTropa {
    enum class Tipo { Ingreso, Muerte, Egreso, EgresoCategoria, IngresoCategoria };
    Tipo tipo = Tipo::Ingreso;
    QDate fecha;
    QString categoria;
    qint64 idCat = 0;
    qint64 cabezas = 0;
    double kgCab = 0;
    double engorde = 0;
};

// The tropa's intakes, deaths, exits and both halves of its category changes dated before the
// cut-off (`conCorte`: on or before it), by date; rows of one day by source, then as entered.
// Pen changes take no part; the owner neither. Throws db::DbError.
std::vector<MovimientoTropa> Movimientos_Tropa(
    db::Connection& c, const QString& tropa, const QDate& corte, bool conCorte);

// "EX.INICIAL": the herd before the from-date, per category, valued at the from-date.
void Existencia_Inicial(CargaTropa& carga);
// "EX.FINAL": the herd at the to-date; with the to-date today, the batches now in the pens.
void Existencia_Final(CargaTropa& carga);

} // namespace vf::results
