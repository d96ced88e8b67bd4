#pragma once

#include <QList>

class QWidget;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::prescriptions::ui {

// CmdEnviar_Click of the trip planner ("Enviar KX"): the listed trips and the master data as a
// new prescription, and this client's trips and master data in the cloud replaced. Asks first
// when trips are left out (`sinKilos`, or a list that did not load whole); shows the waiting
// panel while it runs and the outcome after.
void CmdEnviar_Click(QWidget* ventana, db::Connection& c, const grid::GridModel& report, const QList<qint64>& sinKilos,
    bool completa, vf::ui::WaitingPanel* panel);

} // namespace vf::prescriptions::ui
