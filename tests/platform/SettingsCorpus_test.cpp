// Every input of the settings reader's fuzz corpus reads without harm, as the shipped file and
// as the player's override, and never hides the shipped values behind a broken override.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.hpp"
#include "platform/Settings.hpp"

namespace iq::platform {
namespace {

TEST(SettingsCorpus, EveryInputReadsWithoutHarm) {
    const std::filesystem::path dir =
        std::filesystem::path(IQ_SOURCE_DIR) / "fuzz/corpus/settings";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        auto text = Files::readFile(entry.path(), Settings::MAX_BYTES);
        ASSERT_TRUE(text);
        Settings over(R"({"site": "https://base.example", "keep": 1})", *text);
        EXPECT_EQ(over.number("keep"), 1);
        Settings base(*text, "");
        (void)base.keys("");
        ++seen;
    }
    EXPECT_GT(seen, 0) << "no corpus in " << dir;
}

}  // namespace
}  // namespace iq::platform
