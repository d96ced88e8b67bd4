/*
 * Copies what the grid shows into plain lists, so an exporter can work without the model.
 * toExportTable settles the columns first; captions, formats, cell texts, values and footer
 * entries then follow that one list, so an index means the same column in each. Footer texts go
 * through footerCell, which also tries to read them as numbers.
 */
#include "core/grid/GridExport.h"

#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

namespace vf::grid {

namespace {

// A footer as shown: "TOTAL GENERAL", or a total such as "1.234,50" (a number in the pattern
// of its decimals).
void footerCell(ExportRow& out, QString& pattern, const QString& text)
{
    const QChar decimal = fmt::separators().decimal;
    const qsizetype point = text.indexOf(decimal);
    const std::optional<double> n
        = fmt::readTypedNumber(text, point >= 0 ? fmt::NumberKind::Decimal : fmt::NumberKind::Whole);
    out.texts.push_back(text);
    out.values.push_back(n ? QVariant(*n) : QVariant());
    pattern.clear();
    if (n) {
        // With a decimal comma, "1.234,50" has its comma at 5 and 8 characters, so 8 - 5 - 1 = 2
        // decimals and the pattern "#,##0.00".
        const qsizetype decimals = point >= 0 ? text.size() - point - 1 : 0;
        pattern = QStringLiteral("#,##0") + (decimals > 0 ? QStringLiteral(".") + QString(decimals, u'0') : QString());
    }
}

} // namespace

ExportTable toExportTable(const GridModel& grid)
{
    ExportTable t;
    std::vector<const Column*> cols;
    for (const Column* c : grid.shownColumns()) {
        if (!c->isButtonColumn()) {
            cols.push_back(c);
            t.captions << c->caption();
            t.numberFormats.push_back(c->numberFormat());
        }
    }
    const int n = grid.rowCount();
    t.rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Row* row = grid.row(i);
        ExportRow out;
        if (row->isGroupRow()) {
            out.isGroup = true;
            out.groupCaption = row->groupCaption();
        } else {
            const Record* r = row->record();
            out.texts.reserve(cols.size());
            out.values.reserve(cols.size());
            for (const Column* c : cols) {
                // A record may have no cell here, which counts as shown. Hidden text still adds an
                // empty entry, keeping the lists in step with the columns.
                const Cell* cell = r->cellAt(c->item());
                const bool shown = !cell || !cell->isTextHidden();
                out.texts.push_back(shown ? r->text(c->item()) : QString());
                out.values.push_back(shown ? r->value(c->item()) : QVariant());
            }
        }
        t.rows.push_back(std::move(out));
    }
    if (grid.isFooterVisible()) {
        ExportRow f;
        t.footerFormats.resize(cols.size());
        for (size_t i = 0; i < cols.size(); ++i)
            footerCell(f, t.footerFormats[i], cols[i]->footerText());
        t.footer = std::move(f);
    }
    return t;
}

} // namespace vf::grid
