/*
 * Builds the push buttons of dialogs and entry screens. dialogButton makes each one, and
 * iconButton and the two row builders go through it, so that all share its settings. The row
 * builders hand the buttons back through reference parameters, for the caller to connect.
 */
#include "core/ui/DialogButton.h"

#include "core/ui/Icons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vf::ui {

QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // A QPushButton inside a QDialog is an automatic default button unless this is turned off.
    b->setAutoDefault(false);
    return b;
}

QPushButton* iconButton(const QString& name, const QString& icon, const QString& tip, QWidget* parent)
{
    QPushButton* b = dialogButton(name, QString(), parent);
    b->setIcon(QIcon(icons::resourcePath(icon, 16)));
    b->setToolTip(tip);
    return b;
}

// The row has no parent layout yet: the caller must add it to one. The buttons belong to `parent`
// from the start.
QHBoxLayout* grabarCancelar(QWidget* parent, QPushButton*& grabar, QPushButton*& cancelar)
{
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes both buttons to the right.
    row->addStretch();
    grabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), parent);
    cancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), parent);
    row->addWidget(grabar);
    row->addWidget(cancelar);
    return row;
}

QHBoxLayout* recordButtons(QWidget* parent, QPushButton*& agregar, QPushButton*& modificar, QPushButton*& eliminar,
    QPushButton*& grabar, QPushButton*& cancelar)
{
    auto* row = new QHBoxLayout;
    agregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), parent);
    modificar = dialogButton(QStringLiteral("CmdModificar"), QStringLiteral("Modificar"), parent);
    eliminar = dialogButton(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), parent);
    grabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), parent);
    cancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), parent);
    // The order of this list is the order on screen.
    for (QPushButton* b : { agregar, modificar, eliminar, grabar, cancelar })
        row->addWidget(b);
    return row;
}

} // namespace vf::ui
