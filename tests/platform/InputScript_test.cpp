/*
 * Feeds short scripts of frame-stamped input to parseInputScript and readInputScript and checks
 * the result, which is either a list of events or an empty list with an error naming the source
 * and line. The last test carries a parsed list on through scheduleInputScript into a harness
 * engine and logs what the listeners hear and at which frame. Parsing needs no engine at all; the
 * schedule is set before the first frame is stepped.
 */
#include "platform/InputScript.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.hpp"
#include "support/Harness.hpp"

namespace iq::platform {
namespace {

// Around six real events the text holds what the parser must step over: a comment line, a blank
// line, leading spaces, a tab, a trailing comment and a carriage return. The last event has no
// newline after it and must still count.
TEST(InputScript, ReadsTouchesKeysAndApplicationEvents) {
    auto s = parseInputScript(
        "# a tap and a back press\n"
        "\n"
        "3 touch began 160 240.5\n"
        "  4\ttouch ended 161 -2   # off the top\r\n"
        "10 key back\n"
        "12 app suspend\n"
        "13 app resume\n"
        "20 app exit",
        "tap.txt");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.events.size(), 6u);
    EXPECT_EQ(s.events[0].frame, 3);
    EXPECT_EQ(s.events[0].kind, ScriptedInput::Kind::Touch);
    EXPECT_EQ(s.events[0].phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(s.events[0].y, 240.5);
    EXPECT_EQ(s.events[0].line, 3);
    EXPECT_EQ(s.events[1].phase, TouchPhase::Ended);
    // A point slightly above the screen is accepted; the table in the next test shows y refused
    // only outside -480 to 960.
    EXPECT_DOUBLE_EQ(s.events[1].y, -2);
    EXPECT_EQ(s.events[2].keyName, "back");
    EXPECT_EQ(s.events[3].life, Lifecycle::Suspend);
    EXPECT_EQ(s.events[5].life, Lifecycle::Exit);
    EXPECT_EQ(s.events[5].frame, 20);
}

TEST(InputScript, MalformedLineIsNamedWithItsNumber) {
    struct Case {
        const char* line;
        const char* mentions;
    };
    // The \x9b literal is split in two because a hex escape swallows every hex digit after it, and
    // the 3 and 1 would otherwise join it.
    const Case cases[] = {
        {"x touch began 1 2", "frame 'x'"},
        {"-1 key back", "frame '-1'"},
        {"5", "kind"},
        {"5 swipe 1 2", "unknown event kind 'swipe'"},
        {"5 touch tap 1 2", "unknown touch phase 'tap'"},
        {"5 touch began 1", "<frame> touch <phase> <x> <y>"},
        {"5 touch began 1 2 3", "<frame> touch <phase> <x> <y>"},
        {"5 touch began 1 y", "not two numbers"},
        {"5 touch began nan 2", "not two numbers"},
        // a line from there reached the physics engine's assertion
        {"5 touch began 1e308 2", "lies off the screen"},
        {"5 touch moved 160 -480.5", "lies off the screen (x from -320 to 640, y from -480 to 960)"},
        {"5 key", "<frame> key <name>"},
        {"5 app start", "unknown application event 'start'"},
        {"5 app", "<frame> app <event>"},
        // the file's bytes are shown escaped, never sent to the terminal as they are
        {"5 \x1b]0;owned\x07 1 2", "unknown event kind '\\x1b]0;owned\\x07'"},
        {"\x9b" "31m touch began 1 2", "frame '\\x9b31m'"},
    };
    for (const Case& c : cases) {
        auto s = parseInputScript(std::string("1 key back\n# fine so far\n") + c.line, "in.txt");
        EXPECT_FALSE(s.ok()) << c.line;
        EXPECT_TRUE(s.events.empty());
        // rfind from position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(s.error.rfind("in.txt:3: ", 0), 0u) << s.error;
        EXPECT_NE(s.error.find(c.mentions), std::string::npos) << s.error;
        EXPECT_EQ(s.error.find_first_of("\x1b\x07\x9b"), std::string::npos);
    }
}

TEST(InputScript, FilesThatCannotBeReadAreErrors) {
    test::TempDir dir;
    struct Case {
        std::filesystem::path file;
        const char* mentions;
    };
    const Case cases[] = {
        {dir.path(), "is a folder"},  // read as an empty script before
        {"/dev/zero", "larger than 4096 bytes"},
        {dir.path() / "missing.txt", "does not exist"},
    };
    for (const Case& c : cases) {
        InputScript s = readInputScript(c.file, 4096);
        EXPECT_FALSE(s.ok()) << c.file;
        EXPECT_NE(s.error.find(c.mentions), std::string::npos) << s.error;
    }
    const auto name = dir.path() / "tap\x1b[2J.txt";
    ASSERT_TRUE(Files::writeFileAtomic(name, "1 touch began 1 2\n2 poke\n"));
    InputScript s = readInputScript(name, 4096);
    EXPECT_NE(s.error.find("tap\\x1b[2J.txt:2:"), std::string::npos) << s.error;
}

TEST(InputScript, EventsArriveAtTheirFrames) {
    test::Harness h;
    std::vector<std::string> log;
    // The frame is read when a listener runs, so the log shows the time of delivery and not the
    // time written in the script.
    auto frame = [&] { return std::to_string(h.engine().clock().frame()); };
    h.input().addTouchListener([&](const TouchEvent& e) {
        log.push_back(frame() + " touch " + touchPhaseName(e.phase));
        return false;
    });
    h.input().addKeyListener([&](const KeyEvent& e) {
        log.push_back(frame() + " key " + e.keyName + " " + keyPhaseName(e.phase));
        return true;
    });
    h.input().addSystemListener(
        [&](const SystemEvent& e) { log.push_back(frame() + " " + e.name); });
    auto s = parseInputScript("2 touch began 1 1\n2 key back\n1 app suspend\n4 touch ended 1 1\n"
                              "5 app exit\n9 key back\n",
                              "in");
    ASSERT_TRUE(s.ok());
    scheduleInputScript(h.input(), s.events);
    // These steps go past frame 9, yet its key is absent from the log, because the exit at frame 5
    // ends delivery. The suspend at frame 1 is written after the frame 2 lines and is still heard
    // first.
    h.step(12);
    EXPECT_EQ(log, (std::vector<std::string>{"0 applicationStart", "1 applicationSuspend",
                                             "2 touch began", "2 key back down", "2 key back up",
                                             "4 touch ended", "5 applicationExit"}));
    EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
}  // namespace iq::platform
