// Every frame of every sheet, looked up by its name through the atlas and laid out in
// numbered cells, captured at 1x (320 x 480) and 2x (640 x 960) into
// <build>/display-contact/ for review. Each frame must be reachable by its name.
#include <gtest/gtest.h>

#include <cstdio>

#include "DisplayFixture.hpp"
#include "platform/Renderer.hpp"

namespace iq {
namespace {

constexpr double CELL_W = 40, CELL_H = 48, PICTURE = 36;
constexpr int COLUMNS = 8, ROWS = 10;

// The object that shows frame n of the sheet, found by the frame's name.
platform::DisplayPtr frameByName(const AtlasSheet& sheet, int n) {
    const FrameName fn = FrameName::of(sheet.sheet().data.frames[n - 1].name);
    if (!fn.run) return sheet.still(fn.key);
    auto clip = sheet.clip(fn.key);
    clip->setFrame(*fn.run);
    return clip;
}

int frameShown(const platform::DisplayPtr& o) {
    if (auto img = std::dynamic_pointer_cast<platform::Image>(o)) return img->frame();
    if (auto s = std::dynamic_pointer_cast<platform::Sprite>(o)) return s->sheetFrame();
    return 0;
}

void captureSheets(int width, int height, const std::string& tag) {
    testing::DisplayFixture f({.width = width, .height = height});
    Display& d = f.display();
    const auto out = std::filesystem::path(IQ_BINARY_DIR) / "display-contact";
    std::filesystem::create_directories(out);
    const auto& root = f.engine->stage().root();
    for (const char* name :
         {"spritesBlocks", "spritesExplosion", "spritesGlobal", "spritesTimed"}) {
        SCOPED_TRACE(name);
        auto sheet = f.atlas().open(std::string("img/") + name);
        const int frames = static_cast<int>(sheet.sheet().data.frames.size());
        for (int first = 1, page = 1; first <= frames; first += COLUMNS * ROWS, ++page) {
            root->removeChildren();
            auto bg = d.newRect(root, 0, 0, 320, 480);
            DisplayMethods::setFillColor(bg, "8a9aa8");
            for (int n = first; n < std::min(frames + 1, first + COLUMNS * ROWS); ++n) {
                const int cell = n - first;
                const double cx = (cell % COLUMNS) * CELL_W + CELL_W / 2;
                const double cy = (cell / COLUMNS) * CELL_H + PICTURE / 2 + 2;
                auto pic = frameByName(sheet, n);
                ASSERT_TRUE(pic) << n;
                EXPECT_EQ(frameShown(pic), n) << sheet.sheet().data.frames[n - 1].name;
                // Large frames are shrunk to fit their cell; small ones keep their size.
                const auto b = pic->contentBounds();
                const double fit = std::min(1.0, PICTURE / std::max({b.w, b.h, 1.0}));
                pic->xScale *= fit;
                pic->yScale *= fit;
                pic->x = cx;
                pic->y = cy;
                root->insert(pic);
                auto label = d.newText(root, std::to_string(n), cx, cy + PICTURE / 2 + 5,
                                       Value(), 7);
                label->setTextColor("000");
            }
            char file[96];
            std::snprintf(file, sizeof file, "%s-%d@%s.png", name, page, tag.c_str());
            EXPECT_TRUE(f.engine->renderer().captureNow(out / file)) << file;
        }
    }
}

TEST(AtlasContactSheetTest, EveryFrameByNameAt1x) { captureSheets(320, 480, "1x"); }

TEST(AtlasContactSheetTest, EveryFrameByNameAt2x) { captureSheets(640, 960, "2x"); }

}  // namespace
}  // namespace iq
