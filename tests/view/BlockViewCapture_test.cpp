// Headless captures of every block, power-up, burnt picture and overlay in a 7-column grid
// of 40-point cells on a dark backdrop, at 1x (320 x 480) and 2x (640 x 960), plus a close-up
// of eyed monsters awake, with eyelids closed and looking aside. The PNGs are written into
// <build>/view-capture/ for review; each cell must show its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ViewFixture.hpp"
#include "platform/Renderer.hpp"

namespace iq {
namespace {

using testing::ScreenOptions;
using testing::ViewFixture;

constexpr double CELL = 40, GAP = 4, LEFT = 20, TOP = 16;
constexpr const char* BACKDROP = "1d2430";

const std::vector<std::string> KINDS = {
    "Brick", "Brown",  "FaceMask", "Splitter", "SplitterSingle", "Green", "Orange", "Red",
    "Ogre",  "Skull",  "Robot",    "Uno",      "Spider",         "Ghost", "ghost",  "Sleeper",
    "Mouth", "Zombie", "Bouncer"};
const std::vector<std::string> POWERUPS = {
    "StrongBallPowerup", "AcidBallPowerup", "SmallBallPowerup", "BombBallPowerup",
    "PointsBallPowerup", "SlowMoPowerup",   "MultiBallPowerup", "SuperBallPowerup",
    "BombPowerup",       "BumperPowerup",   "LinePowerup",      "LifePowerup",
    "MysteryPowerup",    "TimedBombPowerup"};
const std::vector<std::string> BURNT = {
    "BrickBurnt",   "BrownBurnt", "FaceMaskBurnt", "SplitterBurnt", "SplitterSingleBurnt",
    "BouncerBurnt", "GreenBurnt", "MouthBurnt",    "OgreBurnt",     "OrangeBurnt",
    "RedBurnt",     "RobotBurnt", "SkullBurnt",    "SleeperBurnt",  "SpiderBurnt",
    "ghostBurnt",   "unoBurnt",   "zombieBurnt"};
const std::vector<std::string> OVERLAYS = {"shock",     "warn",     "acidify",   "zombify",
                                           "skullBeam", "ogreBeam", "blueCloud", "redCloud"};

struct Cell {
    double x, y;  // centre, content points
    std::string what;
};

// Shows every clip of a tree at the middle of its run, so clouds and beams are seen in full.
void showMidRun(const platform::DisplayPtr& o) {
    if (auto s = std::dynamic_pointer_cast<platform::Sprite>(o))
        if (s->frameCount() > 2) s->setFrame((s->frameCount() + 1) / 2);
    if (auto g = std::dynamic_pointer_cast<platform::Group>(o))
        for (const auto& c : g->children()) showMidRun(c);
}

std::filesystem::path captureFolder() {
    auto out = std::filesystem::path(IQ_BINARY_DIR) / "view-capture";
    std::filesystem::create_directories(out);
    return out;
}

// Share of the pixels of a cell that differ from the backdrop.
double coverage(platform::Renderer& r, const Cell& c, double ppp) {
    platform::Color bg{0x1d, 0x24, 0x30, 255};
    int total = 0, inked = 0;
    for (double y = c.y - 14; y <= c.y + 14; y += 1)
        for (double x = c.x - 14; x <= c.x + 14; x += 1) {
            auto p = r.readPixel(static_cast<int>(x * ppp), static_cast<int>(y * ppp));
            ++total;
            if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 24) ++inked;
        }
    return static_cast<double>(inked) / total;
}

void captureGrid(const ScreenOptions& screen, const std::string& tag) {
    ViewFixture f(screen);
    Display& d = f.display();
    const auto& root = f.engine->stage().root();
    auto bg = d.newRect(root, -200, -200, 720, 880);
    DisplayMethods::setFillColor(bg, BACKDROP);

    std::vector<Cell> cells;
    int slot = 0;
    auto place = [&](const platform::DisplayPtr& pic, const std::string& what) {
        const double cx = LEFT + (slot % 7) * CELL + CELL / 2;
        const double cy = TOP + (slot / 7) * (CELL + GAP) + CELL / 2;
        pic->x = cx;
        pic->y = cy;
        root->insert(pic);
        cells.push_back({cx, cy, what});
        ++slot;
    };
    auto nextRow = [&] { slot = (slot + 6) / 7 * 7; };
    for (const auto& k : KINDS) place(f.blocks().make(k), k);
    nextRow();
    for (const auto& p : POWERUPS) place(f.blocks().make(p), p);
    nextRow();
    // Burnt pictures as they rest once their flame has played: on its last frame.
    for (const auto& b : BURNT) {
        auto pic = f.blocks().make(b);
        auto fire = pic->clip("fire");
        fire->setFrame(fire->frameCount());
        place(pic, b);
    }
    nextRow();
    // Each overlay over the block it belongs to, placed as a block places it: at (20, 20)
    // of the block's picture.
    const char* under[] = {"Robot", "Green", "Orange", "Zombie", "Skull", "Ogre", "Uno", "Red"};
    for (std::size_t i = 0; i < OVERLAYS.size(); ++i) {
        auto block = f.blocks().make(under[i]);
        auto overlay = f.particles().make(OVERLAYS[i]);
        showMidRun(overlay);
        const auto b = block->localBounds();
        overlay->x = b.x + 20;
        overlay->y = b.y + 20;
        block->insert(overlay);
        place(block, OVERLAYS[i]);
    }

    platform::Renderer& r = f.engine->renderer();
    const auto file = captureFolder() / ("blocks@" + tag + ".png");
    ASSERT_TRUE(r.captureNow(file)) << file;
    const double ppp = r.pixelsPerPoint();
    for (const Cell& c : cells) EXPECT_GT(coverage(r, c, ppp), 0.15) << c.what << " @" << tag;
}

TEST(BlockViewCaptureTest, GridAt1x) {
    captureGrid({.width = 320, .height = 480}, "1x");
}

TEST(BlockViewCaptureTest, GridAt2x) {
    captureGrid({.width = 640, .height = 960}, "2x");
}

// The eyed monsters twice as large: awake, eyelids closed (as their blink shows them) and
// looking aside, five monsters to a page.
void captureEyes(const std::vector<std::string>& monsters, const std::string& file) {
    ViewFixture f({.width = 640, .height = 960});
    const auto& root = f.engine->stage().root();
    auto bg = f.display().newRect(root, -200, -200, 720, 880);
    DisplayMethods::setFillColor(bg, BACKDROP);
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        for (int state = 0; state < 3; ++state) {
            auto pic = f.blocks().make(monsters[i]);
            if (state == 1) {
                for (const char* n : {"eyelidClosed", "awake", "asleep", "eyelid"})
                    if (auto p = pic->part(n)) p->isVisible = !p->isVisible;
                // Orange keeps its open lid under the shut one.
                if (monsters[i] == "Orange") pic->part("eyelid")->isVisible = true;
            }
            if (state == 2) {
                if (auto p = pic->part("pupil")) p->rotation = monsters[i] == "Uno" ? 0 : -60;
                if (auto p = pic->part("pupil"); p && monsters[i] == "Uno") p->x += 2;
                for (const char* n : {"upperEyes", "lowerEyes", "leftEye", "rightEye"})
                    if (auto p = pic->part(n)) p->x += 2;
                if (auto t = pic->part("tooth2")) t->y += 1.5;
            }
            pic->xScale = pic->yScale = 2;
            pic->x = 60 + state * 100;
            pic->y = 50 + static_cast<double>(i) * 92;
            root->insert(pic);
        }
    }
    EXPECT_TRUE(f.engine->renderer().captureNow(captureFolder() / file)) << file;
}

