// The power-up block on real contacts: the collection's event order for every power-up, the
// two contact delays, Mystery's draw, the timed glass running down and the empty glass that
// pops for nothing, the warning row's shake and pop, acid, shock, and the round trip.
#include "controller/monsters/Powerup.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "controller/BlockFactory.hpp"
#include "controller/GridFixture.hpp"
#include "controller/ScoreManager.hpp"
#include "events.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using testing::GridFixture;
using testing::Sent;
using Entry = GridLevels::Entry;

// Adds to the grid fixture what these tests repeat. The default place (160, 200) matters: the
// balls sent from (160, 260) at a vertical speed of -600 head straight for it.
struct Field : GridFixture {
    std::shared_ptr<Powerup> powerup(const std::string& name, double x = 160, double y = 200) {
        return block<Powerup>(name, x, y);
    }
    // The power-up and block records of the bus, in order.
    std::vector<Sent> record() const {
        // Keeps effects, begins and deaths in one list, so a test can check their order across
        // event names by index. Other block phases, such as "expired", are left out and must be
        // counted separately.
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.name == "powerup" || (s.name == "block" && s.phase == "dead")) out.push_back(s);
        return out;
    }
    // A part the picture lacks counts as not shown, and so does one that is visible but fully
    // faded out.
    bool shows(const BlockPtr& b, const char* part) const {
        auto p = b->picture()->part(part);
        return p && p->isVisible && p->alpha > 0;
    }
    // Runs frames until the block has popped; how many it took.
    int untilPopped(const BlockPtr& b, int most = 20) {
        // The check follows the frame, so 1 means it popped during the first frame run here. A
        // block that outlives the limit gives -1, which the callers' "greater than 0" assertions
        // reject.
        for (int i = 1; i <= most; ++i) {
            frames();
            if (!b->alive()) return i;
        }
        return -1;
    }
};

// Runs the whole table twice, plain and timed, with a real ball. The expected record is effect,
// begin, death, or just begin and death for a power-up whose table entry has no event type.
TEST(PowerupTest, ACollectionSendsTheEffectThenBeginThenTheDeathForEveryPowerUp) {
    for (const PowerupEffect& fx : POWERUPS) {
        for (bool timed : {false, true}) {
            const std::string name = (timed ? "Timed" : "") + std::string(fx.name);
            SCOPED_TRACE(name);
            // A fresh field for each case, since the record is read from its start and must hold
            // nothing from the case before.
            Field f;
            auto p = f.powerup(name);
            EXPECT_EQ(p->powerupType, fx.id);
            EXPECT_EQ(p->eventType(), fx.name) << "its events name the power-up it holds";
            EXPECT_EQ(p->blockType, "Powerup");
            f.frames();
            // Read before the ball is sent, because an extra life shows as a difference of one and
            // not as an event.
            const double lives = f.app->inventory().getLives();
            auto ball = f.ball("ball", 160, 260, false, 0, -600);
            ASSERT_GT(f.untilPopped(p), 0);
            const auto rec = f.record();
            std::size_t i = 0;
            // With an empty type there is no effect event: the life is added directly, i stays 0
            // and the begin is the first record.
            if (fx.type.empty()) {
                EXPECT_EQ(f.app->inventory().getLives(), lives + 1);
            } else {
                ASSERT_GE(rec.size(), 3u);
                EXPECT_EQ(rec[0].name, "powerup");
                EXPECT_EQ(rec[0].phase, "");
                EXPECT_EQ(rec[0].text("type"), fx.type);
                EXPECT_EQ(rec[0].fields.get("timed").asBool(), timed);
                // An effect that acts on the ball carries the collecting ball as its target; the
                // others carry the block itself.
                if (fx.ballTarget) {
                    EXPECT_EQ(rec[0].target.as<platform::DisplayObject>(), ball);
                } else {
                    EXPECT_EQ(rec[0].target.as<Block>(), p);
                }
                i = 1;
            }
            // The exact size also rules out a second collection: 1 + 2 = 3 records with an effect
            // event, 0 + 2 = 2 without.
            ASSERT_EQ(rec.size(), i + 2);
            EXPECT_EQ(rec[i].name + "/" + rec[i].phase, "powerup/begin");
            EXPECT_EQ(rec[i + 1].name + "/" + rec[i + 1].phase, "block/dead");
            EXPECT_EQ(rec[i + 1].text("type"), "powerup");
            EXPECT_EQ(rec[i + 1].text("blockType"), fx.name);
            EXPECT_FALSE(rec[i + 1].fields.has("source"));
        }
    }
}

