#include "dev/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>

#include "core/FileDescriptor.h"
#include "core/RunLoop.h"
#include "core/SignalSource.h"
#include "dev/testkit/IdleTracer.h"

using namespace std::chrono_literals;
using dev::Process;

namespace {

// One owner per child: a copy would end and collect it twice, and one made from a bare id could
// signal a process that is not ours.
static_assert(!std::is_copy_constructible_v<Process> && !std::is_copy_assignable_v<Process>);
static_assert(std::is_nothrow_move_constructible_v<Process> && std::is_nothrow_move_assignable_v<Process>);
static_assert(!std::is_constructible_v<Process, pid_t>);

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

// Nothing is left of the process: it has ended and been collected, so not even a zombie answers.
bool gone(pid_t pid) { return !dev::signalProcess(pid, 0); }

// What a descriptor brings until its writers close it.
std::string readAll(int fd) {
    std::string text;
    char chunk[512];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(chunk, std::size_t(n));
    return text;
}

struct Pipe {
    core::FileDescriptor read, write;
    static Pipe make() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return {};
        return {core::FileDescriptor(fds[0]), core::FileDescriptor(fds[1])};
    }
};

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
        EXPECT_EQ(p.launchError(), 0);
        EXPECT_EQ(p.waitForExit(), c.status);
        // Collected: nothing is left of it, and what it said is kept.
        EXPECT_TRUE(gone(p.pid()));
        EXPECT_TRUE(p.hasEnded());
        EXPECT_EQ(p.waitForExit(), c.status);
        EXPECT_FALSE(p.terminate()) << "a collected child is never signalled again";
    }
}

// A program that cannot be started is no process, and says why: the errno of the start.
TEST(Process, AProgramThatCannotBeStartedIsNoProcessAndSaysWhy) {
    char folder[] = "/tmp/zordc-process-start-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string plain = std::string(folder) + "/plain", damaged = std::string(folder) + "/damaged";
    std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
    std::ofstream(damaged) << "\x7f" "ELF but nothing after it";
    std::filesystem::permissions(damaged, std::filesystem::perms::owner_all);
    struct Case {
        std::string program;
        int error;
    } cases[] = {
        {"zordc-no-such-program-anywhere", ENOENT},
        {"/nonexistent/folder/program", ENOENT},
        {plain, EACCES},     // not executable
        {damaged, ENOEXEC},  // executable, but no program the kernel can run
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Process p = Process::launch(c.program);
        EXPECT_FALSE(p);
        EXPECT_EQ(p.launchError(), c.error);
        EXPECT_FALSE(p.terminate());
        EXPECT_FALSE(p.kill());
        EXPECT_FALSE(p.hasEnded());
        EXPECT_FALSE(p.waitFor(0ms));
        EXPECT_EQ(p.waitForExit(), -1);
    }
    std::filesystem::remove_all(folder);
}

// The check that it ended collects the child and keeps its status for the waits that follow.
TEST(Process, HasEndedCollectsTheChildAndKeepsItsStatus) {
    const Process p = Process::launch("sh", {"-c", "exit 5"});
    ASSERT_TRUE(p);
    ASSERT_TRUE(eventually([&] { return p.hasEnded(); }));
    EXPECT_TRUE(gone(p.pid()));
    EXPECT_TRUE(p.hasEnded());
    const auto status = p.waitFor(0ms);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 5);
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
        Process p = Process::launch("sh", {"-c", c.script});
        ASSERT_TRUE(p);
        const pid_t pid = p.pid();
        auto reported = std::make_shared<std::promise<int>>();
        auto status = reported->get_future();
        std::move(p).collectWhenEnded([reported](int s) { reported->set_value(s); });
        EXPECT_FALSE(p) << "the thread owns the child now";
        ASSERT_EQ(status.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(status.get(), c.status);
        EXPECT_TRUE(gone(pid));
    }
}

