// The ranges of typed weights and quantities: read from the installation's settings within
// their bounds, and the refusal that names the field.
#include "core/services/PlausibleLimits.h"
#include "core/startup/InstallSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;

namespace {

// Each case gets its own temporary folder, so the file saved by one cannot feed the next. The
// check goes round in a circle: write the ini, load it, save it, read the saved file with plain
// QSettings and load it once more.
TEST(PlausibleLimits, ReadFromTheInstallationWithinTheirBoundsAndWrittenBack)
{
    struct Case {
        const char* name;
        const char* limites; // the [Limites] section, null: none
        double minimo, maximo, stock;
    };
    // A rejected value falls back to its default: 20, 1500 or 10,000,000, the numbers also
    // expected when the section is absent. So 900,5 ends as 1500, not as 900.5. In the case of 800
    // over 600 both values go back to their defaults, not just one of them.
    for (const Case& k :
        std::vector<Case> {
            { "an installation from before", nullptr, 20, 1500, 10'000'000 },
            { "its own", "Kg_Cab_Minimo=35\nKg_Cab_Maximo=900.5\nKg_Stock_Maximo=250000000\n", 35, 900.5, 250'000'000 },
            { "a decimal comma", "Kg_Cab_Maximo=900,5\n", 20, 1500, 10'000'000 },
            { "out of bounds", "Kg_Cab_Minimo=0\nKg_Cab_Maximo=99999\nKg_Stock_Maximo=5\n", 20, 1500, 10'000'000 },
            { "a minimum above the maximum", "Kg_Cab_Minimo=800\nKg_Cab_Maximo=600\n", 20, 1500, 10'000'000 },
            { "letters", "Kg_Cab_Minimo=mucho\n", 20, 1500, 10'000'000 },
        }) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        QFile ini(folder.filePath(QStringLiteral("instalacion.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Base]\nClave=12345678\nTamano_Pagina=4096\n\n");
        if (k.limites)
            ini.write(QByteArray("[Limites]\n") + k.limites);
        // Closing flushes what QFile still buffers; load() gets only the folder's path and could
        // otherwise find the file incomplete.
        ini.close();
        const auto s = startup::InstallSettings::load(folder.path());
        EXPECT_DOUBLE_EQ(s.limites.kgCabMinimo, k.minimo);
        EXPECT_DOUBLE_EQ(s.limites.kgCabMaximo, k.maximo);
        EXPECT_DOUBLE_EQ(s.limites.kgStockMaximo, k.stock);
        // The file names every limit from then on, as read.
        ASSERT_TRUE(s.save());
        const QSettings escrito(s.filePath(), QSettings::IniFormat);
        EXPECT_DOUBLE_EQ(escrito.value(QStringLiteral("Limites/Kg_Cab_Maximo")).toDouble(), k.maximo);
        EXPECT_DOUBLE_EQ(escrito.value(QStringLiteral("Limites/Kg_Stock_Maximo")).toDouble(), k.stock);
        // Writing the limits must keep the password stored in [Base].
        EXPECT_EQ(startup::InstallSettings::load(folder.path()).databasePassword(), QStringLiteral("12345678"));
    }
}

TEST(PlausibleLimits, AValueOutsideItsRangeIsRefusedNamingTheField)
{
    const PlausibleLimits l;
    // Both ends belong to the range: 20 and 1500 pass.
    for (const double ok : { 20.0, 350.5, 1500.0 }) {
        EXPECT_TRUE(comprobarKgCab(QStringLiteral("Kg/ Cabezas"), ok, l).isOk()) << ok;
    }
    // 19.99 and 1500.01 miss the ends by a hundredth. NaN makes every ordered comparison false, so
    // a plain test for "below the minimum or above the maximum" would let it through; it has to be
    // refused as well.
    for (const double malo : { 0.0, 19.99, 1500.01, 999'999'999'999.0, -300.0, std::nan("") }) {
        const Outcome o = comprobarKgCab(QStringLiteral("Kg/ Cabezas"), malo, l, QStringLiteral("Ingreso"));
        EXPECT_TRUE(o.isRefused()) << malo;
        EXPECT_TRUE(o.text().startsWith(QStringLiteral("Kg/ Cabezas: "))) << o.text().toStdString();
        EXPECT_EQ(o.title(), QStringLiteral("Ingreso"));
    }
    // A whole number prints without decimals and with points between the thousands, while 12.5
    // below prints as 12,50.
    EXPECT_EQ(comprobarKgCab(QStringLiteral("Kg * Cab."), 999'999'999'999.0, l).text(),
        QStringLiteral("Kg * Cab.: 999.999.999.999 Kg por cabeza está fuera de lo posible (de 20 a 1.500 Kg por "
                       "cabeza).\nLos límites se fijan en [Limites] de instalacion.ini."));
    EXPECT_TRUE(comprobarRango(QStringLiteral("Cantidad"), 12.5, 0, 10, QStringLiteral("Kg"))
                    .text()
                    .startsWith(QStringLiteral("Cantidad: 12,50 Kg está fuera de lo posible (de 0 a 10 Kg)")));
}

} // namespace
