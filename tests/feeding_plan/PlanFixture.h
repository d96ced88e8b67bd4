/*
 * Builds a temporary database with the current schema and a small set of rows that fit each other,
 * for tests of the plan. Construction does all the filling, so the data is ready before a test
 * runs its first query through the shared connection. The static helpers give grid rows without
 * touching the database, with figures that agree with the stored heads and recipe; change one side
 * and the other has to follow.
 */
#pragma once

#include "feeding_plan/Distribucion.h"
#include "feeding_plan/Escenarios.h"
#include "feeding_plan/ViajesPlan.h"

#include "support/SchemaFixture.h"

#include "core/db/Connection.h"

// Two pens with priorities 5 and 7, a feed of 45 % dry matter, the recipe "Engorde" of
// 45 % (4,5 kg dry matter per head), one operator user, the seed scenario "General".
namespace vf::test {

struct PlanWorld {
    // Owns the database; the reference given by conn() is valid only as long as this object lives.
    std::unique_ptr<TempDb> tmp;
    qint64 receta = 0;
    db::Connection& conn() { return tmp->conn(); }

    PlanWorld()
    {
        tmp = currentSchemaDb();
        db::Connection& c = conn();
        c.insertRow(QStringLiteral("rodeos"),
            { QStringLiteral("1"), 1, QStringLiteral("Uno"), false, QString(), false, 120, QVariant(), 0, 0, 5 });
        c.insertRow(QStringLiteral("rodeos"),
            { QStringLiteral("2"), 1, QStringLiteral("Dos"), false, QString(), false, 80, QVariant(), 0, 0, 7 });
        // The feed and the recipe go in before the recipe's detail line, which needs both of their
        // new ids.
        const qint64 feed = c.insertRow(QStringLiteral("alimentos"), { QVariant(), QStringLiteral("Maiz"), 0.45 });
        receta = c.insertRow(
            QStringLiteral("dietas"), { QVariant(), QStringLiteral("Engorde"), QDate(2024, 1, 1), true, 0 });
        c.insertRow(QStringLiteral("detalle_dieta"), { receta, feed, 4.5, 100.0 });
        c.insertRow(QStringLiteral("usuario"),
            { 1, QStringLiteral("Op"), QStringLiteral("Op"), 1, QString(), QString(), QStringLiteral("x"),
                QStringLiteral("op"), true, false });
    }

    static std::vector<feeding_plan::ScenarioRow> escenarios()
    {
        // The three figures belong together: 10,00 kg at 90,00 % is 9,00.
        return { { QStringLiteral("0"), QStringLiteral("General"), QStringLiteral("10,00"), QStringLiteral("90,00"),
            QStringLiteral("9,00"), QStringLiteral("1") } };
    }
    // The default kilos match pen 1: 120 heads x 9 kg x 60 / 45 = 1.440. A test that passes
    // another percentage has to pass its kilos too.
    static feeding_plan::DistributionLine linea(
        const QString& hora, const QString& porc = QStringLiteral("60,00"), const QString& kg = QStringLiteral("1.440"))
    {
        feeding_plan::DistributionLine l;
        l.hora = hora;
        l.escenario = QStringLiteral("General");
        l.turno = QStringLiteral("Mañana");
        l.receta = QStringLiteral("Engorde");
        l.porc = porc;
        l.kgTotales = kg;
        return l;
    }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }
};

} // namespace vf::test
