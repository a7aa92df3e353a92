// The mode select screen: Story leads to the story video on the first run and straight to
// the episodes later, Back and the back key return to the title (after half a second on a
// first run), one leave only, the sleeping Endless button, and the mascot that goes with it.
#include <gtest/gtest.h>

#include "controller/MrRedez.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "framework/core/Data.hpp"
#include "helpers/View.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "view/WindowShadeView.hpp"
#include "scene/modeSelect.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::findWidget;
using testing::logged;
using testing::MenuFixture;
using testing::StubScene;

struct ModeRun : MenuFixture {
    explicit ModeRun(bool first, bool withStubs = true, bool progress = false) {
        app().data().set("first", Value(first));
        if (progress) {
            // The first objective of the first set done.
            TablePtr list = app().data().get(Objectives::LIST_KEY).asTable();
            list->get(1).asTable()->set(1, Value(true));
        }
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
    std::shared_ptr<ObjectivesPullDown> shade() {
        for (const auto& child : h.engine().stage().root()->children())
            if (auto s = std::dynamic_pointer_cast<ObjectivesPullDown>(child)) return s;
        return nullptr;
    }
    // The screen's group (the one holding its buttons).
    platform::Group* screen() {
        auto story = findWidget<MenuButton>(h, "Story");
        return story ? story->parent() : nullptr;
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
    // After the first run Story leads to the episode select alone, here taken away.
    ModeRun m(false, false);
    View::of(m.app()).unregisterScene("episodeSelect");  // a build without the episodes
    m.h.step(20);
    m.tap("Story");
    m.h.step(30);
    EXPECT_EQ(logged(m.h, "render began"), 2);
    EXPECT_TRUE(findWidget<MenuButton>(m.h, "Story")) << "still here";
    m.tap("Back");
    EXPECT_GT(m.framesUntil("title"), 0);
}

TEST(ModeSelect, TheObjectivesShadeShowsItsHandleOnlyOnceThereIsProgress) {
    for (bool progress : {false, true}) {
        SCOPED_TRACE(progress ? "an objective done" : "nothing done");
        ModeRun m(false, true, progress);
        m.h.step(30);  // the in-animation is over
        auto shade = m.shade();
        ASSERT_TRUE(shade);
        EXPECT_DOUBLE_EQ(shade->y, shade->restY() - (progress ? 0 : ObjectivesPullDown::HANDLE_SHOWN));
        platform::Group* screen = m.screen();
        ASSERT_TRUE(screen);
        EXPECT_NEAR(screen->child(1)->alpha, progress ? 1 : 0, 1e-9) << "the arrow";
        EXPECT_NEAR(screen->child(2)->alpha, progress ? 1 : 0, 1e-9) << "the caption";
    }
}

TEST(ModeSelect, WhileTheShadeIsDownTheScreenIsVeiledAndTheBackKeyClosesItFirst) {
    ModeRun m(false, true, true);
    m.h.step(30);
    auto shade = m.shade();
    ASSERT_TRUE(shade);
    m.tapOn(*shade->backdrop()->handle());
    m.h.step(15);
    ASSERT_TRUE(shade->down());
    platform::Group* screen = m.screen();
    ASSERT_TRUE(screen);
    auto veil = screen->child(screen->numChildren());
    EXPECT_NEAR(veil->alpha, 0.7, 1e-9);
    // The veil takes the taps meant for the screen's controls.
    m.tap("Back");
    m.h.step(10);
    EXPECT_EQ(m.count("menuBlock/ended Back") + m.count("menuBlock Back"), 0);
    EXPECT_EQ(logged(m.h, "render began com.scene.title"), 1);
    m.h.key("back");
    m.h.step(10);
    EXPECT_FALSE(shade->down());
    EXPECT_NEAR(veil->alpha, 0, 1e-9);
    EXPECT_EQ(logged(m.h, "render began com.scene.title"), 1) << "the key closed the shade only";
    m.h.key("back");
    EXPECT_GT(m.framesUntil("title"), 0);
    m.h.step(2);
    EXPECT_TRUE(shade->removed()) << "cleaned with the screen";
    EXPECT_FALSE(m.shade());
}

}  // namespace
}  // namespace iq
