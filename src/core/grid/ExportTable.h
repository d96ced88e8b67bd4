#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// What a shown grid hands to the exporters (spreadsheet, text): the visible
// columns in their display order and the rows in display order.
namespace vf::grid {

struct ExportRow {
    bool isGroup = false;
    QString groupCaption; // group rows: the caption shown
    std::vector<QString> texts; // data rows: the display text of each exported column
    std::vector<QVariant> values; // data rows: the typed value of each exported column
};

struct ExportTable {
    QStringList captions; // visible, non-button columns in display order
    std::vector<QString> numberFormats; // per column: the Format pattern of its numbers, "" for none
    std::vector<ExportRow> rows;
    // The footer line when the grid shows one: its texts, and as numbers those that read as
    // numbers, each with the pattern of its decimals.
    std::optional<ExportRow> footer;
    std::vector<QString> footerFormats;
};

} // namespace vf::grid
