#pragma once

#include "core/db/Connection.h"
#include "support/SchemaFixture.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <memory>

// A current-schema database with builders for feeds, concentrates and recipes.
struct FeedsDb {
    std::unique_ptr<vf::test::TempDb> db = vf::test::currentSchemaDb();
    vf::db::Connection& c = db->conn();

    FeedsDb() { c.execute(QStringLiteral("delete from alimentos")); }

    // A plain feed, or with `concentrado` a concentrate; returns its id.
    qint64 feed(const QString& name, double ms, bool concentrado = false, bool mezcla = false)
    {
        QVariantList v { QVariant(), name, ms };
        while (v.size() < 22)
            v << QVariant();
        v << !concentrado << concentrado << mezcla << false << 10;
        return c.insertRow(QStringLiteral("alimentos"), v);
    }
    void line(qint64 con, qint64 ali, double prop, int orden = 1)
    {
        c.insertRow(QStringLiteral("detalle_concentrado"), { con, ali, prop, orden });
    }
    qint64 recipe(const QString& name, qint64 ali)
    {
        const qint64 id = c.insertRow(QStringLiteral("dietas"), { QVariant(), name, QDate(2024, 1, 1), false, 0.0 });
        c.insertRow(QStringLiteral("detalle_dieta"), { id, ali, 10.0, 100.0, 1, 0.0, 0.0 });
        return id;
    }
    // A recipe that keeps its kilograms as fed (`ms` off): its line's dry-matter kilograms and
    // shares follow the feed's dry matter. `ctc` is the line's kilograms as fed.
    qint64 asFedRecipe(const QString& name, qint64 ali, double ctc)
    {
        const qint64 id = c.insertRow(QStringLiteral("dietas"), { QVariant(), name, QDate(2024, 1, 1), false, 0.0 });
        c.insertRow(QStringLiteral("detalle_dieta"), { id, ali, ctc * ms(ali), 100.0, 1, ctc, 0.0 });
        return id;
    }
    double recipeKilos(qint64 dieta)
    {
        return c.scalar(QStringLiteral("select Cantidad from detalle_dieta where id_dieta = ?"), { dieta }).toDouble();
    }
    void price(qint64 ali, const QDate& d, double p, bool vigente)
    {
        c.insertRow(QStringLiteral("precio_x_Alimento"), { ali, d, 3, p, vigente });
    }
    double ms(qint64 id)
    {
        return c.scalar(QStringLiteral("select ms from alimentos where id = ?"), { id }).toDouble();
    }
    int count(const QString& sql, const QVariantList& p = {}) { return int(c.scalar(sql, p).toInt()); }
};
