// Turns one SVG picture into premultiplied ARGB pixels at a given scale (librsvg + cairo).
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace iq::art {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// One rasterised picture. `width`/`height` are the pixel size at the requested scale,
// `pointWidth`/`pointHeight` the size of the SVG's viewBox (its 1x size in content points).
struct Raster {
    Surface surface;
    int width = 0;
    int height = 0;
    double pointWidth = 0;
    double pointHeight = 0;
};

// Pixel size of a side of `points` content points at `scale`: rounded to the nearest
// pixel so that the 1.5x and 2x pictures stay within one pixel of the exact product.
int scaledSize(double points, double scale);

// Renders the whole SVG document scaled to its viewBox size times `scale`.
// Throws std::runtime_error with the file name when the SVG cannot be read.
Raster rasterise(const std::string& svgPath, double scale);

// Bounding box of the pixels whose alpha is not zero; all zero when the picture is empty.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};
PixelBox visibleBox(cairo_surface_t* surface);

} // namespace iq::art
