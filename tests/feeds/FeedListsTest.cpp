/*
 * Checks the feed lists that fill combo boxes, and the lookup that tells whether an id and a
 * description belong to the same row. List entries pair a feed's id with its description and come
 * sorted by that text.
 */
#include "feeds/ListaAlimentos.h"

#include "FeedsTestDb.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::feeds;

namespace {

QStringList textos(const ComboList& l)
{
    QStringList v;
    for (const ComboEntry& e : l.entries)
        v << e.text;
    return v;
}

} // namespace

TEST(FeedLists, EveryRowOrTheComponentsByDescription)
{
    FeedsDb t;
    EXPECT_TRUE(Lista_Alimentos(t.c, QueAlimentos::Todos).entries.empty());
    EXPECT_EQ(Lista_Alimentos(t.c, QueAlimentos::Componentes).emptyText, QStringLiteral("No Existen Alimentos"));

    const qint64 maiz = t.feed(QStringLiteral("Maiz"), 0.88);
    t.feed(QStringLiteral("Nucleo"), 0.9, true);
    const qint64 sobrante = t.feed(QStringLiteral("Sobrante"), 0.5);
    // Turns the plain feed into a leftover, which stays in the full list but may not be offered as
    // a component.
    t.c.execute(QStringLiteral("update alimentos set alimento = false, sobrante = true where id = ?"), { sobrante });

    const ComboList todos = Lista_Alimentos(t.c, QueAlimentos::Todos);
    EXPECT_EQ(
        textos(todos), (QStringList { QStringLiteral("Maiz"), QStringLiteral("Nucleo"), QStringLiteral("Sobrante") }));
    // The key is the feed's id, so a choice can be traced back to its row.
    EXPECT_EQ(todos.entries[0].key, maiz);
    EXPECT_EQ(textos(Lista_Alimentos(t.c, QueAlimentos::Componentes)),
        (QStringList { QStringLiteral("Maiz"), QStringLiteral("Nucleo") }))
        << "a leftover is no component";
}

TEST(FeedLists, ARowExistsWithItsDescriptionInAnyCase)
{
    FeedsDb t;
    const qint64 maiz = t.feed(QStringLiteral("Maiz"), 0.88);
    const qint64 soja = t.feed(QStringLiteral("Soja"), 0.4);
    EXPECT_TRUE(Existe_Alimento(t.c, maiz, QStringLiteral("Maiz")));
    EXPECT_TRUE(Existe_Alimento(t.c, maiz, QStringLiteral("MAIZ")));
    // Both halves must match one row: here the id and the description exist, but on different
    // feeds.
    EXPECT_FALSE(Existe_Alimento(t.c, soja, QStringLiteral("Maiz")));
    EXPECT_FALSE(Existe_Alimento(t.c, 9999, QStringLiteral("Maiz")));
}
