#include "core/SignalSource.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;
using core::RunLoop;
using core::RunLoopMode;
using core::SignalSource;

namespace {

// A turn that handles what is ready; a signal that was raised is ready at once.
RunLoop::RunResult turn(RunLoop& loop, RunLoopMode mode) { return loop.runMode(mode, core::Duration(200ms), true); }

TEST(SignalSource, SignalsArriveOnTheLoopInTheWatchedModesOnly) {
    RunLoop loop;
    std::vector<int> seen;
    auto source = SignalSource::watch(loop, {SIGUSR1, SIGUSR2}, RunLoopMode::Default | RunLoopMode::ModalPanel,
                                      [&](int signal) { seen.push_back(signal); });
    ASSERT_TRUE(source);
    // Blocked, so raising it does not end the test program; it waits for the loop.
    ASSERT_EQ(::raise(SIGUSR2), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(turn(loop, RunLoopMode::EventTracking), RunLoop::RunResult::TimedOut);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(turn(loop, RunLoopMode::ModalPanel), RunLoop::RunResult::Handled);
    EXPECT_EQ(seen, std::vector<int>{SIGUSR2});
    ASSERT_EQ(::raise(SIGUSR1), 0);
    turn(loop, RunLoopMode::Default);
    EXPECT_EQ(seen, (std::vector<int>{SIGUSR2, SIGUSR1}));
}

// A wait that keeps the loop from turning takes the signals itself; the loop then finds none.
TEST(SignalSource, DispatchPendingServesAWaitThatKeepsTheLoopStill) {
    RunLoop loop;
    int handed = 0;
    auto source = SignalSource::watch(loop, {SIGUSR1}, core::kCommonModes, [&](int) { ++handed; });
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->dispatchPending());
    ASSERT_EQ(::raise(SIGUSR1), 0);
    EXPECT_TRUE(source->dispatchPending());
    EXPECT_EQ(handed, 1);
    EXPECT_FALSE(source->dispatchPending());
    EXPECT_EQ(turn(loop, RunLoopMode::Default), RunLoop::RunResult::TimedOut);
    EXPECT_EQ(handed, 1);
}

// A handler that runs the loop (a dialog asking whether to quit) is not handed the signals that
// came with its own inside that run.
TEST(SignalSource, AHandlerThatRunsTheLoopIsNotHandedTheRestInsideIt) {
    RunLoop loop;
    std::vector<int> outside, inside;
    bool nested = false;
    auto source = SignalSource::watch(loop, {SIGUSR1, SIGUSR2}, core::kCommonModes, [&](int signal) {
        (nested ? inside : outside).push_back(signal);
        if (nested) return;
        nested = true;
        turn(loop, RunLoopMode::ModalPanel);
        nested = false;
    });
    ASSERT_TRUE(source);
    ASSERT_EQ(::raise(SIGUSR1), 0);
    ASSERT_EQ(::raise(SIGUSR2), 0);
    turn(loop, RunLoopMode::Default);
    EXPECT_TRUE(inside.empty());
    EXPECT_EQ(outside.size(), 2u);
}

// Started by nohup or in the background, a program inherits the signals ignored; the source is
// handed them all the same.
TEST(SignalSource, ASignalInheritedAsIgnoredIsWatchedAllTheSame) {
    ASSERT_NE(::signal(SIGUSR1, SIG_IGN), SIG_ERR);
    RunLoop loop;
    int handed = 0;
    auto source = SignalSource::watch(loop, {SIGUSR1}, core::kCommonModes, [&](int) { ++handed; });
    ASSERT_TRUE(source);
    ASSERT_EQ(::raise(SIGUSR1), 0);
    EXPECT_TRUE(source->dispatchPending());
    EXPECT_EQ(handed, 1);
}

TEST(SignalSource, AnInvalidSignalMakesNoSource) {
    RunLoop loop;
    EXPECT_FALSE(SignalSource::watch(loop, {SIGKILL + 1000}, core::kCommonModes, [](int) {}));
}

}  // namespace
