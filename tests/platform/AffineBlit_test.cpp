// The game's own affine blitter: where a turned, scaled or slanted picture lands, what it
// leaves alone, and how its pixels mix with what is there.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/AffineBlit.hpp"

namespace iq::platform {
namespace {

constexpr std::uint32_t RED = 0xFFFF0000u, BLUE = 0xFF0000FFu, GREEN = 0xFF00FF00u,
                        WHITE = 0xFFFFFFFFu, GREY = 0xFF808080u;

// A 2 x 2 source: red, blue on top; green, white below.
const std::vector<std::uint32_t> QUAD{RED, BLUE, GREEN, WHITE};

struct Canvas {
    int w, h;
    std::vector<std::uint32_t> px;
    Canvas(int width, int height, std::uint32_t fill)
        : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    void draw(const std::vector<std::uint32_t>& src, int sw, int sh, AffineBlitOptions o) {
        if (o.clipW == 0) {
            o.clipW = w;
            o.clipH = h;
        }
        if (o.srcW == 0) {
            o.srcW = sw;
            o.srcH = sh;
        }
        affineBlit({px.data(), w, h, w, true}, {src.data(), sw, sh, sw}, o);
    }
};

TEST(AffineBlit, PixelsLandWhereTheMapPutsThem) {
    struct Case {
        const char* what;
        Affine map;
        // The colour expected at four device pixels.
        int x[4], y[4];
        std::uint32_t colour[4];
    };
    const Case cases[] = {
        {"moved by (1, 1)", Affine::translate(1, 1), {1, 2, 1, 2}, {1, 1, 2, 2},
         {RED, BLUE, GREEN, WHITE}},
        {"scaled twice", Affine::scale(2, 2), {0, 3, 1, 2}, {0, 0, 3, 3},
         {RED, BLUE, GREEN, WHITE}},
        // A quarter turn clockwise about the origin, then moved back on the canvas: the
        // left column (red, green) becomes the top row, green on the left.
        {"turned a quarter", Affine::translate(2, 0) * Affine::rotateDegrees(90),
         {1, 0, 1, 0}, {0, 0, 1, 1}, {RED, GREEN, BLUE, WHITE}},
        {"mirrored", Affine::translate(2, 0) * Affine::scale(-1, 1), {0, 1, 0, 1},
         {0, 0, 1, 1}, {BLUE, RED, WHITE, GREEN}},
    };
    for (const Case& c : cases) {
        Canvas cv(4, 4, 0);
        AffineBlitOptions o;
        o.deviceFromSource = c.map;
        o.bilinear = false;
        cv.draw(QUAD, 2, 2, o);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cv.at(c.x[i], c.y[i]), c.colour[i])
                << c.what << " at (" << c.x[i] << ", " << c.y[i] << ")";
    }
}

TEST(AffineBlit, LeavesEverythingOutsideThePictureItsPartAndTheClip) {
    // The source's right column only (blue, white), scaled to 3 x 3 at (1, 1), clipped to
    // the canvas' left half: the rest of the canvas keeps its grey.
    Canvas cv(6, 6, GREY);
    AffineBlitOptions o;
    o.deviceFromSource = Affine::translate(-2, 1) * Affine::scale(3, 1.5);
    o.srcX = 1;
    o.srcW = 1;
    o.srcH = 2;
    o.bilinear = false;
    o.clipX = 0;
    o.clipY = 0;
    o.clipW = 3;
    o.clipH = 6;
    cv.draw(QUAD, 2, 2, o);
    // Source row 0 covers device rows from 1 to 2.5, row 1 from 2.5 to 4 (pixel centres).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 4;
            const std::uint32_t want = !inside ? GREY : y == 1 ? BLUE : WHITE;
            EXPECT_EQ(cv.at(x, y), want) << "(" << x << ", " << y << ")";
        }
}

TEST(AffineBlit, MixesByAlphaAddsAndReplaces) {
    struct Case {
        const char* what;
        std::uint32_t source, under;
        std::uint8_t alpha;
        bool add, replace;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"opaque covers", RED, BLUE, 255, false, false, RED},
        {"half alpha mixes", 0xFFFFFFFFu, 0xFF000000u, 128, false, false, 0xFF808080u},
        {"half-clear source mixes", 0x80FF0000u, 0xFF0000FFu, 255, false, false, 0xFF80007Fu},
        {"clear source leaves it", 0x00FF0000u, BLUE, 255, false, false, BLUE},
        {"added, saturating", 0xFF808000u, 0xFFA01010u, 255, true, false, 0xFFFF9010u},
        {"replaced as it is", 0x40102030u, BLUE, 255, false, true, 0x40102030u},
    };
    for (const Case& c : cases) {
        Canvas cv(1, 1, c.under);
        AffineBlitOptions o;
        o.alpha = c.alpha;
        o.add = c.add;
        o.replace = c.replace;
        cv.draw({c.source}, 1, 1, o);
        EXPECT_EQ(cv.at(0, 0), c.want) << c.what;
    }
}

