// The atlas: frame names and runs, stills and clips by name, the sizes frames are drawn at
// on each kind of screen, and opening a sheet once.
#include <gtest/gtest.h>

#include <fstream>

#include "DisplayFixture.hpp"
#include "framework/core/AppError.hpp"

namespace iq {
namespace {

// Works upwards from names to drawn frames. FrameName splits a file name into a lower-case key and
// an optional run number, and NameMap turns such keys into frame numbers. The later tests open
// sheets through the fixture's atlas and ask an AtlasSheet for stills, clips and sequences. Frame
// numbers start at 1 throughout, so a table entry is read as frames[n - 1]. The last tests write a
// small sheet of their own, where the sizes and the faults are known exactly.
TEST(FrameNameTest, BaseNamesAndRuns) {
    struct Case {
        const char* name;
        const char* key;
        std::optional<int> run;
    };
    const Case cases[] = {
        {"acidBallPowerup.png", "acidballpowerup", {}},
        {"bombPowerup0003.png", "bombpowerup", 3},
        {"bombBallPowerup@4.png", "bombballpowerup", {}},
        {"ball@4.png", "ball", {}},
        {"timed0001.png", "timed", 1},
        {"star2Particle.png", "star2particle", {}},  // a digit inside the base: plain
        {"a1b2.png", "a1b2", {}},                    // not every digit at the end
        {"mouth0016@4.png", "mouth", 16},
        {"noExtension", "noextension", {}},
        {"dotted.name.png", "dotted.name", {}},
    };
    for (const auto& c : cases) {
        FrameName fn = FrameName::of(c.name);
        EXPECT_EQ(fn.key, c.key) << c.name;
        EXPECT_EQ(fn.run, c.run) << c.name;
    }
}

TEST(NameMapTest, PlainFramesRunsAndCounts) {
    SpriteSheetData d;
    for (const char* n : {"Ball.png", "bombPowerup0001.png", "bombPowerup0002.png",
                          "bombPowerup0003.png", "closeButton.png", "ball@4.png"})
        d.frames.push_back({n, {}, {}, 0, 0, false, false});
    NameMap m(d);
    EXPECT_EQ(m.find("BALL"), 6);  // a later frame of the same name replaces an earlier one
    // A run is found by its base name and answers with its first frame, here 2; its length is
    // asked for separately.
    EXPECT_EQ(m.find("bombpowerup"), 2);
    EXPECT_EQ(m.runLength("BombPowerup"), 3);
    EXPECT_EQ(m.runLength("closebutton"), 1);
    // An exact lookup needs the whole key, so neither a longer name nor the beginning of
    // "closebutton" finds a frame. Only findContaining accepts a part of a name.
    EXPECT_FALSE(m.find("bombpowerupframes"));
    EXPECT_FALSE(m.find("close"));
    EXPECT_EQ(m.findContaining("CLOSE"), 5);
    EXPECT_EQ(m.findContaining("o"), 2);  // the first frame in table order
}

TEST(AtlasTest, NamesIgnoreCase) {
    testing::DisplayFixture f;
    auto global = f.atlas().open("img/spritesGlobal");
    auto blocks = f.atlas().open("img/spritesBlocks");
    struct Case {
        // The cases point at the two local sheets above, which therefore have to outlive the loop.
        const AtlasSheet* sheet;
        const char* a;
        const char* b;
    };
    const Case cases[] = {{&global, "checkMark", "checkmark"}, {&blocks, "Sleeper", "sleeper"}};
    for (const auto& c : cases) {
        auto sa = c.sheet->still(c.a), sb = c.sheet->still(c.b);
        // An unknown name gives an empty still, so both are checked before they are dereferenced.
        ASSERT_TRUE(sa && sb) << c.a;
        EXPECT_EQ(sa->frame(), sb->frame());
        EXPECT_EQ(c.sheet->clip(c.a)->sheetFrame(), c.sheet->clip(c.b)->sheetFrame());
    }
}

TEST(AtlasTest, ClipsPlayRunsAndTakeTheCallersNumbers) {
    testing::DisplayFixture f;
    auto blocks = f.atlas().open("img/spritesBlocks");
    const OpenSheet& s = blocks.sheet();
    // With empty options the name alone decides the sequence: start is the run's first frame and
    // count is the run's length.
    auto bomb = blocks.sequence("BombPowerup", {});
    EXPECT_EQ(s.data.frames[bomb.start - 1].name, "bombPowerup0001.png");
    EXPECT_EQ(bomb.count, 5);
    // A frame without a run still makes a clip, of one frame and not playing.
    auto plain = blocks.clip("bouncer");
    EXPECT_EQ(plain->frameCount(), 1);
    EXPECT_FALSE(plain->isPlaying());
    ClipOptions chewing;
    // Start and count given here take precedence over the run found by name. The clip covers sheet
    // frames 43 to 43 + 16 - 1 = 58, while setFrame counts from 1 inside the clip.
    chewing.start = 43;
    chewing.count = 16;
    chewing.time = 500;
    auto chew = blocks.clip("mouth", chewing);
    EXPECT_EQ(chew->frameCount(), 16);
    EXPECT_EQ(chew->sheetFrame(), 43);
    chew->setFrame(16);
    EXPECT_EQ(chew->sheetFrame(), 58);
    // The caller's options are left as they were; the clip has the centre as its anchor.
    ClipOptions o;
    // Only the count is given, so the clip has to find its start from the name. That start must
    // not be written back into o, or a caller reusing the options would carry it to another clip.
    o.count = 2;
    blocks.clip("explosion", o);
    EXPECT_FALSE(o.start);
    EXPECT_DOUBLE_EQ(chew->xReference, 0);
}

TEST(AtlasTest, UnknownNames) {
    testing::DisplayFixture f;
    auto global = f.atlas().open("img/spritesGlobal");
    // The message is compared as well as the type, which EXPECT_THROW alone cannot do.
    try {
        global.clip("NoSuchFrame");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "The sprite name: NoSuchFrame was not found!");
    }
    // A still reports an unknown name by an empty pointer where a clip throws.
    EXPECT_FALSE(global.still("NoSuchFrame"));
    // A still falls back on a name that contains the one asked for; a clip does not.
    auto part = global.still("progressbarr");
    ASSERT_TRUE(part);
    // "progressbarr" is not a key itself but is contained in "progressbarred", so the still shows
    // the frame of progressBarRed.
    EXPECT_EQ(part->frame(), *global.sheet().names.find("progressBarRed"));
    EXPECT_THROW(global.clip("progressbarr"), AppError);
}

TEST(AtlasTest, TheFirstOpeningFixesTheSheet) {
    testing::DisplayFixture f;
    auto a = f.atlas().open("img/spritesGlobal");
    // The second call passes 512 for a sheet that is already open. It gets the same sheet object
    // back, and the frame width still equals the width in the sheet's table, so the 512 has no
    // effect.
    auto b = f.atlas().open("img/spritesGlobal", 512);
    EXPECT_EQ(a.get(), b.get());
    auto frame = *a.sheet().names.find("hudHeart");
    EXPECT_DOUBLE_EQ(b.get()->frameWidth(frame),
                     a.sheet().data.frames[frame - 1].textureRect.width);
    EXPECT_EQ(a.sheet().path, "android/img/spritesGlobal");
}

TEST(AtlasTest, TimedFramesOnEveryScreen) {
    // A timed-block frame is 40, 60 and 80 pixels square in the three tables; at every
    // screen it covers about one device pixel per sheet pixel, and never shrinks on the
    // densest screens, which take the "@2" sheets.
    struct Case {
        int width, height;
        const char* path;
        double points;
    };
    // The points are the frame's pixels times the scale it is drawn at: 60 x 0.6667 = 40.002 and
    // 80 x 0.4688 = 37.504. At 1080 x 1920 the "@2" sheet is drawn at 0.5, giving 80 x 0.5 = 40.
    const Case cases[] = {{320, 480, "android/img/spritesTimed", 40},
                          {480, 854, "android/img/spritesTimed@1_5", 40.002},
                          {640, 960, "android/img/spritesTimed@2", 40},
                          {768, 1024, "android/img/spritesTimed@2", 37.504},
                          {1080, 1920, "android/img/spritesTimed@2", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        testing::DisplayFixture f({.width = c.width, .height = c.height});
        auto timed = f.atlas().open("img/spritesTimed");
        EXPECT_EQ(timed.sheet().path, c.path);
        auto clip = timed.clip("timed");
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->contentBounds().w, c.points, 1e-6);
        auto still = timed.still("timed");
        EXPECT_NEAR(still->contentBounds().w, c.points, 1e-6);
    }
}

// A resource folder with one small sheet in the "@2" resolution.
struct TinySheet {
    // Writes the files at once, so a TinySheet has to be made before the fixture that uses its
    // folder. Declared in that order, it is also destroyed after the engine.
    TinySheet() : dir(testing::makeTempDir("atlas")) {
        std::filesystem::create_directories(dir / "img");
        std::filesystem::copy_file(
            std::filesystem::path(IQ_RESOURCE_DIR) / "android/img/spritesTimed@2.png",
            dir / "img/tiny@2.png");
        // The stream is a temporary: it is closed at the end of the statement, so the whole text
        // is on disk before a sheet is opened.
        std::ofstream(dir / "img/tiny@2.json")
            << R"({"frames":[)"
            << R"({"name":"wide.png","textureRect":{"x":0,"y":0,"width":50,"height":30}},)"
            << R"({"name":"spin0001.png","textureRect":{"x":0,"y":0,"width":20,"height":20}},)"
            << R"({"name":"spin0002.png","textureRect":{"x":20,"y":0,"width":20,"height":20}}]})";
        // The name is a number where a string is needed. The picture beside it exists, which
        // leaves the table as the only reason for the failure.
        std::ofstream(dir / "img/broken@2.json") << R"({"frames":[{"name":1}]})";
        std::filesystem::copy_file(dir / "img/tiny@2.png", dir / "img/broken@2.png");
    }
    ~TinySheet() {
        // With an error code, a failed clean-up does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

TEST(AtlasTest, FramesAreDrawnByTheAdjustedScale) {
    TinySheet t;
    // The empty base directory leaves BASE_DIRECTORY unset, so "img/tiny" is looked up directly in
    // the temporary folder. The 640 x 960 screen selects the "@2" files.
    testing::DisplayFixture f(
        {.width = 640, .height = 960, .resources = t.dir, .baseDirectory = ""});
    auto tiny = f.atlas().open("img/tiny");
    auto wide = tiny.still("wide", "tl");
    ASSERT_TRUE(wide);
    // The 50 x 30 pixel frame is drawn at scale 0.5, so it covers 25 x 15 points.
    EXPECT_NEAR(wide->contentBounds().w, 25, 1e-9);
    EXPECT_NEAR(wide->contentBounds().h, 15, 1e-9);
    EXPECT_EQ(tiny.sequence("spin", {}).count, 2);
}

TEST(AtlasTest, ASheetThatCannotBeReadIsAClearError) {
    TinySheet t;
    testing::DisplayFixture f(
        {.width = 640, .height = 960, .resources = t.dir, .baseDirectory = ""});
    EXPECT_THROW(f.atlas().open("img/missing"), AppError);
    try {
        f.atlas().open("img/broken");
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The error has to name the file really read, suffix included, not just the name passed to
        // open.
        EXPECT_NE(std::string(e.what()).find("img/broken@2.json"), std::string::npos);
    }
}

}  // namespace
}  // namespace iq
