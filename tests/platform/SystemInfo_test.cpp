// SystemInfo: the default profile, replacing it for tests, and the virtual clock.
#include "platform/SystemInfo.hpp"

#include <gtest/gtest.h>

#include "platform/Clock.hpp"

using iq::platform::Clock;
using iq::platform::SystemInfo;
using iq::platform::SystemProfile;

// The version and model depend on the machine running the test, so they are only required to be
// non-empty.
TEST(SystemInfo, DefaultsDescribeThisMachine) {
    SystemInfo s(SystemProfile{});
    EXPECT_EQ(s.platformName(), "Linux");
    EXPECT_EQ(s.environment(), "device");
    EXPECT_FALSE(s.simulator());
    EXPECT_FALSE(s.platformVersion().empty());
    EXPECT_FALSE(s.model().empty());
}

TEST(SystemInfo, AProfileCanPlayAnotherDevice) {
    SystemInfo s(SystemProfile{});
    // The fields are platform name, version, model and environment, in that order. The last one
    // decides simulator(): "device" gives false, "simulator" gives true.
    s.setProfile({"iPhone OS", "4.3", "iPad", "simulator"});
    EXPECT_EQ(s.platformName(), "iPhone OS");
    EXPECT_EQ(s.platformVersion(), "4.3");
    EXPECT_EQ(s.model(), "iPad");
    EXPECT_TRUE(s.simulator());
}

TEST(SystemInfo, ClockFollowsTheFrames) {
    Clock clock;
    // The clock is passed by address and declared first, so it outlives the object that reads it.
    SystemInfo s(SystemProfile{}, &clock);
    EXPECT_EQ(s.nowMs(), 0);
    for (int i = 0; i < 3; ++i) clock.advanceFrame();
    EXPECT_DOUBLE_EQ(s.nowMs(), 100.0);  // three frames are exactly 100 ms
}

// Each switch is set to the opposite of its starting value or to true, then read back.
TEST(SystemInfo, SwitchesAreRecorded) {
    SystemInfo s(SystemProfile{});
    EXPECT_TRUE(s.idleTimer());
    s.setIdleTimer(false);
    s.setStatusBarHidden(true);
    EXPECT_FALSE(s.idleTimer());
    EXPECT_TRUE(s.statusBarHidden());
}
