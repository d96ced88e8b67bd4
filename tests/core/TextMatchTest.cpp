// The literal, case-folding match of the searches as you type, in C++ and in SQL.
#include "core/db/TextMatch.h"
#include "core/db/Connection.h"

#include "support/TempDb.h"

#include <gtest/gtest.h>

using namespace vf;

TEST(TextMatch, PrefixAndWholeTextAreLiteralAndFoldEveryLetter)
{
    // c refers into the database object, so tmp has to live until the last query.
    auto tmp = std::make_unique<test::TempDb>();
    db::Connection& c = tmp->conn();
    // Each pair runs through the C++ functions and their SQL twins with the same expected result,
    // so the two can't drift apart. The signs %, _, #, [ ], * and ? are wildcards in SQL or Jet
    // patterns: as a pattern, "50%" would match "500 Novillos" and "#1" would match the start of
    // "11 Cabaña". An empty typed text is a prefix even of "x", but equals only an empty value.
    const struct {
        const char* value;
        const char* typed;
        bool starts, equals;
    } cases[] = {
        { "Ñandubay", "ñ", true, false },
        { "ñandubay", "ÑANDUBAY", true, true },
        { "Ávila", "á", true, false },
        { "Avila", "á", false, false }, // an accent is not a case
        { "PROPIO", "propio", true, true },
        { "50% Hereford", "50%", true, false },
        { "500 Novillos", "50%", false, false },
        { "5_0", "5_", true, false },
        { "500", "5_", false, false },
        { "11 Cabaña", "#1", false, false },
        { "arroyo", "[a]", false, false },
        { "Estrella", "*e", false, false },
        { "Balfa", "?a", false, false },
        { "x", "", true, false },
        { "", "", true, true },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.value) + " / " + k.typed);
        // The literals are decoded as UTF-8; read as Latin-1, a two-byte ñ would become two
        // characters.
        const QString value = QString::fromUtf8(k.value), typed = QString::fromUtf8(k.typed);
        EXPECT_EQ(db::textStartsWith(value, typed), k.starts);
        EXPECT_EQ(db::textEquals(value, typed), k.equals);
        // Jet text goes through the translator; the functions pass untouched.
        EXPECT_EQ(c.scalar(QStringLiteral("select text_starts(?, ?)"), { value, typed }).toInt(), k.starts ? 1 : 0);
        EXPECT_EQ(c.scalar(QStringLiteral("select text_equals(?, ?)"), { value, typed }).toInt(), k.equals ? 1 : 0);
    }
    const db::Row nulls
        = c.queryNative(
               QStringLiteral("select text_starts(null, 'a'), text_starts('a', null), text_equals(null, null)"))
              .row(0);
    for (const db::Value& v : nulls)
        EXPECT_EQ(v.toInt(), 0) << "a Null matches nothing";
    EXPECT_EQ(c.scalar(QStringLiteral("select text_starts(15, '1')")).toInt(), 1) << "a number reads as its text";
}
