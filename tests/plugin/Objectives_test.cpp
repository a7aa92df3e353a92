// The objectives engine over small fixture models in a booted game: pattern matching,
// goals, chains, start and stop, state conditions, the arming of sets, the store's flags,
// the order of its announcements, reset, and the completion banner's queue.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Data.hpp"
#include "framework/core/State.hpp"
#include "framework/events/Manager.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesBanner.hpp"
#include "support/Harness.hpp"

namespace iq {
namespace {

struct ObjectivesRig {
    explicit ObjectivesRig(std::string model) : text(std::move(model)) {
        h.step(2);
        Objectives::Params p;
        p.source = [this]() -> std::optional<std::string> { return text; };
        obj = std::make_unique<Objectives>(app(), p);
        app().manager().addEventListener("objective", [this](const AppEvent& e) {
            heard.push_back(e.phase + (e.phase == "complete"
                                           ? " " + e.get("rank").toString() + "." +
                                                 e.get("target").toString()
                                           : std::string()));
            flagAtEvent.push_back(obj->isDone(static_cast<int>(e.get("rank").asNumber()),
                                              static_cast<int>(e.get("target").asNumber())));
        });
        // As the start-up does after loading the plug-ins: the defaults become the store.
        app().data().applyDefaults();
        app().data().load();  // arms the first set with an undone objective
    }
    std::string lastComplete() const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->rfind("complete", 0) == 0) return *it;
        return {};
    }
    App& app() { return dynamic_cast<GameApplication&>(*h.app()).app(); }
    void send(const std::string& name, const std::string& phase = {},
              std::vector<std::pair<std::string, Value>> fields = {}) {
        AppEvent e(name, phase);
        for (auto& [k, v] : fields) e.with(k, v);
        app().manager().dispatchEvent(e);
    }
    int set() const { return obj->currentSet(); }

    test::Harness h{{.boot = true}};
    std::string text;
    std::unique_ptr<Objectives> obj;
    std::vector<std::string> heard;
    std::vector<bool> flagAtEvent;
};

TEST(ObjectivesModel, ReadsSetsInOrderAndRefusesBrokenFiles) {
    auto ok = readObjectivesModel(
        R"({"1": {"b": {"trigger": [{"name": "game", "phase": "x"}]},
                  "a": {"trigger": {"2": {"name": "ball"}, "1": {"name": "game"}}, "goal": 3}},
            "2": {"c": {"trigger": [{"name": "game", "phase": "y"}], "chained": true}}})");
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    ASSERT_EQ(ok.model.size(), 2u);
    ASSERT_EQ(ok.model[0].size(), 2u);
    EXPECT_EQ(ok.model[0][0].key, "b");  // file order, not key order
    EXPECT_EQ(ok.model[0][1].trigger[0].name, "game");  // positions read in numeric order
    EXPECT_EQ(ok.model[0][1].goal, 3);
    EXPECT_TRUE(ok.model[1][0].chained);

    const std::string deep = R"({"1": {"a": {"trigger": [{"name": "game", "x": )" +
                             std::string(100000, '[') + std::string(100000, ']') + "}]}}}";
    const char* broken[] = {
        "not json",
        "[1, 2]",
        R"({"1": {}, "3": {}})",                                   // a gap in the sets
        R"({"one": {}})",                                          // not a set number
        R"({"1": {"a": {"goal": 2}}})",                            // no triggers
        R"({"1": {"a": {"trigger": [{"phase": "x"}]}}})",          // a pattern without name
        R"({"1": {"a": {"trigger": [{"name": "g"}], "goal": 0}}})",
        R"({"1": {"a": {"trigger": [{"name": "game", "x": [1]}]}}})",
        // patterns that name no event the game sends
        R"({"1": {"a": {"trigger": [{"name": "gmae", "phase": "init"}]}}})",
        R"({"1": {"a": {"trigger": [{"name": "game"}], "start": [{"name": "Game"}]}}})",
        R"({"1": {"a": {"trigger": [{"name": "game"}], "stop": [{"name": "round"}]}}})",
        deep.c_str(),  // nested deeper than any model
    };
    for (const char* text : broken) {
        auto r = readObjectivesModel(text);
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_TRUE(r.model.empty()) << text;
    }
    EXPECT_EQ(readObjectivesModel("{").error, "Objectives: Bad JSON file");
    EXPECT_NE(readObjectivesModel(broken[8]).error.find("\"gmae\""), std::string::npos);
    // every category the game sends is a name a pattern may use
    for (const char* name : {"game", "block", "ball", "combo", "line", "info", "powerup",
                             "navigation", "facebook", "menuButton", "data", "objective"}) {
        auto r = readObjectivesModel(std::string(R"({"1": {"a": {"trigger": [{"name": ")") +
                                     name + R"(", "phase": "x"}]}}})");
        EXPECT_TRUE(r.error.empty()) << name << ": " << r.error;
    }
}