TEST(PowerupTest, AShortTouchCollectsAsItEndsAndARestingOneAHundredMillisecondsIn) {
    {
        Field f;
        auto p = f.powerup("LinePowerup");
        f.frames();
        f.ball("ball", 160, 260, false, 0, -600);  // bounces off within a frame or two
        // Four frames are about 133 ms at 30 frames a second, which leaves room for the ball's
        // flight as well as the touch.
        const int at = f.untilPopped(p);
        EXPECT_GE(at, 1);
        EXPECT_LE(at, 4) << "1 ms after the touch ended, not 101 ms after it began";
        f.ms(300);  // the delayed step of the touch's beginning finds it popped
        EXPECT_EQ(f.count("block", "dead"), 1u);
        EXPECT_EQ(f.count("powerup", ""), 1u);
    }
    {
        Field f;
        auto p = f.powerup("LinePowerup");
        f.frames();
        f.ball("ball", 160, 200, true);  // rests on it
        f.frames();                      // the touch begins
        const int at = f.untilPopped(p);
        // A frame lasts 33.3 ms, so three frames make 100 ms and fall just short of 101; the
        // fourth is the first that can pop it.
        EXPECT_EQ(at, 4) << "101 ms after the touch began";
        f.ms(300);
        EXPECT_EQ(f.count("block", "dead"), 1u);
    }
}

// The draw is random, so the test takes 400 samples and checks two things: which names turn up at
// all, and roughly how often each does.
TEST(PowerupTest, AMysteryDrawsOneOfNineAndKeepsItsIconAndTheLastRoundHasNoBumper) {
    for (int round : {1, 9}) {
        SCOPED_TRACE(round);
        Field f;
        f.setRound(2, round);
        std::map<std::string, int> drawn;
        for (int i = 0; i < 400; ++i) {
            BlockPtr b = BlockFactory::of(*f.app).make("MysteryPowerup");
            ASSERT_TRUE(b->powerupType);
            // The count goes by the power-up drawn, as kind() stays "MysteryPowerup" whatever the
            // draw gave.
            ++drawn[std::string(powerup(*b->powerupType).name)];
            EXPECT_EQ(b->kind(), "MysteryPowerup") << "the picture keeps the question mark";
            b->clean();
        }
        std::set<std::string> expected(MYSTERY_POWERUPS.begin(), MYSTERY_POWERUPS.end());
        // In round 9 the bumper must never turn up, and its share goes to the bomb: 2 / 9 of 400
        // is about 89.
        if (round == 9) expected.erase("BumperPowerup");
        std::set<std::string> got;
        for (const auto& [name, n] : drawn) got.insert(name);
        EXPECT_EQ(got, expected);
        // Each equally likely: 400 / 9 = 44 each (the bomb twice that in the last round).
        for (const auto& [name, n] : drawn) {
            const int mean = round == 9 && name == "BombPowerup" ? 89 : 44;
            // The tolerance is half the mean in whole numbers: 22 to 66 for a mean of 44, and 45
            // to 133 for the bomb's 89.
            EXPECT_NEAR(n, mean, mean / 2) << name;
        }
    }
}

