// The progress file's text format: how entries are written and read, and what a round trip
// keeps.
#include "framework/core/DataFile.hpp"

#include <gtest/gtest.h>

namespace iq {
namespace {

using namespace iq::datafile;

// Numbers are written with 14 significant digits. 99999999999999 has just 14 and stays whole,
// while 1e14 would need 15 and takes the exponent form. Small numbers change to that form between
// 0.0001 and 0.00001.
TEST(DataFile, NumberForms) {
    struct Case {
        double n;
        const char* text;
    };
    const Case cases[] = {
        {-999999999999999, "-1e+15"},
        {7, "7"},
        {0.5, "0.5"},
        {1e14, "1e+14"},
        {99999999999999, "99999999999999"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.0 / 3, "0.33333333333333"},
        {-0.0, "-0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.n), c.text);
        // Rounding may change the number on the first write, so it is the text that has to stay
        // the same: 1/3 becomes 0.33333333333333, which reads and writes as itself from then on.
        EXPECT_EQ(numberText(*readNumber(c.text)), c.text);  // stable once written
    }
    EXPECT_EQ(*readNumber("-1e+15"), -1e15);  // 15 nines come back as -10^15
}

// Spaces around a number are allowed, spaces inside it are not. Hexadecimal integers may carry a
// sign, but a hexadecimal exponent is refused. So are values outside the normal range of a double,
// 1e999 above it and 4e-320 below it, and the words "inf" and "nan". A refused text gives an empty
// optional.
TEST(DataFile, WhatReadsAsANumber) {
    struct Case {
        const char* text;
        std::optional<double> n;
    };
    const Case cases[] = {
        {"007", 7},    {" 5 ", 5},  {"-1e+15", -1e15}, {"0x10", 16},  {"-0x10", -16},
        {".5", 0.5},   {"5.", 5},   {"+3", 3},         {"", {}},      {"abc", {}},
        {"1e999", {}}, {"inf", {}}, {"nan", {}},       {"--5", {}},   {"0x", {}},
        {"1e", {}},    {"1 2", {}}, {"4e-320", {}},    {"0x1p4", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.n) << '"' << c.text << '"';
}

// The words true and false become booleans, a text that reads as a number becomes that number, and
// other text stays text. An empty text gives nil, which is why an entry without a value counts as
// absent.
TEST(DataFile, ValueConversion) {
    EXPECT_EQ(readValue("true"), Value(true));
    EXPECT_EQ(readValue("false"), Value(false));
    EXPECT_EQ(readValue("007"), Value(7));
    EXPECT_EQ(readValue("en"), Value("en"));
    EXPECT_TRUE(readValue("").isNil());
}

TEST(DataFile, ObjectivesListIsWrittenAsTheExampleAndReadsBack) {
    Table t;
    t.set("music", true);
    t.set("language", "en");
    t.set("objectivesList", Value(Table::list({Value(Table::list({Value(true), Value(false)})),
                                               Value(Table::list({Value(false)}))})));
    auto text = write(t);
    ASSERT_TRUE(text);
    // An entry ends with "~" and an item with "`". An inner list is its index, a ":", its items
    // and a ";", so the first one is "1:1=true`2=false`;". One more ";" closes the outer list,
    // hence the ";;" before the last "~". Entries keep the order in which they were set.
    EXPECT_EQ(*text, "music=true~language=en~objectivesList:1:1=true`2=false`;2:1=false`;;~");
    TablePtr back = read(*text);
    EXPECT_EQ(back->get("music"), Value(true));
    EXPECT_EQ(back->get("language"), Value("en"));
    TablePtr list = back->get("objectivesList").asTable();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 2u);
    EXPECT_EQ(list->get(1).asTable()->get(1), Value(true));
    EXPECT_EQ(list->get(1).asTable()->get(2), Value(false));
    EXPECT_EQ(list->get(2).asTable()->get(1), Value(false));
    EXPECT_EQ(list->get(2).asTable()->size(), 1u);
}

TEST(DataFile, RoundTripLosses) {
    Table t;
    auto mixed = Table::make();
    // Holds a scalar and a table side by side, a mixture the format has no form for.
    mixed->set("a", 1);
    mixed->set("n", Value(Table::record({{"x", Value(2)}})));
    t.set("t", Value(mixed));
    // The text has no mark for a value's kind, so the texts "12" and "true" come back as a number
    // and a boolean, and an empty text does not come back at all.
    t.set("num", "12");
    t.set("flag", "true");
    t.set("empty", "");
    auto flat = Table::make();
    flat->set("5", "five");
    flat->set("k", 0.25);
    t.set("flat", Value(flat));
    t.set("12", Value(Table::make()));

    TablePtr back = read(*write(t));
    // a table holding tables comes back as the list of them; the scalar and the name go
    TablePtr tb = back->get("t").asTable();
    ASSERT_TRUE(tb);
    EXPECT_EQ(tb->size(), 1u);
    EXPECT_EQ(tb->get(1).asTable()->get("x"), Value(2));
    EXPECT_EQ(back->get("num"), Value(12));
    EXPECT_EQ(back->get("flag"), Value(true));
    EXPECT_FALSE(back->has("empty"));
    // item keys that read as numbers become numbers; a table entry's key stays text
    EXPECT_EQ(back->get("flat").asTable()->get(5), Value("five"));
    EXPECT_EQ(back->get("flat").asTable()->get("k"), Value(0.25));
    EXPECT_TRUE(back->get("12").isTable());
}

TEST(DataFile, ReadingRules) {
    struct Case {
        const char* text;
        const char* key;
        Value want;  // nil: absent
    };
    const Case cases[] = {
        {"a=1=2~", "a", Value(1)},  // pieces beyond the second are dropped
        {"a=~", "a", Value()},      // no value: absent
        {"a~", "a", Value()},        {"~a=x~~", "a", Value("x")},  // empty entries give nothing
        {"a=x;y~", "a", Value()},     // a text that could not be written again
        {"a=1~a=2~", "a", Value(2)},  // the last one wins
        {"a=x", "a", Value("x")},     // no closing "~"
    };
    // `get` gives nil for a key that was not read, so one comparison covers both the present and
    // the absent cases.
    for (const auto& c : cases) EXPECT_EQ(read(c.text)->get(c.key), c.want) << c.text;
    EXPECT_EQ(read("5=x~")->get(5), Value("x"));  // a scalar entry's number key
}

TEST(DataFile, WriterRefusesSeparators) {
    // These five characters are the format's own separators, and there is no escape for them. Each
    // is tried as a value, as a key and as an item inside a table, since one slipping through in
    // any of these places would change how the text is cut when read.
    for (const char* bad : {"a~b", "a;b", "a=b", "a:b", "a`b"}) {
        Table t;
        t.set("k", bad);
        std::string err;
        EXPECT_FALSE(write(t, &err)) << bad;
        // The message has to name the key in quotes, so that the entry at fault can be found.
        EXPECT_NE(err.find("\"k\""), std::string::npos) << err;
        Table keyed;
        keyed.set(std::string(bad), 1);
        EXPECT_FALSE(write(keyed)) << bad;
        Table nested;
        nested.set("n", Value(Table::record({{"i", Value(bad)}})));
        EXPECT_FALSE(write(nested)) << bad;
    }
    // A table that contains itself has no finite text, so the writer must notice the loop and
    // refuse instead of following it for ever.
    Table self;
    auto loop = Table::make();
    loop->set("me", Value(loop));
    self.set("loop", Value(loop));
    EXPECT_FALSE(write(self));
    // Takes the table out of itself again, so that the test leaves no loop of references behind.
    loop->clear();
}

TEST(DataFile, RoundTripCheckHoldsForOddInputs) {
    // Most of these are not what the writer would produce, so passing the check does not mean that
    // a text is well formed. In the last one, x is the largest double: cut to 14 digits it rounds
    // down to 1.7976931348623e+308 and stays finite. The y beside it lies just past the range and,
    // like 1e999, does not read as a number.
    const char* inputs[] = {
        "",
        "~~~",
        ":::",
        "a:;~",
        "t:1:;;~",
        "t:x;y;z~",
        "t:1:a:b=2`;;~",
        "k:=5`a=`;~",
        "=5~",
        "1e999=1e999~",
        "0x10=0x10~ 7 = 8 ~",
        "t:1=1`2=2`;~t:3=3`;~",
        "a\nb=c\nd~",
        "objectivesList:1:1=true`2=false`;2:1=false`;;~",
        "x=1.7976931348623157e308~y=-1.79769313486235e308~",
    };
    for (const char* in : inputs) {
        std::string why;
        EXPECT_TRUE(checkRoundTrip(in, &why)) << '"' << in << "\": " << why;
    }
}

}  // namespace
}  // namespace iq
