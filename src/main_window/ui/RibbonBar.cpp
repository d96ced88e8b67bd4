/*
 * Draws a ribbon model as an application menu, a tab widget of grouped buttons and two corner
 * buttons. The constructor makes only the lasting shell; build fills it and can be called again,
 * first retiring the pages, menus and actions of the previous call. Every command passes through
 * makeAction, which takes its enabled state from the availability callback and reports its trigger
 * to the command callback. Retired objects live on until their deferred deletion, so lookups by
 * caption have to skip them.
 */
#include "main_window/ui/RibbonBar.h"

#include "core/ui/Icons.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace vf::mw {

namespace {
// Set on what a rebuild has discarded and not yet deleted.
const char* const kRetirado = "vf_retirado";

// A command of the ribbon may rebuild it from inside its own event (the report designer closing
// under the application menu's action, a change of user under its button): what is discarded
// goes when that event is done, never while its menu or button is still handling it.
void retirar(QObject* o)
{
    if (!o)
        return;
    // The mark is needed because deleteLater leaves the object in the widget tree, where
    // findChildren still reaches it.
    o->setProperty(kRetirado, true);
    o->deleteLater();
}

// Only the root of a discarded page or menu carries the mark, so the test climbs through the
// parents to cover the actions beneath it.
bool retirado(const QObject* o)
{
    for (; o; o = o->parent())
        if (o->property(kRetirado).toBool())
            return true;
    return false;
}

// Strips the mnemonic marks but keeps a literal ampersand: "&Uno && dos" becomes "Uno & dos". The
// doubled ones are parked as \x01 first, or the removal would take them too.
QString plain(const QString& caption)
{
    QString c = caption;
    return c.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}
// A long caption under a large icon goes on two lines, split at the space nearest its middle.
QString twoLines(const QString& caption)
{
    QString c = plain(caption);
    if (c.size() <= 12)
        return c;
    // For "Abrir base de datos", 19 characters, the middle is 9 and the spaces are at 5, 10 and
    // 13, so the break falls at 10: "Abrir base" over "de datos". On a tie the earlier space
    // stays. A caption without spaces remains on one line.
    qsizetype best = -1;
    for (qsizetype i = c.indexOf(QLatin1Char(' ')); i >= 0; i = c.indexOf(QLatin1Char(' '), i + 1))
        if (best < 0 || std::abs(c.size() / 2 - i) < std::abs(c.size() / 2 - best))
            best = i;
    if (best > 0)
        c[best] = QLatin1Char('\n');
    return c;
}
} // namespace

RibbonBar::RibbonBar(IconFor icons, OnCommand onCommand, QWidget* parent)
    : QWidget(parent)
    , m_icons(std::move(icons))
    , m_onCommand(std::move(onCommand))
{
    setObjectName(QStringLiteral("TheRibbon"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);

    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("ApplicationButton"));
    m_appButton->setText(QStringLiteral("Archivo"));
    m_appButton->setIconSize(QSize(32, 32));
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    m_appButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(m_appButton, 0, Qt::AlignTop);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_tabs, 1);

    auto* corner = new QWidget(m_tabs);
    auto* cl = new QHBoxLayout(corner);
    cl->setContentsMargins(0, 0, 0, 0);
    m_vistas = new QToolButton(corner);
    m_vistas->setObjectName(QStringLiteral("Vistas"));
    m_vistas->setPopupMode(QToolButton::InstantPopup);
    m_vistas->setAutoRaise(true);
    m_about = new QToolButton(corner);
    m_about->setObjectName(QStringLiteral("About"));
    m_about->setAutoRaise(true);
    cl->addWidget(m_vistas);
    cl->addWidget(m_about);
    m_tabs->setCornerWidget(corner, Qt::TopRightCorner);
}

QIcon RibbonBar::pictureOf(const RibbonItem& item) const
{
    if (item.reportPicture)
        return vf::ui::icons::icon(vf::ui::icons::Set::Report, item.icon);
    return m_icons(item.picture());
}

