/*
 * Turns lists of arguments into run options and checks the values or the error message that come
 * back. The tests go through one small parse helper, and the result carries the options, an error
 * text and a help flag. Good lines are checked field by field, including the hand-over to the
 * engine's options. Bad lines run as a table that pairs the arguments with a fragment the message
 * must contain.
 */
#include "platform/CommandLine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iq::platform {
namespace {

// The arguments begin with the first option; no program name stands in front. Taking a vector lets
// the tests write a line as a braced list.
ParsedCommandLine parse(std::vector<std::string> args) { return parseCommandLine(args); }

TEST(CommandLine, ReadsEveryOption) {
    // Mixes the two spellings, a value in the next argument and one after an equals sign. A
    // repeated --capture adds to the list instead of replacing it, and frame 89 is the last one
    // allowed with 90 frames.
    auto r = parse({"--headless", "--frames", "90", "--seed=7", "--data-dir", "/tmp/d",
                    "--size", "640x960", "--input", "in.txt", "--capture", "5:a.png",
                    "--capture=89:b.PNG", "--events", "ev.txt", "--scene", "title", "--dev"});
    ASSERT_TRUE(r.ok()) << r.error;
    const RunOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.inputFile, "in.txt");
    ASSERT_EQ(o.captures.size(), 2u);
    EXPECT_EQ(o.captures[0].frame, 5);
    EXPECT_EQ(o.captures[1].file, "b.PNG");
    EXPECT_EQ(o.eventsFile, "ev.txt");
    EXPECT_EQ(o.scene, "title");
    EXPECT_TRUE(o.dev);

    EngineOptions e = o.engineOptions();
    EXPECT_TRUE(e.headless);
    EXPECT_EQ(e.seed, 7u);
    EXPECT_EQ(e.width, 640);
    EXPECT_EQ(e.dataDir, "/tmp/d");
}

TEST(CommandLine, DefaultsWithNothingGiven) {
    auto r = parse({});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.options.headless);
    // Frames and seed stay unset when not given, so a caller can tell that apart from a given 0.
    EXPECT_FALSE(r.options.frames);
    EXPECT_FALSE(r.options.seed);
    EXPECT_EQ(r.options.width, 320);
    EXPECT_EQ(r.options.height, 480);
    EXPECT_FALSE(r.help);
    EXPECT_TRUE(parse({"--help"}).help);
}

TEST(CommandLine, BadLinesGetAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Several rows sit just outside a limit: ten frames are numbered 0 to 9, so a capture at 10 is
    // one too late, and --play refuses episode 5 and rounds 0 and 10.
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"level3"}, "unexpected argument 'level3'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "ten"}, "'ten'"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--size", "320"}, "--size"},
        {{"--size", "0x480"}, "--size"},
        {{"--size", "320x99999"}, "--size"},
        {{"--capture", "12"}, "FRAME:FILE.png"},
        {{"--capture", "x:a.png"}, "FRAME:FILE.png"},
        {{"--capture", "3:a.jpg"}, "FRAME:FILE.png"},
        {{"--frames", "10", "--capture", "10:a.png"}, "frames 0 to 9"},
        {{"--headless=yes"}, "takes no value"},
        {{"--scene="}, "--scene"},
        {{"--play", "1"}, "EPISODE:ROUND"},
        {{"--play", "5:1"}, "EPISODE:ROUND"},
        {{"--play", "1:0"}, "EPISODE:ROUND"},
        {{"--play", "1:10"}, "EPISODE:ROUND"},
        {{"--play", "-1:2"}, "EPISODE:ROUND"},
        {{"--play", "1:2", "--scene", "title"}, "cannot go together"},
        {{"--autopilot=1"}, "takes no value"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST(CommandLine, PlayStartsAnEpisodeRoundAndTheAutopilotIsAFlag) {
    // Together with 4:1 below, this takes the ends of both ranges: episodes count from 0 to 4,
    // rounds from 1 to 9.
    auto r = parse({"--play", "0:9", "--autopilot"});
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_TRUE(r.options.play);
    EXPECT_EQ(r.options.play->episode, 0);
    EXPECT_EQ(r.options.play->round, 9);
    EXPECT_TRUE(r.options.autopilot);
    auto d = parse({"--play=4:1"});
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.options.play->episode, 4);
    EXPECT_FALSE(d.options.autopilot);
    EXPECT_FALSE(parse({}).options.play);
}

TEST(CommandLine, UsageNamesEveryOption) {
    std::string u = usageLine();
    // A new option has to be added to this list by hand to be covered.
    for (const char* o : {"--headless", "--frames", "--seed", "--data-dir", "--size", "--input",
                          "--capture", "--events", "--scene", "--dev", "--play", "--autopilot"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
}

}  // namespace
}  // namespace iq::platform
