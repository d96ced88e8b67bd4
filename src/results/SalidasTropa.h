#pragma once

#include "results/CargaTropa.h"

#include <QDate>

#include <vector>

namespace vf::results {

// A day of the tropa's stay: the heads at the end of the day and the day's stay price a head.
struct DiaHotel {
    QDate fecha;
    qint64 cabezas = 0;
    double precio = 0;
};

// The tropa's days from its first movement of the period up to the day before the to-date (a
// movement's own day counts the heads after it), with the stay prices read once. Pen changes
// are no movement. Throws db::DbError.
std::vector<DiaHotel> Dias_Hotel(const CargaTropa& carga);

// HOTELERIA: the head-days and their cost at the stay price of each day.
void Hoteleria_Tropa(CargaTropa& carga);
// SALIDAS: the tropa's sale lines of the period with their price a kilo, then "Gastos de
// Venta", the expenses of their settlements shared out to the tropa.
void Salidas_Tropa(CargaTropa& carga);

} // namespace vf::results
