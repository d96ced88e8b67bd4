#pragma once

#include "SemanaAuditoria.h"

#include "support/SchemaFixture.h"

#include "audit/FiltrosAuditoria.h"

namespace vf::test {

// The audit's week plus trip 2003 (kDia-3, shift 1, no prescription), for the line views:
//   load   Soja 200 suggested / 210 real, 205 prescribed, Ana, "X"
//   pen 4  120 heads, Ternero, an unknown activity, 960 / 1,000, Luis, ignored "Comedero lleno",
//          GPS ",", "S"; batches: 30 heads Novillo Angus M "0012" own cattle, 90 heads Ternero
//          Hereford H "T-9" of Estancia La Ñata
//   pen 3  recorded with 0 heads, an unknown category, 100 / 90; one batch of 10 heads
// Trip 2001's pen 1 discharge carries the prescription's batches T-101 (60) and T-102 (40).
struct SemanaLineas : SemanaAuditoria {
    static constexpr qint64 kActividadDesconocida = 999;
    static constexpr qint64 kCategoriaDesconocida = 12345;
    qint64 descarga120 = 0, descargaSinCabezas = 0;

    SemanaLineas()
    {
        db::Connection& c = f.conn();
        const auto& ids = f.ids();
        readings::LecturaViaje v;
        v.id = 2003;
        v.turno = QStringLiteral("1");
        v.idReceta = ids.engorde;
        v.desReceta = SmallFeedlot::kReceta;
        v.fecha = SmallFeedlot::kDia.addDays(-3);
        readings::Agregar_Lectura_Viaje(c, v);
        readings::LecturaCarga k;
        k.viaje = 2003;
        k.alimento = ids.soja;
        k.descripcion = QStringLiteral("Soja");
        k.kgSug = 200;
        k.kgReal = 210;
        k.kgPrescriptos = 205;
        k.hora = QTime(6, 0);
        k.operario = ids.ana;
        k.estado = QStringLiteral("X");
        readings::Agregar_Lectura_Carga(c, k);

        readings::LecturaDescarga d;
        d.viaje = 2003;
        d.rodeo = 4;
        d.descripcion = QStringLiteral("Corral 4");
        d.cabezas = 120;
        d.categoria = ids.ternero;
        d.actividad = kActividadDesconocida;
        d.kgSug = 960;
        d.kgReal = 1000;
        d.hora = QTime(6, 30);
        d.operario = ids.luis;
        d.gps = QStringLiteral(",");
        d.estado = QStringLiteral("S");
        d.ignora = QStringLiteral("Comedero lleno");
        descarga120 = readings::Agregar_Lectura_Descarga(c, d);
        lote(descarga120, 30, ids.novillo, "Angus", "M", "0012", 0);
        lote(descarga120, 90, ids.ternero, "Hereford", "H", "T-9", ids.laNata);

        readings::LecturaDescarga z;
        z.viaje = 2003;
        z.rodeo = 3;
        z.descripcion = QStringLiteral("Corral 3");
        z.cabezas = 0;
        z.categoria = kCategoriaDesconocida;
        z.actividad = ids.recria;
        z.kgSug = 100;
        z.kgReal = 90;
        z.hora = QTime(6, 40);
        z.operario = ids.luis;
        descargaSinCabezas = readings::Agregar_Lectura_Descarga(c, z);
        lote(descargaSinCabezas, 10, ids.ternero, "Angus", "M", "T-104", 0);
    }

    void lote(qint64 idMod, qint64 cabezas, qint64 cat, const char* raza, const char* sexo, const char* tropa,
        qint64 hotelero)
    {
        test::insert(f.conn(), "lectura_detalle_descarga",
            { { "Id_mod", idMod }, { "id_cat", cat }, { "sexo", QString::fromUtf8(sexo) },
                { "raza", QString::fromUtf8(raza) }, { "cabezas", cabezas }, { "N_tropa", QString::fromUtf8(tropa) },
                { "Hotelero", hotelero } });
    }
};

// The week the line views of these tests load.
inline audit::FiltrosAuditoria filtrosSemana()
{
    audit::FiltrosAuditoria f;
    f.desde = SmallFeedlot::kDia.addDays(-7);
    f.hasta = SmallFeedlot::kDia;
    return f;
}

} // namespace vf::test
