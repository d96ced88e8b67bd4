#pragma once

#include "audit/FiltrosAuditoria.h"

#include "support/SmallFeedlot.h"

#include "readings/LecturaViaje.h"

#include "core/db/Connection.h"

namespace vf::test {

// The small feedlot's day plus two earlier trips for the audit:
//   2001 (kDia-2) the 07:00 planned trip of the day's prescription (1,620 prescribed; Ana,
//        named "Ana Prescripta" in the snapshot): Silo 678/690, Maiz 0/20, pen 1 1,080/1,070,
//        and Luis's pen 2 540/500 in free mode ("L"), ignored with the text "null", at a position
//   2002 (kDia-1) turn 99, no prescription: Luis's Silo 100/100 and pen 3 100/100, and an
//        unknown operator's Maiz 50/50 ("I")
//   1001, 1002 (kDia) the fixture's own readings, without a prescription
struct SemanaAuditoria {
    SmallFeedlot f;
    qint64 pres = 0;
    static constexpr qint64 kDesconocido = 9999;

    SemanaAuditoria()
    {
        db::Connection& c = f.conn();
        const auto& ids = f.ids();
        pres = f.addPrescripcion();
        test::insert(c, "Prescripcion_operarios",
            { { "id_prescripcion", pres }, { "id_viaje", ids.viajeManana }, { "id_ope", ids.ana },
                { "Nom_ope", QStringLiteral("Ana Prescripta") } });
        SmallFeedlot::Lectura a;
        a.id = 2001;
        a.viaje = ids.viajeManana;
        a.prescripcion = pres;
        a.kgTotPres = 1620;
        a.operario = ids.ana;
        a.fecha = SmallFeedlot::kDia.addDays(-2);
        a.cargas = { { ids.silo, 678, 690 }, { ids.maiz, 0, 20 } };
        a.descargas = { { QStringLiteral("1"), 1080, 1070 } };
        f.addLectura(a);
        readings::LecturaDescarga d;
        d.viaje = 2001;
        d.rodeo = 2;
        d.descripcion = QStringLiteral("Corral 2");
        d.kgSug = 540;
        d.kgReal = 500;
        d.hora = QTime(7, 30);
        d.operario = ids.luis;
        d.gps = QStringLiteral("-34.6,-60.9");
        d.estado = QStringLiteral("L");
        d.ignora = QStringLiteral("null");
        readings::Agregar_Lectura_Descarga(c, d);

        SmallFeedlot::Lectura b;
        b.id = 2002;
        b.turno = QStringLiteral("99");
        b.receta = ids.engorde;
        b.operario = ids.luis;
        b.fecha = SmallFeedlot::kDia.addDays(-1);
        b.cargas = { { ids.silo, 100, 100 } };
        b.descargas = { { QStringLiteral("3"), 100, 100 } };
        f.addLectura(b);
        readings::LecturaCarga k;
        k.viaje = 2002;
        k.alimento = ids.maiz;
        k.descripcion = QStringLiteral("Maiz");
        k.kgSug = 50;
        k.kgReal = 50;
        k.hora = QTime(8, 0);
        k.operario = kDesconocido;
        k.estado = QStringLiteral("I");
        readings::Agregar_Lectura_Carga(c, k);
    }
};

// The week the audit tests load.
inline audit::FiltrosAuditoria filtrosSemana()
{
    audit::FiltrosAuditoria f;
    f.desde = SmallFeedlot::kDia.addDays(-7);
    f.hasta = SmallFeedlot::kDia;
    return f;
}

} // namespace vf::test
