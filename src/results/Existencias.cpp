/*
 * Lists the opening stock at desdeFecha and the movements up to hasta, with head-days charged at a
 * daily price. Cargar_Existencias validates dates and price first, then runs two queries built
 * from the same joins, note kinds and owner filter. An opening row is charged for the whole period
 * and a movement corrects that by its signed days, all adding into importeTotal. The placeholders
 * are positional, so query text and parameter list must change together.
 */
#include "results/Existencias.h"

#include "cattle/TipoRemito.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"

namespace vf::results {

namespace {

using cattle::condicionRemito;
using cattle::TipoRemito;

QString desde()
{
    return QStringLiteral("from (detalle_rem_carne d inner join remitos_carne r on d.Id_Mov = r.Id) "
                          "inner join categorias_hacienda c on d.Id_Cat = c.id_cat ");
}

// Intakes, deaths and exits; a pen change is none of them.
QString tipos()
{
    return QStringLiteral("(%1 or %2 or %3)")
        .arg(condicionRemito(TipoRemito::Compra, QStringLiteral("r")),
            condicionRemito(TipoRemito::Muerte, QStringLiteral("r")),
            condicionRemito(TipoRemito::Venta, QStringLiteral("r")));
}

// Adds a placeholder just for a nonempty hotelero; the caller appends the parameter under the same
// test, after the dates.
QString filtroHotelero(const QString& hotelero)
{
    return hotelero.isEmpty() ? QString() : QStringLiteral(" and text_equals(d.Hotelero, ?) = 1");
}

// Charges heads × days × price; without a positive price importe stays unset and total unchanged.
void conImporte(FilaExistencia& f, qint64 cabezas, const Existencias& e, double& total)
{
    if (e.precioDiario <= 0)
        return;
    f.importe = double(cabezas) * double(f.dias) * e.precioDiario;
    total += *f.importe;
}

} // namespace

std::optional<double> precioDiario(const QString& texto)
{
    // Blank text is a valid price of 0, which leaves the amounts out; a nullopt from here makes
    // Cargar_Existencias refuse.
    if (texto.trimmed().isEmpty())
        return 0.0;
    return fmt::readTypedNumber(texto, fmt::NumberKind::Amount);
}

Result<Existencias> Cargar_Existencias(db::Connection& c, const QDate& desdeFecha, const QDate& hasta,
    const QString& hotelero, const QString& precio, const Progress& progress)
{
    if (desdeFecha > hasta)
        return Outcome::refused(kFechaDesdeMayor);
    const std::optional<double> p = precioDiario(precio);
    if (!p)
        return Outcome::refused(kPrecioNoNumerico);
    Existencias e;
    e.precioDiario = *p;
    // Both ends count: 1 to 31 March is 31 days.
    e.diasPeriodo = desdeFecha.daysTo(hasta) + 1;
    const QString ingreso = condicionRemito(TipoRemito::Compra, QStringLiteral("r"));

    // The opening stock of every tropa at once, split by owner, category, breed and sex.
    QVariantList params { desdeFecha };
    if (!hotelero.isEmpty())
        params << hotelero;
    // Whatever is not an intake is subtracted, which holds because tipos() lets through just
    // intakes, deaths and exits. 50 in, 2 dead and 10 out leave 38; the having clause drops groups
    // at 0 or below.
    const QString saldo = QStringLiteral("sum(iif(%1, d.Cabezas, -d.Cabezas))").arg(ingreso);
    const db::Recordset inicial = c.query(QStringLiteral("select d.Hotelero, d.N_tropa, c.categoria, d.Raza, d.Sexo, ")
            + saldo + QLatin1Char(' ') + desde() + QStringLiteral("where d.Id_Mov > 0 and r.Fec_Ing < ? and ") + tipos()
            + filtroHotelero(hotelero)
            + QStringLiteral(" group by d.Hotelero, d.N_tropa, c.categoria, d.Raza, d.Sexo having ") + saldo
            + QStringLiteral(" > 0 order by d.N_tropa, d.Hotelero, c.categoria, d.Raza, d.Sexo"),
        params);
    for (const db::Row& r : inicial.rows()) {
        FilaExistencia f { desdeFecha, r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
            r[4].toString(), r[5].toInt(), e.diasPeriodo, std::nullopt, kExistenciaInicial };
        conImporte(f, f.cabezas, e, e.importeTotal);
        e.iniciales.push_back(std::move(f));
    }

    // Every movement of the period; two of one day that agree in every value both count.
    params = { desdeFecha, hasta.addDays(1) };
    if (!hotelero.isEmpty())
        params << hotelero;
    // The label 'Ingreso' is compared with kIngreso below, so the two must stay equal.
    const db::Recordset movs
        = c.query(QStringLiteral("select r.Fec_Ing, d.Hotelero, d.N_tropa, c.categoria, d.Raza, d.Sexo, "
                                 "sum(d.Cabezas), iif(%1, 'Ingreso', iif(r.Muerte = true, 'Muerte', 'Egreso')) ")
                      .arg(ingreso)
                + desde() + QStringLiteral("where d.Id_Mov > 0 and r.Fec_Ing >= ? and r.Fec_Ing < ? and ") + tipos()
                + filtroHotelero(hotelero)
                + QStringLiteral(" group by r.Fec_Ing, d.Hotelero, d.N_tropa, c.categoria, d.Raza, d.Sexo, d.Id_Ing, "
                                 "r.Ingreso, r.Egreso, r.Muerte, r.Camb_Cor "
                                 "order by r.Fec_Ing, d.N_tropa, d.Hotelero, c.categoria, d.Raza, d.Sexo, d.Id_Ing"),
            params);
    const int total = movs.rowCount();
    for (int i = 0; i < total; ++i) {
        const db::Row& r = movs.row(i);
        FilaExistencia f;
        f.fecha = r[0].toDate();
        f.hotelero = r[1].toString();
        f.tropa = r[2].toString();
        f.categoria = r[3].toString();
        f.raza = r[4].toString();
        f.sexo = r[5].toString();
        const qint64 cabezas = r[6].toInt();
        f.movimiento = r[7].toString();
        // The day of entry counts; the day of exit counts too, the days after it are discounted.
        const qint64 resto = f.fecha.daysTo(hasta);
        // With hasta on 31 March, an intake on the 10th has 22 days. An exit that day has -21,
        // which leaves 10 of the 31 days charged for heads from the opening stock.
        f.dias = f.movimiento == kIngreso ? resto + 1 : -resto;
        f.cabezas = f.movimiento == kIngreso ? cabezas : -cabezas;
        // Takes the unsigned cabezas: dias already carries the sign, and two negatives would turn
        // an exit's discount into a charge.
        conImporte(f, cabezas, e, e.importeTotal);
        e.movimientos.push_back(std::move(f));
        progress(i + 1, total);
    }
    return e;
}

} // namespace vf::results
