// What the renderer puts on screen, probed pixel by pixel: gradients, masks, additive
// blending, images from files and sheets at their content size, texts and their cache, and
// objects that outlive the engine that drew them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Mask.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "platform/Text.hpp"
#include "platform/testscene/PlatformTestScene.hpp"

namespace iq::platform {
namespace {

namespace fs = std::filesystem;

EngineOptions headless(int w = 320, int h = 480) {
    EngineOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    return o;
}

void expectColor(const Color& c, double r, double g, double b, double tol = 3) {
    EXPECT_NEAR(c.r, r, tol);
    EXPECT_NEAR(c.g, g, tol);
    EXPECT_NEAR(c.b, b, tol);
}

// A PNG written for the test: left half red, right half blue, w x h.
fs::path writePng(const std::string& name, int w, int h) {
    fs::path p = fs::path(IQ_BINARY_DIR) / "test-images" / name;
    fs::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * (s->pitch / 4) + x] = x < w / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    IMG_SavePNG(s, p.string().c_str());
    SDL_FreeSurface(s);
    return p;
}

TEST(Drawing, GradientRunsInItsDirection) {
    struct Case {
        GradientDirection dir;
        int firstX, firstY, lastX, lastY;  // pixels near the start and the end colour
    };
    const Case cases[] = {{GradientDirection::Down, 50, 1, 50, 98},
                          {GradientDirection::Up, 50, 98, 50, 1},
                          {GradientDirection::Right, 1, 50, 98, 50},
                          {GradientDirection::Left, 98, 50, 1, 50}};
    for (const Case& c : cases) {
        Engine e(headless());
        auto rect = Rectangle::make(0, 0, 100, 100);
        rect->setFillGradient({{255, 0, 0, 255}, {0, 0, 255, 255}, c.dir});
        e.stage().root()->insert(rect);
        Renderer& r = e.renderer();
        r.drawFrame();
        Color a = r.readPixel(c.firstX, c.firstY), b = r.readPixel(c.lastX, c.lastY);
        EXPECT_GT(a.r, 240);
        EXPECT_LT(a.b, 15);
        EXPECT_LT(b.r, 15);
        EXPECT_GT(b.b, 240);
        // Half way is half and half.
        Color mid = r.readPixel(50, 50);
        EXPECT_NEAR(mid.r, 127, 6);
        EXPECT_NEAR(mid.b, 127, 6);
    }
}

TEST(Drawing, MaskShowsOnlyItsWhitePartAtEveryScale) {
    for (int k : {1, 2}) {
        Engine e(headless(320 * k, 480 * k));
        auto rect = Rectangle::make(100, 100, 100, 100);  // centre (150, 150)
        rect->setFillColor({0, 255, 0, 255});
        // 50x50 mask, top half white: with scale 2 it covers the whole square.
        std::vector<std::uint8_t> levels(50 * 50, 0);
        for (int i = 0; i < 50 * 25; ++i) levels[i] = 255;
        rect->mask = Mask::fromLevels(50, 50, levels);
        rect->maskScaleX = rect->maskScaleY = 2;
        e.stage().root()->insert(rect);
        Renderer& r = e.renderer();
        r.drawFrame();
        expectColor(r.readPixel(150 * k, 120 * k), 0, 255, 0);
        expectColor(r.readPixel(150 * k, 180 * k), 0, 0, 0);
        // Moving the mask moves the visible part, in the object's own coordinates.
        rect->maskY = 50;
        r.drawFrame();
        expectColor(r.readPixel(150 * k, 120 * k), 0, 0, 0);
        expectColor(r.readPixel(150 * k, 180 * k), 0, 255, 0);
        // A mask on a rotated group turns with it.
        auto g = Group::make();
        g->x = 150;
        g->y = 150;
        rect->removeSelf();
        auto inside = Rectangle::make(-50, -50, 100, 100);
        inside->setFillColor({255, 255, 255, 255});
        g->insert(inside);
        g->mask = Mask::fromLevels(50, 50, levels);
        g->maskScaleX = g->maskScaleY = 2;
        g->rotation = 180;
        e.stage().root()->insert(g);
        r.drawFrame();
        expectColor(r.readPixel(150 * k, 120 * k), 0, 0, 0);
        expectColor(r.readPixel(150 * k, 180 * k), 255, 255, 255);
    }
}

TEST(Drawing, MaskKeepsHalfTransparentColours) {
    Engine e(headless());
    auto back = Rectangle::make(0, 0, 320, 480);
    back->setFillColor({0, 0, 200, 255});
    auto rect = Rectangle::make(0, 0, 100, 100);
    rect->setFillColor({255, 0, 0, 255});
    rect->alpha = 0.5;
    rect->mask = Mask::fromLevels(100, 100, std::vector<std::uint8_t>(100 * 100, 255));
    e.stage().root()->insert(back);
    e.stage().root()->insert(rect);
    e.renderer().drawFrame();
    // Half red over blue, exactly as without the mask: not darkened by the layer.
    expectColor(e.renderer().readPixel(50, 50), 128, 0, 100, 4);

    // Additive light inside a masked group still adds to what is under the group.
    auto g = Group::make();
    auto glow = Rectangle::make(200, 0, 100, 100);
    glow->setFillColor({0, 150, 0, 255});
    glow->blendMode = BlendMode::Add;
    g->insert(glow);
    g->mask = Mask::fromLevels(640, 960, std::vector<std::uint8_t>(640 * 960, 255));
    e.stage().root()->insert(g);
    e.renderer().drawFrame();
    expectColor(e.renderer().readPixel(250, 50), 0, 150, 200, 4);
}

TEST(Drawing, MaskFromAnImageFileReadsItsBrightness) {
    fs::path p = fs::path(IQ_BINARY_DIR) / "test-images" / "mask.png";
    fs::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    px[0] = 0xFFFFFFFFu;  // white: shows
    px[1] = 0xFF000000u;  // black: hides
    px[2] = 0xFF808080u;  // grey: half
    px[3] = 0x00FFFFFFu;  // transparent white: hides
    ASSERT_EQ(IMG_SavePNG(s, p.string().c_str()), 0);
    SDL_FreeSurface(s);
    auto m = Mask::load(p);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->width(), 4);
    EXPECT_EQ(m->at(0.5, 0.5), 255);
    EXPECT_EQ(m->at(1.5, 0.5), 0);
    EXPECT_NEAR(m->at(2.5, 0.5), 128, 1);
    EXPECT_EQ(m->at(3.5, 0.5), 0);
    EXPECT_EQ(m->at(-0.5, 0.5), 0);  // outside the picture
    EXPECT_EQ(m->at(0.5, 1.5), 0);
    EXPECT_EQ(Mask::load(p.parent_path() / "missing.png"), nullptr);
}

