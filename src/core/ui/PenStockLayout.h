#pragma once

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace vf::grid {
class GridView;
}

namespace vf::ui {

class ListView;

// The block of the screens that take batches of a pen into a list of pending lines (the exit
// screens and the weighing): the row "Corral:" with the pen box "CmbCorral", the frame "FrStock"
// ("Stosk actual del corral seleccionado") with the editable grid "Report", the row
// "<takeLabel>:" with the take button "CmdAdd" ("<takeText>"), and the list "List", one line
// selected at a time. The screen adds to the pen row what follows the box, and its stretch, and
// gives the list its columns.
struct PenStockLayout {
    QHBoxLayout* penRow = nullptr;
    QComboBox* penBox = nullptr;
    QGroupBox* frame = nullptr;
    grid::GridView* grid = nullptr;
    QPushButton* take = nullptr;
    ListView* list = nullptr;
};
PenStockLayout penStockLayout(QWidget* parent, QBoxLayout* layout, const QString& takeLabel, const QString& takeText);

} // namespace vf::ui
