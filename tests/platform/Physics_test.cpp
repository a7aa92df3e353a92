// Physics worlds on Box2D: display sync, collision and pre-collision events, changes made
// while the world is locked, removal with the object, types, fixtures and joints.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "platform/Group.hpp"
#include "platform/Physics.hpp"
#include "platform/PhysicsShapes.hpp"
#include "support/Box.hpp"

using namespace iq::platform;

namespace {

using iq::test::Box;

// The position is the box's centre, which the wall coordinates below rely on: at y -50 with height
// 100 the box ends at 0.
std::shared_ptr<Box> makeBox(double x, double y, double w, double h) {
    auto b = std::make_shared<Box>(w, h);
    b->x = x;
    b->y = y;
    return b;
}

// A bounce of 1 gives back the full speed on a hit, which the speed and bounce checks need. The
// default radius of 15 is half the 30 by 30 box that Field::ball puts around it.
FixtureDef ballFixture(double r = 15) {
    auto f = FixtureDef::circle(r);
    f.bounce = 1;
    return f;
}

// A world without gravity and a ball of radius 15 in it.
struct Field {
    // Declared before keep, so the objects are let go first and the world is destroyed after them.
    PhysicsWorld world;
    // Holds a reference to each object added through add(). A body goes once its object's last
    // reference is dropped, so without this list the walls would vanish on the next step.
    std::vector<DisplayPtr> keep;

    Field() {
        world.setGravity(0, 0);
        world.start();
    }

    BodyPtr add(const DisplayPtr& o, BodyDef def) {
        keep.push_back(o);
        return world.addBody(o, std::move(def));
    }
    // The fixture is taken from the box's own size, so w and h are the collision size too. With
    // sensor set the contact is reported but nothing is pushed back.
    BodyPtr wall(double x, double y, double w, double h, double bounce = 1, bool sensor = false) {
        FixtureDef f = FixtureDef::bounds();
        f.bounce = bounce;
        f.isSensor = sensor;
        return add(makeBox(x, y, w, h), {.type = BodyType::Static, .fixtures = {f}});
    }
    // The definition carries no velocity, so it is set on the handle once the body exists.
    // Sleeping is off so that the body is simulated in each step, and bullet mode sweeps its path
    // so that a fast ball can't skip through thin shapes.
    BodyPtr ball(double x, double y, double vx, double vy) {
        BodyDef d{.type = BodyType::Dynamic,
                  .fixtures = {ballFixture()},
                  .isBullet = true,
                  .isSleepingAllowed = false};
        auto b = add(makeBox(x, y, 30, 30), d);
        b->setLinearVelocity(vx, vy);
        return b;
    }
    // Thirty frames make one second: a body at 300 points a second moves 10 points a frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.stepFrame();
    }
};

// The length of the velocity, so a bounce that only flips a sign leaves it unchanged.
double speed(const BodyPtr& b) {
    Point v = b->linearVelocity();
    return std::hypot(v.x, v.y);
}

// What one body's listener was told. The vectors grow together, so the same index in each of them
// belongs to the same event.
struct Heard {
    std::vector<std::string> phases;
    std::vector<DisplayObject*> others;
    std::vector<int> selfFixtures, otherFixtures;
    // Set only when listen() was given a world; without one it stays false and proves nothing.
    bool lockedDuringDispatch = false;
};

// The listener keeps a reference to h, so h must live as long as the world can still be stepped.
// The objects are stored as bare pointers, for comparing only.
void listen(const BodyPtr& b, Heard& h, PhysicsWorld* w = nullptr) {
    b->setCollisionListener([&h, w](const Collision& c) {
        h.phases.emplace_back(phaseName(c.phase));
        h.others.push_back(c.other.get());
        h.selfFixtures.push_back(c.selfFixture);
        h.otherFixtures.push_back(c.otherFixture);
        if (w && w->locked()) h.lockedDuringDispatch = true;
    });
}

}  // namespace

