// What a mask holds is drawn at the screen's density: a text inside a masked group looks as
// it does without the mask, on a screen of two pixels a point.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Engine.hpp"
#include "platform/Group.hpp"
#include "platform/Mask.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "platform/Text.hpp"

namespace iq::platform {
namespace {

TEST(MaskedText, KeepsTheScreensDensityInsideTheMask) {
    EngineOptions o;
    o.headless = true;
    o.width = 640;
    o.height = 960;
    Engine e(o);
    Renderer& r = e.renderer();
    TextStyle style;
    style.size = 14;
    auto text = Text::make(r, "Ink Racer BUY", style);
    text->x = 100;
    text->y = 100;
    auto group = Group::make({text});
    e.stage().root()->insert(group);
    auto pixels = [&] {
        r.drawFrame();
        std::vector<Color> out;
        for (int y = 170; y < 230; ++y)
            for (int x = 100; x < 300; ++x) out.push_back(r.readPixel(x, y));
        return out;
    };
    const auto plain = pixels();
    group->mask = Mask::fromLevels(300, 300, std::vector<std::uint8_t>(300 * 300, 255));
    group->maskX = 150;
    group->maskY = 150;
    EXPECT_EQ(r.pixelsPerPoint(), 2);
    const auto masked = pixels();
    ASSERT_EQ(plain.size(), masked.size());
    int lit = 0, off = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        lit += plain[i].r > 128;
        off += std::abs(plain[i].r - masked[i].r) > 40;
    }
    EXPECT_GT(lit, 100) << "the text is there";
    EXPECT_LT(off, lit / 20) << "the masked text is drawn as sharply";
    // While a layer is the target, the renderer still reports the screen's size.
    r.pushLayer(0, 0, 16, 16);
    EXPECT_EQ(r.pixelWidth(), 640);
    EXPECT_EQ(r.pixelHeight(), 960);
    r.popLayer();
}

}  // namespace
}  // namespace iq::platform
