// Every input of the store reader's fuzz corpus passes the fuzz target's check.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/DataFile.hpp"
#include "platform/Files.hpp"

namespace iq {
namespace {

TEST(StoreCorpus, EveryInputReadsAndRoundTrips) {
    const std::filesystem::path dir = std::filesystem::path(IQ_SOURCE_DIR) / "fuzz/corpus/store";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        auto text = platform::Files::readFile(entry.path());
        ASSERT_TRUE(text) << entry.path();
        std::string why;
        EXPECT_TRUE(datafile::checkRoundTrip(*text, &why))
            << entry.path().filename() << ": " << why;
        ++seen;
    }
    EXPECT_GT(seen, 0) << "no corpus in " << dir;
}

}  // namespace
}  // namespace iq
