// The termination flag belongs to the whole process, so the signal is raised in a child
// process of its own: the tests that run after this one in the same process never see it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "platform/Input.hpp"
#include "support/Harness.hpp"

namespace iq::platform {
namespace {

TEST(Signals, TerminationBecomesAnOrderlyExitAtTheNextFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {  // the engine goes before the exit, as it would at the end of a test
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
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace iq::platform
