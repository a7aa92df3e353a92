// The block, power-up and burnt pictures: their named parts, sizes, positions and clips.
#include "view/BlockView.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ViewFixture.hpp"
#include "framework/core/AppError.hpp"

namespace iq {
namespace {

using testing::boundsInParent;
using testing::ScreenOptions;
using testing::ViewFixture;

const std::vector<std::string> POWERUPS = {
    "StrongBallPowerup", "AcidBallPowerup", "SmallBallPowerup", "BombBallPowerup",
    "PointsBallPowerup", "SlowMoPowerup",   "MultiBallPowerup", "SuperBallPowerup",
    "BombPowerup",       "BumperPowerup",   "LinePowerup",      "LifePowerup"};

const std::vector<std::string> BURNT_KINDS = {
    "Brick",  "Brown", "FaceMask", "Splitter", "SplitterSingle", "Bouncer", "Green",
    "Mouth",  "Ogre",  "Orange",   "Red",      "Robot",          "Skull",   "Sleeper",
    "Spider", "ghost", "uno",      "zombie"};

struct KindCase {
    std::string name;
    std::vector<std::string> shown;   // parts besides block/explosion/smoke
    std::vector<std::string> hidden;  // parts that start hidden
};

const std::vector<KindCase> KINDS = {
    {"Brick", {"clip"}, {}},
    {"Brown", {"base"}, {"eyelidClosed"}},
    {"FaceMask", {"base"}, {"eyelidClosed"}},
    {"Splitter", {"clip"}, {}},
    {"SplitterSingle", {"clip"}, {}},
    {"Green", {"base", "pupil", "eyelid"}, {"eyelidClosed"}},
    {"Orange",
     {"orange", "pupil", "eyelid"},
     {"red", "redEyelid", "eyelidClosed", "redEyelidClosed"}},
    {"Red", {"clip", "upperEyes", "lowerEyes"}, {}},
    {"Ogre", {"base", "glow", "pupil", "eyelid", "highlight"}, {}},
    {"Skull", {"skull"}, {"red"}},
    {"Robot", {"clip"}, {}},
    {"Uno", {"clip", "eye", "pupil"}, {}},
    {"Spider", {"clip"}, {}},
    {"Ghost", {"base"}, {}},
    {"Sleeper", {"asleep"}, {"awake"}},
    {"Mouth", {"clip"}, {}},
    {"Zombie", {"clip", "leftEye", "rightEye", "tooth1", "tooth2", "tooth3"}, {}},
    {"Bouncer", {"base"}, {"h1", "h2", "h3", "h4"}},
};

// Screens of the three sheet resolutions.
class BlockViewScreens : public ::testing::TestWithParam<ScreenOptions> {};

INSTANTIATE_TEST_SUITE_P(Sheets, BlockViewScreens,
                         ::testing::Values(ScreenOptions{.width = 320, .height = 480},
                                           ScreenOptions{.width = 480, .height = 720},
                                           ScreenOptions{.width = 640, .height = 960},
                                           ScreenOptions{.width = 1280, .height = 1920}),
                         [](const auto& info) { return std::to_string(info.param.width); });

TEST_P(BlockViewScreens, EveryKindHasItsPartsAndWidth) {
    ViewFixture f(GetParam());
    for (const KindCase& k : KINDS) {
        SCOPED_TRACE(k.name);
        auto pic = f.blocks().make(k.name);
        ASSERT_TRUE(pic);
        std::set<std::string> want{"block", "explosion", "smoke"};
        for (const auto& n : k.shown) {
            want.insert(n);
            ASSERT_TRUE(pic->part(n)) << n;
            EXPECT_TRUE(pic->part(n)->isVisible) << n;
        }
        for (const auto& n : k.hidden) {
            want.insert(n);
            ASSERT_TRUE(pic->part(n)) << n;
            EXPECT_FALSE(pic->part(n)->isVisible) << n;
        }
        auto names = pic->partNames();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), want);
        EXPECT_FALSE(pic->part("explosion")->isVisible);
        EXPECT_FALSE(pic->part("smoke")->isVisible);
        // Drawing order of the picture: block, explosion, smoke.
        ASSERT_EQ(pic->numChildren(), 3);
        EXPECT_EQ(pic->child(1), pic->part("block"));
        EXPECT_EQ(pic->child(3), pic->part("smoke"));

