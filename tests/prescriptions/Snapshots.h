/*
 * Fills a temporary database with three stored prescriptions for tests that read snapshots back.
 * The rows are inserted directly, without going through the save code, so the contents are fixed
 * by the constructor. Each prescription gets its header first, because the new id ties the trips,
 * their lines and the feed list to it. The object owns the database, and the three ids it keeps
 * let a test name the snapshot it expects.
 */
#pragma once

#include "support/SchemaFixture.h"

#include "core/db/Connection.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <vector>

namespace vf::test {

// Three prescription snapshots written row by row (today is 15/03/2024):
// - `tarde` (14/03 16:30): no trips; feeds Silo, Maiz, Soja, Afrechillo;
// - `manana` (14/03 08:00): trip 11 "Engorde" (1.234,4 kg: Silo 60,123 % 740,6 kg, Maiz 39,877 %
//   493,8 kg; pens 1 and 2; Ana), trip 12 "Recria" (500 kg of Silo, leftover "Sobrante Silo"
//   5,5 %, pen 3, no operators); feeds Silo, Maiz, Soja, Sobrante Silo;
// - `antes` (10/03 09:00): trip 21 "Engorde" with 300 kg of Maiz into pen 4 named "Soja";
//   feeds Silo, Maiz, Pellet.
class Snapshots {
public:
    // One shape serves four tables, and each insert takes only the columns its table gets:
    // leftovers drop the kilos, operators drop both numbers. The id is a QVariant because feeds
    // and operators use numbers while pens use text.
    struct Linea {
        QVariant id;
        QString nombre;
        double porcentaje = 0;
        double kilos = 0;
    };
    // The constructor fills this by position, so moving a member changes what each literal means.
    struct Viaje {
        qint64 id = 0;
        QString receta;
        QString turno;
        QString escenario;
        double kilos = 0;
        std::vector<Linea> alimentos, sobrantes, corrales, operarios;
    };

    // The snapshots are inserted from the newest to the oldest, so the order of insertion is the
    // reverse of the order by date. Two of them share 14/03 and differ only in the time.
    Snapshots()
        : db(currentSchemaDb())
    {
        tarde = snapshot(QDateTime(QDate(2024, 3, 14), QTime(16, 30)),
            { QStringLiteral("Silo"), QStringLiteral("Maiz"), QStringLiteral("Soja"), QStringLiteral("Afrechillo") },
            {});
        // The lines add up to their trip: 740.6 + 493.8 for the feeds and 685 + 549.4 for the pens
        // both give 1234.4. The percentages carry three decimals, so rounding on display can be
        // seen.
        manana = snapshot(QDateTime(QDate(2024, 3, 14), QTime(8, 0)),
            { QStringLiteral("Silo"), QStringLiteral("Maiz"), QStringLiteral("Soja"), QStringLiteral("Sobrante Silo") },
            {
                { 11, QStringLiteral("Engorde"), QStringLiteral("1"), QStringLiteral("General"), 1234.4,
                    { { 1, QStringLiteral("Silo"), 60.123, 740.6 }, { 2, QStringLiteral("Maiz"), 39.877, 493.8 } }, {},
                    { { QStringLiteral("1"), QStringLiteral("Corral 1"), 55.5, 685 },
                        { QStringLiteral("2"), QStringLiteral("Corral 2"), 44.5, 549.4 } },
                    { { 7, QStringLiteral("Gomez, Ana") } } },
                { 12, QStringLiteral("Recria"), QStringLiteral("2"), QStringLiteral("General"), 500,
                    { { 1, QStringLiteral("Silo"), 100, 500 } }, { { 9, QStringLiteral("Sobrante Silo"), 5.5 } },
                    { { QStringLiteral("3"), QStringLiteral("Corral 3"), 100, 500 } }, {} },
            });
        // "Soja" is only the name of a pen here and is missing from this snapshot's feeds, so a
        // lookup of that feed must not match this trip.
        antes = snapshot(QDateTime(QDate(2024, 3, 10), QTime(9, 0)),
            { QStringLiteral("Silo"), QStringLiteral("Maiz"), QStringLiteral("Pellet") },
            { { 21, QStringLiteral("Engorde"), QStringLiteral("1"), QStringLiteral("Invierno"), 300,
                { { 2, QStringLiteral("Maiz"), 100, 300 } }, {},
                { { QStringLiteral("4"), QStringLiteral("Soja"), 100, 300 } }, {} } });
    }

    // The connection belongs to the temporary database, so the reference must not outlive this
    // object.
    db::Connection& conn() { return db->conn(); }

    qint64 snapshot(const QDateTime& cuando, const QStringList& alimentos, const std::vector<Viaje>& viajes)
    {
        db::Connection& c = conn();
        const qint64 id
            = insert(c, "Prescripcion", { { "fecha", cuando.date() }, { "hora", cuando }, { "precio_leche", 0.35 } });
        for (const Viaje& v : viajes) {
            // Every trip gets 07:15 on the snapshot's date and recipe and scenario number 1,
            // whatever its names say. Tests can tell recipes and scenarios apart by their text,
            // not by these numbers.
            insert(c, "Prescripcion_Viajes",
                { { "id_prescripcion", id }, { "id_viaje", v.id }, { "descripcion", v.receta },
                    { "fecha", cuando.date() }, { "hora", QDateTime(cuando.date(), QTime(7, 15)) },
                    { "turno", v.turno }, { "receta", 1 }, { "escenario", v.escenario }, { "id_escenario", 1 },
                    { "kilos", v.kilos }, { "ms_receta", 50.0 } });
            for (const Linea& l : v.alimentos)
                insert(c, "Prescripcion_Detalle_alimentos",
                    { { "id_prescripcion", id }, { "id_viaje", v.id }, { "id_alimento", l.id },
                        { "Alimento", l.nombre }, { "porcentaje", l.porcentaje }, { "kilos", l.kilos } });
            for (const Linea& l : v.sobrantes)
                insert(c, "PRESCRIPCION_SOBRANTES",
                    { { "id_prescripcion", id }, { "id_viaje", v.id }, { "id_sobrante", l.id },
                        { "descripcion", l.nombre }, { "porcentaje", l.porcentaje } });
            for (const Linea& l : v.corrales)
                insert(c, "Prescripcion_DESCARGA",
                    { { "id_prescripcion", id }, { "id_viaje", v.id }, { "id_corral", l.id },
                        { "nom_corral", l.nombre }, { "porcentaje", l.porcentaje }, { "kilos", l.kilos } });
            for (const Linea& l : v.operarios)
                insert(c, "Prescripcion_operarios",
                    { { "id_prescripcion", id }, { "id_viaje", v.id }, { "id_ope", l.id }, { "Nom_ope", l.nombre } });
        }
        // Feeds are numbered by position from 1 in each snapshot. Silo and Maiz are therefore 1
        // and 2 in all three and match the trip lines, but 3 is Soja in two snapshots and Pellet
        // in the oldest. A feed id means something only together with its prescription.
        qint64 n = 0;
        for (const QString& a : alimentos)
            insert(c, "prescripcion_alimentos",
                { { "id_prescripcion", id }, { "id_alim", ++n }, { "nombre", a },
                    { "Tipo", QStringLiteral("Alimento") }, { "precio", 1.0 }, { "ms", 40.0 } });
        return id;
    }

    // Must be set before the first snapshot() call, which reaches the database through conn(); the
    // constructor does this in its initializer list.
    std::unique_ptr<TempDb> db;
    qint64 tarde = 0, manana = 0, antes = 0;
};

} // namespace vf::test
