#pragma once
// core::RunLoop: the event loop of one thread.
//
// Contract
// - One loop per thread, made on first use by RunLoop::current(). RunLoop::main() is the loop of
//   the process's main thread. A loop is run only by its own thread; the one thing other threads
//   may do is performInLoop() (or through a Performer).
// - Modes. The loop always runs in exactly one mode: Default, ModalPanel (modal sessions) or
//   EventTracking (mouse tracking loops). Timers and fd sources are added for a set of modes and
//   fire only while the loop runs in one of them; kCommonModes is all three. Work handed to
//   performInLoop() runs in the modes it was handed in for, every mode unless told. A run ends only
//   at its deadline or by stop(), never because its mode has nothing in it: work may still arrive
//   through performInLoop().
// - Nesting. runMode() may be called from inside a callback of the loop (a modal session, a
//   tracking loop, a synchronous wait); the inner run has its own mode and deadline and returns to
//   the outer one, which resumes in its own mode. stop() ends the innermost run only. Each turn is
//   a ReleasePool of its own, so an inner run releases only what was autoreleased inside it.
// - A turn: (1) run the work handed in by performInLoop(), (2) fire the timers of the mode whose
//   fire date has come, in fire-date order, (3) wait in poll() for the fd sources of the mode and
//   the wake-up fd until the earliest timer of the mode or the run's deadline (not at all when
//   steps 1-2 or a before-wait observer did something, and at most maximumWait() when one is set),
//   then dispatch the ready fd sources (and run work that arrived during the wait), (4) empty the
//   turn's deferred-release pool. The
//   before-wait observers run between steps 2 and 3. The loop never spins: when nothing is due it
//   sleeps in poll().
// - Time comes from clock() (Clock::current() unless setClock() gave the loop its own). With a
//   clock that does not sleep (TestClock), a loop that would block polls without waiting and, when
//   no fd was ready, moves the clock to the earliest timer of the mode or to the run's deadline,
//   whichever comes first. With no timer and no deadline it does block, waiting for an fd or for
//   performInLoop().
// - Callbacks may add and remove timers and sources (their own included) and run the loop again.
//   After a callback that ran the loop again, the rest of that poll's results are dropped (the
//   nested run served those fds afresh); what is still ready is reported in the next turn.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Clock.h"
#include "core/Timer.h"

