/*
 * Places frames in the smallest square bin that holds them, draws them into one PNG and describes
 * them as JSON. packFrames stores each position in the frame's `texture`, which both the image
 * writer and the table writer read, so packing has to come first. Sorting belongs before packing,
 * because placement and table both follow the order of the vector.
 */
#include "Sheet.hpp"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace iq::art {

// Names compare byte by byte, not by numeric value: "ball10.png" comes before "ball2.png", so
// numbered runs need leading zeros to stay in counting order.
void sortFrames(std::vector<Frame>& frames) {
    std::sort(frames.begin(), frames.end(),
              [](const Frame& a, const Frame& b) { return a.name < b.name; });
}

namespace {

// Tries one bin size. Positions and `used` are written only after every rectangle has fitted, so a
// failed try leaves the frames as they were.
bool tryPack(std::vector<Frame>& frames, int padding, int width, int height, SheetSize& used) {
    std::vector<stbrp_rect> rects(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // Padding is added to the right and bottom only, which is enough to part neighbours but
        // leaves no margin at the sheet's left and top edges.
        rects[i].w = frames[i].raster.width + padding;
        rects[i].h = frames[i].raster.height + padding;
    }
    // One node per pixel of width lets stb_rect_pack work with exact widths instead of rounding
    // them up.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, height, nodes.data(), static_cast<int>(nodes.size()));
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    used = {};
    for (const stbrp_rect& r : rects) {
        Frame& f = frames[static_cast<std::size_t>(r.id)];
        f.texture = {r.x, r.y, f.raster.width, f.raster.height};
        // Measured without the padding: a frame 30 wide at x 90 needs 120 pixels, even if it
        // reserved 32.
        used.width = std::max(used.width, r.x + f.raster.width);
        used.height = std::max(used.height, r.y + f.raster.height);
    }
    return true;
}

} // namespace

SheetSize packFrames(std::vector<Frame>& frames, int padding) {
    // Square power-of-two bins from small to large; the image is then cut to what is used.
    for (int side = 128; side <= 8192; side *= 2) {
        SheetSize used;
        if (tryPack(frames, padding, side, side, used)) return used;
    }
    throw std::runtime_error("the frames do not fit in an 8192 x 8192 sheet");
}

void writeSheetImage(const std::vector<Frame>& frames, SheetSize size, const std::string& path) {
    // An empty frame list packs to 0 x 0, so each side is raised to at least 1.
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(size.width, 1),
                                             std::max(size.height, 1)));
    cairo_t* cr = cairo_create(sheet.get());
    // Copies colour and alpha as they are instead of blending them with the empty sheet.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const Frame& f : frames) {
        cairo_set_source_surface(cr, f.raster.surface.get(), f.texture.x, f.texture.y);
        cairo_rectangle(cr, f.texture.x, f.texture.y, f.texture.width, f.texture.height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

namespace {

void rectJson(std::ostringstream& out, const char* key, const Rect& r) {
    out << "\"" << key << "\":{\"x\":" << r.x << ",\"y\":" << r.y << ",\"width\":" << r.width
        << ",\"height\":" << r.height << "}";
}

} // namespace

// `color` is written just as the caller set it; packing fills in `texture` alone.
std::string frameTableJson(const std::vector<Frame>& frames) {
    std::ostringstream out;
    out << "{\"frames\":[\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        // Frame names come from file names that the art tools check to be plain
        // letters, digits and "@_.-", so they need no escaping.
        out << "{\"name\":\"" << f.name << "\",";
        rectJson(out, "spriteColorRect", f.color);
        out << ",";
        rectJson(out, "textureRect", f.texture);
        out << ",\"spriteSourceSize\":{\"width\":" << f.raster.width
            << ",\"height\":" << f.raster.height << "}";
        out << ",\"spriteTrimmed\":false,\"textureRotated\":false}";
        out << (i + 1 < frames.size() ? ",\n" : "\n");
    }
    out << "]}\n";
    return out.str();
}

} // namespace iq::art
