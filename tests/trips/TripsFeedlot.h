#pragma once

#include "trips/Composicion.h"
#include "trips/GrabarViajes.h"

#include "feeding_plan/Escenarios.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

namespace vf::test {

// The small feedlot with what the trip planner's tests add: a second recipe, Recria (Silo 9 and
// Maiz 9 kg of dry matter, 30 and 10 kg as fed: actual dry matter 45 %), and a leftover feed,
// Sobrante Silo (dry matter 0,25, from the bunks of pens 1 and 2). Its two planned trips (07:00
// at 60 % and 15:00 at 40 % into pens 1 and 2, recipe Engorde at 50 %) list 1.620 and 1.080 kg.
class TripsFeedlot : public SmallFeedlot {
public:
    static inline const QString kRecria = QStringLiteral("Recria");

    TripsFeedlot()
    {
        recria = addReceta(kRecria, { { ids().silo, 9 }, { ids().maiz, 9 } });
        sobrante = addSobrante(QStringLiteral("Sobrante Silo"), 0.25, { QStringLiteral("1"), QStringLiteral("2") });
    }

    // Pen 1 reads 10 kg of dry matter a head at 100 %: 1.000 kg for its 100 heads.
    void pen1DiezKilos()
    {
        feeding_plan::Guardar_Escenarios(conn(), QStringLiteral("1"),
            { { QStringLiteral("1"), kEscenario, feeding_plan::fmt2(10), feeding_plan::fmt2(100),
                feeding_plan::fmt2(10), QStringLiteral("1") } });
    }

    // A composed trip of recipe `receta` in scenario General into pens (id, share), in that order,
    // with the kilos given as its total.
    trips::ViajeCompuesto viaje(qint64 receta, const std::vector<std::pair<QString, double>>& corrales,
        const QString& kg = QStringLiteral("1.000"), const QString& hora = QStringLiteral("09:00"))
    {
        trips::ViajeCompuesto v;
        v.fecha = kDia;
        v.hora = QTime::fromString(hora, QStringLiteral("HH:mm"));
        v.turno = QStringLiteral("1");
        v.escenario = kEscenario;
        v.idEscenario = 1;
        v.idReceta = receta;
        v.receta
            = conn().scalar(QStringLiteral("select Descripcion from dietas where id_dieta = ?"), { receta }).toString();
        v.kgViaje = kg;
        qint64 orden = 0;
        for (const auto& [id, porc] : corrales)
            v.descargas.push_back({ id, QStringLiteral("Corral ") + id, porc, std::nullopt, ++orden });
        v.operarios.push_back({ ids().ana, QStringLiteral("Gomez, Ana") });
        return v;
    }

    // Stores the trips through the planner's save; their ids.
    std::vector<qint64> grabar(const std::vector<trips::ViajeCompuesto>& v)
    {
        const auto r = trips::Grabar_Viajes(conn(), v);
        if (!r)
            throw std::runtime_error("trips feedlot: the save was refused");
        return r.value();
    }

    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }

    qint64 recria = 0;
    qint64 sobrante = 0;
};

} // namespace vf::test
