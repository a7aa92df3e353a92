// Loading the episode modules from the resource folder: read once, kept, and a broken or
// missing layout file is an error that names it, also when it stops the start-up.
#include "model/Episodes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Boot.hpp"
#include "framework/core/AppError.hpp"
#include "framework/u.hpp"
#include "platform/Files.hpp"
#include "support/Harness.hpp"

namespace iq {
namespace {

namespace fs = std::filesystem;

const fs::path RESOURCES = IQ_RESOURCE_DIR;

// A resource folder like the build's, with its own layout files: everything else is linked.
struct ResourceCopy {
    test::TempDir dir{"inkquake-levels"};
    ResourceCopy() {
        for (const auto& entry : fs::directory_iterator(RESOURCES))
            if (entry.path().filename() != "levels")
                fs::create_symlink(entry.path(), dir.path() / entry.path().filename());
        fs::create_directories(dir.path() / "levels");
        for (int n = 0; n <= 4; ++n) fs::copy_file(RESOURCES / Episodes::fileName(n), path(n));
    }
    fs::path path(int n) const { return dir.path() / Episodes::fileName(n); }
    // Replaces the second entry of round 3 with a broken line.
    void breakRoundThree(int n) const {
        std::string text = *platform::Files::readFile(path(n));
        std::size_t at = text.find("\nround 3\n");
        at = text.find('\n', at + 9);  // end of entry 1
        std::size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, "Brown Brown Browm . . . .");
        ASSERT_TRUE(platform::Files::writeFileAtomic(path(n), text));
    }
};

std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.what();
    }
    return "";
}

TEST(Episodes, ReadsEachEpisodeOnceAndKeepsIt) {
    ResourceCopy copy;
    Episodes episodes(copy.dir.path());
    const EpisodeTable& first = episodes.episode(2);
    EXPECT_EQ(first.round(1).size(), 10u);
    // Kept for the run: a later change of the file is not read again.
    fs::remove(copy.path(2));
    fs::remove(copy.path(3));
    EXPECT_EQ(&episodes.episode(2), &first);
    EXPECT_NE(messageOf([&] { episodes.episode(3); }), "");
}

TEST(Episodes, ABrokenOrMissingFileIsAnErrorNamingIt) {
    ResourceCopy copy;
    copy.breakRoundThree(2);
    std::string said = messageOf([&] { Episodes::read(copy.dir.path(), 2); });
    EXPECT_NE(said.find("Episode2"), std::string::npos) << said;
    EXPECT_NE(said.find("levels/episode2.txt"), std::string::npos) << said;
    EXPECT_NE(said.find("round 3, entry 2"), std::string::npos) << said;
    EXPECT_NE(said.find("'Browm'"), std::string::npos) << said;

    fs::remove(copy.path(4));
    said = messageOf([&] { Episodes::read(copy.dir.path(), 4); });
    EXPECT_NE(said.find("cannot read the layout file"), std::string::npos) << said;
    EXPECT_NE(said.find("episode4.txt"), std::string::npos) << said;
}

TEST(Episodes, TheStartUpReadsEveryLayoutAndStopsOnABrokenOne) {
    {
        test::Harness h({.boot = true});
        auto* game = dynamic_cast<GameApplication*>(h.app());
        ASSERT_TRUE(game);
        EXPECT_TRUE(game->app().registry().has(Episodes::KEY));
        EXPECT_EQ(game->app().getOrMake<Episodes>().episode(4).round(8).size(), 17u);
    }

    ResourceCopy copy;
    copy.breakRoundThree(3);
    test::TempDir docs;
    platform::RunOptions run;
    run.headless = true;
    run.dataDir = docs.path();
    platform::EngineOptions eo = run.engineOptions();
    eo.resourceDir = copy.dir.path();
    platform::Engine engine(eo);
    std::string said = messageOf([&] { bootApplication(engine, run); });
    EXPECT_NE(said.find("episode3.txt"), std::string::npos) << said;
    EXPECT_NE(said.find("round 3, entry 2"), std::string::npos) << said;
}

}  // namespace
}  // namespace iq