// At about 676 points a second the ball covers some 22.5 points a frame, more than its radius, for
// 1000 simulated seconds. That gives both tunnelling through a wall and slow gain or loss of speed
// time to show.
TEST(PhysicsBall, BulletBallKeepsItsSpeedInsideAWalledBoxFor30000Frames) {
    Field f;
    f.wall(160, -50, 400, 100);  // ceiling, underside at 0
    f.wall(160, 530, 400, 100);  // floor, top at 480
    f.wall(-50, 240, 100, 600);  // left, face at 0
    f.wall(370, 240, 100, 600);  // right, face at 320
    BodyPtr ball = f.ball(100, 300, 420, -530);
    DisplayPtr obj = ball->object();
    const double v0 = speed(ball);
    double worst = 0;
    for (int i = 0; i < 30000; ++i) {
        f.world.stepFrame();
        // A ball of radius 15 between faces at 0 and 320 keeps its centre within 15 and 305. One
        // point of overlap is allowed on each side, and the same goes for y between 0 and 480.
        ASSERT_GT(obj->x, 14) << "frame " << i;
        ASSERT_LT(obj->x, 306) << "frame " << i;
        ASSERT_GT(obj->y, 14) << "frame " << i;
        ASSERT_LT(obj->y, 466) << "frame " << i;
        // The largest deviation is kept rather than the last one, so a drift that later evens out
        // still counts. The limit of 1% is about 6.8 points a second.
        worst = std::max(worst, std::abs(speed(ball) - v0));
    }
    EXPECT_LT(worst, v0 * 0.01) << "speed drifted from " << v0;
}