namespace core {

enum class RunLoopMode : std::uint8_t { Default = 1, ModalPanel = 2, EventTracking = 4 };

// A set of modes.
class RunLoopModes {
public:
    constexpr RunLoopModes() = default;
    constexpr RunLoopModes(RunLoopMode m) : bits_(std::uint8_t(m)) {}
    constexpr bool contains(RunLoopMode m) const { return (bits_ & std::uint8_t(m)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    friend constexpr RunLoopModes operator|(RunLoopModes a, RunLoopModes b) {
        RunLoopModes r;
        r.bits_ = std::uint8_t(a.bits_ | b.bits_);
        return r;
    }
    friend constexpr bool operator==(RunLoopModes, RunLoopModes) = default;

private:
    std::uint8_t bits_ = 0;
};

constexpr RunLoopModes operator|(RunLoopMode a, RunLoopMode b) {
    return RunLoopModes(a) | RunLoopModes(b);
}

inline constexpr RunLoopModes kCommonModes =
    RunLoopMode::Default | RunLoopMode::ModalPanel | RunLoopMode::EventTracking;

using FdSourceId = std::uint64_t;

class RunLoop {
public:
    enum class RunResult {
        Stopped,   // stop() was called
        TimedOut,  // the deadline came
        Handled,   // one turn did something, and the run was asked to return after one
    };

    // Hands work to a loop from any thread. Outlives the loop: work handed to a loop that has
    // gone is dropped and answers false.
    class Performer {
    public:
        bool perform(std::function<void()> work, RunLoopModes modes = kCommonModes) const;

    private:
        friend class RunLoop;
        struct Inbox;
        explicit Performer(std::shared_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
        std::shared_ptr<Inbox> inbox_;
    };

    static RunLoop& current();
    static RunLoop& main();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Runs turns in mode until the deadline, stop(), or (returnAfterHandled) the first turn that
    // fired a timer, dispatched a source or ran performed work. Timers due at the deadline fire;
    // a deadline already past still makes one turn that handles whatever is ready.
    RunResult runMode(RunLoopMode mode, TimePoint until, bool returnAfterHandled = false);
    RunResult runMode(RunLoopMode mode, Duration timeout, bool returnAfterHandled = false);
    // Runs turns in mode until done() answers true (asked before the first turn and after every
    // turn that did something), the deadline comes, or stop(). Answers done(). The usual shape of
    // a synchronous wait that keeps the loop serving.
    bool runUntil(RunLoopMode mode, TimePoint until, const std::function<bool()>& done);
    // Runs the Default mode until stop().
    void run();
    // Makes the innermost runMode() return Stopped after the current turn. From the loop's own
    // thread; another thread hands the loop a stop through performInLoop().
    void stop();

    // Whether a runMode() is in progress, its mode, and how deeply runs are nested.
    bool isRunning() const { return !runs_.empty(); }
    RunLoopMode currentMode() const;
    int depth() const { return int(runs_.size()); }

    // Adds timer for modes (adding it again widens its modes). The loop holds the timer until it
    // is invalidated; an invalid timer is not added.
    void addTimer(const std::shared_ptr<Timer>& timer, RunLoopModes modes = RunLoopMode::Default);

    // Watches fd for poll events (POLLIN, POLLOUT, ...) in modes; callback gets fd and revents.
    // The caller keeps the fd open until the source is removed. A callback that is handed POLLHUP
    // or POLLERR removes its source or deals with the fd, or the loop keeps handing them over; a
    // source whose fd was closed under it (POLLNVAL) is removed after that callback.
    FdSourceId addFdSource(int fd, short events, RunLoopModes modes,
                           std::function<void(int fd, short revents)> callback);
    void removeFdSource(FdSourceId id);

    // Runs work at the start of the next turn in one of modes (any mode unless told), in the order
    // handed in. Safe from any thread; wakes the loop.
    void performInLoop(std::function<void()> work, RunLoopModes modes = kCommonModes);
    Performer performer() const { return Performer(inbox_); }

    // Called in every turn, in every mode, just before the loop waits: a display backend pumps
    // its events and paints what was marked for redraw here. The observer answers whether it found
    // something to do; when one did, the loop does not wait and the turn counts as handled.
    // An observer answering nothing never keeps the loop from waiting. Answers an id for
    // removeBeforeWaitObserver.
    template <typename F>
    std::uint64_t addBeforeWaitObserver(F observer) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            return addBeforeWaitFunction(std::function<bool()>([o = std::move(observer)]() mutable {
                o();
                return false;
            }));
        } else {
            return addBeforeWaitFunction(std::function<bool()>(std::move(observer)));
        }
    }
    void removeBeforeWaitObserver(std::uint64_t id);

    // Caps each wait in poll() (a display backend that must be polled); zero or less: no cap.
    void setMaximumWait(Duration cap) { maximumWait_ = cap; }
    Duration maximumWait() const { return maximumWait_; }

    // The loop's clock. The reference stays valid while that clock is current (or the loop's own).
    Clock& clock() const { return *sharedClock(); }
    std::shared_ptr<Clock> sharedClock() const;
    // Null: use Clock::current().
    void setClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }

    // The earliest fire date among the valid timers of mode, or kDistantFuture.
    TimePoint nextTimerDate(RunLoopMode mode) const;

private:
    friend class Timer;
    struct TimerEntry {
        std::shared_ptr<Timer> timer;
        RunLoopModes modes;
    };
    struct FdSource {
        FdSourceId id;
        int fd;
        short events;
        RunLoopModes modes;
        std::shared_ptr<std::function<void(int, short)>> callback;
    };
    struct Run {
        RunLoopMode mode;
        bool stopped = false;
    };

    std::uint64_t addBeforeWaitFunction(std::function<bool()> observer);
    // One turn; answers whether it did something.
    bool turn(RunLoopMode mode, TimePoint until, Run& run);
    bool runPerformed(RunLoopMode mode);
    bool fireTimers(RunLoopMode mode);
    bool pollSources(RunLoopMode mode, TimePoint until, bool mayWait, Run& run);
    void forgetTimer(Timer* timer);

    std::shared_ptr<Performer::Inbox> inbox_;
    std::vector<TimerEntry> timers_;
    std::vector<FdSource> sources_;
    FdSourceId nextSourceId_ = 1;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<std::function<bool()>>>> beforeWait_;
    std::uint64_t nextObserverId_ = 1;
    std::vector<Run*> runs_;
    std::uint64_t turns_ = 0;  // turns begun, nested ones included
    Duration maximumWait_{0};
    std::shared_ptr<Clock> clock_;
};

}  // namespace core
