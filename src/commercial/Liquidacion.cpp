/*
 * Reads the unsettled notes, expense concepts and last number for a settlement, and holds the
 * arithmetic and checks applied to what the user enters. The loading functions query the database
 * and leave its exceptions to the caller, while the calculations and the checks of an expense or a
 * save work on their arguments alone. importeTipeado turns typed text into a positive value, which
 * precioDeImporte or importeDePrecio converts to its counterpart. The checks return a refusal with
 * its message or ok, and the first one that fails decides.
 */
#include "commercial/Liquidacion.h"

#include "cattle/NumeroRemito.h"
#include "cattle/TipoRemito.h"

#include "core/db/Connection.h"
#include "core/format/NumeroComprobante.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

#include <cmath>

namespace vf::commercial {

namespace {

cattle::TipoRemito tipoRemito(TipoLiquidacion t)
{
    return t == TipoLiquidacion::Compra ? cattle::TipoRemito::Compra : cattle::TipoRemito::Venta;
}

} // namespace

std::vector<RemitoSinLiquidar> Cargar_Remitos_SL(db::Connection& c, TipoLiquidacion tipo)
{
    // Both kinds fill the same origen field: a purchase shows where the cattle came from, a sale
    // where they went.
    const QString origen = tipo == TipoLiquidacion::Compra ? QStringLiteral("r.Origen") : QStringLiteral("r.Destino");
    const db::Recordset rs = c.query(
        QStringLiteral("select r.ID, r.Fec_Ing, r.Remito, r.Des_Prov, %1, r.DTA, r.N_Guia, d.Id_Prop, d.Sexo, "
                       "d.Raza, d.Cabezas, d.Kg_Cab, d.KG_Tot, d.N_tropa, d.Id_cor, d.ID_Det_Hac "
                       "from Remitos_Carne r left join Detalle_Rem_Carne d on d.Id_Mov = r.ID "
                       "where r.id_liq = 0 and %2 order by r.ID, d.Id_Prop")
            .arg(origen, cattle::condicionRemito(tipoRemito(tipo), QStringLiteral("r"))));
    std::vector<RemitoSinLiquidar> out;
    for (const db::Row& f : rs.rows()) {
        const qint64 id = f.at(0).toInt();
        // The join repeats the note's fields on each of its lines, and the order by r.ID keeps
        // those rows together, so comparing with the last note is enough. Note 7 with two lines
        // and note 9 with none arrive as three rows and become two notes.
        if (out.empty() || out.back().id != id) {
            RemitoSinLiquidar r;
            r.id = id;
            r.fecha = f.at(1).toDate();
            r.remito = f.at(2).toString();
            r.proveedor = f.at(3).toString();
            r.origen = f.at(4).toString();
            r.dta = f.at(5).toString();
            r.guia = f.at(6).toString();
            out.push_back(std::move(r));
        }
        if (f.at(7).isNull())
            continue; // a note without lines
        LineaLiquidable l;
        l.idProp = f.at(7).toInt();
        l.sexo = f.at(8).toString();
        l.raza = f.at(9).toString();
        l.cabezas = f.at(10).toInt();
        l.kgCab = f.at(11).toDouble();
        l.kgTot = f.at(12).toDouble();
        l.tropa = f.at(13).toString();
        l.corral = f.at(14).toString();
        l.idDetHac = f.at(15).toInt();
        out.back().lineas.push_back(std::move(l));
    }
    return out;
}

ComboList Cargar_Conceptos(db::Connection& c)
{
    ComboList out;
    for (const db::Row& f : c.query(QStringLiteral("select ID, Descripcion from Gastos order by Descripcion")).rows())
        out.entries.push_back({ f.at(1).toString(), f.at(0).toInt() });
    if (out.entries.empty())
        out.emptyText = QString::fromUtf8(kSinConceptos);
    return out;
}

QString Cargar_N_Rem(db::Connection& c, TipoLiquidacion tipo)
{
    const db::Recordset rs
        = c.query(QStringLiteral("select top 1 Numero from Liquidaciones where %1 = true "
                                 "order by ID_Liq desc")
                      .arg(tipo == TipoLiquidacion::Compra ? QStringLiteral("Compra") : QStringLiteral("Venta")));
    // These stand when the kind has no settlement yet and give "0000-00000001".
    qint64 puntoVenta = 0;
    qint64 numero = 1;
    if (!rs.isEmpty()) {
        const QString ultimo = rs.at(0, 0).toString();
        // The point of sale is kept and only the last eight digits advance: "0003-00000041" gives
        // 3 and 42, padded again to "0003-00000042".
        puntoVenta = fmt::digitosIniciales(ultimo.left(4));
        numero = fmt::digitosIniciales(ultimo.right(8)) + 1;
    }
    return QStringLiteral("%1-%2").arg(puntoVenta, 4, 10, QLatin1Char('0')).arg(numero, 8, 10, QLatin1Char('0'));
}

QString normalizarNumeroLiquidacion(const QString& shown)
{
    return fmt::normalizarComprobante(shown);
}

Outcome comprobarNumero(db::Connection& c, TipoLiquidacion tipo, const QString& numero)
{
    const bool compra = tipo == TipoLiquidacion::Compra;
    // The kind is passed as two opposite flags, so exactly one of them is true.
    if (const auto e = cattle::Comprobar_Comprobante(c, true, false, compra, !compra, numero))
        return Outcome::refused(e->texto, MsgIcon::Exclamation, e->titulo);
    return Outcome::ok();
}

std::optional<double> importeTipeado(const QString& typed)
{
    const std::optional<double> v = fmt::readTypedNumber(typed, fmt::NumberKind::Amount);
    // Writing the test as !(v > 0) also rejects NaN, which compares false with everything;
    // isfinite then rejects infinity.
    if (!v || !(*v > 0) || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

double redondearImporte(double v)
{
    // Halves move away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
    return fmt::roundHalfAway(v, 2);
}

std::optional<double> precioDeImporte(double importe, double kgCab, qint64 cabezas)
{
    if (kgCab == 0 || cabezas == 0)
        return std::nullopt;
    // With 150000 for 10 heads of 500 kilos the price is 150000 / 500 / 10 = 30. It is left
    // unrounded, so importeDePrecio can lead back to the same amount; the guard above keeps zeros
    // out of the divisions.
    return importe / kgCab / double(cabezas);
}

double importeDePrecio(double precio, double kgCab, qint64 cabezas)
{
    // A price of 1.234 for 3 heads of 450.5 kilos makes 1667.751, stored as 1667.75.
    return redondearImporte(precio * kgCab * double(cabezas));
}

double totalLiquidacion(TipoLiquidacion tipo, double remitos, double gastos)
{
    // Notes of 1000 with expenses of 50 give 1050 for a purchase and 950 for a sale. A sale whose
    // expenses exceed its notes comes out negative, as nothing is clamped.
    return redondearImporte(tipo == TipoLiquidacion::Compra ? remitos + gastos : remitos - gastos);
}

Outcome comprobarGasto(
    const std::vector<GastoLiquidacion>& gastos, qint64 idGasto, const std::optional<double>& importe)
{
    for (const GastoLiquidacion& g : gastos)
        if (g.idGasto == idGasto)
            return Outcome::refused(QString::fromUtf8(kMsgGastoRepetido));
    if (idGasto == 0)
        return Outcome::refused(QString::fromUtf8(kMsgSinGasto));
    if (!importe || !(*importe > 0))
        return Outcome::refused(QString::fromUtf8(kMsgSinImporte));
    return Outcome::ok();
}

Outcome comprobarGrabar(int remitosTildados, const QString& numero)
{
    if (remitosTildados == 0)
        return Outcome::refused(QString::fromUtf8(kMsgSinRemitos));
    // Only the first four characters count here, so the "0000-00000001" that Cargar_N_Rem proposes
    // for a first settlement is refused until a point of sale is entered.
    if (fmt::digitosIniciales(numero.left(4)) == 0)
        return Outcome::refused(QString::fromUtf8(kMsgSinNumero));
    return Outcome::ok();
}

} // namespace vf::commercial
