/*
 * Builds the parts that report screens share: a pair of date fields, with or without a group box,
 * and the bottom row of export, print and exit buttons. Both range builders create their fields
 * through one helper and return a plain struct of pointers. The widgets belong to their Qt
 * parents, so copying or dropping the struct frees nothing. The rows come back unattached for the
 * screen to place, while a box already has its layout installed.
 */
#include "core/ui/ReportPanel.h"

#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"

#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vf::ui {

namespace {

// The object names are fixed, so two ranges under the same parent cannot be told apart by name.
DateRange fields(QWidget* parent)
{
    DateRange r;
    r.desde = dateEdit(QStringLiteral("DTdesde"), parent);
    r.hasta = dateEdit(QStringLiteral("DThasta"), parent);
    return r;
}

// The row is created without a parent: the caller has to install it or add it to another layout.
QHBoxLayout* inRow(const DateRange& r, QWidget* parent, const QString& desdeLabel, const QString& hastaLabel)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(desdeLabel, parent));
    row->addWidget(r.desde);
    row->addWidget(new QLabel(hastaLabel, parent));
    row->addWidget(r.hasta);
    return row;
}

} // namespace

bool DateRange::inOrder(const QString& title) const
{
    // Equal dates pass, so a range of a single day is valid.
    if (desde->date() <= hasta->date())
        return true;
    warn(QStringLiteral("La fecha ''Desde'' no puede ser posterior a la fecha ''Hasta''."), title);
    return false;
}

// Const because only the widgets pointed to change. The fields are set one after the other, so a
// handler of Desde's change still sees the old Hasta.
void DateRange::setDates(const QDate& from, const QDate& to) const
{
    desde->setDate(from);
    hasta->setDate(to);
}

DateRange dateRangeBox(const QString& name, const QString& caption, QWidget* parent, RangeShape shape)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    DateRange r = fields(box);
    r.box = box;
    const QString desde = QStringLiteral("Desde:");
    const QString hasta = QStringLiteral("Hasta:");
    switch (shape) {
    case RangeShape::Form: {
        // Constructing the layout with the box installs it at once; the row shape needs setLayout
        // instead.
        auto* form = new QFormLayout(box);
        form->addRow(desde, r.desde);
        form->addRow(hasta, r.hasta);
        r.layout = form;
        break;
    }
    case RangeShape::Grid: {
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(desde, box), 0, 0);
        grid->addWidget(r.desde, 0, 1);
        grid->addWidget(new QLabel(hasta, box), 1, 0);
        grid->addWidget(r.hasta, 1, 1);
        r.layout = grid;
        break;
    }
    case RangeShape::InRow: {
        r.row = inRow(r, box, desde, hasta);
        box->setLayout(r.row);
        r.layout = r.row;
        break;
    }
    }
    return r;
}

// `box` stays null here, and `layout` and `row` are the same object.
DateRange dateRangeRow(QWidget* parent, const QString& desdeLabel, const QString& hastaLabel)
{
    DateRange r = fields(parent);
    r.row = inRow(r, parent, desdeLabel, hastaLabel);
    r.layout = r.row;
    return r;
}

// An invalid date leaves its label with nothing after it.
QString rangeCaption(const QDate& desde, const QDate& hasta)
{
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Desde: ") + desde.toString(f) + QStringLiteral(" Hasta: ") + hasta.toString(f);
}

QPushButton* loadButton(QWidget* parent, const QString& caption)
{
    return dialogButton(QStringLiteral("CmdVer"), caption, parent);
}

ReportButtons reportButtons(QDialog* window, ExitBy salir, ExportAt at)
{
    ReportButtons b;
    b.exportar = dialogButton(QStringLiteral("CmdExportar"), QStringLiteral("EXPORTAR"), window);
    b.imprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), window);
    b.salir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), window);
    b.row = new QHBoxLayout;
    // The stretch and "EXPORTAR" only swap indexes 0 and 1, so "Imprimir" is at 2 and "Salir" at 3
    // in both arrangements.
    if (at == ExportAt::Left)
        b.row->addWidget(b.exportar);
    b.row->addStretch(1);
    if (at == ExportAt::Right)
        b.row->addWidget(b.exportar);
    b.row->addWidget(b.imprimir);
    b.row->addWidget(b.salir);
    // Only Close goes through close(), whose event an UnsavedChangesGuard can refuse; the other
    // two end the dialog with the result Rejected or Accepted.
    switch (salir) {
    case ExitBy::Close:
        QObject::connect(b.salir, &QPushButton::clicked, window, &QWidget::close);
        break;
    case ExitBy::Reject:
        QObject::connect(b.salir, &QPushButton::clicked, window, &QDialog::reject);
        break;
    case ExitBy::Accept:
        QObject::connect(b.salir, &QPushButton::clicked, window, &QDialog::accept);
        break;
    }
    return b;
}

} // namespace vf::ui
