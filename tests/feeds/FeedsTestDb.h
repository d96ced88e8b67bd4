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
        return vf::test::insert(c, "alimentos",
            { { "descripcion", name }, { "ms", ms }, { "alimento", !concentrado }, { "concentrado", concentrado },
                { "mezcla", mezcla }, { "sobrante", false }, { "rigurosidad", 10 } });
    }
    void line(qint64 con, qint64 ali, double prop, int orden = 1)
    {
        vf::test::insert(
            c, "detalle_concentrado", { { "id_con", con }, { "id_ali", ali }, { "prop", prop }, { "orden", orden } });
    }
    qint64 recipe(const QString& name, qint64 ali) { return asFedLine(name, ali, 10.0, 0.0); }
    // A recipe that keeps its kilograms as fed (`ms` off): its line's dry-matter kilograms and
    // shares follow the feed's dry matter. `ctc` is the line's kilograms as fed.
    qint64 asFedRecipe(const QString& name, qint64 ali, double ctc) { return asFedLine(name, ali, ctc * ms(ali), ctc); }
    // A recipe (`ms` off, no nominal) of one line.
    qint64 asFedLine(const QString& name, qint64 ali, double cantidad, double ctc)
    {
        const qint64 id = vf::test::insert(c, "dietas",
            { { "Descripcion", name }, { "fecha", QDate(2024, 1, 1) }, { "ms", false }, { "nominal", 0.0 } });
        vf::test::insert(c, "detalle_dieta",
            { { "id_dieta", id }, { "Id_Alim", ali }, { "Cantidad", cantidad }, { "porc", 100.0 }, { "orden", 1 },
                { "CTC", ctc }, { "ptc", 0.0 } });
        return id;
    }
    double recipeKilos(qint64 dieta)
    {
        return c.scalar(QStringLiteral("select Cantidad from detalle_dieta where id_dieta = ?"), { dieta }).toDouble();
    }
    void price(qint64 ali, const QDate& d, double p, bool vigente)
    {
        vf::test::insert(c, "precio_x_Alimento",
            { { "id_ali", ali }, { "fecha", d }, { "medida", 3 }, { "precio", p }, { "vigente", vigente } });
    }
    // A purchase layer: `comprado` kg bought on `fecha` with `stkFecha` kg in stock, `restante` left.
    void layer(qint64 ali, const QDate& fecha, double stkFecha, double comprado, double restante, double precio)
    {
        vf::test::insert(c, "stock_compra",
            { { "id_compra", 0 }, { "id_alim", ali }, { "fecha", fecha }, { "STK_FECHA", stkFecha },
                { "STOCK_COMPRA", comprado }, { "restante", restante }, { "precio_uni", precio } });
    }
    // A prescription of that day, and a line of its feeds' snapshot.
    qint64 prescription(const QDate& d)
    {
        return vf::test::insert(c, "Prescripcion", { { "fecha", d }, { "hora", d }, { "precio_leche", 0.0 } });
    }
    void prescribed(qint64 pres, qint64 ali, const QString& nombre, const QString& tipo, double precio, double ms)
    {
        vf::test::insert(c, "prescripcion_alimentos",
            { { "id_prescripcion", pres }, { "id_alim", ali }, { "nombre", nombre }, { "Tipo", tipo },
                { "precio", precio }, { "ms", ms } });
    }
    double ms(qint64 id)
    {
        return c.scalar(QStringLiteral("select ms from alimentos where id = ?"), { id }).toDouble();
    }
    int count(const QString& sql, const QVariantList& p = {}) { return int(c.scalar(sql, p).toInt()); }
};
