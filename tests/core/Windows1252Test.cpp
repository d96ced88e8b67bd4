#include "core/text/Windows1252.h"

#include <gtest/gtest.h>

using namespace vf::text;

// The letters that differ from Latin-1 and the ones it shares, both ways.
TEST(Windows1252, WritesAndReadsTheSpanishLettersAndTheTypedPunctuation)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        { QStringLiteral("Año"), QByteArray("A\xF1o") },
        { QStringLiteral("á é í ó ú Ñ ü °"), QByteArray("\xE1 \xE9 \xED \xF3 \xFA \xD1 \xFC \xB0") },
        { QStringLiteral("“Corral” – ‘1’ — 5 € …"),
            QByteArray("\x93"
                       "Corral\x94 \x96 \x91"
                       "1\x92 \x97 5 \x80 \x85") },
        { QStringLiteral("Œ š Ÿ ™ •"), QByteArray("\x8C \x9A \x9F \x99 \x95") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(toWindows1252(c.text), c.bytes);
        EXPECT_EQ(fromWindows1252(c.bytes), c.text);
    }
}

TEST(Windows1252, EveryByteComesBackAndForeignLettersBecomeQuestionMarks)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
    // One mark per character, a letter outside the basic plane included.
    EXPECT_EQ(toWindows1252(QStringLiteral("a€ж😀b")), QByteArray("a\x80??b"));
}
