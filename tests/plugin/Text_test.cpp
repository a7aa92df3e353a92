// Number texts: thousands separators and dollar amounts, and the frame-by-frame
// count-up on the loop's global list (its steps, its end, time 0, a count
// stopped by its caller).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/AppError.hpp"
#include "framework/display/Display.hpp"
#include "framework/util/Loop.hpp"
#include "helpers/SceneRig.hpp"
#include "plugin/Text/Text.hpp"

namespace iq {
namespace {

TEST(Thousands, FormatsWholeAndDecimalNumbers) {
    struct Case {
        Value in;
        const char* out;
    };
    // An empty Value counts as 0 and a string of digits as its number. For -999 the sign must not
    // count as a digit, or a comma would follow it; 1e13 must be written out in full, beyond 32
    // bits and without an exponent.
    const Case cases[] = {
        {Value(), "0"},
        {Value(999), "999"},
        {Value(1000), "1,000"},
        {Value(-1234567), "-1,234,567"},
        {Value(1234.5), "1,234.5"},
        {Value("123456"), "123,456"},
        {Value(-999), "-999"},
        {Value(1e13), "10,000,000,000,000"},
        {Value(0.25), "0.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(thousands(c.in), c.out) << c.in.toString();
}

TEST(Thousands, RejectsWhatIsNotANumber) {
    // Leading digits are not enough: the whole string has to be a number.
    EXPECT_THROW(thousands(Value("12ab")), AppError);
    EXPECT_THROW(thousands(Value(true)), AppError);
    EXPECT_THROW(thousands(Value(Table::make())), AppError);
}

TEST(Dollars, PadsToTwoDecimals) {
    EXPECT_EQ(dollars(3), "3.00");
    EXPECT_EQ(dollars(2.5), "2.50");
    // Two decimals are a minimum, not a rounding: a third one is kept.
    EXPECT_EQ(dollars(1.125), "1.125");
    EXPECT_EQ(dollars(-4), "-4.00");
}

struct CountUpTest : ::testing::Test {
    testing::SceneRig rig;
    TextObjectPtr text;
    std::vector<std::string> shown;  // the text after each frame
    void SetUp() override {
        // A count given no start begins at the number shown here, so its comma has to be read as a
        // separator.
        text = rig.app->get<Display>().newText(nullptr, "1,500", 0, 0, Value(), 20);
    }
    // Reads the text after each step, so shown[0] is what the first frame left. The text must
    // still exist.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rig.engine->step();
            shown.push_back(text->text());
        }
    }
};

TEST_F(CountUpTest, CountsFifteenStepsThenShowsTheTargetAndCompletes) {
    int completedOn = 0;
    countUp(*rig.app, text, {.target = 3000, .onComplete = [&] {
                                 // This runs inside step(), before frames() has stored that
                                 // frame's text, hence the + 1.
                                 completedOn = static_cast<int>(shown.size()) + 1;
                             }});
    frames(17);
    std::vector<std::string> expected;
    // From 1500 to 3000 in fifteen steps is 100 a frame, the first frame already showing 1600.
    // Frame 16 shows the target and completes; frame 17 proves that nothing changes afterwards.
    for (int v = 1600; v <= 3000; v += 100) expected.push_back(std::to_string(v));
    expected.push_back("3000");
    expected.push_back("3000");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(completedOn, 16);
    EXPECT_EQ(rig.app->loop().size(), 0u);
}

TEST_F(CountUpTest, FormatStartAndCountingDown) {
    // The given start wins over the 1,500 on show. At 30 frames a second 100 ms is three steps, so
    // 30 falls by 10 a frame.
    countUp(*rig.app, text, {.target = 0, .start = 30, .time = 100, .format = [](long long v) {
                                 return thousands(Value(static_cast<double>(v))) + "!";
                             }});
    frames(4);
    EXPECT_EQ(shown, (std::vector<std::string>{"20!", "10!", "0!", "0!"}));
}

TEST_F(CountUpTest, TimeZeroShowsTheTargetOnTheFirstFrame) {
    bool done = false;
    countUp(*rig.app, text, {.target = 42, .time = 0, .onComplete = [&] { done = true; }});
    frames(1);
    EXPECT_EQ(shown.front(), "42");
    EXPECT_TRUE(done);
}

TEST_F(CountUpTest, ACountRemovedByItsCallerStopsWhereItStands) {
    bool done = false;
    LoopOp op = countUp(*rig.app, text, {.target = 3000, .onComplete = [&] { done = true; }});
    frames(5);
    rig.app->loop().remove(op);
    // Five steps reached 1500 + 5 * 100 = 2000; twenty more frames would outlast the rest of the
    // count if it were still running.
    frames(20);
    EXPECT_EQ(text->text(), "2000");
    EXPECT_FALSE(done);
}

TEST_F(CountUpTest, ATextThatGoesAwayEndsTheCount) {
    countUp(*rig.app, text, {.target = 3000});
    frames(2);
    text.reset();
    // Stepped directly because frames() would read the text that was just let go. The count has
    // most of its steps left, so only the missing text can end it.
    rig.engine->step();
    EXPECT_EQ(rig.app->loop().size(), 0u);
}

TEST_F(CountUpTest, WithoutATargetNothingIsAdded) {
    try {
        countUp(*rig.app, text, {});
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Text.countUp: Please supply a target number!");
    }
    // The error must come before the loop is touched, leaving no half-made count behind.
    EXPECT_EQ(rig.app->loop().size(), 0u);
}

TEST(TextPlugin, LoadsAsText) {
    testing::SceneRig rig;
    rig.app->providePlugin("Text", textPlugin());
    rig.app->plugin("Text");
    auto t = rig.app->resolve("Text").as<TextPlugin>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->thousands(Value(12345)), "12,345");
}

}  // namespace
}  // namespace iq
