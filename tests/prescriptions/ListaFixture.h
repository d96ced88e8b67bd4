/*
 * Extends the small feedlot database with one leftover feed and builds in memory the trip list
 * that the save tests hand over. The constructor stores the leftover first, because the list
 * refers to it by its database id, as it does for the other feeds, the recipe and the operator.
 * The list itself is not written to the database; a test passes it to the save and then counts the
 * rows of one snapshot.
 */
#pragma once

#include "prescriptions/ListaViajes.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

namespace vf::test {

// The small feedlot with a leftover feed, and a trip list of three trips as the planner shows
// them: 101 (07:00, Engorde, 8.450 kg) with a row before its first heading, a feed named
// "Corrales", a leftover, pens "10" and "9" and Ana; 102 (15:00, Engorde, 1.080 kg) loading Silo
// and Soja into pen 1; and 103 (Engorde, no child rows).
class ListaFeedlot : public SmallFeedlot {
public:
    ListaFeedlot() { sobrante = addSobrante(QStringLiteral("Sobrante Silo"), 0.25, { QStringLiteral("1") }); }

    // Takes the id as a QVariant so that numeric feed ids, textual pen ids and an empty id all end
    // up as text. Percentages and kilos stay in their displayed form and are not parsed here.
    static prescriptions::FilaHijo fila(
        const QVariant& id, const QString& nombre, const QString& porc, const QString& kilos, qint64 seq)
    {
        return { id.toString(), nombre, porc, kilos, seq };
    }

    prescriptions::ListaViajes lista() const
    {
        using prescriptions::ViajeLista;
        const auto& i = ids();
        ViajeLista a;
        a.id = 101;
        a.fecha = kDia;
        a.hora = QStringLiteral("07:00");
        a.turno = QStringLiteral("1");
        a.escenario = kEscenario;
        a.receta = kReceta;
        a.kilos = QStringLiteral("8.450");
        a.idEscenario = 1;
        a.idReceta = i.engorde;
        a.orden = 1;
        a.msReceta = QStringLiteral("50,00");
        a.fila = 0;
        // A heading is a row whose id cell reads "Id", and the rows after it belong to its section
        // until the next heading. The name alone does not decide: row 4 is called "Corrales" but
        // carries a feed id, while row 7 has the same name and is the heading. The feed kilos are
        // rounded shares of the trip: 37.5 % of 8450 is 3168.75, shown as "3.169".
        a.hijos = {
            fila(QString(), QStringLiteral("antes"), QStringLiteral("1,00"), QStringLiteral("1"), 1),
            fila(QStringLiteral("Id"), QStringLiteral("ALIMENTOS"), QStringLiteral("% CARGA"), QStringLiteral("KGTC"),
                2),
            fila(i.silo, QStringLiteral("Silo"), QStringLiteral("37,50"), QStringLiteral("3.169"), 3),
            fila(i.maiz, QStringLiteral("Corrales"), QStringLiteral("62,50"), QStringLiteral("5.281"), 4),
            fila(QStringLiteral("Id"), QStringLiteral("SOBRANTES"), QStringLiteral("% CARGA"), QString(), 5),
            fila(sobrante, QStringLiteral("Sobrante Silo"), QStringLiteral("5,00"), QStringLiteral("106"), 6),
            fila(QStringLiteral("Id"), QStringLiteral("Corrales"), QStringLiteral("% DESCARGA"), QString(), 7),
            fila(
                QStringLiteral("10"), QStringLiteral("Corral 10"), QStringLiteral("60,00"), QStringLiteral("5.070"), 8),
            fila(QStringLiteral("9"), QStringLiteral("Corral 9"), QStringLiteral("40,00"), QStringLiteral("3.380"), 9),
            fila(QStringLiteral("Id"), QStringLiteral("OPERARIOS"), QString(), QString(), 10),
            fila(i.ana, QStringLiteral("Gomez, Ana"), QString(), QString(), 11),
        };
        // Copied from the first trip, so date, scenario, recipe and dry matter are shared;
        // whatever must differ is set below. The children's last number carries on from 11 and
        // stays unique across the list.
        ViajeLista b = a;
        b.id = 102;
        b.hora = QStringLiteral("15:00");
        b.turno = QStringLiteral("2");
        b.kilos = QStringLiteral("1.080");
        b.orden = 2;
        b.fila = 1;
        b.hijos = {
            fila(QStringLiteral("Id"), QStringLiteral("ALIMENTOS"), QString(), QString(), 12),
            fila(i.silo, QStringLiteral("Silo"), QStringLiteral("40,00"), QStringLiteral("432"), 13),
            fila(i.soja, QStringLiteral("Soja"), QStringLiteral("60,00"), QStringLiteral("648"), 14),
            fila(QStringLiteral("Id"), QStringLiteral("SOBRANTES"), QString(), QString(), 15),
            fila(QStringLiteral("Id"), QStringLiteral("Corrales"), QString(), QString(), 16),
            fila(
                QStringLiteral("1"), QStringLiteral("Corral 1"), QStringLiteral("100,00"), QStringLiteral("1.080"), 17),
            fila(QStringLiteral("Id"), QStringLiteral("OPERARIOS"), QString(), QString(), 18),
        };
        // Also a copy of the first trip, so it keeps shift "1". The copied children must be
        // cleared, or this trip would repeat all the rows of 101.
        ViajeLista c = a;
        c.id = 103;
        c.hora = QStringLiteral("18:00");
        c.kilos = QStringLiteral("0");
        c.orden = 3;
        c.fila = 2;
        c.hijos.clear();
        prescriptions::ListaViajes l;
        l.viajes = { a, b, c };
        return l;
    }

    qint64 contar(const QString& tabla, qint64 idPres)
    {
        // A table name cannot be bound as a parameter, so it is joined into the text. The table
        // must have an id_prescripcion column.
        return conn()
            .scalar(QStringLiteral("select count(*) from ") + tabla + QStringLiteral(" where id_prescripcion = ?"),
                { idPres })
            .toInt();
    }

    // Database id of the leftover feed, set by the constructor and used by lista().
    qint64 sobrante = 0;
};

} // namespace vf::test
