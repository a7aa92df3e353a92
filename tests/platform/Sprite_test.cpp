// Sprite sequences over the engine's virtual clock: which frame shows on which game frame,
// loop counts, bouncing, pause and resume, and the loop and end events.
#include "platform/Sprite.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"

namespace iq::platform {
namespace {

class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() : engine_(options()) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 10, 32, SDL_PIXELFORMAT_ARGB8888);
        // Frames of different widths so the bounds follow the frame shown.
        sheet_ = ImageSheet::fromTexture(engine_.renderer().textureFromSurface(s),
                                         {{0, 0, 10, 10}, {10, 0, 8, 10}, {20, 0, 6, 10},
                                          {30, 0, 4, 10}});
        SDL_FreeSurface(s);
    }
    static EngineOptions options() {
        EngineOptions o;
        o.headless = true;
        return o;
    }
    SpritePtr make(SpriteSequence q) {
        auto s = Sprite::make(sheet_, {q}, engine_.stage().sprites());
        s->addListener([this](const SpriteEvent& e) {
            events_.push_back({e.phase, engine_.clock().frame()});
        });
        return s;
    }
    // The sequence frame shown after each of n steps (starting with the one before any).
    std::vector<int> framesOver(Sprite& s, int n) {
        std::vector<int> out{s.currentFrame()};
        for (int i = 0; i < n; ++i) {
            engine_.step();
            out.push_back(s.currentFrame());
        }
        return out;
    }

    Engine engine_;
    ImageSheetPtr sheet_;
    struct Seen {
        SpritePhase phase;
        std::int64_t frame;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> events_;
};

SpriteSequence sequence(int count, double ms, int loops, LoopDirection dir) {
    SpriteSequence q;
    q.name = "run";
    q.start = 1;
    q.count = count;
    q.timeMs = ms;
    q.loopCount = loops;
    q.loopDirection = dir;
    return q;
}

TEST_F(SpriteTest, ForwardLoopsFollowTheClockAndEnd) {
    // 4 frames in 400 ms: each frame shows for exactly three game frames.
    auto s = make(sequence(4, 400, 2, LoopDirection::Forward));
    s->play();
    std::vector<int> expect;
    for (int k = 0; k <= 26; ++k) expect.push_back(k >= 24 ? 4 : (k / 3) % 4 + 1);
    EXPECT_EQ(framesOver(*s, 26), expect);
    EXPECT_FALSE(s->isPlaying());
    // The second pass began on game frame 12; the end came on frame 24.
    std::vector<Seen> want{{SpritePhase::Loop, 12}, {SpritePhase::Ended, 24}};
    EXPECT_EQ(events_, want);
}

TEST_F(SpriteTest, BounceTurnsWithoutRepeatingTheEndFrames) {
    auto s = make(sequence(4, 400, 2, LoopDirection::Bounce));
    s->play();
    std::vector<int> shown;
    auto all = framesOver(*s, 27);
    for (std::size_t k = 0; k < all.size(); k += 3) shown.push_back(all[k]);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 1, 1, 1}));
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1], (Seen{SpritePhase::Ended, 21}));

    events_.clear();
    auto endless = make(sequence(3, 300, 0, LoopDirection::Bounce));
    endless->play();
    std::vector<int> seq = framesOver(*endless, 11);
    std::vector<int> one;
    for (std::size_t k = 0; k < seq.size(); k += 3) one.push_back(seq[k]);
    EXPECT_EQ(one, (std::vector<int>{1, 2, 3, 2}));
    EXPECT_TRUE(endless->isPlaying());
}

TEST_F(SpriteTest, ExplicitFramesAtOneFramePerGameFrame) {
    SpriteSequence q;
    q.name = "blink";
    q.frames = {4, 2, 2, 1};
    auto s = make(q);
    s->play();
    std::vector<int> sheetFrames{s->sheetFrame()};
    for (int i = 0; i < 6; ++i) {
        engine_.step();
        sheetFrames.push_back(s->sheetFrame());
    }
    EXPECT_EQ(sheetFrames, (std::vector<int>{4, 2, 2, 1, 4, 2, 2}));
    // Bounds follow the frame shown: sheet frame 2 is 8 wide.
    EXPECT_DOUBLE_EQ(s->width(), 8);
}

TEST_F(SpriteTest, PauseHoldsTheFrameAndPlayResumesFromIt) {
    auto s = make(sequence(4, 400, 0, LoopDirection::Forward));
    s->play();
    for (int i = 0; i < 4; ++i) engine_.step();
    EXPECT_EQ(s->currentFrame(), 2);
    s->pause();
    for (int i = 0; i < 10; ++i) engine_.step();
    EXPECT_EQ(s->currentFrame(), 2);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    engine_.step();
    engine_.step();
    EXPECT_EQ(s->currentFrame(), 3);  // 4 + 2 frames into the sequence

    s->setFrame(4);
    EXPECT_EQ(s->currentFrame(), 4);
    for (int i = 0; i < 3; ++i) engine_.step();
    EXPECT_EQ(s->currentFrame(), 1);  // on to the next pass
    s->setFrame(99);                  // clamped to the last frame
    EXPECT_EQ(s->currentFrame(), 4);
}

TEST_F(SpriteTest, FinishedSequencePlaysAgainFromTheStart) {
    auto s = make(sequence(2, 100, 1, LoopDirection::Forward));
    s->play();
    for (int i = 0; i < 5; ++i) engine_.step();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->currentFrame(), 2);
    s->play();
    EXPECT_EQ(s->currentFrame(), 1);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(SpriteTest, SequencesSwitchByName) {
    SpriteSequence a = sequence(4, 400, 0, LoopDirection::Forward);
    SpriteSequence b;
    b.name = "tail";
    b.start = 3;
    b.count = 2;
    auto s = Sprite::make(sheet_, {a, b}, engine_.stage().sprites());
    EXPECT_EQ(s->sequence(), "run");
    s->setSequence("tail");
    EXPECT_EQ(s->sequence(), "tail");
    EXPECT_EQ(s->sheetFrame(), 3);
    EXPECT_FALSE(s->isPlaying());
    s->setSequence("nothing");
    EXPECT_EQ(s->sequence(), "tail");
}

TEST(SpriteLifetime, OutlivesItsEngine) {
    SpritePtr s;
    {
        EngineOptions o;
        o.headless = true;
        Engine e(o);
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        auto sheet = ImageSheet::fromTexture(e.renderer().textureFromSurface(surf),
                                             {{0, 0, 2, 4}, {2, 0, 2, 4}});
        SDL_FreeSurface(surf);
        s = Sprite::make(sheet, {}, e.stage().sprites());
        s->play();
        e.stage().root()->insert(s);
        e.step();
    }
    // The clock is gone: the sprite holds still and can still be asked and changed.
    int f = s->currentFrame();
    s->pause();
    s->play();
    EXPECT_EQ(s->currentFrame(), f);
    EXPECT_TRUE(s->removed());
}

}  // namespace
}  // namespace iq::platform
