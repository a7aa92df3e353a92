// The size a window opens at: the largest of 2x, 1.5x and 1x the content that fits.
#include "platform/WindowSize.hpp"

#include <gtest/gtest.h>

#include "platform/CommandLine.hpp"

namespace iq::platform {
namespace {

TEST(WindowSize, TheLargestScaleThatFitsTheUsableArea) {
    struct Case {
        int usableW, usableH, w, h;
    };
    const Case cases[] = {
        {1920, 1040, 640, 960},  // a full HD desktop with a panel
        {1920, 959, 480, 720},   // one pixel short of 2x in height
        {639, 2000, 480, 720},   // one short in width
        {1366, 728, 480, 720},   // a laptop
        {800, 560, 320, 480},    // too small for 1.5x
        {300, 400, 320, 480},    // too small even for 1x: 1x, resizable
        {0, 0, 320, 480},
    };
    for (const auto& c : cases) {
        const WindowSize s = fittingWindowSize(c.usableW, c.usableH);
        EXPECT_EQ(s.width, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(s.height, c.h) << c.usableW << "x" << c.usableH;
    }
}

TEST(WindowSize, AWindowFitsTheDesktopUnlessASizeIsGiven) {
    EXPECT_TRUE(parseCommandLine({}).options.engineOptions().fitWindowToDesktop);
    EXPECT_FALSE(parseCommandLine({"--size", "400x600"}).options.engineOptions().fitWindowToDesktop);
    EXPECT_FALSE(parseCommandLine({"--headless"}).options.engineOptions().fitWindowToDesktop);
}

}  // namespace
}  // namespace iq::platform
