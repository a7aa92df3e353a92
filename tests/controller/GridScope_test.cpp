// The grid's spans of work: what is armed through a scope goes when the span ends or the
// scope goes, frame work can be stopped on its own, and the owner's slots are emptied with
// the span so the work can be started again.
#include "controller/GridScope.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "controller/GameGroup.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayFixture.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Engine.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"

namespace iq {
namespace {

struct Span : testing::DisplayFixture {
    LoopOp slot;
    int runs = 0;
    bool fired = false;
    std::optional<GridScope> scope;
    Span() { scope.emplace(*app, std::initializer_list<LoopOp*>{&slot}); }
    void arm() {
        scope->start(slot, [this](const platform::FrameEvent&) { ++runs; });
        scope->after(100, [this] { fired = true; });
    }
    platform::TweenHandle slide() {
        auto rect = display().newRect(engine->stage().root(), 0, 0, 10, 10, "tl");
        platform::TweenParams p;
        p.set(platform::Prop::X, 100);
        p.time = 500;
        return scope->track(Transition::of(*app).to(rect, std::move(p)));
    }
};

TEST(GridScopeTest, TheEndOfTheSpanCancelsItsWorkAndEmptiesTheSlots) {
    Span s;
    s.arm();
    auto tween = s.slide();
    s.step(2);
    ASSERT_GT(s.runs, 0);
    ASSERT_TRUE(tween.isActive());
    const int runs = s.runs;

    s.scope->reset();
    EXPECT_EQ(s.slot, nullptr);
    EXPECT_EQ(s.scope->number(), 1u);
    EXPECT_FALSE(tween.isActive());
    s.step(10);
    EXPECT_EQ(s.runs, runs);
    EXPECT_FALSE(s.fired);
    EXPECT_EQ(s.app->loop().size(GAME_GROUP), 0u);

    // The emptied slot takes new work, which runs in the new span.
    s.arm();
    s.step(10);
    EXPECT_GT(s.runs, runs);
    EXPECT_TRUE(s.fired);
}

TEST(GridScopeTest, FrameWorkStartsOnceAndStopsOnItsOwn) {
    Span s;
    s.arm();
    s.arm();
    EXPECT_EQ(s.app->loop().size(GAME_GROUP), 1u);
    s.step(1);
    EXPECT_EQ(s.runs, 1);

    s.scope->stop(s.slot);
    EXPECT_EQ(s.slot, nullptr);
    s.step(2);
    EXPECT_EQ(s.runs, 1);
    EXPECT_EQ(s.scope->number(), 0u);  // stopping one operation does not end the span
}

TEST(GridScopeTest, WorkGoesWithTheScope) {
    Span s;
    s.arm();
    auto tween = s.slide();
    s.scope.reset();
    s.step(10);
    EXPECT_EQ(s.runs, 0);
    EXPECT_FALSE(s.fired);
    EXPECT_FALSE(tween.isActive());
}

}  // namespace
}  // namespace iq
