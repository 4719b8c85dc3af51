#include "core/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <system_error>
#include <utility>

#include "NoDestroy.h"
#include "core/FileDescriptor.h"
#include "core/ReleasePool.h"

namespace core {

// The part of a loop that other threads reach: a queue of work and the eventfd that wakes the
// loop. It stays behind when the loop goes, so a late performer finds it closed instead of freed.
struct RunLoop::Performer::Inbox {
    struct Work {
        std::function<void()> run;
        RunLoopModes modes;
        std::uint64_t sequence;
    };

    std::mutex mutex;
    std::deque<Work> work;
    std::uint64_t nextSequence = 0;
    FileDescriptor wake;
    // Whether the eventfd has been written since the loop last read it. It signals new arrivals
    // only: work waiting for another mode must not keep the fd readable, or a loop in a mode that
    // cannot run it would wake at once, again and again.
    bool signalled = false;
    bool open = true;

    Inbox() : wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        if (!wake)
            throw std::system_error(errno, std::generic_category(), "eventfd");
    }

    // Both with mutex held.
    void signal() {
        if (signalled)
            return;
        std::uint64_t one = 1;
        while (::write(wake.get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
        signalled = true;
    }
    void clearSignal() {
        if (!signalled)
            return;
        std::uint64_t count;
        while (::read(wake.get(), &count, sizeof count) < 0 && errno == EINTR) {
        }
        signalled = false;
    }
};

bool RunLoop::Performer::perform(std::function<void()> work, RunLoopModes modes) const {
    if (!inbox_ || !work || modes.empty())
        return false;
    std::lock_guard lock(inbox_->mutex);
    if (!inbox_->open)
        return false;
    inbox_->work.push_back({std::move(work), modes, inbox_->nextSequence++});
    inbox_->signal();
    return true;
}

namespace {
bool onMainThread() {
    thread_local const bool isMain = ::syscall(SYS_gettid) == ::getpid();
    return isMain;
}

thread_local std::unique_ptr<RunLoop> threadLoop;

int pollTimeout(Duration d) {
    if (d <= Duration::zero())
        return 0;
    // Round up: waking a little early would only make the loop go round again for nothing.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return ms > 24 * 3600 * 1000 ? 24 * 3600 * 1000 : int(ms);
}
}  // namespace

RunLoop& RunLoop::main() {
    static detail::NoDestroy<RunLoop> loop;
    return loop.get();
}

RunLoop& RunLoop::current() {
    if (onMainThread())
        return main();
    if (!threadLoop)
        threadLoop = std::make_unique<RunLoop>();
    return *threadLoop;
}

RunLoop::RunLoop() : inbox_(std::make_shared<Performer::Inbox>()) {}

RunLoop::~RunLoop() {
    std::deque<Performer::Inbox::Work> dropped;
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->open = false;
        dropped.swap(inbox_->work);
    }
    dropped.clear();  // outside the lock: what the work captured may itself hand work to a loop
    auto timers = std::move(timers_);
    for (auto& entry : timers)
        entry.timer->loop_ = nullptr;
}

std::shared_ptr<Clock> RunLoop::sharedClock() const {
    return clock_ ? clock_ : Clock::current();
}

RunLoopMode RunLoop::currentMode() const {
    return runs_.empty() ? RunLoopMode::Default : runs_.back()->mode;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, RunLoopModes modes) {
    if (!timer || !timer->isValid() || modes.empty())
        return;
    if (timer->loop_ && timer->loop_ != this)
        return;  // a timer belongs to one loop
    for (auto& entry : timers_) {
        if (entry.timer == timer) {
            entry.modes = entry.modes | modes;
            return;
        }
    }
    timer->loop_ = this;
    timers_.push_back({timer, modes});
}

void RunLoop::forgetTimer(Timer* timer) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [timer](const TimerEntry& e) { return e.timer.get() == timer; });
    if (it == timers_.end())
        return;
    // Keep the timer alive past the erase: this may be called from the timer's own invalidate().
    auto keep = std::move(it->timer);
    timers_.erase(it);
}

