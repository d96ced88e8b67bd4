/*
 * Builds .xlsx workbooks from a grid table or a recordset with libxlsxwriter and delivers the
 * finished bytes to a QIODevice. Both layouts go through writeWorkbook, which switches to the C
 * number locale, opens a one-sheet workbook in a temporary folder, hands a SheetWriter to the
 * layout's fill function, sets the column widths and only then copies the file out. A failed cell
 * write does not stop the filling: the SheetWriter keeps the first error and writeWorkbook asks
 * for it at the end. The outer functions add the destination, a chosen path or a temporary file,
 * and the messages to the user.
 */
#include "core/export/SpreadsheetExport.h"

#include "core/db/OleDate.h"
#include "core/db/Recordset.h"
#include "core/format/VbFormat.h"
#include "core/grid/ValueKey.h"
#include "core/services/Services.h"
#include "core/services/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <locale.h>
#include <vector>

namespace vf::spreadsheet {

namespace {

const QString kDefaultSheet = QStringLiteral("Hoja1");

// Column width limits, in characters.
constexpr double kMinWidth = 8.43;
constexpr double kMaxWidth = 80.0;

// One workbook written in a private temporary folder, then copied to the device.
class Workbook {
public:
    // A failure here leaves m_book null instead of throwing; addSheet turns that into an error
    // text, so it has to be called before anything else is written.
    Workbook()
        : m_tmp(QFile::encodeName(m_dir.path()))
        , m_file(QFile::encodeName(m_dir.filePath(QStringLiteral("book.xlsx"))))
    {
        if (!m_dir.isValid())
            return;
        // Zeroed options keep the library's defaults; only the folder for its own scratch files is
        // changed, to the private one.
        lxw_workbook_options options {};
        options.tmpdir = m_tmp.data();
        m_book = workbook_new_opt(m_file.constData(), &options);
        if (m_book) {
            m_date = workbook_add_format(m_book);
            format_set_num_format(m_date, "dd/mm/yyyy");
            m_dateTime = workbook_add_format(m_book);
            format_set_num_format(m_dateTime, "dd/mm/yyyy hh:mm:ss");
            m_time = workbook_add_format(m_book);
            format_set_num_format(m_time, "hh:mm:ss");
        }
    }

    ~Workbook()
    {
        // Reached with an open book only when finish was not called, as after a failed cell.
        // Closing frees the library's memory, and the folder still exists because members are
        // destroyed after this body.
        if (m_book)
            workbook_close(m_book);
    }

    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Gives a sheet owned by the workbook, so the caller must not free it nor use it after finish.
    // On null, *error is filled; error itself must not be null.
    lxw_worksheet* addSheet(const QString& name, QString* error)
    {
        if (!m_book) {
            *error = QStringLiteral("No se pudo crear el libro en la carpeta temporal.");
            return nullptr;
        }
        const QByteArray n = name.toUtf8();
        // Checked apart from the adding because workbook_add_worksheet only gives null, while this
        // code says why: too long (over 31 characters), a forbidden character, or a name already
        // used.
        const lxw_error check = workbook_validate_sheet_name(m_book, n.constData());
        if (check != LXW_NO_ERROR) {
            *error = QStringLiteral("Nombre de hoja no válido \"%1\": %2")
                         .arg(name, QString::fromUtf8(lxw_strerror(check)));
            return nullptr;
        }
        lxw_worksheet* ws = workbook_add_worksheet(m_book, n.constData());
        if (!ws)
            *error = QStringLiteral("No se pudo agregar la hoja \"%1\".").arg(name);
        return ws;
    }

    // A cell format showing numbers in a Format pattern ("#,##0.00"): the spreadsheet's format
    // codes write it alike. Null (general) for no pattern.
    lxw_format* numberFormat(const QString& pattern)
    {
        if (pattern.isEmpty() || !m_book)
            return nullptr;
        // The hash keeps one format per pattern, so thousands of cells share it instead of each
        // adding a format to the book. A pattern seen for the first time gets a null entry, filled
        // through the reference.
        lxw_format*& f = m_numbers[pattern];
        if (!f) {
            f = workbook_add_format(m_book);
            format_set_num_format(f, pattern.toUtf8().constData());
        }
        return f;
    }

