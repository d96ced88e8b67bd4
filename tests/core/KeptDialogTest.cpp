// A screen made once per opener window and reused: found again by its name under the owner, so
// what it holds stays between openings; without an owner, one for that opening only.
#include "core/startup/ScreenRegistry.h"
#include "core/ui/ScreenOpener.h"

#include "support/TempDb.h"

#include <QDialog>

#include <gtest/gtest.h>

using namespace vf;

namespace {

class Lineas : public QDialog {
public:
    Lineas(db::Connection& c, QWidget* parent)
        : QDialog(parent)
        , conn(&c)
    {
        setObjectName(QStringLiteral("Lineas"));
    }
    db::Connection* conn;
    int aperturas = 0;
};

} // namespace

TEST(KitKeptDialog, OneScreenPerOwnerKeptBetweenOpenings)
{
    test::TempDb db;
    QWidget auditoria, otra;
    ScreenRequest q;
    q.connection = &db.conn();
    q.owner = &auditoria;

    Lineas* primera = nullptr;
    vf::ui::keptDialog<Lineas>(q, QStringLiteral("Lineas"), [&](Lineas& d) {
        primera = &d;
        ++d.aperturas;
    });
    ASSERT_NE(primera, nullptr);
    EXPECT_EQ(primera->parentWidget(), &auditoria);
    EXPECT_EQ(primera->conn, &db.conn());
    vf::ui::keptDialog<Lineas>(q, QStringLiteral("Lineas"), [&](Lineas& d) {
        EXPECT_EQ(&d, primera) << "the owner's screen is reused";
        ++d.aperturas;
    });
    EXPECT_EQ(primera->aperturas, 2);
    EXPECT_EQ(auditoria.findChildren<Lineas*>().size(), 1);

    // Another owner gets its own; no owner, a screen that does not outlive the opening.
    q.owner = &otra;
    vf::ui::keptDialog<Lineas>(q, QStringLiteral("Lineas"), [&](Lineas& d) { EXPECT_NE(&d, primera); });
    EXPECT_EQ(otra.findChildren<Lineas*>().size(), 1);
    q.owner = nullptr;
    vf::ui::keptDialog<Lineas>(q, QStringLiteral("Lineas"), [&](Lineas& d) {
        EXPECT_EQ(d.parentWidget(), nullptr);
        EXPECT_EQ(d.aperturas, 0);
    });
}
