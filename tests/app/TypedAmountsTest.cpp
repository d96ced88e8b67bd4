// Amounts, kilos and prices typed as an Argentine office types them ("." groups thousands),
// read through the one typed-number reader by the screens that take them.
#include "admin/Tablero.h"
#include "commercial/GrillaLiquidacion.h"
#include "commercial/GrillaPrecios.h"
#include "commercial/Liquidacion.h"
#include "commercial/PreciosFechados.h"
#include "health/Tratamientos.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/Record.h"
#include "core/grid/Row.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/TempDb.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vf;

namespace {

using Reader = std::function<std::optional<double>(const QString&)>;

// A settlement grid with one note of one tropa line: 10 heads of 300 kg.
struct Settlement {
    Settlement()
    {
        commercial::RemitoSinLiquidar r;
        r.id = 7;
        r.remito = QStringLiteral("0001-00000007");
        // The line agrees with itself: 10 heads at 300 kg are the 3000 kg given after them.
        r.lineas.push_back({ 1, QStringLiteral("Machos"), QStringLiteral("Angus"), 10, 300, 3000, QStringLiteral("T-1"),
            QStringLiteral("3"), 0 });
        grilla.cargar({ r });
    }
    // What a cell of the line takes from a typed text.
    Reader cell(int item)
    {
        // The reader keeps a pointer to this Settlement, which must therefore outlive it. The row
        // is looked up again on each call, so no row pointer is held between two cases.
        return [this, item](const QString& typed) -> std::optional<double> {
            grid::Row* line = nullptr;
            for (grid::Row* r : model.allRows())
                if (commercial::GrillaLiquidacion::esLinea(r->record()))
                    line = r;
            if (!line)
                return std::nullopt;
            // Empties the cell first, so that an edit that stores nothing reads as nullopt.
            // Otherwise the price cell, used by two cases, could hand back the 1234.5 of the first
            // one in the second.
            line->record()->set(item, QVariant());
            model.editValue(line, item, typed);
            const QVariant v = line->record()->value(item);
            return v.isValid() && !v.isNull() ? std::optional<double>(v.toDouble()) : std::nullopt;
        };
    }
    // Declared before `grilla`, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the model is there for the whole life of the grid class.
    grid::GridModel model;
    commercial::GrillaLiquidacion grilla { model, commercial::TipoLiquidacion::Compra };
};

// A settings box read as "Grabar" reads it: its column of the settings row.
Reader setting(QString admin::Tablero::*box, int column)
{
    // A fresh Tablero per call leaves the other boxes at their defaults, so the typed text is what
    // decides the result. `column` is the place of that box in the list leerTablero returns and
    // has to match it. A refused form becomes nullopt, which is what "8,5x" expects.
    return [box, column](const QString& typed) -> std::optional<double> {
        admin::Tablero t;
        t.*box = typed;
        const Result<QVariantList> row = admin::leerTablero(t);
        return row ? std::optional<double>(row.value().at(column).toDouble()) : std::nullopt;
    };
}

} // namespace

TEST(TypedAmounts, SettlementTreatmentPricePerStayAndSettingsFields)
{
    test::ScriptedServicesScope s;
    // The separators are shared formatting state, so they are put back to their default value
    // before any text is read.
    fmt::setSeparators({});
    // Must be declared before the table below, whose cell readers point into it.
    Settlement liq;
    const Reader expense = [](const QString& t) { return commercial::importeTipeado(t); };
    // With the other factors at 1 the cost equals the typed number, so "1.500" read as a price per
    // dose gives 1500. The dose reader below does the same with the price held at 1.
    const Reader costPerDose = [](const QString& t) { return health::Recalcular(1, QStringLiteral("1"), t).costo; };
    const Reader dose = [](const QString& t) { return health::Recalcular(1, t, QStringLiteral("1")).costo; };
    const Reader pricePerStay = [](const QString& t) { return commercial::leerPrecio(t); };
    // The same mark is read two ways: a dot before groups of three digits separates thousands
    // ("150.000" is 150000, "18.000.000" is 18000000), while in "150.5" or "12.5" it is the
    // decimal mark. The comma is decimal even before three digits, so "815,255" is 815.255 and
    // "815.255" is 815255.
    const struct {
        const char* field;
        Reader read;
        const char* typed;
        std::optional<double> expected;
    } cases[] = {
        { "Liquidación: Importe del gasto", expense, "150.000", 150000 },
        { "Liquidación: Importe del gasto", expense, "1.500,50", 1500.5 },
        { "Liquidación: Importe del gasto", expense, "150.5", 150.5 }, // the keypad's comma
        { "Liquidación: Importe de la línea", liq.cell(commercial::GrillaLiquidacion::kItemImporte), "18.000.000",
            18000000 },
        { "Liquidación: Precio x Kg", liq.cell(commercial::GrillaLiquidacion::kItemPrecio), "1.234,5", 1234.5 },
        { "Liquidación: Precio x Kg", liq.cell(commercial::GrillaLiquidacion::kItemPrecio), "2.500", 2500 },
        { "Tratamiento: Costo por dosis", costPerDose, "1.500", 1500 },
        { "Tratamiento: Costo por dosis", costPerDose, "12.5", 12.5 },
        { "Tratamiento: Dosis x Animal", dose, "2.5", 2.5 },
        { "Precio por Estadia", pricePerStay, "815.255", 815255 },
        { "Precio por Estadia", pricePerStay, "815,255", 815.255 },
        { "Tablero: Sin Stock", setting(&admin::Tablero::TxtSinST, 4), "7.5", 7.5 },
        { "Tablero: Bien > =", setting(&admin::Tablero::TxtBien, 16), "8,5", 8.5 },
        { "Tablero: Dias (backup)", setting(&admin::Tablero::txtdias, 14), "1.000", 1000 },
        { "Tablero: Bien > =", setting(&admin::Tablero::TxtBien, 16), "8,5x", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        const std::optional<double> got = c.read(QString::fromUtf8(c.typed));
        // Has to stop the test on a mismatch, because `got` is dereferenced below whenever a value
        // is expected.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_NEAR(*got, *c.expected, 1e-9);
        }
    }
}

// The price per stay's cell: "815.255" is 815255, shown as such and stored as such.
TEST(TypedAmounts, APricePerStayIsStoredAsShown)
{
    test::ScriptedServicesScope s;
    fmt::setSeparators({});
    const auto db = test::currentSchemaDb();
    grid::GridModel m;
    commercial::GrillaPrecios g(m, commercial::GrillaPrecios::Tabla::Estadia);
    g.cargar({}, {}); // one new row
    ASSERT_EQ(m.rowCount(), 1);
    m.editValue(m.row(0), commercial::GrillaPrecios::kItemFecha, QStringLiteral("01/03/2024"));
    m.editValue(m.row(0), g.itemPrecio(), QStringLiteral("815.255"));
    // Had the dot been taken as a decimal mark, the text would start with "815," instead.
    EXPECT_EQ(m.row(0)->record()->text(g.itemPrecio()), QStringLiteral("815255,00"));
    // Saves the edited rows and then reads the column back from the database, so a change of value
    // in either step would show.
    ASSERT_TRUE(commercial::Grabar_Precios_Estadia(db->conn(), g.filas()).isOk());
    EXPECT_DOUBLE_EQ(db->conn().scalar(QStringLiteral("select precio from precio_x_estadia")).toDouble(), 815255);
}
