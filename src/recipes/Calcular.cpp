/*
 * Works out the dry-matter percentage of a stored recipe and moves its water line until that
 * percentage meets the nominal. The lines are loaded once into a Recipe, the passes change only
 * that copy, and the water is written at the end if the caller asked for it. The update after a
 * feed change first rewrites the affected lines and then runs the same calculation, which reads
 * them back from the database. It opens no transaction of its own.
 */
#include "recipes/Calcular.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"

#include <QHash>

#include <cmath>
#include <vector>

namespace vf::recipes {

namespace {

using fmt::roundHalfAway;

struct Line {
    qint64 rowid = 0;
    qint64 alim = 0;
    double cantidad = 0;
    double ctc = 0;
};

// The lines of a recipe in stored order, with each feed's dry matter looked up once.
struct Recipe {
    std::vector<Line> lines;
    // Holds no entry for water, which asFed() counts by its stored kilos instead of dividing.
    QHash<qint64, double> ms;
    double d = 0; // dry-matter kilograms

    Recipe(db::Connection& c, qint64 idDieta)
    {
        const auto rs = c.queryNative(QStringLiteral("SELECT rowid, Id_Alim, Cantidad, CTC FROM detalle_dieta "
                                                     "WHERE id_dieta = ? ORDER BY rowid"),
            { idDieta });
        for (const auto& r : rs.rows()) {
            // A null quantity stops the load, because counting it as 0 would give a wrong
            // percentage without telling anyone.
            if (r.at(2).isNull())
                throw AppError(94, QStringLiteral("Uso no válido de Null"));
            Line l { r.at(0).toInt(), r.at(1).toInt(), r.at(2).toDouble(), r.at(3).toDouble() };
            d += l.cantidad;
            if (l.alim != kAgua && !ms.contains(l.alim))
                ms.insert(l.alim, Buscar_MS_A(c, l.alim));
            lines.push_back(l);
        }
    }

    // Kilograms as fed: the water line's own, dry matter ÷ the feed's dry matter for the rest.
    double asFed() const
    {
        double a = 0;
        for (const auto& l : lines) {
            if (l.alim == kAgua) {
                a += l.ctc;
                continue;
            }
            const double m = ms.value(l.alim);
            if (m == 0) {
                if (l.cantidad == 0)
                    continue; // 0 ÷ 0: nothing to add
                throw AppError(11, QStringLiteral("División por cero"));
            }
            // Each line is rounded to three decimals before it is added: 5 kg at 0.88 counts as
            // 5.682.
            a += roundHalfAway(l.cantidad / m, 3);
        }
        return a;
    }

