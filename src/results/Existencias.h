#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The cattle on hand per owner over a period, tropa by tropa and category: the heads standing
// before it, every intake, death and exit inside it with the days it counts or discounts, and
// the boarding charge at a daily price per head.
namespace vf::results {

inline const QString kExistenciaInicial = QStringLiteral("Existencia Inicial");
inline const QString kExistenciaFinal = QStringLiteral("EXISTENCIA FINAL");
inline const QString kIngreso = QStringLiteral("Ingreso");
inline const QString kMuerte = QStringLiteral("Muerte");
inline const QString kEgreso = QStringLiteral("Egreso");
inline const QString kFechaDesdeMayor = QStringLiteral("La fecha desde no puede ser mayor a la fecha hasta");
inline const QString kPrecioNoNumerico = QStringLiteral("El precio diario debe ser un número");

struct FilaExistencia {
    QDate fecha; // the from-date for the opening stock, else the note's date
    QString hotelero;
    QString tropa;
    QString categoria;
    QString raza;
    QString sexo;
    qint64 cabezas = 0; // negative for deaths and exits
    qint64 dias = 0; // counted (positive) or discounted (0 or negative)
    std::optional<double> importe; // heads x days x price; none without a price
    QString movimiento; // "Existencia Inicial", "Ingreso", "Muerte" or "Egreso"
};

struct Existencias {
    qint64 diasPeriodo = 0; // both days included
    double precioDiario = 0;
    std::vector<FilaExistencia> iniciales; // one per owner, tropa, category, breed and sex
    std::vector<FilaExistencia> movimientos; // by date, tropa and owner
    double importeTotal = 0;
};

// The typed daily price: 0 for an empty text, nothing for one that is no number.
std::optional<double> precioDiario(const QString& texto);

// The period's stock of every owner, or only of `hotelero` (matched literally, in any case);
// pen changes take no part. Refused when the from-date is after the to-date or the price is no
// number. Reports each movement row; the answer is not taken.
Result<Existencias> Cargar_Existencias(db::Connection& c, const QDate& desde, const QDate& hasta,
    const QString& hotelero, const QString& precio, const Progress& progress = {});

} // namespace vf::results
