/*
 * Prepares the rows of a pen's weighing and keeps their figures in step while they are edited.
 * Cargar_detalle_corral extends each stock row with the batch's previous weight, found by
 * Buscar_Ultimo_Peso, and the daily gain since then, from engordeReal. Report_ValueChanging checks
 * one typed value, changes the row in place and works the gain out again. The last two functions
 * act on the whole list, rebuilding totals or dropping rows already weighed. The database is only
 * read here.
 */
#include "weighing/FilaPesada.h"

#include "cattle/StockCorral.h"
#include "cattle/TipoRemito.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

#include <algorithm>
#include <cmath>

namespace vf::weighing {

namespace {

double dosDecimales(double v)
{
    return fmt::roundHalfAway(v, 2);
}

// Text goes through the typed-number reader for its kind; other values must convert to a finite
// number. Both failures come back as an empty optional, which the callers turn into a refusal.
std::optional<double> numero(const QVariant& v, fmt::NumberKind kind)
{
    if (v.typeId() == QMetaType::QString)
        return fmt::readTypedNumber(v.toString(), kind);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

} // namespace

QString textoUltimaPesada(const QDate& fecha)
{
    return fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString::fromLatin1(kFechaVacia);
}

UltimoPeso Buscar_Ultimo_Peso(db::Connection& c, qint64 idDet, const QString& tropa)
{
    // The latest weighing wins, and of two on the same day the one with the higher ID.
    const db::Recordset p = c.query(
        QStringLiteral("select Fecha, Kg_Cab from Pesadas where Id_hac = ? order by Fecha desc, ID desc"), { idDet });
    if (!p.isEmpty())
        return { p.at(0, 0).toDate(), p.at(0, 1).toDouble() };
    // A pen change carries the tropa on, but its weight is not the tropa's first one.
    const QString compra = cattle::condicionRemito(cattle::TipoRemito::Compra, QStringLiteral("r"));
    // A tropa bought in several lines (pens, categories, sexes) has a weight per line: the batch's
    // own is the line of the note that made it which matches it best.
    const db::Recordset lote = c.query(
        QStringLiteral("select ID_Ingreso, Id_Hac, id_cat, sexo, cabezas from detalle_rodeos where ID_det = ?"),
        { idDet });
    // If the batch has no row, there is no note to look for and the search goes on by tropa alone.
    if (!lote.isEmpty()) {
        const db::Recordset propias
            = c.query(QStringLiteral("select r.Fec_Ing, d.Kg_Cab, d.Id_cor, d.Id_Cat, d.Sexo, d.Cabezas from "
                                     "Remitos_Carne r inner join Detalle_Rem_Carne d on r.ID = d.Id_Mov where r.ID = ? "
                                     "and d.N_tropa = ? and ")
                    + compra + QStringLiteral(" order by d.Id_Prop"),
                { lote.at(0, 0).variant(), tropa });
        // Starting at -1 lets a line that matches nothing, with 0 points, still be chosen over
        // none.
        int mejor = -1, puntos = -1;
        for (int k = 0; k < propias.rowCount(); ++k) {
            // The weights 8, 4, 2 and 1 make each match outrank all later ones together: a line
            // with only the right pen scores 8 and beats one with the right category, sex and
            // heads, at 7.
            const int n = (propias.at(k, 2).toString() == lote.at(0, 1).toString() ? 8 : 0)
                + (propias.at(k, 3).toInt() == lote.at(0, 2).toInt() ? 4 : 0)
                + (propias.at(k, 4).toString() == lote.at(0, 3).toString() ? 2 : 0)
                + (propias.at(k, 5).toInt() == lote.at(0, 4).toInt() ? 1 : 0);
            // Strictly greater, so of equal lines the first by Id_Prop stays.
            if (n > puntos) {
                mejor = k;
                puntos = n;
            }
        }
        if (mejor >= 0)
            return { propias.at(mejor, 0).toDate(), propias.at(mejor, 1).toDouble() };
    }
    // Last resort: the tropa's earliest purchase line, whichever note it is on.
    const db::Recordset i = c.query(QStringLiteral("select r.Fec_Ing, d.Kg_Cab from Remitos_Carne r inner join "
                                                   "Detalle_Rem_Carne d on r.ID = d.Id_Mov where d.N_tropa = ? and ")
            + compra + QStringLiteral(" order by r.Fec_Ing, r.ID"),
        { tropa });
    if (!i.isEmpty())
        return { i.at(0, 0).toDate(), i.at(0, 1).toDouble() };
    // The date is invalid here, which engordeReal answers with a gain of 0.
    return {};
}

// Kilos gained per head and day since the last weight, to two decimals: from 220 to 250 in 30 days
// is 1. Without a valid earlier date, or with one on or after the weighing day, it is 0, which
// also avoids dividing by zero.
double engordeReal(double kgCab, const QDate& ultimaPesada, double ultimoPeso, const QDate& fechaPesada)
{
    if (!ultimaPesada.isValid())
        return 0;
    const qint64 dias = ultimaPesada.daysTo(fechaPesada);
    if (dias <= 0)
        return 0;
    return dosDecimales((dosDecimales(kgCab) - ultimoPeso) / double(dias));
}

std::vector<FilaPesada> Cargar_detalle_corral(db::Connection& c, const QString& idCorral, const QDate& fechaPesada)
{
    std::vector<cattle::FilaStock> stock = cattle::Cargar_detalle_corral(c, idCorral);
    std::vector<FilaPesada> out;
    out.reserve(stock.size());
    for (cattle::FilaStock& s : stock) {
        FilaPesada f;
        // Moves the stock part into the new row, so `s` must not be read after this.
        static_cast<cattle::FilaStock&>(f) = std::move(s);
        f.engordeT = dosDecimales(f.engorde);
        f.cabTot = f.cabezas;
        // Runs for every row, so a pen costs up to three more queries per batch.
        const UltimoPeso u = Buscar_Ultimo_Peso(c, f.idDet, f.tropa);
        f.ultimaPesada = u.fecha;
        f.ultimoPeso = u.kgCab;
        f.engordeR = engordeReal(f.kgCab, f.ultimaPesada, f.ultimoPeso, fechaPesada);
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<CategoriaPesada> categoriasPesada(db::Connection& c)
{
    std::vector<CategoriaPesada> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id_cat, categoria, engorde from categorias_hacienda order by categoria")).rows())
        out.push_back({ r[0].toInt(), r[1].toString(), r[2].toDouble() });
    return out;
}

// A refusal returns before anything is assigned, so the row keeps its old figures. Accepted edits,
// other than to the real gain itself, go on to the recalculation at the end.
Outcome Report_ValueChanging(FilaPesada& f, CampoPesada campo, const QVariant& valor,
    const std::vector<CategoriaPesada>& categorias, const QDate& fechaPesada, const PlausibleLimits& limites)
{
    switch (campo) {
    case CampoPesada::Cabezas: {
        const auto v = numero(valor, fmt::NumberKind::Whole);
        // Heads must be a whole number from 1 to the row's present count.
        if (!v || *v <= 0 || *v > double(f.cabezas) || std::floor(*v) != *v)
            return Outcome::refused(QString::fromLatin1(cattle::kMsgCabezas), MsgIcon::Exclamation);
        f.cabezas = qint64(*v);
        f.kgTot = dosDecimales(double(f.cabezas) * f.kgCab);
        break;
    }
    case CampoPesada::KgCab:
    case CampoPesada::KgTot: {
        const auto v = numero(valor, fmt::NumberKind::Amount);
        if (!v || *v < 0)
            return Outcome::refused(QString::fromLatin1(cattle::kMsgSoloNumeros), MsgIcon::Exclamation);
        // A typed total is turned into kilos per head so that both columns pass the same limits.
        // Without heads there is nothing to divide by, and the old weight per head stays.
        const double kgCab = campo == CampoPesada::KgCab ? *v
            : f.cabezas > 0                              ? dosDecimales(*v / double(f.cabezas))
                                                         : f.kgCab;
        if (Outcome o = comprobarKgCab(QStringLiteral("Kg * Cab."), kgCab, limites); !o)
            return o;
        f.kgCab = kgCab;
        // A typed total is kept as it is and not rebuilt from the rounded weight: 1000 kilos for 3
        // heads store 333.33 per head, and the total remains 1000, not 999.99.
        f.kgTot = campo == CampoPesada::KgCab ? dosDecimales(*v * double(f.cabezas)) : *v;
        break;
    }
    case CampoPesada::Categoria: {
        const QString nombre = valor.toString();
        const auto it = std::find_if(
            categorias.begin(), categorias.end(), [&](const CategoriaPesada& k) { return k.nombre == nombre; });
        // A name not in the list changes nothing and is not refused; a known one also brings its
        // expected gain and its id.
        if (it != categorias.end()) {
            f.categoria = it->nombre;
            f.engordeT = dosDecimales(it->engorde);
            f.nueCat = it->id;
        }
        break;
    }
    case CampoPesada::EngordeT:
    case CampoPesada::EngordeR:
    case CampoPesada::UltimoPeso: {
        const auto v = numero(valor, fmt::NumberKind::Decimal);
        if (!v)
            return Outcome::refused(QString::fromLatin1(cattle::kMsgSoloNumeros), MsgIcon::Exclamation);
        if (campo == CampoPesada::EngordeT)
            f.engordeT = *v;
        else if (campo == CampoPesada::UltimoPeso)
            f.ultimoPeso = *v;
        else {
            f.engordeR = *v;
            // Leaves early, or the recalculation below would overwrite the gain just typed. A
            // later edit of another field does replace it.
            return Outcome::ok();
        }
        break;
    }
    case CampoPesada::UltimaPesada:
        // Text that is not a date in this format gives an invalid date, and the gain then becomes
        // 0.
        f.ultimaPesada = QDate::fromString(valor.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
        break;
    case CampoPesada::Otro:
        break;
    }
    f.engordeR = engordeReal(f.kgCab, f.ultimaPesada, f.ultimoPeso, fechaPesada);
    return Outcome::ok();
}

// Replaces typed totals as well: 3 heads at 333.33 become 999.99 even if 1000 had been entered.
void Recalcular_Totales(std::vector<FilaPesada>& filas)
{
    for (FilaPesada& f : filas)
        f.kgTot = dosDecimales(double(f.cabezas) * f.kgCab);
}

// Rows are matched by batch id alone, whatever their heads or weight, and those left keep their
// order. The two lists must be separate vectors, as `lista` is read while `filas` is being
// compacted.
void Quitar_Pesados(std::vector<FilaPesada>& filas, const std::vector<FilaPesada>& lista)
{
    std::erase_if(filas, [&](const FilaPesada& f) {
        return std::any_of(lista.begin(), lista.end(), [&](const FilaPesada& l) { return l.idDet == f.idDet; });
    });
}

} // namespace vf::weighing
