// A headless play field for the block and grid tests: the display with the block views, the
// audio module, the layout and channel constants, a started zero-gravity physics world, a
// play group on the stage, a grid on small layouts, blocks placed by kind, a record of the
// bus, and balls made on real Box2D bodies.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/Block.hpp"
#include "controller/BlockFactory.hpp"
#include "controller/BlockManager.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Physics.hpp"
#include "platform/Shapes.hpp"
#include "support/SteadyRounds.hpp"
#include "view/ViewFixture.hpp"

namespace iq::testing {

struct Sent {
    std::string name, phase;
    Value target;
    Table fields;
    std::int64_t frame;
    std::string text(const char* key) const { return fields.get(key).textOr(""); }
};

// The cell the grid knows a block at ((0, 0) for one it never placed).
inline BlockManager::Cell cellOf(const Block& b) { return BlockManager::of(b.app()).cellOf(b); }

struct GridFixture : ViewFixture {
    explicit GridFixture(ScreenOptions o = {}) : ViewFixture(o) {
        ConstantTable& c = app->constants();
        c.set("HUDHEIGHT", Value(32));
        c.set("SFX_CHANNEL", Value(25));
        c.set("BOMB_CHANNEL", Value(22));
        c.set("SHOCK_CHANNEL", Value(21));
        app->data().set("paused", false);
        app->data().set("sfx", true);
        app->data().set("feverShown", true);
        setRound(2, 1);
        play = display().newGroup();
        engine->stage().root()->insert(play);
        auto& world = engine->physics().world();
        world.setGravity(0, 0);
        world.start();
        app->loop().add([](const platform::FrameEvent&) {}, "game");  // the play group's loop
        for (const char* cat : {"block", "game", "ball", "info", "fever", "powerup"})
            app->manager().addEventListener(cat, [this](const AppEvent& e) {
                sent.push_back({e.name, e.phase, e.target, e.fields, engine->clock().frame()});
            });
    }
    ~GridFixture() { BlockManager::of(*app).clean(); }

    void setRound(int episode, int round) {
        app->inventory().add("episode", episode, true);
        app->inventory().add("round", round, true);
    }

    BlockManager& grid() { return BlockManager::of(*app); }
    // A grid on the given entries (rows of seven names, "" for a gap) and row timer.
    BlockManager& gridOn(std::vector<GridLevels::Entry> entries, std::optional<int> timer = 300) {
        GridLevels levels;
        levels.entries = [entries](int, int) { return entries; };
        levels.rounds = steadyRounds(timer);
        grid().setLevels(levels);
        return grid();
    }

    // Runs frames; after each one the grid's cells agree with their blocks.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine->step();
            std::string why;
            ASSERT_TRUE(grid().invariantHolds(&why)) << why << " after frame "
                                                     << engine->clock().frame();
        }
    }
    void ms(double t) { frames(static_cast<int>(t / 100 * 3 + 0.5)); }

    std::vector<Sent> events(const std::string& name, const std::string& phase) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.name == name && s.phase == phase) out.push_back(s);
        return out;
    }
    std::size_t count(const std::string& name, const std::string& phase) const {
        return events(name, phase).size();
    }
    void send(const EventRecord& r) { app->manager().dispatchEvent(AppEvent(r)); }

    // A block of the kind, made by the factory and placed at (x, y) in the play group, as
    // the kind's own class when T names it.
    template <class T = Block>
    std::shared_ptr<T> block(const std::string& kind, double x = 160, double y = 200) {
        BlockPtr b = BlockFactory::of(*app).make(kind);
        play->insert(b);
        b->place(x, y);
        return std::dynamic_pointer_cast<T>(b);
    }
    std::vector<Sent> deaths() const { return events("block", "dead"); }

    // A ball: a dynamic circle body of the ball's category on a display circle of that name.
    // A sensor ball stays where it is put, so that its contact lasts until it is moved away.
    std::shared_ptr<platform::Circle> ball(const std::string& name, double x, double y,
                                           bool sensor = false, double vx = 0, double vy = 0) {
        auto c = display().newCircle(play, x, y, 7);
        c->name = name;
        platform::BodyDef bd;
        bd.type = platform::BodyType::Dynamic;
        auto fx = platform::FixtureDef::circle(7);
        fx.bounce = 1;
        fx.isSensor = sensor;
        fx.categoryBits = CATEGORY_BALL;
        fx.maskBits = 14;
        bd.fixtures = {fx};
        bd.isBullet = true;
        auto body = engine->physics().world().addBody(c, bd);
        body->setLinearVelocity(vx, vy);
        balls.push_back(body);
        return c;
    }

    platform::GroupPtr play;
    std::vector<Sent> sent;
    std::vector<platform::BodyPtr> balls;
};

}  // namespace iq::testing
