// The same seed and input give the same event record, byte for byte: in-process and through
// the program's --events file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Files.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq;
namespace fs = std::filesystem;

// Each call builds a fresh harness and returns the log by value, so nothing carries over from one
// call to the next except through the code under test. The script mixes a tap, two keys and a
// suspend and resume pair, with frames between them, so that input and lifecycle handling both
// enter the record.
std::string play(std::uint64_t seed) {
    test::Harness h({.seed = seed, .boot = true});
    h.step(20);
    h.tap(160, 240);
    h.key("back");
    h.key("volumeUp");
    h.step(50);
    h.lifecycle(platform::Lifecycle::Suspend);
    h.step(3);
    h.lifecycle(platform::Lifecycle::Resume);
    h.step(40);
    return h.eventLog();
}

TEST(Determinism, SameSeedAndInputGiveTheSameRecord) {
    std::string first = play(7);
    // Two empty records would also compare equal, so the record must first be shown to hold
    // something.
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first.find("render ended com.scene.title"), std::string::npos) << first;
    EXPECT_EQ(first, play(7));
}

// The tag gives each run its own documents folder and event file, so the second run cannot start
// from what the first one saved. An unreadable event file comes back as an empty string, which the
// content checks in the caller then reject.
std::string runProgram(const fs::path& dir, const std::string& tag, const fs::path& input) {
    fs::path events = dir / (tag + ".events");
    fs::path docs = dir / (tag + "-docs");
    std::string cmd = std::string("'") + IQ_EXECUTABLE + "' --headless --frames 120 --seed 5" +
                      " --data-dir '" + docs.string() + "' --input '" + input.string() +
                      "' --events '" + events.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return platform::Files::readFile(events).value_or("");
}

TEST(Determinism, TheProgramsEventFilesMatch) {
    test::TempDir dir;
    fs::path input = dir.path() / "input.txt";
    ASSERT_TRUE(platform::Files::writeFileAtomic(
        input, "10 touch began 100 100\n11 touch ended 100 100\n30 key back\n"
               "70 app suspend\n75 app resume\n"));
    std::string a = runProgram(dir.path(), "a", input);
    std::string b = runProgram(dir.path(), "b", input);
    // A record line starts with its frame number. The save at 70 falls on the frame for which the
    // input file schedules the suspend.
    EXPECT_NE(a.find("0 data load"), std::string::npos) << a;
    EXPECT_NE(a.find("60 render began com.scene.title"), std::string::npos) << a;
    EXPECT_NE(a.find("70 data save"), std::string::npos) << "saved on suspend: " << a;
    EXPECT_EQ(a, b);
}

}  // namespace
