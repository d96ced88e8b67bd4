/*
 * Seeds a SmallFeedlot with feed deliveries for tests that read them back through conn(). The
 * constructor looks up the scenario's id and inserts one prescription, and each add() then hangs
 * three rows on them: the prescribed trip, the read trip and its discharge into a pen. A running
 * trip number joins the three, so a test states just the values that differ from the defaults.
 */
#pragma once

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace vf::test {

// The small feedlot with read trips of its own: each discharge is one trip of a prescription
// of the day, with the recipe dry matter and scenario given.
class LecturasFixture {
public:
    LecturasFixture()
    {
        escenario = f.conn()
                        .scalar(QStringLiteral("select id from escenarios where descripcion = ?"),
                            { SmallFeedlot::kEscenario })
                        .toInt();
        pres = insert(f.conn(), "Prescripcion", { { "fecha", SmallFeedlot::kDia }, { "precio_leche", 0.0 } });
    }

    // The defaults make 100 kg over 100 heads, or 1 kg a head, at 50 % dry matter. Designated
    // initializers must name the fields in this order.
    struct Descarga {
        QString rodeo = QStringLiteral("1");
        QDate fecha = SmallFeedlot::kDia;
        QTime hora = QTime(12, 0);
        double kgReal = 100;
        qint64 cabezas = 100;
        double ms = 50;
        double kgPrescriptos = 0;
        QString descripcion {};
        qint64 escenario = 0; // 0: General
    };
    void add(const Descarga& d)
    {
        db::Connection& c = f.conn();
        // Raised before use, so the first trip is 5001. The same number serves as id_viaje, id and
        // id_prg; if they differed, the rows would no longer belong together.
        const qint64 viaje = ++ultimo;
        insert(c, "Prescripcion_Viajes",
            { { "id_prescripcion", pres }, { "id_viaje", viaje }, { "descripcion", SmallFeedlot::kReceta },
                { "fecha", d.fecha }, { "id_escenario", d.escenario ? d.escenario : escenario },
                { "ms_receta", d.ms } });
        insert(c, "lectura_viajes",
            { { "id", viaje }, { "Fecha", d.fecha }, { "id_pres", pres }, { "id_prg", viaje },
                { "Kg_Tot_Real", d.kgReal } });
        insert(c, "lectura_descarga",
            { { "id_viaje", viaje }, { "id_rodeo", d.rodeo.toLongLong() },
                { "Descripcion", d.descripcion.isEmpty() ? QStringLiteral("Corral ") + d.rodeo : d.descripcion },
                { "Cabezas", d.cabezas }, { "Kg_Real", d.kgReal }, { "Kg_Prescriptos", d.kgPrescriptos },
                { "Hora", d.hora } });
    }
    db::Connection& conn() { return f.conn(); }
    // Takes row 0 without checking that there is one, so a reading for this pen and scenario must
    // have been stored before the call.
    std::pair<double, double> guardado(const QString& rodeo)
    {
        const db::Recordset r = conn().query(
            QStringLiteral("select kgcab, porc from lectura_comederos where id_cor = ? and escenario = ?"),
            { rodeo, escenario });
        return { r.row(0)[0].toDouble(), r.row(0)[1].toDouble() };
    }

    SmallFeedlot f;
    qint64 escenario = 0;
    qint64 pres = 0;
    qint64 ultimo = 5000;
};

} // namespace vf::test