// The sensor covers y 230 to 250, so the ball of radius 15 touches it while its centre is between
// about 215 and 265. At 10 points a frame it enters near frame 12 and leaves near frame 17, well
// within the 60 frames.
TEST(PhysicsEvents, SensorReportsBeganAndEndedAfterTheStepAndLetsTheBallThrough) {
    Field f;
    BodyPtr sensor = f.wall(160, 240, 320, 20, 0, true);
    BodyPtr ball = f.ball(160, 100, 0, 300);
    Heard fromBall, fromSensor;
    listen(ball, fromBall, &f.world);
    listen(sensor, fromSensor, &f.world);
    f.frames(60);
    EXPECT_EQ(fromBall.phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(fromSensor.phases, (std::vector<std::string>{"began", "ended"}));
    ASSERT_EQ(fromBall.others.size(), 2u);
    EXPECT_EQ(fromBall.others[0], sensor->object().get());
    EXPECT_EQ(fromSensor.others[0], ball->object().get());
    // Listeners run once the world is unlocked again, which is what lets them change bodies
    // directly.
    EXPECT_FALSE(fromBall.lockedDuringDispatch);
    EXPECT_GT(ball->object()->y, 300);
    EXPECT_NEAR(ball->linearVelocity().y, 300, 1e-3);
}

// The ball falls through the first bar when its pre-collision callback says so and bounces
// off the second one.
TEST(PhysicsEvents, PreCollisionLetsTheBallPassOneBar) {
    // Two ways to let the ball through: switching off this one contact, or turning the bar's body
    // into a sensor, which lasts.
    enum class How { DisableContact, FlagOtherAsSensor };
    for (How how : {How::DisableContact, How::FlagOtherAsSensor}) {
        SCOPED_TRACE(how == How::DisableContact ? "disable contact" : "flag sensor");
        Field f;
        BodyPtr first = f.wall(160, 200, 320, 10);
        BodyPtr second = f.wall(160, 350, 320, 10);
        BodyPtr ball = f.ball(160, 100, 0, 400);
        int calls = 0;
        ball->setPreCollisionListener([&](PreCollision& pc) {
            ++calls;
            EXPECT_TRUE(f.world.locked());
            // The second bar is left alone, so it has to stop the ball. The first is let through
            // on each call, which also covers the way back up after the bounce.
            if (pc.otherBody != first) return;
            if (how == How::DisableContact)
                pc.setEnabled(false);
            else
                pc.otherBody->setSensor(true);
        });
        // Y grows downwards, so the lowest point is the largest y. The first bar covers 195 to 205
        // and is passed beyond 220; the second starts at 345 and should turn the centre back near
        // 330.
        double lowest = 0;
        for (int i = 0; i < 60; ++i) {
            f.world.stepFrame();
            lowest = std::max(lowest, ball->object()->y);
        }
        EXPECT_GT(calls, 0);
        EXPECT_GT(lowest, 215) << "passed the first bar";
        EXPECT_LT(lowest, 345) << "stopped by the second bar";
        EXPECT_LT(ball->linearVelocity().y, 0) << "bounced back";
        // Only the sensor flag outlives the contact; disabling a contact leaves the bar's body as
        // it was.
        EXPECT_EQ(first->isSensor(), how == How::FlagOtherAsSensor);
    }
}

TEST(PhysicsLocked, ChangesAskedInsideTheStepAreAppliedAfterIt) {
    Field f;
    BodyPtr bar = f.wall(160, 200, 320, 10);
    BodyPtr ball = f.ball(160, 100, 0, 400);
    auto newcomer = makeBox(10, 10, 20, 20);
    BodyPtr made;
    bool lockedWhenAsked = false;
    ball->setPreCollisionListener([&](PreCollision& pc) {
        // The callback may come again for the same pair, but the changes must be asked for once
        // only. The handle returned by addBody doubles as the mark that this was done.
        if (made) return;
        lockedWhenAsked = f.world.locked();
        pc.otherBody->setActive(false);
        pc.otherBody->setType(BodyType::Dynamic);
        // Applied after the step, so it replaces whatever velocity the bounce gave. That is why
        // exactly 100 is expected at the end.
        pc.selfBody->setLinearVelocity(0, 100);
        made = f.world.addBody(newcomer, {.type = BodyType::Kinematic});
        EXPECT_EQ(made->position().x, 10);  // not in the world yet, reads the object
    });
    // The ball reaches the bar at y 180 after about 6 frames. The other 54 at 100 points a second
    // carry it some 180 points further, far past the 260 checked below, unless the bar still holds
    // it.
    f.frames(60);
    ASSERT_TRUE(made);
    EXPECT_TRUE(lockedWhenAsked);
    EXPECT_FALSE(bar->isActive());
    EXPECT_EQ(bar->type(), BodyType::Dynamic);
    EXPECT_TRUE(made->valid());
    EXPECT_EQ(f.world.bodyOf(newcomer.get()), made);
    EXPECT_NEAR(ball->linearVelocity().y, 100, 1e-3);
    EXPECT_GT(ball->object()->y, 260) << "the switched-off bar no longer stops the ball";
}

// By the time the listener runs, the step has already solved the hit. The ball must therefore have
// bounced even though the block is taken away in the same frame.
TEST(PhysicsLocked, BodySwitchedOffOrRemovedFromACollisionListener) {
    enum class What { SwitchOff, RemoveObject, RemoveBody };
    for (What what : {What::SwitchOff, What::RemoveObject, What::RemoveBody}) {
        SCOPED_TRACE(static_cast<int>(what));
        Field f;
        BodyPtr block = f.wall(160, 200, 60, 20);
        BodyPtr ball = f.ball(160, 100, 0, 400);
        Heard heard;
        int began = 0;
        auto spawned = makeBox(300, 300, 10, 10);
        ball->setCollisionListener([&](const Collision& c) {
            heard.phases.emplace_back(phaseName(c.phase));
            // The phase is tested first, so an "ended" event is not counted. The post-increment
            // lets only the first "began" through while still counting later ones.
            if (c.phase != ContactPhase::Began || began++) return;
            if (what == What::SwitchOff) c.otherBody->setActive(false);
            // The block was never put in a group, and removeSelf must end its body all the same.
            if (what == What::RemoveObject) c.other->removeSelf();
            if (what == What::RemoveBody) c.otherBody->remove();
            // Adding a body from the listener must work too. It lies at x 300, away from the
            // ball's path at x 160.
            f.world.addBody(spawned, {.type = BodyType::Static});
        });
        f.frames(30);
        EXPECT_EQ(began, 1);
        EXPECT_LT(ball->linearVelocity().y, 0) << "the hit itself still bounced the ball";
        f.frames(1);
        if (what == What::SwitchOff) {
            EXPECT_FALSE(block->isActive());
            EXPECT_TRUE(block->valid());
        } else {
            EXPECT_FALSE(block->valid());
            // The lookup by object must fail as well, not just the old handle.
            EXPECT_EQ(f.world.bodyOf(block->object().get()), nullptr);
        }
        EXPECT_TRUE(f.world.bodyOf(spawned.get()));
    }
}

// In each case nobody tells the world directly: the object is removed or dropped, and after the
// next step the body must be gone.
TEST(PhysicsLifetime, BodyGoesWithItsObject) {
    enum class How { RemoveSelf, RemoveFromGroup, LastReferenceDropped };
    for (How how : {How::RemoveSelf, How::RemoveFromGroup, How::LastReferenceDropped}) {
        SCOPED_TRACE(static_cast<int>(how));
        PhysicsWorld world;
        world.start();
        auto group = Group::make();
        auto obj = makeBox(50, 50, 20, 20);
        group->insert(obj);
        BodyPtr body = world.addBody(obj, {.type = BodyType::Dynamic});
        world.stepFrame();
        ASSERT_EQ(world.bodyCount(), 1);
        if (how == How::RemoveSelf) obj->removeSelf();
        if (how == How::RemoveFromGroup) group->removeChildren();
        // Taken before the reset below and used only as a lookup key. In the last case the object
        // no longer exists, so it must never be dereferenced.
        const DisplayObject* key = obj.get();
        if (how == How::LastReferenceDropped) {
            // Leaving the group drops the group's reference and the reset drops the test's own, so
            // no one holds the object any more.
            group->detach(obj.get());
            obj.reset();
        }
        world.stepFrame();
        EXPECT_FALSE(body->valid());
        EXPECT_EQ(world.bodyCount(), 0);
        EXPECT_EQ(world.bodyOf(key), nullptr);
        // The handle stays harmless.
        body->setLinearVelocity(10, 10);
        body->applyLinearImpulse(1, 1);
        body->setActive(true);
        // Reads 0 although 10 was just set: calls on a dead handle are ignored and not remembered.
        EXPECT_EQ(body->linearVelocity().x, 0);
    }
}

TEST(PhysicsLifetime, HandlesOutliveTheirWorld) {
    BodyPtr body;
    PivotJointPtr joint;
    // The objects are declared outside the inner scope and outlive the world, so it is the end of
    // the world alone that invalidates the handles.
    auto a = makeBox(0, 0, 10, 10), b = makeBox(0, 20, 10, 10);
    {
        PhysicsWorld world;
        world.start();
        body = world.addBody(a, {.type = BodyType::Static});
        BodyPtr other = world.addBody(b);
        joint = world.addPivotJoint(body, other, {.anchorX = 0, .anchorY = 0});
        world.stepFrame();
        ASSERT_TRUE(joint->valid());
    }
    EXPECT_FALSE(body->valid());
    EXPECT_FALSE(joint->valid());
    // These calls have no world left to act on and must do nothing, for the body and the joint
    // alike.
    body->setType(BodyType::Dynamic);
    body->remove();
    joint->setLimits(-10, 10);
    joint->remove();
}

// The direction of the sync depends on the type: a kinematic body takes its pose from the object,
// a dynamic one writes its pose to the object. Changing the type must turn the direction round.
TEST(PhysicsTypes, KinematicFollowsItsObjectThenFallsOnceDynamic) {
    PhysicsWorld world;
    world.setGravity(0, 9.8);
    world.start();
    auto obj = makeBox(100, 100, 20, 20);
    BodyPtr body = world.addBody(obj, {.type = BodyType::Kinematic});
    for (int i = 1; i <= 10; ++i) {
        obj->x = 100 + 5 * i;  // moved by game code, like a tween would
        world.stepFrame();
        EXPECT_NEAR(body->position().x, obj->x, 1e-3);
        EXPECT_NEAR(body->position().y, 100, 1e-3) << "no gravity on a kinematic body";
    }
    body->setType(BodyType::Dynamic);
    world.stepFrame();
    world.stepFrame();
    EXPECT_EQ(body->type(), BodyType::Dynamic);
    EXPECT_GT(obj->y, 100.1) << "falls under gravity";
    EXPECT_NEAR(obj->y, body->position().y, 1e-3);
    // The loop ends at x 150 and the body must stay there. A speed left over from following 5
    // points a frame would have carried it to 160 in these two steps.
    EXPECT_NEAR(body->position().x, 150, 1e-3);
}

// The body lives in content coordinates while the object's x, y and rotation are relative to its
// group, so each sync has to convert through the group's transform.
TEST(PhysicsSync, ObjectsInMovedAndTurnedGroupsUseContentCoordinates) {
    PhysicsWorld world;
    world.setGravity(0, 0);
    world.start();
    auto group = Group::make();
    group->x = 40;
    group->y = 60;
    group->rotation = 90;
    auto obj = makeBox(10, 0, 20, 20);
    obj->xReference = 5;  // the reference point is not the own origin
    group->insert(obj);
    // Recorded before the body is made, as the place where the body should start: the object's own
    // origin on screen, not its x and y.
    Point origin = obj->localToContent(0, 0);
    BodyPtr body = world.addBody(obj, {.type = BodyType::Dynamic});
    EXPECT_NEAR(body->position().x, origin.x, 1e-4);
    EXPECT_NEAR(body->position().y, origin.y, 1e-4);
    EXPECT_NEAR(body->angle(), 90, 1e-4);
    // The group is turned by 90 degrees, so this move to the right on screen has to be written
    // back along the object's own y axis.
    body->setLinearVelocity(30, 0);  // one point a frame to the right on screen
    for (int i = 0; i < 30; ++i) world.stepFrame();
    Point now = obj->localToContent(0, 0);
    EXPECT_NEAR(now.x, origin.x + 30, 1e-3);
    EXPECT_NEAR(now.y, origin.y, 1e-3);
    EXPECT_NEAR(obj->rotation, 0, 1e-3) << "the body kept its angle; the group gives the turn";
}

// Fixture numbers count from 1 in the order of the definition. The left half covers x 80 to 160
// and the right half 160 to 240, so balls of radius 15 at 120 and 200 each touch one half only.
TEST(PhysicsEvents, EachFixtureReportsItsOwnIndex) {
    struct Case {
        double ballX;
        int fixture;
    };
    for (Case c : {Case{120, 1}, Case{200, 2}}) {
        SCOPED_TRACE(c.ballX);
        Field f;
        // Corners are relative to the object's centre: -80 to 0 on a box at x 160 is 80 to 160 in
        // the world.
        auto left = FixtureDef::rect(-80, -10, 0, 10);
        auto right = FixtureDef::rect(0, -10, 80, 10);
        BodyPtr target = f.add(makeBox(160, 200, 160, 20),
                               {.type = BodyType::Kinematic, .fixtures = {left, right}});
        BodyPtr ball = f.ball(c.ballX, 100, 0, 300);
        Heard fromBall, fromTarget;
        listen(ball, fromBall);
        listen(target, fromTarget);
        f.frames(20);
        ASSERT_FALSE(fromBall.phases.empty());
        EXPECT_EQ(fromBall.phases[0], "began");
        EXPECT_EQ(fromBall.selfFixtures[0], 1);
        EXPECT_EQ(fromBall.otherFixtures[0], c.fixture);
        ASSERT_FALSE(fromTarget.phases.empty());
        EXPECT_EQ(fromTarget.selfFixtures[0], c.fixture);
        EXPECT_EQ(fromTarget.otherFixtures[0], 1);
    }
}

// Two fixtures collide only if each one's mask contains the other's category. The bar always
// accepts the ball's category 1, so the ball's mask decides: 14 is 2+4+8, which holds 8 but not 1.
TEST(PhysicsFilter, CategoryAndMaskDecideWhatCollides) {
    struct Case {
        std::uint16_t ballMask, barCategory;
        bool bounces;
    };
    for (Case c : {Case{14, 8, true}, Case{14, 1, false}, Case{0xFFFF, 2, true}}) {
        SCOPED_TRACE(c.barCategory);
        Field f;
        FixtureDef barFix = FixtureDef::bounds();
        barFix.categoryBits = c.barCategory;
        barFix.maskBits = 1;
        f.add(makeBox(160, 200, 320, 10), {.type = BodyType::Static, .fixtures = {barFix}});
        FixtureDef ballFix = ballFixture();
        ballFix.categoryBits = 1;
        ballFix.maskBits = c.ballMask;
        BodyPtr ball = f.add(makeBox(160, 100, 30, 30), {.fixtures = {ballFix}, .isBullet = true});
        ball->setLinearVelocity(0, 300);
        f.frames(30);
        // Without a collision the ball keeps falling, so the sign of its vertical speed tells the
        // two outcomes apart.
        EXPECT_EQ(ball->linearVelocity().y < 0, c.bounces);
    }
}

// A step of -1 stands for the frame's own time: 300 / 30 = 10 points. A positive step is in
// seconds and replaces it, so 0.015 gives 4.5. A world that was never started doesn't move at all.
TEST(PhysicsStep, TimeStepAndPauseDecideHowFarABodyMoves) {
    struct Case {
        const char* name;
        double step;
        bool running;
        double moved;  // content points after one frame at 300 points a second
    };
    for (Case c : {Case{"frame", -1, true, 10}, Case{"slow motion", 0.015, true, 4.5},
                   Case{"penalty", 0.008, true, 2.4}, Case{"paused", -1, false, 0}}) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.setGravity(0, 0);
        world.setTimeStep(c.step);
        auto obj = makeBox(0, 0, 10, 10);
        BodyPtr body = world.addBody(obj);
        body->setLinearVelocity(300, 0);
        if (c.running) world.start();
        world.stepFrame();
        EXPECT_NEAR(obj->x, c.moved, 1e-3);
    }
}

