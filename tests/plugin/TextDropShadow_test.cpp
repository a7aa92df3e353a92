// The drop-shadow text: what it takes over from the text it is made from
// (place, alpha, rotation), its record of properties, and the shadow offset
// rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/display/Display.hpp"
#include "helpers/SceneRig.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"

namespace iq {
namespace {

using platform::Prop;

struct DropShadowTest : ::testing::Test {
    testing::SceneRig rig;
    TextObjectPtr text;
    // Puts the fonts into the rig's own folder before the text is made. The overload with an error
    // code keeps a failed copy from throwing here.
    void SetUp() override {
        std::error_code ec;
        std::filesystem::copy(std::filesystem::path(IQ_RESOURCE_DIR) / "fonts", rig.dir / "fonts",
                              ec);
        text = rig.app->get<Display>().newText(nullptr, "Go", 100, 200, Value(), 30);
    }
    // Shadow minus front, so a positive value lies to the right, and the place of the group
    // cancels out.
    static double shadowDx(const DropShadowText& g) {
        return g.shadow()->get(Prop::X) - g.front()->get(Prop::X);
    }
    static double shadowDy(const DropShadowText& g) {
        return g.shadow()->get(Prop::Y) - g.front()->get(Prop::Y);
    }
};

TEST_F(DropShadowTest, TakesOverThePlaceAlphaAndRotationOfTheText) {
    // Alpha 0 and an angle other than 0 make it visible where each value ends up: on the group, on
    // the copies or on the source text.
    text->alpha = 0;
    text->rotation = 15;
    auto g = newDropShadowText(*rig.app, text);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->alpha,
                     0);  // fading the group in shows both copies together
    EXPECT_DOUBLE_EQ(g->front()->alpha, 1);
    EXPECT_DOUBLE_EQ(g->textAlpha(), 1);
    EXPECT_DOUBLE_EQ(g->shadowAlpha(), 1);
    EXPECT_DOUBLE_EQ(g->rotation, 15);
    // The angle moves to the group and is cleared on the text, so the 15 degrees are held in one
    // place.
    EXPECT_DOUBLE_EQ(text->rotation, 0);
    EXPECT_DOUBLE_EQ(g->x, 100);
    EXPECT_DOUBLE_EQ(g->y, 200);
    EXPECT_EQ(g->text(), "Go");
    EXPECT_NEAR(g->size(), 30, 1e-9);
    // The shadow is drawn first, behind the text, 5 right and 5 down of it.
    ASSERT_EQ(g->numChildren(), 2);
    // Children count from 1, and a lower number is drawn earlier.
    EXPECT_EQ(g->child(1), g->shadow());
    EXPECT_EQ(g->child(2), g->front());
    EXPECT_DOUBLE_EQ(shadowDx(*g), 5);
    EXPECT_DOUBLE_EQ(shadowDy(*g), 5);
}

TEST_F(DropShadowTest, OffsetWrites) {
    auto g = newDropShadowText(*rig.app, text, {.offset = Value(Table::list({3, 4}))});
    EXPECT_DOUBLE_EQ(shadowDx(*g), 3);
    EXPECT_DOUBLE_EQ(shadowDy(*g), 4);
    struct Case {
        Value offset;
        double dx, dy;
    };
    // A single number serves both axes. A list fills a missing entry with the default 5, so {7}
    // gives 7 and 5. A text or nil gives 5 and 5.
    const Case cases[] = {
        {Value(2), 2, 2},
        {Value(Table::list({7})), 7, 5},
        {Value(Table::list({2, -1})), 2, -1},
        {Value("far"), 5, 5},
        {Value(), 5, 5},
    };
    // The same object takes all the writes, so "far" after {2, -1} shows that an unusable value
    // restores the default and does not keep the last offset.
    for (const auto& c : cases) {
        g->x = 40;
        g->y = 60;
        EXPECT_TRUE(g->setProperty("offset", c.offset));
        EXPECT_DOUBLE_EQ(shadowDx(*g), c.dx) << c.offset.toString();
        EXPECT_DOUBLE_EQ(shadowDy(*g), c.dy) << c.offset.toString();
        EXPECT_DOUBLE_EQ(g->x, 40);  // re-centred without moving
        EXPECT_DOUBLE_EQ(g->y, 60);
        // Reads back as a list whatever was written: after "far" its first entry is 5.
        TablePtr read = g->property("offset").asTable();
        ASSERT_TRUE(read);
        EXPECT_DOUBLE_EQ(read->get(1).asNumber(), c.dx);
    }
}

TEST_F(DropShadowTest, RecordWritesReachBothCopies) {
    auto g = newDropShadowText(*rig.app, text);
    // A number is accepted and written without decimals.
    g->setProperty("text", Value(1200));
    EXPECT_EQ(g->front()->text(), "1200");
    EXPECT_EQ(g->shadow()->text(), "1200");
    g->setProperty("textAlpha", Value(0.25));
    g->setProperty("shadowAlpha", Value(0.5));
    EXPECT_DOUBLE_EQ(g->front()->alpha, 0.25);
    EXPECT_DOUBLE_EQ(g->shadow()->alpha, 0.5);
    EXPECT_DOUBLE_EQ(g->alpha, 1);  // the group's own alpha is untouched
    g->set(Prop::Size, 18);
    EXPECT_DOUBLE_EQ(g->property("size").asNumber(), 18);
    // False tells the caller that the record does not handle this name; reading such a name gives
    // nil.
    EXPECT_FALSE(g->setProperty("x", Value(3)));  // the group's own
    EXPECT_TRUE(g->property("rotation").isNil());
}

TEST_F(DropShadowTest, ThePluginHandsBackTheDisplayModule) {
    rig.app->providePlugin("TextDropShadow", textDropShadowPlugin());
    rig.app->plugin("TextDropShadow");
    EXPECT_TRUE(rig.app->resolve("display").as<Display>());
}

}  // namespace
}  // namespace iq
