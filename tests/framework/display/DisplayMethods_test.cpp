// The common methods: fades and their completions, positions, measures, sizes, focus and
// fill colour strings.
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayFixture.hpp"
#include "platform/Input.hpp"

namespace iq {
namespace {

using platform::DisplayPtr;

// Runs the methods of DisplayMethods on plain rectangles, circles and groups. Fades advance only
// with the fixture's step, at 30 frames a second, and the first step merely starts them: a fade of
// 200 ms ends on step 7 and one of 300 ms on step 10. The remaining tests need no stepping,
// because positions, sizes, focus and fill take effect at once. Several tests continue from the
// state left by their earlier lines, so the order of those lines matters.
TEST(DisplayMethodsTest, FadeOutCompletions) {
    testing::DisplayFixture f;
    Display& d = f.display();
    DisplayMethods& dm = f.methods();
    auto g = d.newGroup();
    f.engine->stage().root()->insert(g);
    auto removed = d.newRect(g, 0, 0, 5, 5);
    auto both = d.newRect(g, 0, 0, 5, 5);
    auto kept = d.newRect(g, 0, 0, 5, 5);
    std::vector<std::string> calls;
    dm.fadeOutRemove(removed, 200);
    // The last argument asks for removal after the fade. The callback records whether the object
    // is already gone, and "before" is expected: a completion can still use the object.
    dm.fadeOut(both, 300, [&] { calls.push_back(both->removed() ? "after" : "before"); }, true);
    dm.fadeOut(kept, 200, [&] { calls.push_back("kept"); });
    f.step(6);  // 200 ms and the frame that reaches it
    EXPECT_FALSE(removed->removed());
    f.step(1);
    EXPECT_TRUE(removed->removed());
    EXPECT_FALSE(kept->removed());
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
    EXPECT_DOUBLE_EQ(kept->alpha, 0);
    // Steps 8 to 10 complete the 300 ms fade.
    f.step(3);
    EXPECT_TRUE(both->removed());
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "before"}));
}