// A target without alpha of its own keeps the alpha byte under each pixel, whatever the
// source's pixel is; one with alpha takes the mixed alpha.
TEST(AffineBlit, KeepsTheAlphaByteOfATargetWithoutAlpha) {
    struct Case {
        const char* what;
        bool hasAlpha;
        std::uint32_t source, under;
        std::uint8_t alpha;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"opaque, target without alpha", false, RED, 0x400000FFu, 255, 0x40FF0000u},
        {"opaque, target with alpha", true, RED, 0x400000FFu, 255, RED},
        {"faded, target without alpha", false, 0xFFFFFFFFu, 0x40000000u, 128, 0x40808080u},
        {"opaque over opaque", false, RED, BLUE, 255, RED},
    };
    for (const Case& c : cases) {
        for (const bool bilinear : {false, true}) {
            std::vector<std::uint32_t> dst{c.under};
            const std::vector<std::uint32_t> src{c.source};
            AffineBlitOptions o;
            o.srcW = o.srcH = o.clipW = o.clipH = 1;
            o.alpha = c.alpha;
            o.bilinear = bilinear;
            affineBlit({dst.data(), 1, 1, 1, c.hasAlpha}, {src.data(), 1, 1, 1}, o);
            EXPECT_EQ(dst[0], c.want) << c.what << (bilinear ? ", filtered" : ", nearest");
        }
    }
}

TEST(AffineBlit, FiltersBetweenPixelsAndTintsByTheColourMod) {
    // Black and white side by side, stretched to 4 pixels: the inner two are grey steps.
    Canvas cv(4, 1, 0xFF000000u);
    AffineBlitOptions o;
    o.deviceFromSource = Affine::scale(2, 1);
    cv.draw({0xFF000000u, WHITE}, 2, 1, o);
    EXPECT_EQ(cv.at(0, 0), 0xFF000000u);
    EXPECT_EQ(cv.at(3, 0), WHITE);
    const auto grey1 = cv.at(1, 0) & 0xFF, grey2 = cv.at(2, 0) & 0xFF;
    EXPECT_GT(grey1, 32u);
    EXPECT_LT(grey1, grey2);
    EXPECT_LT(grey2, 224u);

    Canvas tinted(1, 1, 0xFF000000u);
    AffineBlitOptions t;
    t.modR = 255;
    t.modG = 0;
    t.modB = 128;
    tinted.draw({WHITE}, 1, 1, t);
    EXPECT_EQ(tinted.at(0, 0), 0xFFFF0080u);
}