        auto block = pic->group("block");
        const double width = block->width() * block->xScale;
        const double expected = k.name == "Brick" ? 46 : k.name == "Bouncer" ? 29 : 40;
        EXPECT_NEAR(width, expected, 1e-9);
        EXPECT_DOUBLE_EQ(block->xScale, block->yScale);
        EXPECT_DOUBLE_EQ(block->x, k.name == "Green" ? 0.5 : 0);
        EXPECT_DOUBLE_EQ(block->y, 0);
        // The picture's reference point is its centre.
        const auto b = pic->localBounds();
        EXPECT_NEAR(pic->xReference, b.x + b.w / 2, 1e-9);
        EXPECT_NEAR(pic->yReference, b.y + b.h / 2, 1e-9);
    }
}

TEST_P(BlockViewScreens, PowerupsAndBurntAreFortyWideButBrickAndBouncer) {
    ViewFixture f(GetParam());
    for (const auto& p : POWERUPS) {
        for (const auto& name : {p, "Timed" + p}) {
            SCOPED_TRACE(name);
            auto pic = f.blocks().make(name);
            // Scaled to 40 wide before the explosion and shimmer were added in front.
            platform::Rect r;
            for (const char* part : {"block", "glimmer1", "glimmer2"})
                r = r.united(boundsInParent(*pic->part(part)));
            EXPECT_NEAR(r.w * pic->xScale, 40, 1e-9);
            for (const char* part :
                 {"block", "glass", "powerup", "explosion", "glimmer1", "glimmer2", "shimmer"})
                EXPECT_TRUE(pic->part(part)) << part;
        }
    }
    for (const auto& k : BURNT_KINDS) {
        const std::string name = k + "Burnt";
        SCOPED_TRACE(name);
        auto pic = f.blocks().make(name);
        ASSERT_TRUE(pic->part("burnt"));
        ASSERT_TRUE(pic->part("fire"));
        const auto& burnt = *pic->part("burnt");
        const double want = k == "Brick" ? 46 : k == "Bouncer" ? 29 : 40;
        EXPECT_NEAR(burnt.width() * burnt.xScale, want, 1e-9);
        const auto r = boundsInParent(burnt);
        EXPECT_NEAR(r.x, 0, 1e-9);
        EXPECT_NEAR(r.y, 0, 1e-9);
        // The flame stands over the burnt block, raised by 0.35 of its height.
        const auto& fire = *pic->part("fire");
        EXPECT_NEAR(fire.x, burnt.x, 1e-9);
        EXPECT_NEAR(fire.y, burnt.y - 0.35 * r.h, 1e-9);
    }
}

// A block is centred, and given its body, by its picture's bounds: the hidden clips (at
// their first frame) and every part must stay inside the kind's own parts, and a burnt
// picture must land on the block where the burn puts it.
TEST_P(BlockViewScreens, HiddenClipsStayInsideTheBlock) {
    ViewFixture f(GetParam());
    std::vector<std::string> names;
    for (const KindCase& k : KINDS) names.push_back(k.name);
    for (const auto& p : POWERUPS) names.insert(names.end(), {p, "Timed" + p});
    names.push_back("MysteryPowerup");
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto pic = f.blocks().make(name);
        const auto all = pic->localBounds();
        const auto block = boundsInParent(*pic->part("block"));
        EXPECT_NEAR(all.x, block.x, 0.01);
        EXPECT_NEAR(all.y, block.y, 0.01);
        EXPECT_NEAR(all.w, block.w, 0.01);
        EXPECT_NEAR(all.h, block.h, 0.01);
        if (name == "Bouncer") continue;  // the bouncer is 29 wide by its own art
        EXPECT_NEAR(block.w, name == "Brick" ? 46 : 40, 0.01);
        // On the densest screens the mask's shut eyes stand 1.3 further left, just past the
        // mask's edge, which shrinks that block a little.
        EXPECT_NEAR(block.h, 40, name == "FaceMask" ? 1.2 : 0.6);
    }
    for (const auto& k : BURNT_KINDS) {
        if (k == "Bouncer") continue;  // the bouncer places its own burnt picture
        SCOPED_TRACE(k);
        auto pic = f.blocks().make(k + "Burnt");
        // The burn centres the picture at (0.48 w, 0.325 h) of the block (0.34 h for a brick).
        const double w = k == "Brick" ? 46 : 40, h = 40;
        const double cy = (k == "Brick" ? 0.34 : 0.325) * h;
        const auto burnt = boundsInParent(*pic->part("burnt"));
        EXPECT_NEAR(0.48 * w - pic->xReference + burnt.x, 0, 1.5);
        EXPECT_NEAR(cy - pic->yReference + burnt.y, 0, 1.5);
    }
}