// One stepAll call drives both worlds, each with its own gravity, and bodyOf finds a body in
// whichever world holds it.
TEST(PhysicsWorlds, EachWorldHasItsOwnGravityAndStopsWhenDropped) {
    Physics physics;
    physics.world().setGravity(0, 0);
    physics.world().start();
    PhysicsWorldPtr menus = physics.createWorld();
    menus->setGravity(0, 100);
    menus->start();
    auto still = makeBox(0, 0, 10, 10), falling = makeBox(0, 0, 10, 10);
    physics.world().addBody(still);
    BodyPtr hanging = menus->addBody(falling);
    physics.stepAll();
    EXPECT_EQ(still->y, 0);
    EXPECT_GT(falling->y, 0);
    EXPECT_EQ(physics.bodyOf(falling.get()), hanging);
    // The caller's pointer is what keeps a created world alive. Dropping it ends its bodies, and
    // the next stepAll must cope with the world being gone.
    menus.reset();
    EXPECT_FALSE(hanging->valid());
    physics.stepAll();
    EXPECT_EQ(physics.bodyOf(falling.get()), nullptr);
}

// The slide's centre starts 115 points below the pin, so gravity pulls it back to hanging straight
// and a sideways push at the centre swings it.
TEST(PhysicsJoints, PivotWithLimitsHoldsAHangingSlide) {
    PhysicsWorld world;
    world.setGravity(0, 100);
    world.start();
    auto hook = makeBox(160, 100, 2, 2);
    auto slide = makeBox(160, 215, 200, 225);
    BodyPtr hookBody =
        world.addBody(hook, {.type = BodyType::Static, .fixtures = {FixtureDef::circle(1)}});
    FixtureDef slideFix = FixtureDef::bounds();
    slideFix.density = 100;
    slideFix.categoryBits = 1;
    slideFix.maskBits = 2;
    BodyPtr slideBody = world.addBody(
        slide, {.fixtures = {slideFix}, .isSleepingAllowed = false, .angularDamping = 5});
    PivotJointPtr pin = world.addPivotJoint(
        hookBody, slideBody,
        {.anchorX = 160, .anchorY = 100, .enableLimit = true, .lowerAngle = -15, .upperAngle = 15});
    ASSERT_TRUE(pin && pin->valid());
    world.stepFrame();
    slideBody->applyLinearImpulse(100000, 0, slide->x, slide->y);
    double widest = 0;
    for (int i = 0; i < 120; ++i) {
        world.stepFrame();
        // The swing can go to both sides, so the absolute angle is compared. One degree over the
        // limit of 15 is tolerated, since the solver doesn't hold limits exactly.
        widest = std::max(widest, std::abs(pin->jointAngle()));
        // The pin keeps the slide's top under the hook.
        Point top = slide->localToContent(0, -115);
        EXPECT_NEAR(std::hypot(top.x - 160, top.y - 100), 0, 2.0);
    }
    EXPECT_GT(widest, 5) << "the impulse swung the slide";
    EXPECT_LT(widest, 16) << "within the limits";
    // Removing either end's object is enough to end the joint, while the body at the other end
    // lives on.
    hook->removeSelf();
    world.stepFrame();
    EXPECT_FALSE(pin->valid()) << "the joint goes with the hook's body";
    EXPECT_TRUE(slideBody->valid());
}

