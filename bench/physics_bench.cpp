// One physics frame of round play: 60 kinematic blocks that follow their pictures, 6 bullet
// balls bouncing among them inside the walls, and the display sync both ways. Target: at most
// 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Group.hpp"
#include "platform/PhysicsWorld.hpp"

using namespace iq::platform;

namespace {

class Box : public DisplayObject {
public:
    Box(double w, double h) : w_(w), h_(h) {}
    // The rectangle is centred on the origin, so an object's x and y give its middle.
    Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_, h_}; }
    void draw(Renderer&, const Affine&, double) override {}

private:
    double w_, h_;
};

std::shared_ptr<Box> box(Group& parent, double x, double y, double w, double h) {
    auto b = std::make_shared<Box>(w, h);
    b->x = x;
    b->y = y;
    parent.insert(b);
    return b;
}

void BM_PlayFieldFrame(benchmark::State& state) {
    PhysicsWorld world;
    world.setGravity(0, 0);
    world.start();
    auto stage = Group::make();

    // Walls carry category 4 and accept only category 1, the balls. With centred boxes, the four
    // calls below enclose x from 0 to 320 and y from 33 to 510.
    auto wall = [&](double x, double y, double w, double h) {
        auto f = FixtureDef::bounds();
        f.bounce = 0.5;
        f.categoryBits = 4;
        f.maskBits = 1;
        world.addBody(box(*stage, x, y, w, h), {.type = BodyType::Static, .fixtures = {f}});
    };
    wall(160, 17, 400, 32);
    wall(-50, 240, 100, 600);
    wall(370, 240, 100, 600);
    wall(160, 560, 640, 100);

    std::vector<DisplayPtr> blocks;
    for (int i = 0; i < 60; ++i) {
        // Seven to a row: block 59 lands in column 3 of row 8, at x 161, y 348, above the balls'
        // start at 420.
        auto b = box(*stage, 23 + 46 * (i % 7), 60 + 36 * (i / 7), 40, 30);
        auto f = FixtureDef::rect(-18, -14, 17, 14);
        f.bounce = 0.3;
        f.categoryBits = 8;
        f.maskBits = 1;
        world.addBody(b, {.type = BodyType::Kinematic, .fixtures = {f}, .isBullet = true});
        blocks.push_back(b);
    }
    for (int i = 0; i < 6; ++i) {
        auto b = box(*stage, 40 + 48 * i, 420, 36, 36);
        auto f = FixtureDef::circle(15);
        f.bounce = 1;
        f.categoryBits = 1;
        // 14 is 2 + 4 + 8: walls and blocks are let in, but not category 1, so balls pass through
        // each other.
        f.maskBits = 14;
        auto body =
            world.addBody(b, {.fixtures = {f}, .isBullet = true, .isSleepingAllowed = false});
        // Negative y sends the balls up into the blocks, at sideways speeds from 120 to 195.
        body->setLinearVelocity(120 + 15 * i, -212);
        body->setCollisionListener([](const Collision& c) { benchmark::DoNotOptimize(c.x); });
    }

    int frame = 0;
    for (auto _ : state) {
        // The rows creep down and back, as the grid's advance tweens would move them.
        double dy = (frame++ / 300) % 2 == 0 ? 0.05 : -0.05;
        // Moving the picture, not the body, makes stepFrame carry the change across. 300 frames at
        // 0.05 shift the rows 15 units before they turn back.
        for (auto& b : blocks) b->y += dy;
        world.stepFrame();
    }
    state.SetLabel("60 kinematic blocks, 6 bullet balls");
}

BENCHMARK(BM_PlayFieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
