// The listener list every dispatcher shares: order, taking, and what adding and removing
// during a dispatch do.
#include "platform/ListenerList.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace iq::platform {
namespace {

using Fn = std::function<bool(std::vector<std::string>&)>;
using List = ListenerList<Fn>;

// Runs one dispatch, collecting what the listeners record.
std::vector<std::string> run(List& list, List::Order order) {
    std::vector<std::string> heard;
    list.dispatch(order, [&](const Fn& fn) { return fn(heard); });
    return heard;
}

Fn says(std::string name, bool takes = false) {
    return [name, takes](std::vector<std::string>& heard) {
        heard.push_back(name);
        return takes;
    };
}

TEST(ListenerList, OrderAndTaking) {
    struct Case {
        List::Order order;
        bool middleTakes;
        std::vector<std::string> heard;
    };
    // a (priority 0), b (priority 5), c (priority 0), added in that order
    for (const Case& c : {
             Case{List::Order::Added, false, {"a", "b", "c"}},
             Case{List::Order::Added, true, {"a", "b"}},
             Case{List::Order::Newest, false, {"b", "c", "a"}},
             Case{List::Order::Newest, true, {"b"}},
         }) {
        List list;
        list.add(says("a"));
        list.add(says("b", c.middleTakes), 5);
        list.add(says("c"));
        std::vector<std::string> heard;
        const bool taken = list.dispatch(c.order, [&](const Fn& fn) { return fn(heard); });
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(taken, c.middleTakes);
    }
}

TEST(ListenerList, ChangesDuringADispatch) {
    List list;
    ListenerId self = 0, later = 0;
    std::function<void()> onFirst;
    list.add([&](std::vector<std::string>& heard) {
        heard.push_back("first");
        onFirst();
        return false;
    });
    self = list.add([&](std::vector<std::string>& heard) {
        list.remove(self);  // removes itself, then goes on using its own captures
        heard.push_back("self");
        return false;
    });
    later = list.add(says("later"));

    // One removed by an earlier listener is not called; one added waits for the next dispatch.
    onFirst = [&] {
        list.remove(later);
        list.add(says("added"));
    };
    EXPECT_EQ(run(list, List::Order::Added), (std::vector<std::string>{"first", "self"}));
    onFirst = [] {};
    EXPECT_EQ(run(list, List::Order::Added), (std::vector<std::string>{"first", "added"}));
    list.remove(9999);  // an unknown id changes nothing
    EXPECT_FALSE(list.empty());
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(run(list, List::Order::Added).empty());
}

TEST(ListenerList, NestedDispatchSkipsWhatTheInnerOneRemoved) {
    List list;
    ListenerId second = 0;
    int depth = 0;
    list.add([&](std::vector<std::string>& heard) {
        heard.push_back("outer" + std::to_string(depth));
        if (depth++ == 0) {
            std::vector<std::string> inner = run(list, List::Order::Added);
            heard.insert(heard.end(), inner.begin(), inner.end());
            list.remove(second);
        }
        return false;
    });
    second = list.add(says("second"));
    EXPECT_EQ(run(list, List::Order::Added),
              (std::vector<std::string>{"outer0", "outer1", "second"}));
    depth = 0;
    EXPECT_EQ(run(list, List::Order::Added), (std::vector<std::string>{"outer0", "outer1"}));
}

}  // namespace
}  // namespace iq::platform
