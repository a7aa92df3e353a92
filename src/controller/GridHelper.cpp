/*
 * Turns a rectangle and a cell count into a cell size and gaps, once, in make; the position
 * lookups then only multiply and add. Input that fails validation yields no helper, so the
 * divisions by one less than a count never meet zero.
 */
#include "controller/GridHelper.hpp"

#include <cmath>

namespace iq {

namespace {

bool wholeAtLeastTwo(double n) { return std::isfinite(n) && n >= 2 && std::floor(n) == n; }

}  // namespace

std::optional<GridHelper> GridHelper::make(const std::vector<double>& rect, double rows,
                                           double columns, double percent, double gutter,
                                           bool squareRows) {
    if (rect.size() != 4) return std::nullopt;
    for (double v : rect)
        if (!std::isfinite(v)) return std::nullopt;
    const double x1 = rect[0], y1 = rect[1], x2 = rect[2], y2 = rect[3];
    // Written as negated comparisons; an empty or reversed rectangle is refused.
    if (!(x2 > x1) || !(y2 > y1)) return std::nullopt;
    if (!wholeAtLeastTwo(rows) || !wholeAtLeastTwo(columns)) return std::nullopt;
    if (!std::isfinite(percent) || !(percent > 0) || !(percent < 100)) return std::nullopt;
    if (!std::isfinite(gutter)) return std::nullopt;

    GridHelper g;
    g.x1_ = x1;
    g.y1_ = y1;
    g.gutter_ = gutter;
    g.rows_ = static_cast<int>(rows);
    g.columns_ = static_cast<int>(columns);
    const double width = x2 - x1, height = y2 - y1;
    const double pitch = (width - 2 * gutter) / columns;
    g.cell_ = pitch * percent / 100;
    // The unused share of all the pitches is spread over one gap fewer than there are columns.
    // Width 342, gutter 60, 4 columns at 92 percent: pitch 55.5, cell 51.06, gap 5.92, and four
    // cells plus three gaps fill 222.
    g.gap_ = pitch * (1 - percent / 100) * columns / (columns - 1);
    // With squareRows the rows spread over the height; otherwise they reuse the column gap and the
    // height does not affect spacing.
    g.rowGap_ = squareRows ? ((height - 2 * gutter) / rows - g.cell_) * rows / (rows - 1) : g.gap_;
    return g;
}

double GridHelper::x(int column) const { return x1_ + gutter_ + (column - 1) * (cell_ + gap_); }

double GridHelper::y(int row) const { return y1_ + gutter_ + (row - 1) * (cell_ + rowGap_); }

std::optional<double> GridHelper::get(const std::string& key, std::optional<int> index) const {
    if (key == "x") return index ? std::optional<double>(x(*index)) : std::nullopt;
    if (key == "y") return index ? std::optional<double>(y(*index)) : std::nullopt;
    if (key == "grid") return cell_;
    if (key == "rows") return rows_;
    if (key == "columns") return columns_;
    return std::nullopt;
}

}  // namespace iq
