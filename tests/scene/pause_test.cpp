// The pause screen over a paused round: Menu asks first and its Yes ends the run for the
// title once, No and the back key leave the screen as it was, Resume goes back to play,
// Options and Monsters come back to the pause screen, taps and keys while it leaves start
// nothing more, and the objectives caption and the shade's handle come only with objective
// progress.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controller/Game.hpp"
#include "controller/menu/MenuOption.hpp"
#include "framework/core/Data.hpp"
#include "KeyRouter.hpp"
#include "helpers/View.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "support/MenuFixture.hpp"
#include "support/PlayRun.hpp"

namespace iq {
namespace {

using testing::findWidget;
constexpr auto named = testing::findNamed;

constexpr int SECOND = 30;


// A screen reached from the pause screen that goes back on its back key to the screen it
// came from, which the store's `scene` names while it is built, as the options screen does.
struct ReturningScene : Scene {
    using Scene::Scene;
    void build(const TablePtr&) override {
        App& a = app();
        const std::string back = a.data().get("scene").textOr("");
        std::weak_ptr<Scene> weak = weak_from_this();
        setNavButton(a, [weak, &a, back](const platform::KeyEvent& e) {
            auto self = weak.lock();
            if (!self || e.keyName != "back" || e.phase != platform::KeyPhase::Down) return true;
            clearNavButton(a);
            View::of(a).render(back);
            self->leave();
            return true;
        });
    }
};

struct Paused {
    Paused() {
        // The screens this build has are the real ones.
        View& view = View::of(app());
        for (const char* name : {"options", "monsters"})
            if (!view.hasScene(name))
                view.registerScene(name, [name](App& a) -> ScenePtr {
                    return std::make_shared<ReturningScene>(a, name);
                });
    }
    App& app() { return run.app(); }
    test::Harness& h() { return run.harness(); }
    // Pauses with the back key during play and waits for the buttons to come in.
    bool pause(const std::function<void()>& justBefore = {}) {
        if (!run.until("game", "ballLaunch", 10 * SECOND)) return false;
        run.step(SECOND);
        if (justBefore) justBefore();
        h().key("back");
        if (!run.until("render", "ended", SECOND, "com.scene.pause")) return false;
        run.step(SECOND / 2);
        return true;
    }
    void tap(const char* type) {
        auto w = findWidget<MenuOption>(h(), type);
        ASSERT_TRUE(w) << type;
        const auto r = w->contentBounds();
        h().tap(r.x + r.w / 2, r.y + r.h / 2);
    }

    test::PlayRun run{{.episode = 2, .round = 1, .pilot = {.drawLines = true, .goOn = false}}};
};

TEST(PauseScreen, MenuAsksFirstAndYesEndsTheRunForTheTitleOnce) {
    Paused p;
    ASSERT_TRUE(p.pause());
    p.tap("Menu");
    auto alert = p.h().activeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, translate(p.app(), "Are you sure?"));
    EXPECT_EQ(alert->message, translate(p.app(), "Progress lost"));
    ASSERT_TRUE(p.h().answerAlert(2));  // No
    p.run.step(SECOND);
    EXPECT_TRUE(findWidget<MenuOption>(p.h(), "Resume")) << "No leaves the screen as it was";
    EXPECT_EQ(p.run.count("game", "exit"), 0);

    p.h().key("back");  // the exit alert, answered No
    p.run.step();
    alert = p.h().activeAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->message.empty());
    ASSERT_TRUE(p.h().answerAlert(2));

    p.tap("Menu");
    ASSERT_TRUE(p.h().answerAlert(1));  // Yes
    p.run.step();
    EXPECT_EQ(p.run.count("game", "exit"), 1) << "the run ends before the fade";
    p.h().key("back");  // while the screen fades out
    p.tap("Resume");
    p.run.step(SECOND);
    EXPECT_EQ(p.run.count("navigation", "title"), 1);
    EXPECT_EQ(p.run.count("render", "ended", "com.scene.title"), 1);
    EXPECT_EQ(p.run.count("game", "resume"), 0);
    EXPECT_FALSE(Game::of(p.app()).running());
    EXPECT_FALSE(named(p.h().engine().stage().root(), "pause")) << "the screen is gone";
}

