#include "readings/CompletarPrescriptos.h"

#include "core/db/Connection.h"

namespace vf::readings {

namespace {

// One pass: the pending rows of `tabla` take the first kilos that `desde` (the FROM and WHERE of
// a correlated lookup) finds, or 0. A row at 0 is written only when the lookup now finds kilos,
// so readings that match nothing are not rewritten at every run.
void completar(db::Connection& c, const QString& tabla, const QString& columna, const QString& desde)
{
    const QString kilos = QStringLiteral("(select top 1 p.kilos from ") + desde + QLatin1Char(')');
    c.execute(QStringLiteral("update ") + tabla + QStringLiteral(" set ") + columna + QStringLiteral(" = Nz(") + kilos
        + QStringLiteral(", 0) where ") + columna + QStringLiteral(" is null or (") + columna
        + QStringLiteral(" = 0 and exists (select 1 from ") + desde + QStringLiteral("))"));
}

// A line's trip: its prescription and planned trip. A trip without a prescription (empty or 0)
// matches nothing, as no snapshot has id 0.
QString delViaje(const QString& tabla)
{
    return QStringLiteral(" lectura_viajes v where v.id = ") + tabla
        + QStringLiteral(".id_viaje and p.id_prescripcion = v.id_pres and p.id_viaje = v.id_prg");
}

} // namespace

void Completar_Prescriptos(db::Connection& c)
{
    completar(c, QStringLiteral("lectura_viajes"), QStringLiteral("Kg_Tot_Pres"),
        QStringLiteral("prescripcion_viajes p where p.id_prescripcion = lectura_viajes.id_pres "
                       "and p.id_viaje = lectura_viajes.id_prg"));
    completar(c, QStringLiteral("lectura_carga"), QStringLiteral("Kg_Prescriptos"),
        QStringLiteral("Prescripcion_Detalle_alimentos p,") + delViaje(QStringLiteral("lectura_carga"))
            + QStringLiteral(" and p.id_alimento = lectura_carga.id_alim"));
    completar(c, QStringLiteral("lectura_descarga"), QStringLiteral("Kg_Prescriptos"),
        QStringLiteral("Prescripcion_DESCARGA p,") + delViaje(QStringLiteral("lectura_descarga"))
            + QStringLiteral(" and val(p.id_corral) = lectura_descarga.id_rodeo"));
}

} // namespace vf::readings
