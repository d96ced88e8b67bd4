/*
 * Runs a table of UTF-8 strings through properCase and compares the results: the start, a blank or
 * a tab opens a word, an apostrophe does not, and ñ and á rise like plain letters.
 */
#include "core/text/ProperCase.h"

#include <gtest/gtest.h>

TEST(ProperCase, EveryWordStartsUpperAndGoesOnLower)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "ruta 8 km 20", "Ruta 8 Km 20" },
        { "VILLA NUEVA", "Villa Nueva" },
        { "ñandubay  álamo", "Ñandubay  Álamo" }, // blanks stay as typed
        { "san martín 1.234 - 2º piso", "San Martín 1.234 - 2º Piso" },
        { "o'higgins", "O'higgins" },
        { " a\tb", " A\tB" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(vf::text::properCase(QString::fromUtf8(c.in)).toStdString(), c.out);
}
