// What every screen gets from its base: callbacks guarded by the scene's life (a timer,
// tween or listener that fires after the scene has gone does nothing) and the one-way
// leaving latch.
#include <gtest/gtest.h>

#include <memory>

#include "helpers/SceneRig.hpp"
#include "helpers/Scene.hpp"
#include "platform/Engine.hpp"
#include "platform/Timers.hpp"

namespace iq {
namespace {

// Runs the callback guard and the leaving latch on a scene that builds nothing. BareScene
// re-exports both members as public, so the tests can call them from outside. The fixture's
// `scene` pointer is the owner the tests drop: `scene.reset()` ends the scene's life, and
// callbacks wrapped earlier are then called directly or fired by the engine's timers.
class BareScene : public Scene {
public:
    explicit BareScene(App& app) : Scene(app, "bare") {}
    using Scene::beginLeaving;
    using Scene::guard;

protected:
    void build(const TablePtr&) override {}
};

struct SceneBase : ::testing::Test {
    testing::SceneRig rig;
    std::shared_ptr<BareScene> scene = std::make_shared<BareScene>(*rig.app);
};

TEST_F(SceneBase, AGuardedCallbackRunsWhileTheSceneLivesAndDoesNothingAfter) {
    int heard = 0;
    auto add = scene->guard([&heard](int n) { heard += n; });
    // The second argument is the fallback result. For -1 the lambda says false and the fallback
    // true, so the two answers can't be confused.
    auto answer = scene->guard([](int n) { return n > 0; }, true);
    add(2);
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(answer(-1)) << "the scene's own answer while it lives";
    scene.reset();
    add(5);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(answer(-1)) << "the given answer once it has gone";
}

TEST_F(SceneBase, ATimerThatFiresAfterTheSceneHasGoneDoesNothing) {
    int fired = 0;
    auto timer = rig.engine->timers().performWithDelay(
        10, scene->guard([&fired](const platform::TimerEvent&) { ++fired; }));
    // Dropped before the engine runs, so the 10 ms timer comes due with no scene left.
    scene.reset();
    rig.runUntil(100);
    EXPECT_EQ(fired, 0);
}

TEST_F(SceneBase, TheSceneOutlivesAGuardedCallbackThatDropsItsLastOwner) {
    std::weak_ptr<BareScene> watch = scene;
    bool aliveInside = false;
    auto drop = scene->guard([this, &watch, &aliveInside] {
        // Without an owner held by the guard during the call, this would destroy the scene under
        // its running callback.
        scene.reset();
        aliveInside = !watch.expired();
    });
    drop();
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(watch.expired());
}

TEST_F(SceneBase, TheLeavingLatchSetsOnce) {
    EXPECT_FALSE(scene->leaving());
    EXPECT_TRUE(scene->beginLeaving());
    EXPECT_TRUE(scene->leaving());
    EXPECT_FALSE(scene->beginLeaving()) << "a second way out is refused";
    EXPECT_TRUE(scene->leaving());
}

}  // namespace
}  // namespace iq
