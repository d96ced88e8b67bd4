#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace vf::ui {

// A push button of a screen, found by its object name. It is never an automatic default
// button, so Enter in a field or a grid cell does not click it.
QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent);
// The same with a picture of the icon set ("edit-find", "list-add") and a tooltip, no caption.
QPushButton* iconButton(const QString& name, const QString& icon, const QString& tip, QWidget* parent);

// "Grabar" (cmdgrabar) and "Cancelar" (cmdcancelar) at the right of a row, for a dialog's foot.
QHBoxLayout* grabarCancelar(QWidget* parent, QPushButton*& grabar, QPushButton*& cancelar);

// The record buttons of an entry screen, in a row from the left: "Agregar" (cmdagregar),
// "Modificar" (CmdModificar), "Eliminar" (cmdborrar), "Grabar" (cmdgrabar), "Cancelar"
// (cmdcancelar). The caller adds what follows them.
QHBoxLayout* recordButtons(QWidget* parent, QPushButton*& agregar, QPushButton*& modificar, QPushButton*& eliminar,
    QPushButton*& grabar, QPushButton*& cancelar);

} // namespace vf::ui
