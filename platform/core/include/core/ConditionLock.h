#pragma once
// core::ConditionLock: a lock that carries an integer condition. A thread may take it only when
// the condition has a given value, and sets the next value as it lets go; one thread hands work to
// another this way (a worker waits for "request ready", the requester waits for "answer ready").
//
// The lock is not tied to a thread: whoever holds it may unlock it. Deadlines are real steady time,
// std::chrono::steady_clock::now() + ..., never core::now(): threads really wait, and a test
// clock's times mean nothing to them. Timeouts (a Duration) avoid the question.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace core {

class ConditionLock {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    explicit ConditionLock(int condition = 0) : condition_(condition) {}
    ConditionLock(const ConditionLock&) = delete;
    ConditionLock& operator=(const ConditionLock&) = delete;

    int condition() const;

    void lock();
    bool tryLock();
    // Answers false, not holding the lock, when the deadline passes first.
    bool lockBefore(Deadline deadline);

    void lockWhenCondition(int condition);
    bool tryLockWhenCondition(int condition);
    // Answers false, not holding the lock, when the deadline passes first.
    bool lockWhenCondition(int condition, Deadline deadline);
    bool lockWhenCondition(int condition, std::chrono::steady_clock::duration timeout) {
        return lockWhenCondition(condition, std::chrono::steady_clock::now() + timeout);
    }
    bool lockBefore(std::chrono::steady_clock::duration timeout) {
        return lockBefore(std::chrono::steady_clock::now() + timeout);
    }

    void unlock();
    void unlockWithCondition(int condition);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool locked_ = false;
    int condition_;
};

}  // namespace core