TEST(Drawing, AdditiveBlendingAddsUp) {
    Engine e(headless());
    auto a = Rectangle::make(0, 0, 100, 100);
    a->setFillColor({200, 20, 0, 255});
    auto b = Rectangle::make(50, 0, 100, 100);
    b->setFillColor({100, 100, 0, 255});
    b->blendMode = BlendMode::Add;
    auto c = Rectangle::make(50, 50, 100, 100);
    c->setFillColor({100, 100, 0, 255});  // normal blending covers
    e.stage().root()->insert(a);
    e.stage().root()->insert(b);
    e.stage().root()->insert(c);
    Renderer& r = e.renderer();
    r.drawFrame();
    expectColor(r.readPixel(75, 25), 255, 120, 0);  // 200+100 clamps
    expectColor(r.readPixel(125, 25), 100, 100, 0);
    expectColor(r.readPixel(75, 75), 100, 100, 0);
}

TEST(Drawing, ImagesFromFilesAndTheirCache) {
    Engine e(headless(640, 960));
    Renderer& r = e.renderer();
    fs::path p = writePng("halves.png", 40, 20);
    auto img = Image::make(r, p);
    ASSERT_TRUE(img);
    EXPECT_DOUBLE_EQ(img->width(), 40);  // one pixel, one content point
    EXPECT_DOUBLE_EQ(img->height(), 20);
    EXPECT_EQ(r.imageTexture(p), r.imageTexture(p));  // loaded once per path
    img->x = 100;
    img->y = 100;
    auto rect = Image::makeRect(r, p, 80, 10);
    ASSERT_TRUE(rect);
    rect->x = 100;
    rect->y = 200;
    rect->rotation = 180;  // the blue half comes to the left
    e.stage().root()->insert(img);
    e.stage().root()->insert(rect);
    r.drawFrame();
    expectColor(r.readPixel(2 * 90, 2 * 100), 255, 0, 0);
    expectColor(r.readPixel(2 * 110, 2 * 100), 0, 0, 255);
    expectColor(r.readPixel(2 * 70, 2 * 200), 0, 0, 255);
    expectColor(r.readPixel(2 * 130, 2 * 200), 255, 0, 0);
    expectColor(r.readPixel(2 * 145, 2 * 200), 0, 0, 0);  // past its 80 points

    // A tint multiplies the picture's colours; tweens reach it as the fill colour.
    img->set(Prop::FillR, 128);
    r.drawFrame();
    expectColor(r.readPixel(2 * 90, 2 * 100), 128, 0, 0);

    EXPECT_EQ(Image::make(r, fs::path(IQ_BINARY_DIR) / "no-such-image.png"), nullptr);
    EXPECT_EQ(Image::makeRect(r, "", 10, 10), nullptr);
}

