#pragma once

#include "core/print/PrintBackend.h"

#include <QString>

#include <vector>

// How the printers lay texts into columns. A printout cannot be widened afterwards, so
// a text wraps at its spaces instead of being cut, a number or a single word is never
// broken (its column is widened instead, see fitColumnWidths), and only what still does
// not fit is cut, with an ellipsis mark beside it and the whole text kept underneath.
namespace vf::print {

struct FittedLine {
    QString text;
    double width = 0;
    double height = 0;
    bool cut = false; // wider than the column
};

struct FittedText {
    std::vector<FittedLine> lines;
    double height = 0; // of all the lines
    bool cut() const;
};

// Digits with separators, a sign, brackets, a currency or a percent sign.
bool isNumberText(const QString& text);

// The text in lines no wider than width: each line break starts a line, a line that
// does not fit wraps at its spaces (the leading ones stay with the first word), and a
// number or a word wider than width stays whole on a line of its own, marked cut.
// An empty text is one empty line, as high as the font.
FittedText fitText(PrintBackend& backend, const Font& font, const QString& text, double width);

// The least width that holds the text uncut: a number whole, any other text its
// widest word.
double unbreakableWidth(PrintBackend& backend, const Font& font, const QString& text);

// Widens every column narrower than it needs, first from the room the columns leave
// free on the page and then from the columns wider than they need, in proportion.
// When the page cannot hold every column's need, the room there is is shared in
// proportion to the shortfalls and those columns' texts are cut.
std::vector<double> fitColumnWidths(std::vector<double> widths, const std::vector<double>& needed, double pageWidth);

// Widens the columns narrower than their texts on one line (`whole`) with the spare width of the
// columns wider than theirs and than `keep` (their captions on one line, say), the smallest
// shortfalls first, so that as few texts as can wrap; the table keeps its width.
std::vector<double> shareSpareWidth(
    std::vector<double> widths, const std::vector<double>& whole, const std::vector<double>& keep = {});

} // namespace vf::print