TEST(BlockViewTest, BasesSitWithTheirTopLeftCornerWhereTheKindPutsIt) {
    ViewFixture f;
    struct Case {
        const char* name;
        const char* part;
        double left, top;
    };
    for (const Case& c :
         {Case{"Brick", "clip", 0, 0}, Case{"Brown", "base", 0, 0},
          Case{"FaceMask", "base", 0.25, 0.25}, Case{"Splitter", "clip", 1, 0},
          Case{"Green", "base", 0.25, 0.25}, Case{"Orange", "orange", 0.5, 0.5},
          Case{"Red", "clip", 0, 0}, Case{"Ogre", "base", 0.5, 0}, Case{"Skull", "skull", 0.5, 0.5},
          Case{"Skull", "red", 0.5, 0.5}, Case{"Robot", "clip", 0.5, 0.5},
          Case{"Uno", "clip", 0.25, 0.25}, Case{"Spider", "clip", 0.5, 0},
          Case{"Ghost", "base", 0.25, 0.25}, Case{"Sleeper", "asleep", 1, 0.25},
          Case{"Sleeper", "awake", 1, 0.25}, Case{"Mouth", "clip", 1, 0},
          Case{"Zombie", "clip", 0, 0}, Case{"Bouncer", "base", 4, -3.5}}) {
        SCOPED_TRACE(std::string(c.name) + "." + c.part);
        auto pic = f.blocks().make(c.name);
        const auto r = boundsInParent(*pic->part(c.part));
        EXPECT_NEAR(r.x, c.left, 1e-9);
        EXPECT_NEAR(r.y, c.top, 1e-9);
    }
}

// The mask's shut eyes are placed for each resolution's rounding of the lid frame; in every
// one they land on the eye band, centred on the mask.
TEST_P(BlockViewScreens, TheMasksShutEyesLandOnItsEyes) {
    ViewFixture f(GetParam());
    auto pic = f.blocks().make("FaceMask");
    auto base = pic->part("base");
    auto lid = pic->part("eyelidClosed");
    EXPECT_NEAR(lid->width() * lid->xScale, 43, 1e-9);
    EXPECT_NEAR(lid->x, base->x, 1.31);
    EXPECT_GE(lid->y, 4.5);
    EXPECT_LE(lid->y, 8.5);
    EXPECT_NEAR(boundsInParent(*lid).y, lid->y, 1e-9);  // hung from its top centre
}

