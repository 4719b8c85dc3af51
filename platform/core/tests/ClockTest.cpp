/*
 * Checks the conversion between seconds and clock durations, and that a TestClock installed by a
 * ScopedClock drives core::now() until the scope ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "core/Clock.h"

using namespace std::chrono_literals;

TEST(Clock, DurationFromSeconds) {
    struct Case {
        double seconds;
        core::Duration expected;
    };
    // Negative values and NaN become zero, and values too large for the duration type become its
    // maximum, since converting such doubles directly to an integer is undefined.
    const Case cases[] = {
        {0.05, 50ms},
        {60, 60s},
        {0, 0s},
        {-1, 0s},
        {std::nan(""), 0s},
        {1e30, core::Duration::max()},
        {std::numeric_limits<double>::infinity(), core::Duration::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::durationFromSeconds(c.seconds), c.expected) << c.seconds;
    EXPECT_DOUBLE_EQ(core::toSeconds(1500ms), 1.5);
}

TEST(Clock, ScopedTestClockStandsStillMovesOnlyForwardAndIsRestored) {
    auto before = core::Clock::current();
    {
        auto clock = std::make_shared<core::TestClock>();
        core::ScopedClock scoped(clock);
        auto t0 = core::now();
        EXPECT_EQ(core::now(), t0);
        // Only this step counts: the next two would go back and are ignored, leaving t0 + 2s.
        clock->advance(2s);
        clock->advanceTo(t0);  // never back
        clock->advance(-1s);
        EXPECT_EQ(core::now(), t0 + 2s);
        EXPECT_GT(t0 - 1h, core::TimePoint{});  // room below the start for "interval ago"
    }
    EXPECT_EQ(core::Clock::current(), before);
    EXPECT_TRUE(core::Clock::current()->sleeps());
}
