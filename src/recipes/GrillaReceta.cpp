/*
 * Holds the recipe grid in memory and recomputes it after edits that affect kilos. An edit changes
 * one row and then runs the calculation, which alternates between computing all rows and moving
 * the water until the nominal is met. That calculation works on a copy and replaces the grid only
 * on success. Loading a stored recipe fills the rows directly and then applies just the nominal
 * step. The database is read here but not written.
 */
#include "recipes/GrillaReceta.h"

#include "recipes/BuscarPrecio.h"
#include "recipes/Calcular.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include <algorithm>
#include <utility>

namespace vf::recipes {

namespace {

using fmt::roundHalfAway;

double r2(double v)
{
    return roundHalfAway(v, 2);
}
double r3(double v)
{
    return roundHalfAway(v, 3);
}

AppError divisionPorCero()
{
    return AppError(11, QStringLiteral("División por cero"));
}

// Upper bound on the water moves of one calculation, so that rounding cannot keep the loop
// running.
constexpr int kMaxPasadas = 10;

} // namespace

QString textoSinMateriaSeca()
{
    return QStringLiteral("El Alimento seleccionado no posee materia seca, no puede ingresar un valor en tal columna");
}

bool FilaGrilla::esAgua() const
{
    return idAlim == kAgua && esAlimento;
}

GrillaReceta GrillaReceta::vacia()
{
    GrillaReceta g;
    g.filas.emplace_back();
    return g;
}

GrillaReceta::Sumas GrillaReceta::calcularFilas()
{
    Sumas s;
    // The dry total must be complete before the next loop, because each row's share divides by it.
    // The shares as fed wait for a third loop for the same reason: s.a is known only after the
    // second.
    for (const FilaGrilla& f : filas)
        s.d += f.kgMs.value_or(0);
    double p = 0;
    for (FilaGrilla& f : filas) {
        if (f.esAgua()) {
            const double t = f.kgTc.value_or(0);
            f.kgTc = t;
            s.a += t;
            continue;
        }
        if (!f.kgMs)
            continue;
        const double q = *f.kgMs;
        if (s.d != 0) {
            // The cell shows two decimals while the footer adds three: three equal rows show 33.33
            // each and the footer gets 99.999.
            const double share = r3(q / s.d * 100);
            f.porcMs = r2(share);
            p += share;
        } else if (q != 0) {
            // Reached when positive and negative kilos cancel out: the row has kilos, but there is
            // no total to take a share of.
            throw divisionPorCero();
        }
        if (!f.ms)
            continue;
        if (*f.ms == 0) {
            if (q == 0)
                continue; // 0 / 0: nothing to add
            throw divisionPorCero();
        }
        // The sum takes three decimals and the cell two: 5 kg at 0.88 adds 5.682 and shows 5.68.
        const double t = r3(q / *f.ms);
        f.kgTc = r2(t);
        s.a += t;
    }
    totalKgMsCab = r2(s.d);
    double total = 0;
    if (s.a != 0) {
        for (FilaGrilla& f : filas) {
            if (!f.kgTc)
                continue;
            const double share = r3(*f.kgTc / s.a * 100);
            f.porcTc = r2(share);
            total += share;
        }
    }
    pies = { s.d, p, s.a, total };
    return s;
}

bool GrillaReceta::ajustarNominal(const Sumas& s)
{
    // Divides by s.a, so callers must have checked that it is above 0.
    msActual = r2(s.d / s.a * 100);
    if (!msNominal || !(*msNominal > 0))
        return false;
    // With 10 kg dry and a nominal of 40, n is 25 kg as fed. If the rows add up to 22, w is 3, and
    // water at 1.00 goes to 4.00. A negative w takes water away, down to 0 at most.
    const double n = roundHalfAway(s.d / *msNominal * 100, 5);
    const double w = roundHalfAway(n - s.a, 5);
    if (fmt::roundHalfEven(w, 1) == 0) {
        // Close enough to the nominal: the nominal itself is shown, not the percentage computed
        // from the rounded rows.
        msActual = r2(*msNominal);
        return false;
    }
    const auto agua = std::find_if(filas.begin(), filas.end(), [](const FilaGrilla& f) { return f.idAlim == kAgua; });
    if (agua == filas.end())
        return false;
    const double nueva = std::max(0.0, r2(agua->kgTc.value_or(0) + w));
    // The same water would give the same sums again, so returning false here ends the loop in
    // Calcular.
    if (agua->kgTc && *agua->kgTc == nueva)
        return false; // cut to 0 already: the grid shows it
    agua->kgTc = nueva;
    return true;
}

void GrillaReceta::Calcular()
{
    // All passes run on this copy; an exception leaves before the final move, so the grid never
    // holds half-computed rows.
    GrillaReceta g = *this;
    // Each pass computes the rows with the water of the pass before; the water moves until
    // the grid reaches the nominal or is cut to 0, and the last pass shows that water.
    for (int pasada = 0;; ++pasada) {
        const Sumas s = g.calcularFilas();
        if (!(s.a > 0))
            break;
        // After the tenth move the rows are computed once more but the water stays put, so that
        // shares, footers and percentage all belong to the water shown.
        if (pasada == kMaxPasadas) {
            g.msActual = r2(s.d / s.a * 100);
            break;
        }
        if (!g.ajustarNominal(s))
            break;
    }
    *this = std::move(g);
}

void GrillaReceta::Calcular_Nominal_Grilla(double a, double d)
{
    if (!(a > 0))
        return;
    GrillaReceta g = *this;
    // Only a moved water line triggers the full calculation. Otherwise just msActual changes and
    // the cells stay as they were filled.
    if (g.ajustarNominal({ a, d }))
        g.Calcular();
    *this = std::move(g);
}

Outcome GrillaReceta::calcular()
{
    try {
        Calcular();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

Outcome GrillaReceta::sinMateriaSeca(int fila)
{
    FilaGrilla& f = filas[size_t(fila)];
    f.kgMs = f.porcMs = f.kgTc = f.porcTc = 0.0;
    calcular(); // another row's fault is told at its own edit
    return Outcome::refused(textoSinMateriaSeca(), MsgIcon::Exclamation);
}

Outcome GrillaReceta::elegirAlimento(db::Connection& c, int fila, qint64 idAlim, const QString& descripcion)
{
    if (fuera(fila) || idAlim == 0)
        return Outcome::cancelled();
    // Id and description must both match a stored feed; a list entry that has since been renamed
    // or deleted cancels the choice.
    const db::Recordset rs
        = c.query(QStringLiteral("select id from alimentos where descripcion = ? and id = ?"), { descripcion, idAlim });
    if (rs.isEmpty())
        return Outcome::cancelled();
    for (int i = 0; i < int(filas.size()); ++i) {
        if (i != fila && filas[size_t(i)].esAlimento && filas[size_t(i)].idAlim == idAlim)
            return Outcome::refused(QStringLiteral("Ya existe este alimento en la grilla"), MsgIcon::Exclamation,
                QStringLiteral("Alimento ya esta agregado"));
    }
    FilaGrilla& f = filas[size_t(fila)];
    f.idAlim = idAlim;
    f.alimento = descripcion;
    f.esAlimento = true;
    f.ms = Buscar_MS_A(c, idAlim);
    // Without dry-matter kilos there is nothing to recompute, except for water under a nominal:
    // its cells start at 0 and the calculation then fills in the water needed.
    if (!f.kgMs || *f.kgMs == 0) {
        if (idAlim == kAgua && msNominal && *msNominal > 0) {
            f.kgMs = f.porcMs = f.kgTc = f.porcTc = 0.0;
            return calcular();
        }
        return Outcome::ok();
    }
    // The row's dry-matter kilos cannot stay on a feed without dry matter.
    if (*f.ms == 0)
        return sinMateriaSeca(fila);
    return calcular();
}

Outcome GrillaReceta::editarKgMs(int fila, double v)
{
    if (fuera(fila))
        return Outcome::cancelled();
    FilaGrilla& f = filas[size_t(fila)];
    // An empty dry matter counts as 0 here, so kilos cannot be typed on a row before its feed is
    // chosen. Typing 0 is accepted.
    if (v != 0 && f.ms.value_or(0) == 0)
        return sinMateriaSeca(fila);
    f.kgMs = r2(v);
    return calcular();
}

Outcome GrillaReceta::editarKgTc(int fila, double v)
{
    if (fuera(fila))
        return Outcome::cancelled();
    FilaGrilla& f = filas[size_t(fila)];
    // Only water is counted by its kilos as fed alone.
    if (!f.esAgua() && v != 0 && f.ms.value_or(0) == 0)
        return sinMateriaSeca(fila);
    f.kgTc = r2(v);
    // Calcular derives the kilos as fed again from these rounded dry kilos, so the typed figure
    // can shift: 1.01 at 0.33 gives 0.33 dry, which comes back as 1.00. Water keeps its typed
    // kilos unless the nominal moves them.
    f.kgMs = r2(*f.kgTc * f.ms.value_or(0));
    return calcular();
}

Outcome GrillaReceta::borrarFila(int fila)
{
    if (fuera(fila))
        return Outcome::cancelled();
    filas.erase(filas.begin() + fila);
    return calcular();
}

void GrillaReceta::insertarFila(int fila)
{
    // An index outside the grid, such as -1, appends the row at the end.
    const int pos = fuera(fila) ? int(filas.size()) : fila + 1;
    filas.insert(filas.begin() + pos, FilaGrilla {});
}

int GrillaReceta::subir(int fila)
{
    // An index outside the grid comes back unchanged. Moving a row alters only the order, so no
    // calculation follows.
    if (fuera(fila) || fila == 0)
        return fila;
    std::swap(filas[size_t(fila)], filas[size_t(fila - 1)]);
    return fila - 1;
}

int GrillaReceta::bajar(int fila)
{
    if (fuera(fila) || fila == int(filas.size()) - 1)
        return fila;
    std::swap(filas[size_t(fila)], filas[size_t(fila + 1)]);
    return fila + 1;
}

DetalleReceta Buscar_Det(db::Connection& c, qint64 idReceta, bool recalculaKgtc, std::optional<double> nominal)
{
    DetalleReceta out;
    GrillaReceta& g = out.grilla;
    g.msNominal = nominal;
    const db::Recordset rs = c.query(QStringLiteral("select Id_Alim, Cantidad, porc, CTC, ptc from detalle_dieta "
                                                    "where id_dieta = ? order by orden"),
        { idReceta });
    double d = 0, p = 0, a = 0, ptc = 0;
    for (const db::Row& r : rs.rows()) {
        FilaGrilla f;
        f.idAlim = r[0].toInt();
        f.alimento = Buscar_Ali(c, f.idAlim);
        f.esAlimento = true;
        const double m = Buscar_MS_A(c, f.idAlim);
        f.ms = m;
        const double cantidad = r[1].toDouble();
        // Water shows no dry matter and keeps its stored kilos even when the others are
        // recomputed, since it is not derived from dry kilos.
        if (f.idAlim == kAgua) {
            f.kgMs = f.porcMs = 0.0;
            f.kgTc = r2(r[3].toDouble());
            f.porcTc = r2(r[4].toDouble());
        } else {
            f.kgMs = r2(cantidad);
            f.porcMs = r2(r[2].toDouble());
            if (!recalculaKgtc || (m == 0 && cantidad != 0)) {
                if (recalculaKgtc)
                    out.avisos << QStringLiteral(
                        "El alimento %1 no posee materia seca: se muestran sus Kg TC guardados")
                                      .arg(f.alimento);
                f.kgTc = r2(r[3].toDouble());
                f.porcTc = r2(r[4].toDouble());
            } else {
                // 8 kg dry at 0.9 gives 8.89. A dry matter of 0 gets here only with a quantity of
                // 0, as the branch above takes the rest.
                f.kgTc = m == 0 ? 0.0 : r2(cantidad / m);
            }
        }
        d += r2(cantidad);
        p += r2(r[2].toDouble());
        a += *f.kgTc;
        ptc += r2(r[4].toDouble());
        g.filas.push_back(std::move(f));
    }
    g.totalKgMsCab = r2(d);
    g.pies = { d, p, a, ptc };
    // Recomputed kilos make the stored percentages stale, so they are derived again from the new
    // total. Each row received its kgTc in the loop above, which is why it is read without a test.
    if (recalculaKgtc && a != 0) {
        double total = 0;
        for (FilaGrilla& f : g.filas) {
            const double share = r3(*f.kgTc / a * 100);
            f.porcTc = r2(share);
            total += share;
        }
        g.pies.porcTc = total;
    }
    // A failed nominal step becomes a warning, and the recipe still opens with its cells as
    // filled.
    try {
        g.Calcular_Nominal_Grilla(a, d);
    } catch (const std::exception& e) {
        out.avisos << errors::inProcedure(errors::infoOf(e), QStringLiteral("Calcular"), QStringLiteral("FrmRecetas"));
    }
    return out;
}

} // namespace vf::recipes
