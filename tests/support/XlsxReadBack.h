#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vf::test {

struct SheetCell {
    QString type; // "n" number, "s" text, "b" boolean
    QString value; // the number as written, or the text
    QString format; // the number format code ("" for general)
};

// A written workbook read back from its XML parts (its first sheet).
struct Sheet {
    QString name;
    QMap<QString, SheetCell> cells; // by reference, "A1"
    QMap<int, double> widths; // by column, from 1
    QMap<QString, double> margins; // the page margins by name ("left", "footer", ...)
    // Numbers of the sheet's XML (cell values, widths, heights, margins) that are no number
    // with a decimal point, as "where: text" ("B2: -3,09").
    QStringList unreadable;

    QString text(const QString& ref) const { return cells.value(ref).value; }
    double number(const QString& ref) const { return cells.value(ref).value.toDouble(); }
};

Sheet readBack(const QByteArray& xlsx);

} // namespace vf::test
