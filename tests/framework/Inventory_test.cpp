// The run counters with their announcements, and the in-memory State.
#include "framework/util/Inventory.hpp"

#include <gtest/gtest.h>

#include "AppFixture.hpp"
#include "framework/core/State.hpp"
#include "framework/events/Events.hpp"
#include "framework/events/Manager.hpp"

namespace iq {
namespace {

using testing::AppFixture;

// Turns the inventory's events into lines of text, so a test can compare the whole sequence of
// announcements and not just the final counts. inv refers into the app that f owns, so f has to
// stay declared before it.
struct InventoryTest : ::testing::Test {
    AppFixture f;
    Inventory& inv = f.app->inventory();
    std::vector<std::string> log;  // target value quantity
    void SetUp() override {
        f.app->manager().addEventListener(INVENTORY, [this](const AppEvent& e) {
            log.push_back(e.target.asText() + " " + e.get("value").asText() + " " +
                          e.get("quantity").toString());
            EXPECT_FALSE(e.hasPhase());
        });
    }
};

TEST_F(InventoryTest, AddAndRemove) {
    // The announced quantity is the total after the change: 2 minus 3 stops at 0, and a remove
    // without a quantity takes all 5.
    inv.add("lives", 2);
    inv.remove("lives", 3);
    inv.add("lives", 5);
    inv.remove("lives");
    inv.remove("absent");
    inv.add("flag");
    inv.add("flag", 4);
    inv.remove("flag", 1);
    inv.add("flag", 7);  // false counts as nothing
    inv.add("round", 3);
    inv.add("round", 1, true);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "lives added 2", "lives removed 0", "lives added 5", "lives removed 0",
                       "absent removed nil", "flag added true", "flag added true",
                       "flag removed false", "flag added 7", "round added 3", "round added 1"}));
    // The removal of this name was announced with nil, yet get answers 0.
    EXPECT_EQ(inv.get("absent"), Value(0));
    EXPECT_EQ(inv.get("flag"), Value(7));
}

TEST_F(InventoryTest, ScoreAndLives) {
    // One point is the default, so 1 + 10 gives 11; the true further down sets the score where a
    // plain call adds.
    inv.score();
    inv.score(10);
    EXPECT_EQ(inv.getScore(), 11);
    inv.score(0, true);
    EXPECT_EQ(inv.getScore(), 0);
    inv.add("lives", 10, true);
    inv.loseLife();
    inv.addLife(2);
    EXPECT_EQ(inv.getLives(), 11);
    // 11 minus 20 stops at 0, and the key stays in all() with that 0.
    inv.loseLife(20);
    EXPECT_EQ(inv.getLives(), 0);
    EXPECT_EQ(inv.all().get("lives"), Value(0));
}

TEST(State, KeepsAnyValueAndNilRemoves) {
    State s;
    s.set("lives", 7);
    s.set("episode1", Value(Table::make()));
    EXPECT_EQ(s.get("lives"), Value(7));
    EXPECT_TRUE(s.get("episode1").isTable());
    s.set("lives", Value());
    EXPECT_TRUE(s.get("lives").isNil());
    EXPECT_TRUE(s.get("never").isNil());
}

}  // namespace
}  // namespace iq