    lxw_format* date() const { return m_date; }
    lxw_format* dateTime() const { return m_dateTime; }
    lxw_format* time() const { return m_time; }

    // Closing is what writes the .xlsx, so the file can be read only afterwards. To be called
    // once, after the last cell; nothing reaches the device if the closing fails.
    bool finish(QIODevice& out, QString* error)
    {
        const lxw_error e = workbook_close(m_book);
        // workbook_close frees the book even when it reports an error; without this reset the
        // destructor would close it a second time.
        m_book = nullptr;
        if (e != LXW_NO_ERROR) {
            *error = QString::fromUtf8(lxw_strerror(e));
            return false;
        }
        QFile f(QFile::decodeName(m_file));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = f.errorString();
            return false;
        }
        const QByteArray bytes = f.readAll();
        if (out.write(bytes) != bytes.size()) {
            *error = out.errorString();
            return false;
        }
        return true;
    }

private:
    // Must stay declared before m_tmp and m_file: the constructor builds both from this folder's
    // path, and members are initialised in the order of declaration.
    QTemporaryDir m_dir;
    QByteArray m_tmp;
    QByteArray m_file;
    lxw_workbook* m_book = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    lxw_format* m_time = nullptr;
    // The formats belong to the workbook, which frees them on closing; the pointers here and above
    // are dead after finish.
    QHash<QString, lxw_format*> m_numbers;
};

// Writes cells (rows and columns counted from 0) and keeps each column's
// widest content for the widths set at the end.
class SheetWriter {
public:
    SheetWriter(Workbook& book, lxw_worksheet* ws)
        : m_book(book)
        , m_ws(ws)
    { }

    // While false, cells are written but leave the column widths alone. The layouts switch it off
    // for long captions and must switch it back on for the table's cells.
    bool measuring = true;

    // An empty text writes no cell at all and does not count for the width.
    void text(int row, int col, const QString& s)
    {
        if (s.isEmpty())
            return;
        check(worksheet_write_string(m_ws, lxw_row_t(row), lxw_col_t(col), s.toUtf8().constData(), nullptr));
        measure(col, s.size());
    }

    // The width cannot be taken from the value, so the caller passes the length of the text it
    // expects to be shown.
    void number(int row, int col, double v, qsizetype shownChars, const QString& pattern = {})
    {
        check(worksheet_write_number(m_ws, lxw_row_t(row), lxw_col_t(col), v, m_book.numberFormat(pattern)));
        measure(col, shownChars);
    }

    void boolean(int row, int col, bool v)
    {
        check(worksheet_write_boolean(m_ws, lxw_row_t(row), lxw_col_t(col), v ? 1 : 0, nullptr));
        measure(col, 5);
    }

    // A date, with its time when it has one.
    void dateTime(int row, int col, const QDateTime& dt)
    {
        const QDate d = dt.date();
        const QTime t = dt.time();
        // Midnight counts as no time: 15/03/2024 00:00:00 is written as the plain date 15/03/2024.
        const bool withTime = t.isValid() && t != QTime(0, 0);
        // An invalid date also comes here, as its year is 0; its toString is empty, so text()
        // leaves the cell blank.
        if (d.year() < 1900) { // before the spreadsheet's calendar
            text(
                row, col, dt.toString(withTime ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy")));
            return;
        }
        lxw_datetime x { d.year(), d.month(), d.day(), withTime ? t.hour() : 0, withTime ? t.minute() : 0,
            withTime ? t.second() : 0.0 };
        check(worksheet_write_datetime(
            m_ws, lxw_row_t(row), lxw_col_t(col), &x, withTime ? m_book.dateTime() : m_book.date()));
        // The lengths of "dd/mm/yyyy hh:mm:ss" and "dd/mm/yyyy".
        measure(col, withTime ? 19 : 10);
    }

    void time(int row, int col, const QTime& t)
    {
        // A spreadsheet holds a time as a fraction of the day: 06:00 is 21600 seconds, and 21600 /
        // 86400 gives 0.25.
        const double fraction = (t.msecsSinceStartOfDay() / 1000.0) / 86400.0;
        check(worksheet_write_number(m_ws, lxw_row_t(row), lxw_col_t(col), fraction, m_book.time()));
        measure(col, 8);
    }

    // Call it after the last cell, when the widest contents are known. Columns past the last
    // measured one keep the default width.
    void fitColumns()
    {
        for (size_t c = 0; c < m_widths.size(); ++c) {
            // Two characters of margin, then the limits: 10 characters give 12, 3 give 5 and rise
            // to 8.43, 100 give 102 and drop to 80.
            const double w = std::clamp(double(m_widths[c]) + 2.0, kMinWidth, kMaxWidth);
            check(worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), w, nullptr));
        }
    }

