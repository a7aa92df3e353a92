/*
 * Loads an SVG with librsvg, draws it into a cairo image of the rounded target size, and can then
 * measure which pixels of such an image are visible. Failures leave as std::runtime_error after
 * the librsvg handle is released. The returned Raster owns its surface, so moving it hands the
 * pixels on without copying them.
 */
#include "Raster.hpp"

#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace iq::art {

// Halves round away from zero, so 33 points at 1.5 make 49.5 and then 50 pixels. The floor of 1
// keeps a tiny picture from getting an image without pixels.
int scaledSize(double points, double scale) {
    int px = static_cast<int>(std::lround(points * scale));
    return px < 1 ? 1 : px;
}

Raster rasterise(const std::string& svgPath, double scale) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(svgPath.c_str(), &error);
    if (!handle) {
        std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(svgPath + ": " + why);
    }
    gdouble w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
        g_object_unref(handle);
        throw std::runtime_error(svgPath + ": the picture needs a width, height or viewBox");
    }
    Raster r;
    r.pointWidth = w;
    r.pointHeight = h;
    r.width = scaledSize(w, scale);
    r.height = scaledSize(h, scale);
    r.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.width, r.height));
    cairo_t* cr = cairo_create(r.surface.get());
    RsvgRectangle viewport{0, 0, static_cast<double>(r.width), static_cast<double>(r.height)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    // Both objects are released before the result is tested, so the failure path has only the
    // error left to free.
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) {
        std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(svgPath + ": " + why);
    }
    // Finishes pending drawing so that visibleBox may read the pixel memory directly.
    cairo_surface_flush(r.surface.get());
    return r;
}

PixelBox visibleBox(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The box starts inside out, so the first visible pixel sets all four edges and x1 still at -1
    // means none was found.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // ARGB32 keeps alpha in the top byte of a native 32-bit word, so the shift works on
            // either byte order.
            if ((row[x] >> 24) == 0) continue;
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

} // namespace iq::art
