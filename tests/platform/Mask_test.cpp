// Masked drawing straight onto the screen's pixels gives the same picture as the general
// path through an offscreen layer and two blended copies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Mask.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"

namespace iq::platform {
namespace {

constexpr int W = 160, H = 240;

// Black at the left edge to white at the right, with a hard black band across the middle.
std::shared_ptr<Mask> rampMask(int w, int h) {
    // Levels are stored row by row, and w must be at least 2 because the ramp divides by w - 1.
    // With w = 50, column 24 gets 24 * 255 / 49 = 124 and column 49 gets 255. With h = 60 the band
    // covers rows 25 to 35, since both bounds are exclusive.
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            levels[static_cast<std::size_t>(y) * w + x] =
                y > h * 2 / 5 && y < h * 3 / 5 ? 0 : static_cast<std::uint8_t>(x * 255 / (w - 1));
    return Mask::fromLevels(w, h, std::move(levels));
}

std::vector<Color> picture(Renderer& r) {
    std::vector<Color> out;
    out.reserve(W * H);
    // Both pictures are read row by row, so equal indices in two results mean the same pixel.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) out.push_back(r.readPixel(x, y));
    return out;
}

// A case adds its masked object to a root that already holds the backdrop, so the object is drawn
// over it.
struct Case {
    std::string name;
    std::function<void(Group& root)> build;
};

TEST(Mask, DrawingStraightOntoTheScreenMatchesTheLayeredPath) {
    const std::vector<Case> cases = {
        {"opaque square, ramp mask",
         [](Group& root) {
             auto rect = Rectangle::make(20, 30, 100, 120);
             rect->setFillColor({40, 200, 90, 255});
             rect->mask = rampMask(50, 60);
             // The 50 by 60 mask doubled is 100 by 120, exactly the rectangle's size.
             rect->maskScaleX = rect->maskScaleY = 2;
             root.insert(rect);
         }},
        {"half-transparent, mask moved and flipped",
         [](Group& root) {
             auto rect = Rectangle::make(10, 10, 140, 200);
             rect->setFillColor({250, 30, 10, 255});
             rect->alpha = 0.45;
             rect->mask = rampMask(64, 64);
             rect->maskX = 15;
             rect->maskY = -20;
             // A negative scale mirrors the mask, so its ramp runs the other way. The scaled size
             // is 160 by 192, moved off the rectangle's centre by maskX and maskY.
             rect->maskScaleX = -2.5;
             rect->maskScaleY = 3;
             root.insert(rect);
         }},
        {"turned group with additive light",
         [](Group& root) {
             auto g = Group::make();
             g->x = 80;
             g->y = 120;
             // The turn keeps the mask's edges and the band from lining up with pixel rows, so
             // sampling between mask levels is compared too.
             g->rotation = 33;
             auto inside = Rectangle::make(-60, -60, 120, 120);
             inside->setFillColor({200, 200, 250, 255});
             auto glow = Rectangle::make(-20, -70, 40, 140);
             glow->setFillColor({0, 180, 60, 255});
             // The additive child overlaps its plain sibling and sticks out 10 points beyond it at
             // both ends, so light is added inside the group as well as outside the sibling.
             glow->blendMode = BlendMode::Add;
             g->insert(inside);
             g->insert(glow);
             g->mask = rampMask(40, 40);
             g->maskScaleX = g->maskScaleY = 3.3;
             root.insert(g);
         }},
        {"partly off the screen",
         [](Group& root) {
             // The rectangle begins left of the screen and reaches past its right and bottom
             // edges, so the drawn area has to be clipped. Its mask scales to the same 300 by 200.
             auto rect = Rectangle::make(-50, 150, 300, 200);
             rect->setFillColor({255, 255, 255, 255});
             rect->alpha = 0.8;
             rect->mask = rampMask(100, 100);
             rect->maskScaleX = 3;
             rect->maskScaleY = 2;
             root.insert(rect);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions o;
        o.headless = true;
        o.width = W;
        o.height = H;
        Engine e(o);
        auto root = e.stage().root();
        // A lit background with a bright patch, so that darkening and adding both show.
        auto back = Rectangle::make(0, 0, W, H);
        back->setFillColor({30, 60, 140, 255});
        auto patch = Rectangle::make(40, 100, 80, 60);
        patch->setFillColor({240, 230, 20, 255});
        root->insert(back);
        root->insert(patch);
        c.build(*root);
        Renderer& r = e.renderer();
        // The same engine and scene are drawn twice with just this switch changed between them, so
        // any difference comes from the masking path. The layered picture is the reference.
        r.setDirectMasks(false);
        r.drawFrame();
        const auto layered = picture(r);
        r.setDirectMasks(true);
        r.drawFrame();
        const auto direct = picture(r);
        // The loop indexes both pictures by one counter, so a difference in size has to stop the
        // test here.
        ASSERT_EQ(direct.size(), layered.size());
        int off = 0, changed = 0;
        for (std::size_t i = 0; i < direct.size(); ++i) {
            // The comparison allows no tolerance: a difference of one level in red, green or blue
            // counts the pixel once. Alpha is not compared.
            off += direct[i].r != layered[i].r || direct[i].g != layered[i].g ||
                   direct[i].b != layered[i].b;
            changed += layered[i].r != 30 || layered[i].g != 60 || layered[i].b != 140;
        }
        EXPECT_EQ(off, 0);
        EXPECT_GT(changed, W * H / 10);  // the masked object did show
    }
}

}  // namespace
}  // namespace iq::platform