    bool ok(QString* error) const
    {
        if (m_error == LXW_NO_ERROR)
            return true;
        *error = QString::fromUtf8(lxw_strerror(m_error));
        return false;
    }

private:
    // Keeps the first error only, since a later one may be just its consequence; ok() reads it
    // once everything is written.
    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = e;
    }

    void measure(int col, qsizetype chars)
    {
        if (!measuring)
            return;
        // Columns can arrive in any order; those skipped start at 0 and end up with the minimum
        // width.
        if (size_t(col) >= m_widths.size())
            m_widths.resize(size_t(col) + 1, 0);
        m_widths[size_t(col)] = std::max(m_widths[size_t(col)], chars);
    }

    Workbook& m_book;
    lxw_worksheet* m_ws;
    std::vector<qsizetype> m_widths;
    lxw_error m_error = LXW_NO_ERROR;
};

// A grid cell as the spreadsheet should hold it: by its typed value, so a text such as
// "00123" or "1e5" stays text; numbers take the column's number format.
void writeGridCell(SheetWriter& w, int row, int col, const QVariant& value, const QString& text, const QString& pattern)
{
    // With no typed value the grid's own text is used, so whatever it shows for an empty value
    // also appears in the sheet.
    if (!value.isValid() || value.isNull()) {
        w.text(row, col, text);
        return;
    }
    // Numbers are taken out before the switch, so a type that isNumberValue accepts never reaches
    // the cases below. The shown text gives only the width, not the value.
    if (grid::isNumberValue(value)) {
        w.number(row, col, value.toDouble(), text.size(), pattern);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        w.boolean(row, col, value.toBool());
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        w.dateTime(row, col, value.toDateTime());
        return;
    case QMetaType::QTime:
        w.time(row, col, value.toTime());
        return;
    default:
        w.text(row, col, text);
        return;
    }
}

// The field's declared kind decides the cell; the type of the stored value matters only when the
// kind is Unknown. Nulls leave the cell blank.
void writeField(SheetWriter& w, int row, int col, const db::Value& v, db::FieldKind kind)
{
    if (v.isNull())
        return;
    const QVariant& raw = v.variant();
    const int type = raw.typeId();
    switch (kind) {
    case db::FieldKind::Date:
        w.dateTime(row, col, v.toDateTime());
        return;
    case db::FieldKind::YesNo:
        w.boolean(row, col, v.toBool());
        return;
    case db::FieldKind::Integer:
    case db::FieldKind::Real:
    case db::FieldKind::Currency: {
        const double d = v.toDouble();
        // Written in the general format. Fifteen significant digits give a realistic width: 0.1 +
        // 0.2 measures 3 characters, as "0.3", and not the 19 of its full expansion.
        w.number(row, col, d, QString::number(d, 'g', 15).size());
        return;
    }
    case db::FieldKind::Blob:
        // Binary content is not exported; this fixed text marks that the field holds some.
        w.text(row, col, QStringLiteral("Array Field"));
        return;
    case db::FieldKind::Text:
        w.text(row, col, v.toString());
        return;
    case db::FieldKind::Unknown:
        break;
    }
    // Kinds that the switch above does not return from are judged here by the value's runtime
    // type; types not listed are written as text.
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double d = raw.toDouble();
        w.number(row, col, d, QString::number(d, 'g', 15).size());
        return;
    }
    case QMetaType::Bool:
        w.boolean(row, col, raw.toBool());
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        w.dateTime(row, col, raw.toDateTime());
        return;
    case QMetaType::QByteArray:
        w.text(row, col, QStringLiteral("Array Field"));
        return;
    default:
        w.text(row, col, v.toString());
        return;
    }
}