// One event that completes two thousand objectives saves the store once in its frame and
// once more at the next, not once per objective (each save syncs the disk).
TEST(Objectives, ABurstOfCompletionsSavesOncePerFrame) {
    const int n = 2000;
    std::string model = R"({"1": {)";
    for (int i = 0; i < n; ++i)
        model += (i ? "," : "") + std::string("\"o") + std::to_string(i) +
                 R"(": {"trigger": [{"name": "game", "phase": "init"}]})";
    model += R"(}, "2": {"last": {"trigger": [{"name": "combo", "value": 1}]}}})";
    ObjectivesRig r(model);
    int saves = 0;
    r.app().manager().addEventListener("data", [&](const AppEvent& e) { saves += e.phase == "save"; });
    r.send("game", "init");
    EXPECT_EQ(r.heard.size(), static_cast<std::size_t>(n + 1));  // every complete, then list
    EXPECT_EQ(r.heard.back(), "list");
    EXPECT_EQ(saves, 1);
    r.h.step();
    EXPECT_EQ(saves, 2);
    r.h.step(3);
    EXPECT_EQ(saves, 2);
    // Nothing of the burst is lost: the file holds every flag.
    r.app().data().load();
    for (int p : {1, n / 2, n}) EXPECT_TRUE(r.obj->isDone(1, p)) << p;
    EXPECT_TRUE(r.obj->isSetDone(1));
}

TEST(Objectives, PatternsGoalsAndConsecutiveCounts) {
    ObjectivesRig r(R"({"1": {
        "nameOnly": {"trigger": [{"name": "game"}]},
        "three": {"trigger": [{"name": "block", "phase": "dead", "blockType": "Red"}],
                  "goal": 3, "consecutive": true},
        "typed": {"trigger": [{"name": "combo", "value": 5}]}}})");
    r.send("game", "init");
    r.send("combo", {}, {{"value", Value("5")}});  // a text never equals a number
    EXPECT_TRUE(r.heard.empty());

    auto red = [&] { r.send("block", "dead", {{"blockType", Value("Red")}}); };
    red();
    red();
    r.send("block", "dead", {{"blockType", Value("Brick")}});  // breaks the run
    red();
    red();
    EXPECT_TRUE(r.heard.empty());
    red();
    EXPECT_EQ(r.heard, std::vector<std::string>{"complete 1.2"});
    r.send("combo", {}, {{"value", Value(5)}});
    EXPECT_EQ(r.heard.back(), "complete 1.3");
    EXPECT_FALSE(r.obj->isDone(1, 1));
}

TEST(Objectives, ChainsAdvanceInOrderAndRestart) {
    ObjectivesRig r(R"({"1": {
        "chain": {"trigger": [{"name": "game", "phase": "a"}, {"name": "ball", "phase": "b"}],
                  "chained": true},
        "twice": {"trigger": [{"name": "line", "phase": "x"}, {"name": "combo", "value": 1}],
                  "chained": true, "goal": 2},
        "same": {"trigger": [{"name": "info", "phase": "p"}, {"name": "info", "phase": "q"}],
                 "chained": true}}})");
    // game/a, then another game event, then ball/b: the game event restarts the chain.
    r.send("game", "a");
    r.send("game", "other");
    r.send("ball", "b");
    EXPECT_TRUE(r.heard.empty());
    r.send("game", "a");
    r.send("ball", "b");
    EXPECT_EQ(r.heard, std::vector<std::string>{"complete 1.1"});

    r.send("line", "x");
    r.send("combo", {}, {{"value", Value(1)}});
    EXPECT_EQ(r.heard.size(), 1u);  // one pass of two
    r.send("combo", {}, {{"value", Value(1)}});  // step 1 is awaited again
    r.send("line", "x");
    r.send("combo", {}, {{"value", Value(1)}});
    EXPECT_EQ(r.heard.back(), "complete 1.2");

    // A chain whose second step has the first step's category never gets past step 1.
    r.send("info", "p");
    r.send("info", "q");
    r.send("info", "p");
    r.send("info", "q");
    EXPECT_EQ(r.heard.size(), 2u);
}

