// The Robot: the self-shock of a survived hit, the two-stage death through the real resolver
// (shock at once, blow-up 200 ms later, the neighbours 100 ms after that), burns and falls,
// a Robot beside a Robot, corners, a double blow-up, and the idle twitch.
#include "controller/monsters/Robot.hpp"

#include <gtest/gtest.h>

#include "controller/monsters/MonsterFixture.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using testing::Cell;
using testing::cellOf;
using testing::full;
using testing::KindField;
using testing::Sent;
using testing::with;

// The eight neighbours of row 2, column 2 as {row, column}, in the order the blast kills them.
// Tests compare whole vectors, so the order is part of what they check.
const std::vector<Cell> AROUND_2_2 = {{1, 2}, {1, 3}, {1, 1}, {2, 3},
                                      {2, 1}, {3, 3}, {3, 1}, {3, 2}};

// Follows both hits on one time line: the first shocks just the Robot, while the second shocks the
// neighbours at once, kills the Robot at 200 ms and the neighbours at 300 ms.
TEST(RobotTest, ASurvivedHitShocksTheRobotAndTheSecondBlowsUpItsNeighbours) {
    KindField f;
    auto& grid = f.start({full("Brown"), with(full("Brown"), {{2, "Robot"}}), full("Brown"),
                          full("Brown")});
    BlockPtr robot = grid.at(2, 2);
    f.hit(robot);
    EXPECT_EQ(robot->overlayKind(), "shock");
    EXPECT_NE(robot->gy, robot->cy) << "bumped";
    // 470 ms and then 60 more bracket the 500 ms shock, with a frame or so to spare on either
    // side.
    f.ms(470);
    EXPECT_EQ(robot->overlayKind(), "shock");
    f.ms(60);
    EXPECT_EQ(robot->overlay, nullptr) << "500 ms of shock";
    EXPECT_EQ(f.count("block", "shock"), 0u) << "a survived hit shocks only itself";

    f.hit(robot);
    while (f.count("block", "shock") == 0) f.frames();  // the kill's 1 ms step
    // The later times are measured from the frame of the shock event, not from the hit, as the
    // kill starts a step after it.
    const auto began = f.frame();
    EXPECT_FALSE(robot->listening()) << "contacts off at the kill";
    EXPECT_FALSE(robot->body()->isActive());
    ASSERT_EQ(f.count("block", "shock"), 1u);
    for (auto [r, c] : AROUND_2_2) EXPECT_EQ(grid.at(r, c)->overlayKind(), "shock") << r << c;
    EXPECT_EQ(grid.at(2, 4)->overlay, nullptr);
    EXPECT_EQ(robot->overlayKind(), "shock");
    EXPECT_TRUE(robot->alive());
    f.ms(200);
    ASSERT_EQ(f.deathsOf(robot).size(), 1u);
    // 200 ms are 6 frames at 30 a second; one frame either way is allowed.
    EXPECT_NEAR(f.deathsOf(robot)[0].frame - began, 6, 1);
    EXPECT_EQ(f.deadCells().size(), 1u);
    // 340 ms after the shock, just past the 300 ms at which the neighbours go.
    f.ms(140);
    // The argument 1 leaves out the first death, the Robot's own, so that just its neighbours
    // remain.
    EXPECT_EQ(f.deadCells(1), AROUND_2_2) << "100 ms after its death, in the blast order";
    for (const Sent& s : f.events("block", "dead"))
        EXPECT_EQ(s.text("source"), s.target.as<Block>() == robot ? "" : "Robot");
}

// Neither path sends a shock. A burn still sets off the blast on the neighbours, while a fall ends
// as a penalty and leaves them standing.
TEST(RobotTest, BurntItBlowsUpItsNeighboursWithoutAShockFallenNothing) {
    for (bool fall : {false, true}) {
        SCOPED_TRACE(fall ? "fall" : "burn");
        KindField f;
        auto& grid = f.start({full("Brown"), with(full("Brown"), {{2, "Robot"}}),
                              full("Brown"), full("Brown")});
        BlockPtr robot = grid.at(2, 2);
        if (fall)
            robot->drop();
        else
            robot->burn("ogreBeam");
        f.ms(700);
        EXPECT_EQ(f.count("block", "shock"), 0u);
        ASSERT_EQ(f.deathsOf(robot).size(), 1u);
        EXPECT_EQ(f.deathsOf(robot)[0].text(fall ? "type" : "source"), fall ? "penalty" : "ogreBeam");
        f.ms(160);
        EXPECT_EQ(f.deadCells(1), fall ? std::vector<Cell>{} : AROUND_2_2);
    }
}

