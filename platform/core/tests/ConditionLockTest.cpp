/*
 * Exercises core::ConditionLock, a lock that carries an integer condition and can be taken once
 * that condition has a wanted value. One test passes work between two threads, the other checks on
 * a single thread what timeouts and failed attempts leave behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/ConditionLock.h"

using namespace std::chrono_literals;
using core::ConditionLock;

namespace {
// The states of one exchange, passed round in this order and back to kIdle.
enum { kIdle = 0, kRequest = 1, kAnswer = 2 };
auto soon() {
    return std::chrono::steady_clock::now() + 10s;
}  // only a bound against hangs
auto past() {
    return std::chrono::steady_clock::now() - 1s;
}
}  // namespace

TEST(ConditionLock, HandsWorkBackAndForthBetweenThreads) {
    ConditionLock lock(kIdle);
    std::vector<int> requests, answers;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // The vectors need no lock of their own, because they are touched while this one is
            // held. For request 1 the worker stores 10 and sets kAnswer, which lets the main
            // thread return the lock to kIdle for the next round.
            ASSERT_TRUE(lock.lockWhenCondition(kRequest, soon()));
            answers.push_back(requests.back() * 10);
            lock.unlockWithCondition(kAnswer);
        }
    });
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(lock.lockWhenCondition(kIdle, soon()));
        requests.push_back(i);
        lock.unlockWithCondition(kRequest);
        ASSERT_TRUE(lock.lockWhenCondition(kAnswer, soon()));
        lock.unlockWithCondition(kIdle);
    }
    worker.join();
    EXPECT_EQ(answers, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(lock.condition(), kIdle);
}

TEST(ConditionLock, DeadlineAndTryAnswerFalseWithoutTakingTheLock) {
    ConditionLock lock(kIdle);
    EXPECT_FALSE(lock.lockWhenCondition(kAnswer, past()));
    EXPECT_FALSE(lock.tryLockWhenCondition(kAnswer));
    // The failed attempts left the lock free.
    ASSERT_TRUE(lock.tryLockWhenCondition(kIdle));
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.lockBefore(past()));
    EXPECT_FALSE(lock.lockWhenCondition(kIdle, past()));  // right condition, but held
    lock.unlockWithCondition(kAnswer);
    EXPECT_TRUE(
        lock.lockWhenCondition(kAnswer, past()));  // ready now: the deadline does not matter
    lock.unlock();
    EXPECT_EQ(lock.condition(), kAnswer);  // a plain unlock keeps the condition
    // Waits may also be given as a duration; zero or less still makes one attempt.
    EXPECT_FALSE(lock.lockWhenCondition(kIdle, 0s));
    EXPECT_TRUE(lock.lockWhenCondition(kAnswer, 0s));
    EXPECT_FALSE(lock.lockBefore(-1s));
}
