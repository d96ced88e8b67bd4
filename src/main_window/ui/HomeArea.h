/*
 * Declares the widget behind the main window's home view: a background picture with framed panels
 * over it, each wrapping one content widget. The main window pushes finished data in through the
 * show functions and reaches the panels through the getters to show, hide or raise them. What the
 * user does comes back through the closed signal and the two std::function members.
 */
#pragma once

#include "core/startup/Wiring.h"
#include "main_window/ChartData.h"
#include "main_window/HomePanels.h"

#include <QGroupBox>
#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QTreeWidget;
class QToolButton;

namespace vf::ui {
class ChartView;
}

namespace vf::mw {

// A framed home panel with a grid (or the chart) and a close button.
class HomePanel : public QGroupBox {
    Q_OBJECT
public:
    HomePanel(const QString& name, const QString& caption, QWidget* content, bool closable, QWidget* parent);
    QToolButton* closeButton() const { return m_close; }
    QWidget* content() const { return m_content; }

Q_SIGNALS:
    // The main window listens to this on the scores, stock and chart panels and switches off the
    // shared setting that shows them.
    void closed();

private:
    QWidget* m_content;
    // Null by default, so a caller of closeButton() has to allow for a panel without one.
    QToolButton* m_close = nullptr;
};

// The background area `Pic`: the picture painted stretched, and the home panels on it.
class HomeArea : public QWidget {
    Q_OBJECT
public:
    explicit HomeArea(QWidget* parent = nullptr);

    // The main window passes a null image when no stored picture can be used.
    void setPicture(const QImage& image);
    const QImage& picture() const { return m_picture; }
    static QImage builtInPicture(const QSize& size);

    void showScores(const ScorePanel& p);
    void showPenAlarm(const std::vector<PenAlarmRow>& rows);
    void showEvents(const std::vector<SucesoRow>& rows);
    void showChart(const ChartData& data);
    void showStockAlarm(const AlarmTable& t);
    // The day of the chart the user double-clicked.
    std::function<void(QDate)> onChartDay;
    // The point goes straight to QMenu::popup(), so it has to be in global coordinates.
    std::function<void(const QPoint&)> onContextMenu;

    HomePanel* scores() const { return m_scores; }
    HomePanel* stock() const { return m_stock; }
    HomePanel* chart() const { return m_chart; }
    HomePanel* penAlarm() const { return m_penAlarm; }
    HomePanel* events() const { return m_events; }
    QTreeWidget* reportOP() const { return m_reportOP; }
    QTreeWidget* reportCor() const { return m_reportCor; }
    QTreeWidget* reportSincro() const { return m_reportSincro; }
    QTreeWidget* report() const { return m_report; }
    ui::ChartView* chartView() const { return m_chartView; }
    // LblVer: "Versión: " and the program's version, at the top right.
    QLabel* versionLabel() const { return m_version; }
    void setVersion(const QString& version);
    const ChartData& chartData() const { return m_chartData; }

    // Called by the main window after it changes which panels are visible.
    void layoutPanels();
    void placeEvents();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage m_picture;
    HomePanel* m_scores;
    HomePanel* m_stock;
    HomePanel* m_chart;
    HomePanel* m_penAlarm;
    HomePanel* m_events;
    QTreeWidget* m_reportOP;
    QTreeWidget* m_report;
    QTreeWidget* m_reportCor;
    QTreeWidget* m_reportSincro;
    ui::ChartView* m_chartView;
    QLabel* m_version;
    ChartData m_chartData;
};

} // namespace vf::mw
