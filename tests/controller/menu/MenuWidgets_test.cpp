// The menu widgets: which touches count, the press look of the buttons, the idle life of the
// blocks (bob, glints) and of the sleeping Endless button (z's), the Music and Sfx options
// that change and save their setting, and labels that fit their glass in every language.
#include <gtest/gtest.h>

#include <cmath>

#include "support/MenuFixture.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "controller/menu/MenuOption.hpp"
#include "framework/core/Data.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "model/Translations.hpp"
#include "platform/Files.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "view/PictureParts.hpp"

namespace iq {
namespace {

using platform::TouchPhase;
using testing::descriptor;
using testing::MenuFixture;

// Drives the widgets with simulated touches and engine steps, then reads the events the fixture
// collected, the saved settings and the look of the parts. Widgets that are to be touched pass
// through this helper, which inserts them into the stage root; those merely watched or measured
// are used as made. A frame lasts 100/3 ms, so 200 ms is six frames and the tests step seven to be
// past the end. Language, scene and episode are set before a widget is made, because the label is
// built from them.
template <class W>
std::shared_ptr<W> onTop(MenuFixture& f, std::shared_ptr<W> w) {
    f.h.engine().stage().root()->insert(w);
    return w;
}

TEST(MenuBlock, ATouchEndingOnItCountsWhereverItBegan) {
    MenuFixture f;
    auto block = onTop(f, MenuBlock::make(f.app(), *descriptor("Back")));
    const platform::Point c = f.centreOf(*block);
    const int before = f.effectsPlaying();
    f.h.touch(TouchPhase::Began, 10, 10);
    f.h.step();
    f.h.touch(TouchPhase::Moved, c.x, c.y);
    f.h.step();
    // Sliding onto the block is not enough; the event waits for the touch to end there.
    EXPECT_TRUE(f.sent.empty());
    f.h.touch(TouchPhase::Ended, c.x, c.y);
    f.h.step();
    EXPECT_EQ(f.sent, std::vector<std::string>{"menuBlock Back"});
    EXPECT_EQ(f.effectsPlaying(), before + 1) << "the button sound";

    // With sound effects off the event still goes, silently; a cleaned block sends nothing.
    f.h.step(30);
    f.app().data().set("sfx", Value(false));
    const int quiet = f.effectsPlaying();
    f.tapOn(*block);
    EXPECT_EQ(f.count("menuBlock Back"), 2);
    // Not an exact match, because a sound already playing may run out during the tap; what must
    // not happen is one being added.
    EXPECT_LE(f.effectsPlaying(), quiet);
    block->clean();
    f.tapOn(*block);
    EXPECT_EQ(f.count("menuBlock Back"), 2);
}

TEST(MenuBlock, TheIconBobsWithinAPointAndAHalfAndTheGlintsTurnThirtyDegrees) {
    MenuFixture f;
    auto block = MenuBlock::make(f.app(), *descriptor("Next"));
    ASSERT_TRUE(block->shimmer1 && block->shimmer2);
    EXPECT_LT(block->shimmer1->x, 0) << "Next mirrors the glints";
    const double rest = block->item->y;
    double low = rest, high = rest;
    double rotation = block->shimmer1->rotation;
    for (int frame = 1; frame <= 200; ++frame) {
        f.h.step();
        low = std::min(low, block->item->y);
        high = std::max(high, block->item->y);
        // Between two cycles (2500 ms apart, each 1600 ms long) the glints are invisible.
        const double ms = frame * 100.0 / 3;
        // Checking starts 1700 ms into a period, 100 ms or three frames after a cycle should have
        // ended, so its exact last frame does not matter. Frame 60 is at 2000 ms and is checked;
        // frame 90 is at 3000 ms, 500 ms into its period, and is skipped.
        if (std::fmod(ms, 2500) > 1700) {
            EXPECT_EQ(block->shimmer1->alpha, 0) << ms;
        }
    }
    EXPECT_GE(low, rest - 1.5);
    EXPECT_LE(high, rest + 1.5);
    // A bob to one side of the rest position could span 1.5 at most, so a wider span needs both
    // directions.
    EXPECT_GT(high - low, 1.5) << "it moves both ways";
    // The 200 frames last 6667 ms. Cycles starting at 2500 and 5000 ms are over by 6600 ms, so two
    // full turns of 30 degrees have been made when the angle is read.
    EXPECT_NEAR(block->shimmer1->rotation, rotation + 2 * 30, 1e-6) << "two cycles in 6.6 s";
    block->clean();
    const double y = block->item->y;
    f.h.step(10);
    EXPECT_EQ(block->item->y, y) << "clean stops the bob";
}

// One touch, replayed between its began and ended phases. A move with x equal to 0 stands for the
// button's centre, which is known only after the button has been built inside the loop.
struct PressCase {
    const char* name;
    std::vector<platform::Point> moves;  // after a press at the centre
    bool releaseInside;
    bool sends;
};

TEST(MenuButton, OnlyATouchThatBeganOnItAndEndsInsideSendsIt) {
    const platform::Point out{10, 10};
    const PressCase cases[] = {
        {"tap", {}, true, true},
        {"slides off and lifts outside", {out}, false, false},
        {"slides off and back", {out, {0, 0}}, true, true},
    };
    for (const auto& c : cases) {
        MenuFixture f;
        auto button = onTop(f, MenuButton::make(f.app(), *descriptor("Play")));
        const platform::Point centre = f.centreOf(*button);
        f.h.touch(TouchPhase::Began, centre.x, centre.y);
        // Four frames are 133 ms, enough for the 75 ms press-in to settle at its final scale and
        // tilt.
        f.h.step(4);  // 75 ms: pressed in
        EXPECT_NEAR(button->glass->xScale, 0.9 * button->glassXs, 1e-9) << c.name;
        EXPECT_NEAR(button->monster->rotation, 4, 1e-9) << c.name;
        for (auto p : c.moves) {
            if (p.x == 0) p = centre;
            f.h.touch(TouchPhase::Moved, p.x, p.y);
            f.h.step(7);  // 200 ms
            // Exact comparison is fine here, since a move back inside was given the centre's own
            // coordinates. The glass must be pressed to 0.9 while the finger is inside and at full
            // size while it is outside.
            const bool in = p.x == centre.x;
            EXPECT_NEAR(button->glass->xScale, (in ? 0.9 : 1.0) * button->glassXs, 1e-9) << c.name;
        }
        const platform::Point end = c.releaseInside ? centre : out;
        f.h.touch(TouchPhase::Ended, end.x, end.y);
        f.h.step(7);
        EXPECT_EQ(f.count("menuButton Play"), c.sends ? 1 : 0) << c.name;
        EXPECT_NEAR(button->glass->xScale, button->glassXs, 1e-9) << c.name << ": rest look";
        EXPECT_FALSE(button->pressed());
    }
    // A touch that began elsewhere and ends on the button sends nothing.
    MenuFixture f;
    auto button = onTop(f, MenuButton::make(f.app(), *descriptor("More")));
    const platform::Point centre = f.centreOf(*button);
    // The reverse of the slide-off cases: the end is inside but the start was not, so unlike a
    // MenuBlock the button stays silent.
    f.h.drag({{10, 10}, centre});
    EXPECT_EQ(f.count("menuButton More"), 0);
}

TEST(MenuButton, EndlessSleepsSendsUpZsAndIgnoresTouches) {
    MenuFixture f;
    auto endless = onTop(f, MenuButton::make(f.app(), *descriptor("Endless")));
    EXPECT_FALSE(endless->listening());
    f.h.step(34);
    EXPECT_TRUE(endless->zs().empty()) << "the first z comes 35 frames after the build";
    f.h.step();
    // The z's come at frames 35, 70, 105 and 140, and the steps below are counted against that
    // timetable.
    ASSERT_EQ(endless->zs().size(), 1u);
    const auto first = endless->zs().front();
    EXPECT_LT(first->getX(), f.centreOf(*endless->glass).x) << "over the sleeping face";
    f.h.step(35);
    EXPECT_EQ(endless->zs().size(), 2u);
    f.tapOn(*endless);
    EXPECT_EQ(f.count("menuButton Endless"), 0);
    // The first z is to be 88 frames old here: 35 passed until the second z and 2 are taken up by
    // the tap, leaving 51. Its 3000 ms are 90 frames, so it is still there now and gone three
    // frames on, at frame 126.
    f.h.step(88 - 35 - 2);
    EXPECT_FALSE(first->removed());
    f.h.step(3);  // 3000 ms after it was made
    EXPECT_TRUE(first->removed()) << "each z lives 3000 ms";
    f.h.step(140 - 126);  // the fourth z
    // Four were made and the first was dropped. The second, from frame 70, lasts until 160 and
    // still counts.
    EXPECT_EQ(endless->zs().size(), 3u);
    EXPECT_NE(endless->zs().front(), first) << "a removed z is dropped as the next comes";

    const auto last = endless->zs().back();
    // Starts a fade of 500 ms, or 15 frames, on the z's in flight, which is why the checks sit at
    // 14 and 16 frames.
    endless->cleanZs();
    f.h.step(14);
    EXPECT_FALSE(last->removed());
    f.h.step(2);  // 500 ms
    EXPECT_TRUE(last->removed()) << "faded out";
    // Two full intervals of 35 frames, so a timer still running would have shown a new z by now.
    f.h.step(70);
    EXPECT_TRUE(endless->zs().empty()) << "no more z's";
}

TEST(MenuOption, MusicAndSfxChangeAndSaveTheirSetting) {
    MenuFixture f;
    App& app = f.app();
    Audio& audio = Audio::of(app);
    audio.crossFadeBackground("theme.mp3");
    f.h.step(20);
    // Kept from before the tap, so that the fade-out is checked on this very channel. Once the
    // music is back the current channel is asked for afresh, as it need not be the same one.
    const int channel = audio.currentBackgroundChannel();
    ASSERT_TRUE(f.h.engine().audio().isChannelPlaying(channel));
    auto music = onTop(f, MenuOption::make(app, *descriptor("Music")));
    EXPECT_TRUE(music->tick->isVisible);
    EXPECT_FALSE(music->cross->isVisible);

    f.tapOn(*music);
    EXPECT_EQ(f.sent, std::vector<std::string>{"menuOption Music"});
    EXPECT_EQ(app.data().get("music"), Value(false));
    EXPECT_TRUE(music->cross->isVisible);
    // Read with no further steps after the tap, so a delayed save would be noticed. A file that
    // cannot be read becomes an empty string and fails the search below.
    std::string file = platform::Files::readFile(f.h.dataDir() / "data.txt").value_or("");
    EXPECT_NE(file.find("music=false~"), std::string::npos) << "saved at once";
    f.h.step(20);
    EXPECT_FALSE(f.h.engine().audio().isChannelActive(channel)) << "faded out";

    f.tapOn(*music);
    EXPECT_EQ(app.data().get("music"), Value(true));
    f.h.step(20);
    EXPECT_TRUE(f.h.engine().audio().isChannelPlaying(audio.currentBackgroundChannel()))
        << "the last track again";
    EXPECT_EQ(audio.lastMusicPath(), std::optional<std::string>("theme.mp3"));

    auto sfx = onTop(f, MenuOption::make(app, *descriptor("Sfx", 160, 100)));
    f.tapOn(*sfx);
    EXPECT_EQ(app.data().get("sfx"), Value(false));
    EXPECT_TRUE(sfx->cross->isVisible);
    file = platform::Files::readFile(f.h.dataDir() / "data.txt").value_or("");
    EXPECT_NE(file.find("sfx=false~"), std::string::npos);
}

TEST(MenuOption, ResetGameKeepsTheLanguageAndSoundInTheDefaults) {
    MenuFixture f;
    App& app = f.app();
    app.data().set("language", Value("de"));
    app.data().set("music", Value(false));
    auto reset = onTop(f, MenuOption::make(app, *descriptor("Reset Game")));
    f.tapOn(*reset);
    EXPECT_EQ(f.sent, std::vector<std::string>{"menuOption Reset Game"});
    // The test calls the reset itself after the tap. Language and music can come through it only
    // if the tap has made their current values the defaults.
    app.data().reset();
    EXPECT_EQ(app.data().get("language"), Value("de"));
    EXPECT_EQ(app.data().get("music"), Value(false));
    EXPECT_EQ(app.data().get("completedRound"), Value(1));
}

TEST(MenuOption, OverThePlayFieldOfEpisodeTwoLabelsAreWhiteWithAShadow) {
    for (double episode : {1.0, 2.0}) {
        for (const char* from : {"title", "episode"}) {
            MenuFixture f;
            f.app().inventory().add("episode", episode, true);
            f.app().data().set("scene", Value(from));
            auto option = MenuOption::make(f.app(), *descriptor("Resume"));
            // The label's type tells the two looks apart: a shadowed label is a DropShadowText, a
            // plain one is not.
            const bool shadowed = std::dynamic_pointer_cast<DropShadowText>(option->text) != nullptr;
            // Of the four combinations just one has a shadow, episode 2 entered from "episode".
            // The offset of 3 below goes by the episode alone, so it also holds for episode 2
            // entered from "title".
            EXPECT_EQ(shadowed, episode == 2 && std::string(from) != "title") << episode << from;
            EXPECT_NEAR(option->text->y, option->glass->y + (episode == 2 ? 3 : 0), 1e-9);
        }
    }
}

TEST(MenuWidgets, LabelsFitTheirGlassInEveryLanguage) {
    MenuFixture f;
    App& app = f.app();
    for (std::string_view code : Translations::LANGUAGE_CODES) {
        // Set before the widgets are made, so that the width measured is that of a first build in
        // this language.
        app.data().set("language", Value(std::string(code)));
        for (const char* type : {"Play", "Monsters", "More", "Story", "Endless"}) {
            auto b = MenuButton::make(app, *descriptor(type));
            EXPECT_LE(picture::contentWidth(*b->text),
                      0.6 * picture::contentWidth(*b->glass) + 1e-6)
                << code << " " << type;
            // An empty label would pass the width check, so a missing translation has to be caught
            // separately.
            EXPECT_FALSE(b->text->text().empty());
            b->clean();
        }
        for (const char* type : {"Music", "Sfx", "Reset Game", "Resume", "Options", "Menu"}) {
            auto o = MenuOption::make(app, *descriptor(type));
            const double w = picture::contentWidth(*o->text);
            EXPECT_LE(w, 0.75 * picture::contentWidth(*o->glass) + 1e-6) << code << " " << type;
            // Both toggles' labels stay clear of their tick from the first build on.
            if (std::string(type) == "Music" || std::string(type) == "Sfx") {
                EXPECT_LE(w, 70 + 1e-6) << code << " " << type;
            }
            // Fitting a label that has already been fitted must stay within the same limit.
            o->reflowText();
            EXPECT_LE(picture::contentWidth(*o->text), 0.75 * picture::contentWidth(*o->glass) + 1e-6)
                << code << " " << type << " after a reflow";
        }
    }
}

}  // namespace
}  // namespace iq
