/*
 * Changes the look of the whole running application, either to a built-in skin or to a style sheet
 * read from disk. The tinted skins all use the Fusion style and differ only in the four colours
 * handed to tinted(). The remaining skin goes back to the style that was active when applySkin
 * first ran, whose name is the one piece of shared state here. A style sheet file is laid over
 * that system look, so applySkinFile goes through applySkin first.
 */
#include "main_window/ui/Skins.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace vf::mw {

namespace {
// Holds the style name for the life of the process; it stays empty until the first applySkin call
// fills it.
QString& systemStyle()
{
    static QString name;
    return name;
}

QPalette tinted(const QColor& window, const QColor& base, const QColor& text, const QColor& highlight)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window.lighter(110));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    // Unavailable commands: halfway between the text and the window, on light and dark skins.
    const QColor muted(
        (text.red() + window.red()) / 2, (text.green() + window.green()) / 2, (text.blue() + window.blue()) / 2);
    // These must come after the calls above, which set a role for all colour groups and would
    // overwrite the disabled shade. On skin 0 the text 238,238,238 and window 53,55,59 give
    // 145,146,148.
    for (QPalette::ColorRole role : { QPalette::Text, QPalette::ButtonText, QPalette::WindowText })
        p.setColor(QPalette::Disabled, role, muted);
    return p;
}
} // namespace

QString skinName(int indice)
{
    switch (indice) {
    case 0:
        return QStringLiteral("Vista");
    case 1:
        return QStringLiteral("Blue");
    case 2:
        return QStringLiteral("Silver");
    case 3:
        return QStringLiteral("XP");
    default:
        return QStringLiteral("Sistema");
    }
}

void applySkin(int indice)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // Captured once, before any style is replaced; reading it later would record Fusion as the
    // system style.
    if (systemStyle().isEmpty())
        systemStyle() = app->style()->name();
    // Drops a sheet left by applySkinFile, which would otherwise keep overriding the new style and
    // palette.
    app->setStyleSheet(QString());
    switch (indice) {
    case 0:
        app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app->setPalette(tinted(
            QColor(0x35, 0x37, 0x3B), QColor(0x25, 0x26, 0x29), QColor(0xEE, 0xEE, 0xEE), QColor(0x2A, 0x6F, 0xB8)));
        break;
    case 1:
        app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app->setPalette(tinted(QColor(0xD6, 0xE4, 0xF5), Qt::white, Qt::black, QColor(0x3B, 0x79, 0xC4)));
        break;
    case 2:
        app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app->setPalette(tinted(QColor(0xE3, 0xE6, 0xEA), Qt::white, Qt::black, QColor(0x6B, 0x7C, 0x93)));
        break;
    case 3:
        app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app->setPalette(tinted(QColor(0xD4, 0xEE, 0xF2), Qt::white, Qt::black, QColor(0x21, 0x8C, 0x9E)));
        break;
    default:
        // The factory returns null for a style it cannot create; the current style then stays, and
        // the palette below is taken from whichever style is active.
        if (QStyle* s = QStyleFactory::create(systemStyle()))
            app->setStyle(s);
        app->setPalette(app->style()->standardPalette());
        break;
    }
}

bool applySkinFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Has to precede setStyleSheet, because applySkin clears the sheet. The file is already open
    // here, so an unreadable path leaves the current look untouched.
    applySkin(4);
    qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
    return true;
}

} // namespace vf::mw
