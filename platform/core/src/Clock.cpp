/*
 * Supplies the process-wide clock behind now(), which is the steady clock unless another was set,
 * and converts between seconds and durations. ScopedClock swaps the clock for its own lifetime,
 * and TestClock moves only when told to.
 */
#include "core/Clock.h"

#include "core/InjectionSlot.h"

#include <utility>

namespace core {

namespace {
// Null while no test has set a clock: the steady clock.
InjectionSlot<std::shared_ptr<Clock>>& currentSlot() {
    static InjectionSlot<std::shared_ptr<Clock>> slot;
    return slot;
}
}  // namespace

std::shared_ptr<Clock> Clock::steady() {
    // One shared instance, so ~ScopedClock can recognise it by pointer.
    static const std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    return clock;
}

std::shared_ptr<Clock> Clock::current() {
    std::shared_ptr<Clock> clock = currentSlot().get();
    return clock ? clock : steady();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) { currentSlot().set(std::move(clock)); }

Duration durationFromSeconds(double seconds) {
    // Written as a negation so that NaN gives zero too.
    if (!(seconds > 0))
        return Duration::zero();
    std::chrono::duration<double> d(seconds);
    // Casting a value beyond the range would be undefined; infinity also ends here.
    if (d >= std::chrono::duration<double>(Duration::max()))
        return Duration::max();
    return std::chrono::duration_cast<Duration>(d);
}

double toSeconds(Duration d) {
    return std::chrono::duration<double>(d).count();
}

TimePoint now() {
    return Clock::current()->now();
}

// A day after the epoch of the steady clock: subtracting a timer interval from a test time never
// underflows.
TestClock::TestClock() : now_(TimePoint(std::chrono::hours(24))) {}

TimePoint TestClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void TestClock::advanceTo(TimePoint t) {
    std::lock_guard lock(mutex_);
    // An earlier time is ignored, so test time never runs backwards.
    if (t > now_)
        now_ = t;
}

void TestClock::advance(Duration d) {
    std::lock_guard lock(mutex_);
    if (d > Duration::zero())
        now_ += d;
}

ScopedClock::ScopedClock(std::shared_ptr<Clock> clock) : previous_(Clock::current()) {
    Clock::setCurrent(std::move(clock));
}

ScopedClock::~ScopedClock() {
    // Empties the slot again instead of storing the steady clock in it. Nested scopes must end in
    // reverse order.
    Clock::setCurrent(previous_ == Clock::steady() ? nullptr : previous_);
}

}  // namespace core
