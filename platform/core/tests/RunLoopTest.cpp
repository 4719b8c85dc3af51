#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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
    RunLoopTest() : clock_(std::make_shared<core::TestClock>()), scoped_(clock_) {
        loop_.setClock(clock_);
    }

    core::TimePoint start() const { return start_; }
    core::Duration elapsed() const { return clock_->now() - start_; }

    std::shared_ptr<core::TestClock> clock_;
    core::ScopedClock scoped_;
    RunLoop loop_;
    core::TimePoint start_ = clock_->now();
};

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
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
};

}  // namespace

TEST_F(RunLoopTest, TimerFiresOnlyInItsModes) {
    struct Case {
        core::RunLoopModes added;
        RunLoopMode run;
        bool fires;
    };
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
        loop_.runMode(c.run, clock_->now() + 50ms);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << "run mode " << int(c.run);
        timer->invalidate();
    }
}

TEST_F(RunLoopTest, TestClockJumpsToTimersInsteadOfSleeping) {
    std::vector<core::Duration> firedAt;
    auto timer = Timer::withCallback(250ms, true, [&](Timer&) { firedAt.push_back(elapsed()); });
    loop_.addTimer(timer);
    auto result = loop_.runMode(RunLoopMode::Default, start() + 1s);
    EXPECT_EQ(result, RunLoop::RunResult::TimedOut);
    EXPECT_EQ(firedAt, (std::vector<core::Duration>{250ms, 500ms, 750ms, 1000ms}));
    EXPECT_EQ(elapsed(), 1s);

    // With nothing scheduled the run jumps straight to its deadline.
    timer->invalidate();
    loop_.runMode(RunLoopMode::Default, clock_->now() + 5s);
    EXPECT_EQ(elapsed(), 6s);
}

TEST_F(RunLoopTest, MovingTheFireDate) {
    std::vector<core::Duration> firedAt;
    auto timer = Timer::withCallback(100ms, false, [&](Timer&) { firedAt.push_back(elapsed()); });
    loop_.addTimer(timer);

    timer->setFireDate(start() + 300ms);  // later
    loop_.runMode(RunLoopMode::Default, start() + 200ms);
    EXPECT_TRUE(firedAt.empty());

    timer->setFireDate(core::kDistantFuture);  // parked: scheduled but silent
    loop_.runMode(RunLoopMode::Default, start() + 2s);
    EXPECT_TRUE(firedAt.empty());
    EXPECT_TRUE(timer->isValid());

    timer->setFireDate(clock_->now() + 50ms);  // and back
    loop_.runMode(RunLoopMode::Default, start() + 3s);
    EXPECT_EQ(firedAt, (std::vector<core::Duration>{2050ms}));
    EXPECT_FALSE(timer->isValid());  // one-shot timers end after firing
}

TEST_F(RunLoopTest, RepeatingTimerFromItsCallbackCanPostponeItself) {
    std::vector<core::Duration> firedAt;
    auto timer = Timer::withCallback(100ms, true, [&](Timer& t) {
        firedAt.push_back(elapsed());
        if (firedAt.size() == 2) t.setFireDate(clock_->now() + 1s);
    });
    loop_.addTimer(timer);
    loop_.runMode(RunLoopMode::Default, start() + 1300ms);
    EXPECT_EQ(firedAt, (std::vector<core::Duration>{100ms, 200ms, 1200ms, 1300ms}));
    timer->invalidate();
}