// Follows one glass through its whole count. The steps add up to 10 at full speed, 1 at half
// speed, 0 while paused and 24 at full speed again, 35 in all, which takes it from frame 1 to the
// 36th.
TEST(PowerupTest, ATimedGlassRunsDownInItsFramesAndTheEmptyGlassPopsForNothing) {
    Field f;
    auto p = f.powerup("TimedLinePowerup");
    p->startTimer();
    EXPECT_TRUE(p->counting());
    EXPECT_EQ(p->glassFrame(), 1);
    f.frames(Powerup::EXPIRY_FRAMES * 10);
    EXPECT_EQ(p->glassFrame(), 11);
    // Half speed in slow motion, nothing while play is paused.
    f.app->loop().timescale("game", 0.5);
    // Twice the frames at half speed make one step, from 11 to 12.
    f.frames(Powerup::EXPIRY_FRAMES * 2);
    EXPECT_EQ(p->glassFrame(), 12);
    // Full speed returns before the pause, so the frames counted after the resume are whole ones
    // again.
    f.app->loop().timescale("game", 1);
    f.app->loop().pause("game");
    f.frames(Powerup::EXPIRY_FRAMES * 4);
    EXPECT_EQ(p->glassFrame(), 12);
    f.app->loop().resume("game");
    // One frame short of 24 steps: 23 are complete, so 12 + 23 = 35 and the glass still counts.
    f.frames(Powerup::EXPIRY_FRAMES * 24 - 1);
    EXPECT_EQ(p->glassFrame(), 35);
    EXPECT_TRUE(p->glimmering());
    f.frames();
    // The 36th frame: the count stops, the glass is back on its first frame and the icon
    // swells, then shrinks away; until it is gone a touch still gives the power-up.
    EXPECT_FALSE(p->counting());
    EXPECT_EQ(p->glassFrame(), 1);
    EXPECT_FALSE(p->glimmering());
    EXPECT_FALSE(p->bobbing());
    EXPECT_FALSE(p->expired());
    // The icon's swell and shrink are over within 600 ms. At 300 ms they are still under way,
    // which the next test relies on.
    f.ms(600);
    EXPECT_TRUE(p->expired());
    EXPECT_TRUE(p->alive()) << "an empty glass stays in its cell";
    // The body has to stay active, or the ball sent next would pass through and the cell could
    // never be freed by a hit.
    EXPECT_TRUE(p->body()->isActive());
    f.ball("ball", 160, 260, false, 0, -600);
    ASSERT_GT(f.untilPopped(p), 0);
    EXPECT_EQ(f.count("powerup", ""), 0u);
    EXPECT_EQ(f.count("powerup", "begin"), 0u);
    // No death: the objectives that count destroyed blocks and monsters never see it; the
    // grid hears that the cell is free.
    EXPECT_EQ(f.count("block", "dead"), 0u);
    ASSERT_EQ(f.count("block", "expired"), 1u);
    EXPECT_EQ(f.events("block", "expired")[0].target.as<Block>(), p);
    f.ms(300);
    EXPECT_FALSE(p->isVisible);
}

// Covers the gap between the end of the count and expired(): the timer has stopped, yet the
// power-up can still be collected.
TEST(PowerupTest, ATimedPowerUpTouchedWhileItsIconShrinksStillGivesItsEffect) {
    Field f;
    auto p = f.powerup("TimedMultiBallPowerup");
    p->startTimer();
    f.frames(Powerup::EXPIRY_FRAMES * 35);
    ASSERT_FALSE(p->counting());
    f.ms(300);
    ASSERT_FALSE(p->expired());
    // The argument is just a ball's name. No ball object comes with it, so the effect event has no
    // target.
    p->explode("bombBall");
    EXPECT_EQ(f.count("powerup", ""), 1u);
    EXPECT_TRUE(f.events("powerup", "")[0].fields.get("timed").asBool());
    EXPECT_TRUE(f.events("powerup", "")[0].target.isNil()) << "no ball collected it";
}

