/*
 * Exercises a UTF-16 text buffer whose capacity moves in multiples of a chunk size, through
 * growing, shrinking, editing and searching. Each test builds its own cStringBuilder, so a chunk
 * size set in one does not reach the next. Insert and Remove take positions counted from 0 and
 * throw when they fall outside the text, while Find counts from 1 and answers 0 for no match.
 */
#include "core/text/cStringBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using vf::text::cStringBuilder;

TEST(JsonStringBuilder, GrowsInWholeChunks)
{
    cStringBuilder sb;
    EXPECT_EQ(sb.ChunkSize(), 8192);
    EXPECT_EQ(sb.Capacity(), 0);
    // 20000 characters need three chunks: 3 * 8192 = 24576. The next 4576 fill them exactly
    // without growing, and one more character takes a fourth, 32768.
    sb.Append(QString(20000, QLatin1Char('x')));
    EXPECT_EQ(sb.Length(), 20000);
    EXPECT_EQ(sb.Capacity(), 24576);
    sb.Append(QString(4576, QLatin1Char('y')));
    EXPECT_EQ(sb.Capacity(), 24576);
    sb.Append(u"z");
    EXPECT_EQ(sb.Capacity(), 32768);

    // Leaves 4576 + 1 = 4577 characters, which fit in one chunk once the spare ones are released.
    sb.Remove(0, 20000);
    sb.HeapMinimize();
    EXPECT_EQ(sb.Length(), 4577);
    EXPECT_EQ(sb.Capacity(), 8192);
    EXPECT_EQ(sb.toString(), QString(4576, QLatin1Char('y')) + QLatin1Char('z'));

    sb.Clear();
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_TRUE(sb.toString().isEmpty());

    // With chunks of 10, eleven characters take two. Setting an empty text gives back the whole
    // buffer.
    sb.SetChunkSize(10);
    sb.SetTheString(u"abcdefghijk");
    EXPECT_EQ(sb.Capacity(), 20);
    sb.SetTheString(u"");
    EXPECT_EQ(sb.Capacity(), 0);
}

TEST(JsonStringBuilder, InsertRemoveAndTheirLimits)
{
    cStringBuilder sb;
    sb.SetTheString(u"kilos");
    sb.Insert(0, u"<");
    sb.Insert(sb.Length(), u">"); // at the length: appends
    EXPECT_EQ(sb.toString(), QStringLiteral("<kilos>"));
    EXPECT_THROW(sb.Insert(sb.Length() + 1, u"!"), std::out_of_range);
    EXPECT_THROW(sb.Insert(-1, u"!"), std::out_of_range);

    sb.Remove(1, 5);
    EXPECT_EQ(sb.toString(), QStringLiteral("<>"));
    // Removing nothing right at the length is allowed. One past it throws even for a count of 0,
    // and so does a count that runs over the end, as 1 + 2 > 2.
    sb.Remove(2, 0);
    EXPECT_THROW(sb.Remove(1, 2), std::out_of_range);
    EXPECT_THROW(sb.Remove(3, 0), std::out_of_range);

    sb.AppendNL(u"x");
    EXPECT_EQ(sb.toString(), QStringLiteral("<>x\r\n"));
}

TEST(JsonStringBuilder, Find)
{
    cStringBuilder sb;
    // The 13 characters take four chunks of 4, leaving three unused places behind the text.
    sb.SetChunkSize(4);
    sb.SetTheString(u"Corral corral");
    // A start below 1 searches from the first character, so "C" from -5 is found at 1. A start
    // past the 13 characters finds nothing.
    struct {
        const char16_t* what;
        int start;
        cStringBuilder::Compare mode;
        int expected;
    } cases[] = {
        { u"corral", 1, cStringBuilder::Compare::Binary, 8 },
        { u"corral", 1, cStringBuilder::Compare::Text, 1 },
        { u"corral", 2, cStringBuilder::Compare::Text, 8 },
        { u"C", -5, cStringBuilder::Compare::Binary, 1 },
        { u"l", 1, cStringBuilder::Compare::Binary, 6 },
        { u"l", 7, cStringBuilder::Compare::Binary, 13 }, // the last character
        { u"l ", 13, cStringBuilder::Compare::Binary, 0 },
        { u"x", 1, cStringBuilder::Compare::Binary, 0 },
        { u"l", 14, cStringBuilder::Compare::Binary, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.what).toStdString() + " from " + std::to_string(c.start));
        EXPECT_EQ(sb.Find(c.what, c.start, c.mode), c.expected);
    }
    // Unused capacity past the content is never searched.
    sb.Remove(10, 3);
    // The text is now "Corral cor". The removed "ral" began at position 11, and a search bounded
    // by capacity instead of length could still find it there.
    EXPECT_EQ(sb.Find(u"ral", 8), 0);
}