TEST(DisplayMethodsTest, FadeInLastsTheObjectsFadeTime) {
    struct Case {
        const char* label;
        std::optional<double> fadeTime;
        std::optional<double> time;
        double ms;
    };
    // A time passed to the call wins over the object's own fade time, which wins over the default
    // of 500 ms.
    const Case cases[] = {{"default", {}, {}, 500},
                          {"fadeTime", 300.0, {}, 300},
                          {"time given", 300.0, 100.0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing::DisplayFixture f;
        auto r = f.display().newRect(0, 0, 5, 5);
        if (c.fadeTime) r->props.set(DisplayMethods::FADE_TIME_KEY, *c.fadeTime);
        bool done = false;
        f.methods().fadeIn(r, c.time, [&] { done = true; });
        EXPECT_DOUBLE_EQ(r->alpha, 0);
        EXPECT_DOUBLE_EQ(DisplayMethods::fader(r).duration(), c.ms);
        // 500 ms is 15 frames, 300 ms is 9 and 100 ms is 3; the extra step is the one that starts
        // the fade.
        f.step(static_cast<int>(std::lround(c.ms * 30 / 1000)) + 1);
        EXPECT_TRUE(done);
        EXPECT_DOUBLE_EQ(r->alpha, 1);
    }
}

TEST(DisplayMethodsTest, AFadeOutDuringAFadeInStartsFromTheAlphaReached) {
    testing::DisplayFixture f;
    auto r = f.display().newRect(0, 0, 5, 5);
    bool fadeInDone = false;
    f.methods().fadeIn(r, 300, [&] { fadeInDone = true; });
    // Keeps hold of the fade-in itself, so that its cancellation can be checked once the fade-out
    // has replaced it.
    auto first = DisplayMethods::fader(r);
    f.step(5);  // 4 frames in: alpha 0.4
    const double reached = r->alpha;
    EXPECT_GT(reached, 0.2);
    EXPECT_LT(reached, 0.8);
    f.methods().fadeOut(r, 300);
    EXPECT_FALSE(first.isActive());
    // The first of these steps starts the fade-out and the second lowers the alpha. A fade-out
    // that began from 1 would still be above the alpha reached.
    f.step(2);
    EXPECT_LT(r->alpha, reached);
    f.step(12);
    // A cancelled fade does not run its completion, even long after its time would have been up.
    EXPECT_FALSE(fadeInDone);
    EXPECT_DOUBLE_EQ(r->alpha, 0);
}

TEST(DisplayMethodsTest, ARemovalWaitsForTheFadeToEnd) {
    testing::DisplayFixture f;
    auto r = f.display().newRect(0, 0, 5, 5);
    f.methods().fadeOutRemove(r, 200);
    f.step(2);
    f.methods().fadeIn(r, 100);  // cancels the fade and its removal
    // Twelve steps in all, well past the seventh, on which the removal would have happened.
    f.step(10);
    EXPECT_FALSE(r->removed());
    EXPECT_DOUBLE_EQ(r->alpha, 1);
}

TEST(DisplayMethodsTest, AnglesAndDistancesFromTheOrigin) {
    testing::DisplayFixture f;
    auto o = f.display().newCircle(0, 0, 1);
    struct Case {
        double x, y, angle;
    };
    // Angles are in whole degrees, 0 straight up and growing clockwise. They run from -90 to 270
    // and not from 0 to 360, so the upper left quarter is negative: (-5, -5) gives -45, and (-100,
    // -1) gives -89.43, rounded to -89, although (-5, 0) is 270.
    const Case angles[] = {{0, -5, 0},   {5, 0, 90},    {0, 5, 180},
                           {-5, 0, 270}, {-5, -5, -45}, {-100, -1, -89}};
    for (const auto& c : angles)
        EXPECT_EQ(DisplayMethods::angleTo(*o, c.x, c.y), c.angle) << c.x << "," << c.y;
    EXPECT_EQ(DisplayMethods::distanceTo(*o, 3, 4), 5);
    // Distances are rounded up to a whole number: the root of 2, about 1.41, becomes 2.
    EXPECT_EQ(DisplayMethods::distanceTo(*o, 1, 1), 2);
    // Measured from the receiver's own position.
    o->x = 10;
    EXPECT_EQ(DisplayMethods::angleTo(*o, 10, 20), 180);
    EXPECT_EQ(DisplayMethods::distanceTo(*o, 13, 4), 5);
}

TEST(DisplayMethodsTest, ScaleSizeAndPositions) {
    testing::DisplayFixture f({.width = 768, .height = 1024});  // screenX -20
    DisplayMethods& dm = f.methods();
    auto r = f.display().newRect(0, 0, 5, 5);
    // The height comes first and the width second.
    DisplayMethods::setSize(r, 10, 20);
    EXPECT_DOUBLE_EQ(r->height(), 10);
    EXPECT_DOUBLE_EQ(r->width(), 20);
    DisplayMethods::setScale(r, 2);
    EXPECT_DOUBLE_EQ(r->yScale, 2);
    DisplayMethods::setScaleP(r, 2, 3);
    EXPECT_DOUBLE_EQ(r->xScale, 2);
    EXPECT_DOUBLE_EQ(r->yScale, 3);
    dm.setPos(r, 5, 6);
    // setPos measures from the visible left edge: 5 + (-20) = -15. The top edge of this screen is
    // at 0, so y stays 6.
    EXPECT_NEAR(r->x, -15, 1e-9);
    EXPECT_DOUBLE_EQ(r->y, 6);
    // With an axis named, the other coordinate is left as it was; without one, both are centred.
    dm.center(r, "x");
    EXPECT_DOUBLE_EQ(r->x, 160);
    EXPECT_DOUBLE_EQ(r->y, 6);
    dm.center(r);
    EXPECT_DOUBLE_EQ(r->y, 240);
}

TEST(DisplayMethodsTest, CenterUsesTheUnadjustedCentreOnAKindle) {
    testing::DisplayFixture f({.width = 600, .height = 1024, .model = "Kindle Fire"});
    auto r = f.display().newRect(0, 0, 5, 5);
    f.methods().center(r);
    // The object goes to the centerY member of the metrics, 240, and not to the constant of the
    // same name, 235. Code that mixes the two on a Kindle is 5 units off.
    EXPECT_DOUBLE_EQ(r->y, 240);
    EXPECT_DOUBLE_EQ(f.constant("centerY"), 235);
}

TEST(DisplayMethodsTest, StageFocus) {
    testing::DisplayFixture f;
    auto r = f.display().newRect(0, 0, 5, 5);
    f.engine->stage().root()->insert(r);
    f.methods().setStageFocus(r);
    EXPECT_EQ(f.engine->input().focus(), r);
    f.methods().removeStageFocus();
    EXPECT_FALSE(f.engine->input().focus());
}

TEST(DisplayMethodsTest, FillColourStrings) {
    testing::DisplayFixture f;
    auto r = f.display().newRect(0, 0, 5, 5);
    struct Case {
        const char* colour;
        platform::Color expect;
    };
    // Pairs of hex digits give red, green, blue and an optional alpha, so 80 is 128; three digits
    // are each doubled. An alpha that cannot be read, as "ZZ" or a lone seventh digit, counts as
    // 255 and does not spoil the colour.
    const Case cases[] = {
        {"49A5EC", {73, 165, 236, 255}},  {"49A5EC80", {73, 165, 236, 128}},
        {"#fff", {255, 255, 255, 255}},   {"#49a5ecZZ", {73, 165, 236, 255}},
        {"49a5ec8", {73, 165, 236, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(DisplayMethods::setFillColor(r, c.colour));
        EXPECT_EQ(r->fill, c.expect) << c.colour;
    }
    // Three numbers make an opaque colour; a fourth is the alpha. The fill set last here is the
    // one the unreadable strings below must leave in place.
    DisplayMethods::setFillColor(r, 1, 2, 3);
    EXPECT_EQ(r->fill, (platform::Color{1, 2, 3, 255}));
    DisplayMethods::setFillColor(r, 1, 2, 3, 4);
    EXPECT_EQ(r->fill, (platform::Color{1, 2, 3, 4}));
    // Unreadable strings leave the fill alone.
    for (const char* odd : {"1234", "zzzzzz", ""}) {
        DisplayMethods::setFillColor(r, odd);
        EXPECT_EQ(r->fill, (platform::Color{1, 2, 3, 4})) << odd;
    }
    // Texts and groups have no fill.
    auto g = f.display().newGroup();
    // The result tells whether the object has a fill to set, so a group answers false even for a
    // readable colour.
    EXPECT_FALSE(DisplayMethods::setFillColor(g, "fff"));
    EXPECT_FALSE(DisplayMethods::hasFill(*g));
}

}  // namespace
}  // namespace iq