// The writer prints numbers (cells, widths, margins) with the C library under the thread's
// LC_NUMERIC, which the application object takes from the environment: "0,7" under es_AR makes a
// file no spreadsheet program reads. The workbook is written under the C numbers.
class CNumbers {
public:
    // Starts from a copy of the global locale and replaces only its numeric part. uselocale acts
    // on the calling thread alone, so the workbook must be filled and closed on the thread that
    // made this object.
    CNumbers()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE)))
        , m_previous(m_c ? uselocale(m_c) : nullptr)
    { }
    ~CNumbers()
    {
        if (!m_c)
            return;
        // The previous locale goes back first: a locale still in use by the thread must not be
        // freed.
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t m_c;
    locale_t m_previous;
};

bool writeWorkbook(
    const QString& sheetName, QIODevice& out, QString* error, const std::function<void(SheetWriter&)>& fill)
{
    // Callers may pass a null error; from here on the code can write to err without testing.
    QString ignored;
    QString& err = error ? *error : ignored;
    // Declared before the book so that it is destroyed after it: the Workbook destructor may still
    // close the file, and that has to print its numbers under the C locale too.
    const CNumbers numbers;
    Workbook book;
    lxw_worksheet* ws = book.addSheet(sheetName, &err);
    if (!ws)
        return false;
    SheetWriter w(book, ws);
    fill(w);
    w.fitColumns();
    // After a failed cell finish is skipped, so the device receives nothing and the destructor
    // disposes of the book.
    return w.ok(&err) && book.finish(out, &err);
}

QString startFolder()
{
    const QString f = session().dataFolder;
    return f.isEmpty() ? QCoreApplication::applicationDirPath() : f;
}

} // namespace

bool Planilla_Reporte(const grid::ExportTable& table, QIODevice& out, QString* error)
{
    return writeWorkbook(kDefaultSheet, out, error, [&](SheetWriter& w) {
        // The captions fix the number of columns: longer rows are cut to it and shorter ones leave
        // their last cells blank.
        const int cols = int(table.captions.size());
        for (int c = 0; c < cols; ++c)
            w.text(0, c, table.captions.at(c).toUpper());
        int row = 1;
        for (const grid::ExportRow& r : table.rows) {
            if (r.isGroup) {
                // A group caption spans the line: it does not widen the first column.
                w.measuring = false;
                w.text(row, 0, r.groupCaption);
                w.measuring = true;
            } else {
                const int n = std::min(cols, int(r.texts.size()));
                for (int c = 0; c < n; ++c) {
                    const size_t i = size_t(c);
                    // The values and formats may be shorter than the texts; a missing value makes
                    // writeGridCell fall back to the text, a missing format means the general one.
                    writeGridCell(w, row, c, i < r.values.size() ? r.values[i] : QVariant(), r.texts[i],
                        i < table.numberFormats.size() ? table.numberFormats[i] : QString());
                }
            }
            ++row;
        }
        // The footer line under the rows, as the grid shows it ("TOTAL GENERAL" and the totals).
        if (table.footer) {
            const grid::ExportRow& f = *table.footer;
            for (int c = 0; c < std::min(cols, int(f.texts.size())); ++c) {
                const size_t i = size_t(c);
                // Here row is already the line after the last one written, and the formats are the
                // footer's own, not those of the columns.
                writeGridCell(w, row, c, i < f.values.size() ? f.values[i] : QVariant(), f.texts[i],
                    i < table.footerFormats.size() ? table.footerFormats[i] : QString());
            }
        }
    });
}