// The loop that draws the inside of a picture two pixels at a time without looking at its
// edges must give the pixels the loop that checks every one gives, whatever the map, the
// part, the clip and the way of mixing.
TEST(AffineBlit, TheFastLoopGivesThePixelsOfTheCheckedOne) {
    // A source of clear, opaque and half-clear patches with noise in them, and a busy
    // screen under it, with and without alpha of its own.
    constexpr int SW = 37, SH = 29, DW = 90, DH = 70;
    std::mt19937 rng(12);
    std::vector<std::uint32_t> src(static_cast<std::size_t>(SW) * SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) {
            const int patch = (x / 6 + y / 5) % 4;
            const std::uint32_t a = patch == 0 ? 0 : patch == 1 ? 255 : rng() & 0xFF;
            src[static_cast<std::size_t>(y) * SW + x] = (a << 24) | (rng() & 0xFFFFFF);
        }
    // Clear ends of rows, a clear row and an opaque one.
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x)
            if (y == 4 || x < y / 3 || x > SW - 2 - y / 2)
                src[static_cast<std::size_t>(y) * SW + x] &= 0x00FFFFFFu;
    for (int x = 0; x < SW; ++x) src[static_cast<std::size_t>(9) * SW + x] |= 0xFF000000u;
    const std::vector<std::int32_t> extents = rowExtents(src.data(), SW, SH, SW);
    ASSERT_EQ(extents[2 * 4], extents[2 * 4 + 1]) << "a clear row";
    ASSERT_EQ(extents[2 * 9], 0);
    ASSERT_EQ(extents[2 * 9 + 1], SW);
    std::vector<std::uint32_t> under(static_cast<std::size_t>(DW) * DH);
    for (auto& p : under) p = rng();
    struct Map {
        const char* what;
        Affine map;
    };
    const Map maps[] = {
        {"moved by whole pixels", Affine::translate(20, 10)},
        {"moved by parts of pixels", Affine::translate(20.37, 9.81)},
        {"turned 3 degrees", Affine::translate(25, 8) * Affine::rotateDegrees(3)},
        {"turned -40 degrees", Affine::translate(10, 35) * Affine::rotateDegrees(-40)},
        {"turned 170 degrees", Affine::translate(70, 50) * Affine::rotateDegrees(170)},
        {"stretched and slanted", Affine{1.568, -0.045, 0.0287, 0.9996, 3.2, 6.7}},
        {"shrunk", Affine::translate(5.5, 4.25) * Affine::scale(0.61, 0.47)},
        {"grown, mirrored", Affine::translate(80, 2) * Affine::scale(-2.3, 2.1)},
        {"half off the screen", Affine::translate(-15.4, 50.2) * Affine::rotateDegrees(12)},
    };
    struct Way {
        const char* what;
        std::uint8_t alpha, modR, modG, modB;
        bool add, replace, bilinear;
    };
    const Way ways[] = {
        {"blended", 255, 255, 255, 255, false, false, true},
        {"faded", 51, 255, 255, 255, false, false, true},
        {"tinted black, faded (a shadow)", 51, 0, 0, 0, false, false, true},
        {"tinted", 255, 200, 10, 128, false, false, true},
        {"added", 170, 255, 255, 255, true, false, true},
        {"added, tinted", 255, 90, 255, 30, true, false, true},
        {"replaced", 255, 255, 255, 255, false, true, true},
        {"nearest, blended", 255, 255, 255, 255, false, false, false},
        {"nearest, faded, tinted", 120, 30, 60, 90, false, false, false},
        {"nearest, added", 255, 255, 255, 255, true, false, false},
        {"nearest, replaced", 255, 255, 255, 255, false, true, false},
    };
    struct Part {
        int x, y, w, h, clipX, clipY, clipW, clipH;
    };
    const Part parts[] = {
        {0, 0, SW, SH, 0, 0, DW, DH},
        {3, 2, 21, 17, 0, 0, DW, DH},
        {0, 0, SW, SH, 13, 9, 41, 33},
        {5, 6, 1, 20, 0, 0, DW, DH},
        {5, 6, 2, 2, 0, 0, DW, DH},
    };
    int drawn = 0, cases = 0;
    for (const bool hasAlpha : {true, false})
        for (const Map& m : maps)
            for (const Way& w : ways)
                for (const Part& p : parts) {
                    AffineBlitOptions o;
                    o.deviceFromSource = m.map;
                    o.srcX = p.x;
                    o.srcY = p.y;
                    o.srcW = p.w;
                    o.srcH = p.h;
                    o.clipX = p.clipX;
                    o.clipY = p.clipY;
                    o.clipW = p.clipW;
                    o.clipH = p.clipH;
                    o.alpha = w.alpha;
                    o.modR = w.modR;
                    o.modG = w.modG;
                    o.modB = w.modB;
                    o.add = w.add;
                    o.replace = w.replace;
                    o.bilinear = w.bilinear;
                    std::vector<std::uint32_t> fast = under, checked = under;
                    // The fast one also skips the clear ends of the rows.
                    affineBlit({fast.data(), DW, DH, DW, hasAlpha},
                               {src.data(), SW, SH, SW, extents.data()}, o);
                    o.checkEveryPixel = true;
                    affineBlit({checked.data(), DW, DH, DW, hasAlpha}, {src.data(), SW, SH, SW},
                               o);
                    int differ = 0, first = -1;
                    for (std::size_t i = 0; i < fast.size(); ++i)
                        if (fast[i] != checked[i] && differ++ == 0) first = static_cast<int>(i);
                    EXPECT_EQ(differ, 0)
                        << m.what << ", " << w.what << ", part " << p.x << "," << p.y << " "
                        << p.w << "x" << p.h << (hasAlpha ? ", target with alpha" : "")
                        << "; first at (" << first % DW << ", " << first / DW << ")";
                    drawn += fast != under;
                    ++cases;
                }
    // Most cases draw something (a part far off the clip draws nothing).
    EXPECT_GT(drawn, cases * 3 / 4);
}

}  // namespace
}  // namespace iq::platform
