#include <gtest/gtest.h>

#include "platform/Value.hpp"

using iq::Table;
using iq::Value;

TEST(Table, NumberKeysFirstThenTextInInsertionOrder) {
    Table t;
    t.set("b", 1);
    t.set(2.0, "two");
    t.set("a", 2);
    t.set(1.0, "one");
    std::vector<std::string> keys;
    t.forEach([&](const Table::Key& k, const Value&) { keys.push_back(Table::keyText(k)); });
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "b", "a"}));
    t.set("b", Value());
    EXPECT_FALSE(t.has("b"));
    t.set("c", 3);
    EXPECT_EQ(Table::keyText(t.entries().back().first), "c");
    EXPECT_EQ(t.get("a").asNumber(), 2);
}

TEST(Table, LengthIsTheListBorder) {
    auto t = Table::list({1, 2, 3});
    EXPECT_EQ(t->length(), 3u);
    t->set(5.0, 5);
    EXPECT_EQ(t->length(), 3u);
    t->push(4);
    EXPECT_EQ(t->length(), 5u);
    // The border follows every change, as the keys 1..n are present or not.
    struct Step {
        double key;
        Value v;
        std::size_t length;
    };
    const Step steps[] = {
        {3, Value(), 2},  // a hole in the list
        {3, 3, 5},        // filling it joins 4 and 5 again
        {2.5, 1, 2},      // a key between two of the list ends it there
        {2.5, Value(), 5},
        {6, false, 6},    // false is a value
        {0, 0, 6},        // keys below 1 are not part of it
        {0.5, 0, 6},
        {1, Value(), 0},
        {1, 1, 6},
        {6.5, 7, 6},
        {7, 7, 6},        // after 6.5: not joined
        {6.5, Value(), 7},
        {6, Value(), 5},
        {9, Value(), 5},  // removing a key that is not there
    };
    for (const auto& s : steps) {
        t->set(s.key, s.v);
        EXPECT_EQ(t->length(), s.length) << s.key;
    }
    EXPECT_EQ(t->deepCopy()->length(), 5u);
    t->clear();
    EXPECT_EQ(t->length(), 0u);
    t->push(1);
    EXPECT_EQ(t->length(), 1u);
}

TEST(Value, TextFormsAndTruthiness) {
    EXPECT_EQ(Value(-1e15).toString(), "-1e+15");
    EXPECT_EQ(Value(0.1).toString(), "0.1");
    EXPECT_EQ(Value(7).toString(), "7");
    EXPECT_FALSE(Value().truthy());
    EXPECT_FALSE(Value(false).truthy());
    EXPECT_TRUE(Value(0).truthy());
    EXPECT_EQ(Value("x"), Value(std::string("x")));
}
