// Kept apart: the termination flag belongs to the whole process.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/Input.hpp"
#include "support/Harness.hpp"

namespace iq::platform {
namespace {

TEST(Signals, TerminationBecomesAnOrderlyExitAtTheNextFrame) {
    test::Harness h;
    Input::installSignalHandlers();
    bool exitHeard = false;
    h.input().addSystemListener([&](const SystemEvent& e) {
        if (e.type == Lifecycle::Exit) exitHeard = true;
    });
    h.step();
    std::raise(SIGTERM);
    EXPECT_TRUE(Input::terminationRequested());
    EXPECT_FALSE(exitHeard);  // nothing happens inside the handler
    h.step();
    EXPECT_TRUE(exitHeard);
    EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
}  // namespace iq::platform
