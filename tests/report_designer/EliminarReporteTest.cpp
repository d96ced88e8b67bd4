#include "report_designer/EliminarReporte.h"

#include "DesignerFixture.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

namespace {

// A root with two sub-reports, one of them with a sub-report of its own, all with detail rows.
struct Arbol {
    explicit Arbol(test::SmallFeedlot& f)
    {
        raiz = test::addDefinicion(f, QStringLiteral("Raiz"));
        a = test::addDefinicion(f, QStringLiteral("Sub A"), raiz);
        b = test::addDefinicion(f, QStringLiteral("Sub B"), raiz);
        nieto = test::addDefinicion(f, QStringLiteral("Nieto"), a);
    }
    QList<qint64> ids() const { return { raiz, a, b, nieto }; }
    qint64 raiz = 0, a = 0, b = 0, nieto = 0;
};

QStringList sinArbol(db::Connection& c, const Arbol& t)
{
    QStringList rows = test::todasLasFilas(c);
    QStringList kept;
    for (const QString& r : rows) {
        const QString id = r.section(QLatin1Char(':'), 1).section(QLatin1Char('|'), 0, 0);
        if (!t.ids().contains(id.toLongLong()))
            kept << r;
    }
    return kept;
}

} // namespace

TEST(EliminarReporte, TheWholeSubtreeWithItsDetailRowsAndNothingElse)
{
    test::SmallFeedlot f;
    const Arbol t(f);
    const QStringList otras = sinArbol(f.conn(), t);
    ASSERT_EQ(test::filasDe(f.conn(), t.nieto), QList<qint64>({ 1, 2, 2, 2, 2 }));

    ASSERT_TRUE(Eliminar_Reporte(f.conn(), t.raiz).isOk());
    for (const qint64 id : t.ids())
        EXPECT_EQ(test::filasDe(f.conn(), id), QList<qint64>({ 0, 0, 0, 0, 0 })) << id;
    EXPECT_TRUE(test::todasLasFilas(f.conn()) == otras);

    // A sub-report alone leaves its parent and sibling.
    const Arbol u(f);
    ASSERT_TRUE(Eliminar_Reporte(f.conn(), u.a).isOk());
    EXPECT_EQ(test::filasDe(f.conn(), u.nieto)[0], 0);
    EXPECT_EQ(test::filasDe(f.conn(), u.b)[0], 1);
    EXPECT_EQ(test::filasDe(f.conn(), u.raiz)[0], 1);

    // One already gone is refused and changes nothing.
    const QStringList antes = test::todasLasFilas(f.conn());
    EXPECT_TRUE(Eliminar_Reporte(f.conn(), t.raiz).isRefused());
    EXPECT_TRUE(Eliminar_Reporte(f.conn(), 0).isRefused());
    EXPECT_TRUE(test::todasLasFilas(f.conn()) == antes);
}

TEST(EliminarReporte, AFailureLeavesEverythingAsItWas)
{
    test::SmallFeedlot f;
    const Arbol t(f);
    const QStringList antes = test::todasLasFilas(f.conn());
    // The last table of the last definition refuses: every delete before it is undone.
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER no_borrar BEFORE DELETE ON reportes WHEN old.id = %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
                               .arg(t.nieto));
    EXPECT_TRUE(Eliminar_Reporte(f.conn(), t.raiz).isFailed());
    EXPECT_TRUE(test::todasLasFilas(f.conn()) == antes);
}

// A parent loop (written by hand: no screen makes one) ends.
TEST(EliminarReporte, AParentLoopEnds)
{
    test::SmallFeedlot f;
    const Arbol t(f);
    f.conn().execute(QStringLiteral("UPDATE reportes SET Hijo = ? WHERE id = ?"), { t.nieto, t.raiz });
    ASSERT_TRUE(Eliminar_Reporte(f.conn(), t.a).isOk());
    for (const qint64 id : t.ids())
        EXPECT_EQ(test::filasDe(f.conn(), id)[0], 0) << id;
}