// The hidden clips shown mid-run: explosions, smoke and the power-up shimmer must land on
// the block they belong to. Top row explosions, bottom row smoke (shimmer for power-ups).
TEST(BlockViewCaptureTest, BlowUpsLandOnTheirBlocks) {
    ViewFixture f({.width = 640, .height = 960});
    const auto& root = f.engine->stage().root();
    auto bg = f.display().newRect(root, -200, -200, 720, 880);
    DisplayMethods::setFillColor(bg, BACKDROP);
    const char* names[] = {"Brick", "Green", "Bouncer", "LifePowerup"};
    for (int i = 0; i < 4; ++i) {
        for (int row = 0; row < 2; ++row) {
            auto pic = f.blocks().make(names[i]);
            const char* clip = row == 0 ? "explosion" : i == 3 ? "shimmer" : "smoke";
            auto c = pic->clip(clip);
            c->isVisible = true;
            c->setFrame(c->frameCount() / 3 + 1);
            pic->xScale = pic->yScale = 1.5;
            pic->x = 50 + i * 75;
            pic->y = 90 + row * 110;
            root->insert(pic);
        }
    }
    EXPECT_TRUE(f.engine->renderer().captureNow(captureFolder() / "blow-ups@2x.png"));
}

// Shut eyes at 3.5 times: the lids must cover the open eyes without a seam.
TEST(BlockViewCaptureTest, ShutEyesCloseUp) {
    ViewFixture f({.width = 640, .height = 960});
    const auto& root = f.engine->stage().root();
    auto bg = f.display().newRect(root, -200, -200, 720, 880);
    DisplayMethods::setFillColor(bg, BACKDROP);
    const char* names[] = {"Brown", "FaceMask", "Orange", "Green", "Sleeper", "Orange"};
    for (int i = 0; i < 6; ++i) {
        auto pic = f.blocks().make(names[i]);
        if (auto lid = pic->part(i == 5 ? "redEyelidClosed" : "eyelidClosed"))
            lid->isVisible = true;
        if (auto p = pic->part("eyelid"); p && i == 3) p->isVisible = false;
        if (i == 4) {
            pic->part("asleep")->isVisible = false;
            pic->part("awake")->isVisible = true;
        }
        if (i == 5) {
            for (const char* n : {"orange", "eyelid"}) pic->part(n)->isVisible = false;
            for (const char* n : {"red", "redEyelid"}) pic->part(n)->isVisible = true;
        }
        pic->xScale = pic->yScale = 3.5;
        pic->x = 85 + (i % 2) * 150;
        pic->y = 80 + (i / 2) * 155;
        root->insert(pic);
    }
    EXPECT_TRUE(f.engine->renderer().captureNow(captureFolder() / "shut-eyes@2x.png"));
}

TEST(BlockViewCaptureTest, EyesCloseUp) {
    captureEyes({"Green", "Orange", "Ogre", "Brown", "FaceMask"}, "eyes-1@2x.png");
    captureEyes({"Uno", "Red", "Zombie", "Sleeper", "Skull"}, "eyes-2@2x.png");
}

}  // namespace
}  // namespace iq
