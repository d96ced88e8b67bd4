// The lines a list shows, kept beside it: read in the order the list shows them after a sort,
// found by their item, and removed with it.
#include "core/ui/ListLines.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using vf::ui::ListLines;

namespace {

struct Linea {
    QString nombre;
    int cabezas = 0;
};

QStringList nombres(const std::vector<Linea>& ls)
{
    QStringList out;
    for (const Linea& l : ls)
        out << l.nombre;
    return out;
}

} // namespace

TEST(KitListLines, LinesFollowTheListsOrderAndItsItems)
{
    QTreeWidget lista;
    lista.setColumnCount(1);
    ListLines<Linea> lineas(&lista);
    for (const char* n : { "Toros", "Novillos", "Vacas" })
        lineas.add({ QString::fromLatin1(n), 1 })->setText(0, QString::fromLatin1(n));
    EXPECT_EQ(lineas.last().nombre, QStringLiteral("Vacas"));

    // Sorted by its header, the list is read as shown.
    lista.sortItems(0, Qt::AscendingOrder);
    EXPECT_EQ(nombres(lineas.inListOrder()), (QStringList { "Novillos", "Toros", "Vacas" }));

    // An item leads to its own line, whatever its place.
    QTreeWidgetItem* toros = lista.topLevelItem(1);
    const qint64 clave = lineas.keyOf(toros);
    ASSERT_NE(lineas.lineOf(clave), nullptr);
    EXPECT_EQ(lineas.lineOf(clave)->nombre, QStringLiteral("Toros"));
    EXPECT_EQ(lineas.itemOf(clave), toros);
    lineas.lineOf(clave)->cabezas = 7;
    EXPECT_EQ(lineas.inListOrder()[1].cabezas, 7);

    // Only an item current and selected is chosen.
    lista.setCurrentItem(toros);
    toros->setSelected(false);
    EXPECT_EQ(lineas.chosen(), nullptr);
    toros->setSelected(true);
    EXPECT_EQ(lineas.chosen(), toros);

    lineas.remove(toros);
    EXPECT_EQ(nombres(lineas.inListOrder()), (QStringList { "Novillos", "Vacas" }));
    EXPECT_EQ(lineas.lineOf(clave), nullptr);
    EXPECT_EQ(lineas.itemOf(clave), nullptr);

    // Keys are not reused after a removal: a new line never finds an old item.
    QTreeWidgetItem* nueva = lineas.add({ QStringLiteral("Terneros"), 2 });
    EXPECT_NE(lineas.keyOf(nueva), clave);
    lineas.clear();
    EXPECT_EQ(lista.topLevelItemCount(), 0);
    EXPECT_TRUE(lineas.inListOrder().empty());
}