TEST(PauseScreen, ResumeGoesBackToPlayAndNothingElseWhileItLeaves) {
    Paused p;
    ASSERT_TRUE(p.pause());
    Game& game = Game::of(p.app());
    p.tap("Resume");
    p.h().key("back");
    p.tap("Menu");
    ASSERT_TRUE(p.run.until("game", "resume", SECOND));
    EXPECT_FALSE(p.h().activeAlert()) << "no alert while the screen leaves";
    EXPECT_TRUE(game.active());
    p.run.step(2 * SECOND);  // play goes on 1400 ms after the resume
    EXPECT_TRUE(p.app().engine().physics().world().isRunning());
    EXPECT_EQ(p.run.count("game", "resume"), 1);
    EXPECT_EQ(p.run.count("game", "exit"), 0);
    p.h().key("back");
    p.run.step();
    EXPECT_EQ(p.run.count("game", "pause"), 2) << "the back key pauses again";
}

TEST(PauseScreen, OptionsAndMonstersComeBackToThePauseScreen) {
    for (const char* type : {"Options", "Monsters"}) {
        Paused p;
        ASSERT_TRUE(p.pause());
        p.tap(type);
        const std::string next = type == std::string("Options") ? "options" : "monsters";
        ASSERT_TRUE(p.run.until("render", "ended", SECOND, "com.scene." + next)) << type;
        EXPECT_EQ(p.app().data().get("scene").textOr(""), next);
        // A real screen leaves on its back key (a stand-in on its own after 500 ms).
        p.run.step(SECOND);
        p.h().key("back");
        ASSERT_TRUE(p.run.until("render", "ended", 2 * SECOND, "com.scene.pause")) << type;
        EXPECT_FALSE(Game::of(p.app()).active()) << "play stays paused";
        p.run.step(SECOND);
        EXPECT_EQ(p.run.count("render", "ended", "com.scene.pause"), 2);
        p.tap("Resume");
        ASSERT_TRUE(p.run.until("game", "resume", SECOND)) << "a new screen, working";
    }
}

TEST(PauseScreen, LeavingLiftsTheShadeQuadraticOut) {
    Paused p;
    App& a = p.app();
    ASSERT_TRUE(p.pause([&] { a.data().set("objectivesSet", Value(2), true); }));
    p.run.step(SECOND);
    std::shared_ptr<ObjectivesPullDown> shade;
    for (const auto& child : p.h().engine().stage().root()->children())
        if (auto s = std::dynamic_pointer_cast<ObjectivesPullDown>(child)) shade = s;
    ASSERT_TRUE(shade);
    ASSERT_NEAR(shade->y, shade->restY(), 1e-9) << "its handle in view";
    p.tap("Resume");
    // 50 points up in 200 ms: fast at first, slow at the end.
    std::vector<double> steps;
    double last = shade->y;
    for (int i = 0; i < 10 && !shade->removed(); ++i) {
        p.run.step();
        if (std::abs(shade->y - last) > 1e-9) steps.push_back(last - shade->y);
        last = shade->y;
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_GT(steps.front(), 2 * steps.back());
    EXPECT_NEAR(shade->restY() - last, ObjectivesPullDown::HANDLE_SHOWN, 1e-9);
}

TEST(PauseScreen, TheObjectivesCaptionComesOnlyWithProgress) {
    struct Case {
        int set;
        bool firstDone;
        bool shown;
    };
    for (const Case& c : {Case{1, false, false}, Case{1, true, true}, Case{2, false, true}}) {
        Paused p;
        App& a = p.app();
        // Set as the pause comes, after whatever the round's play has done.
        ASSERT_TRUE(p.pause([&] {
            auto flags = Table::list({Value(c.firstDone), Value(false), Value(false)});
            auto list = Table::list({Value(flags), Value(Table::list({Value(false), Value(false), Value(false)}))});
            a.data().set("objectivesList", Value(list), true);
            a.data().set("objectivesSet", Value(c.set), true);
        }));
        p.run.step(SECOND);
        auto text = named(p.h().engine().stage().root(), "objectiveText");
        auto arrow = named(p.h().engine().stage().root(), "objectiveArrow");
        ASSERT_TRUE(text && arrow);
        EXPECT_NEAR(text->alpha, c.shown ? 1 : 0, 0.01) << c.set << c.firstDone;
        EXPECT_NEAR(arrow->alpha, c.shown ? 1 : 0, 0.01);
        // The shade's handle with them, or the whole shade out of sight.
        std::shared_ptr<ObjectivesPullDown> shade;
        for (const auto& child : p.h().engine().stage().root()->children())
            if (auto s = std::dynamic_pointer_cast<ObjectivesPullDown>(child)) shade = s;
        ASSERT_TRUE(shade);
        EXPECT_NEAR(shade->y, shade->restY() - (c.shown ? 0 : ObjectivesPullDown::HANDLE_SHOWN), 1e-9);
    }
}

}  // namespace
}  // namespace iq
