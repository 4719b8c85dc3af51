/*
 * Runs timers that call a callback or send a selector to a weakly held target, once or repeatedly.
 * The scheduled forms also add the timer to the current run loop. fireFromLoop moves the fire date
 * on before delivering, while fire delivers at once and leaves the date alone. Invalidation is
 * final: nothing here sets valid_ again, so later firings and date changes do nothing.
 */
#include "core/Timer.h"

#include <utility>

#include "core/RunLoop.h"

namespace core {

namespace {
// Comparing with the time left until kDistantFuture keeps now + interval from overflowing.
TimePoint fireDateAfter(TimePoint now, Duration interval) {
    if (interval <= Duration::zero())
        return now;
    return interval >= kDistantFuture - now ? kDistantFuture : now + interval;
}
}  // namespace

// Repeating needs a positive interval, since fireFromLoop divides by it. The selector decides
// hasTarget_, so a timer whose target has died still counts as having one, and deliver can
// invalidate it.
Timer::Timer(Duration interval, bool repeats, Callback callback, std::weak_ptr<Object> target,
             Selector selector, Value userInfo)
    : interval_(interval),
      repeats_(repeats && interval > Duration::zero()),
      callback_(std::move(callback)),
      target_(std::move(target)),
      hasTarget_(!selector.isNull()),
      selector_(selector),
      userInfo_(std::move(userInfo)),
      fireDate_(fireDateAfter(Clock::current()->now(), interval)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::withCallback(Duration interval, bool repeats, Callback callback) {
    return make<Timer>(interval, repeats, std::move(callback), std::weak_ptr<Object>(), Selector(),
                       Value());
}

std::shared_ptr<Timer> Timer::withTarget(Duration interval, bool repeats,
                                         std::weak_ptr<Object> target, Selector selector,
                                         Value userInfo) {
    return make<Timer>(interval, repeats, Callback(), std::move(target), selector,
                       std::move(userInfo));
}

std::shared_ptr<Timer> Timer::scheduled(Duration interval, bool repeats, Callback callback) {
    auto timer = withCallback(interval, repeats, std::move(callback));
    RunLoop::current().addTimer(timer);
    return timer;
}

std::shared_ptr<Timer> Timer::scheduled(Duration interval, bool repeats,
                                        std::weak_ptr<Object> target, Selector selector,
                                        Value userInfo) {
    auto timer = withTarget(interval, repeats, std::move(target), selector, std::move(userInfo));
    RunLoop::current().addTimer(timer);
    return timer;
}

void Timer::setFireDate(TimePoint date) {
    if (valid_)
        fireDate_ = date;
}

void Timer::invalidate() {
    if (!valid_)
        return;
    // Cleared first, so that an invalidate reached again from the steps below returns at once.
    valid_ = false;
    // Destroyed last: what the callback captured may reach into the run loop as it goes.
    Callback dropped = std::move(callback_);
    callback_ = nullptr;
    if (loop_) {
        RunLoop* loop = loop_;
        loop_ = nullptr;
        loop->forgetTimer(this);
    }
}

void Timer::deliver() {
    if (hasTarget_) {
        auto target = target_.lock();
        if (!target) {
            invalidate();
            return;
        }
        target->perform(selector_, Value(sharedAs<Timer>()));
    } else if (callback_) {
        // The callback may invalidate the timer, which clears callback_; run a copy.
        auto callback = callback_;
        callback(*this);
    }
}

void Timer::fire() {
    if (!valid_)
        return;
    // Keeps the timer alive through delivery, during which other references to it may go.
    auto self = sharedAs<Timer>();
    deliver();
    if (!repeats_)
        invalidate();
}

void Timer::fireFromLoop(TimePoint now) {
    if (!valid_)
        return;
    auto self = sharedAs<Timer>();
    if (repeats_) {
        // Reschedule before delivering so that a callback moving the fire date has the last word.
        // Firings missed while the loop was busy are skipped, not caught up in a burst.
        TimePoint next = fireDateAfter(fireDate_, interval_);
        // With a fire date of 10 s, an interval of 2 s and now at 15 s, missed is 2 and next is 10
        // + 2 * 3 = 16 s, so the timer keeps its rhythm.
        if (next <= now) {
            auto missed = (now - fireDate_) / interval_;
            next = fireDateAfter(fireDate_, interval_ * (missed + 1));
        }
        fireDate_ = next;
        deliver();
    } else {
        // The timer is not due again while its callback runs, and it is invalidated afterwards
        // whatever date the callback sets.
        fireDate_ = kDistantFuture;
        deliver();
        invalidate();
    }
}

}  // namespace core