TEST_F(RunLoopTest, InvalidationStopsATimerEvenFromItsOwnCallback) {
    int a = 0, b = 0;
    auto first = Timer::withCallback(10ms, true, [&](Timer& self) {
        if (++a == 3) self.invalidate();
    });
    auto second = Timer::withCallback(15ms, true, [&](Timer&) { ++b; });
    loop_.addTimer(first);
    loop_.addTimer(second);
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
            static const core::SelectorTable table(core::Object::selectorTable(),
                                                   {{core::sel("tick:"), core::method<&Target::tick>()}});
            return table;
        }
        void tick(std::shared_ptr<Timer> t) {
            ++ticks;
            sawTimer = t != nullptr;
        }
        int ticks = 0;
        bool sawTimer = false;
    };
    auto target = core::make<Target>();
    std::weak_ptr<Target> weak = target;
    auto timer = Timer::withTarget(10ms, true, target, core::sel("tick:"));
    loop_.addTimer(timer);
    loop_.runMode(RunLoopMode::Default, start() + 25ms);
    EXPECT_EQ(target->ticks, 2);
    EXPECT_TRUE(target->sawTimer);

    target.reset();
    EXPECT_TRUE(weak.expired());  // the scheduled timer did not keep it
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
            if (n > 0) got.append(buf, std::size_t(n));
        }
    });
    ASSERT_EQ(::write(pipe.write, "ab", 2), 2);
    loop_.runMode(RunLoopMode::ModalPanel, clock_->now() + 10ms);
    EXPECT_EQ(got, "");
    auto result = loop_.runMode(RunLoopMode::Default, clock_->now() + 10ms, true);
    EXPECT_EQ(result, RunLoop::RunResult::Handled);
    EXPECT_EQ(got, "ab");

    loop_.removeFdSource(id);
    ASSERT_EQ(::write(pipe.write, "c", 1), 1);
    loop_.runMode(RunLoopMode::Default, clock_->now() + 10ms);
    EXPECT_EQ(got, "ab");
}

TEST_F(RunLoopTest, PerformInLoopFromAnotherThreadWakesABlockedLoop) {
    // Real time here: the loop must block in poll with no timer and wake through the performer.
    loop_.setClock(core::Clock::steady());
    std::atomic<bool> ran{false};
    std::thread worker([performer = loop_.performer(), &ran] {
        performer.perform([&ran] { ran = true; });
    });
    auto result = loop_.runMode(RunLoopMode::EventTracking, std::chrono::steady_clock::now() + 10s,
                                true);
    worker.join();
    EXPECT_EQ(result, RunLoop::RunResult::Handled);
    EXPECT_TRUE(ran);
}

TEST(RunLoopPerformer, WorkForALoopThatHasGoneIsDropped) {
    std::unique_ptr<RunLoop> loop = std::make_unique<RunLoop>();
    auto performer = loop->performer();
    EXPECT_TRUE(performer.perform([] {}));
    loop.reset();
    EXPECT_FALSE(performer.perform([] { FAIL() << "ran on a destroyed loop"; }));
}

TEST_F(RunLoopTest, NestedRunHasItsOwnModeAndStopEndsOnlyIt) {
    std::vector<std::string> log;
    auto outer = Timer::withCallback(10ms, false, [&](Timer&) {
        log.push_back("outer fired");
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
    loop_.runMode(RunLoopMode::Default, start() + 1s);
    EXPECT_EQ(log, (std::vector<std::string>{"outer fired", "modal fired in depth 2",
                                             "modal stopped", "default"}));
}

TEST_F(RunLoopTest, ReleasePoolKeepsAnObjectAliveThroughAnActionThatDropsIt) {
    struct Dialog : core::Object {
        ~Dialog() override { *destroyed = true; }
        std::shared_ptr<bool> destroyed = std::make_shared<bool>(false);
    };
    auto owner = std::make_shared<std::shared_ptr<Dialog>>(core::make<Dialog>());
    auto destroyed = (*owner)->destroyed;
    bool aliveAfterDrop = false;
    // The action: the dialog's own cancel drops the last owner, then still touches the dialog.
    loop_.performInLoop([&, owner] {
        Dialog* self = owner->get();
        core::autorelease(*owner);
        owner->reset();
        aliveAfterDrop = !*self->destroyed;
    });
    loop_.runMode(RunLoopMode::Default, clock_->now(), true);
    EXPECT_TRUE(aliveAfterDrop);
    EXPECT_TRUE(*destroyed);  // and the turn's pool let go of it at the end
    EXPECT_EQ(core::pendingReleases(), 0u);
}

TEST(ReleasePool, InnerPoolReleasesOnlyWhatWasPutIntoIt) {
    std::weak_ptr<core::Object> outerWeak, innerWeak;
    {
        core::ReleasePool outer;
        auto a = std::make_shared<core::Object>();
        outerWeak = a;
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
