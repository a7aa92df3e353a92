// The shipped objectives: every pattern names an event the game sends, every objective of
// every set can be completed by the game's own events, and the shade's rank-ups climb the
// sets one after another to the top rank's "Mastered" with the multiplier at 28.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Boot.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "model/Translations.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "plugin/Objectives/Rankings.hpp"
#include "plugin/ObjectiveEvents.hpp"
#include "support/Harness.hpp"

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

using testing::eventOf;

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

TEST(ObjectivesContent, TheWholeLadderCanBeClimbed) {
    test::Harness h{{.boot = true}};
    h.step(2);
    App& app = dynamic_cast<GameApplication&>(*h.app()).app();
    auto obj = app.registry().get("Objectives").as<Objectives>();
    ASSERT_TRUE(obj) << "the start-up loads the objectives";
    ASSERT_TRUE(obj->error().empty()) << obj->error();
    const ObjectivesModel model = obj->model();
    const int sets = static_cast<int>(model.size());
    ASSERT_GE(sets, Rankings::MASTERED);
    for (int set = 1; set <= sets; ++set) {
        ASSERT_EQ(obj->currentSet(), set);
        for (const auto& r : model[static_cast<std::size_t>(set - 1)]) {
            for (const auto& p : r.start) app.manager().dispatchEvent(eventOf(p));
            for (int i = 0; i < r.goal; ++i)
                for (const auto& p : r.trigger) app.manager().dispatchEvent(eventOf(p));
        }
        EXPECT_TRUE(obj->isSetDone(set)) << "set " << set;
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
