#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vf {

// Rows for the home panel of the stock alarm (grid `Report`); icons by number of the
// stock alarm set: 1 enough, 2 very low, 3 none, 4 low.
struct AlarmTable {
    struct Column {
        QString caption;
        int width = 80;
        bool right = false;
    };
    struct Row {
        int icon = 0;
        QStringList cells;
    };
    QList<Column> columns;
    QList<Row> rows;
};

// What the main window offers the other subsystems while it is open; each is empty
// before it loads and after it closes.
struct MainWindowServices {
    // Clears and fills the stock alarm panel (the stock projection's background pass).
    std::function<void(const AlarmTable&)> mostrarAlarmaStock;
    // Actualizar_Barra_Estado, also setting Fecha_Datos_Reales.
    std::function<void()> actualizarBarraEstado;
    // Shows or hides the home panels by their three settings and lays them out again
    // (the settings dialog after a save).
    std::function<void()> aplicarPaneles;
    // A popup notice at the stacking position, which then moves up (update notices);
    // `icon` is an image number of the menu icons.
    std::function<void(const QString& text, int icon)> mostrarAviso;
};

MainWindowServices& mainWindowServices();

} // namespace vf