// Checks that the grid learns of a freed cell without a death: the last block is an empty glass,
// and popping it must still bring the alive count to 0 and start fever.
TEST(PowerupTest, AnEmptyGlassHitLastLetsTheGridStartFeverWithoutPointsForIt) {
    Field f;
    ScoreManager::of(*f.app);
    auto& grid = f.gridOn(std::vector<Entry>(6, Entry{"", "", "", "TimedBombPowerup", "", "", ""}), 10000);
    grid.init(f.play);
    f.send(GAME.ballLaunch);
    f.frames(30);
    // The blocks of the start rows; all but one go, and that one runs out.
    std::vector<std::shared_ptr<Powerup>> glasses;
    // Rows and columns count from 1 here, and column 4 holds the one block of each row.
    for (int r = 1; r <= static_cast<int>(grid.rows().size()); ++r)
        if (auto b = std::dynamic_pointer_cast<Powerup>(grid.at(r, 4))) glasses.push_back(b);
    ASSERT_EQ(glasses.size(), 4u);
    for (std::size_t i = 1; i < glasses.size(); ++i) glasses[i]->drop();
    // 35 steps empty the glass, and the 20 extra frames, about 667 ms, outlast the icon's
    // shrinking.
    f.frames(Powerup::EXPIRY_FRAMES * 35 + 20);
    ASSERT_TRUE(glasses[0]->expired());
    EXPECT_EQ(grid.aliveCount(), 1);
    // Read after the other three have dropped, so that a later difference could come only from the
    // empty glass.
    const double score = f.app->inventory().number("score");
    EXPECT_EQ(f.count("game", "feverMode"), 0u);
    glasses[0]->explode();
    EXPECT_EQ(grid.aliveCount(), 0);
    EXPECT_EQ(f.count("game", "feverMode"), 1u) << "the grid saw that it was empty";
    EXPECT_EQ(f.app->inventory().number("score"), score) << "an empty glass is worth nothing";
    for (const auto& d : f.deaths())
        EXPECT_NE(d.target.as<Block>(), glasses[0]) << "nor is it a destroyed block";
    EXPECT_EQ(f.count("block", "bombArea"), 0u);
    f.ms(300);
    EXPECT_EQ(grid.rows().size(), 0u) << "no blast from an empty bomb glass";
}

// The shake counts frames of play, not time: the 100 frames run with the "paused" flag set must
// leave all 300 to go.
TEST(PowerupTest, InTheWarningRowItShakesForThreeHundredFramesOfPlayThenPopsInPlace) {
    Field f;
    auto p = f.powerup("BombBallPowerup");
    f.frames();
    p->warning();
    EXPECT_EQ(p->overlay, nullptr) << "no warning overlay";
    f.app->data().set("paused", true);
    f.frames(100);
    EXPECT_EQ(p->shakeLeft(), 300);
    f.app->data().set("paused", false);
    double farthest = 0;
    // Stops one frame short of 300, so that the single frame after the loop is the one that pops
    // it.
    for (int i = 0; i < 299; ++i) {
        f.frames();
        farthest = std::max(farthest, std::abs(p->x - 160));
    }
    EXPECT_TRUE(p->alive());
    EXPECT_LE(farthest, 1.0);
    // The shake moves cx along with x, so the two stay equal while it is off its resting place.
    EXPECT_EQ(p->cx, p->x);
    f.frames();
    EXPECT_FALSE(p->alive());
    ASSERT_EQ(f.count("block", "dead"), 1u);
    EXPECT_EQ(f.events("block", "dead")[0].text("type"), "penalty");
    EXPECT_EQ(f.count("powerup", ""), 0u) << "it gives nothing";
    EXPECT_EQ(f.count("powerup", "begin"), 0u);
    EXPECT_NEAR(p->y, 200, 1e-9) << "it pops in place, it does not fall";
}

// Acid delays the collection by 100 ms: after two frames, 67 ms, it is still alive, and after
// four, 133 ms, it is gone. A shock merely ends the glimmer.
TEST(PowerupTest, AcidCollectsItATenthOfASecondLaterAndAShockedOneSurvivesWithoutGlimmer) {
    {
        Field f;
        auto p = f.powerup("MultiBallPowerup");
        p->acidify();
        EXPECT_TRUE(p->alive());
        EXPECT_EQ(p->overlayKind(), "acidify");
        // Contacts go off at once, so a ball arriving during the delay cannot collect it as well.
        EXPECT_FALSE(p->listening());
        f.frames(2);
        EXPECT_TRUE(p->alive());
        f.frames(2);
        EXPECT_FALSE(p->alive());
        ASSERT_EQ(f.count("powerup", ""), 1u);
        EXPECT_TRUE(f.events("powerup", "")[0].target.isNil());
    }
    {
        Field f;
        auto p = f.powerup("StrongBallPowerup");
        EXPECT_TRUE(p->glimmering());
        p->shock();
        EXPECT_EQ(p->overlayKind(), "shock");
        EXPECT_FALSE(p->glimmering());
        f.ms(400);
        EXPECT_EQ(p->overlay, nullptr);
        EXPECT_TRUE(p->alive());
        EXPECT_FALSE(p->glimmering()) << "for good";
        f.ms(3000);
        EXPECT_FALSE(p->glimmering());
        EXPECT_EQ(f.count("block", "dead"), 0u);
    }
}

