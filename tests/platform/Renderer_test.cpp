// A window shows a frame only when it would look different from the one on show: a still
// stage is drawn once and then left on the screen; any change to what it draws, a window
// that was uncovered or resized, and a capture all draw again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Mask.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "platform/Text.hpp"
#include "platform/Tweens.hpp"

namespace iq::platform {
namespace {

bool dummyWindow() {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "dummy";
}

std::shared_ptr<Mask> squareMask(std::uint8_t level) {
    return Mask::fromLevels(8, 8, std::vector<std::uint8_t>(64, level));
}

// A window on the dummy driver with a stage of every kind of drawing: a rectangle, a
// rounded one, a line, a text, a picture whose pixels are replaced and a masked group.
struct StillWindow {
    Engine engine{[] {
        EngineOptions o;
        o.width = 320;
        o.height = 480;
        return o;
    }()};
    Renderer& r = engine.renderer();
    std::shared_ptr<Rectangle> rect = Rectangle::make(10, 10, 100, 60);
    std::shared_ptr<RoundedRectangle> rounded = RoundedRectangle::make(10, 100, 80, 40, 8);
    std::shared_ptr<Line> line = Line::make(20, 300, 120, 320);
    TextPtr text = Text::make(r, "still", TextStyle{});
    TexturePtr pixels = r.pixelTexture(4, 4, true);
    std::shared_ptr<Image> picture =
        Image::make(ImageSheet::fromTexture(pixels, {{0, 0, 4, 4}}, 40, 40), 1);
    GroupPtr masked = Group::make();
    std::shared_ptr<Rectangle> inMask = Rectangle::make(-20, -20, 40, 40);

