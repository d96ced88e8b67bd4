// Typed numbers: one reading for every field and grid cell, by the field's kind.
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vf::fmt;

namespace {

struct TypedCase {
    const char* typed;
    std::optional<double> whole; // a heads or count field
    std::optional<double> decimal; // a dry-matter or percentage field
    std::optional<double> amount; // an amount, price or kilo field
};

void expectReadings(const std::vector<TypedCase>& cases)
{
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(readTypedNumber(QString::fromUtf8(c.typed), NumberKind::Whole), c.whole) << "whole";
        EXPECT_EQ(readTypedNumber(QString::fromUtf8(c.typed), NumberKind::Decimal), c.decimal) << "decimal";
        EXPECT_EQ(readTypedNumber(QString::fromUtf8(c.typed), NumberKind::Amount), c.amount) << "amount";
    }
}

const std::nullopt_t no = std::nullopt;

} // namespace

TEST(TypedNumber, ArgentineFieldsReadTheDotByTheirKind)
{
    setSeparators({ QLatin1Char(','), QLatin1Char('.') });
    expectReadings({
        { "1200", 1200, 1200, 1200 },
        { "1.200", 1200, 1.2, 1200 }, // thousands in heads and amounts, the keypad's comma in a percentage
        { "150.000", 150000, 150, 150000 },
        { "815.255", 815255, 815.255, 815255 },
        { "18.000.000", 18000000, no, 18000000 }, // two keypad commas in a percentage
        { "1.320,75", no, 1320.75, 1320.75 }, // both separators: "." groups
        { "1.200,00", 1200, 1200, 1200 },
        { "0,88", no, 0.88, 0.88 },
        { "0.88", no, 0.88, 0.88 },
        { "0.880", no, 0.88, 0.88 }, // a group never starts with 0
        { "12.50", no, 12.5, 12.5 }, // a "." that groups nothing: the keypad's comma
        { "1.2.3", no, no, no },
        { ",5", no, 0.5, 0.5 },
        { "-1.234,5", no, -1234.5, -1234.5 },
        { " 7 ", 7, 7, 7 },
        { "+3", 3, 3, 3 },
        { "1,0", 1, 1, 1 },
        { "1.2", no, 1.2, 1.2 }, // a group of one digit is no thousands
        { "1.23,4", no, no, no },
        { "1,234.5", no, no, no }, // grouping after the decimals
        { "1,2,3", no, no, no },
        { "12a", no, no, no },
        { "1-2/3", no, no, no }, // what the numeric key filter lets through
        { "", no, no, no },
        { "-", no, no, no },
        { "1 200", no, no, no },
    });
    setSeparators({});
}

TEST(TypedNumber, PointSeparatorsHaveNoKeypadRule)
{
    setSeparators({ QLatin1Char('.'), QLatin1Char(',') });
    expectReadings({
        { "1,320.75", no, 1320.75, 1320.75 },
        { "1,200", 1200, 1200, 1200 },
        { "1.5", no, 1.5, 1.5 },
        { "1.320", no, 1.32, 1.32 },
        { "1.320,75", no, no, no },
    });
    setSeparators({});
}

TEST(TypedNumber, KindOfAFormatPattern)
{
    EXPECT_EQ(kindOfPattern(QStringLiteral("#,##0")), NumberKind::Whole);
    EXPECT_EQ(kindOfPattern(QStringLiteral("#,##0.000")), NumberKind::Amount);
    EXPECT_EQ(kindOfPattern(QStringLiteral("0.00")), NumberKind::Decimal);
    EXPECT_EQ(kindOfPattern(QStringLiteral("$ #,##0.00")), NumberKind::Amount);
    EXPECT_EQ(kindOfPattern(QStringLiteral("00000000")), NumberKind::Whole);
}