// The parent owns the action, so retiring a menu or button takes its actions along. Availability
// is asked once, here; a later change shows only after another build.
QAction* RibbonBar::makeAction(const RibbonItem& item, const Availability& available, QObject* parent)
{
    auto* a = new QAction(pictureOf(item), plain(item.caption), parent);
    a->setEnabled(available(item));
    a->setData(item.id);
    // The handler keeps its own copy of the item, so a trigger does not depend on the model
    // outliving the build. The nested entries are dropped from that copy.
    RibbonItem command = item;
    command.entries.clear();
    connect(a, &QAction::triggered, this, [this, command] { m_onCommand(command); });
    return a;
}

QToolButton* RibbonBar::makeButton(const RibbonItem& item, const Availability& available, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setMinimumWidth(64);
    if (item.type == ItemType::Button) {
        QAction* a = makeAction(item, available, b);
        // Only the icon text gets the line break. The action's text stays on one line, which is
        // what actionFor compares.
        a->setIconText(twoLines(item.caption));
        b->setDefaultAction(a);
        return b;
    }
    // Any other item type becomes a button that only opens a menu of its entries and has no
    // command of its own.
    auto* menu = new QMenu(b);
    bool anyAvailable = false;
    for (const RibbonItem& e : item.entries) {
        QAction* a = makeAction(e, available, menu);
        anyAvailable = anyAvailable || a->isEnabled();
        menu->addAction(a);
    }
    b->setText(twoLines(item.caption));
    b->setToolTip(plain(item.caption));
    b->setIcon(pictureOf(item));
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    // Nothing in it can be chosen: drawn unavailable like the commands it holds.
    b->setEnabled(anyAvailable);
    return b;
}

void RibbonBar::build(const RibbonModel& model, const Availability& available)
{
    ++m_builds;
    while (m_tabs->count() > 0) {
        QWidget* w = m_tabs->widget(0);
        // removeTab does not delete the page, so it has to be retired separately.
        m_tabs->removeTab(0);
        w->hide();
        retirar(w);
    }
    retirar(m_appButton->menu());
    auto* app = new QMenu(m_appButton);
    for (const RibbonItem& i : model.applicationMenu) {
        if (i.beginGroup)
            app->addSeparator();
        app->addAction(makeAction(i, available, app));
    }
    m_appButton->setMenu(app);
    m_appButton->setIcon(m_icons(506));

    // setDefaultAction does not take the earlier action out of the button's action list, so it is
    // removed before the new one is set.
    if (QAction* about = m_about->defaultAction()) {
        m_about->removeAction(about);
        retirar(about);
    }
    m_about->setDefaultAction(makeAction(model.about, available, m_about));
    retirar(m_vistas->menu());
    auto* vistas = new QMenu(m_vistas);
    for (const RibbonItem& i : model.vistas.entries)
        vistas->addAction(makeAction(i, available, vistas));
    m_vistas->setMenu(vistas);
    m_vistas->setText(model.vistas.caption);

    for (const RibbonTab& t : model.tabs) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tab%1").arg(t.id));
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(6);
        for (const RibbonGroup& g : t.groups) {
            auto* frame = new QFrame(page);
            frame->setFrameShape(QFrame::StyledPanel);
            auto* v = new QVBoxLayout(frame);
            v->setContentsMargins(2, 2, 2, 2);
            v->setSpacing(0);
            auto* buttons = new QHBoxLayout;
            buttons->setSpacing(1);
            for (const RibbonItem& i : g.items)
                buttons->addWidget(makeButton(i, available, frame));
            v->addLayout(buttons);
            if (!g.caption.isEmpty()) {
                auto* l = new QLabel(g.caption, frame);
                l->setAlignment(Qt::AlignCenter);
                v->addWidget(l);
            }
            // A group without items keeps its place in the row but takes no space.
            if (g.items.empty())
                frame->hide();
            row->addWidget(frame);
        }
        row->addStretch(1);
        const int index = m_tabs->addTab(page, t.caption);
        // Tabs that are not visible are built all the same, so actionFor finds their commands too.
        m_tabs->setTabVisible(index, t.visible);
    }
}

// Both sides are compared without mnemonic marks, so the caption can be passed as the model writes
// it. With equal captions the first match is returned, and null when there is none. The next build
// retires the action, so the pointer should not be kept across it.
QAction* RibbonBar::actionFor(const QString& caption) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == plain(caption) && !retirado(a))
            return a;
    return nullptr;
}

} // namespace vf::mw