// Sends a timed power-up out by every path and checks that each ends in a single event with no
// timers, overlays or loop entries left. It is then placed again to show that no state carries
// over.
TEST(PowerupTest, EveryWayOutLeavesNothingBehindAndAPowerUpIsNeverPooled) {
    enum class Path { Ball, Area, Acid, Drop, Warning, Expired, AllAtOnce };
    for (Path path : {Path::Ball, Path::Area, Path::Acid, Path::Drop, Path::Warning, Path::Expired,
                      Path::AllAtOnce}) {
        SCOPED_TRACE(static_cast<int>(path));
        Field f;
        // Taken before the power-up exists, as the baseline that the loop must return to after the
        // pop and again after clean().
        const std::size_t gameOps = f.app->loop().size("game");
        auto p = f.powerup("TimedSlowMoPowerup");
        p->startTimer();
        EXPECT_FALSE(p->sleeping());
        f.frames();
        switch (path) {
            case Path::Ball: f.ball("strongBall", 160, 260, false, 0, -600); break;
            case Path::Area: p->burn("skullBeam"); break;
            case Path::Acid: p->acidify(); break;
            case Path::Drop: p->drop(); break;
            case Path::Warning: p->warning(); break;
            case Path::Expired:
                f.frames(Powerup::EXPIRY_FRAMES * 35 + 20);
                p->explode();
                break;
            // Five ways out are asked for in the same frame; whichever comes first, there must be
            // one death in total.
            case Path::AllAtOnce:
                p->shock();
                p->acidify();
                p->explode("a");
                p->drop();
                p->burn();
                break;
        }
        // The warning shakes for 300 frames, 10 seconds, before it pops, so it needs a longer wait
        // than the other paths.
        f.ms(path == Path::Warning ? 12000 : 2000);
        // One way out each: a death, or for the empty glass the word that its cell is free.
        EXPECT_EQ(f.count("block", "dead"), path == Path::Expired ? 0u : 1u);
        EXPECT_EQ(f.count("block", "expired"), path == Path::Expired ? 1u : 0u);
        EXPECT_FALSE(p->alive());
        EXPECT_FALSE(p->sleeping()) << "the grid never takes a power-up back";
        EXPECT_FALSE(p->isVisible);
        EXPECT_EQ(p->overlay, nullptr);
        EXPECT_FALSE(p->hasPendingWork());
        EXPECT_FALSE(p->glimmering());
        EXPECT_EQ(f.app->loop().size("game"), gameOps);
        EXPECT_FALSE(p->body()->isActive());
        // Placed again, it is whole.
        p->place(100, 100);
        p->startTimer();
        EXPECT_TRUE(p->alive());
        EXPECT_FALSE(p->expired());
        EXPECT_EQ(p->glassFrame(), 1);
        EXPECT_TRUE(f.shows(p, "glass"));
        EXPECT_TRUE(f.shows(p, "powerup"));
        EXPECT_FALSE(f.shows(p, "shimmer"));
        EXPECT_FALSE(f.shows(p, "explosion"));
        const auto icon = p->picture()->part("powerup");
        // The part keeps its resting scale in its "xs" property. An icon that had shrunk away must
        // be back at that size.
        EXPECT_EQ(icon->xScale, icon->props.get("xs").asNumber());
        // The timer is running again here, so clean() has to take its loop entry off too.
        p->clean();
        f.frames(5);
        EXPECT_EQ(f.app->loop().size("game"), gameOps);
    }
}

}  // namespace
}  // namespace iq