TEST(Drawing, TurnedAndSkewedPicturesLandWhereTheirTransformPutsThem) {
    Engine e(headless());
    Renderer& r = e.renderer();
    fs::path p = writePng("halves-turn.png", 40, 20);  // red left, blue right
    // Turned a quarter clockwise about its centre (100, 100): red now on top.
    auto turned = Image::make(r, p);
    ASSERT_TRUE(turned);
    turned->x = 100;
    turned->y = 100;
    turned->rotation = 90;
    // Turned by 45 degrees inside a group stretched sideways: a skew on screen.
    auto g = Group::make();
    g->x = 200;
    g->y = 100;
    g->xScale = 2;
    auto skewed = Image::make(r, p);
    skewed->rotation = 45;
    g->insert(skewed);
    e.stage().root()->insert(turned);
    e.stage().root()->insert(g);
    r.drawFrame();
    expectColor(r.readPixel(100, 88), 255, 0, 0);
    expectColor(r.readPixel(100, 112), 0, 0, 255);
    expectColor(r.readPixel(115, 100), 0, 0, 0);  // past its turned width of 20
    // Own (-10, 0) lands at (185.9, 92.9), (10, 0) at (214.1, 107.1), (0, 15) at (178.8, 110.6).
    expectColor(r.readPixel(185, 92), 255, 0, 0);
    expectColor(r.readPixel(214, 107), 0, 0, 255);
    expectColor(r.readPixel(178, 110), 0, 0, 0);
}

TEST(Drawing, SheetWithContentSizeDrawsFramesAtIt) {
    Engine e(headless(640, 960));
    Renderer& r = e.renderer();
    fs::path p = writePng("sheet2x.png", 80, 40);
    // A 2x sheet: 80x40 pixels shown as 40x20 points; its two frames are 40x40 pixels.
    auto sheet = ImageSheet::load(r, p, {{0, 0, 40, 40}, {40, 0, 40, 40}}, 40, 20);
    ASSERT_TRUE(sheet);
    auto left = Image::make(sheet, 1);
    auto right = Image::make(sheet, 2);
    ASSERT_TRUE(left && right);
    EXPECT_DOUBLE_EQ(left->width(), 20);
    EXPECT_DOUBLE_EQ(left->height(), 20);
    EXPECT_EQ(Image::make(sheet, 3), nullptr);
    left->x = 50;
    left->y = 50;
    right->x = 50;
    right->y = 100;
    e.stage().root()->insert(left);
    e.stage().root()->insert(right);
    r.drawFrame();
    // At 2 pixels a point each sheet pixel is one screen pixel: 40 pixels wide on screen.
    expectColor(r.readPixel(81, 100), 255, 0, 0);
    expectColor(r.readPixel(118, 100), 255, 0, 0);
    expectColor(r.readPixel(122, 100), 0, 0, 0);
    expectColor(r.readPixel(100, 200), 0, 0, 255);
}

TEST(Drawing, TextMeasuresAndRendersOnlyWhenItChanges) {
    Engine e(headless());
    Renderer& r = e.renderer();
    auto t = Text::make(r, "Hello", {LATIN_FONT, 20});
    EXPECT_GT(t->width(), 30);
    EXPECT_GT(t->height(), 15);
    const double w = t->width();
    e.stage().root()->insert(t);
    const int made = t->renderCount();
    r.drawFrame();
    r.drawFrame();
    t->setText("Hello");
    t->setTextColor({255, 255, 255, 255});
    EXPECT_EQ(t->renderCount(), made);
    t->setText("Hello, world");
    EXPECT_GT(t->width(), w);  // measured at once, before any drawing
    t->set(Prop::FillG, 0);
    EXPECT_EQ(t->textColor().g, 0);
    EXPECT_EQ(t->renderCount(), made + 2);

    // Without a box, a line break still starts a new line.
    auto two = Text::make(r, "Hello\nHello", {LATIN_FONT, 20});
    EXPECT_NEAR(two->width(), w, 1);
    EXPECT_GT(two->height(), 1.8 * t->height());

    // A wrapped text keeps its box width and grows in height.
    auto box = Text::make(r, "one two three four five six seven eight", {LATIN_FONT, 14, 60});
    EXPECT_DOUBLE_EQ(box->width(), 60);
    EXPECT_GT(box->height(), 3 * 14);
    // A font that cannot be opened gives an empty text, not a failure.
    auto none = Text::make(r, "x", {"/no/such/font.ttf", 12});
    EXPECT_DOUBLE_EQ(none->width(), 0);
    e.stage().root()->insert(none);
    r.drawFrame();
}

