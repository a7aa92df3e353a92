// The event bus: registration order, identity, snapshot dispatch, re-entrancy, errors, and
// the constants of every event table.
#include "framework/events/Manager.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "AppFixture.hpp"
#include "events.hpp"
#include "framework/core/Constants.hpp"
#include "framework/events/Events.hpp"
#include "platform/EventLog.hpp"

namespace iq {
namespace {

using testing::AppFixture;

// A listener is known by its handle and not by its function, so adding one handle twice to a
// category keeps one entry. A constant and its plain name lead to the same list, for adding as
// well as for removing.
TEST(Manager, SameListenerTwiceRunsOnceAndConstantsMeetNames) {
    AppFixture f;
    Manager& bus = f.app->manager();
    int calls = 0;
    // Makes a handle without registering it, so the same one can be passed to several calls.
    ListenerRef l = Manager::listener([&](const AppEvent&) { ++calls; });
    bus.addEventListener(GAME, l);
    bus.addEventListener("game", l);
    bus.dispatchEvent(GAME.pause);
    EXPECT_EQ(calls, 1);
    bus.removeEventListener("game", l);
    bus.dispatchEvent(GAME.pause);
    EXPECT_EQ(calls, 1);

    bus.addEventListener("pullDown", l);
    // PULLDOWN stands for the name "pullDown", so the removal by constant finds what was added by
    // name.
    bus.removeEventListener(PULLDOWN, l);
    bus.dispatchEvent(PULLDOWN.in);
    EXPECT_EQ(calls, 1);
    bus.removeEventListener(PULLDOWN, l);      // absent: nothing
    bus.addEventListener("game", Listener());  // no function: ignored
    EXPECT_EQ(bus.listenerCount("game"), 0u);
}

// Each listener gets a reference to the one record that was dispatched, not a copy of its own,
// which the test checks by comparing addresses.
TEST(Manager, ListenersRunInRegistrationOrderWithTheSameRecord) {
    AppFixture f;
    Manager& bus = f.app->manager();
    std::vector<std::string> order;
    const AppEvent* seen = nullptr;
    bool same = true;
    // n is captured by value because the loop variable is gone by the time the listeners run.
    for (std::string n : {"a", "b", "c"})
        bus.addEventListener(BLOCK, [&, n](const AppEvent& e) {
            order.push_back(n);
            // The first listener has nothing to compare with and only stores the address.
            if (seen && seen != &e) same = false;
            seen = &e;
        });
    AppEvent e("block", "dead", Value("the block"));
    e.with("blockType", "Green");
    bus.dispatchEvent(e);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(same);
}

// Removals leave holes that are closed later: the order of whoever stays, and of whoever
// registers again, is the registration order all the same.
TEST(Manager, RemovingAndAddingAgainKeepsTheRegistrationOrder) {
    AppFixture f;
    Manager& bus = f.app->manager();
    std::vector<int> order;
    std::vector<ListenerRef> refs;
    // Listener i writes its own index, so order can be read directly as positions in refs.
    for (int i = 0; i < 10; ++i)
        refs.push_back(bus.addEventListener("game", [&order, i](const AppEvent&) { order.push_back(i); }));
    // Leaves 2, 4, 6 and 8. Taking out 0 last also covers a hole at the very front of the list.
    for (int i : {1, 3, 5, 7, 9, 0}) bus.removeEventListener("game", refs[static_cast<std::size_t>(i)]);
    bus.removeEventListener("game", refs[1]);  // once more: nothing
    EXPECT_EQ(bus.listenerCount("game"), 4u);
    // A listener that was removed joins at the end, so 3 runs after 8, while 2 keeps its first
    // place because it is still registered.
    bus.addEventListener("game", refs[3]);
    bus.addEventListener("game", refs[2]);  // there already: stays where it is
    bus.dispatchEvent(AppEvent("game", "init"));
    EXPECT_EQ(order, (std::vector<int>{2, 4, 6, 8, 3}));
    // Handles that are already out are passed here as well; removing them does nothing.
    for (const auto& r : refs) bus.removeEventListener("game", r);
    EXPECT_FALSE(bus.hasListeners("game"));
    order.clear();
    // A list that has been emptied takes new registrations as before, and nothing of the old order
    // returns.
    bus.addEventListener("game", refs[9]);
    bus.dispatchEvent(AppEvent("game", "init"));
    EXPECT_EQ(order, std::vector<int>{9});
}

// The set of listeners is fixed when a dispatch begins. Changes made by a listener while it runs
// count from the next dispatch on, for removals as well as additions.
TEST(Manager, SnapshotDecidesWhoHearsADispatch) {
    AppFixture f;
    Manager& bus = f.app->manager();
    std::vector<std::string> log;
    // Declared ahead because the first listener refers to all three by reference, and victim gets
    // its handle only after that listener has been registered.
    ListenerRef self, late, victim;
    late = Manager::listener([&](const AppEvent&) { log.push_back("late"); });
    self = bus.addEventListener(RENDER, [&](const AppEvent&) {
        log.push_back("self");
        bus.removeEventListener(RENDER, self);
        // victim is still waiting in the running dispatch and is called once more all the same.
        // Code that removes a listener must therefore expect one last call if a dispatch is under
        // way.
        bus.removeEventListener(RENDER, victim);
        bus.addEventListener(RENDER, late);
    });
    victim = bus.addEventListener(RENDER, [&](const AppEvent&) { log.push_back("victim"); });
    bus.dispatchEvent(RENDER.began);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "victim"}));
    log.clear();
    bus.dispatchEvent(RENDER.ended);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