// Counted in frames from the first blow-up: the first Robot dies at 6, its neighbours are blown up
// at 9, the second Robot dies at 9 + 6 = 15 and its own neighbours at 18.
TEST(RobotTest, RobotsSideBySideBlowUpInTurnAndACornerReachesWhatIsThere) {
    KindField f;
    auto& grid = f.start({with(full("Brown"), {{1, "Robot"}, {2, "Robot"}}), full("Brown"),
                          testing::Entry{}, testing::Entry{}});
    BlockPtr first = grid.at(1, 1), second = grid.at(1, 2);
    const auto t0 = f.frame();
    first->explode();
    // The corner's shock: only the three cells that exist.
    EXPECT_EQ(second->overlayKind(), "shock");
    EXPECT_EQ(grid.at(2, 1)->overlayKind(), "shock");
    EXPECT_EQ(grid.at(2, 2)->overlayKind(), "shock");
    // Two columns from the first Robot, so its shock does not reach this cell.
    EXPECT_EQ(grid.at(1, 3)->overlay, nullptr);
    f.ms(900);
    ASSERT_EQ(f.deathsOf(second).size(), 1u);
    EXPECT_EQ(f.deathsOf(second)[0].text("source"), "Robot");
    // The second one's blow-up began 300 ms after the first one's; its death 200 ms later.
    EXPECT_EQ(f.deathsOf(second)[0].frame - t0, 15);
    std::vector<Cell> after;
    for (const Sent& s : f.events("block", "dead"))
        if (s.frame - t0 == 18) after.push_back(cellOf(*s.target.as<Block>()));
    // The second Robot's other neighbours died in the first blast, so these two are left, still in
    // blast order: right, then lower right.
    EXPECT_EQ(after, (std::vector<Cell>{{1, 3}, {2, 3}})) << "300 ms after that, its own";
    // The second blast covers the first Robot's cell too, and must not kill it again.
    EXPECT_EQ(f.deathsOf(first).size(), 1u);
}

// Each call sends its own shock and starts its own 200 ms delay. The first ends at 200 ms and
// kills; the second ends at 300 ms and finds the Robot dead.
TEST(RobotTest, TwoBlowUpsWithinItsDelayShockTwiceAndKillOnce) {
    KindField f;
    auto robot = f.block<Robot>("Robot");
    robot->explode("bombBall");
    f.ms(100);
    robot->explode("Robot");
    EXPECT_EQ(f.count("block", "shock"), 2u);
    f.ms(400);
    ASSERT_EQ(f.deathsOf(robot).size(), 1u);
    EXPECT_EQ(f.deathsOf(robot)[0].text("source"), "bombBall") << "the first timer kills it";
}

TEST(RobotTest, ItTwitchesEveryThreeToFiveSeconds) {
    KindField f;
    auto robot = f.block<Robot>("Robot");
    auto clip = robot->picture()->clip("clip");
    int wait = robot->twitchIn();  // picked at place
    for (int twitch = 0; twitch < 3; ++twitch) {
        // Runs to one frame before the twitch, so the next single frame pins the exact moment.
        f.frames(wait - 1);
        EXPECT_FALSE(clip->isPlaying());
        f.frames(1);
        EXPECT_TRUE(clip->isPlaying()) << "forward and back once";
        // The next countdown, picked as it twitches, runs meanwhile.
        wait = robot->twitchIn();
        EXPECT_GE(wait, 90);
        EXPECT_LE(wait, 150);
        f.frames(40);
        EXPECT_FALSE(clip->isPlaying());
        // The 40 frames spent on the clip already count towards the next twitch: of a wait of 120,
        // 80 are left.
        wait -= 40;
    }
    robot->reset();
    EXPECT_TRUE(clip->isVisible);
    EXPECT_EQ(robot->picture()->part("block")->alpha, 1);
    // Longer than the longest wait of 150 frames, so a countdown still running would have shown
    // itself.
    f.frames(200);
    EXPECT_FALSE(clip->isPlaying()) << "a parked Robot does not twitch";
}

TEST(RobotTest, AnUnoInItsCloudBesideADyingRobotIsNeitherShockedNorBlownUpTwice) {
    KindField f;
    auto& grid = f.start({full("Brown"), with(full("Brown"), {{2, "Robot"}, {3, "Uno"}}),
                          full("Brown"), full("Brown")});
    BlockPtr robot = grid.at(2, 2), uno = grid.at(2, 3);
    uno->direction = "left";  // its cloud drifts right, away from the Robot
    // The Uno goes first, so its cloud is already up when the Robot's shock reaches it in the same
    // frame.
    uno->explode("bombBall");
    robot->explode("bombBall");
    EXPECT_EQ(uno->overlayKind(), "blueCloud") << "not shocked";
    // Long enough for the Robot's blast at 300 ms to reach the Uno's cell, so a second cloud or
    // death would be counted below.
    f.ms(1000);
    ASSERT_EQ(f.deathsOf(uno).size(), 1u);
    EXPECT_EQ(f.deathsOf(uno)[0].text("source"), "bombBall");
    EXPECT_EQ(f.deathsOf(robot).size(), 1u);
    EXPECT_EQ(f.count("block", "unoCloud"), 1u);
}

}  // namespace
}  // namespace iq
