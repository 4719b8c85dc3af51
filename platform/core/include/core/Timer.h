#pragma once
// core::Timer: a one-shot or repeating timer that fires while a run loop runs in one of the modes
// the timer was added for (RunLoop::addTimer). The run loop holds the timer until it is
// invalidated or, for a one-shot timer, has fired; the timer holds its target only weakly, and a
// timer whose target has gone invalidates itself instead of firing.
//
// A new timer's fire date is reckoned from Clock::current(); a run loop given a clock of its own
// (RunLoop::setClock) should be given the current one, or the two disagree about when "now" is.
// Timers belong to the thread of their run loop and are used from that thread only.
//
// A timer's owner invalidates it in its destructor (or holds it by weak_ptr and lets it fire into
// nothing).

#include <functional>
#include <memory>

#include "core/Clock.h"
#include "core/Object.h"
#include "core/Selector.h"
#include "core/Value.h"

namespace core {

class RunLoop;

class Timer : public Object {
public:
    using Callback = std::function<void(Timer&)>;

    // Fires `interval` from now (by the current clock), and every interval after that if repeats.
    // A repeating timer with an interval of zero or less fires once.
    static std::shared_ptr<Timer> withCallback(Duration interval, bool repeats, Callback callback);
    // Sends selector to target with the timer itself as the argument.
    static std::shared_ptr<Timer> withTarget(Duration interval, bool repeats,
                                             std::weak_ptr<Object> target, Selector selector,
                                             Value userInfo = {});
    // Made as above and added to the current thread's run loop for the Default mode.
    static std::shared_ptr<Timer> scheduled(Duration interval, bool repeats, Callback callback);
    static std::shared_ptr<Timer> scheduled(Duration interval, bool repeats,
                                            std::weak_ptr<Object> target, Selector selector,
                                            Value userInfo = {});

    Timer(Duration interval, bool repeats, Callback callback, std::weak_ptr<Object> target,
          Selector selector, Value userInfo);
    ~Timer() override;

    TimePoint fireDate() const { return fireDate_; }
    // Moves the next firing; kDistantFuture keeps the timer scheduled but silent until moved again.
    void setFireDate(TimePoint date);
    Duration interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    const Value& userInfo() const { return userInfo_; }

    bool isValid() const { return valid_; }
    // Stops the timer for good and takes it off its run loop. Safe from inside its own callback.
    void invalidate();

    // Fires now, without changing the schedule. Does nothing to an invalid timer. A one-shot timer
    // is invalid after firing.
    void fire();

private:
    friend class RunLoop;
    // Called by the run loop when the fire date has come: fires, then reschedules or invalidates.
    void fireFromLoop(TimePoint now);
    void deliver();

    Duration interval_;
    bool repeats_;
    Callback callback_;
    std::weak_ptr<Object> target_;
    bool hasTarget_;
    Selector selector_;
    Value userInfo_;
    TimePoint fireDate_;
    bool valid_ = true;
    RunLoop* loop_ = nullptr;  // the loop holding this timer; cleared when it lets go
};

}  // namespace core
