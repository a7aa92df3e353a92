// Reading hand-written layout files: what a layout line means, and that every kind of fault
// is refused with the file, round and entry named and nothing half-read kept.
#include "model/LevelFile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iq {
namespace {

// Nine rounds of four plain entries each, with room to break one line.
std::string nineRounds(const std::string& roundThree = "") {
    // An empty roundThree leaves all nine rounds well formed; otherwise it replaces the entries of
    // round 3 but not its "round 3" line, so callers pass entry lines only, each ending in a
    // newline.
    std::string text;
    for (int k = 1; k <= 9; ++k) {
        text += "round " + std::to_string(k) + "\n";
        if (k == 3 && !roundThree.empty()) {
            text += roundThree;
            continue;
        }
        // Seven slots, three of them filled, so an untouched round adds no fault of its own to the
        // one under test.
        for (int e = 0; e < 4; ++e) text += "Brown . . Green . . Brick\n";
    }
    return text;
}

TEST(LevelFile, ReadsSlotsCommentsAndEmptyRows) {
    // Seven lines make four entries: the comment line and the blank line count for nothing, while
    // the row of seven dots is an entry. Tabs, repeated spaces, a trailing note and a carriage
    // return must not change the slots.
    const std::string three =
        "# a note for the designer\n"
        "  Brown\t.  LifePowerup . . TimedBombPowerup Zombie   # trailing note\n"
        ". . . . . . .\r\n"
        "\n"
        "Splitter Splitter Splitter Splitter Splitter Splitter Splitter\n"
        "Ghost . . . . . .\n";
    LevelFileResult r = parseLevelFile(nineRounds(three), "episode7.txt");
    ASSERT_TRUE(r.ok()) << r.message();
    // rounds counts from 0, so round 3 is at index 2.
    const RoundLayout& layout = r.rounds[2];
    ASSERT_EQ(layout.size(), 4u);
    EXPECT_EQ(layout[0].slots[0], "Brown");
    EXPECT_EQ(layout[0].slots[1], "");
    EXPECT_EQ(layout[0].slots[2], "LifePowerup");
    EXPECT_EQ(layout[0].slots[5], "TimedBombPowerup");
    EXPECT_EQ(layout[0].slots[6], "Zombie");
    // Powerups count as blocks too: Brown, LifePowerup, TimedBombPowerup and Zombie make 4.
    EXPECT_EQ(layout[0].blocks(), 4);
    EXPECT_TRUE(layout[1].isEmpty());
    EXPECT_EQ(layout[2].blocks(), 7);
    EXPECT_EQ(layout[3].slots[0], "Ghost");
    for (int k = 0; k < 9; ++k) EXPECT_EQ(r.rounds[k].size(), 4u) << k;
}

TEST(LevelFile, FaultsNameFileRoundAndEntryAndKeepNothing) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> said;  // each must stand in the message
    };
    const std::string ok4 = "Brown . . . . . .\nBrown . . . . . .\nBrown . . . . . .\n";
    const std::vector<Case> cases = {
        {"short entry", nineRounds(ok4 + "Brown . . Green\n"),
         {"lvl.txt: round 3, entry 4 (line ", "4 slots, an entry has 7"}},
        {"long entry", nineRounds(ok4 + "Brown . . . . . . .\n"), {"round 3, entry 4", "8 slots"}},
        {"misspelt name", nineRounds(ok4 + "Brown . . Bricks . . .\n"),
         {"round 3, entry 4", "slot 4 holds 'Bricks', which is no block name"}},
        {"wrong case", nineRounds(ok4 + ". . . . . . brown\n"), {"slot 7 holds 'brown'"}},
        {"kind the grid makes itself", nineRounds(ok4 + ". SplitterSingle . . . . .\n"),
         {"slot 2 holds 'SplitterSingle'"}},
        {"unprintable bytes", nineRounds(ok4 + ". . Br\x01own . . . .\n"), {"'Br?own'"}},
        {"entry before any round", ". . . Brown . . .\n" + nineRounds(),
         {"line 1: an entry before the first round line"}},
        {"round out of order", "round 2\n" + nineRounds(), {"round 2 follows the start"}},
        {"round twice", nineRounds() + "round 9\n", {"round 9 follows round 9"}},
        {"round without number", "round\n" + nineRounds(), {"line 1: a round line is"}},
        {"round ten", nineRounds() + "round 10\n", {"a round line is 'round' and a number"}},
        {"missing rounds", "round 1\n" + ok4 + "Brown . . . . . .\n",
         {"end of file: no round 2"}},
        {"too few entries", nineRounds(ok4), {"round 3: 3 entries, a round needs 4"}},
        {"only empty rows", nineRounds(std::string(4, '\n') + ". . . . . . .\n. . . . . . .\n"
                                                               ". . . . . . .\n. . . . . . .\n"),
         {"round 3: no entry holds a block"}},
        {"empty file", "", {"no round 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFileResult r = parseLevelFile(c.text, "lvl.txt");
        EXPECT_FALSE(r.ok());
        // Fragments rather than whole messages, so wording around them can change freely.
        for (const auto& part : c.said)
            EXPECT_NE(r.message().find(part), std::string::npos) << r.message();
        for (const auto& round : r.rounds) EXPECT_TRUE(round.empty());
    }
}

TEST(LevelFile, EntryNumbersStayRightAfterAFaultAndFaultsAreCapped) {
    // Entry 1 has 3 slots and entry 3 an unknown name; 2 and 4 are good. A refused entry must
    // still be counted, or the second fault would be reported as entry 2 and the round as short.
    const std::string bad = "Brown . .\nBrown . . . . . .\nBrown . . Browny . . .\nBrown . . . . . .\n";
    LevelFileResult r = parseLevelFile(nineRounds(bad), "f");
    // Fatal on a mismatch, because the lines below index both errors.
    ASSERT_EQ(r.errors.size(), 2u) << r.message();
    EXPECT_NE(r.errors[0].find("round 3, entry 1"), std::string::npos);
    EXPECT_NE(r.errors[1].find("round 3, entry 3"), std::string::npos);

    std::string many = "round 1\n";
    // 500 faulty entries, far above the 20 messages allowed; the exact number kept is left open.
    for (int i = 0; i < 500; ++i) many += "Nope . . . . . .\n";
    r = parseLevelFile(many, "f");
    EXPECT_FALSE(r.ok());
    EXPECT_LE(r.errors.size(), 20u);
}

}  // namespace
}  // namespace iq
