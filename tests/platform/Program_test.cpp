// The program as a whole, run as a child process: exit codes, messages and captures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.hpp"
#include "support/Harness.hpp"

namespace {

namespace fs = std::filesystem;

// Drives the built game from the outside. A test makes a temporary folder, writes the input files
// it needs there, starts the game through the shell with runGame, and judges the run by its exit
// code, its stderr text and the files it leaves. Refused options, input and captures are expected
// to give code 2, a broken layout file 1 and a clean run 0. Runs in one folder share its docs
// folder, which lets a locked run be compared with a free one.
struct RunResult {
    int code;
    std::string err;
};

// Runs the game headless with a fresh documents folder; args are ours, never outside text.
RunResult runGame(const iq::test::TempDir& dir, const std::string& args,
                  const std::string& env = "") {
    // Later runs in the same folder reuse this file; the shell's 2> empties it first, so err holds
    // the latest run alone.
    fs::path err = dir.path() / "stderr.txt";
    // The shell reads this line: env stands before the program as NAME=value words and so must end
    // in a space, and args is split at blanks. Callers put their own paths in single quotes, and
    // no path may contain one.
    std::string cmd = env + "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                      IQ_EXECUTABLE + "' --data-dir '" + (dir.path() / "docs").string() + "' " +
                      args + " 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    // A child ended by a signal gives -1, or a code above 128 when the shell reports it, so a
    // crash can't pass for the 0, 1 or 2 the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            iq::platform::Files::readFile(err).value_or("")};
}

TEST(Program, BadOptionsExitWithCodeTwoAndTheUsage) {
    iq::test::TempDir dir;
    for (const char* args : {"--headless --frames", "--bogus", "--size 12"}) {
        RunResult r = runGame(dir, args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find("usage: inkquake"), std::string::npos) << r.err;
    }
}

TEST(Program, LinesThatReadWellButCannotBeDoneExitWithCodeTwo) {
    iq::test::TempDir dir;
    fs::create_directories(dir.path() / "folder.png");
    const std::string missing = (dir.path() / "no" / "such" / "folder").string();
    // A stroke from there, drawn in a round, aborted the game in the physics engine.
    const fs::path far = dir.path() / "far.txt";
    std::ofstream(far) << "# a stroke from far off\n40 touch began 1e308 300\n"
                          "41 touch moved 1e308 200\n42 touch ended 1e308 200\n";
    struct Case {
        std::string args, says;
    };
    // /dev/zero has no end, so only a size limit can stop the read; /dev/full opens for writing
    // but fails when data is written.
    const Case cases[] = {
        {"--headless --frames 2 --scene noSuchScene", "There is no scene named noSuchScene"},
        {"--headless --frames 2 --input '" + dir.path().string() + "'", "is a folder"},
        {"--headless --frames 2 --input /dev/zero", "larger than"},
        {"--headless --frames 60 --play 1:1 --input '" + far.string() + "'",
         "far.txt:2: the touch position '1e308 300' lies off the screen"},
        {"--headless --frames 2 --capture '1:" + missing + "/a.png'", "does not exist"},
        {"--headless --frames 2 --events /dev/full", "cannot write the event log '/dev/full'"},
        {"--headless --frames 3 --capture '1:" + (dir.path() / "folder.png").string() + "'",
         "cannot write the capture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = runGame(dir, c.args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "no"));  // no folder is made for a capture
}

TEST(Program, ACaptureNeverDrawnIsAnError) {
    iq::test::TempDir dir;
    fs::path in = dir.path() / "in.txt";
    // The run ends at frame 4 while the capture waits for frame 100, so it is still pending at the
    // exit.
    ASSERT_TRUE(iq::platform::Files::writeFileAtomic(in, "4 app exit\n"));
    RunResult r = runGame(dir, "--headless --input '" + in.string() + "' --capture '100:" +
                                   (dir.path() / "late.png").string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("never drawn"), std::string::npos) << r.err;
}

TEST(Program, ASecondGameOnTheDocumentsFolderSaysSoAndSavesNothing) {
    iq::test::TempDir dir;
    fs::create_directories(dir.path() / "docs");
    int fd = ::open((dir.path() / "docs").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so a game that opens the folder anew is
    // shut out even though it inherits this descriptor. LOCK_NB makes the test fail rather than
    // hang.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // the first game
    const fs::path png = dir.path() / "told.png";
    RunResult r = runGame(dir, "--headless --frames 3 --capture '2:" + png.string() + "'");
    ::close(fd);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("another game is using the documents folder"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "docs" / "data.txt"));
    // the player is told on screen too: an alert panel in the middle of the picture
    iq::test::Image img = iq::test::loadPng(png);
    ASSERT_EQ(img.width, 320);
    EXPECT_TRUE(iq::test::colorNear(img.average(36, 200, 10, 60), {255, 255, 255, 255}, 24));
    // Same folder, lock released: data.txt appearing now shows that the lock was what held back
    // the save above.
    r = runGame(dir, "--headless --frames 3");  // alone on it, the game saves again
    EXPECT_TRUE(fs::exists(dir.path() / "docs" / "data.txt")) << r.err;
}

TEST(Program, MalformedInputFileNamesTheLine) {
    iq::test::TempDir dir;
    fs::path in = dir.path() / "in.txt";
    ASSERT_TRUE(iq::platform::Files::writeFileAtomic(in, "1 touch began 3 4\n2 touch poke 1 1\n"));
    RunResult r = runGame(dir, "--headless --frames 5 --input '" + in.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("in.txt:2:"), std::string::npos) << r.err;
}

TEST(Program, ABrokenLayoutFileListsItsFaultsOneALine) {
    iq::test::TempDir dir;
    // The game's own resources, with one episode's layout file cut short in a round.
    const fs::path res = dir.path() / "res", built = iq::platform::Files::findResourceDir();
    fs::create_directories(res / "levels");
    for (const auto& e : fs::directory_iterator(built))
        if (e.path().filename() != "levels")
            fs::create_directory_symlink(e.path(), res / e.path().filename());
    // Copied, not linked, because the test rewrites episode1.txt and must leave the game's own
    // resources alone.
    for (const auto& e : fs::directory_iterator(built / "levels"))
        fs::copy_file(e.path(), res / "levels" / e.path().filename());
    auto text = iq::platform::Files::readFile(res / "levels/episode1.txt");
    ASSERT_TRUE(text);
    ASSERT_TRUE(
        iq::platform::Files::writeFileAtomic(res / "levels/episode1.txt", *text + "x\ny\n"));
    RunResult r = runGame(dir, "--headless --frames 5 --play 1:1",
                          "INKQUAKE_RESOURCES='" + res.string() + "' ");
    EXPECT_EQ(r.code, 1);
    // A line break escaped as a control byte would show up as the four characters \x0a. The search
    // below for a newline right before the path shows that a fault starts its own line.
    EXPECT_EQ(r.err.find("\\x0a"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("broken layout file\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\n" + (res / "levels/episode1.txt").string() + ": "), std::string::npos)
        << r.err;
}

TEST(Program, HeadlessRunTakesItsCaptures) {
    iq::test::TempDir dir;
    fs::path png = dir.path() / "frame3.png";
    fs::path in = dir.path() / "in.txt";
    ASSERT_TRUE(iq::platform::Files::writeFileAtomic(in, "# tap\n1 touch began 160 240\n"
                                                         "2 touch ended 160 240\n"));
    RunResult r = runGame(dir, "--headless --frames 5 --seed 3 --input '" + in.string() +
                             "' --capture '3:" + png.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    iq::test::Image img = iq::test::loadPng(png);
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 480);
}

TEST(Program, InputFileCanEndTheRun) {
    iq::test::TempDir dir;
    fs::path in = dir.path() / "in.txt";
    // With a capture still pending, this same input ends in code 2 (ACaptureNeverDrawnIsAnError);
    // here nothing is pending, so the exit is clean.
    ASSERT_TRUE(iq::platform::Files::writeFileAtomic(in, "4 app exit\n"));
    // No --frames: the run goes on until the exit event.
    RunResult r = runGame(dir, "--headless --input '" + in.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