    StillWindow() {
        rect->setFillColor({200, 40, 40, 255});
        rounded->setFillColor({40, 200, 40, 255});
        line->strokeWidth = 3;
        text->x = 160;
        text->y = 200;
        picture->x = 250;
        picture->y = 80;
        masked->x = 200;
        masked->y = 380;
        masked->insert(inMask);
        masked->mask = squareMask(255);
        masked->maskScaleX = masked->maskScaleY = 4;
        for (const DisplayPtr& o : std::vector<DisplayPtr>{rect, rounded, line, text, picture,
                                                           masked})
            engine.stage().root()->insert(o);
        fillPixels(0xFF336699u);
    }
    void fillPixels(std::uint32_t argb) {
        const std::vector<std::uint32_t> px(16, argb);
        r.updatePixels(*pixels, px.data(), 16);
    }
    // Runs frames; answers how many of them were drawn and shown.
    std::int64_t shownOver(int frames) {
        const std::int64_t before = r.framesShown();
        for (int i = 0; i < frames; ++i) engine.step();
        return r.framesShown() - before;
    }
    // The same for one frame run as the window runs it, its events polled first.
    std::int64_t shownAfterEvents() {
        const std::int64_t before = r.framesShown();
        engine.run(1);
        return r.framesShown() - before;
    }
};

TEST(StillFrames, AStillStageIsShownOnceAndThenLeftOnTheScreen) {
    if (!dummyWindow()) GTEST_SKIP() << "needs the dummy video driver";
    StillWindow w;
    EXPECT_EQ(w.shownOver(5), 1);
    EXPECT_EQ(w.r.framesKept(), 4);
    // Values written again as they were change nothing on the screen.
    w.rect->x = w.rect->x;
    w.text->setText("still");
    w.masked->mask = w.masked->mask;
    EXPECT_EQ(w.shownOver(3), 0);
}

TEST(StillFrames, AnyChangeToWhatIsDrawnShowsOneFrameAndThenTheStageRestsAgain) {
    if (!dummyWindow()) GTEST_SKIP() << "needs the dummy video driver";
    struct Case {
        const char* what;
        std::function<void(StillWindow&)> change;
    };
    const Case cases[] = {
        {"moved", [](StillWindow& w) { w.rect->x += 0.25; }},
        {"faded", [](StillWindow& w) { w.rounded->alpha = 0.5; }},
        {"turned", [](StillWindow& w) { w.picture->rotation = 10; }},
        {"recoloured", [](StillWindow& w) { w.rect->setFillColor({200, 40, 41, 255}); }},
        {"blended otherwise", [](StillWindow& w) { w.rect->blendMode = BlendMode::Add; }},
        {"hidden", [](StillWindow& w) { w.line->isVisible = false; }},
        {"a longer line", [](StillWindow& w) { w.line->append(150, 360); }},
        {"another text", [](StillWindow& w) { w.text->setText("moved"); }},
        {"a text's colour", [](StillWindow& w) { w.text->setTextColor({255, 0, 0, 255}); }},
        {"new pixels", [](StillWindow& w) { w.fillPixels(0xFF336699u); }},
        {"tinted", [](StillWindow& w) { w.picture->tint = {255, 128, 128, 255}; }},
        {"inside a mask", [](StillWindow& w) { w.inMask->setFillColor({0, 0, 255, 255}); }},
        {"another mask", [](StillWindow& w) { w.masked->mask = squareMask(128); }},
        {"the mask moved", [](StillWindow& w) { w.masked->maskX = 3; }},
        {"a child added", [](StillWindow& w) {
             w.engine.stage().root()->insert(Rectangle::make(0, 400, 20, 20));
         }},
        {"a child removed", [](StillWindow& w) { w.rounded->removeSelf(); }},
        {"drawn in another order", [](StillWindow& w) {
             w.engine.stage().root()->insert(w.rect);  // back on top
         }},
        {"asked to redraw", [](StillWindow& w) { w.r.redrawWindow(); }},
        {"uncovered", [](StillWindow&) {
             SDL_Event ev{};
             ev.type = SDL_WINDOWEVENT;
             ev.window.event = SDL_WINDOWEVENT_EXPOSED;
             SDL_PushEvent(&ev);
         }},
        {"resized", [](StillWindow&) {
             SDL_Event ev{};
             ev.type = SDL_WINDOWEVENT;
             ev.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
             SDL_PushEvent(&ev);
         }},
    };
    for (const Case& c : cases) {
        StillWindow w;
        ASSERT_EQ(w.shownOver(3), 1) << c.what;
        c.change(w);
        EXPECT_EQ(w.shownAfterEvents(), 1) << c.what;
        EXPECT_EQ(w.shownOver(3), 0) << c.what;
    }
}

TEST(StillFrames, AMovingStageIsShownEveryFrame) {
    if (!dummyWindow()) GTEST_SKIP() << "needs the dummy video driver";
    StillWindow w;
    w.shownOver(2);
    TweenParams p;
    p.set(Prop::X, 200).time = 1000;  // thirty frames of movement
    w.engine.tweens().to(w.rect, p);
    w.shownOver(1);  // the tween's first frame holds its start
    EXPECT_EQ(w.shownOver(10), 10);
}

TEST(StillFrames, ACaptureIsDrawnOnAStillScreen) {
    if (!dummyWindow()) GTEST_SKIP() << "needs the dummy video driver";
    StillWindow w;
    w.shownOver(3);
    const std::filesystem::path png =
        std::filesystem::path(IQ_BINARY_DIR) / "test-images" / "still-capture.png";
    std::filesystem::remove(png);
    w.r.requestCapture(w.engine.clock().frame(), png);
    EXPECT_EQ(w.shownOver(1), 1);
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_TRUE(w.r.captureErrors().empty());
}

// A turned picture is drawn from its pixels read back once; a frame that does not draw it
// (a card swung out of sight, or upright for a moment) does not make it read them again.
TEST(TurnedPictures, ArePixelsReadBackOnceThoughAFrameLeavesThemOut) {
    EngineOptions o;
    o.headless = true;
    Engine e(o);
    Renderer& r = e.renderer();
    TexturePtr tex = r.pixelTexture(64, 64, true);
    const std::vector<std::uint32_t> px(64 * 64, 0xFF808080u);
    r.updatePixels(*tex, px.data(), 64 * 4);
    auto picture = Image::make(ImageSheet::fromTexture(tex, {{0, 0, 64, 64}}), 1);
    picture->x = 160;
    picture->y = 240;
    picture->rotation = 20;
    e.stage().root()->insert(picture);
    r.drawFrame();
    ASSERT_EQ(r.readBacks(), 1);
    for (const auto& leaveOut : std::vector<std::function<void()>>{
             [&] { picture->isVisible = false; }, [&] { picture->rotation = 0; },
             [&] { picture->x = -500; }}) {
        leaveOut();
        r.drawFrame();
        picture->isVisible = true;
        picture->rotation = 20;
        picture->x = 160;
        r.drawFrame();
    }
    EXPECT_EQ(r.readBacks(), 1);
}

}  // namespace
}  // namespace iq::platform
