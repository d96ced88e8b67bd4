/*
 * Turns typed kilos and a chosen recipe into a feed exit trip. The two kilos functions derive the
 * total from the kilos a head and the other way round, and Componer_Viaje adds up the pens' totals
 * and shares them among the recipe's lines in proportion to their kilos. It returns a refusal
 * before building anything if the recipe is missing or a sum it needs is zero.
 */
#include "feed_exit/ComponerViaje.h"

#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

namespace vf::feed_exit {

std::optional<double> Leer_Kilos(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    return fmt::readTypedNumber(typed, fmt::NumberKind::Amount);
}

KilosRodeo Kilos_Por_Cabeza(qint64 cabezas, double kgCab)
{
    const double k = fmt::roundHalfAway(kgCab, 2);
    // The total uses the unrounded figure: 300 heads at 2.344 give 2.34 a head but 703 kilos, not
    // 702.
    return { k, fmt::roundHalfAway(double(cabezas) * kgCab, 0) };
}

Result<KilosRodeo> Kilos_Totales(const QString& rodeo, qint64 cabezas, double kgTotal)
{
    if (cabezas == 0)
        return Outcome::refused(
            QStringLiteral("El rodeo %1 no tiene cabezas: no se pueden calcular los kg por cabeza").arg(rodeo));
    const double total = fmt::roundHalfAway(kgTotal, 0);
    return KilosRodeo { fmt::roundHalfAway(kgTotal / double(cabezas), 2), total };
}

Totales Calcular_Totales(const std::vector<DescargaEgreso>& marcados)
{
    Totales t;
    for (const DescargaEgreso& d : marcados) {
        t.kg += d.kgTotal;
        t.cabezas += double(d.cabezas);
    }
    return t;
}

Result<ViajeEgreso> Componer_Viaje(const Eleccion& e)
{
    if (!e.receta)
        return Outcome::refused(QStringLiteral("Debe seleccionar una receta"));
    const Totales tot = Calcular_Totales(e.rodeos);
    if (tot.kg == 0)
        return Outcome::refused(QStringLiteral("Debe seleccionar un Rodeo por lo menos"));
    const double T = Kilos_Tal_Cual(*e.receta);
    if (T == 0)
        return Outcome::refused(
            QStringLiteral("La receta %1 no tiene kilos tal cual: no se pueden calcular los porcentajes de carga")
                .arg(e.receta->descripcion));

    ViajeEgreso v;
    v.fecha = e.fecha;
    v.hora = e.hora;
    v.automatico = e.automatico;
    v.receta = e.receta->descripcion;
    v.idReceta = e.receta->id;
    v.msReceta = fmt::roundHalfAway(e.receta->ms.value_or(0), 2);
    v.kilos = tot.kg;
    v.cabezas = tot.cabezas;
    for (const LineaEgreso& l : e.receta->lineas) {
        // P stays unrounded for the kilos: a line with kgtc 1 where T is 3, in a trip of 20000
        // kilos, shows 33.33 percent but loads 6667, not 6666. Each line is rounded by itself, so
        // the loads may not add up exactly to v.kilos.
        const double P = l.kgtc * 100 / T;
        CargaEgreso c;
        c.idAlimento = l.id;
        c.descripcion = l.descripcion;
        c.porcentaje = fmt::roundHalfAway(P, 2);
        c.kgtc = fmt::roundHalfAway(tot.kg * P / 100, 0);
        c.kgms = fmt::roundHalfAway(tot.kg * P / 100 * l.ms, 0);
        c.ms = l.ms;
        c.precio = l.precio;
        c.tipo = l.tipo;
        v.cargas.push_back(std::move(c));
    }
    v.descargas = e.rodeos;
    return v;
}

} // namespace vf::feed_exit
