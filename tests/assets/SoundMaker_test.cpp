// The sound maker's own rules: note names, patterns, recipe expansion and loop rendering.
// The maker is a build tool with no library of its own, so its sources are compiled in here.
#include <gtest/gtest.h>

#include "../../tools/sound/Dsp.cpp"
#include "../../tools/sound/Layer.cpp"
#include "../../tools/sound/Recipe.cpp"
#include "../../tools/sound/Render.cpp"
#include "../../tools/sound/Score.cpp"

#include <cmath>
#include <stdexcept>

using namespace iq::sound;
using nlohmann::json;

// Pitches are checked by semitone distance from A4: C#5 lies 4 above, so 440 * 2^(4/12) gives
// about 554.37, and Bb3 lies 11 below.
TEST(SoundMaker, NoteNamesGiveEqualTemperedPitches) {
    const struct {
        const char* name;
        double hz;
    } cases[] = {{"A4", 440.0},     {"C4", 261.6256}, {"C#5", 554.3653},
                 {"Bb3", 233.0819}, {"E6", 1318.510}, {"G2", 97.99886}};
    for (const auto& c : cases) EXPECT_NEAR(noteFrequency(c.name), c.hz, 0.01) << c.name;
    // In order: nothing at all, a letter outside A to G, no octave, a sharp without an octave, an
    // unknown accidental, and text left over after a valid name.
    for (const char* bad : {"", "H4", "C", "C#", "Cx4", "C4x"}) {
        EXPECT_THROW(noteFrequency(bad), std::invalid_argument) << bad;
    }
}

TEST(SoundMaker, PatternsHoldRestAndStackNotes) {
    const double step = 0.1;
    const auto events = parsePattern("C4 - - . | C4+E4 x X -", step);
    // Steps run C4 0, holds 1 and 2, rest 3, chord 4, x 5, X 6, hold 7. Holds and rests add no
    // event and the chord adds two, which leaves five. The assert stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_NEAR(events[0].gate, 0.3, 1e-9);   // held over two "-"
    EXPECT_NEAR(events[1].start, 0.4, 1e-9);  // the rest takes a step, the bar line none
    EXPECT_NEAR(events[2].start, 0.4, 1e-9);  // a chord starts together
    EXPECT_NEAR(events[3].velocity, 0.7, 1e-9);
    EXPECT_NEAR(events[4].velocity, 1.0, 1e-9);
    EXPECT_NEAR(events[4].gate, 0.2, 1e-9);  // a held hit
    // A hit has no pitch, which is stored as frequency 0.
    EXPECT_EQ(events[3].freq, 0.0);
    // Steps measure time, not events: a chord counts once, while holds and rests count too.
    EXPECT_EQ(patternSteps("C4 - - . | C4+E4 x X -"), 8);
    const auto swung = parsePattern("C4 D4 E4 F4", step, 0.25);  // every second step is late
    ASSERT_EQ(swung.size(), 4u);
    // Swing is a fraction of a step: 0.1 + 0.25 * 0.1 = 0.125. The third note is back at 0.2, so
    // the delay does not add up.
    EXPECT_NEAR(swung[1].start, 0.125, 1e-9);
    EXPECT_NEAR(swung[2].start, 0.2, 1e-9);
}

TEST(SoundMaker, RecipesExpandIntoNamedAndNumberedVariants) {
    const json doc = json::parse(R"({"sounds": [
        {"out": "sfx/hit{n}.mp3", "from": 2, "to": 4, "transpose": {"each": [0, 12]},
         "layers": [{"wave": "sine", "freq": 440}]},
        {"out": "sfx/{name}Burn.mp3", "names": ["red", "uno"],
         "layers": [{"wave": "noise", "dur": {"each": [0.1, 0.3]}}]}
    ]})");
    const auto sounds = parseRecipes(doc, "test");
    // Three numbers from 2 to 4 plus two names, in document order.
    ASSERT_EQ(sounds.size(), 5u);
    EXPECT_EQ(sounds[0].out, "sfx/hit2.mp3");
    EXPECT_EQ(sounds[2].out, "sfx/hit4.mp3");
    EXPECT_NEAR(sounds[0].layers[0].freq.at(0), 440.0, 1e-9);
    EXPECT_NEAR(sounds[1].layers[0].freq.at(0), 880.0, 1e-9);
    EXPECT_NEAR(sounds[2].layers[0].freq.at(0), 440.0, 1e-9);  // the list wraps round
    EXPECT_EQ(sounds[3].out, "sfx/redBurn.mp3");
    // The "each" index restarts with every recipe: "uno" is second in its own list and gets 0.3,
    // where a count over all five sounds would wrap to 0.1.
    EXPECT_NEAR(sounds[4].layers[0].dur, 0.3, 1e-9);
    EXPECT_FALSE(sounds[0].stereo);
}