TEST(Objectives, StartAndStopWithAndWithoutPersist) {
    ObjectivesRig r(R"({"1": {
        "plain": {"start": [{"name": "game", "phase": "startRound"}],
                  "stop": [{"name": "game", "phase": "loseLife"}],
                  "trigger": [{"name": "block", "phase": "dead"}], "goal": 2},
        "kept": {"start": [{"name": "game", "phase": "startRound"}],
                 "stop": [{"name": "game", "phase": "loseLife"}],
                 "trigger": [{"name": "line", "phase": "x"}], "goal": 2, "persist": true}}})");
    r.send("block", "dead");  // dormant: not counted
    r.send("line", "x");
    r.send("game", "startRound");
    r.send("block", "dead");
    r.send("line", "x");
    r.send("game", "loseLife");  // plain loses its count, kept keeps it
    r.send("block", "dead");     // dormant again
    r.send("line", "x");
    EXPECT_TRUE(r.heard.empty());
    r.send("game", "startRound");
    r.send("line", "x");
    EXPECT_EQ(r.heard, std::vector<std::string>{"complete 1.2"});
    r.send("block", "dead");
    EXPECT_EQ(r.heard.size(), 1u);
    r.send("block", "dead");
    EXPECT_EQ(r.lastComplete(), "complete 1.1");
}

TEST(Objectives, StateConditionsAtArmingAndAMissingEntry) {
    std::string model = R"({"1": {
        "lives": {"state": {"lives": {"operator": ">=", "value": 8}},
                  "trigger": [{"name": "game", "phase": "roundComplete"}]},
        "missing": {"state": {"nowhere": {"operator": "==", "x": 1}},
                    "trigger": [{"name": "game", "phase": "roundComplete"}]}}})";
    ObjectivesRig r(model);  // armed with no `lives` entry yet: no head start
    r.app().state().set("lives", Value(10));
    r.app().data().load();  // a later load does not arm again
    r.obj->nextList();      // arms afresh: the condition holds now, count 1
    r.app().state().set("lives", Value(2));
    r.send("game", "roundComplete");
    EXPECT_EQ(r.heard, std::vector<std::string>{"complete 1.1"});
    // A missing entry fails its condition quietly and never completes.
    r.send("game", "roundComplete");
    EXPECT_EQ(r.heard.size(), 1u);
}

TEST(Objectives, FlagsAnnouncementsAndTheNextSet) {
    ObjectivesRig r(R"({"1": {"a": {"trigger": [{"name": "game", "phase": "a"}]},
                              "b": {"trigger": [{"name": "game", "phase": "b"}]}},
                        "2": {"c": {"trigger": [{"name": "game", "phase": "c"}]}}})");
    EXPECT_EQ(r.set(), 1);
    r.send("game", "a");
    r.send("game", "b");
    // complete is heard before its flag is stored, list after the save.
    EXPECT_EQ(r.heard, (std::vector<std::string>{"complete 1.1", "complete 1.2", "list"}));
    EXPECT_EQ(r.flagAtEvent[0], false);
    EXPECT_EQ(r.flagAtEvent[1], false);
    EXPECT_TRUE(r.obj->isSetDone(1));
    std::string saved;
    {
        std::ifstream in(r.h.dataDir() / "data.txt");
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(saved.find("objectivesList"), std::string::npos);

    // The rank-up arms set 2 without reading the store file again: a value set since the
    // last save survives.
    r.app().data().set("bestScore1", Value(777), true);
    r.obj->nextList();
    EXPECT_EQ(r.set(), 2);
    EXPECT_EQ(r.app().data().get("bestScore1").asNumber(), 777);
    r.send("game", "a");
    EXPECT_EQ(r.heard.size(), 3u);
    r.send("game", "c");
    EXPECT_EQ(r.heard.back(), "list");
    // Every set done: nothing is armed and the set stays.
    r.obj->nextList();
    EXPECT_EQ(r.set(), 2);
}

