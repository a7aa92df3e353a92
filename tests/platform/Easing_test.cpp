/*
 * Compares the easing curves with values worked out apart from the code under test, then checks
 * their end points, the joins of the bounce and the lookup by name. The table calls the functions
 * directly and the end point test fetches them through byName, so both ways to a curve are used.
 */
#include "platform/Easing.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace iq::platform {
namespace {

// One sample: fn(t) should give expected, as inQuad at 0.2 gives 0.2 * 0.2 = 0.04.
struct EasingCase {
    const char* name;
    EasingFn fn;
    double t;
    double expected;
};

// Reference values worked out by hand from the closed forms.
const EasingCase CASES[] = {
    {"linear", easing::linear, 0.25, 0.25},
    {"inQuad", easing::inQuad, 0.5, 0.25},
    {"inQuad", easing::inQuad, 0.2, 0.04},
    {"outQuad", easing::outQuad, 0.5, 0.75},
    {"outQuad", easing::outQuad, 0.2, 0.36},
    {"inOutQuad", easing::inOutQuad, 0.25, 0.125},
    {"inOutQuad", easing::inOutQuad, 0.5, 0.5},
    {"inOutQuad", easing::inOutQuad, 0.75, 0.875},
    {"inExpo", easing::inExpo, 0.5, 1.0 / 32},
    {"inExpo", easing::inExpo, 0.9, 0.5},
    {"outExpo", easing::outExpo, 0.5, 1 - 1.0 / 32},
    {"outExpo", easing::outExpo, 0.1, 0.5},
    {"outBounce", easing::outBounce, 0.2, 7.5625 * 0.04},
    {"outBounce", easing::outBounce, 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
    {"outBounce", easing::outBounce, 0.8, 7.5625 * std::pow(0.8 - 2.25 / 2.75, 2) + 0.9375},
    {"outBounce", easing::outBounce, 0.95, 7.5625 * std::pow(0.95 - 2.625 / 2.75, 2) + 0.984375},
};

TEST(Easing, MatchesTheClosedFormsInside) {
    for (const auto& c : CASES)
        EXPECT_NEAR(c.fn(c.t), c.expected, 1e-12) << c.name << " at " << c.t;
}

// A bare 2^(10(t-1)) is 1/1024 at t = 0, far outside 1e-12, so the exponential curves must really
// reach their ends.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const char* n :
         {"linear", "inQuad", "outQuad", "inOutQuad", "inExpo", "outExpo", "outBounce"}) {
        auto fn = easing::byName(n);
        ASSERT_TRUE(fn) << n;
        EXPECT_NEAR((*fn)(0), 0, 1e-12) << n;
        EXPECT_NEAR((*fn)(1), 1, 1e-12) << n;
    }
}

// The slopes here are at most 5.5, so stepping 2e-9 across a join moves the value far less than
// 1e-6; only a jump fails.
TEST(Easing, OutBounceIsContinuousAtItsJoins) {
    for (double join : {1 / 2.75, 2 / 2.75, 2.5 / 2.75})
        EXPECT_NEAR(easing::outBounce(join - 1e-9), easing::outBounce(join + 1e-9), 1e-6);
}

TEST(Easing, UnknownNameGivesNothing) {
    EXPECT_FALSE(easing::byName("outElastic"));
    EXPECT_FALSE(easing::byName(""));
}

}  // namespace
}  // namespace iq::platform