TEST(Drawing, TextGradientColoursTheGlyphs) {
    Engine e(headless());
    auto t = Text::make(e.renderer(), "██████", {LATIN_FONT, 40});
    t->setTextGradient({{255, 0, 0, 255}, {0, 0, 255, 255}, GradientDirection::Right});
    t->x = 160;
    t->y = 240;
    e.stage().root()->insert(t);
    Renderer& r = e.renderer();
    r.drawFrame();
    Rect b = t->contentBounds();
    Color left = r.readPixel(static_cast<int>(b.x + 4), 240);
    Color right = r.readPixel(static_cast<int>(b.right() - 4), 240);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 50);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 50);
}

TEST(Drawing, HeadlessCapturesOnlyTheAskedFrames) {
    fs::path out = fs::path(IQ_BINARY_DIR) / "captures" / "frame2.png";
    fs::remove(out);
    Engine e(headless());
    auto rect = Rectangle::make(0, 0, 10, 10);
    e.stage().root()->insert(rect);
    e.renderer().requestCapture(2, out);
    e.step();
    e.step();
    EXPECT_FALSE(fs::exists(out));
    e.step();
    ASSERT_TRUE(fs::exists(out));
    SDL_Surface* s = IMG_Load(out.string().c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 480);
    SDL_FreeSurface(s);
    EXPECT_FALSE(e.renderer().captureNow("/proc/no/such/dir/x.png"));
}

TEST(Drawing, ObjectsOutliveTheirEngine) {
    fs::path p = writePng("kept.png", 8, 8);
    std::shared_ptr<Group> scene;
    std::shared_ptr<Text> text;
    std::shared_ptr<Image> spare;
    {
        Engine e(headless());
        scene = buildPlatformTestScene(e);
        text = Text::make(e.renderer(), "kept", {LATIN_FONT, 12});
        spare = Image::make(e.renderer(), p);
        e.stage().root()->insert(text);
        e.renderer().drawFrame();
        ASSERT_TRUE(spare);
    }
    // The engine is gone: its stage let go of the tree, textures are empty, nothing crashes.
    EXPECT_TRUE(scene->removed());
    text->setText("still here");
    // An image made under the old engine and never shown there draws under a new one,
    // loading its file again.
    Engine again(headless());
    spare->x = 4;
    spare->y = 4;
    again.stage().root()->insert(spare);
    again.renderer().drawFrame();
    expectColor(again.renderer().readPixel(1, 4), 255, 0, 0);
    expectColor(again.renderer().readPixel(6, 4), 0, 0, 255);
    scene.reset();
    text.reset();
}

TEST(Drawing, WindowLetterboxesAndDrawsEveryFrame) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs the dummy video driver";
    EngineOptions o;
    o.width = 480;
    o.height = 854;
    Engine e(o);
    Renderer& r = e.renderer();
    ASSERT_TRUE(r.windowed());
    EXPECT_NEAR(r.contentScale(), 2.0 / 3.0, 1e-9);
    EXPECT_NEAR(r.screenOriginY(), -44.6667, 1e-3);
    auto rect = Rectangle::make(0, 0, 320, 480);
    rect->setFillColor({0, 200, 0, 255});
    e.stage().root()->insert(rect);
    r.drawFrame();
    expectColor(r.readPixel(240, 427), 0, 200, 0);
    expectColor(r.readPixel(240, 30), 0, 0, 0);  // above the content area: letterbox
    e.step();
    e.step();
}

// Counts how often it is drawn.
class DrawCounter : public Rectangle {
public:
    int draws = 0;
    void draw(Renderer& r, const Affine& t, double a) override {
        ++draws;
        Rectangle::draw(r, t, a);
    }
};

