#pragma once

#include "main_window/RibbonModel.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QTabWidget;
class QToolButton;

namespace vf::mw {

// The tabbed ribbon drawn from a RibbonModel: the application menu at the left, a tab
// per menu with groups of tool buttons and drop-down buttons, "&About" and "Vistas" at
// the right. Every command ends in `onCommand(id, key, caption)`.
class RibbonBar : public QWidget {
    Q_OBJECT
public:
    using Availability = std::function<bool(const RibbonItem&)>;
    using IconFor = std::function<QIcon(int id)>;
    using OnCommand = std::function<void(const RibbonItem& item)>;

    RibbonBar(IconFor icons, OnCommand onCommand, QWidget* parent = nullptr);
    // Discards the ribbon and draws the model; `available` decides which commands can be chosen.
    // What it discards is deleted once the event that asked for the rebuild is done.
    void build(const RibbonModel& model, const Availability& available);

    QTabWidget* tabs() const { return m_tabs; }
    // The button or menu action of a command, by caption (tests).
    QAction* actionFor(const QString& caption) const;
    // How many times it was drawn (tests).
    int builds() const { return m_builds; }

private:
    QToolButton* makeButton(const RibbonItem& item, const Availability& available, QWidget* parent);
    QIcon pictureOf(const RibbonItem& item) const;
    QAction* makeAction(const RibbonItem& item, const Availability& available, QObject* parent);

    IconFor m_icons;
    OnCommand m_onCommand;
    QToolButton* m_appButton = nullptr;
    QToolButton* m_about = nullptr;
    QToolButton* m_vistas = nullptr;
    QTabWidget* m_tabs = nullptr;
    int m_builds = 0;
};

} // namespace vf::mw
