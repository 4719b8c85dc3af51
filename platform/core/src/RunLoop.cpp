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
#include "core/ReleasePool.h"

namespace core {

// The part of a loop that other threads reach: a queue of work and the eventfd that wakes the
// loop. It stays behind when the loop goes, so a late performer finds it closed instead of freed.
struct RunLoop::Performer::Inbox {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    int wakeFd = -1;
    bool open = true;

    Inbox() {
        wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd < 0)
            throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    ~Inbox() { ::close(wakeFd); }

    // Called with mutex held. The eventfd counter is non-zero exactly while work is queued.
    void signal() {
        std::uint64_t one = 1;
        while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    void clearSignal() {
        std::uint64_t count;
        while (::read(wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }
};

bool RunLoop::Performer::perform(std::function<void()> work) const {
    if (!inbox_ || !work)
        return false;
    std::lock_guard lock(inbox_->mutex);
    if (!inbox_->open)
        return false;
    if (inbox_->work.empty())
        inbox_->signal();
    inbox_->work.push_back(std::move(work));
    return true;
}

namespace {
bool onMainThread() {
    return ::syscall(SYS_gettid) == ::getpid();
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
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->open = false;
        inbox_->work.clear();
    }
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
    std::erase_if(sources_, [id](const FdSource& s) { return s.id == id; });
}

void RunLoop::performInLoop(std::function<void()> work) {
    performer().perform(std::move(work));
}

std::uint64_t RunLoop::addBeforeWaitFunction(std::function<bool()> observer) {
    if (!observer)
        return 0;
    std::uint64_t id = nextObserverId_++;
    beforeWait_.emplace_back(id, std::make_shared<std::function<bool()>>(std::move(observer)));
    return id;
}

void RunLoop::removeBeforeWaitObserver(std::uint64_t id) {
    std::erase_if(beforeWait_, [id](const auto& entry) { return entry.first == id; });
}

bool RunLoop::runPerformed() {
    // Only what was queued when the turn began: work that queues more work must not keep the loop
    // in this step for ever.
    std::size_t count;
    {
        std::lock_guard lock(inbox_->mutex);
        count = inbox_->work.size();
    }
    bool did = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::function<void()> work;
        {
            std::lock_guard lock(inbox_->mutex);
            if (inbox_->work.empty())
                break;
            work = std::move(inbox_->work.front());
            inbox_->work.pop_front();
            if (inbox_->work.empty())
                inbox_->clearSignal();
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
    fds.push_back({inbox_->wakeFd, POLLIN, 0});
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
    if (fds[0].revents & POLLIN)
        did = runPerformed() || did;
    for (std::size_t i = 1; i < fds.size(); ++i) {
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
    ReleasePool pool;
    bool did = runPerformed();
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

void RunLoop::run() {
    while (runMode(RunLoopMode::Default, kDistantFuture) != RunResult::Stopped) {
    }
}

void RunLoop::stop() {
    if (!runs_.empty())
        runs_.back()->stopped = true;
}

}  // namespace core
