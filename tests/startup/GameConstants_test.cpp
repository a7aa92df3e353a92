// The game's typed constants: what an App holds before the start-up fills them, what the
// start-up fills in from the screen, and that the constants table by name agrees with them.
#include <gtest/gtest.h>

#include "Boot.hpp"
#include "config.hpp"
#include "framework/AppFixture.hpp"
#include "framework/core/Constants.hpp"
#include "framework/u.hpp"
#include "support/Harness.hpp"

namespace iq {
namespace {

// What every reader used to fall back on when a constant was missing: a 320-point screen.
TEST(GameConstants, BeforeTheStartUpTheyAreThoseOfTheSmallestScreen) {
    testing::AppFixture f;
    const GameConstants& k = GameConstants::of(*f.app);
    EXPECT_EQ(k.menu.blockPadding, 34);
    EXPECT_EQ(k.menu.titleSize, 48);
    EXPECT_EQ(k.menu.arrowSize, 22);
    EXPECT_EQ(k.menu.buttonSize, 22);
    EXPECT_EQ(k.hudHeight, 32);
    EXPECT_EQ(k.channels.bomb, 22);
    EXPECT_EQ(&k, &GameConstants::of(*f.app));  // one record per App
}

TEST(GameConstants, TheMenuPaddingFollowsTheScreenWidth) {
    const struct {
        double screenWidth, padding;
    } cases[] = {{320, 34}, {360, 35}, {400, 36}, {480, 38}};
    for (const auto& c : cases) {
        testing::AppFixture f;
        const GameConstants& k = GameConstants::fill(*f.app, c.screenWidth);
        EXPECT_DOUBLE_EQ(k.menu.blockPadding, c.padding) << c.screenWidth;
        EXPECT_EQ(&k, &GameConstants::of(*f.app));
    }
}

TEST(GameConstants, TheStartUpWritesTheSameValuesUnderTheirNames) {
    test::Harness h({.boot = true});
    App& app = dynamic_cast<GameApplication&>(*h.app()).app();
    const GameConstants& k = GameConstants::of(app);
    const ConstantTable& c = app.constants();
    const std::pair<const char*, double> named[] = {
        {"MENUBLOCKPADDING", k.menu.blockPadding},   {"MENUTEXTSIZETITLE", k.menu.titleSize},
        {"MENUTEXTSIZESUBTITLE", k.menu.subtitleSize}, {"MENUTEXTSIZEARROW", k.menu.arrowSize},
        {"MENUTEXTSIZEBUTTON", k.menu.buttonSize},   {"MENUTEXTSIZEHOWTO", k.menu.howToSize},
        {"HUDHEIGHT", k.hudHeight},                  {"SFX_CHANNEL", k.channels.sfx},
        {"BEAM_CHANNEL", k.channels.beam},           {"ACID_CHANNEL", k.channels.acid},
        {"BOMB_CHANNEL", k.channels.bomb},           {"SHOCK_CHANNEL", k.channels.shock},
    };
    for (const auto& [name, value] : named) EXPECT_EQ(c.get(name).asNumber(-1), value) << name;
}

}  // namespace
}  // namespace iq
