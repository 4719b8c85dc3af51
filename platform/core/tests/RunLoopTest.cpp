/*
 * Drives a run loop through timers, fd sources, queued work, wait observers and nested runs, and
 * checks what ran, in which order and how much clock time passed. Most fixture tests keep the loop
 * on a test clock, so a run moves that clock to the next timer or to its deadline instead of
 * sleeping. Callbacks report into locals captured by reference, which is why timers that could
 * still fire are invalidated before those locals go. The tests with a second thread use real time
 * and reach the loop through a performer. The last ones check which release pool lets go of an
 * object, and when.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Clock.h"
#include "core/Object.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/Timer.h"

using namespace std::chrono_literals;
using core::RunLoop;
using core::RunLoopMode;
using core::Timer;

namespace {

// Each test gets a loop of its own driven by a test clock, so nothing waits on the wall clock.
class RunLoopTest : public ::testing::Test {
protected:
    // The loop and the scoped clock share one TestClock, so loop time, elapsed() and deadlines
    // built from clock_->now() agree.
    RunLoopTest() : clock_(std::make_shared<core::TestClock>()), scoped_(clock_) {
        loop_.setClock(clock_);
    }

    core::TimePoint start() const { return start_; }
    core::Duration elapsed() const { return clock_->now() - start_; }

    // Declared first because scoped_ and start_ are initialised from it, and members are built in
    // declaration order.
    std::shared_ptr<core::TestClock> clock_;
    core::ScopedClock scoped_;
    RunLoop loop_;
    core::TimePoint start_ = clock_->now();
};

// Owns both ends of a pipe. When pipe() fails both stay at -1, and the destructor closes only ends
// that were opened.
struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }
};

}  // namespace

TEST_F(RunLoopTest, TimerFiresOnlyInItsModes) {
    struct Case {
        core::RunLoopModes added;
        RunLoopMode run;
        bool fires;
    };
    // A timer fires when the mode being run is among those it was added for: ModalPanel |
    // EventTracking matches a run in EventTracking but not one in Default.
    const Case cases[] = {
        {RunLoopMode::Default, RunLoopMode::Default, true},
        {RunLoopMode::Default, RunLoopMode::ModalPanel, false},
        {RunLoopMode::Default, RunLoopMode::EventTracking, false},
        {RunLoopMode::ModalPanel | RunLoopMode::EventTracking, RunLoopMode::EventTracking, true},
        {RunLoopMode::ModalPanel | RunLoopMode::EventTracking, RunLoopMode::Default, false},
        {core::kCommonModes, RunLoopMode::ModalPanel, true},
    };
    for (const auto& c : cases) {
        int fired = 0;
        auto timer = Timer::withCallback(10ms, false, [&](Timer&) { ++fired; });
        loop_.addTimer(timer, c.added);
        // The deadline counts from the current time, not from start(), because each case moves the
        // shared clock on: the first ends at 50ms, so the second runs until 100ms.
        loop_.runMode(c.run, clock_->now() + 50ms);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << "run mode " << int(c.run);
        // A timer that did not fire is still scheduled and refers to this pass's counter. Without
        // this, the Default timer of the second case would go off in the fifth, which runs
        // Default.
        timer->invalidate();
    }
}

TEST_F(RunLoopTest, AddingATimerAgainWidensItsModesAndItStaysWithItsFirstLoop) {
    // Code written mode by mode adds one timer once per mode.
    int fired = 0;
    auto timer = Timer::withCallback(10ms, true, [&](Timer&) { ++fired; });
    loop_.addTimer(timer, RunLoopMode::Default);
    loop_.addTimer(timer, RunLoopMode::ModalPanel);
    RunLoop other;
    other.addTimer(timer, core::kCommonModes);  // refused: it already has a loop
    // The refused timer left no trace here: a loop with nothing scheduled in a mode answers
    // kDistantFuture.
    EXPECT_EQ(other.nextTimerDate(RunLoopMode::Default), core::kDistantFuture);

    // The timer is due every 10ms. It fires at 10ms in the ModalPanel run and at 20ms in the
    // Default run, then is due at 30ms in a mode it was never added for, which makes two.
    loop_.runMode(RunLoopMode::ModalPanel, start() + 10ms);
    loop_.runMode(RunLoopMode::Default, start() + 20ms);
    loop_.runMode(RunLoopMode::EventTracking, start() + 30ms);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(loop_.nextTimerDate(RunLoopMode::EventTracking), core::kDistantFuture);
    timer->invalidate();
    EXPECT_EQ(loop_.nextTimerDate(RunLoopMode::Default), core::kDistantFuture);
}

TEST_F(RunLoopTest, TestClockJumpsToTimersInsteadOfSleeping) {
    std::vector<core::Duration> firedAt;
    auto timer = Timer::withCallback(250ms, true, [&](Timer&) { firedAt.push_back(elapsed()); });
    loop_.addTimer(timer);
    // A timer due exactly at the deadline still fires in that run, so 1s holds four firings of a
    // 250ms timer, the last at 1000ms.
    auto result = loop_.runMode(RunLoopMode::Default, start() + 1s);
    EXPECT_EQ(result, RunLoop::RunResult::TimedOut);
    EXPECT_EQ(firedAt, (std::vector<core::Duration>{250ms, 500ms, 750ms, 1000ms}));
    EXPECT_EQ(elapsed(), 1s);

    // With nothing scheduled the run jumps straight to its deadline.
    timer->invalidate();
    // The clock stands at 1s here, so a deadline 5s ahead leaves it at 6s.
    loop_.runMode(RunLoopMode::Default, clock_->now() + 5s);
    EXPECT_EQ(elapsed(), 6s);
}

TEST_F(RunLoopTest, DeadlineAlreadyPastStillMakesOneTurn) {
    // The lowest time point there is, one second ago, and exactly now: each must give one full
    // turn, neither none nor an endless wait.
    const core::TimePoint deadlines[] = {core::TimePoint::min(), start() - 1s, start()};
    for (auto until : deadlines) {
        int performed = 0, fired = 0;
        loop_.performInLoop([&] { ++performed; });
        // A zero interval makes the timer due at once, so the single turn has both queued work and
        // a timer to serve.
        auto timer = Timer::withCallback(0ms, false, [&](Timer&) { ++fired; });
        loop_.addTimer(timer);
        EXPECT_EQ(loop_.runMode(RunLoopMode::Default, until), RunLoop::RunResult::TimedOut);
        EXPECT_EQ(performed, 1);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(elapsed(), core::Duration::zero());
    }
    // Durations too: zero, negative and huge ones.
    EXPECT_EQ(loop_.runMode(RunLoopMode::Default, -24h), RunLoop::RunResult::TimedOut);
    EXPECT_EQ(loop_.runMode(RunLoopMode::Default, 0s), RunLoop::RunResult::TimedOut);
    // Adding the longest duration to the current time must not wrap round into the past; the date
    // is held at kDistantFuture instead.
    auto never = Timer::withCallback(core::Duration::max(), true, [](Timer&) {});
    EXPECT_EQ(never->fireDate(), core::kDistantFuture);
    // Queued before the run, since with a deadline this far off stop() is what ends it.
    loop_.performInLoop([&] { loop_.stop(); });
    EXPECT_EQ(loop_.runMode(RunLoopMode::Default, core::Duration::max()),
              RunLoop::RunResult::Stopped);
}

TEST_F(RunLoopTest, MovingTheFireDate) {
    std::vector<core::Duration> firedAt;
    auto timer = Timer::withCallback(100ms, false, [&](Timer&) { firedAt.push_back(elapsed()); });
    loop_.addTimer(timer);

    timer->setFireDate(start() + 300ms);  // later
    // This run passes the original date of 100ms, which no longer counts once the date has been
    // moved.
    loop_.runMode(RunLoopMode::Default, start() + 200ms);
    EXPECT_TRUE(firedAt.empty());

    timer->setFireDate(core::kDistantFuture);  // parked: scheduled but silent
    loop_.runMode(RunLoopMode::Default, start() + 2s);
    EXPECT_TRUE(firedAt.empty());
    EXPECT_TRUE(timer->isValid());

    // The clock is at 2s after the parked run, so the new date is 2050ms, the single firing
    // expected below.
    timer->setFireDate(clock_->now() + 50ms);  // and back
    loop_.runMode(RunLoopMode::Default, start() + 3s);
    EXPECT_EQ(firedAt, (std::vector<core::Duration>{2050ms}));
    EXPECT_FALSE(timer->isValid());  // one-shot timers end after firing
}

// A date set inside the callback wins over the regular next one, and the interval then counts from
// it. The second firing at 200ms moves the next to 1200ms, and 100ms later comes 1300ms, which is
// the deadline itself.
TEST_F(RunLoopTest, RepeatingTimerFromItsCallbackCanPostponeItself) {
    std::vector<core::Duration> firedAt;
    auto timer = Timer::withCallback(100ms, true, [&](Timer& t) {
        firedAt.push_back(elapsed());
        if (firedAt.size() == 2)
            t.setFireDate(clock_->now() + 1s);
    });
    loop_.addTimer(timer);
    loop_.runMode(RunLoopMode::Default, start() + 1300ms);
    EXPECT_EQ(firedAt, (std::vector<core::Duration>{100ms, 200ms, 1200ms, 1300ms}));
    timer->invalidate();
}

TEST_F(RunLoopTest, InvalidationStopsATimerEvenFromItsOwnCallback) {
    int a = 0, b = 0;
    // Firings at 10, 20 and 30ms bring the count to three, where the timer ends itself; left alone
    // it would go on for the rest of the second.
    auto first = Timer::withCallback(10ms, true, [&](Timer& self) {
        if (++a == 3)
            self.invalidate();
    });
    auto second = Timer::withCallback(15ms, true, [&](Timer&) { ++b; });
    loop_.addTimer(first);
    loop_.addTimer(second);
    // Invalidated after being added but before any run, so the loop must skip a timer it has
    // already accepted.
    second->invalidate();
    loop_.runMode(RunLoopMode::Default, start() + 1s);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(first->isValid());
    first->fire();  // an invalid timer never fires again
    EXPECT_EQ(a, 3);
}

TEST_F(RunLoopTest, TimerHoldsItsTargetWeaklyAndEndsWhenTargetGoes) {
    struct Target : core::Object {
        const core::SelectorTable& selectorTable() const override {
            // Built on the first call and shared by later ones. It starts from the base class's
            // table and adds the one selector this timer sends.
            static const core::SelectorTable table(
                core::Object::selectorTable(),
                {{core::sel("tick:"), core::method<&Target::tick>()}});
            return table;
        }
        // The timer passes itself as the argument, so a target can tell which timer called or stop
        // it from here.
        void tick(std::shared_ptr<Timer> t) {
            ++ticks_;
            sawTimer_ = t != nullptr;
        }
        int ticks_ = 0;
        bool sawTimer_ = false;
    };
    auto target = core::make<Target>();
    std::weak_ptr<Target> weak = target;
    auto timer = Timer::withTarget(10ms, true, target, core::sel("tick:"));
    loop_.addTimer(timer);
    // Ends between two dates: the 10ms timer has fired at 10 and 20ms, and the next is due at
    // 30ms.
    loop_.runMode(RunLoopMode::Default, start() + 25ms);
    EXPECT_EQ(target->ticks_, 2);
    EXPECT_TRUE(target->sawTimer_);

    // This is the last strong reference, since the timer holds only a weak one.
    target.reset();
    EXPECT_TRUE(weak.expired());  // the scheduled timer did not keep it
    // The run passes the date at 30ms with no target left to call, and the timer ends up invalid
    // instead of repeating for nothing.
    loop_.runMode(RunLoopMode::Default, start() + 100ms);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, FdSourceInItsModeOnly) {
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    std::string got;
    auto id = loop_.addFdSource(pipe.read, POLLIN, RunLoopMode::Default, [&](int fd, short ev) {
        char buf[16];
        if (ev & POLLIN) {
            auto n = ::read(fd, buf, sizeof buf);
            // read() returns -1 on failure, which would turn into a huge length in the cast below.
            if (n > 0)
                got.append(buf, std::size_t(n));
        }
    });
    ASSERT_EQ(::write(pipe.write, "ab", 2), 2);
    // A run in another mode leaves the bytes in the pipe, so the Default run that follows still
    // finds them.
    loop_.runMode(RunLoopMode::ModalPanel, clock_->now() + 10ms);
    EXPECT_EQ(got, "");
    // With true as the last argument the run returns as soon as it has handled something, hence
    // Handled rather than TimedOut.
    auto result = loop_.runMode(RunLoopMode::Default, clock_->now() + 10ms, true);
    EXPECT_EQ(result, RunLoop::RunResult::Handled);
    EXPECT_EQ(got, "ab");

    loop_.removeFdSource(id);
    ASSERT_EQ(::write(pipe.write, "c", 1), 1);
    loop_.runMode(RunLoopMode::Default, clock_->now() + 10ms);
    EXPECT_EQ(got, "ab");
}

TEST_F(RunLoopTest, ACallbackMayRemoveWhatIsDueLaterInTheSameTurn) {
    Pipe p1, p2;
    ASSERT_EQ(::write(p1.write, "x", 1), 1);
    ASSERT_EQ(::write(p2.write, "y", 1), 1);
    std::vector<std::string> log;
    // Captured by reference and filled in further down, because the second source gets its id only
    // after the first callback has been made.
    core::FdSourceId second = 0;
    loop_.addFdSource(p1.read, POLLIN, RunLoopMode::Default, [&](int fd, short) {
        char c;
        if (::read(fd, &c, 1) == 1)
            log.push_back("first");
        loop_.removeFdSource(second);
    });
    second = loop_.addFdSource(p2.read, POLLIN, RunLoopMode::Default,
                               [&](int, short) { log.push_back("second"); });

    // Declared ahead of the timer that invalidates it; the callback looks at the variable when it
    // runs, and by then it is set.
    std::shared_ptr<Timer> later;
    auto earlier = Timer::withCallback(10ms, false, [&](Timer&) {
        log.push_back("earlier");
        later->invalidate();
    });
    later = Timer::withCallback(11ms, false, [&](Timer&) { log.push_back("later"); });
    // Added in reverse, so the expected order can only come from the fire dates, 10ms before 11ms.
    loop_.addTimer(later);
    loop_.addTimer(earlier);
    clock_->advance(20ms);  // both timers due in one turn
    loop_.runMode(RunLoopMode::Default, clock_->now());
    // A second, longer run gives the removed source and the invalidated timer a chance to show up
    // late. The second pipe still holds its unread byte, so a source left behind would be
    // reported.
    loop_.runMode(RunLoopMode::Default, clock_->now() + 1s);
    EXPECT_EQ(log, (std::vector<std::string>{"earlier", "first"}));
}

TEST_F(RunLoopTest, RemovingASourceWhoseCallbackOwnsAnotherSourcesOwner) {
    // Removing source A destroys its callback, which holds the last link to an object whose
    // destructor removes source B: both go, C stays, and the loop's list stays sound.
    struct Watcher {
        RunLoop& loop;
        // A pointer rather than a value, because the source to remove is added only after the
        // watcher has been moved into the other callback.
        const core::FdSourceId* id;
        ~Watcher() { loop.removeFdSource(*id); }
    };
    Pipe a, b, c;
    ASSERT_EQ(::write(b.write, "x", 1), 1);
    ASSERT_EQ(::write(c.write, "x", 1), 1);
    std::vector<std::string> calls;
    core::FdSourceId bId = 0;
    // The temporary Watcher is destroyed at the end of this statement and calls removeFdSource
    // too, but bId is still 0 and the loop has no sources yet.
    auto watcher = std::make_shared<Watcher>(Watcher{loop_, &bId});
    // Moving the pointer in makes this callback the watcher's sole owner, so removing the source
    // is what runs ~Watcher.
    auto aId = loop_.addFdSource(a.read, POLLIN, RunLoopMode::Default,
                                 [w = std::move(watcher)](int, short) {});
    bId = loop_.addFdSource(b.read, POLLIN, RunLoopMode::Default,
                            [&](int, short) { calls.push_back("b"); });
    loop_.addFdSource(c.read, POLLIN, RunLoopMode::Default, [&](int fd, short) {
        char ch;
        if (::read(fd, &ch, 1) == 1)
            calls.push_back("c");
    });
    // Leads to a second removeFdSource call, made by ~Watcher for bId, as part of this one. The
    // pipe of b already holds a byte, so a source that survived would log "b" in the run below.
    loop_.removeFdSource(aId);
    loop_.runMode(RunLoopMode::Default, clock_->now() + 10ms);
    EXPECT_EQ(calls, std::vector<std::string>{"c"});
}

TEST_F(RunLoopTest, SourceServedByANestedRunIsNotToldItIsReadyAgain) {
    // Both pipes are ready in one poll. The first callback opens a modal run, which serves the
    // second pipe; back in the outer turn the second must not be handed the stale "readable".
    Pipe first, second;
    ASSERT_EQ(::write(first.write, "1", 1), 1);
    ASSERT_EQ(::write(second.write, "2", 1), 1);
    std::vector<std::string> log;
    // Makes a callback that reads one byte and logs the outcome under its tag. The tag is captured
    // by value because the callback outlives this call; the log is captured by reference.
    auto drain = [&](const char* tag) {
        return [&, tag](int fd, short) {
            char c;
            bool got = ::read(fd, &c, 1) == 1;  // would block here on a stale report
            log.push_back(std::string(tag) + (got ? " read" : " empty"));
        };
    };
    auto reader = drain("second");
    // Reads its own byte before opening the nested run. This source is watched in ModalPanel as
    // well, so an unread byte would make it ready again in there and call it recursively.
    loop_.addFdSource(first.read, POLLIN, core::kCommonModes, [&](int fd, short revents) {
        drain("first")(fd, revents);
        loop_.runMode(RunLoopMode::ModalPanel, clock_->now() + 10ms);
    });
    loop_.addFdSource(second.read, POLLIN, core::kCommonModes, reader);
    ::fcntl(second.read, F_SETFL, O_NONBLOCK);  // so that a fault shows as "empty", not a hang
    loop_.runMode(RunLoopMode::Default, clock_->now() + 100ms);
    // A stale report would add "second empty" as a third entry.
    EXPECT_EQ(log, (std::vector<std::string>{"first read", "second read"}));
}

TEST_F(RunLoopTest, SourceWhoseFdWasClosedIsDroppedInsteadOfSpinning) {
    int calls = 0;
    short seen = 0;
    {
        Pipe pipe;
        // Both ends are closed when the block ends while the loop still has the descriptor on its
        // list, so poll() reports POLLNVAL for it.
        loop_.addFdSource(pipe.read, POLLIN, RunLoopMode::Default, [&](int, short revents) {
            ++calls;
            seen = revents;
        });
    }  // closed while still watched
    loop_.runMode(RunLoopMode::Default, start() + 1s);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen & POLLNVAL);
    // A source kept on the list would make poll() return at once in every turn; reaching 1s shows
    // that the loop went back to waiting.
    EXPECT_EQ(elapsed(), 1s);
}

TEST_F(RunLoopTest, PerformInLoopFromAnotherThreadWakesABlockedLoop) {
    // Real time here: the loop must block in poll with no timer and wake through the performer.
    loop_.setClock(core::Clock::steady());
    std::atomic<bool> ran{false};
    std::thread worker(
        [performer = loop_.performer(), &ran] { performer.perform([&ran] { ran = true; }); });
    // The 10s are only an upper bound. The posted work names no mode, so it runs in EventTracking
    // too and ends the run as Handled.
    auto result =
        loop_.runMode(RunLoopMode::EventTracking, std::chrono::steady_clock::now() + 10s, true);
    worker.join();
    EXPECT_EQ(result, RunLoop::RunResult::Handled);
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, BeforeWaitObserverRunsEachTurnAndCanKeepTheLoopFromWaiting) {
    // A display backend without an fd: it pumps its queue before each wait and says when it found
    // events, so a caller waiting for "the next event" gets control back without any time passing.
    int pending = 2, turns = 0;
    // Answering true ends the wait before it begins. With two events pending, the first two runs
    // return Handled at time zero, and the third gets false and waits until its deadline at 1s.
    auto id = loop_.addBeforeWaitObserver([&] {
        ++turns;
        if (pending == 0)
            return false;
        --pending;
        return true;
    });
    int quietCalls = 0;  // an observer that answers nothing never stops the wait
    auto quiet = loop_.addBeforeWaitObserver([&] { ++quietCalls; });
    EXPECT_EQ(loop_.runMode(RunLoopMode::EventTracking, start() + 1s, true),
              RunLoop::RunResult::Handled);
    EXPECT_EQ(loop_.runMode(RunLoopMode::ModalPanel, start() + 1s, true),
              RunLoop::RunResult::Handled);
    EXPECT_EQ(elapsed(), core::Duration::zero());
    EXPECT_EQ(loop_.runMode(RunLoopMode::Default, start() + 1s, true),
              RunLoop::RunResult::TimedOut);
    EXPECT_EQ(elapsed(), 1s);
    // One observer answering true does not keep the other from being called, so both counts stay
    // equal.
    EXPECT_EQ(quietCalls, turns);
    int before = turns;
    loop_.removeBeforeWaitObserver(id);
    loop_.removeBeforeWaitObserver(quiet);
    loop_.runMode(RunLoopMode::Default, clock_->now());
    EXPECT_EQ(turns, before);
}

TEST(RunLoopThreads, EachThreadHasItsOwnLoopAndCanBeStoppedFromOutside) {
    std::promise<RunLoop::Performer> handOver;
    auto performer = handOver.get_future();
    // Written by the worker and read here only after join(), which orders the accesses, so neither
    // this nor the result needs a lock.
    RunLoop* workerLoop = nullptr;
    RunLoop::RunResult result{};
    std::thread worker([&] {
        RunLoop& loop = RunLoop::current();
        workerLoop = &loop;
        // Handed over before the loop starts running, since runMode does not return until it is
        // stopped or its time is up.
        handOver.set_value(loop.performer());
        result = loop.runMode(RunLoopMode::Default, std::chrono::steady_clock::now() + 10s);
    });
    auto p = performer.get();
    // The worker may not be blocked yet; the stop waits in its inbox either way.
    ASSERT_TRUE(p.perform([] { RunLoop::current().stop(); }));
    worker.join();
    EXPECT_EQ(result, RunLoop::RunResult::Stopped);
    // Only the address is compared, as the thread that used this loop has already ended.
    EXPECT_NE(workerLoop, &RunLoop::current());
    EXPECT_EQ(&RunLoop::current(), &RunLoop::main());  // gtest runs tests on the main thread
}

TEST_F(RunLoopTest, PerformedWorkWaitsForItsModeInOrderWithoutWakingTheLoop) {
    std::vector<std::string> log;
    loop_.performInLoop([&] { log.push_back("default 1"); }, RunLoopMode::Default);
    // Work queued without a mode runs in whichever mode comes first, here ModalPanel, and so
    // overtakes "default 1", which was queued before it.
    loop_.performInLoop([&] { log.push_back("any"); });
    loop_.performInLoop([&] { log.push_back("default 2"); }, RunLoopMode::Default);
    loop_.performInLoop([&] { log.push_back("tracking"); }, RunLoopMode::EventTracking);

    // The queued Default work must not keep a ModalPanel run awake: it times out like an idle loop.
    EXPECT_EQ(loop_.runMode(RunLoopMode::ModalPanel, start() + 1s), RunLoop::RunResult::TimedOut);
    EXPECT_EQ(log, (std::vector<std::string>{"any"}));
    EXPECT_EQ(elapsed(), 1s);

    // One turn takes both Default entries in the order they were queued and leaves the
    // EventTracking one for its own run.
    loop_.runMode(RunLoopMode::Default, clock_->now(), true);
    EXPECT_EQ(log, (std::vector<std::string>{"any", "default 1", "default 2"}));
    loop_.runMode(RunLoopMode::EventTracking, clock_->now(), true);
    EXPECT_EQ(log.back(), "tracking");
}

TEST_F(RunLoopTest, RunUntilEndsWhenDoneOrAtTheDeadline) {
    int ticks = 0;
    auto timer = Timer::withCallback(100ms, true, [&](Timer&) { ++ticks; });
    loop_.addTimer(timer, RunLoopMode::ModalPanel);
    // Ticks at 100, 200 and 300ms make the condition true, and the run ends there, long before its
    // 10s.
    EXPECT_TRUE(loop_.runUntil(RunLoopMode::ModalPanel, start() + 10s, [&] { return ticks == 3; }));
    EXPECT_EQ(elapsed(), 300ms);
    EXPECT_FALSE(loop_.runUntil(RunLoopMode::Default, start() + 1s, [&] { return ticks == 4; }));
    EXPECT_EQ(elapsed(), 1s);  // the timer is not of this mode: the wait ran out
    // The deadline has already passed, yet the answer is true: a condition that holds counts for
    // more than the time.
    EXPECT_TRUE(loop_.runUntil(RunLoopMode::Default, start(), [] { return true; }));
    timer->invalidate();
}

TEST(RunLoopPerformer, WorkForALoopThatHasGoneIsDropped) {
    std::unique_ptr<RunLoop> loop = std::make_unique<RunLoop>();
    // A performer may outlive its loop. It answers true while the loop exists, even if that loop
    // never runs, and false once it is gone.
    auto performer = loop->performer();
    EXPECT_TRUE(performer.perform([] {}));
    loop.reset();
    EXPECT_FALSE(performer.perform([] { FAIL() << "ran on a destroyed loop"; }));
}

TEST_F(RunLoopTest, NestedRunHasItsOwnModeAndStopEndsOnlyIt) {
    std::vector<std::string> log;
    auto outer = Timer::withCallback(10ms, false, [&](Timer&) {
        log.push_back("outer fired");
        // There is no deadline to end this run, so it lasts until the modal timer calls stop() at
        // 20ms.
        auto result = loop_.runMode(RunLoopMode::ModalPanel, core::kDistantFuture);
        log.push_back(result == RunLoop::RunResult::Stopped ? "modal stopped" : "modal other");
        EXPECT_EQ(loop_.currentMode(), RunLoopMode::Default);
    });
    auto modal = Timer::withCallback(20ms, false, [&](Timer&) {
        log.push_back("modal fired in depth " + std::to_string(loop_.depth()));
        loop_.stop();
    });
    auto defaultOnly = Timer::withCallback(15ms, false, [&](Timer&) { log.push_back("default"); });
    loop_.addTimer(outer);
    loop_.addTimer(modal, RunLoopMode::ModalPanel);
    loop_.addTimer(defaultOnly);
    // The 15ms timer falls due during the nested run but belongs to Default, so it fires only once
    // control is back in the outer run. That it fires at all shows that stop() did not end that
    // run as well.
    loop_.runMode(RunLoopMode::Default, start() + 1s);
    EXPECT_EQ(log, (std::vector<std::string>{"outer fired", "modal fired in depth 2",
                                             "modal stopped", "default"}));
}

TEST_F(RunLoopTest, ReleasePoolKeepsAnObjectAliveThroughAnActionThatDropsIt) {
    struct Dialog : core::Object {
        ~Dialog() override { *destroyed_ = true; }
        // Shared with the test, so the flag can still be read after the dialog that sets it has
        // been destroyed.
        std::shared_ptr<bool> destroyed_ = std::make_shared<bool>(false);
    };
    // A pointer to the owning pointer, so that the action and the test look at the same slot and
    // reset() empties it for both.
    auto owner = std::make_shared<std::shared_ptr<Dialog>>(core::make<Dialog>());
    auto destroyed = (*owner)->destroyed_;
    bool aliveAfterDrop = false;
    // The action: the dialog's own cancel drops the last owner, then still touches the dialog.
    loop_.performInLoop([&, owner] {
        Dialog* self = owner->get();
        // Must come before the reset: the pool takes its own reference while the owner still has
        // one, which keeps self valid on the next lines.
        core::autorelease(*owner);
        owner->reset();
        aliveAfterDrop = !*self->destroyed_;
    });
    loop_.runMode(RunLoopMode::Default, clock_->now(), true);
    EXPECT_TRUE(aliveAfterDrop);
    EXPECT_TRUE(*destroyed);  // and the turn's pool let go of it at the end
    EXPECT_EQ(core::pendingReleases(), 0u);
}

TEST_F(RunLoopTest, NestedModalRunDoesNotReleaseWhatTheOuterActionAutoreleased) {
    std::weak_ptr<core::Object> page;
    bool aliveAfterModal = false, releasedByModalTurn = false;
    int modalTicks = 0;
    std::weak_ptr<core::Object> previousTickObject;
    auto modalTick = Timer::withCallback(10ms, true, [&](Timer&) {
        // What a modal turn autoreleased is gone by the next modal turn.
        if (modalTicks > 0)
            releasedByModalTurn = previousTickObject.expired();
        // Only a weak reference is kept, so by the next tick the object lives on only if the pool
        // of the earlier turn was not emptied.
        previousTickObject = core::autorelease(core::make<core::Object>());
        if (++modalTicks == 3)
            loop_.stop();
    });
    loop_.addTimer(modalTick, RunLoopMode::ModalPanel);
    loop_.performInLoop([&] {
        // The action switches pages (dropping the current one) and then opens a modal session.
        auto current = core::make<core::Object>();
        // Taken before the move below, which leaves current empty.
        page = current;
        core::autorelease(std::move(current));
        loop_.runMode(RunLoopMode::ModalPanel, core::kDistantFuture);
        // Three modal turns have come and gone by now, each releasing its own objects; the page
        // belongs to the outer turn and goes when that one ends.
        aliveAfterModal = !page.expired();
    });
    loop_.runMode(RunLoopMode::Default, clock_->now(), true);
    modalTick->invalidate();
    EXPECT_EQ(modalTicks, 3);
    EXPECT_TRUE(releasedByModalTurn);
    EXPECT_TRUE(aliveAfterModal);
    EXPECT_TRUE(page.expired());
}

TEST(ReleasePool, InnerPoolReleasesOnlyWhatWasPutIntoIt) {
    std::weak_ptr<core::Object> outerWeak, innerWeak;
    {
        core::ReleasePool outer;
        auto a = std::make_shared<core::Object>();
        outerWeak = a;
        // Moved rather than copied, so the pool holds the last reference and the weak pointer
        // shows exactly when it lets go.
        core::autorelease(std::move(a));
        {
            core::ReleasePool inner;
            auto b = std::make_shared<core::Object>();
            innerWeak = b;
            core::autorelease(std::move(b));
        }
        EXPECT_TRUE(innerWeak.expired());
        EXPECT_FALSE(outerWeak.expired());
    }
    EXPECT_TRUE(outerWeak.expired());
}
