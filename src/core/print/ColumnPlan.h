#pragma once

#include <vector>

// How every table printout places its columns across the paper. Columns print at the
// printout's font while they fit the page's width; when they do not, the fonts get smaller,
// never below a least size (7 pt); and when even that does not hold them, the columns go
// on in bands on the following pages, each band with the row headings (the leading columns)
// again. A plan with fewer bands fits better; then the one with the larger font; then the one
// whose texts need not wrap.
namespace vf::print {

inline constexpr double kLeastFontPoints = 7.0;

// One column as the printout measures it at its own font size.
struct PlanColumn {
    double need = 0; // the least text width that prints its texts uncut: the widest number or word
    double whole = 0; // the text width that prints each of its texts on one line
    double pad = 0; // room beside the text, the same at any font size
};

struct ColumnPlan {
    // Of every font size of the printout (1: as designed).
    double scale = 1;
    // The columns of each band, in order: the row headings, then the band's own columns.
    std::vector<std::vector<int>> bands;
    // Every text of the columns fits on one line at the scale.
    bool fitsWhole = false;
    // The leading columns repeated on every band, and whether they keep their texts on one line.
    int headings = 0;
    bool headingsWhole = false;
    // Every column is as wide as its texts on one line (a printout that does not fit as it is).
    bool allWhole = false;
};

// The plan for columns on a page `width` wide, measured at the printout's font. `headings` leading
// columns are repeated on every band (fewer when they would take more than half the width), with
// their texts on one line when that fits in half the width. A printout that does not fit as it
// is keeps all its texts on one line when that takes no more bands.
// `leastScale` is the smallest scale allowed (7 pt over the printout's font size; 1: none).
ColumnPlan planColumns(const std::vector<PlanColumn>& columns, int headings, double width, double leastScale);

// Whether a fits the paper better than b: fewer bands, then larger fonts, then no wrapping.
bool fitsBetter(const ColumnPlan& a, const ColumnPlan& b);

// The scale that keeps fonts of `points` from going below the least size.
double leastScaleFor(double points);

} // namespace vf::print
