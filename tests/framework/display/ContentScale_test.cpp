// Content scale, sheet suffixes and the screen metrics on the screens the game meets.
#include <gtest/gtest.h>

#include "DisplayFixture.hpp"

namespace iq {
namespace {

// Checks how a screen size becomes a scale, a suffix and a set of measures. The scale is content
// units per device pixel, so a denser screen has a smaller one. The first tests feed bare numbers
// to the static functions of ContentScale; the others start a fixture for a given screen and read
// the results from ContentScale, the app's globals, its constants and the members of
// ScreenMetrics. Constants and members are compared separately because they differ on a Kindle.
TEST(ContentScaleTest, SuffixThresholds) {
    struct Case {
        double scale;
        const char* suffix;
    };
    // The values sit on both sides of each change: anything just under 1 already takes "@1_5", 0.5
    // itself belongs to "@2", and "@4" begins between 0.3 and 0.2963.
    const Case cases[] = {
        {2.0, ""},    {1.0, ""},       {0.9999, "@1_5"}, {0.6667, "@1_5"}, {0.5334, "@1_5"},
        {0.5, "@2"},  {0.46875, "@2"}, {0.3, "@2"},      {0.2963, "@4"},   {0.1, "@4"},
    };
    for (const auto& c : cases) EXPECT_EQ(ContentScale::suffixFor(c.scale), c.suffix) << c.scale;
}

TEST(ContentScaleTest, AdjustedScaleRoundsUpToFourDecimals) {
    struct Case {
        double scale, adjusted;
    };
    // The scale is rounded up, not to the nearest: 0.53333333 x 10000 = 5333.33 becomes 5334. A
    // plain ceiling would turn the value a hair above 6000 into 0.6001, hence the 0.6 case.
    const Case cases[] = {
        {1.0, 1.0}, {2.0 / 3.0, 0.6667}, {0.46875, 0.4688}, {0.5, 0.5},
        {0.6, 0.6},  // 0.6 x 10000 is a hair above 6000: still 0.6
        {0.53333333, 0.5334},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContentScale::adjustedScaleFor(c.scale), c.adjusted, 1e-12) << c.scale;
}

TEST(ContentScaleTest, ImageSuffixFollowsTheConfiguration) {
    // "@1_5" from a content scale factor of 1.4, "@2" from 1.8 (the factor is 1 / scale).
    struct Case {
        double scale;
        const char* suffix;
    };
    // These limits differ from those of suffixFor. 1 / 1.39 is about 0.719 and still has no suffix
    // here, 1 / 1.8 is about 0.556 and already takes "@2", and even 0.25 goes no further than
    // "@2".
    const Case cases[] = {{1.0, ""},         {1 / 1.39, ""}, {1 / 1.4, "@1_5"},
                          {2.0 / 3.0, "@1_5"}, {1 / 1.8, "@2"}, {0.5, "@2"}, {0.25, "@2"}};
    for (const auto& c : cases)
        EXPECT_EQ(ContentScale::imageSuffixFor(c.scale), c.suffix) << c.scale;
}

TEST(ContentScaleTest, TheDensestScreensTakeTheLargestPictures) {
    struct Case {
        int width, height;
        const char* suffix;
        const char* file;
        double fileScale;
    };
    // The suffix describes the screen, the file suffix the pictures that are loaded. For 1080 x
    // 1920 the scale is 320 / 1080 = 0.2963, which means "@4", but the files are the "@2" ones and
    // are drawn at 0.5. At 768 x 1024 the file scale is the rounded 0.4688.
    const Case cases[] = {{320, 480, "", "", 1},
                          {640, 960, "@2", "@2", 0.5},
                          {768, 1024, "@2", "@2", 0.4688},
                          {1080, 1920, "@4", "@2", 0.5}};
    for (const auto& c : cases) {
        testing::DisplayFixture f({.width = c.width, .height = c.height});
        const ContentScale& cs = f.app->get<ContentScale>();
        EXPECT_EQ(cs.suffix(), c.suffix) << c.width;
        EXPECT_EQ(cs.fileSuffix(), c.file) << c.width;
        EXPECT_NEAR(cs.fileScale(), c.fileScale, 1e-12) << c.width;
    }
}

TEST(ContentScaleTest, GlobalsComeFromTheScreen) {
    testing::DisplayFixture f({.width = 640, .height = 960});
    Table& g = f.app->globals();
    // 320 content units over 640 pixels give 0.5, which has no more than four decimals, so the
    // adjusted scale is the same.
    EXPECT_DOUBLE_EQ(g.get("scale").asNumber(), 0.5);
    EXPECT_DOUBLE_EQ(g.get("adjustedScale").asNumber(), 0.5);
    EXPECT_EQ(g.get("suffix").asText(), "@2");
    EXPECT_EQ(g.get("magicWidth").asNumber(), 380);
    EXPECT_EQ(g.get("magicHeight").asNumber(), 570);
}

// One screen and what is expected of it. The cases fill the fields by position, so a field added
// or moved here has to be added or moved in each of them.
struct MetricsCase {
    const char* label;
    int width, height;
    std::string model;
    double scale, adjusted;
    const char* suffix;
    // constants
    double screenX, screenY, screenWidth, screenHeight, screenRight, screenBottom;
    double centerX, centerY, contentHeight;
    // members of Display where they differ from the constants (Kindle), else the same
    double memberCenterY, memberScreenHeight, memberScreenBottom;
};

TEST(ScreenMetricsTest, TheWorkedScreens) {
    // The scale is the larger of 320 / width and 480 / height, and what the screen shows beyond
    // 320 x 480 is split evenly. For 480 x 854, 854 x 2 / 3 = 569.333, so 89.333 is left over: the
    // top is at -44.667 and the bottom at 524.667. The 768 x 1024 screen is wider instead: 360
    // units, from -20 to 340. The Kindle's members follow the same sum, 546.133 high, while its
    // constants are 10 units shorter, with the centre 5 higher.
    const MetricsCase cases[] = {
        {"320x480", 320, 480, "Pixel", 1, 1, "", 0, 0, 320, 480, 320, 480, 160, 240, 480, 240,
         480, 480},
        {"480x854", 480, 854, "Pixel", 2.0 / 3.0, 0.6667, "@1_5", 0, -44.667, 320, 569.333, 320,
         524.667, 160, 240, 569.333, 240, 569.333, 524.667},
        {"768x1024", 768, 1024, "iPad", 0.46875, 0.4688, "@2", -20, 0, 360, 480, 340, 480, 160,
         240, 480, 240, 480, 480},
        {"Kindle 600x1024", 600, 1024, "Kindle Fire", 0.5333, 0.5334, "@1_5", 0, -33.067, 320,
         536.133, 320, 503.067, 160, 235, 536.133, 240, 546.133, 513.067},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The model has to be passed along with the size, since the Kindle's shorter constants are
        // expected for that model.
        testing::DisplayFixture f({.width = c.width, .height = c.height, .model = c.model});
        const ContentScale& cs = f.app->get<ContentScale>();
        // The table gives the Kindle's scale to four decimals only, so the tolerance is wider than
        // for the adjusted scale, which is exact to four.
        EXPECT_NEAR(cs.scale(), c.scale, 1e-4);
        EXPECT_NEAR(cs.adjustedScale(), c.adjusted, 1e-9);
        EXPECT_EQ(cs.suffix(), c.suffix);
        EXPECT_NEAR(f.constant("screenX"), c.screenX, 1e-3);
        EXPECT_NEAR(f.constant("screenY"), c.screenY, 1e-3);
        EXPECT_NEAR(f.constant("screenWidth"), c.screenWidth, 1e-3);
        EXPECT_NEAR(f.constant("screenHeight"), c.screenHeight, 1e-3);
        EXPECT_NEAR(f.constant("screenLeft"), c.screenX, 1e-3);
        EXPECT_NEAR(f.constant("screenTop"), c.screenY, 1e-3);
        EXPECT_NEAR(f.constant("screenRight"), c.screenRight, 1e-3);
        EXPECT_NEAR(f.constant("screenBottom"), c.screenBottom, 1e-3);
        EXPECT_NEAR(f.constant("centerX"), c.centerX, 1e-9);
        EXPECT_NEAR(f.constant("centerY"), c.centerY, 1e-9);
        // contentWidth is the whole visible width, 360 on the 768 x 1024 screen, not the nominal
        // 320.
        EXPECT_NEAR(f.constant("contentWidth"), c.screenWidth, 1e-3);
        EXPECT_NEAR(f.constant("contentHeight"), c.contentHeight, 1e-3);
        // From here the members are read, not the constants; on the Kindle centerY is 240 here and
        // 235 above.
        const ScreenMetrics& m = f.display().metrics();
        EXPECT_NEAR(m.centerY, c.memberCenterY, 1e-9);
        EXPECT_NEAR(m.screenHeight, c.memberScreenHeight, 1e-3);
        EXPECT_NEAR(m.screenBottom, c.memberScreenBottom, 1e-3);
        EXPECT_NEAR(m.contentHeight, c.memberScreenHeight, 1e-3);
    }
}

TEST(ScreenMetricsTest, LoadingTheLayerAgainKeepsItsConstants) {
    testing::DisplayFixture f;
    // The fixture has already loaded the layer and set its constants. Asking for Display again
    // loads it a second time, which must neither throw over constants that exist nor change them.
    f.app->unrequire("Display");
    EXPECT_NO_THROW(f.display());
    EXPECT_EQ(f.constant("centerX"), 160);
}

}  // namespace
}  // namespace iq
