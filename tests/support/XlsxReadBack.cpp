/*
 * Unpacks a workbook held in memory and turns its first worksheet into plain values a test can
 * compare. Shared strings and styles are read first, because cells refer to both by index. Numbers
 * that do not parse are listed in the sheet's unreadable entries and do not stop the reading.
 */
#include "support/XlsxReadBack.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <optional>

namespace vf::test {

namespace {

// A number as the format writes it: "C" digits, a decimal point, an exponent.
std::optional<double> xmlNumber(QStringView text)
{
    // Parses in the C locale whatever the default locale is, so "12.5" is read and "12,5" gives
    // nullopt.
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QByteArray part(const QString& file, const QString& name)
{
    QProcess unzip;
    // Needs the unzip program on the path; -p sends the member's bytes to standard output. With no
    // output, the reader's loop ends at once and its collection stays empty.
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), file, name });
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

} // namespace

Sheet readBack(const QByteArray& xlsx)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(xlsx);
    // Closed so that the bytes are on disk before unzip, a separate process, reads them.
    f.close();

    Sheet sheet;
    QStringList shared;
    QXmlStreamReader ss(part(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();

    // Format 14 is built into the format and has no numFmt element, so it is seeded here.
    QMap<int, QString> numFmts = { { 14, QStringLiteral("d/m/yyyy") } };
    QList<int> xfFormats;
    QXmlStreamReader st(part(file, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        const auto token = st.readNext();
        if (token == QXmlStreamReader::StartElement && st.name() == QLatin1String("numFmt"))
            numFmts[st.attributes().value(QLatin1String("numFmtId")).toInt()]
                = st.attributes().value(QLatin1String("formatCode")).toString();
        // The xf elements of cellStyleXfs must stay out: a cell's style index counts only those
        // inside cellXfs.
        if (st.name() == QLatin1String("cellXfs"))
            inCellXfs = token == QXmlStreamReader::StartElement;
        if (inCellXfs && token == QXmlStreamReader::StartElement && st.name() == QLatin1String("xf"))
            xfFormats << st.attributes().value(QLatin1String("numFmtId")).toInt();
    }

    QXmlStreamReader wb(part(file, QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet"))
            sheet.name = wb.attributes().value(QLatin1String("name")).toString();

    QXmlStreamReader x(part(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    int style = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Reports the bad text with its place and carries on with 0.
        const auto number = [&](QStringView text, const QString& where) -> double {
            const std::optional<double> v = xmlNumber(text);
            if (!v)
                sheet.unreadable << where + QStringLiteral(": ") + text.toString();
            return v.value_or(0);
        };
        if (x.name() == QLatin1String("col")) {
            const int from = x.attributes().value(QLatin1String("min")).toInt();
            sheet.widths[from]
                = number(x.attributes().value(QLatin1String("width")), QStringLiteral("width %1").arg(from));
        } else if (x.name() == QLatin1String("pageMargins")) {
            for (const QXmlStreamAttribute& a : x.attributes())
                sheet.margins[a.name().toString()] = number(a.value(), a.name().toString());
        } else if (x.name() == QLatin1String("sheetFormatPr") || x.name() == QLatin1String("row")) {
            // Heights are only checked for being readable; their values are not kept.
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == QLatin1String("defaultRowHeight") || a.name() == QLatin1String("ht"))
                    number(a.value(), x.name().toString() + QLatin1Char(' ') + a.name().toString());
        } else if (x.name() == QLatin1String("c")) {
            // Remembered until the v element that follows; a cell without one gets no entry. A
            // missing style reads as 0, the first xf.
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
            style = x.attributes().value(QLatin1String("s")).toInt();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            SheetCell c;
            c.type = type.isEmpty() ? QStringLiteral("n") : type;
            // With type "s" the text is an index: 2 picks the third shared string, and one out of
            // range gives an empty string.
            c.value = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            if (c.type == QLatin1String("n") && !xmlNumber(v))
                sheet.unreadable << ref + QStringLiteral(": ") + v;
            // Style 1 with xfFormats {0, 14} gives format 14, "d/m/yyyy"; an id without a known
            // code gives an empty string.
            c.format = style < xfFormats.size() ? numFmts.value(xfFormats[style]) : QString();
            sheet.cells[ref] = c;
        }
    }
    return sheet;
}

} // namespace vf::test
