#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

// The batch lines standing in a pen ("Existencia del Corral").
namespace vf::pens {

struct BatchRow {
    QString fecha; // 0 "Fecha Ingreso", dd/MM/yyyy
    QString tropa; // 1
    QString categoria; // 2
    qint64 idDet = 0; // 3
    QString estadia; // 4 "<n> dias"
    QString cabezas; // 5 "#,##0"
    QString kgCab; // 6 "#,##0.00"
    QString kgTot; // 7
    QString engorde; // 8
    QString hotelero; // 9
    QDate fechaIngreso;
};

struct BatchList {
    std::vector<BatchRow> rows;
    QString totalCabezas; // footer of "Cabezas"
    QString totalKg; // footer of "Kg Totales"
};

BatchList Cargar_Existencia_Corral(db::Connection& c, const QString& rodeo, const QDate& hoy);
// The owner's name; "Propio" when the person does not exist.
QString Buscar_Hotelero(db::Connection& c, qint64 owner);

// The refusal when an intake note of the line's entry day brought its batch in;
// empty when the line may be deleted.
QString guardaIngreso(db::Connection& c, const BatchRow& row);
// Deletes the line, rewrites the pen's head count and recounts every pen, in one
// transaction. Throws db::DbError; nothing is changed then.
void eliminarLote(db::Connection& c, const QString& rodeo, qint64 idDet);

} // namespace vf::pens