    // Points into `lines`, so Calcular changes the water through it and the next asFed() sees the
    // new kilos. The pointer holds only while the vector is not resized; null when the recipe has
    // no water line.
    Line* water()
    {
        for (auto& l : lines)
            if (l.alim == kAgua)
                return &l;
        return nullptr;
    }
};

} // namespace

double Buscar_MS_A(db::Connection& c, qint64 idAlim)
{
    const auto rs = c.query(QStringLiteral("Select ms, descripcion from Alimentos where id = ?"), { idAlim });
    return rs.isEmpty() ? 0.0 : roundHalfAway(rs.at(0, 0).toDouble(), 2);
}

std::optional<double> Calcular(db::Connection& c, qint64 idDieta, double msNominal, Agua agua)
{
    Recipe r(c, idDieta);
    Line* water = r.water();
    const double storedWater = water ? water->ctc : 0;
    std::optional<double> msActual;
    // Each pass moves the water to the nominal; the second one normally finds nothing to do.
    for (int pass = 0; pass < 10; ++pass) {
        const double a = r.asFed();
        // No lines, or no weight as fed, leaves msActual without a value and avoids the division
        // by 0 below.
        if (!(a > 0))
            break;
        msActual = roundHalfAway(r.d / a * 100, 2);
        if (!(msNominal > 0) || !water)
            break;
        // n is the weight as fed that would give the nominal, and w the water still lacking. With
        // 10 kg dry and a nominal of 50, n is 20; if a is 18, w is 2 and the water grows by 2. The
        // next pass finds a = 20, sets msActual to 50.00 and stops.
        const double n = roundHalfAway(r.d / msNominal * 100, 5);
        const double w = roundHalfAway(n - a, 5);
        // A difference that rounds to 0.0 kg counts as reached; without this tolerance the
        // rounding of the lines could keep the water moving.
        if (fmt::roundHalfEven(w, 1) == 0)
            break;
        const double ctc = roundHalfAway(w + water->ctc, 2);
        if (ctc < 0) {
            // Wetter than the nominal even without water: the water goes to 0.
            water->ctc = 0;
            const double dry = r.asFed();
            msActual = dry > 0 ? std::optional<double>(roundHalfAway(r.d / dry * 100, 2)) : std::nullopt;
            break;
        }
        water->ctc = ctc;
    }
    // Written once, after the passes, and only when the water differs from what was loaded.
    if (agua == Agua::Guardar && water && water->ctc != storedWater)
        c.executeNative(
            QStringLiteral("UPDATE detalle_dieta SET CTC = ? WHERE rowid = ?"), { water->ctc, water->rowid });
    return msActual;
}

std::optional<double> Calcular_Informando(db::Connection& c, qint64 idDieta, double msNominal)
{
    try {
        return Calcular(c, idDieta, msNominal, Agua::EnMemoria);
    } catch (const std::exception& e) {
        msgBox(errors::enModulo(errors::infoOf(e), QStringLiteral("Calcular"), QStringLiteral("Module1")));
        return std::nullopt;
    }
}

void Actualizar_Dietas(db::Connection& c, double msAnterior, double msNueva, qint64 idAlimento, qint64 idConcentrado)
{
    Q_UNUSED(msAnterior);
    // The feed id wins when it is positive; otherwise the concentrate's id is searched, since
    // recipe lines refer to both through Id_Alim.
    const qint64 id = idAlimento > 0 ? idAlimento : idConcentrado;
    const auto lines = c.queryNative(
        QStringLiteral("SELECT d.ms, det.CTC, d.id_dieta, d.nominal, det.rowid, d.Descripcion "
                       "FROM dietas d, detalle_dieta det WHERE d.id_dieta = det.id_dieta AND det.Id_Alim = ? "
                       "ORDER BY det.rowid"),
        { id });
    for (const auto& l : lines.rows()) {
        const qint64 dieta = l.at(2).toInt();
        // Only a flag stored as false keeps the kilos as fed; a null flag is treated like a true
        // one and leaves the line's dry-matter kilos alone.
        const bool keepsAsFed = !l.at(0).isNull() && !l.at(0).toBool();
        if (keepsAsFed) {
            // A line of 10 kg as fed with a new dry matter of 0.85 becomes 8.5 kg dry. That
            // changes the recipe's total, so the shares of all its lines are rewritten below, not
            // just this one's.
            c.executeNative(QStringLiteral("UPDATE detalle_dieta SET Cantidad = ? WHERE rowid = ?"),
                { roundHalfAway(l.at(1).toDouble() * msNueva, 2), l.at(4).toInt() });
            const double total
                = c.scalar(QStringLiteral("select sum(cantidad) from detalle_dieta where id_dieta = ?"), { dieta })
                      .toDouble();
            // No share of nothing: the caller's whole save goes back.
            if (std::abs(total) < 1e-9)
                throw AppError(11,
                    QStringLiteral("División por cero: la receta %1 quedaría sin materia seca")
                        .arg(l.at(5).toString()));
            const auto shares = c.queryNative(
                QStringLiteral("SELECT rowid, Cantidad FROM detalle_dieta WHERE id_dieta = ?"), { dieta });
            for (const auto& s : shares.rows())
                c.executeNative(QStringLiteral("UPDATE detalle_dieta SET porc = ? WHERE rowid = ?"),
                    { roundHalfAway(s.at(1).toDouble() * 100 / total, 2), s.at(0).toInt() });
        }
        const double nominal = l.at(3).toDouble();
        // Has to follow the updates above, as Calcular loads the lines again. It also reads each
        // feed's dry matter from Alimentos, so the caller must have stored the new value there
        // before calling.
        if (nominal > 0)
            Calcular(c, dieta, nominal, Agua::Guardar);
    }
}

} // namespace vf::recipes
