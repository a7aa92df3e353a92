// The mode select screen: Story leads to the story video on the first run and straight to
// the episodes later, Back and the back key return to the title (after half a second on a
// first run), one leave only, the sleeping Endless button, and the mascot that goes with it.
#include <gtest/gtest.h>

#include "controller/MrRedez.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "framework/core/Data.hpp"
#include "helpers/View.hpp"
#include "scene/modeSelect.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::findWidget;
using testing::logged;
using testing::MenuFixture;

// A screen of another part of the game, as far as this flow needs it.
struct StubScene : Scene {
    using Scene::Scene;
    void build(const TablePtr&) override {}
};

struct ModeRun : MenuFixture {
    explicit ModeRun(bool first, bool withStubs = true) {
        app().data().set("first", Value(first));
        if (withStubs)
            for (const char* name : {"story", "episodeSelect"})
                View::of(app()).registerScene(name, [name](App& a) -> ScenePtr {
                    return std::make_shared<StubScene>(a, name);
                });
        // Reached as the player does: Play on the title once its controls are live.
        h.step(81);
        tap("Play");
        while (logged(h, "render ended com.scene.modeSelect") == 0 && h.frame() < 200) h.step();
    }
    void tap(const char* type) {
        platform::DisplayPtr w = findWidget<MenuButton>(h, type);
        if (!w) w = findWidget<MenuBlock>(h, type);
        ASSERT_TRUE(w) << type;
        tapOn(*w);
    }
    // Frames until the next screen's render has ended.
    int framesUntil(const std::string& scene, int limit = 60) {
        const std::string line = "render ended com.scene." + scene;
        const int before = logged(h, line);
        for (int n = 0; n < limit; ++n) {
            if (logged(h, line) > before) return n;
            h.step();
        }
        return -1;
    }
};

TEST(ModeSelect, StoryRoutesByTheFirstRunAndWaitsAccordingly) {
    struct Case {
        bool first;
        const char* next;
        int frames;  // from the end of the tap: 200 ms fade, then 500 or 10 ms
    };
    for (const Case& c : {Case{true, "story", 22}, Case{false, "episodeSelect", 7}}) {
        ModeRun m(c.first);
        m.h.step(20);  // listening from 575 ms
        m.tap("Story");
        const int frames = m.framesUntil(c.next);
        EXPECT_NEAR(frames, c.frames, 1) << c.next;
        EXPECT_EQ(m.app().data().get("mode"), Value("story"));
        EXPECT_EQ(logged(m.h, "render began"), 3) << "title, mode select, " << c.next;
        m.h.step();  // the old screen's group goes at the end of its last frame
        EXPECT_FALSE(findWidget<MenuButton>(m.h, "Story")) << "the screen is gone";
    }
}

TEST(ModeSelect, BackAndTheBackKeyReturnToTheTitle) {
    for (bool key : {false, true}) {
        for (bool first : {true, false}) {
            ModeRun m(first);
            m.h.step(20);
            if (key) {
                m.h.key("back");
            } else {
                m.tap("Back");
            }
            const int frames = m.framesUntil("title");
            EXPECT_GT(frames, 0);
            EXPECT_NEAR(frames, first ? 22 : 7, 1) << key << first;
        }
    }
}

TEST(ModeSelect, ABackPressDuringTheInAnimationLeavesOnceAndWiresNothing) {
    ModeRun m(false);
    m.h.key("back");
    m.h.step();
    m.h.key("back");
    m.tap("Story");  // sent, never heard
    EXPECT_GT(m.framesUntil("title"), 0);
    m.h.step(40);
    EXPECT_EQ(logged(m.h, "render began com.scene.title"), 2) << "the splash's and this one";
    EXPECT_EQ(logged(m.h, "com.scene.episodeSelect"), 0);
    // Later taps reach only the new title.
    m.h.step(30);
    m.tap("Play");
    m.h.step(12);
    EXPECT_EQ(logged(m.h, "render ended com.scene.modeSelect"), 2);
}

TEST(ModeSelect, EndlessDoesNothingAndItsZsFadeAsTheScreenLeaves) {
    ModeRun m(false);
    m.h.step(40);
    auto endless = findWidget<MenuButton>(m.h, "Endless");
    ASSERT_TRUE(endless);
    m.tapOn(*endless);
    m.h.step(20);
    EXPECT_EQ(logged(m.h, "render began"), 2);
    ASSERT_FALSE(endless->zs().empty());
    auto z = endless->zs().back();
    m.tap("Back");
    m.h.step(16);
    EXPECT_FALSE(z->onStage()) << "faded out in 500 ms";
}

TEST(ModeSelect, WithoutTheStoryScreensStoryStaysAndNothingBreaks) {
    ModeRun m(true, false);
    m.h.step(20);
    m.tap("Story");
    m.h.step(30);
    EXPECT_EQ(logged(m.h, "render began"), 2);
    EXPECT_TRUE(findWidget<MenuButton>(m.h, "Story")) << "still here";
    m.tap("Back");
    EXPECT_GT(m.framesUntil("title"), 0);
}

}  // namespace
}  // namespace iq
