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
