// A small play field for the ball, line and fixture tests: a headless engine of a chosen
// size on the built resources, the game's App brought up by the entry, the zero-gravity
// world running, the four walls of the play-field scene, a play group, the counters of a
// round, and a record of the bus events.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Entry.hpp"
#include "controller/Ball.hpp"
#include "controller/BallContacts.hpp"
#include "controller/Wall.hpp"
#include "events.hpp"
#include "framework/AppFixture.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"
#include "plugin/Text/Text.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"

namespace iq::testing {

// Builds a complete running game around an empty field, so that a test only has to place balls,
// queue touches and step. The constructor goes from engine to app to entry script, and only then
// sets flags and counters, starts the world and adds walls and listeners, because those steps use
// what the entry has brought up. Input is queued and takes effect as frames are stepped; what the
// game answers on the bus is collected in two parallel lists. The destructor takes the parts down
// in the opposite order.
struct FieldOptions {
    int width = 320, height = 480;
    int episode = 0, round = 1;
    int lives = 10;
    bool walls = true;
    bool headless = true;
    std::uint64_t seed = 1;
};

struct PlayField {
    explicit PlayField(FieldOptions o = {}) {
        dir = makeTempDir("field");
        platform::EngineOptions eo;
        eo.headless = o.headless;
        eo.width = o.width;
        eo.height = o.height;
        eo.seed = o.seed;
        eo.resourceDir = IQ_RESOURCE_DIR;
        eo.dataDir = dir;
        engine = std::make_unique<platform::Engine>(eo);
        AppOptions ao;
        ao.applicationEvents = applicationEventTable();
        ao.platformName = "Linux";
        // Console text is dropped, so it does not mix with the test output.
        ao.console = [](const std::string&) {};
        app = std::make_unique<App>(*engine, ao);
        app->provide("Audio", [](App& a, const std::string& key) {
            return std::make_shared<Audio>(a, key);
        });
        runEntry(*app, {{"TextDropShadow", textDropShadowPlugin()}, {"Text", textPlugin()}});
        app->data().set("paused", false);
        app->data().set("fever", false);
        app->data().set("slowmo", false);
        Inventory& inv = app->inventory();
        // With true as the last argument the counter is set to the value instead of being raised
        // by it.
        inv.add("episode", o.episode, true);
        inv.add("round", o.round, true);
        inv.add("lives", o.lives, true);
        auto& world = engine->physics().world();
        world.setGravity(0, 0);
        world.start();
        const ScreenMetrics& m = Display::of(*app).metrics();
        if (o.walls) {
            auto wall = [&](double x, double y, double h, const char* pos, double alpha,
                            const char* name) {
                Table d;
                d.set("x", x);
                d.set("y", y);
                d.set("height", h);
                d.set("position", pos);
                d.set("alpha", alpha);
                // Unnamed walls keep the default name, which is "wall".
                if (name) d.set("name", name);
                // The order of creation is the index tests rely on: 0 top, 1 left, 2 right, 3
                // bottom.
                walls.push_back(Wall::create(*app, d));
            };
            const double hud = 32, mm = 1;
            wall(m.centerX, m.screenTop - 83, hud, "top", 0, nullptr);
            // Left and right mirror each other. On a screen 320 wide, with screenLeft and screenX
            // at 0, the centres are at -5 and 325. The extra 50 of height, from 10 above the top,
            // carries the walls past both ends of the screen.
            wall(m.screenLeft - mm - m.screenX - 4, m.screenTop - 10, m.screenHeight + 50, "left",
                 0, nullptr);
            wall(m.screenRight + mm + m.screenX + 4, m.screenTop - 10, m.screenHeight + 50, "right",
                 0, nullptr);
            wall(m.centerX, m.screenBottom + 20, 200, "bottom", 1, "resetBlock");
        }
        group = Display::of(*app).newGroup();
        group->name = "playGroup";
        engine->stage().root()->insert(group);
        for (const char* c : {"ball", "game", "line", "tutorial", "powerup", "block"})
            app->manager().listen(scope, c, [this](const AppEvent& e) {
                // A ball event with phase line is kept as "ball/line"; an event without a phase
                // ends in the slash.
                events.push_back(e.name + "/" + e.phase);
                // Keeps the whole event, not just the latest one: last[i] belongs to events[i].
                last.push_back(e);
            });
    }
    ~PlayField() {
        // The listeners capture this and are registered with the app's manager, so they go while
        // the app still exists. The app was built on a reference to the engine and has to go
        // before it.
        scope.clear();
        app.reset();
        engine.reset();
        std::error_code ec;
        // The error code overload does not throw when the directory cannot be removed, which
        // matters inside a destructor.
        std::filesystem::remove_all(dir, ec);
    }
    // A copy would leave the listeners writing to the first object's lists.
    PlayField(const PlayField&) = delete;
    PlayField& operator=(const PlayField&) = delete;

    const ScreenMetrics& metrics() const { return Display::of(*app).metrics(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->step();
    }
    // Steps until the test holds or the frames run out; true when it held.
    template <class F>
    bool stepUntil(F test, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (test()) return true;
            engine->step();
        }
        // The test is checked once more after the last step, so n frames give up to n + 1 checks,
        // and 0 frames still give one.
        return test();
    }
    void touch(platform::TouchPhase phase, double x, double y) {
        engine->input().queueTouch(phase, x, y);
    }
    // Began at the first point, one move a frame through the rest, ended at the last.
    void stroke(const std::vector<platform::Point>& path, bool moves = true) {
        // The path needs at least one point. Three points take four frames: began, two moves,
        // ended. With moves off it takes two, and the touch jumps from the first point to the
        // last.
        touch(platform::TouchPhase::Began, path.front().x, path.front().y);
        step();
        if (moves)
            for (std::size_t i = 1; i < path.size(); ++i) {
                touch(platform::TouchPhase::Moved, path[i].x, path[i].y);
                step();
            }
        touch(platform::TouchPhase::Ended, path.back().x, path.back().y);
        step();
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events) n += e == what;
        return n;
    }
    BallPtr ball(const std::string& kind = "ball") {
        auto b = Ball::create(*app, kind);
        group->insert(b);
        return b;
    }

    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<App> app;
    std::vector<std::shared_ptr<Wall>> walls;
    platform::GroupPtr group;
    Scope scope;
    std::vector<std::string> events;
    std::vector<AppEvent> last;
};

}  // namespace iq::testing