TEST(SoundMaker, BrokenRecipesAreRefusedWithTheirName) {
    const char* broken[] = {
        R"({"sounds": [{"out": "../escape.mp3", "layers": [{"wave": "sine"}]}]})",
        R"({"sounds": [{"out": "/abs.mp3", "layers": [{"wave": "sine"}]}]})",
        R"({"sounds": [{"out": "sfx/a.wav", "layers": [{"wave": "sine"}]}]})",
        R"({"sounds": [{"out": "sfx/a.mp3", "layers": [{"wave": "buzz"}]}]})",
        R"({"sounds": [{"out": "sfx/a.mp3", "layers": [{"env": [0.1, 0.1]}]}]})",
        R"({"sounds": [{"out": "sfx/a.mp3", "layers": [{"dur": 1e9}]}]})",
        R"({"sounds": [{"out": "sfx/a.mp3", "layers": [{"gian": 0.5}]}]})",
        R"({"sounds": [{"out": "sfx/a.mp3", "layers": [{"dur": "long"}]}]})",
        R"({"sounds": [{"out": "sfx/a.mp3", "babble": {"contour": "wobbly"}}]})",
        R"({"sounds": [{"out": "sfx/a.mp3"}]})",
        R"({"sounds": [{"out": "sfx/a{n}.mp3", "from": 3, "to": 1, "layers": [{}]}]})",
        R"({"sounds": [{"out": "m.mp3", "song": {"tempo": 120, "bars": 1,
            "instruments": {"i": {"wave": "sine"}}, "patterns": {"p": "C4 . ."},
            "tracks": [{"inst": "i", "play": "p"}]}}]})",
        R"({"sounds": [{"out": "m.mp3", "song": {"tempo": 120, "steps": 1, "bars": 1,
            "instruments": {"i": {"wave": "sine"}}, "patterns": {"p": "C4 . . ."},
            "tracks": [{"inst": "nobody", "play": "p"}]}}]})",
    };
    for (const char* text : broken) {
        try {
            // Only invalid_argument counts as a refusal. A JSON syntax error has another type and
            // would escape the catch, so a typo in these texts cannot pass as a rejected recipe.
            parseRecipes(json::parse(text), "bad.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
}

TEST(SoundMaker, SongsRenderToExactlyTheirBarsAndJoinSmoothly) {
    // One long note that rings past the end of the bar: its tail must reappear at the start.
    const json doc = json::parse(R"({"sounds": [{"out": "loop.mp3", "song": {
        "tempo": 120, "steps": 4, "beats": 4, "bars": 1,
        "instruments": {"pad": {"wave": "sine", "env": [0.01, 0.1, 0.8, 0.5]}},
        "patterns": {"p": ". . . . . . . . . . . . A4 - - -"},
        "tracks": [{"inst": "pad", "play": "p"}]}}]})");
    const auto sounds = parseRecipes(doc, "test");
    ASSERT_EQ(sounds.size(), 1u);
    // The bar has 16 steps of 0.125 s, so the note starts at 1.5 s and is held right up to 2 s;
    // its whole release falls beyond the end.
    const Pcm pcm = render(sounds[0]);
    EXPECT_TRUE(pcm.stereo);
    ASSERT_EQ(pcm.frames(), 88200u);  // one bar of 4 beats at 120 bpm, 2 s
    // Frame 200 is about 4.5 ms in, where the pattern itself rests, so sound here can only be the
    // wrapped tail.
    EXPECT_GT(std::fabs(pcm.left[200]), 0.01f) << "the release of the last note is missing";
    // These two frames are neighbours when the loop repeats. A full-scale 440 Hz sine moves at
    // most 2 * pi * 440 / 44100, about 0.063, per frame, so 0.08 allows the wave's own slope but
    // not a jump.
    EXPECT_LT(std::fabs(pcm.left.front() - pcm.left.back()), 0.08f) << "a click at the loop";
}

TEST(SoundMaker, RenderingIsNormalisedAndRepeatable) {
    const json doc = json::parse(R"({"sounds": [{"out": "sfx/v{n}.mp3", "from": 1, "to": 2,
        "peak": 0.5, "babble": {"pitch": 300, "syllables": [3, 3]}}]})");
    const auto sounds = parseRecipes(doc, "test");
    const Pcm a = render(sounds[0]);
    // Parsed afresh as well, so the exact match below covers both parsing and rendering.
    const Pcm again = render(parseRecipes(doc, "test")[0]);
    const Pcm b = render(sounds[1]);
    float peak = 0.0f;
    for (float s : a.left) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-4f);
    EXPECT_EQ(a.left, again.left);
    EXPECT_EQ(a.left, a.right);  // effects are mono
    // Both variants share one recipe without an "each" list, so the difference has to come from
    // the maker's own variation per variant.
    EXPECT_NE(a.left, b.left) << "variants should not all sound the same";
}
