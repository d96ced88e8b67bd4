#include "main_window/ui/Skins.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace vf;

// An unavailable command must look unavailable in every skin: its text differs clearly
// from the enabled text (a black text made "lighter" stays black).
TEST(Skins, DisabledTextStandsApartFromEnabledText)
{
    const QPalette before = QApplication::palette();
    const QString style = QApplication::style()->name();
    for (int indice : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(indice);
        mw::applySkin(indice);
        const QPalette p = QApplication::palette();
        for (QPalette::ColorRole role : { QPalette::Text, QPalette::ButtonText, QPalette::WindowText }) {
            const QColor on = p.color(QPalette::Active, role);
            const QColor off = p.color(QPalette::Disabled, role);
            const int distance = std::abs(on.red() - off.red()) + std::abs(on.green() - off.green())
                + std::abs(on.blue() - off.blue());
            EXPECT_GT(distance, 120) << int(role);
        }
    }
    mw::applySkin(4);
    QApplication::setStyle(style);
    QApplication::setPalette(before);
}
