/*
 * Checks the format of logged events and how a failure to open or write the file reaches the
 * caller. A default-constructed log is read back through text() and lines(), while one from open()
 * writes to a path and finish() says whether its lines arrived.
 */
#include "platform/EventLog.hpp"

#include <gtest/gtest.h>

#include "platform/Files.hpp"
#include "support/Harness.hpp"

namespace iq::platform {
namespace {

TEST(EventLog, OneLinePerEventWithDashesForMissingParts) {
    EventLog log;
    log.write(0, "game", "startRound", "", "");
    log.write(12, "inventory", "", "lives", "value=removed quantity=9");
    log.write(13, "block", "dead", "Green", "text=two\nlines");
    // An empty third or fourth argument becomes a dash, an empty last one adds nothing, and a line
    // break inside a value is escaped so that one event stays one line.
    EXPECT_EQ(log.text(),
              "0 game startRound -\n"
              "12 inventory - lives value=removed quantity=9\n"
              "13 block dead Green text=two\\nlines\n");
    EXPECT_EQ(log.lines(), 3u);
}

TEST(EventLog, WritesToItsFile) {
    test::TempDir dir;
    auto path = dir.path() / "events.txt";
    std::string error;
    {
        auto log = EventLog::open(path, &error);
        ASSERT_TRUE(log) << error;
        log->write(1, "data", "load", "", "");
        log->flush();
    }
    // The inner scope has destroyed the log by now, so the file is read after its writer is gone.
    EXPECT_EQ(Files::readFile(path).value_or(""), "1 data load -\n");
}

TEST(EventLog, LinesThatNeverReachTheDiskAreReported) {
    std::string error;
    auto log = EventLog::open("/dev/full", &error);  // opens, but every write fails
    ASSERT_TRUE(log) << error;
    for (int i = 0; i < 3; ++i) log->write(i, "data", "save", "", "");
    EXPECT_FALSE(log->finish(&error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;

    EventLog memory;
    memory.write(1, "data", "load", "", "");
    // With no file behind it there is nothing to lose, so finish() succeeds.
    EXPECT_TRUE(memory.finish(&error));
}

TEST(EventLog, UnwritablePlaceIsReported) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(EventLog::open(dir.path() / "no-such-folder" / "e.txt", &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos);
}

}  // namespace
}  // namespace iq::platform