TEST(Drawing, WhatAnOpaqueFullScreenRectangleHidesIsNotDrawn) {
    struct Case {
        const char* what;
        double coverAlpha;
        Rect cover;
        bool hidden;
    };
    const Case cases[] = {
        {"opaque over all", 1.0, {-10, -10, 340, 500}, true},
        {"translucent", 0.5, {-10, -10, 340, 500}, false},
        {"a strip short", 1.0, {-10, -10, 340, 480}, false},
    };
    for (const Case& c : cases) {
        Engine e(headless());
        auto under = std::make_shared<DrawCounter>();
        under->setWidth(100);
        under->setHeight(100);
        under->x = under->y = 100;
        under->setFillColor({255, 0, 0, 255});
        auto cover = Rectangle::make(c.cover.x, c.cover.y, c.cover.w, c.cover.h);
        cover->setFillColor({0, 0, 255, 255});
        cover->alpha = c.coverAlpha;
        auto g = Group::make();  // the cover inside a group, as the video player has it
        g->insert(cover);
        e.stage().root()->insert(under);
        e.stage().root()->insert(g);
        Renderer& r = e.renderer();
        r.drawFrame();
        EXPECT_EQ(under->draws, c.hidden ? 0 : 1) << c.what;
        const Color p = r.readPixel(100, 100);
        EXPECT_EQ(p.r > 50, c.coverAlpha < 1) << c.what;
    }
}

TEST(Drawing, KeptCopiesOfScaledAndTurnedPicturesLookAsDrawnAfresh) {
    Engine e(headless(640, 960));
    Renderer& r = e.renderer();
    fs::path p = writePng("halves-kept.png", 40, 20);
    auto scaled = Image::makeRect(r, p, 70, 30);
    scaled->x = 100;
    scaled->y = 100;
    auto turned = Image::make(r, p);
    turned->x = 200.3;
    turned->y = 300.6;
    turned->rotation = 17;
    e.stage().root()->insert(scaled);
    e.stage().root()->insert(turned);
    auto picture = [&] {
        std::vector<Color> out;
        for (int y = 150; y < 650; y += 3)
            for (int x = 100; x < 500; x += 3) out.push_back(r.readPixel(x, y));
        return out;
    };
    r.drawFrame();
    const auto fresh = picture();
    r.setCopyCache(true);
    for (int i = 0; i < 3; ++i) r.drawFrame();
    EXPECT_GT(r.copyCacheHits(), 0);
    EXPECT_GT(r.copyCacheBytes(), 0u);
    const auto kept = picture();
    ASSERT_EQ(kept.size(), fresh.size());
    int off = 0;
    for (std::size_t i = 0; i < kept.size(); ++i)
        off += std::abs(kept[i].r - fresh[i].r) + std::abs(kept[i].b - fresh[i].b) > 6;
    EXPECT_EQ(off, 0);
    // Once no frame draws them, the copies go.
    scaled->removeSelf();
    turned->removeSelf();
    r.drawFrame();
    EXPECT_EQ(r.copyCacheBytes(), 0u);
}

// A turned picture swaying by hundredths of a pixel keeps its copy; one moving on is drawn
// afresh every frame; two alike pictures at two places each keep a copy of their own.
TEST(Drawing, KeptCopiesOfTurnedPicturesHoldWhileThePictureBarelyMoves) {
    Engine e(headless(640, 960));
    Renderer& r = e.renderer();
    fs::path p = writePng("halves-sway.png", 40, 20);
    auto left = Image::make(r, p), right = Image::make(r, p);
    left->x = 100.3;
    right->x = 300.7;
    left->y = right->y = 200.2;
    left->rotation = 4;
    right->rotation = -3;
    e.stage().root()->insert(left);
    e.stage().root()->insert(right);
    r.setCopyCache(true);
    r.drawFrame();
    r.drawFrame();  // both made
    const auto bytes = r.copyCacheBytes();
    EXPECT_GT(bytes, 0u);
    const auto hits = r.copyCacheHits();
    for (int i = 0; i < 20; ++i) {
        left->rotation = 4 + 0.001 * (i % 3);
        left->x = 100.3 + 0.02 * (i % 2);
        r.drawFrame();
    }
    EXPECT_EQ(r.copyCacheHits() - hits, 40) << "both copies drawn every frame";
    EXPECT_EQ(r.copyCacheBytes(), bytes) << "no copy made again";
    // On the move by a pixel a frame: no copy is made, and the old one goes.
    const auto before = r.copyCacheHits();
    for (int i = 0; i < 10; ++i) {
        left->x = 101.3 + i;
        r.drawFrame();
    }
    EXPECT_EQ(r.copyCacheHits() - before, 10) << "only the right one's copy drawn";
    EXPECT_LT(r.copyCacheBytes(), bytes);
}

}  // namespace
}  // namespace iq::platform
