// Every input of the layout reader's fuzz corpus, and every shipped layout file, keeps the
// reader's promises (the fuzz target's check).
#include <gtest/gtest.h>

#include <filesystem>

#include "model/LevelFile.hpp"
#include "platform/Files.hpp"

namespace iq {
namespace {

TEST(LevelCorpus, EveryInputKeepsTheReadersPromises) {
    const std::filesystem::path source = IQ_SOURCE_DIR;
    int seen = 0;
    for (const auto& dir : {source / "fuzz/corpus/levels", source / "assets/levels"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            auto text = platform::Files::readFile(entry.path());
            ASSERT_TRUE(text) << entry.path();
            std::string why;
            EXPECT_TRUE(checkLevelFileReading(*text, &why))
                << entry.path().filename() << ": " << why;
            ++seen;
        }
    }
    EXPECT_GT(seen, 5) << "no corpus";
}

}  // namespace
}  // namespace iq
