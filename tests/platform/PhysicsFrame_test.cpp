// Physics and audio inside the engine's frame: bodies step after the frame listeners, and a
// headless engine plays on the silent device.
#include <gtest/gtest.h>

#include "platform/Audio.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"
#include "support/Box.hpp"
#include "support/Harness.hpp"

using namespace iq::platform;

TEST(PhysicsFrame, BodiesStepAfterTheFrameListenersAndGoWithTheStage) {
    iq::test::Harness h;
    Engine& e = h.engine();
    PhysicsWorld& world = e.physics().world();
    world.setGravity(0, 0);
    world.start();

    auto mover = iq::test::Box::make(20, 20);  // kinematic, moved by a frame listener
    auto ball = iq::test::Box::make(20, 20);   // dynamic, moved by its body
    mover->x = 50;
    ball->x = 100;
    e.stage().root()->insert(mover);
    e.stage().root()->insert(ball);
    BodyPtr moverBody = world.addBody(mover, {.type = BodyType::Kinematic});
    BodyPtr ballBody = world.addBody(ball);
    ballBody->setLinearVelocity(0, 60);  // two points a frame

    e.addFrameListener([&](const FrameEvent&) { mover->x += 10; });
    h.step(3);
    EXPECT_NEAR(moverBody->position().x, 80, 1e-3) << "the move of this frame is already in";
    EXPECT_NEAR(ball->y, 6, 1e-3);

    ball->removeSelf();
    h.step(1);
    EXPECT_FALSE(ballBody->valid());
    EXPECT_EQ(e.physics().bodyOf(ball.get()), nullptr);
}

TEST(AudioFrame, HeadlessEnginePlaysSilently) {
    iq::test::Harness h;
    EXPECT_STREQ(h.engine().audio().deviceName(), "silent");
    EXPECT_GE(h.engine().audio().channelCount(), 33);
    EXPECT_EQ(h.engine().audio().loadSound("sfx/no-such-sound.mp3"), nullptr);
}
