// A save cut short by a hard kill leaves either the old or the new "data.txt", never a mix:
// a child process saves in a loop and is killed at random moments, many times.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "AppFixture.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/DataFile.hpp"
#include "platform/Files.hpp"

namespace iq {
namespace {

constexpr int KEYS = 200;  // enough text for a write to span several blocks

platform::EngineOptions engineOn(const std::filesystem::path& dir) {
    platform::EngineOptions eo;
    eo.headless = true;
    eo.dataDir = dir;
    eo.resourceDir = dir;
    return eo;
}

AppOptions quietApp() {
    AppOptions ao;
    ao.console = [](const std::string&) {};
    return ao;
}

// Every key of a version holds the same number, so a mixture of two versions shows.
[[noreturn]] void saveForever(const std::filesystem::path& dir, int readyFd) {
    platform::Engine engine(engineOn(dir));
    App app(engine, quietApp());
    auto defaults = Table::make();
    for (int k = 0; k < KEYS; ++k) defaults->set("key" + std::to_string(k), 0);
    app.data().setDefaults(defaults);
    Data& data = app.data();
    data.applyDefaults();
    bool told = false;
    for (int version = 1;; ++version) {
        for (int k = 0; k < KEYS; ++k) data.set("key" + std::to_string(k), version, true);
        data.save();
        if (!told) {
            char c = 1;
            if (::write(readyFd, &c, 1) != 1) ::_exit(3);
            told = true;
        }
    }
}

// The version the file holds, or -1 when it is not one whole version.
int versionOf(const std::string& text) {
    TablePtr t = datafile::read(text);
    if (t->size() != static_cast<std::size_t>(KEYS)) return -1;
    const Value first = t->get("key0");
    for (int k = 1; k < KEYS; ++k)
        if (!(t->get("key" + std::to_string(k)) == first)) return -1;
    return static_cast<int>(first.asNumber(-1));
}

TEST(SaveKill, FileIsAlwaysOneWholeVersion) {
    const auto dir = testing::makeTempDir("savekill");
    ASSERT_FALSE(dir.empty());
    std::mt19937 gen(20261227);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int previous = 0;
    int rounds = 0, changed = 0;
    for (; rounds < 200; ++rounds) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveForever(dir, fds[1]);
        }
        ::close(fds[1]);
        char c = 0;
        ASSERT_EQ(::read(fds[0], &c, 1), 1) << "the child never saved";
        ::close(fds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(gen)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";

        auto text = platform::Files::readFile(dir / "data.txt");
        ASSERT_TRUE(text) << "round " << rounds;
        const int v = versionOf(*text);
        ASSERT_GE(v, 1) << "round " << rounds << ": a mixture or a cut file";
        if (v != previous) ++changed;
        previous = v;
    }
    // the kills did land in the middle of saving, not only between runs
    EXPECT_GT(changed, 0);

    // The next start loads the store and clears what the killed saves left beside it.
    {
        platform::Engine engine(engineOn(dir));
        App app(engine, quietApp());
        app.data().load();
        EXPECT_EQ(app.data().get("key0").asNumber(), previous);
    }
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".data.txt.", 0) == 0) ++leftovers;
    EXPECT_EQ(leftovers, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace iq