TimePoint RunLoop::nextTimerDate(RunLoopMode mode) const {
    TimePoint next = kDistantFuture;
    for (const auto& entry : timers_)
        if (entry.modes.contains(mode) && entry.timer->isValid())
            next = std::min(next, entry.timer->fireDate());
    return next;
}

FdSourceId RunLoop::addFdSource(int fd, short events, RunLoopModes modes,
                                std::function<void(int, short)> callback) {
    if (fd < 0 || !callback)
        return 0;
    FdSourceId id = nextSourceId_++;
    sources_.push_back({id, fd, events, modes,
                        std::make_shared<std::function<void(int, short)>>(std::move(callback))});
    return id;
}

void RunLoop::removeFdSource(FdSourceId id) {
    // The callback goes only after the erase: its captures' destructors may remove sources too.
    std::shared_ptr<std::function<void(int, short)>> dropped;
    for (auto& s : sources_)
        if (s.id == id)
            dropped = std::move(s.callback);
    std::erase_if(sources_, [id](const FdSource& s) { return s.id == id; });
}

void RunLoop::performInLoop(std::function<void()> work, RunLoopModes modes) {
    performer().perform(std::move(work), modes);
}

std::uint64_t RunLoop::addBeforeWaitFunction(std::function<bool()> observer) {
    if (!observer)
        return 0;
    std::uint64_t id = nextObserverId_++;
    beforeWait_.emplace_back(id, std::make_shared<std::function<bool()>>(std::move(observer)));
    return id;
}

void RunLoop::removeBeforeWaitObserver(std::uint64_t id) {
    std::shared_ptr<std::function<bool()>> dropped;
    for (auto& entry : beforeWait_)
        if (entry.first == id)
            dropped = std::move(entry.second);
    std::erase_if(beforeWait_, [id](const auto& entry) { return entry.first == id; });
}

bool RunLoop::runPerformed(RunLoopMode mode) {
    // Only what was queued when the turn began: work that queues more work must not keep the loop
    // in this step for ever. Work for other modes stays queued, in order, for a turn in its mode.
    std::uint64_t limit;
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->clearSignal();
        limit = inbox_->nextSequence;
    }
    bool did = false;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(inbox_->mutex);
            auto& queue = inbox_->work;
            auto it =
                std::find_if(queue.begin(), queue.end(), [&](const Performer::Inbox::Work& w) {
                    return w.sequence < limit && w.modes.contains(mode);
                });
            if (it == queue.end())
                break;
            work = std::move(it->run);
            queue.erase(it);
        }
        work();
        did = true;
    }
    return did;
}

bool RunLoop::fireTimers(RunLoopMode mode) {
    TimePoint now = sharedClock()->now();
    std::vector<std::shared_ptr<Timer>> due;
    for (const auto& entry : timers_)
        if (entry.modes.contains(mode) && entry.timer->isValid() && entry.timer->fireDate() <= now)
            due.push_back(entry.timer);
    if (due.empty())
        return false;
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->fireDate() < b->fireDate(); });
    bool did = false;
    for (auto& timer : due) {
        // An earlier callback may have invalidated this timer, moved it, or taken it off the loop.
        if (!timer->isValid() || timer->loop_ != this || timer->fireDate() > now)
            continue;
        timer->fireFromLoop(now);
        did = true;
    }
    return did;
}

