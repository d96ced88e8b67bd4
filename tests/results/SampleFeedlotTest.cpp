// The sample feedlot read through the result per batch: its prices leave each tropa close to
// zero, and its cattle put on weight eating 8-12 kg of dry matter a head.
#include "results/CargarDatos.h"

#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"

#include "support/SchemaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

using namespace vf;
using namespace vf::results;

namespace {

// The number shown beside a label of the closing rows ("RESULTADO:", "ADPV:").
std::optional<double> junto(const ReporteTropa& r, const QString& etiqueta)
{
    for (const FilaReporte& f : r.filas)
        for (size_t k = 0; k + 1 < f.celdas.size(); ++k)
            if (f.celdas[k].texto == etiqueta)
                return f.celdas[k + 1].valor.toDouble();
    return std::nullopt;
}

} // namespace

TEST(SampleFeedlot, TropasEndCloseToZeroAndGainWeight)
{
    auto db = test::currentSchemaDb();
    const sample::SampleOptions o = sample::smallSample();
    sample::generateSampleFeedlot(db->conn(), o);
    db::Connection& c = db->conn();
    const QDate hoy = o.lastDay.addDays(1);
    std::vector<double> shares;
    int sold = 0, onHand = 0;
    for (const QString& t : Cargar_Tropas(c)) {
        SCOPED_TRACE(qPrintable(t));
        const ReporteTropa r = Cargar_Datos(c, t, hoy, hoy);
        ASSERT_TRUE(r.outcome.isOk());
        const Totales& x = r.totales;
        ASSERT_GT(x.Cab_Dias, 0);
        EXPECT_GT(junto(r, QStringLiteral("ADPV:")).value_or(0), 0);
        const double consumo = junto(r, QStringLiteral("Consumo:")).value_or(0);
        EXPECT_GE(consumo, 8.0);
        EXPECT_LE(consumo, 12.0);
        if (x.Importe_Ingreso == 0)
            continue; // bought in the last days: no settled amounts yet
        (x.Cab_Salida > 0 ? sold : onHand) += 1;
        const double salida = double(x.Importe_Final) + x.Importe_Salida;
        shares.push_back(junto(r, QStringLiteral("RESULTADO:")).value_or(0) / salida);
        EXPECT_LT(std::abs(shares.back()), 0.15) << shares.back();
    }
    EXPECT_GT(sold, 10);
    EXPECT_GT(onHand, 10);
    const double mean = std::accumulate(shares.begin(), shares.end(), 0.0) / double(shares.size());
    EXPECT_LT(std::abs(mean), 0.03) << mean;
    const auto close = std::count_if(shares.begin(), shares.end(), [](double s) { return std::abs(s) < 0.07; });
    EXPECT_GE(double(close), 0.8 * double(shares.size()));
}
