// Lays a grid of square cells over a rectangle: the cells take a share of each column's pitch,
// the gaps between them the rest, with a margin (gutter) all round.
//
//   auto grid = GridHelper::make({0, 0, 342, 342}, 4, 4, 92, 60);
//   grid->x(1);  // 60: the left edge of the first column
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace iq {

class GridHelper {
public:
    // rect = {x1, y1, x2, y2}. Valid when rect has exactly four entries with x2 > x1 and
    // y2 > y1, rows and columns are whole numbers of at least 2 (the gaps are shared out
    // among one less than the count) and percentOfSpaceForGrid lies strictly between 0 and
    // 100; otherwise nothing.
    static std::optional<GridHelper> make(const std::vector<double>& rect, double rows,
                                          double columns, double percentOfSpaceForGrid = 80,
                                          double gutter = 20, bool squareRows = false);

    // The left edge of column c and the top edge of row r (from 1).
    double x(int column) const;
    double y(int row) const;
    double grid() const { return cell_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    double gap() const { return gap_; }
    double rowGap() const { return rowGap_; }

    // By key, as layout code asks: "x" and "y" with an index, "grid", "rows", "columns";
    // nothing for any other key or for "x"/"y" without an index.
    std::optional<double> get(const std::string& key, std::optional<int> index = {}) const;

private:
    GridHelper() = default;
    double x1_ = 0, y1_ = 0, gutter_ = 0, cell_ = 0, gap_ = 0, rowGap_ = 0;
    int rows_ = 0, columns_ = 0;
};

}  // namespace iq