// The corners are reduced to their convex outline first, so repeated and inward corners are
// dropped rather than refused. What is left must enclose an area and fit Box2D's limit of eight
// corners.
TEST(PhysicsShapes, PolygonsBox2DWouldRefuseAreLeftOut) {
    struct Case {
        const char* name;
        std::vector<Point> corners;
        bool ok;
    };
    // Steps of 0.698 radians are about 40 degrees, so the nine corners go once round a circle. All
    // lie on the outline and none can be dropped.
    std::vector<Point> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back({30 * std::cos(i * 0.698), 30 * std::sin(i * 0.698)});
    std::vector<Case> cases = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"square listed twice over", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 10}}, true},
        {"concave corner dropped", {{0, 0}, {10, 0}, {5, 2}, {10, 10}, {0, 10}}, true},
        {"two corners", {{0, 0}, {10, 0}}, false},
        {"collinear", {{0, 0}, {5, 0}, {10, 0}}, false},
        {"same point", {{3, 3}, {3, 3}, {3, 3.001}}, false},
        {"nine corners", nine, false},
        {"not a number", {{0, 0}, {NAN, 0}, {0, 10}}, false},
    };
    for (const Case& c : cases) {
        b2PolygonShape shape;
        std::string why;
        EXPECT_EQ(makePolygon(c.corners, shape, why), c.ok) << c.name << ": " << why;
        // Only an accepted shape is filled in, so only then can Box2D's own convexity check be
        // asked.
        if (c.ok) {
            EXPECT_TRUE(shape.Validate()) << c.name;
        }
    }
    // A body whose only shape is refused is still a body, without fixtures.
    PhysicsWorld world;
    world.start();
    // With no size, a circle of radius 0 and a polygon without corners, nothing is left to make a
    // fixture from.
    auto empty = std::make_shared<Box>(0, 0);
    BodyPtr body =
        world.addBody(empty, {.fixtures = {FixtureDef::circle(0), FixtureDef::polygon({})}});
    world.stepFrame();
    EXPECT_TRUE(body->valid());
}

