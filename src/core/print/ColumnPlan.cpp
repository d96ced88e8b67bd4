#include "core/print/ColumnPlan.h"

#include <algorithm>
#include <numeric>

namespace vf::print {

namespace {

// Texts measured at one size take a hair more or less room at another.
constexpr double kSlack = 1.02;

double widthAt(const PlanColumn& c, double text, double scale)
{
    return c.pad + (scale < 1 ? text * scale * kSlack : text);
}

double needAt(const PlanColumn& c, double scale)
{
    return widthAt(c, c.need, scale);
}

// Bands of the columns after the headings, each holding what `room` allows and at least one.
std::vector<std::vector<int>> bandsAt(
    const std::vector<PlanColumn>& c, int headings, double width, double scale, double room = -1)
{
    const int n = int(c.size());
    double total = 0;
    for (const PlanColumn& p : c)
        total += needAt(p, scale);
    std::vector<int> all(static_cast<size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    if (total <= width || n <= headings)
        return { all };
    double head = 0;
    for (int i = 0; i < headings; ++i)
        head += needAt(c[size_t(i)], scale);
    if (room < 0)
        room = width - head;
    std::vector<std::vector<int>> bands;
    for (int i = headings; i < n;) {
        std::vector<int> band(all.begin(), all.begin() + headings);
        double used = 0;
        // Each band takes at least one column of its own.
        do {
            used += needAt(c[size_t(i)], scale);
            band.push_back(i++);
        } while (i < n && used + needAt(c[size_t(i)], scale) <= room);
        bands.push_back(std::move(band));
    }
    return bands;
}

} // namespace

double leastScaleFor(double points)
{
    return points > kLeastFontPoints ? kLeastFontPoints / points : 1.0;
}

ColumnPlan planColumns(const std::vector<PlanColumn>& given, int headings, double width, double leastScale)
{
    ColumnPlan plan;
    const int n = int(given.size());
    leastScale = std::clamp(leastScale, 0.1, 1.0);
    int h = std::clamp(headings, 0, n);
    auto headWidth = [&](int k, bool whole) {
        double w = 0;
        for (int i = 0; i < k; ++i)
            w += given[size_t(i)].pad
                + (whole ? std::max(given[size_t(i)].whole, given[size_t(i)].need) : given[size_t(i)].need);
        return w;
    };
    while (h > 0 && headWidth(h, false) > width / 2)
        --h;
    plan.headings = h;

    std::vector<PlanColumn> columns = given;
    const size_t fewest = bandsAt(columns, h, width, leastScale).size();
    double scale = 1;
    if (bandsAt(columns, h, width, 1).size() > 1) {
        // A printout that does not fit as it is keeps its texts on one line where that costs no
        // band: all of them, or the row headings, printed on every band.
        auto oneLine = [&](int upTo) {
            std::vector<PlanColumn> c = given;
            for (int i = 0; i < upTo; ++i)
                c[size_t(i)].need = std::max(c[size_t(i)].whole, c[size_t(i)].need);
            return c;
        };
        if (std::vector<PlanColumn> all = oneLine(n); bandsAt(all, h, width, leastScale).size() == fewest) {
            columns = std::move(all);
            plan.allWhole = plan.headingsWhole = true;
        } else if (std::vector<PlanColumn> heads = oneLine(h);
                   headWidth(h, true) <= width / 2 && bandsAt(heads, h, width, leastScale).size() == fewest) {
            columns = std::move(heads);
            plan.headingsWhole = true;
        }
        // The fewest bands the least font allows, at the largest font that keeps them that few.
        if (bandsAt(columns, h, width, 1).size() > fewest) {
            double lo = leastScale, hi = 1;
            for (int i = 0; i < 24; ++i) {
                const double mid = (lo + hi) / 2;
                (bandsAt(columns, h, width, mid).size() > fewest ? hi : lo) = mid;
            }
            scale = lo;
        }
    }
    plan.scale = scale;
    plan.bands = bandsAt(columns, h, width, scale);
    if (plan.bands.size() > 1) {
        // As many bands, evened out: the least room per band that keeps them that few, so that
        // every band keeps some width for its texts.
        double head = 0;
        for (int i = 0; i < h; ++i)
            head += needAt(columns[size_t(i)], scale);
        double lo = 0, hi = width - head;
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2;
            (bandsAt(columns, h, width, scale, mid).size() > plan.bands.size() ? lo : hi) = mid;
        }
        plan.bands = bandsAt(columns, h, width, scale, hi);
    }
    plan.fitsWhole = std::all_of(plan.bands.begin(), plan.bands.end(), [&](const std::vector<int>& band) {
        double w = 0;
        for (const int i : band)
            w += widthAt(given[size_t(i)], std::max(given[size_t(i)].whole, given[size_t(i)].need), scale);
        return w <= width;
    });
    return plan;
}

bool fitsBetter(const ColumnPlan& a, const ColumnPlan& b)
{
    if (a.bands.size() != b.bands.size())
        return a.bands.size() < b.bands.size();
    if (a.scale != b.scale)
        return a.scale > b.scale;
    return a.fitsWhole && !b.fitsWhole;
}

} // namespace vf::print
