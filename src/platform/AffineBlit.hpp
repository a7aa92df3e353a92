// Draws a picture turned, scaled or slanted (any affine map) straight into 32-bit pixels,
// for the software renderer, whose own turned and slanted copies make scratch pictures and
// go pixel by pixel through its general blitter. Pixels are 0xAARRGGBB words.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.hpp"

namespace iq::platform {

struct PixelsView {
    std::uint32_t* pixels;
    int width, height;
    int pitch;        // words a row
    bool hasAlpha;    // false: the alpha byte is left as it is
};

struct SourceView {
    const std::uint32_t* pixels;
    int width, height;
    int pitch;  // words a row
    // Optional, two a row: the first column of the row that is not clear and one past its
    // last (0, 0 for a clear row); what lies outside them is skipped without a look.
    const std::int32_t* extents = nullptr;
};

struct AffineBlitOptions {
    // Device coordinates of a point of the source, in the source's pixels (0,0 its top
    // left corner, (width, height) its bottom right one).
    Affine deviceFromSource;
    // The part of the source drawn, in its pixels.
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    std::uint8_t alpha = 255;
    std::uint8_t modR = 255, modG = 255, modB = 255;
    bool add = false;       // added to what is there, else blended by alpha
    bool replace = false;   // the source's pixels put in place of what is there, as they are
    bool bilinear = true;   // filtered between source pixels, else the nearest one
    // Device pixels outside this rectangle are left alone.
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    // Every pixel through the loop that checks it against the source's edges, instead of
    // only those near them; the same pixels, slower (to check the fast loop against).
    bool checkEveryPixel = false;
};

void affineBlit(const PixelsView& dst, const SourceView& src, const AffineBlitOptions& o);

// The extents of a source's rows, for SourceView::extents.
std::vector<std::int32_t> rowExtents(const std::uint32_t* pixels, int width, int height,
                                     int pitch);

}  // namespace iq::platform
