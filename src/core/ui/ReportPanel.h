#pragma once

#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QString>

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLayout;

namespace vf::ui {

// The date range of a report-like screen's filter panel: the fields DTdesde and DThasta
// (dd/MM/yyyy with a calendar), with their labels, and the group box around them where there is one.
struct DateRange {
    QGroupBox* box = nullptr;
    QDateEdit* desde = nullptr;
    QDateEdit* hasta = nullptr;
    // Where the fields stand; `row` too where they stand in a row (`InRow`, `dateRangeRow`).
    QLayout* layout = nullptr;
    QHBoxLayout* row = nullptr;

    // Desde not after Hasta; otherwise "La fecha ''Desde'' no puede ser posterior a la fecha
    // ''Hasta''." under the title, and false.
    bool inOrder(const QString& title) const;
    void setDates(const QDate& from, const QDate& to) const;
};

enum class RangeShape {
    Form, // "Desde:" over "Hasta:" in a form layout
    Grid, // the same in a grid of labels and fields
    InRow, // "Desde:", its field, "Hasta:", its field in one row
};

// The group box `name` (its caption may be empty) with the range inside.
DateRange dateRangeBox(
    const QString& name, const QString& caption, QWidget* parent, RangeShape shape = RangeShape::Form);
// The range in a row of its own, for the screen to lay out, under labels of the screen's own.
DateRange dateRangeRow(QWidget* parent, const QString& desdeLabel = QStringLiteral("Desde:"),
    const QString& hastaLabel = QStringLiteral("Hasta:"));

// "Desde: dd/MM/yyyy Hasta: dd/MM/yyyy", the range in a print's title.
QString rangeCaption(const QDate& desde, const QDate& hasta);

// The filter panel's "Cargar" (CmdVer).
QPushButton* loadButton(QWidget* parent, const QString& caption = QStringLiteral("Cargar"));

// Where the bottom row puts "EXPORTAR": beside "Imprimir" at the right, or alone at the left.
enum class ExportAt { Right, Left };
// What "Salir" does with the window.
enum class ExitBy { Close, Reject, Accept };

// The bottom row of a report-like screen: "EXPORTAR" (CmdExportar), "Imprimir" (CmdImprimir) and
// "Salir" (cmdsalir). Another button of the row goes in with `row->insertWidget`: the stretch
// stands first with `ExportAt::Right`, after "EXPORTAR" with `ExportAt::Left`.
struct ReportButtons {
    QPushButton* exportar = nullptr;
    QPushButton* imprimir = nullptr;
    QPushButton* salir = nullptr;
    QHBoxLayout* row = nullptr;
};

ReportButtons reportButtons(QDialog* window, ExitBy salir, ExportAt at = ExportAt::Right);

// The same, "EXPORTAR" and "Imprimir" running the window's own handlers.
template <class W>
ReportButtons reportButtons(
    W* window, void (W::*exportar)(), void (W::*imprimir)(), ExitBy salir, ExportAt at = ExportAt::Right)
{
    ReportButtons b = reportButtons(static_cast<QDialog*>(window), salir, at);
    QObject::connect(b.exportar, &QPushButton::clicked, window, exportar);
    QObject::connect(b.imprimir, &QPushButton::clicked, window, imprimir);
    return b;
}

} // namespace vf::ui