// A dispatch made inside a listener is not queued: it goes through all its own listeners before
// the outer one continues. Thus exit reaches both game listeners before the second of them hears
// lose.
TEST(Manager, NestedDispatchRunsToItsEndFirst) {
    AppFixture f;
    Manager& bus = f.app->manager();
    std::vector<std::string> log;
    bus.addEventListener(GAME, [&](const AppEvent& e) {
        log.push_back("game1:" + e.phase);
        // The check ends the recursion. Without it the exit sent by the info listener would send
        // info again, without end.
        if (e.phase == "lose") bus.dispatchEvent(AppEvent("info", "hud"));
    });
    bus.addEventListener(GAME, [&](const AppEvent& e) { log.push_back("game2:" + e.phase); });
    bus.addEventListener(INFO, [&](const AppEvent& e) {
        log.push_back("info:" + e.phase);
        bus.dispatchEvent(GAME.exit);
    });
    bus.dispatchEvent(GAME.lose);
    EXPECT_EQ(log, (std::vector<std::string>{"game1:lose", "info:hud", "game1:exit", "game2:exit",
                                             "game2:lose"}));
}

// The bus does not catch what a listener throws. The exception reaches whoever dispatched, and the
// listeners after the failing one are not called for that event.
TEST(Manager, ListenerErrorLeavesTheDispatch) {
    AppFixture f;
    Manager& bus = f.app->manager();
    int after = 0;
    bus.addEventListener(BALL, [](const AppEvent&) { throw std::runtime_error("boom"); });
    bus.addEventListener(BALL, [&](const AppEvent&) { ++after; });
    EXPECT_THROW(bus.dispatchEvent(BALL.swap), std::runtime_error);
    EXPECT_EQ(after, 0);
    bus.dispatchEvent(AppEvent("nobody listens"));  // no list: nothing happens
}

// A constant can be dispatched as it is, or a record with the same name and phase can be built on
// the spot to carry extra fields. Listeners tell them apart only by those fields.
TEST(Manager, ConstantAndSpotRecordsReachTheSameListeners) {
    AppFixture f;
    Manager& bus = f.app->manager();
    std::vector<Value> values;
    bus.addEventListener(GAME, [&](const AppEvent& e) {
        if (e.is(GAME.startRound)) values.push_back(e.get("value"));
    });
    bus.dispatchEvent(GAME.startRound);
    bus.dispatchEvent(AppEvent("game", "startRound").with("value", 3));
    // Stops the test here if an event was missed, since the next lines index into the vector.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[0].isNil());
    EXPECT_EQ(values[1].asNumber(), 3);
}

TEST(Manager, ScopeRemovesItsListenersAndOutlivesTheBus) {
    int calls = 0;
    // Declared outside the block so that it outlives the app, and with it the bus its listener
    // belongs to.
    Scope scope;
    {
        AppFixture f;
        Manager& bus = f.app->manager();
        {
            Scope inner;
            bus.listen(inner, "slider", [&](const AppEvent&) { ++calls; });
            bus.dispatchEvent(AppEvent("slider", "touchBegan"));
        }
        // inner has ended and taken its listener along, so this event does not raise the count.
        bus.dispatchEvent(AppEvent("slider", "touchBegan"));
        EXPECT_EQ(calls, 1);
        bus.listen(scope, "slider", [&](const AppEvent&) { ++calls; });
    }
    scope.clear();  // the bus went first: harmless
    EXPECT_EQ(calls, 1);
}