bool RunLoop::pollSources(RunLoopMode mode, TimePoint until, bool mayWait, Run& run) {
    std::vector<pollfd> fds;
    std::vector<FdSourceId> ids;
    fds.push_back({inbox_->wake.get(), POLLIN, 0});
    ids.push_back(0);
    for (const auto& s : sources_) {
        if (!s.modes.contains(mode))
            continue;
        fds.push_back({s.fd, s.events, 0});
        ids.push_back(s.id);
    }

    // Held for the whole wait: another thread may replace the current clock meanwhile.
    std::shared_ptr<Clock> clockHeld = sharedClock();
    Clock& clk = *clockHeld;
    TimePoint deadline = std::min(until, nextTimerDate(mode));
    int timeout = 0;
    bool jumpClock = false;
    if (mayWait && !run.stopped) {
        if (!clk.sleeps()) {
            // A test clock: look without waiting, and move time instead of sleeping through it.
            jumpClock = deadline != kDistantFuture;
            timeout = jumpClock ? 0 : -1;
        } else if (deadline == kDistantFuture) {
            timeout = maximumWait_ > Duration::zero() ? pollTimeout(maximumWait_) : -1;
        } else if (TimePoint now = clk.now(); deadline > now) {
            // Compared before subtracting: a deadline of TimePoint::min() must not overflow.
            Duration wait = deadline - now;
            if (maximumWait_ > Duration::zero())
                wait = std::min(wait, maximumWait_);
            timeout = pollTimeout(wait);
        }
    }

    int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
    if (ready < 0) {
        if (errno == EINTR)
            return false;
        throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (ready == 0) {
        if (jumpClock)
            clk.advanceTo(deadline);
        return false;
    }

    bool did = false;
    const std::uint64_t turnOfPoll = turns_;
    if (fds[0].revents & POLLIN)
        did = runPerformed(mode) || did;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        // A callback that ran the loop again (a modal session, a synchronous wait) has had the
        // remaining fds polled and served afresh: what this poll said about them is stale, and a
        // callback told "readable" after the data went would block in read(). poll() is level-
        // triggered, so whatever is still ready is reported again next turn.
        if (turns_ != turnOfPoll)
            break;
        if (fds[i].revents == 0)
            continue;
        FdSourceId id = ids[i];
        auto it = std::find_if(sources_.begin(), sources_.end(),
                               [id](const FdSource& s) { return s.id == id; });
        // Removed, or moved out of this mode, by an earlier callback of this turn.
        if (it == sources_.end() || !it->modes.contains(mode))
            continue;
        auto callback = it->callback;
        int fd = it->fd;
        short revents = fds[i].revents;
        (*callback)(fd, revents);
        did = true;
        if (revents & POLLNVAL)
            removeFdSource(id);
    }
    return did;
}

bool RunLoop::turn(RunLoopMode mode, TimePoint until, Run& run) {
    ++turns_;
    ReleasePool pool;
    bool did = runPerformed(mode);
    did = fireTimers(mode) || did;
    if (run.stopped)
        return did;
    if (!beforeWait_.empty()) {
        auto observers = beforeWait_;
        for (auto& [id, observer] : observers) {
            bool stillThere = std::any_of(beforeWait_.begin(), beforeWait_.end(),
                                          [id = id](const auto& e) { return e.first == id; });
            if (stillThere)
                did = (*observer)() || did;
        }
        if (run.stopped)
            return did;
    }
    did = pollSources(mode, until, !did, run) || did;
    return did;
}

RunLoop::RunResult RunLoop::runMode(RunLoopMode mode, TimePoint until, bool returnAfterHandled) {
    Run run{mode};
    runs_.push_back(&run);
    struct Pop {
        std::vector<Run*>& runs;
        ~Pop() { runs.pop_back(); }
    } pop{runs_};
    // At least one turn, so that a deadline already past still handles what is pending; and timers
    // due at the deadline itself still fire (the test clock lands exactly on it).
    for (;;) {
        bool did = turn(mode, until, run);
        if (run.stopped)
            return RunResult::Stopped;
        if (did && returnAfterHandled)
            return RunResult::Handled;
        TimePoint now = sharedClock()->now();
        if (now >= until && nextTimerDate(mode) > now)
            break;
    }
    return RunResult::TimedOut;
}

RunLoop::RunResult RunLoop::runMode(RunLoopMode mode, Duration timeout, bool returnAfterHandled) {
    TimePoint now = sharedClock()->now();
    TimePoint until = timeout <= Duration::zero()       ? now
                      : timeout >= kDistantFuture - now ? kDistantFuture
                                                        : now + timeout;
    return runMode(mode, until, returnAfterHandled);
}

bool RunLoop::runUntil(RunLoopMode mode, TimePoint until, const std::function<bool()>& done) {
    while (!done()) {
        if (runMode(mode, until, true) != RunResult::Handled)
            return done();
    }
    return true;
}

void RunLoop::run() {
    while (runMode(RunLoopMode::Default, kDistantFuture) != RunResult::Stopped) {
    }
}

void RunLoop::stop() {
    if (!runs_.empty())
        runs_.back()->stopped = true;
}

}  // namespace core