// A pooled block that is reset and placed again inside a dispatch must not hear contacts
// recorded for its earlier life (here: the second of two balls hitting it in one step).
TEST(PhysicsEvents, AReusedBodyHearsNothingOfItsEarlierLife) {
    // The balls start at the same height and speed on either side of the block's centre, so both
    // contacts begin in the same step and wait in the same dispatch.
    Field f;
    BodyPtr block = f.wall(160, 200, 100, 20);
    f.ball(130, 100, 0, 400);
    f.ball(190, 100, 0, 400);
    // The loop counter is shared with the listeners, so that each event can be stamped with its
    // frame.
    int oldLife = 0, frame = 0, resetFrame = -1;
    std::vector<int> newLifeFrames;
    block->setCollisionListener([&](const Collision& c) {
        // A second "began" reaching this listener would raise the count to 2, so the count also
        // shows that the old listener is never called again.
        if (c.phase != ContactPhase::Began || oldLife++) return;
        block->setActive(false);  // reset
        block->setCollisionListener(nullptr);
        block->setActive(true);  // and placed again at once
        block->setCollisionListener([&](const Collision&) { newLifeFrames.push_back(frame); });
        // Still runs inside the listener that was just replaced and uses its captures, so the
        // dispatch has to keep the old function alive until it returns.
        resetFrame = frame;
    });
    for (frame = 0; frame < 30; ++frame) f.world.stepFrame();
    ASSERT_GE(resetFrame, 0);
    EXPECT_EQ(oldLife, 1);
    // The new listener may hear the balls, but only from contacts of later steps.
    for (int at : newLifeFrames) EXPECT_GT(at, resetFrame);
}