TEST(Manager, EventLogSeesEveryDispatch) {
    AppFixture f;
    Manager& bus = f.app->manager();
    std::vector<std::string> log;
    // The log needs no listeners to be registered: neither of these events has one here. An event
    // without a phase leaves an empty text after the slash.
    bus.setEventLog([&](const AppEvent& e) { log.push_back(e.name + "/" + e.phase); });
    bus.dispatchEvent(GAME.init);
    bus.dispatchEvent(AppEvent("menuBlock"));
    EXPECT_EQ(log, (std::vector<std::string>{"game/init", "menuBlock/"}));
}

TEST(Manager, KillTouchSwallowsAnything) {
    EXPECT_TRUE(Manager::killTouch());
    EXPECT_TRUE(Manager::killTouch(1, "x", nullptr));
}

// Checks the constants that are built at start-up from the event tables: one table for each
// category, holding its name and one record for each phase, where the record repeats the category
// name.
TEST(Events, ConstantsOfEveryTable) {
    AppFixture f;
    ConstantTable& c = f.app->constants();
    struct Case {
        const char* constant;
        const char* category;
        std::vector<std::string> phases;
    };
    const Case cases[] = {
        {"DATA", "data", {"save", "load", "reset"}},
        {"LOOP", "loop", {"init", "clean", "add", "remove"}},
        {"PLUGIN", "plugin", {}},
        {"COMBO", "combo", {}},
        {"PULLDOWN", "pullDown", {"in", "out"}},
        {"TRANSLATIONS", "translations", {"translated"}},
        {"NAVIGATION",
         "navigation",
         {"boxers", "options", "monsters", "moregames", "story", "storymode", "endlessmode",
          "title"}},
    };
    for (const auto& k : cases) {
        TablePtr t = c.get(k.constant).asTable();
        // Asserted, not just expected, because a null table would be dereferenced on the next
        // line.
        ASSERT_TRUE(t) << k.constant;
        EXPECT_EQ(t->get("name").asText(), k.category);
        EXPECT_EQ(t->size(), k.phases.size() + 1) << k.constant;  // only name when no phases
        for (const auto& p : k.phases) {
            TablePtr r = t->get(p).asTable();
            ASSERT_TRUE(r) << k.constant << "." << p;
            EXPECT_EQ(r->get("name").asText(), k.category);
            EXPECT_EQ(r->get("phase").asText(), p);
        }
    }
    // every category of the game's table has its constant, and the static records agree
    for (const auto& entry : applicationEventTable())
        EXPECT_TRUE(c.has(categoryConstantName(entry.category))) << entry.category;
    EXPECT_EQ(GAME.restartRound.name, "game");
    EXPECT_EQ(GAME.restartRound.phase, "restartRound");
    EXPECT_EQ(std::string_view(PULLDOWN), "pullDown");
    EXPECT_EQ(std::string_view(POWERUP.begin.name), "powerup");
}

}  // namespace
}  // namespace iq

namespace iq {
namespace {

// The written lines have to be the same from run to run, so tables and objects appear as a kind
// word and not as an address.
TEST(Manager, EventLogLinesAreStable) {
    testing::AppFixture f;
    auto log = std::make_shared<platform::EventLog>();
    Manager& bus = f.app->manager();
    bus.attachEventLog(log);
    // A frame passes with the log attached; the count of 2 below leaves no room for a line from
    // it.
    f.engine->step();
    bus.dispatchEvent(AppEvent("block", "dead", Value(Table::make()))
                          .with("blockType", "Green")
                          .with("source", Value(std::make_shared<Object>())));
    bus.dispatchEvent(AppEvent(COMBO).with("value", 40));
    // Detaching takes effect at once: the init event that follows is not written, and the count
    // stays at 2.
    bus.attachEventLog(nullptr);
    bus.dispatchEvent(GAME.init);
    EXPECT_EQ(log->lines(), 2u);
    EXPECT_NE(log->text().find("block dead table blockType=Green source=object"), std::string::npos)
        << log->text();
    EXPECT_EQ(log->text().find("0x"), std::string::npos);
}

}  // namespace
}  // namespace iq
