/*
 * Checks a typed number against an inclusive range and, when it falls outside, refuses it with a
 * message giving the value and both limits.
 */
#include "core/services/PlausibleLimits.h"

#include "core/format/VbFormat.h"

#include <cmath>

namespace vf {

namespace {

QString numero(double v)
{
    // A whole number such as 20 prints without decimals, and 20.5 with two.
    return fmt::Format(v, std::floor(v) == v ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
}

} // namespace

Outcome comprobarRango(
    const QString& campo, double valor, double minimo, double maximo, const QString& unidad, const QString& titulo)
{
    // With limits 20 and 1500, 1500 passes and 1500.5 is refused. isfinite also refuses infinity
    // when a limit is itself infinite.
    if (std::isfinite(valor) && valor >= minimo && valor <= maximo)
        return Outcome::ok();
    return Outcome::refused(campo + QStringLiteral(": ") + numero(valor) + QLatin1Char(' ') + unidad
            + QStringLiteral(" está fuera de lo posible (de ") + numero(minimo) + QStringLiteral(" a ") + numero(maximo)
            + QLatin1Char(' ') + unidad + QStringLiteral(").\nLos límites se fijan en [Limites] de instalacion.ini."),
        MsgIcon::Exclamation, titulo);
}

Outcome comprobarKgCab(const QString& campo, double kgCab, const PlausibleLimits& limites, const QString& titulo)
{
    return comprobarRango(
        campo, kgCab, limites.kgCabMinimo, limites.kgCabMaximo, QStringLiteral("Kg por cabeza"), titulo);
}

} // namespace vf
