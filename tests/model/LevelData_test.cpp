// The shipped level data: every round layout against the table of its counts, the names
// each episode brings in and when, the themes of "Dod E", the monster catalogue against the
// layouts, the round table and its fallbacks, and the score sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/AppError.hpp"
#include "model/EpisodeTable.hpp"
#include "model/Episodes.hpp"
#include "model/LevelNames.hpp"
#include "model/Monsters.hpp"
#include "model/Rounds.hpp"

namespace iq {
namespace {

// Holds the shipped layouts, monster catalogue, round table and score sheets against expected
// values written out below. Layouts are read through one shared Episodes object, and `tally` and
// `namesOf` boil a round down to its names and their counts, which the tests compare with the
// tables or with each episode's themes. The catalogue is checked against the order in which the
// layouts bring the kinds in, so a change to a layout file can break a monster test as well as a
// count.
const std::filesystem::path RESOURCES = IQ_RESOURCE_DIR;

// Built on the first call and shared by the tests, so each episode file is read once and
// references to its rounds stay valid from one test to the next.
Episodes& shipped() {
    static Episodes episodes(RESOURCES);
    return episodes;
}

struct RoundCounts {
    // `blocks` counts filled slots, and power-ups are part of it: round 7 of episode 0 has 8 full
    // rows of 7 slots, which makes 56 blocks, 20 of them power-ups. `empty` counts rows with
    // nothing in them.
    int entries, blocks, empty, powerups;
};

// Per episode, rounds 1 to 9.
const std::map<int, std::vector<RoundCounts>> COUNTS = {
    {0,
     {{10, 53, 0, 3}, {9, 32, 0, 3}, {9, 44, 0, 4}, {8, 53, 0, 31}, {10, 37, 0, 2},
      {12, 56, 0, 26}, {8, 56, 0, 20}, {7, 28, 1, 4}, {8, 56, 0, 8}}},
    {1,
     {{7, 29, 1, 0}, {15, 56, 2, 0}, {12, 38, 3, 1}, {10, 35, 2, 3}, {11, 33, 2, 2},
      {11, 34, 3, 3}, {10, 34, 2, 4}, {10, 27, 2, 3}, {11, 28, 3, 5}}},
    {2,
     {{10, 26, 1, 0}, {12, 37, 2, 3}, {12, 43, 3, 2}, {11, 36, 2, 3}, {10, 32, 1, 3},
      {12, 40, 2, 2}, {13, 36, 2, 3}, {14, 38, 3, 9}, {14, 39, 3, 10}}},
    {3,
     {{10, 35, 1, 3}, {9, 35, 0, 2}, {11, 30, 1, 1}, {12, 47, 1, 2}, {11, 41, 2, 4},
      {12, 38, 1, 2}, {11, 39, 0, 1}, {12, 56, 2, 6}, {15, 62, 4, 4}}},
    {4,
     {{14, 45, 2, 1}, {14, 56, 3, 5}, {15, 50, 1, 2}, {13, 32, 2, 3}, {14, 49, 2, 4},
      {14, 59, 1, 6}, {12, 47, 1, 1}, {17, 47, 3, 6}, {14, 63, 5, 10}}},
};

// Rounds holding an entry equal to the one before it, and how many times.
const std::map<std::pair<int, int>, int> ADJACENT_DUPLICATES = {
    {{0, 1}, 2}, {{2, 3}, 1}, {{2, 6}, 2}, {{3, 6}, 4}};

// The round in which each name first occurs in episodes 1 to 4; no other name occurs.
const std::map<int, std::map<int, std::vector<std::string>>> FIRST_OCCURRENCE = {
    {1,
     {{1, {"Brown", "Green"}},
      {2, {"Orange"}},
      {3, {"Brick", "BumperPowerup"}},
      {4, {"Mouth", "PointsBallPowerup"}},
      {5, {"MultiBallPowerup"}},
      {6, {"FaceMask"}},
      {7, {"LifePowerup", "StrongBallPowerup"}},
      {8, {"Robot"}}}},
    {2,
     {{1, {"Brown", "FaceMask", "Green", "Mouth", "Orange", "Robot", "Splitter"}},
      {2, {"Brick", "MultiBallPowerup", "SlowMoPowerup"}},
      {3, {"BumperPowerup", "Ogre", "PointsBallPowerup"}},
      {5, {"Red", "StrongBallPowerup"}},
      {7, {"Bouncer", "LifePowerup"}},
      {8, {"BombPowerup"}}}},
    {3,
     {{1,
       {"BombPowerup", "Bouncer", "Brick", "Green", "Mouth", "Orange", "Red", "Spider",
        "Splitter"}},
      {2, {"Brown", "FaceMask", "LinePowerup", "Robot"}},
      {3, {"MultiBallPowerup"}},
      {4, {"Ogre", "PointsBallPowerup", "Skull", "SlowMoPowerup"}},
      {5, {"BombBallPowerup"}},
      {7, {"Zombie"}},
      {8, {"MysteryPowerup"}},
      {9, {"StrongBallPowerup", "SuperBallPowerup"}}}},
    {4,
     {{1,
       {"Bouncer", "Brick", "FaceMask", "Green", "LinePowerup", "Mouth", "Orange", "Red",
        "Robot", "Skull", "Sleeper", "Spider", "Zombie"}},
      {2, {"AcidBallPowerup", "Brown", "LifePowerup", "MultiBallPowerup", "Splitter"}},
      {3, {"Ghost", "MysteryPowerup"}},
      {4, {"SlowMoPowerup"}},
      {5,
       {"Ogre", "TimedBombBallPowerup", "TimedBumperPowerup", "TimedMultiBallPowerup",
        "TimedPointsBallPowerup"}},
      {6,
       {"BombPowerup", "TimedAcidBallPowerup", "TimedLifePowerup", "TimedLinePowerup",
        "TimedSlowMoPowerup"}},
      {7, {"Uno"}},
      {8, {"SmallBallPowerup"}}}},
};

// Label for failure messages, as the loops run through many rounds in one test.
std::string describe(int episode, int round) {
    return "episode " + std::to_string(episode) + " round " + std::to_string(round);
}

// Name -> number of slots holding it.
std::map<std::string, int> tally(const RoundLayout& layout) {
    std::map<std::string, int> out;
    // Power-ups are counted like other names; only empty slots are left out.
    for (const auto& e : layout)
        for (const auto& s : e.slots)
            if (!s.empty()) ++out[s];
    return out;
}

// Drops the counts and keeps each name once, in sorted order.
std::set<std::string> namesOf(const RoundLayout& layout) {
    std::set<std::string> out;
    for (const auto& [name, n] : tally(layout)) out.insert(name);
    return out;
}

TEST(LevelData, EveryRoundHasTheCountsOfTheTable) {
    int entries = 0;
    for (const auto& [episode, rounds] : COUNTS) {
        const EpisodeTable& table = shipped().episode(episode);
        EXPECT_EQ(table.episode(), episode);
        for (int k = 1; k <= ROUNDS_PER_EPISODE; ++k) {
            SCOPED_TRACE(describe(episode, k));
            const RoundLayout& layout = table.round(k);
            // Rounds are numbered from 1 and the table's vectors from 0.
            const RoundCounts& want = rounds[k - 1];
            int blocks = 0, empty = 0, powerups = 0, duplicates = 0;
            for (std::size_t i = 0; i < layout.size(); ++i) {
                blocks += layout[i].blocks();
                empty += layout[i].isEmpty() ? 1 : 0;
                for (const auto& s : layout[i].slots) powerups += isPowerupName(s) ? 1 : 0;
                // Compares each row with the one just before it, so three equal rows in a run
                // count as two duplicates.
                if (i > 0 && layout[i] == layout[i - 1]) ++duplicates;
            }
            EXPECT_EQ(static_cast<int>(layout.size()), want.entries);
            EXPECT_EQ(blocks, want.blocks);
            EXPECT_EQ(empty, want.empty);
            EXPECT_EQ(powerups, want.powerups);
            auto dup = ADJACENT_DUPLICATES.find({episode, k});
            // A round missing from the map must have no repeated rows at all; it isn't skipped.
            EXPECT_EQ(duplicates, dup == ADJACENT_DUPLICATES.end() ? 0 : dup->second);
            entries += static_cast<int>(layout.size());
        }
    }
    // The five episodes add up as 81 + 97 + 108 + 103 + 127 rows.
    EXPECT_EQ(entries, 516);
}

TEST(LevelData, NamedEntriesStandWhereThePlayExpectsThem) {
    // The pair that arrives twice in a row, and the empty rows met at a start and at the
    // first advance.
    const RoundLayout& e0r1 = shipped().episode(0).round(1);
    // Indices start at 0: these are the eighth and ninth rows.
    EXPECT_EQ(e0r1[7], e0r1[8]);
    // The second row of the round, and the single empty one that the count table gives it.
    EXPECT_TRUE(shipped().episode(0).round(8)[1].isEmpty());
    EXPECT_TRUE(shipped().episode(1).round(2)[4].isEmpty());
}

TEST(LevelData, EachEpisodeBringsInItsNamesInTheirRounds) {
    for (const auto& [episode, firsts] : FIRST_OCCURRENCE) {
        // Started anew for each episode, which is why Brown is listed again under episode 2, round
        // 1.
        std::set<std::string> seen;
        for (int k = 1; k <= ROUNDS_PER_EPISODE; ++k) {
            SCOPED_TRACE(describe(episode, k));
            std::set<std::string> fresh;
            for (const auto& name : namesOf(shipped().episode(episode).round(k)))
                if (!seen.count(name)) fresh.insert(name);
            auto it = firsts.find(k);
            // Stays empty for a round without an entry, such as round 4 of episode 2, so a new
            // name turning up there fails.
            std::set<std::string> want;
            if (it != firsts.end()) want.insert(it->second.begin(), it->second.end());
            // Exact equality catches a name that comes too early as well as one that is missing.
            EXPECT_EQ(fresh, want);
            // Added only after the comparison; earlier, it would hide the round's own new names.
            seen.insert(fresh.begin(), fresh.end());
        }
    }
}

TEST(LevelData, TheLayoutsUseEveryNameAndOnlyKnownOnes) {
    std::set<std::string> used;
    // Episode 0 has to be part of this: TimedBombPowerup and TimedSmallBallPowerup occur there and
    // in none of episodes 1 to 4.
    for (int n = FIRST_EPISODE; n <= LAST_EPISODE; ++n)
        for (int k = 1; k <= ROUNDS_PER_EPISODE; ++k)
            for (const auto& name : namesOf(shipped().episode(n).round(k))) used.insert(name);
    std::set<std::string> all(LEVEL_BLOCK_NAMES.begin(), LEVEL_BLOCK_NAMES.end());
    // Works both ways: a name no layout uses fails just as an unlisted one does.
    EXPECT_EQ(used, all);
    EXPECT_FALSE(used.count("SplitterSingle"));
}

TEST(LevelData, DodERoundsFollowTheirThemes) {
    const EpisodeTable& dod = shipped().episode(0);
    // Passes when the round holds no name outside the list. It doesn't ask that each listed name
    // occurs; that needs a check of its own.
    auto only = [](const RoundLayout& layout, std::set<std::string> allowed) {
        for (const auto& name : namesOf(layout))
            if (!allowed.count(name)) return testing::AssertionFailure() << name << " is off-theme";
        return testing::AssertionSuccess();
    };
    // True when no row has a free slot.
    auto full = [](const RoundLayout& layout) {
        return std::all_of(layout.begin(), layout.end(),
                           [](const LayoutEntry& e) { return e.blocks() == ROW_SLOTS; });
    };
    auto powerupsOf = [](const RoundLayout& layout) {
        std::map<std::string, int> out;
        for (const auto& [name, n] : tally(layout))
            if (isPowerupName(name)) out[name] = n;
        return out;
    };

    EXPECT_TRUE(only(dod.round(1), {"Splitter", "SuperBallPowerup"}));
    EXPECT_EQ(tally(dod.round(1))["SuperBallPowerup"], 3);

    EXPECT_TRUE(only(dod.round(2), {"Spider", "AcidBallPowerup", "MultiBallPowerup"}));
    // With the check above, which allows just three names, a count of three proves that all of
    // them occur.
    EXPECT_EQ(namesOf(dod.round(2)).size(), 3u);

    for (const char* kind : {"FaceMask", "Zombie", "Bouncer", "Brick"})
        EXPECT_TRUE(namesOf(dod.round(3)).count(kind)) << kind;

    // The six timed power-ups of the episode all stand in round 4, beside the bouncers.
    const std::map<std::string, int> timed = {{"TimedAcidBallPowerup", 1},
                                              {"TimedBombPowerup", 2},
                                              {"TimedLifePowerup", 1},
                                              {"TimedSmallBallPowerup", 2}};
    // Goes through the whole episode, so a timed power-up in another round fails too. In round 4
    // the counts must match exactly: 1 + 2 + 1 + 2 makes the six.
    for (int k = 1; k <= ROUNDS_PER_EPISODE; ++k) {
        std::map<std::string, int> got;
        for (const auto& [name, n] : tally(dod.round(k)))
            if (isTimedPowerupName(name)) got[name] = n;
        const std::map<std::string, int> none;
        EXPECT_EQ(got, k == 4 ? timed : none) << "round " << k;
    }
    // By the count table, 31 of the round's 53 blocks are power-ups, which leaves 22 bouncers.
    for (const auto& name : namesOf(dod.round(4)))
        EXPECT_TRUE(name == "Bouncer" || isPowerupName(name)) << name;

    for (const auto& name : namesOf(dod.round(5)))
        EXPECT_TRUE(name == "Ghost" || isPowerupName(name)) << name;

    // Round 6: one to three of each kind but Green, two power-ups, framed by small balls.
    const RoundLayout& parade = dod.round(6);
    // Twelve rows with a small ball at each end account for the 24 in the map below. With the two
    // other power-ups that makes the 26 of the count table.
    for (const auto& e : parade) {
        EXPECT_EQ(e.slots.front(), "SmallBallPowerup");
        EXPECT_EQ(e.slots.back(), "SmallBallPowerup");
    }
    auto kinds = tally(parade);
    for (const auto& name : LEVEL_BLOCK_NAMES) {
        if (isPowerupName(name)) continue;
        // operator[] gives 0 for a name the round lacks, so a missing kind fails the lower bound
        // instead of being passed over.
        int n = kinds[std::string(name)];
        if (name == "Green")
            EXPECT_EQ(n, 0);
        else
            EXPECT_TRUE(n >= 1 && n <= 3) << name << " " << n;
    }
    const std::map<std::string, int> paradePowerups = {
        {"MultiBallPowerup", 1}, {"SlowMoPowerup", 1}, {"SmallBallPowerup", 24}};
    // The whole map is compared, so a further kind of power-up fails even if the three expected
    // counts are right.
    EXPECT_EQ(powerupsOf(parade), paradePowerups);

    EXPECT_TRUE(only(dod.round(7), {"Red", "Brick", "BombPowerup"}));
    EXPECT_TRUE(full(dod.round(7)));

    for (const auto& name : namesOf(dod.round(8)))
        EXPECT_TRUE(name == "Bouncer" || isPowerupName(name)) << name;

    EXPECT_TRUE(full(dod.round(9)));
    // These are the kinds allowed beside power-ups; the loop doesn't require each of them to
    // appear.
    const std::set<std::string> friends = {"Brown", "Green", "Uno", "Orange", "Mouth"};
    for (const auto& name : namesOf(dod.round(9)))
        EXPECT_TRUE(isPowerupName(name) || friends.count(name)) << name;
}

TEST(LevelData, TheCatalogueNamesEachKindsFirstRoundInPlayOrder) {
    // First round of each name, taking episodes 1 to 4 in play order.
    std::map<std::string, std::pair<int, int>> first;
    // Names in the order a player meets them, by episode, round, row and slot. `emplace` reports
    // true just the first time a name is inserted, so repeats add nothing.
    std::vector<std::string> metInOrder;
    // Starts at 1: what episode 0 holds doesn't count as a first meeting.
    for (int n = 1; n <= LAST_EPISODE; ++n)
        for (int k = 1; k <= ROUNDS_PER_EPISODE; ++k)
            for (const auto& e : shipped().episode(n).round(k))
                for (const auto& s : e.slots)
                    if (!s.empty() && first.emplace(s, std::make_pair(n, k)).second)
                        metInOrder.push_back(s);

    ASSERT_EQ(Monsters::entries().size(), 16u);
    std::set<int> orders;
    for (const auto& m : Monsters::entries()) {
        SCOPED_TRACE(std::string(m.kind));
        // Checked before the lookup below, since operator[] would quietly add a missing kind with
        // round (0, 0).
        ASSERT_TRUE(first.count(std::string(m.kind)));
        EXPECT_EQ(first[std::string(m.kind)], std::make_pair(m.episode, m.round));
        orders.insert(m.order);
    }
    // A set as large as the catalogue means that no two monsters share an `order`.
    EXPECT_EQ(orders.size(), 16u);

    // Gallery order is the order of first meeting, Brown before Green.
    std::vector<std::string> byOrder;
    // Taken as the catalogue lists them, without sorting by `order`. A new monster must therefore
    // be inserted at the place where the layouts first bring it in, not appended.
    for (const auto& m : Monsters::entries()) byOrder.emplace_back(m.kind);
    std::vector<std::string> monstersMet;
    // Leaves out bouncers and power-ups, which have no catalogue entry.
    for (const auto& name : metInOrder)
        if (Monsters::find(name)) monstersMet.push_back(name);
    EXPECT_EQ(monstersMet, byOrder);

    for (std::string_view none : {"Bouncer", "SplitterSingle", "LifePowerup", "MysteryPowerup"})
        EXPECT_EQ(Monsters::find(none), nullptr) << none;
    // Every kind that is neither a bouncer nor a power-up has its card.
    for (const auto& name : LEVEL_BLOCK_NAMES) {
        // Starts from the layout names, so adding a new kind of block without a catalogue entry
        // fails here.
        if (!isPowerupName(name) && name != "Bouncer") {
            EXPECT_TRUE(Monsters::find(name)) << name;
        }
    }
}

TEST(LevelData, GalleryCellsAndGameOverCards) {
    const MonsterEntry* brick = Monsters::find("Brick");
    ASSERT_TRUE(brick);
    EXPECT_EQ(brick->hits, 4);
    // Cells are numbered from 1 in rows of four, in order of first meeting. Brick is the fourth
    // kind and closes row 1, Splitter the eighth and closes row 2, Ogre the ninth and opens row 3,
    // and Uno the sixteenth and fills the last cell of row 4.
    EXPECT_EQ(brick->galleryColumn(), 4);
    EXPECT_EQ(brick->galleryRow(), 1);
    const MonsterEntry* uno = Monsters::find("Uno");
    ASSERT_TRUE(uno);
    EXPECT_EQ(uno->galleryColumn(), 4);
    EXPECT_EQ(uno->galleryRow(), 4);
    // Uno first appears in episode 4, round 7: three whole episodes of nine rounds and six rounds
    // of the fourth come before it, 33 in all.
    EXPECT_EQ(uno->roundsBefore(), 3 * 9 + 6);
    EXPECT_EQ(Monsters::find("Splitter")->galleryColumn(), 4);
    EXPECT_EQ(Monsters::find("Ogre")->galleryColumn(), 1);
    EXPECT_EQ(Monsters::find("Ogre")->galleryRow(), 3);

    struct Case {
        int episode, round;
        std::string_view kind;
    };
    // From episode 1 on, the expected card is the newest kind met so far, the current round
    // included: Orange arrives in round 2 and is shown there, while round 7 brings no new monster
    // and keeps FaceMask from round 6. Episode 0 shows Brown.
    for (const Case& c : std::vector<Case>{{0, 9, "Brown"},
                                           {1, 2, "Orange"},
                                           {1, 7, "FaceMask"},
                                           {1, 9, "Robot"},
                                           {2, 2, "Splitter"},
                                           {2, 4, "Ogre"},
                                           {3, 6, "Skull"},
                                           {4, 8, "Uno"}})
        EXPECT_EQ(Monsters::gameOverKind(c.episode, c.round), c.kind)
            << describe(c.episode, c.round);
    std::string_view first = Monsters::gameOverKind(1, 1);
    // Both kinds first appear in this round, so either card is accepted.
    EXPECT_TRUE(first == "Brown" || first == "Green");
}

TEST(LevelData, RoundTableAndItsFallbacks) {
    const Rounds& rounds = Rounds::game();
    struct Case {
        int episode, round, goal, timer;
    };
    for (const Case& c : std::vector<Case>{{0, 5, 44, 200},
                                           {0, 8, 60, 265},
                                           {0, 9, 50, 150},
                                           {1, 1, 20, 400},
                                           {2, 9, 48, 250},
                                           {3, 5, 48, 200},
                                           {4, 9, 60, 200}}) {
        SCOPED_TRACE(describe(c.episode, c.round));
        auto s = rounds.settings(c.episode, c.round);
        // Settings are optional; the test must stop here before reading through an empty result.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->goal, c.goal);
        EXPECT_EQ(s->timer, c.timer);
        // A goal is worth 30 frames a unit: 44 in episode 0, round 5 gives 1320.
        EXPECT_EQ(rounds.roundTimeFrames(c.episode, c.round), c.goal * 30);
        EXPECT_EQ(rounds.rowTimer(c.episode, c.round), c.timer);
        // For a round in the table, an early row reloads the same timer as an ordinary one.
        EXPECT_EQ(rounds.earlyRowTimer(c.episode, c.round), c.timer);
    }
    for (int n = FIRST_EPISODE; n <= LAST_EPISODE; ++n) EXPECT_TRUE(rounds.has(n));

    // An episode without a key: the formulas, and no reload of an early row.
    const Rounds partial({{1, Rounds::EpisodeRounds{}}});
    EXPECT_FALSE(partial.has(2));
    EXPECT_EQ(partial.roundTimeFrames(2, 3), 36 * 30);
    // This value and the 250 for round 10 below both fit 300 less 5 for each round: 300 - 15 and
    // 300 - 50.
    EXPECT_EQ(partial.rowTimer(2, 3), 285);
    // An empty optional, not a time of 0, tells the caller to leave the timer as it is.
    EXPECT_EQ(partial.earlyRowTimer(2, 3), std::nullopt);
    // A round the table has no entry for falls back the same way.
    EXPECT_EQ(rounds.rowTimer(1, 10), 250);
}

TEST(LevelData, ScoreSheets) {
    // Indexed by episode number, with episode 0 first.
    const std::vector<int> goals = {300000, 83000, 140000, 120000, 130000};
    for (int n = FIRST_EPISODE; n <= LAST_EPISODE; ++n) {
        const ScoreSheet& sheet = shipped().episode(n).scoreSheet();
        EXPECT_EQ(sheet.goal, goals[n]);
        // Even a score of nothing earns one star.
        EXPECT_EQ(sheet.starsFor(0), 1);
    }
    const ScoreSheet& one = shipped().episode(1).scoreSheet();
    struct Case {
        double score;
        int stars;
        bool goal;
    };
    // The steps lie at 70 and 90 per cent of the goal: 83000 gives 58100 and 74700. Each limit
    // belongs to the higher side, so one point less stays below it. Reaching the goal itself adds
    // no fourth star; it is reported separately.
    for (const Case& c : std::vector<Case>{{58099, 1, false},
                                           {58100, 2, false},
                                           {74699, 2, false},
                                           {74700, 3, false},
                                           {82999, 3, false},
                                           {83000, 3, true}}) {
        EXPECT_EQ(one.starsFor(c.score), c.stars) << c.score;
        EXPECT_EQ(one.goalReached(c.score), c.goal) << c.score;
    }
}

TEST(LevelData, AskingOutsideTheTablesIsAnError) {
    // Episodes run from 0 to 4 and rounds from 1 to 9. The values just outside each range must
    // throw and not be pulled back to the nearest valid one.
    EXPECT_THROW(shipped().episode(5), AppError);
    EXPECT_THROW(shipped().episode(-1), AppError);
    EXPECT_THROW(shipped().episode(1).round(0), AppError);
    EXPECT_THROW(shipped().episode(1).round(10), AppError);
    // Module and file names differ in case as well as form, and error messages for a broken layout
    // contain both.
    EXPECT_EQ(Episodes::moduleName(3), "Episode3");
    EXPECT_EQ(Episodes::fileName(3), "levels/episode3.txt");
}

}  // namespace
}  // namespace iq
