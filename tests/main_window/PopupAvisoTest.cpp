// The update popups of the main window: one of each name, their places on the stacking position
// and above the backup notice, and a click handing back its item.
#include "main_window/ui/PopupAviso.h"
#include "main_window/ui/MainWindow.h"

#include "main_window/MwFixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::test;

namespace {

// Only the message gets a number and is marked as a link. The icon keeps the default number, which
// the click check below expects to be 0.
QList<ItemPopup> items(const QString& texto, int numero)
{
    ItemPopup mensaje;
    // A QRect made from two points includes both corners, so this one is 351 wide and 111 high;
    // the icon's rectangle gives its width and height directly.
    mensaje.area = QRect(QPoint(50, 35), QPoint(400, 145));
    mensaje.texto = texto;
    mensaje.numero = numero;
    mensaje.enlace = true;
    ItemPopup icono;
    icono.area = QRect(7, 35, 32, 32);
    icono.icono = 507;
    return { mensaje, icono };
}

TEST(PopupAviso, OneOfEachNameStackedAndClickable)
{
    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    mw::MainWindow w(env.db->key, QStringLiteral("Soporte"));
    ASSERT_TRUE(w.load());
    // The expected heights are counted upwards from here, 120 for each notice that moves the
    // stacking position.
    const int base = QGuiApplication::primaryScreen()->geometry().height() - 40;

    QList<int> clicked;
    const auto record = [&clicked](const ItemPopup& i) { clicked << i.numero; };
    w.mostrarPopup(QStringLiteral("Popup2"), items(QStringLiteral("primera"), 1), record);
    w.mostrarPopup(QStringLiteral("Popup2"), items(QStringLiteral("segunda"), 1), record);
    QCoreApplication::processEvents();
    QList<mw::PopupAviso*> shown;
    // findChildren also returns hidden children, so only the visible ones are counted: the second
    // call must leave a single popup showing.
    for (mw::PopupAviso* p : w.findChildren<mw::PopupAviso*>(QStringLiteral("Popup2")))
        if (p->isVisible())
            shown << p;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->items().first().texto, QStringLiteral("segunda"));
    EXPECT_EQ(shown[0]->y(), base - 240); // each notice moved the stacking position up
    EXPECT_EQ(shown[0]->size(), QSize(290, 120));

    // The number in the label's name matches the item's numero here, not its place in the list:
    // PopupItem1 is the message, which comes first, and PopupItem0 is the icon.
    auto* link = shown[0]->findChild<QLabel*>(QStringLiteral("PopupItem1"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->font().underline());
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::mouseClick(shown[0]->findChild<QLabel*>(QStringLiteral("PopupItem0")), Qt::LeftButton);
    EXPECT_EQ(clicked, (QList<int> { 1, 0 }));

    // The tool's notice goes above the backup notice while that shows, and moves nothing.
    w.mostrarAviso(QStringLiteral("El BackUp se realizó correctamente"), 0);
    const QWidget* backup = w.findChild<QWidget*>(QStringLiteral("Popup"));
    ASSERT_NE(backup, nullptr);
    w.mostrarPopup(QStringLiteral("Popup1"), items(QStringLiteral("Dulsar"), 2), record);
    auto* tool = w.findChild<mw::PopupAviso*>(QStringLiteral("Popup1"));
    ASSERT_NE(tool, nullptr);
    // The tool's popup is 120 high, so its bottom edge meets the top of the backup notice.
    EXPECT_EQ(tool->y(), backup->y() - 120);
    w.mostrarPopup(QStringLiteral("Popup2"), items(QStringLiteral("tercera"), 1), record);
    EXPECT_EQ(w.findChild<mw::PopupAviso*>(QStringLiteral("Popup2"))->y(), base - 480); // backup notice: 360
    w.close();
}

} // namespace
