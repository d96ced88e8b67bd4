/*
 * Works out the weights of a trip: Calcular_Kilos turns the ticked pens' shares into whole kilos,
 * and editarKgDesc goes the other way, from typed kilos to a share, then runs Calcular_Kilos again
 * so that shares, kilos and footers agree. lineasCarga and tcSobrante start from a trip total
 * already known and derive the kilos of the feed rows and of a leftover.
 */
#include "trips/CalcularKilos.h"

#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

namespace vf::trips {

QString fmt0(double v)
{
    return fmt::Format(v, QStringLiteral("#,##0"));
}

QString fmt2(double v)
{
    return fmt::Format(v, QStringLiteral("#,##0.00"));
}

double redondeo0(double v)
{
    return fmt::roundHalfAway(v, 0);
}

double redondeo2(double v)
{
    return fmt::roundHalfAway(v, 2);
}

QString KilosViaje::totalTexto() const
{
    return fmt0(total);
}

QString KilosViaje::pieCabezas() const
{
    return fmt0(cabezas);
}

QString KilosViaje::piePorcentaje() const
{
    return QStringLiteral("% ") + fmt2(porcentaje);
}

KilosViaje Calcular_Kilos(const RecetaViaje* receta, std::vector<CorralViaje>& corrales)
{
    const double ms = receta ? receta->msReal : 0;
    KilosViaje k;
    for (CorralViaje& p : corrales) {
        if (!p.marcado)
            continue;
        if (!p.porc || ms == 0) {
            k.ok = false;
            return k;
        }
        // Share and dry matter are both percentages, so their hundreds cancel out: a total of 1000
        // with a 50 % share and 40 % dry matter gives 1000 * 50 / 40 = 1250. Rounding before the
        // sum keeps the total equal to the pens' whole kilos added up.
        const double kilos = redondeo0(p.total * *p.porc / ms);
        p.kgDesc = kilos;
        k.total += kilos;
        k.porcentaje += *p.porc;
        k.cabezas += double(p.cabezas);
    }
    return k;
}

Result<KilosViaje> editarKgDesc(const RecetaViaje* receta, std::vector<CorralViaje>& corrales, int i, double kilos)
{
    CorralViaje& p = corrales.at(size_t(i));
    if (!p.porc || *p.porc == 0 || !p.marcado) {
        // The kilos of a full discharge (or of the share it has) first.
        if (!p.porc || *p.porc == 0)
            p.porc = 100.0;
        p.marcado = true;
        // Fills kgDesc for the share just set, as the scaling below needs kilos that match it.
        if (!Calcular_Kilos(receta, corrales).ok)
            return Outcome::refused(kNoSePuedeCalcular);
    }
    const double actuales = p.kgDesc.value_or(0);
    if (actuales == 0) {
        if (p.cabezas == 0)
            return Outcome::refused(kSinCabezas);
        if (!p.kgCab)
            return Outcome::refused(kSinEscenarioElegido);
        return Outcome::failed(AppError(11, QStringLiteral("División por cero")));
    }
    // Kilos grow in proportion to the share: with 100 % giving 30000, typing 10000 makes 33.33 %.
    // The rounded share then rules, so the pen ends with 9999.
    p.porc = redondeo2(kilos * *p.porc / actuales);
    const KilosViaje k = Calcular_Kilos(receta, corrales);
    if (!k.ok)
        return Outcome::refused(kNoSePuedeCalcular);
    return k;
}

std::vector<LineaCarga> lineasCarga(const RecetaViaje& receta, double totalViaje)
{
    std::vector<LineaCarga> out;
    if (receta.lineas.empty())
        return out;
    double w = 0;
    // The sum must be complete before a share is taken: rows of 300 and 100 give 75 % and 25 %,
    // and a trip total of 2000 gives 1500 and 500.
    for (const LineaReceta& l : receta.lineas) {
        if (!l.kgTc)
            throw AppError(13, QStringLiteral("No coinciden los tipos"));
        w += *l.kgTc;
    }
    if (w == 0)
        throw AppError(11, QStringLiteral("División por cero"));
    for (const LineaReceta& l : receta.lineas) {
        LineaCarga c;
        c.id = l.id;
        c.nombre = l.nombre;
        c.porc = *l.kgTc * 100 / w;
        c.kgTc = totalViaje * c.porc / 100;
        c.kgMs = c.kgTc * l.ms;
        c.ms = l.ms;
        c.precio = l.precio;
        c.tipo = l.tipo();
        out.push_back(std::move(c));
    }
    return out;
}

double tcSobrante(double totalViaje, double msReceta, double msSobrante, double porc)
{
    if (msSobrante == 0)
        throw AppError(11, QStringLiteral("División por cero"));
    return totalViaje * (msReceta / 100) / msSobrante * porc / 100;
}

} // namespace vf::trips
