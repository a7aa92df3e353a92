// The platform test scene drawn headless: captures at two screen sizes, identical on every
// run, with a few pixels checked where the scene puts known colours.
#include "platform/testscene/PlatformTestScene.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"

namespace iq::platform {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path capture(int w, int h, const std::string& name) {
    EngineOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    Engine e(o);
    buildPlatformTestScene(e);
    fs::path out = fs::path(IQ_BINARY_DIR) / "captures" / name;
    fs::remove(out);
    e.renderer().requestCapture(59, out);
    for (int i = 0; i < 60; ++i) e.step();
    return out;
}

TEST(PlatformTestScene, CapturesAreIdenticalRunToRun) {
    for (auto [w, h] : {std::pair{320, 480}, std::pair{640, 960}}) {
        std::string base = "testscene-" + std::to_string(w) + "x" + std::to_string(h);
        fs::path a = capture(w, h, base + ".png");
        fs::path b = capture(w, h, base + "-again.png");
        ASSERT_TRUE(fs::exists(a)) << a;
        std::string pa = slurp(a), pb = slurp(b);
        EXPECT_GT(pa.size(), 1000u);
        EXPECT_EQ(pa, pb) << "two runs drew different pictures at " << w << "x" << h;
    }
}

TEST(PlatformTestScene, KnownColoursLandWhereTheSceneDrawsThem) {
    for (int k : {1, 2}) {
        EngineOptions o;
        o.headless = true;
        o.width = 320 * k;
        o.height = 480 * k;
        Engine e(o);
        buildPlatformTestScene(e);
        Renderer& r = e.renderer();
        r.drawFrame();
        // Inside the red rectangle (20,20)-(120,80), away from its stroke.
        Color red = r.readPixel(70 * k, 50 * k);
        EXPECT_NEAR(red.r, 220, 2);
        EXPECT_NEAR(red.g, 50, 2);
        // The three additive lights meet in the middle: every channel is bright there.
        Color mid = r.readPixel(80 * k, 420 * k);
        EXPECT_GT(mid.r, 200);
        EXPECT_GT(mid.g, 200);
        EXPECT_GT(mid.b, 200);
        // The masked picture: its corner is hidden (backdrop shows), its middle is not.
        Color corner = r.readPixel(196 * k, 376 * k);
        EXPECT_LT(corner.r, 140);
        EXPECT_LT(corner.g, 80);
        Color centre = r.readPixel(246 * k, 420 * k);
        EXPECT_GT(centre.r, 180);  // either colour of the checkers
    }
}

}  // namespace
}  // namespace iq::platform