TEST(Objectives, StoredFlagsOfAnotherShapeKeepEveryDoneFlag) {
    ObjectivesRig r(R"({"1": {"a": {"trigger": [{"name": "game", "phase": "a"}]},
                              "b": {"trigger": [{"name": "game", "phase": "b"}]}},
                        "2": {"c": {"trigger": [{"name": "game", "phase": "c"}]}}})");
    // Flags written by an older model: set 1 had one objective more, set 2 is missing.
    TablePtr old = Table::list({Value(Table::list({Value(true), Value(true), Value(true)}))});
    r.app().data().set(Objectives::LIST_KEY, Value(old));
    r.app().data().save();
    r.app().data().load();
    r.obj->nextList();
    EXPECT_EQ(r.set(), 2);  // set 1 is done, set 2 is armed; no false rank-up on set 2
    EXPECT_FALSE(r.obj->isSetDone(2));
    TablePtr list = r.app().data().get(Objectives::LIST_KEY).asTable();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->get(1).asTable()->get(3).asBool());  // the extra flag is kept
    r.send("game", "c");
    EXPECT_TRUE(r.obj->isSetDone(2));
}

TEST(Objectives, ResetDisarmsAndArmsSetOneAgain) {
    ObjectivesRig r(R"({"1": {"a": {"trigger": [{"name": "game", "phase": "a"}]}},
                        "2": {"c": {"trigger": [{"name": "game", "phase": "c"}]}}})");
    r.send("game", "a");
    r.obj->nextList();
    ASSERT_EQ(r.set(), 2);
    r.app().data().reset();
    EXPECT_EQ(r.set(), 1);
    EXPECT_FALSE(r.obj->isDone(1, 1));
    r.send("game", "c");  // the set-2 record armed before the reset is deaf now
    EXPECT_EQ(r.heard.size(), 2u);  // complete and list of set 1
    r.send("game", "a");
    EXPECT_EQ(r.heard.back(), "list");
    EXPECT_EQ(r.lastComplete(), "complete 1.1");
}

TEST(Objectives, ABrokenModelLeavesTheGamePlayableWithoutObjectives) {
    ObjectivesRig r("{ this is not json");
    EXPECT_EQ(r.obj->error(), "Objectives: Bad JSON file");
    EXPECT_EQ(r.obj->setCount(), 0);
    r.send("game", "a");
    r.h.step(30);
    EXPECT_TRUE(r.heard.empty());
}

TEST(ObjectivesBanner, QueuesCompletionsFiveSecondsApart) {
    ObjectivesRig r(R"({"1": {"a": {"trigger": [{"name": "game", "phase": "x"}]},
                              "b": {"trigger": [{"name": "game", "phase": "x"}]},
                              "c": {"trigger": [{"name": "game", "phase": "x"}]}}})");
    ObjectivesBanner& banner = r.obj->banner();
    r.send("game", "x");  // one event completes all three
    EXPECT_EQ(banner.queued(), 3u);
    ASSERT_TRUE(banner.showing());
    auto first = banner.showing();
    const double start = r.h.timeMs();
    while (banner.queued() == 3 && r.h.timeMs() < start + 6000) r.h.step();
    EXPECT_NEAR(r.h.timeMs() - start, ObjectivesBanner::SHOW_MS, 70);
    EXPECT_NE(banner.showing(), first);
    while (banner.queued() > 0 && r.h.timeMs() < start + 16000) r.h.step();
    EXPECT_NEAR(r.h.timeMs() - start, 3 * ObjectivesBanner::SHOW_MS, 140);
    EXPECT_FALSE(banner.showing());
}

}  // namespace
}  // namespace iq