TEST(PhysicsSync, AnObjectWithoutAUsablePositionIsLeftAlone) {
    // 1e308 is a finite double but no float: the engine would assert on it.
    for (double bad : {double(NAN), 1e308, -1e40}) {
        SCOPED_TRACE(bad);
        Field f;
        // At 30 points a second the ball moves one point a frame, so 102 after two frames shows
        // that the body kept its own motion and ignored the object's bad x.
        BodyPtr ball = f.ball(100, 100, 30, 0);
        DisplayPtr obj = ball->object();
        obj->x = bad;
        f.frames(2);
        EXPECT_TRUE(ball->valid());
        EXPECT_TRUE(std::isfinite(ball->position().x));
        EXPECT_NEAR(ball->position().x, 102, 1e-3) << "the body went on without the bad pose";
        // A body made for an object out there starts at the origin instead.
        BodyPtr made = f.ball(bad, 100, 0, 0);
        f.frames(1);
        EXPECT_TRUE(made->valid());
        EXPECT_TRUE(std::isfinite(made->position().x));
    }
}

// An exception from either kind of listener must not leave stepFrame, nor keep the other body's
// listener from being called.
TEST(PhysicsEvents, ThrowingListenersAreContained) {
    Field f;
    BodyPtr bar = f.wall(160, 200, 320, 10);
    BodyPtr ball = f.ball(160, 100, 0, 400);
    int pre = 0, heardByBar = 0;
    ball->setPreCollisionListener([&](PreCollision&) {
        ++pre;
        throw std::runtime_error("pre-collision fault");
    });
    ball->setCollisionListener([](const Collision&) { throw std::runtime_error("listener fault"); });
    bar->setCollisionListener([&](const Collision&) { ++heardByBar; });
    EXPECT_NO_THROW(f.frames(30));
    EXPECT_GT(pre, 0);
    EXPECT_GE(heardByBar, 1) << "the other body still hears the contact";
    EXPECT_LT(ball->linearVelocity().y, 0) << "the contact stayed enabled";
}