// A process that is not ours is reached by its id alone; an id that names no single process
// reaches none.
TEST(Process, AProcessNotOursIsSignalledByItsIdAlone) {
    EXPECT_TRUE(dev::signalProcess(::getppid(), 0));
    EXPECT_FALSE(dev::signalProcess(0, 0)) << "our own process group";
    EXPECT_FALSE(dev::signalProcess(-1, 0)) << "every process we may signal";
}

TEST(Process, TheSetupGivesTheProgramItsEnvironmentAndOutputs) {
    ::setenv("ZORDC_PROCESS_TEST_KEPT", "ours", 1);
    ::setenv("ZORDC_PROCESS_TEST_REPLACED", "ours", 1);
    Pipe out = Pipe::make(), err = Pipe::make();
    ASSERT_TRUE(out.read && err.read);
    Process::Setup setup;
    setup.environment = {"ZORDC_PROCESS_TEST_REPLACED=given", "ZORDC_PROCESS_TEST_NEW=new"};
    setup.output = out.write.get();
    setup.error = err.write.get();
    const Process p = Process::launch(
        "sh",
        {"-c", "echo \"$ZORDC_PROCESS_TEST_KEPT $ZORDC_PROCESS_TEST_REPLACED $ZORDC_PROCESS_TEST_NEW\"; "
               "env | grep -c '^ZORDC_PROCESS_TEST_REPLACED='; echo complaint >&2"},
        setup);
    ::unsetenv("ZORDC_PROCESS_TEST_KEPT");
    ::unsetenv("ZORDC_PROCESS_TEST_REPLACED");
    ASSERT_TRUE(p);
    out.write.reset();
    err.write.reset();
    EXPECT_EQ(readAll(out.read.get()), "ours given new\n1\n");
    EXPECT_EQ(readAll(err.read.get()), "complaint\n");
    EXPECT_EQ(p.waitForExit(), 0);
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

// The hexadecimal signal mask on the line `field` of a process's status ("SigIgn", "SigBlk").
unsigned long long maskOf(const std::string& status, const std::string& field) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    ADD_FAILURE() << "no " << field << " in\n" << status;
    return ~0ull;
}

// A program started with the termination signals ignored (by nohup, or in the background by a
// shell) watches them on its run loop all the same; what it starts after that gets them at their
// defaults, neither ignored nor blocked, so that SIGTERM and SIGINT end the helper and xdg-open.
TEST(Process, AChildStartedAfterTheSignalsAreWatchedHasThemAtTheirDefaults) {
    sigset_t before;
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
    struct sigaction ignored {}, terminateWas {}, interruptWas {};
    ignored.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGTERM, &ignored, &terminateWas), 0);
    ASSERT_EQ(::sigaction(SIGINT, &ignored, &interruptWas), 0);
    std::string status;
    {
        core::RunLoop loop;
        auto source = core::SignalSource::watch(loop, {SIGTERM, SIGINT}, core::kCommonModes, [](int) {});
        EXPECT_TRUE(source);
        Pipe out = Pipe::make();
        Process::Setup setup;
        setup.output = out.write.get();
        const Process child = Process::launch("cat", {"/proc/self/status"}, setup);
        EXPECT_TRUE(child);
        out.write.reset();
        status = readAll(out.read.get());
        EXPECT_EQ(child.waitForExit(), 0);
    }
    ::sigaction(SIGTERM, &terminateWas, nullptr);
    ::sigaction(SIGINT, &interruptWas, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);

    const unsigned long long terminateAndInterrupt = 1ull << (SIGTERM - 1) | 1ull << (SIGINT - 1);
    EXPECT_EQ(maskOf(status, "SigIgn") & terminateAndInterrupt, 0u) << status;
    EXPECT_EQ(maskOf(status, "SigBlk") & terminateAndInterrupt, 0u) << status;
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
        ::unlink(ready_.c_str());
        const std::string script = std::string(ignoresTerminate ? "trap '' TERM; " : "") + ": > \"$0\"; while :; do :; done";
        Process p = Process::launch("sh", {"-c", script, ready_});
        struct stat st;
        EXPECT_TRUE(eventually([&] { return ::stat(ready_.c_str(), &st) == 0; }));
        return p;
    }
    std::string folder_, ready_;
};

