/*
 * Checks the order compareReading gives to pairs of UTF-8 words, in one direction per pair.
 */
#include "core/text/ReadingOrder.h"

#include <gtest/gtest.h>

using vf::text::compareReading;

TEST(ReadingOrder, CaseAndAccentsIgnoredEneAfterN)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        { "alfa", "Beta", -1 },
        { "ÁRBOL", "arbol", 0 },
        { "árbol", "Azul", -1 },
        { "Nube", "ñandú", -1 },
        { "nz", "ña", -1 },
        { "Ñu", "oveja", -1 },
        { "año", "anz", 1 },
        { "Recetas", "recetas del dia", -1 },
    };
    for (const Case& c : cases) {
        const int r = compareReading(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // The result is reduced to -1, 0 or 1, so its size does not matter: 7 gives 1 - 0 = 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}
