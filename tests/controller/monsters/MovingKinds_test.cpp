// The Spider and the Ghost on real contacts and with the real grid answering their moves:
// the spider's damage frames, its bump delaying the hop, landing whole, escaping an
// infection and a refused hop in the warning row; the ghost's fade and relocation keeping
// its hits, the hits that count during a fade, the ghost that finds no cell coming back
// where it was, and the ghost that dies before its body is back.
#include "controller/monsters/MovingKinds.hpp"

#include <gtest/gtest.h>

#include "controller/Ball.hpp"
#include "controller/monsters/MonsterField.hpp"
#include "events.hpp"

namespace iq {
namespace {

using testing::cellOf;
using testing::Entry;
using testing::full;
using testing::MonsterField;
using testing::Sent;
using testing::with;

// --- Spider -------------------------------------------------------------------------------

TEST(SpiderTest, EachHitShowsMoreDamageAndASpecialBallTheWorstAtOnce) {
    // One row per scenario: the ball kind, how often it touches, the damage frame shown afterwards
    // and whether the spider dies of it.
    struct Case {
        const char* ball;
        int touches;
        int frame;  // clip frame after them
        bool dead;
    };
    // A plain ball steps the clip 1, 2, 3 over two touches, and the third touch kills without a
    // further frame. The strong, fire and bomb balls reach frame 3 and the kill on their first
    // touch.
    for (const Case& c : {Case{"ball", 1, 2, false}, Case{"ball", 2, 3, false},
                          Case{"ball", 3, 3, true}, Case{"strongBall", 1, 3, true},
                          Case{"fireBall", 1, 3, true}, Case{"bombBall", 1, 3, true}}) {
        SCOPED_TRACE(std::string(c.ball) + " x" + std::to_string(c.touches));
        MonsterField f;
        auto s = f.block<Spider>("Spider");
        f.run();
        for (int i = 0; i < c.touches; ++i) {
            f.touch(c.ball, *s, 1);
            f.run(6);  // home again after the bump
        }
        EXPECT_EQ(s->clipFrame(), c.frame);
        // A death is sent some time after the killing touch, so the count is read 700 ms later.
        // The same wait shows that one or two plain touches lead to no death.
        f.runMs(700);
        EXPECT_EQ(f.deaths().size(), c.dead ? 1u : 0u);
        if (c.dead) {
            EXPECT_EQ(f.deaths()[0].text("blockType"), "Spider");
            EXPECT_FALSE(s->hopping()) << "the hop tick ends with the kill";
        }
    }
}

TEST(SpiderTest, AnAcidBallDissolvesItAsItTouchesWithoutADamageFrame) {
    MonsterField f;
    auto s = f.block<Spider>("Spider");
    f.run();
    BallPtr acid = Ball::create(*f.app, "acidBall");
    f.play->insert(acid);
    acid->place(s->x, s->y + 60, 0, -300);
    // Stepping frame by frame stops the test as soon as the acid shows, so the clip frame is read
    // right at the contact and not after the spider has gone. Ten frames is the limit; without a
    // contact by then the next check fails.
    for (int i = 0; i < 10 && s->overlayKind() != "acidify"; ++i) f.run();
    EXPECT_EQ(s->overlayKind(), "acidify");
    EXPECT_EQ(s->clipFrame(), 1);
    EXPECT_FALSE(s->hopping());
    f.runMs(200);
    EXPECT_EQ(f.deaths().size(), 1u);
    // The test made this ball itself, outside the ball manager, so it also has to clean it up.
    acid->clean();
}

TEST(SpiderTest, ABumpPutsTheNextHopAttempt90FramesAway) {
    MonsterField f;
    auto s = f.block<Spider>("Spider");
    // The first wait is not one fixed number but lies between 90 and 150 frames, so tests that
    // wait for a hop loop up to a limit instead of running an exact count.
    EXPECT_GE(s->hopLeft(), 90);
    EXPECT_LE(s->hopLeft(), 150);
    f.run(20);
    // The ball leaves it downwards, so the bump is straight up.
    auto ball = f.ball("ball", s->x, s->y, true);
    f.run();
    // Moving the ball 400 down ends the overlap; the next frame handles the end of the contact,
    // and the bump and the new hop count are read after that. y grows downwards, so a bump upwards
    // is cy minus BUMP.
    ball->y += 400;
    f.run();
    EXPECT_EQ(s->hopLeft(), Spider::BUMPED_HOP_FRAMES);
    EXPECT_NEAR(s->gy, s->cy - Block::BUMP, 1.0) << "bumped away from the ball";
    // Alone, outside a grid, its attempt is unanswered: it stays, and tries again 120 later.
    std::size_t asked = 0;
    f.run(90);
    asked = f.count("block", "findEmpty");
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(f.events("block", "findEmpty")[0].text("type"), "spider");
    EXPECT_EQ(f.events("block", "findEmpty")[0].text("blockType"), "Spider");
    EXPECT_EQ(s->hopLeft(), Spider::HOP_FRAMES);
    // One of the three hits is spent, and an attempt that goes unanswered does not give it back;
    // landing in a new cell does, as the next test shows.
    EXPECT_EQ(s->hitsLeft(), 2);
}

TEST(SpiderTest, ASpiderThatHopsLandsWholeInTheNewCell) {
    MonsterField f;
    auto& grid = f.start({with(Entry{}, {{3, "Spider"}}), Entry{}, Entry{}, Entry{}});
    auto s = std::dynamic_pointer_cast<Spider>(grid.at(1, 3));
    ASSERT_TRUE(s);
    f.touch("ball", *s, 1);
    f.run(8);
    f.touch("ball", *s, 1);
    ASSERT_EQ(s->hitsLeft(), 1);
    ASSERT_EQ(s->clipFrame(), 3);
    // The life number changes when the block is placed anew, so comparing it detects the hop
    // whichever cell the spider lands in.
    const std::uint64_t life = s->life();
    // The last touch set the wait to 90 frames, so 100 frames are enough to reach the attempt.
    for (int i = 0; i < 100 && s->life() == life; ++i) f.run();
    ASSERT_NE(s->life(), life) << "it hopped";
    EXPECT_EQ(grid.at(cellOf(*s).first, cellOf(*s).second), s);
    // The old cell must be empty unless the spider has landed in that same cell again, in which
    // case it must still hold the spider.
    EXPECT_EQ(grid.at(1, 3), cellOf(*s).first == 1 && cellOf(*s).second == 3 ? s : nullptr);
    EXPECT_EQ(s->hitsLeft(), 3);
    EXPECT_EQ(s->clipFrame(), 1);
    EXPECT_TRUE(s->body()->isSensor()) << "sliding";
    // Placing draws a fresh wait of at least 90 frames, of which one may already have passed when
    // this is read.
    EXPECT_GE(s->hopLeft(), 89);
    f.runMs(450);
    EXPECT_FALSE(s->body()->isSensor());
}

TEST(SpiderTest, ASpiderUnderInfectionEscapesItAtItsNextHopAttempt) {
    for (bool walledIn : {true, false}) {
        SCOPED_TRACE(walledIn ? "its attempt is refused" : "it hops");
        // The eight cells around the spider at (2, 3) are taken by bricks and the zombie. The gaps
        // at (2, 5) and in row 4 are too far for a hop, so the attempt is refused until a
        // neighbour is removed.
        MonsterField f;
        // The zombie's right is empty, so the spider on its left is its victim.
        auto& grid = f.start({full("Brick"), with(full("Brick"), {{3, "Spider"}, {4, "Zombie"}, {5, ""}}),
                              full("Brick"), with(Entry{}, {{7, "Brick"}})});
        auto s = std::dynamic_pointer_cast<Spider>(grid.at(2, 3));
        BlockPtr z = grid.at(2, 4);
        ASSERT_TRUE(s && z);
        if (!walledIn) {
            // The freed cell is a diagonal neighbour, which counts as next to the spider. The 400
            // ms let the brick finish dying, so that the cell is empty before the infection
            // starts.
            grid.at(1, 2)->explode();  // the one free cell next to it
            f.runMs(400);
        }
        f.app->manager().dispatchEvent(AppEvent("block", "zombify", Value(z)));
        ASSERT_TRUE(s->transforming);
        ASSERT_EQ(s->overlayKind(), "zombify");
        // Requests made before the infection must not count, so the loop waits for the number to
        // rise above this one. Its 200 frames cover the longest first wait of 150.
        const std::size_t asked = f.count("block", "findEmpty");
        for (int i = 0; i < 200 && f.count("block", "findEmpty") == asked; ++i) f.run();
        ASSERT_GT(f.count("block", "findEmpty"), asked);
        EXPECT_FALSE(s->transforming);
        EXPECT_EQ(s->overlay, nullptr) << "the bubbles go";
        // The flag has to be down on both blocks once the escape is over; a spider that stayed
        // beside the zombie can then be infected again, as the end of the test checks.
        EXPECT_FALSE(s->cancelZombie);
        EXPECT_FALSE(z->cancelZombie);
        EXPECT_EQ(grid.at(2, 3) == s, walledIn);
        EXPECT_EQ(grid.at(1, 2) == s, !walledIn);
        // Six seconds give an infection that was not really stopped the time to show up as a
        // changed block type.
        f.runMs(6000);
        EXPECT_EQ(s->blockType, "Spider");
        EXPECT_TRUE(s->alive());
        EXPECT_EQ(grid.at(cellOf(*s).first, cellOf(*s).second), s) << "not converted";
        // Next to the zombie still (walled in), it can be infected again.
        if (walledIn) {
            f.app->manager().dispatchEvent(AppEvent("block", "zombify", Value(z)));
            EXPECT_TRUE(s->transforming);
        }
    }
}

TEST(SpiderTest, AWarnedSpiderInRowSevenStopsItsEmbersAtItsAttemptAndStillFalls) {
    MonsterField f;
    auto& grid = f.start({with(full("Brick"), {{5, ""}, {6, ""}, {7, ""}}), full("Brick"),
                          full("Brick"), with(full("Brick"), {{2, "Spider"}})},
                         {full("Brick"), full("Brick"), full("Brick")}, 30);
    auto s = std::dynamic_pointer_cast<Spider>(grid.at(4, 2));
    ASSERT_TRUE(s);
    f.send(GAME.ballLaunch);
    // The spider starts in row 4, and three more rows on top push it down to row 7, the warning
    // row.
    for (int i = 0; i < 400 && grid.rows().size() < 7; ++i) f.run();
    f.send(GAME.loseLife);
    f.runMs(400);
    ASSERT_EQ(grid.at(7, 2), s);
    ASSERT_TRUE(s->warned);
    ASSERT_TRUE(s->warnParticle);
    // The spider may have asked for a cell on its way down, so only a request made after the
    // warning ends the wait below.
    const std::size_t asked = f.count("block", "findEmpty");
    for (int i = 0; i < 200 && f.count("block", "findEmpty") == asked; ++i) f.run();
    EXPECT_FALSE(s->warnParticle) << "the embers stop";
    EXPECT_EQ(grid.at(7, 2), s) << "refused";
    f.run(300);
    bool fell = false;
    // Its neighbours in row 7 can send deaths too, so the death has to match this spider as well
    // as the penalty type.
    for (const auto& d : f.deaths())
        fell = fell || (d.target.as<Block>() == s && d.text("type") == "penalty");
    EXPECT_TRUE(fell);
}

// --- Ghost --------------------------------------------------------------------------------

bool heardAGhost(const MonsterField& f) {
    // Any of the four ghost sounds will do, so the tests do not depend on which one is played.
    for (int n = 1; n <= 4; ++n)
        if (f.heardIt("sfx/ghost" + std::to_string(n) + ".mp3")) return true;
    return false;
}

TEST(GhostTest, ThreeHitsRelocateItTwiceKeepingItsHitsAndKillItOnTheThird) {
    MonsterField f;
    auto& grid = f.start({Entry{}, with(Entry{}, {{4, "Ghost"}}), full("Brick"), Entry{}});
    auto g = std::dynamic_pointer_cast<Ghost>(grid.at(2, 4));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->eventType(), "ghost");
    for (int hit = 1; hit <= 2; ++hit) {
        SCOPED_TRACE(hit);
        const BlockManager::Cell from = cellOf(*g);
        // Forgetting the earlier sounds makes sure that the one found below belongs to this hit.
        f.heard.clear();
        f.touch("ball", *g, 1);
        EXPECT_TRUE(heardAGhost(f));
        EXPECT_TRUE(g->fadingOut());
        EXPECT_TRUE(g->body()->isActive()) << "solid while it fades";
        // This is halfway through the 400 ms fade, where alpha should be near 0.5; the wide bounds
        // of 0.2 and 0.8 allow for whole frames.
        f.runMs(200);
        EXPECT_LT(g->alpha, 0.8);
        EXPECT_GT(g->alpha, 0.2);
        EXPECT_EQ(cellOf(*g), from);
        f.runMs(200);
        ASSERT_NE(cellOf(*g), from) << "relocated";
        EXPECT_EQ(grid.at(cellOf(*g).first, cellOf(*g).second), g);
        EXPECT_EQ(grid.at(from.first, from.second), nullptr);
        // Unlike the spider, the ghost keeps its damage when it moves: 2 hits are left after the
        // first move and 1 after the second.
        EXPECT_EQ(g->hitsLeft(), 3 - hit);
        EXPECT_LT(g->alpha, 0.5) << "fading in";
        EXPECT_FALSE(g->body()->isActive()) << "no body for its first 100 ms";
        f.runMs(100);
        EXPECT_TRUE(g->body()->isActive());
        f.runMs(300);
        EXPECT_DOUBLE_EQ(g->alpha, 1);
    }
    // The last hit kills at once: the death is there within three frames, with no 400 ms fade
    // before it.
    f.touch("ball", *g, 1);
    f.run(3);
    ASSERT_EQ(f.deaths().size(), 1u);
    // The events carry the lower-case name, while the block's own blockType stays "Ghost".
    EXPECT_EQ(f.deaths()[0].text("blockType"), "ghost");
    for (const Sent& e : f.events("block", "findEmpty")) {
        EXPECT_EQ(e.text("blockType"), "ghost");
        EXPECT_EQ(e.text("type"), "ghost");
    }
}

TEST(GhostTest, AGhostUnderInfectionEscapesItWhenItMoves) {
    MonsterField f;
    auto& grid = f.start({Entry{}, with(Entry{}, {{4, "Zombie"}, {5, "Ghost"}}), full("Brick"), Entry{}});
    auto g = std::dynamic_pointer_cast<Ghost>(grid.at(2, 5));
    BlockPtr z = grid.at(2, 4);
    f.app->manager().dispatchEvent(AppEvent("block", "zombify", Value(z)));
    ASSERT_TRUE(g->transforming);
    f.runMs(1000);
    f.touch("ball", *g, 1);
    // The 400 ms fade has to end before the ghost moves; the extra 50 ms leave room for the move
    // itself.
    f.runMs(450);
    ASSERT_NE(grid.at(2, 5), g) << "relocated";
    EXPECT_FALSE(g->transforming);
    EXPECT_FALSE(g->cancelZombie);
    EXPECT_FALSE(z->cancelZombie);
    EXPECT_EQ(g->overlay, nullptr);
    f.runMs(5000);
    EXPECT_EQ(grid.at(cellOf(*g).first, cellOf(*g).second), g);
    EXPECT_EQ(g->blockType, "Ghost");
    EXPECT_TRUE(g->alive());
}

TEST(GhostTest, AHitDuringTheFadeCountsAndStartsTheFadeAgain) {
    MonsterField f;
    auto g = f.block<Ghost>("Ghost");
    // A ghost has no body for its first 100 ms, so the test waits past that before the ball
    // touches it.
    f.runMs(150);
    f.touch("ball", *g, 1);
    f.runMs(200);
    f.heard.clear();
    f.touch("ball", *g, 1);
    EXPECT_EQ(g->hitsLeft(), 1);
    EXPECT_TRUE(heardAGhost(f));
    const double faded = g->alpha;
    // This is 450 ms after the first hit but only 250 ms after the second. The first fade would be
    // over by now, so a ghost still fading proves the restart.
    f.runMs(250);
    EXPECT_TRUE(g->fadingOut()) << "400 ms from the second hit";
    EXPECT_LT(g->alpha, faded);
    f.runMs(200);
    EXPECT_FALSE(g->fadingOut());
}

TEST(GhostTest, AcidDuringTheFadeDissolvesItWhereItStandsHoweverLateItComes) {
    // At 380 ms just 20 ms of the fade remain, less than the acid needs, so the fade must be
    // stopped or the ghost would ask for a new cell while dissolving.
    for (double at : {100.0, 330.0, 380.0}) {  // ms into the 400 ms fade
        SCOPED_TRACE(at);
        MonsterField f;
        auto& grid = f.start({Entry{}, with(Entry{}, {{4, "Ghost"}}), full("Brick"), Entry{}});
        auto g = std::dynamic_pointer_cast<Ghost>(grid.at(2, 4));
        ASSERT_TRUE(g);
        f.touch("ball", *g, 1);
        f.runMs(at);
        ASSERT_TRUE(g->fadingOut());
        g->acidify();
        // Even from the earliest start, 100 ms, this reaches the 400 ms at which the fade would
        // have ended and the move been asked for.
        f.runMs(300);
        EXPECT_FALSE(g->alive());
        ASSERT_EQ(f.deaths().size(), 1u);
        EXPECT_TRUE(f.events("block", "findEmpty").empty()) << "it never moved";
        EXPECT_EQ(grid.at(2, 4), nullptr);
    }
}

TEST(GhostTest, AWarnedOrAdvancingGhostThatSurvivesAHitNeitherSoundsNorFadesNorBumps) {
    for (bool warned : {true, false}) {
        SCOPED_TRACE(warned ? "warned" : "advancing");
        MonsterField f;
        auto g = f.block<Ghost>("Ghost");
        // The fade-in has to be over first, so that an alpha of 1 at the end shows that the hit
        // started no fade.
        f.runMs(400);
        if (warned)
            g->warning();
        else
            g->advancing = true;
        f.heard.clear();
        f.touch("ball", *g, 1);
        // The hit still costs one of the three; only the reaction to it is left out.
        EXPECT_EQ(g->hitsLeft(), 2);
        EXPECT_FALSE(heardAGhost(f));
        EXPECT_FALSE(g->fadingOut());
        f.run(6);
        EXPECT_DOUBLE_EQ(g->alpha, 1);
        EXPECT_DOUBLE_EQ(g->y, 200);
        EXPECT_LE(std::abs(g->x - 160), 1.0);
    }
}

TEST(GhostTest, AGhostThatFindsNoCellComesBackWhereItWas) {
    for (bool warnedMeanwhile : {false, true}) {
        SCOPED_TRACE(warnedMeanwhile ? "warned during its fade" : "plain");
        MonsterField f;
        // No grid answers: nobody places it.
        auto g = f.block<Ghost>("Ghost");
        f.runMs(400);
        f.touch("ball", *g, 1);
        if (warnedMeanwhile) {
            // The warning comes 100 ms into the fade, so it has to outlast the rest of the fade
            // and the failed search for a cell.
            f.runMs(100);
            g->warning();
        }
        f.runMs(450);
        EXPECT_EQ(f.count("block", "findEmpty"), 1u);
        EXPECT_TRUE(g->isVisible);
        EXPECT_TRUE(g->alive());
        EXPECT_NEAR(g->x, 160, 1.0);
        EXPECT_DOUBLE_EQ(g->y, 200);
        EXPECT_EQ(g->hitsLeft(), 2);
        f.runMs(400);
        EXPECT_DOUBLE_EQ(g->alpha, 1);
        EXPECT_TRUE(g->body()->isActive());
        EXPECT_TRUE(g->listening()) << "a ball can hit it again";
        if (!warnedMeanwhile) {
            f.touch("ball", *g, 1);
            EXPECT_EQ(g->hitsLeft(), 1);
        } else {
            EXPECT_TRUE(g->warned);
            EXPECT_GT(g->shakeLeft(), 0) << "it warns again";
            // The shake has to run out in these 320 frames and end in a fall, which is reported as
            // a penalty.
            f.run(320);
            ASSERT_EQ(f.deaths().size(), 1u);
            EXPECT_EQ(f.deaths()[0].text("type"), "penalty");
        }
    }
}

TEST(GhostTest, AGhostThatDiesInItsFirst100msGetsNoBodyBack) {
    for (const char* death : {"explode", "burn", "acidify"}) {
        SCOPED_TRACE(death);
        MonsterField f;
        auto g = f.block<Ghost>("Ghost");
        // One frame is about 33 ms, so each death begins before the body is due at 100 ms. The 200
        // ms further down pass that moment, and the body must stay off.
        f.run();
        if (std::string(death) == "explode") g->explode();
        if (std::string(death) == "burn") g->burn();
        if (std::string(death) == "acidify") g->acidify();
        f.runMs(200);
        EXPECT_FALSE(g->body()->isActive());
        EXPECT_FALSE(g->listening());
    }
}

TEST(GhostTest, AParkedGhostPlacedAgainStartsWithThreeHits) {
    MonsterField f;
    auto g = f.block<Ghost>("Ghost");
    f.runMs(150);
    f.touch("ball", *g, 1);
    ASSERT_EQ(g->hitsLeft(), 2);
    // The ghost is killed while it still fades from the hit, so fade, damage and touch are all
    // left half done for the next placing to clear.
    g->explode();
    f.runMs(400);
    ASSERT_TRUE(g->sleeping());
    g->place(100, 100);
    EXPECT_EQ(g->hitsLeft(), 3);
    EXPECT_FALSE(g->touched);
    // A placed ghost starts invisible and fades in, whatever alpha its last life ended with.
    EXPECT_DOUBLE_EQ(g->alpha, 0);
    f.runMs(350);
    EXPECT_DOUBLE_EQ(g->alpha, 1);
}

}  // namespace
}  // namespace iq
