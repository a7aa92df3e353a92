// Lays out every frame of built sprite sheets, numbered and named, on one checked PNG so the
// art can be reviewed by eye. Reads the sheets back from the resource folder.
//
//   iq_artcontact <out.png> <sheet base path>...   (base path without ".png"/".json")
#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int MAX_ROW_WIDTH = 1800;
constexpr int GAP = 6;
constexpr int LABEL = 11;
constexpr int TITLE = 20;

// One frame to draw. The first six values locate it in its sheet image, and x and y stay 0 until
// the layout pass places it on the output. The sheet pointer is borrowed from `sheets` in main, so
// those surfaces must outlive the drawing. main fills the struct by position, so the field order
// matters.
struct Cell {
    cairo_surface_t* sheet;
    int number;
    std::string name;
    int sx, sy, w, h;
    int x = 0, y = 0;
};

// Tiles at the right and bottom edges are cut to fit, so the pattern never spills into a neighbour
// or a label: a width of 20 gives tiles of 8, 8 and 4.
void checker(cairo_t* cr, int x, int y, int w, int h) {
    for (int cy = 0; cy < h; cy += 8)
        for (int cx = 0; cx < w; cx += 8) {
            const bool dark = ((cx / 8) + (cy / 8)) % 2 == 0;
            cairo_set_source_rgb(cr, dark ? 0.78 : 0.9, dark ? 0.78 : 0.9, dark ? 0.8 : 0.92);
            cairo_rectangle(cr, x + cx, y + cy, std::min(8, w - cx), std::min(8, h - cy));
            cairo_fill(cr);
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: iq_artcontact <out.png> <sheet base path>...\n";
        return 2;
    }
    std::vector<cairo_surface_t*> sheets;
    std::vector<std::pair<std::string, std::vector<Cell>>> groups;
    for (int i = 2; i < argc; ++i) {
        const std::string base = argv[i];
        std::ifstream in(base + ".json");
        if (!in) {
            std::cerr << "cannot read " << base << ".json\n";
            return 1;
        }
        const nlohmann::json table = nlohmann::json::parse(in);
        cairo_surface_t* img = cairo_image_surface_create_from_png((base + ".png").c_str());
        if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "cannot read " << base << ".png\n";
            return 1;
        }
        sheets.push_back(img);
        std::vector<Cell> cells;
        // Numbers restart at 1 for each sheet and follow the order of its frame table.
        int n = 0;
        for (const auto& f : table.at("frames")) {
            const auto& t = f.at("textureRect");
            cells.push_back({img, ++n, f.at("name").get<std::string>(), t.at("x").get<int>(),
                             t.at("y").get<int>(), t.at("width").get<int>(),
                             t.at("height").get<int>()});
        }
        // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
        // name.
        groups.emplace_back(base.substr(base.find_last_of('/') + 1), std::move(cells));
    }
    // Flow layout: cells left to right, a new row when the row is full, a title per sheet.
    int y = GAP, width = 0;
    for (auto& [title, cells] : groups) {
        y += TITLE;
        int x = GAP, rowH = 0;
        for (Cell& c : cells) {
            const int cw = std::max(c.w, 64);
            // The second test stops a frame wider than the limit from wrapping out of an empty
            // row; it stands there alone and widens the image instead. With x at 1700, a cell of
            // 128 would reach 1828 and so starts a new row.
            if (x + cw > MAX_ROW_WIDTH && x > GAP) {
                x = GAP;
                y += rowH + GAP;
                rowH = 0;
            }
            c.x = x;
            c.y = y;
            x += cw + GAP;
            rowH = std::max(rowH, c.h + LABEL);
            width = std::max(width, x);
        }
        y += rowH + GAP * 3;
    }
    // The size is known only once every cell is placed. One sheet with a single 100 x 50 frame
    // gives a width of 112 + 6 = 118 and a height of 26 + 61 + 18 = 105.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width + GAP, y);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.28);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (auto& [title, cells] : groups) {
        if (!cells.empty()) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_font_size(cr, 15);
            cairo_move_to(cr, GAP, cells.front().y - 5);
            cairo_show_text(cr, title.c_str());
        }
        for (const Cell& c : cells) {
            checker(cr, c.x, c.y, c.w, c.h);
            // Shifts the whole sheet so that this frame's corner lands on the cell; the rectangle
            // then keeps its neighbours out.
            cairo_set_source_surface(cr, c.sheet, c.x - c.sx, c.y - c.sy);
            cairo_rectangle(cr, c.x, c.y, c.w, c.h);
            cairo_fill(cr);
            // Cuts the four characters of the extension, so frame 3 named "ball.png" is labelled
            // "3 ball".
            const std::string label = std::to_string(c.number) + " " +
                                      c.name.substr(0, c.name.size() - 4);
            cairo_set_source_rgb(cr, 1, 1, 0.8);
            cairo_set_font_size(cr, 8);
            cairo_move_to(cr, c.x, c.y + c.h + 8);
            cairo_show_text(cr, label.c_str());
        }
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(out, argv[1]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    for (cairo_surface_t* s : sheets) cairo_surface_destroy(s);
    return ok ? 0 : 1;
}
