// Headless pictures at 640 x 960 of the aim (the dotted guide and the hint over the episode
// backdrop) and of a ball bouncing off a drawn line, written into <build>/ball-capture/ for
// review; each must show what it is about where it should be.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "PlayField.hpp"
#include "controller/Background.hpp"
#include "controller/BallManager.hpp"
#include "controller/Lines.hpp"
#include "framework/core/Math.hpp"
#include "platform/Renderer.hpp"

namespace iq {
namespace {

using testing::PlayField;

std::filesystem::path folder() {
    auto out = std::filesystem::path(IQ_BINARY_DIR) / "ball-capture";
    std::filesystem::create_directories(out);
    return out;
}

// How far a content point's colour is from what the backdrop alone shows there.
int inked(const platform::Color& a, const platform::Color& b) {
    return static_cast<int>(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
}

struct Shot : PlayField {
    Shot() : PlayField({.width = 640, .height = 960, .episode = 1, .round = 3}) {
        Table d;
        d.set("episode", 1);
        Background::create(*app, d);
    }
    platform::Color at(double x, double y) {
        auto& r = engine->renderer();
        r.drawFrame();
        return r.readPixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    }
};

TEST(BallCaptureTest, AimingShowsTheGuideAndTheHint) {
    Shot s;
    // The backdrop alone along the hint's line and the guide's first dots.
    std::vector<platform::Color> bare;
    for (double x = 60; x <= 260; x += 2) bare.push_back(s.at(x, 260));
    const platform::Point o = Trajectory::origin(*s.app);
    const double rad = angle(o.x, o.y, 100, 200) * std::numbers::pi / 180;
    const platform::Point dot{o.x + 22.5 * std::cos(rad), o.y + 22.5 * std::sin(rad)};
    const platform::Color bareDot = s.at(dot.x, dot.y);
    BallManager::of(*s.app).init(s.group);
    s.step(19 + 151);  // ready, then the first hint
    s.touch(platform::TouchPhase::Began, 160, 300);
    s.step();
    s.touch(platform::TouchPhase::Moved, 100, 200);
    s.step(120);  // the second hint, faded in
    ASSERT_EQ(BallManager::of(*s.app).hintKey(), "Release to Launch");
    EXPECT_TRUE(s.engine->renderer().captureNow(folder() / "aiming.png"));
    int letters = 0;
    for (std::size_t i = 0; i < bare.size(); ++i)
        letters += inked(s.at(60 + 2.0 * i, 260), bare[i]) > 60;
    EXPECT_GT(letters, 15);
    // The first dot of the guide leans to the upper left of the launch point.
    EXPECT_GT(inked(s.at(dot.x, dot.y), bareDot), 20);
    BallManager::of(*s.app).clean();
}

TEST(BallCaptureTest, ABallBouncesOffADrawnLine) {
    Shot s;
    Lines::of(*s.app).start();
    s.stroke({{90, 330}, {130, 330}, {170, 330}, {230, 330}});
    auto b = s.ball();
    b->place(160, 250, 0, 212);
    ASSERT_TRUE(s.stepUntil([&] { return b->velocity().y < 0; }, 40));
    s.step(3);
    EXPECT_TRUE(s.engine->renderer().captureNow(folder() / "line-bounce.png"));
    EXPECT_GE(s.count("ball/line"), 1);
    EXPECT_LT(b->y, 330 - 5 - 15 + 2);
    const platform::Color line = s.at(200, 330);
    EXPECT_LT(line.r + line.g + line.b, 3 * 255);
    Lines::of(*s.app).clean();
}

}  // namespace
}  // namespace iq