TEST(BlockViewTest, EyesAndEyelidsArePlacedByTheBodysSize) {
    ViewFixture f;
    {
        auto pic = f.blocks().make("Green");
        const auto body = pic->group("block")->localBounds();  // base only would be the same
        const double W = body.right(), H = body.bottom();
        auto pupil = pic->part("pupil");
        EXPECT_NEAR(pupil->x, 0.4 * W, 1e-9);
        EXPECT_NEAR(pupil->y, 0.37 * H, 1e-9);
        // Anchored at its top centre: the pupil hangs below its point.
        EXPECT_NEAR(boundsInParent(*pupil).y, pupil->y, 1e-9);
        EXPECT_NEAR(pic->part("eyelidClosed")->x, 0.41 * W, 1e-9);
    }
    {
        auto pic = f.blocks().make("Orange");
        auto base = pic->part("orange");
        const double W = base->width() * base->xScale, H = base->height() * base->yScale;
        EXPECT_NEAR(pic->part("pupil")->x, base->x + 0.25 * W, 1e-9);
        EXPECT_NEAR(pic->part("eyelid")->y, base->y - 0.26 * H, 1e-9);
        EXPECT_EQ(pic->part("redEyelid")->x, pic->part("eyelid")->x);
        EXPECT_EQ(pic->part("redEyelidClosed")->y, pic->part("eyelidClosed")->y);
        EXPECT_EQ(pic->part("red")->x, base->x);
    }
    {
        // Start positions and rest sizes that the idle animations return to.
        auto pic = f.blocks().make("Red");
        for (const char* n : {"upperEyes", "lowerEyes"}) {
            auto eye = pic->part(n);
            EXPECT_EQ(eye->props.get("origX").asNumber(-1), eye->x) << n;
            EXPECT_EQ(eye->props.get("origY").asNumber(-1), eye->y) << n;
        }
        auto zombie = f.blocks().make("Zombie");
        for (const char* n : {"leftEye", "rightEye"}) {
            auto eye = zombie->part(n);
            EXPECT_NEAR(eye->props.get("xs").asNumber(-1), eye->xScale - 0.05, 1e-12) << n;
        }
        for (const char* n : {"tooth1", "tooth2", "tooth3"})
            EXPECT_EQ(zombie->part(n)->props.get("origX").asNumber(-1), zombie->part(n)->x);
        // The monster's left eye is on the picture's right.
        EXPECT_GT(zombie->part("leftEye")->x, zombie->part("rightEye")->x);
    }
}

TEST(BlockViewTest, ClipsAreSetUpAsTheKindsPlayThem) {
    ViewFixture f;
    auto sheet = f.atlas().open("img/spritesBlocks");
    const auto& frames = sheet.sheet().data.frames;

    auto mouth = f.blocks().make("Mouth")->clip("clip");
    ASSERT_TRUE(mouth);
    EXPECT_EQ(mouth->frameCount(), 16);
    EXPECT_EQ(mouth->sheetFrame(), 43);
    EXPECT_EQ(frames[43 - 1].name, "mouth0001.png");
    EXPECT_EQ(frames[58 - 1].name, "mouth0016.png");
    EXPECT_FALSE(mouth->isPlaying());

    EXPECT_TRUE(f.blocks().make("Splitter")->clip("clip")->isPlaying());
    EXPECT_TRUE(f.blocks().make("SplitterSingle")->clip("clip")->isPlaying());
    for (const char* still : {"Brick", "Robot", "Red", "Zombie", "Spider"})
        EXPECT_FALSE(f.blocks().make(still)->clip("clip")->isPlaying()) << still;

    // The robot's run goes forward and back once when started.
    auto robot = f.blocks().make("Robot")->clip("clip");
    robot->play();
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        f.step();
        seen.insert(robot->currentFrame());
    }
    EXPECT_EQ(robot->currentFrame(), 1);
    EXPECT_FALSE(robot->isPlaying());
    EXPECT_GT(seen.size(), 3u);
}

