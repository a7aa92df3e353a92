// Alert queue: answers by number and key, dismissal, queueing and cancelling.
#include "platform/AlertQueue.hpp"

#include <gtest/gtest.h>

using iq::platform::Alert;
using iq::platform::AlertQueue;

// A row gets its own queue with one alert, so an answered case cannot affect the next. A row
// expecting -1 checks three things together: handleKey returns false, the callback has not run and
// the alert is still showing.
TEST(AlertQueue, KeysAndNumbersChooseButtons) {
    struct Case {
        const char* key;
        int buttons;
        int expected;  // -1: the key does nothing
    };
    const Case cases[] = {
        {"1", 2, 1},    {"2", 2, 2},  {"3", 2, -1}, {"3", 3, 3}, {"keypad 2", 3, 2},
        {"back", 1, 0}, {"4", 3, -1}, {"a", 3, -1}, {"", 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        AlertQueue q;
        std::vector<std::string> buttons{"Yes", "No", "Later"};
        // Cuts the three names to the row's count: with 2 only Yes and No remain, so key "3" does
        // nothing, while with 3 it answers 3.
        buttons.resize(static_cast<std::size_t>(c.buttons));
        int got = -1;
        q.show({"Exit", "", buttons}, [&](int n) { got = n; });
        EXPECT_EQ(q.handleKey(c.key), c.expected >= 0);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(q.active() == nullptr, c.expected >= 0);
    }
}

TEST(AlertQueue, AnswersGoToTheShownAlertThenTheNext) {
    AlertQueue q;
    std::vector<std::string> log;
    q.show({"first", "", {"Yes", "No"}},
           [&](int n) { log.push_back("first " + std::to_string(n)); });
    auto second =
        q.show({"second", "", {}}, [&](int n) { log.push_back("second " + std::to_string(n)); });
    q.show({"third", "", {"A"}}, [&](int n) { log.push_back("third " + std::to_string(n)); });
    EXPECT_EQ(q.active()->title, "first");
    EXPECT_FALSE(q.answer(3));  // no third button
    EXPECT_FALSE(q.answer(-1));
    EXPECT_TRUE(q.answer(2));
    EXPECT_EQ(q.active()->title, "second");
    EXPECT_EQ(q.active()->buttons, std::vector<std::string>{"OK"});  // none given: OK
    EXPECT_TRUE(q.cancel(second));                                   // never called back
    EXPECT_FALSE(q.cancel(second));
    // Cancelling second brought up third. The answer 0 is accepted although it names no button; it
    // is the same number the "back" key gives in the table above.
    EXPECT_TRUE(q.answer(0));
    EXPECT_FALSE(q.answer(1));  // nothing left
    EXPECT_EQ(log, (std::vector<std::string>{"first 2", "third 0"}));
}

TEST(AlertQueue, ACallbackMayShowTheNextAlert) {
    AlertQueue q;
    int answered = 0;
    // The callback calls show on the queue that is still busy delivering its answer, so the queue
    // must accept new alerts from inside a callback and show them once the answered one is gone.
    q.show({"Are you sure?", "Progress lost", {"Yes", "No", "Maybe", "Extra"}}, [&](int n) {
        answered = n;
        q.show({"Again", "", {"OK"}}, nullptr);
    });
    EXPECT_EQ(q.active()->buttons.size(), 3u);  // at most three
    EXPECT_TRUE(q.handleKey("1"));
    EXPECT_EQ(answered, 1);
    ASSERT_NE(q.active(), nullptr);
    EXPECT_EQ(q.active()->title, "Again");
}
