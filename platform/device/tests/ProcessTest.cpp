#include "dev/Process.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using dev::Process;

namespace {

using Clock = std::chrono::steady_clock;

// Waits, a bounded time, until `done` answers true.
template <typename F>
bool eventually(F done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(Process, LaunchPassesTheArgumentsAsTheyAreAndReportsTheExitStatus) {
    struct Case {
        const char* program;
        const char* script;
        int status;
    } cases[] = {
        {"sh", "exit 7", 7},                                  // looked for along PATH
        {"/bin/sh", "exit 0", 0},                             // the file named
        {"sh", "test \"$0\" = 'a b;c' && exit 3; exit 1", 3},  // one word, no shell of ours
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Process p = Process::launch(c.program, {"-c", c.script, "a b;c"});
        ASSERT_TRUE(p);
        EXPECT_EQ(p.waitForExit(), c.status);
        // Collected: nothing is left of it.
        EXPECT_TRUE(p.collect());
        EXPECT_FALSE(p.hasEnded());
    }
}

TEST(Process, AProgramThatCannotBeStartedIsNoProcess) {
    EXPECT_FALSE(Process::launch("zordc-no-such-program-anywhere"));
    EXPECT_FALSE(Process::launch("/nonexistent/folder/program"));
    const Process none;
    EXPECT_FALSE(none.terminate());
    EXPECT_FALSE(none.kill());
    EXPECT_TRUE(none.collect());
    EXPECT_EQ(none.waitForExit(), -1);
}

// The check that it ended leaves the child to be collected, with its status.
TEST(Process, HasEndedLeavesTheChildToBeCollected) {
    const Process p = Process::launch("sh", {"-c", "exit 5"});
    ASSERT_TRUE(p);
    ASSERT_TRUE(eventually([&] { return p.hasEnded(); }));
    EXPECT_TRUE(p.hasEnded());
    EXPECT_EQ(p.waitForExit(), 5);
}

// Collected on a thread of its own, the child's end is reported there: its exit status, or -1
// when a signal ended it.
TEST(Process, CollectWhenEndedReportsHowTheChildEnded) {
    struct Case {
        const char* script;
        int status;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -KILL $$", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Process p = Process::launch("sh", {"-c", c.script});
        ASSERT_TRUE(p);
        auto reported = std::make_shared<std::promise<int>>();
        auto status = reported->get_future();
        p.collectWhenEnded([reported](int s) { reported->set_value(s); });
        ASSERT_EQ(status.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(status.get(), c.status);
        EXPECT_NE(::kill(p.pid(), 0), 0);
    }
}

// A process that is not a child of ours: nothing to collect, and it is not seen as ended.
TEST(Process, AProcessNotOursIsLeftAlone) {
    const Process parent(::getppid());
    EXPECT_TRUE(parent.collect());
    EXPECT_FALSE(parent.hasEnded());
    EXPECT_EQ(parent.waitForExit(), -1);
}

// A program started from a process that blocks its termination signals for its run loop still
// dies of them.
TEST(Process, AChildStartsWithNoSignalBlocked) {
    sigset_t terminate, before;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &terminate, &before), 0);
    const Process p = Process::launch("sh", {"-c", "kill -TERM $$; exit 0"});
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(p.waitForExit(), -1);
}

class ProcessEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/zordc-process-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        ready_ = folder_ + "/ready";
    }
    void TearDown() override {
        ::unlink(ready_.c_str());
        ::rmdir(folder_.c_str());
    }
    // A child that says so once it ignores SIGTERM (or not), then runs until it is ended.
    Process start(bool ignoresTerminate) {
        const std::string script = std::string(ignoresTerminate ? "trap '' TERM; " : "") + ": > \"$0\"; while :; do :; done";
        Process p = Process::launch("sh", {"-c", script, ready_});
        struct stat st;
        EXPECT_TRUE(eventually([&] { return ::stat(ready_.c_str(), &st) == 0; }));
        return p;
    }
    std::string folder_, ready_;
};

TEST_F(ProcessEnd, OneThatGoesOnTheRequestIsNotKilled) {
    const Process p = start(false);
    ASSERT_TRUE(p);
    const auto began = Clock::now();
    p.end(5s);
    EXPECT_LT(Clock::now() - began, 4s);
    // Collected by end(): no zombie and nothing more to wait for.
    EXPECT_EQ(p.waitForExit(), -1);
    EXPECT_NE(::kill(p.pid(), 0), 0);
}

TEST_F(ProcessEnd, OneThatIgnoresTheRequestIsKilledOnceThePatienceIsUp) {
    const Process p = start(true);
    ASSERT_TRUE(p);
    const auto began = Clock::now();
    p.end(300ms);
    const auto took = Clock::now() - began;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_NE(::kill(p.pid(), 0), 0);
    EXPECT_EQ(p.waitForExit(), -1);
}

}  // namespace
