/*
 * Translates each kind of cattle note into the flags a screen writes, the SQL condition that
 * selects it and the test on flags already read. The three switches follow the same rules, so a
 * change in one has to be made in the others, or queries and loaded notes would disagree. tipoDe
 * runs the tests in a fixed order to name one kind for a note.
 */
#include "cattle/TipoRemito.h"

namespace vf::cattle {

FlagsRemito flagsDe(TipoRemito tipo)
{
    FlagsRemito f;
    switch (tipo) {
    case TipoRemito::Compra:
        f.ingreso = true;
        break;
    case TipoRemito::Venta:
        f.egreso = true;
        break;
    case TipoRemito::Muerte:
        f.egreso = true;
        f.muerte = true;
        break;
    case TipoRemito::CambioCorral:
        f.cambCor = true;
        break;
    case TipoRemito::CambioCorralEgreso:
        f.cambCor = true;
        f.egreso = true;
        break;
    case TipoRemito::CambioCorralIngreso:
        f.cambCor = true;
        f.ingreso = true;
        break;
    }
    return f;
}

QString condicionRemito(TipoRemito tipo, const QString& alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString c;
    switch (tipo) {
    case TipoRemito::Compra:
        c = QStringLiteral("%1Ingreso = true and %1Camb_Cor = false");
        break;
    case TipoRemito::Venta:
        c = QStringLiteral("%1Egreso = true and %1Camb_Cor = false and %1Muerte = false");
        break;
    case TipoRemito::Muerte:
        c = QStringLiteral("%1Egreso = true and %1Muerte = true");
        break;
    case TipoRemito::CambioCorral:
        c = QStringLiteral("%1Camb_Cor = true");
        break;
    case TipoRemito::CambioCorralEgreso:
        c = QStringLiteral("%1Camb_Cor = true and %1Egreso = true");
        break;
    case TipoRemito::CambioCorralIngreso:
        c = QStringLiteral("%1Camb_Cor = true and %1Ingreso = true");
        break;
    }
    // arg replaces every %1, so one call puts the prefix before each column. The brackets keep the
    // condition whole when the caller joins it to others.
    return QLatin1Char('(') + c.arg(p) + QLatin1Char(')');
}

bool esDeTipo(const FlagsRemito& f, TipoRemito tipo)
{
    switch (tipo) {
    case TipoRemito::Compra:
        return f.ingreso && !f.cambCor;
    case TipoRemito::Venta:
        return f.egreso && !f.cambCor && !f.muerte;
    case TipoRemito::Muerte:
        return f.egreso && f.muerte;
    case TipoRemito::CambioCorral:
        return f.cambCor;
    case TipoRemito::CambioCorralEgreso:
        return f.cambCor && f.egreso;
    case TipoRemito::CambioCorralIngreso:
        return f.cambCor && f.ingreso;
    }
    return false;
}

bool tipoDe(const FlagsRemito& f, TipoRemito& tipo)
{
    // The halves come before CambioCorral, which matches any note with cambCor and would hide
    // them. A note with cambCor, egreso and muerte also passes the Muerte test but is reported as
    // CambioCorralEgreso. When nothing matches, tipo is left unchanged.
    for (TipoRemito t : { TipoRemito::CambioCorralEgreso, TipoRemito::CambioCorralIngreso, TipoRemito::CambioCorral,
             TipoRemito::Muerte, TipoRemito::Venta, TipoRemito::Compra })
        if (esDeTipo(f, t)) {
            tipo = t;
            return true;
        }
    return false;
}

bool llevaNumero(TipoRemito tipo)
{
    return tipo == TipoRemito::Compra || tipo == TipoRemito::Venta;
}

} // namespace vf::cattle
