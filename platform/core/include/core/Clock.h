#pragma once
// Time for deadlines and timers. Everything that waits or schedules asks a Clock instead of the
// system, so tests can swap in a TestClock and run timer-driven code deterministically: when a run
// loop with a test clock would block, the clock jumps ahead instead (see RunLoop.h).
//
// These are steady times (never the wall clock); core::Date is for wall-clock stamps.

#include <chrono>
#include <memory>
#include <mutex>

namespace core {

using Duration = std::chrono::steady_clock::duration;
using TimePoint = std::chrono::steady_clock::time_point;

// A fire date that never comes.
inline constexpr TimePoint kDistantFuture = TimePoint::max();

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Whether a loop waiting on this clock really sleeps. A clock that does not is moved forward
    // with advanceTo() by the loop instead.
    virtual bool sleeps() const { return true; }
    virtual void advanceTo(TimePoint) {}

    // The clock of the process: the steady clock unless a test set another. Run loops without a
    // clock of their own use it.
    static std::shared_ptr<Clock> current();
    // Null restores the steady clock.
    static void setCurrent(std::shared_ptr<Clock> clock);
    static std::shared_ptr<Clock> steady();
};

// The current clock's now().
TimePoint now();

// Intervals given in seconds (0.05 s, a 60-second time-out). NaN and
// negative values give zero; values beyond the range give the largest duration.
Duration durationFromSeconds(double seconds);
double toSeconds(Duration d);

class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

// A clock that stands still until moved, by the test or by a run loop that would otherwise block.
// It starts at an arbitrary fixed point far from zero so that `now() - interval` stays valid.
class TestClock final : public Clock {
public:
    TestClock();
    TimePoint now() const override;
    bool sleeps() const override { return false; }
    // Moves forward to t; never moves back.
    void advanceTo(TimePoint t) override;
    void advance(Duration d);

private:
    mutable std::mutex mutex_;
    TimePoint now_;
};

// Installs a clock as Clock::current() for a scope and restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<Clock> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<Clock> previous_;
};

}  // namespace core