bool Planilla_Recordset(const db::Recordset& rs, const QString& sheetName, const QString& title, const QString& second,
    const QString& third, QIODevice& out, QString* error)
{
    return writeWorkbook(sheetName, out, error, [&](SheetWriter& w) {
        // The title block does not size the columns of the table below it.
        w.measuring = false;
        // Each layout uses one of the two texts: third only without a title, second only with one.
        if (title.isEmpty()) {
            w.text(1, 0, QStringLiteral("Consumo Totalizado ") + third);
        } else {
            w.text(0, 0, title);
            w.text(1, 0, second);
        }
        w.measuring = true;
        const int fields = rs.fieldCount();
        for (int c = 0; c < fields; ++c)
            w.text(3, c, rs.fieldName(c).toUpper());
        int row = 4;
        // Rows are read by index, so the recordset's position does not move. A negative position
        // starts at row 0; one at or past the end leaves the captions alone.
        for (int r = std::max(0, rs.position()); r < rs.rowCount(); ++r, ++row) {
            const db::Row& values = rs.row(r);
            for (int c = 0; c < fields && c < int(values.size()); ++c)
                writeField(w, row, c, values[size_t(c)], rs.fieldKind(c));
        }
    });
}

bool ExportarReport_Excel(const QString& path, const grid::ExportTable& table)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a file already at
    // the path survives any failure before that.
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        critical(file.errorString());
        return false;
    }
    if (!Planilla_Reporte(table, file, &error)) {
        file.cancelWriting();
        critical(error);
        return false;
    }
    if (!file.commit()) {
        critical(file.errorString());
        return false;
    }
    return true;
}

QString Exportar_Excel(const db::Recordset& rs, const QString& sheetName, const QString& title, const QString& second,
    const QString& third)
{
    // Characters that file names cannot hold on common systems, and control characters, become
    // hyphens: "Ventas 1/2" gives "Ventas 1-2".
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    QString base = title.trimmed();
    base.replace(unsafe, QStringLiteral("-"));
    if (base.isEmpty())
        base = QStringLiteral("Planilla");
    // The six X become random characters, so exporting the same title again does not overwrite a
    // planilla that is still open.
    QTemporaryFile file(QDir::temp().filePath(base + QStringLiteral("-XXXXXX.xlsx")));
    // The file must outlive this object, as the desktop program reads it after the function
    // returns.
    file.setAutoRemove(false);
    QString error;
    if (!file.open()) {
        critical(file.errorString(), QStringLiteral("Error"));
        return {};
    }
    const QString path = file.fileName();
    if (!Planilla_Recordset(rs, sheetName, title, second, third, file, &error)) {
        file.remove();
        critical(error, QStringLiteral("Error"));
        return {};
    }
    // Closing flushes what is still buffered, so the other program finds the whole workbook.
    file.close();
    // Failing to open is not a failed export: the message tells where the file is and the path is
    // returned all the same.
    if (!services().desktop->open(path)) {
        critical(QStringLiteral("No se pudo abrir la planilla con el programa de planillas de cálculo. "
                                "Quedó guardada en ")
                + QDir::toNativeSeparators(path),
            QStringLiteral("Error"));
    }
    return path;
}

QString fileFilter()
{
    return QStringLiteral("Archivos XLSX (*.xlsx)");
}

QString withWorkbookSuffix(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return path;
    // One letter completes the old extension: "a.xls" gives "a.xlsx". Any other ending is kept as
    // part of the name, so "informe.2024" gives "informe.2024.xlsx".
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return path + QLatin1Char('x');
    return path + QStringLiteral(".xlsx");
}

QString askExportFile(const QString& defaultFileName)
{
    // Without a name the dialog opens on the folder alone.
    const QString start
        = defaultFileName.isEmpty() ? startFolder() : QDir(startFolder()).filePath(withWorkbookSuffix(defaultFileName));
    const QString file
        = services().files->saveFile(QStringLiteral("Seleccione la carpeta de destino"), start, fileFilter());
    // The suffix is applied again because the user can type another name in the dialog; a
    // cancelled dialog must stay empty and not become ".xlsx".
    return file.isEmpty() ? QString() : withWorkbookSuffix(file);
}

void confirmExport(const QString& file)
{
    msgBox(QStringLiteral(" Datos exportados en ") + file, MsgIcon::Information);
}

bool exportGridWithDialog(const grid::ExportTable& table, const QString& defaultFileName)
{
    const QString file = askExportFile(defaultFileName);
    // ExportarReport_Excel has already shown its error, so nothing more is said here.
    if (file.isEmpty() || !ExportarReport_Excel(file, table))
        return false;
    confirmExport(file);
    return true;
}

} // namespace vf::spreadsheet
