// The shipped objectives: every pattern names an event the game sends, every objective of
// every set can be completed by the events of real play (the autopilot's, for a player past
// the first-time cards), and the shade's rank-ups climb the sets one after another to the top
// rank's "Mastered" with the multiplier at 28.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "Boot.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "model/Translations.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "plugin/Objectives/Rankings.hpp"
#include "support/Harness.hpp"
#include "support/PlayRun.hpp"

namespace iq {
namespace {

std::string shippedModel() {
    std::ifstream in(std::filesystem::path(IQ_RESOURCE_DIR) / "model" / "objectives.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool sentByTheGame(const EventPattern& p) {
    const EventNameTable& table = applicationEventTable();
    auto row = std::find_if(table.begin(), table.end(),
                            [&](const EventTableEntry& e) { return e.category == p.name; });
    if (row == table.end()) return false;
    for (const auto& [field, value] : p.fields)
        if (field == "phase")
            return std::find(row->phases.begin(), row->phases.end(), value.asText()) !=
                   row->phases.end();
    return row->phases.empty();  // a record without phase (combo)
}


// The events of real play that the objectives could hear: the autopilot through the rounds
// of an episode, on a documents folder whose first-time flags are set (so no explanation
// card comes), keeping every event whose category and phase some pattern names, with its
// plain fields (the objects it names stay behind with the run).
std::vector<AppEvent> recordedPlay(const ObjectivesModel& model, int episode, int frames) {
    std::set<std::pair<std::string, std::string>> heard;  // (category, phase); "*" any phase
    for (const auto& set : model)
        for (const auto& r : set)
            for (const auto* list : {&r.trigger, &r.start, &r.stop})
                for (const auto& p : *list) {
                    std::string phase = "*";
                    for (const auto& [field, value] : p.fields)
                        if (field == "phase") phase = value.asText();
                    heard.emplace(p.name, phase);
                }
    std::set<std::string> categories;
    for (const auto& [name, phase] : heard) categories.insert(name);

    test::PlayRun run({.episode = episode,
                       .round = 1,
                       .store = "first=false~feverShown=true~hudShown=true~"});
    std::vector<AppEvent> out;
    Scope listening;
    bool episodeOver = false;
    run.app().manager().listen(listening, GAME.name, [&](const AppEvent& e) {
        episodeOver = episodeOver || e.is(GAME.episodeComplete);
    });
    for (const std::string& category : categories)
        run.app().manager().listen(listening, category, [&](const AppEvent& e) {
            if (!heard.count({e.name, e.phase}) && !heard.count({e.name, "*"})) return;
            AppEvent copy(e.name, e.phase);
            e.fields.forEach([&](const auto& key, const Value& v) {
                if (v.isNumber() || v.isText() || v.isBool()) copy.fields.set(key, v);
            });
            out.push_back(std::move(copy));
        });
    for (int i = 0; i < frames && !episodeOver; ++i) run.step();
    EXPECT_EQ(run.count("info", "fever") + run.count("info", "hud"), 0) << "no first-time card";
    return out;
}

TEST(ObjectivesContent, TenSetsOfEventsTheGameSends) {
    auto read = readObjectivesModel(shippedModel());
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_GE(read.model.size(), 10u);
    for (const auto& set : read.model) {
        EXPECT_GE(set.size(), 2u);
        for (const auto& r : set)
            for (const auto* list : {&r.trigger, &r.start, &r.stop})
                for (const auto& p : *list)
                    EXPECT_TRUE(sentByTheGame(p)) << r.key << ": " << p.name;
    }
}

TEST(ObjectivesContent, TheWholeLadderIsClimbedOnTheEventsOfRealPlay) {
    test::Harness h{{.boot = true}};
    h.step(2);
    App& app = dynamic_cast<GameApplication&>(*h.app()).app();
    auto obj = app.registry().get("Objectives").as<Objectives>();
    ASSERT_TRUE(obj) << "the start-up loads the objectives";
    ASSERT_TRUE(obj->error().empty()) << obj->error();
    const ObjectivesModel model = obj->model();
    const int sets = static_cast<int>(model.size());
    ASSERT_GE(sets, Rankings::MASTERED);

    // Two whole episodes (nine rounds each) and the start of the last one, with its sleepers:
    // enough play for the longest combo the ladder asks for, whatever the autopilot meets.
    std::vector<AppEvent> play = recordedPlay(model, 2, 30 * 60 * 30);
    for (const auto& [episode, minutes] : {std::pair{4, 12}, std::pair{3, 30}}) {
        const std::vector<AppEvent> more = recordedPlay(model, episode, 30 * 60 * minutes);
        play.insert(play.end(), more.begin(), more.end());
    }
    ASSERT_FALSE(play.empty());

    // The same play again and again, as a player plays on, until the set is done.
    constexpr int MAX_PASSES = 6;
    for (int set = 1; set <= sets; ++set) {
        ASSERT_EQ(obj->currentSet(), set);
        for (int pass = 0; pass < MAX_PASSES && !obj->isSetDone(set); ++pass)
            for (const AppEvent& e : play) {
                app.manager().dispatchEvent(e);
                if (obj->isSetDone(set)) break;
            }
        for (std::size_t p = 0; p < model[static_cast<std::size_t>(set - 1)].size(); ++p)
            EXPECT_TRUE(obj->isDone(set, static_cast<int>(p) + 1))
                << "set " << set << ": " << model[static_cast<std::size_t>(set - 1)][p].key;
        ASSERT_TRUE(obj->isSetDone(set)) << "set " << set;
        // The player opens the shade: the rank-up.
        ASSERT_TRUE(ObjectivesPullDown::rankUpDue(app)) << "set " << set;
        auto shade = ObjectivesPullDown::make(app);
        shade->animateIn(true);
        h.step(100);
        const int rank = std::min(set + 1, sets);
        EXPECT_EQ(app.data().get("multiplier").asNumber(), Rankings::multiplierFor(rank));
        EXPECT_EQ(shade->rankTitle()->text(), translate(app, Rankings::title(rank)));
        shade->clean();
        if (set == sets) {
            EXPECT_EQ(obj->currentSet(), sets) << "all done: the rank stays";
        }
    }
    for (int set = 1; set <= sets; ++set) EXPECT_TRUE(obj->isSetDone(set));
    EXPECT_EQ(app.data().get("multiplier").asNumber(), 28);
    auto top = ObjectivesPullDown::make(app);
    EXPECT_TRUE(top->mastered()) << "the top rank is mastered";
    EXPECT_FALSE(top->list());
    EXPECT_EQ(top->multiplierValue()->text(), "28x");
    top->clean();
}

}  // namespace
}  // namespace iq