TEST(BlockViewTest, TimedPowerupsCarryTheTimedGlassOverTheSameIcon) {
    ViewFixture f;
    auto plain = f.blocks().make("BombPowerup");
    auto timed = f.blocks().make("TimedBombPowerup");
    // Plain glass is a still; the timed glass is the countdown run, left for the block to step.
    EXPECT_TRUE(plain->still("glass"));
    auto run = timed->clip("glass");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->frameCount(),
              static_cast<int>(f.atlas().open("img/spritesTimed").sheet().data.frames.size()));
    EXPECT_FALSE(run->isPlaying());
    // The bomb icon flashes over frames 2 to 5 and rests on frame 6: 29 steps, running.
    for (const auto& pic : {plain, timed}) {
        auto bomb = pic->clip("powerup");
        ASSERT_TRUE(bomb);
        EXPECT_EQ(bomb->frameCount(), 29);
        EXPECT_TRUE(bomb->isPlaying());
        for (auto [step, sheetFrame] : {std::pair{1, 2}, {4, 5}, {5, 6}, {29, 6}}) {
            bomb->setFrame(step);
            EXPECT_EQ(bomb->sheetFrame(), sheetFrame) << step;
        }
        bomb->play();
        EXPECT_EQ(bomb->props.get("xs").asNumber(-1), bomb->xScale);
        // The icon is centred on the glass, behind it.
        EXPECT_EQ(bomb->x, pic->part("glass")->x);
        auto block = pic->group("block");
        EXPECT_LT(block->indexOf(bomb.get()), block->indexOf(pic->part("glass").get()));
    }
    // Any other power-up shows the still of its own name; the mystery block its own icon.
    auto life = f.blocks().make("TimedLifePowerup")->still("powerup");
    ASSERT_TRUE(life);
    EXPECT_EQ(f.atlas().open("img/spritesBlocks").sheet().data.frames[life->frame() - 1].name,
              "lifePowerup.png");
    auto mystery = f.blocks().make("MysteryPowerup")->still("powerup");
    ASSERT_TRUE(mystery);
    EXPECT_EQ(f.atlas().open("img/spritesBlocks").sheet().data.frames[mystery->frame() - 1].name,
              "mysteryPowerup.png");
    // Glimmers start transparent, the shimmer hidden with its rest scale kept.
    auto p = f.blocks().make("LinePowerup");
    EXPECT_EQ(p->part("glimmer1")->alpha, 0);
    EXPECT_EQ(p->part("glimmer2")->alpha, 0);
    EXPECT_FALSE(p->part("shimmer")->isVisible);
    EXPECT_EQ(p->part("shimmer")->props.get("ys").asNumber(-1), p->part("shimmer")->yScale);
    // Explosion and shimmer come after the scaling, in front.
    EXPECT_EQ(p->child(p->numChildren()), p->part("shimmer"));
}

// What a picture shows, frame by frame and place by place, for comparing two pictures.
std::string describe(const platform::DisplayObject& o) {
    std::string s = o.name + "@" + std::to_string(o.x) + "," + std::to_string(o.y) + "x" +
                    std::to_string(o.xScale);
    if (auto img = dynamic_cast<const platform::Image*>(&o))
        s += "#" + std::to_string(img->frame());
    if (auto spr = dynamic_cast<const platform::Sprite*>(&o))
        s += "#" + std::to_string(spr->sheetFrame());
    if (auto g = dynamic_cast<const platform::Group*>(&o))
        for (const auto& c : g->children()) s += "(" + describe(*c) + ")";
    return s;
}

TEST(BlockViewTest, NamesThatDifferOnlyInCaseOrAliasGiveTheSamePicture) {
    ViewFixture f;
    auto& v = f.blocks();
    EXPECT_EQ(describe(*v.make("ghost")), describe(*v.make("Ghost")));
    EXPECT_EQ(describe(*v.make("unoBurnt")), describe(*v.make("UnoBurnt")));
    EXPECT_EQ(describe(*v.make("SplitterBurnt")), describe(*v.make("SplitterSingleBurnt")));
    EXPECT_EQ(BlockView::burntFrameName("SplitterSingleBurnt"), "splitterBurnt");
    EXPECT_NE(describe(*v.make("Ghost")), describe(*v.make("Brown")));
}

TEST(BlockViewTest, UnknownNamesLeaveOutWhatTheSheetsLack) {
    ViewFixture f;
    auto block = f.blocks().make("Gizmo");
    EXPECT_FALSE(block->has("base"));
    EXPECT_TRUE(block->has("explosion"));
    auto powerup = f.blocks().make("GizmoPowerup");
    EXPECT_FALSE(powerup->has("powerup"));
    EXPECT_TRUE(powerup->has("glass"));
    auto burnt = f.blocks().make("GizmoBurnt");
    EXPECT_FALSE(burnt->has("burnt"));
    EXPECT_TRUE(burnt->has("fire"));
}

TEST(BlockViewTest, TheViewIsMadeOncePerApp) {
    ViewFixture f;
    EXPECT_EQ(&f.app->getOrMake<BlockView>(), &f.app->getOrMake<BlockView>());
}

}  // namespace
}  // namespace iq