TEST_F(ProcessEnd, OneThatGoesOnTheRequestIsNotKilled) {
    Process p = start(false);
    ASSERT_TRUE(p);
    const auto began = Clock::now();
    p.end(5s);
    EXPECT_LT(Clock::now() - began, 4s);
    // Collected by end(): no zombie and nothing more to wait for.
    EXPECT_TRUE(gone(p.pid()));
    EXPECT_EQ(p.waitForExit(), -1);
    const auto status = p.waitFor(0ms);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
}

TEST_F(ProcessEnd, OneThatIgnoresTheRequestIsKilledOnceThePatienceIsUp) {
    Process p = start(true);
    ASSERT_TRUE(p);
    const auto began = Clock::now();
    p.end(300ms);
    const auto took = Clock::now() - began;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_TRUE(gone(p.pid()));
    EXPECT_EQ(p.waitForExit(), -1);
}

// A child that the kernel does not hand back after SIGKILL (held by a tracer that never collects
// it, as a device's uninterruptible wait would hold it) costs its end the patience and a moment
// more, once: it is then collected in the background, whenever the kernel lets go of it, and
// nothing of its owner's (a replacement, a drop) waits for it or signals it again.
TEST_F(ProcessEnd, OneTheKernelKeepsAfterSigkillIsEndedOnceAndCollectedInTheBackground) {
    constexpr auto kPatience = 300ms;
    Process p = start(false);
    ASSERT_TRUE(p);
    const pid_t pid = p.pid();
    dev::testkit::IdleTracer tracer(pid);
    if (!tracer.attached() && ::geteuid() != 0)
        GTEST_SKIP() << "the kernel's ptrace scope lets only root trace another child of this process";
    ASSERT_TRUE(tracer.attached()) << "the tracer could not seize the process";
    const auto began = Clock::now();
    p.end(kPatience);
    EXPECT_FALSE(p) << "the owner still holds a child that end() gave up on";
    p = Process();
    const auto took = Clock::now() - began;
    EXPECT_GE(took, kPatience);
    EXPECT_LT(took, kPatience + 500ms);
    EXPECT_FALSE(gone(pid)) << "the kernel handed the child back before the tracer let go";
    tracer.letGo();
    EXPECT_TRUE(eventually([&] { return gone(pid); })) << "the child is never collected";
}

// However its owner goes (dropped, or replaced by another child), a child that still runs is
// ended and collected: one that goes on SIGTERM, one that ignores it, and one that is stopped and
// so cannot act on it at all.
TEST_F(ProcessEnd, AChildIsEndedAndCollectedWhenItsOwnerGoes) {
    enum class Child { Running, IgnoresTerminate, Stopped };
    struct Case {
        const char* what;
        Child child;
        bool replaced;
    } cases[] = {
        {"running, dropped", Child::Running, false},
        {"ignoring SIGTERM, dropped", Child::IgnoresTerminate, false},
        {"stopped, dropped", Child::Stopped, false},
        {"stopped, replaced", Child::Stopped, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pid_t pid = -1;
        const auto began = Clock::now();
        {
            Process p = start(c.child == Child::IgnoresTerminate);
            ASSERT_TRUE(p);
            pid = p.pid();
            if (c.child == Child::Stopped) {
                ASSERT_TRUE(p.signal(SIGSTOP));
                siginfo_t info{};
                ASSERT_EQ(::waitid(P_PID, id_t(pid), &info, WSTOPPED | WNOWAIT), 0);
            }
            if (c.replaced) p = Process::launch("true");
        }
        EXPECT_TRUE(gone(pid));
        const auto took = Clock::now() - began;
        EXPECT_LT(took, Process::kDropPatience + 3s);
        if (c.child == Child::Running) {
            EXPECT_LT(took, Process::kDropPatience) << "it went on the request";
        }
    }
}

}  // namespace
