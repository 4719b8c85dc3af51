/*
 * A lock that carries an integer condition, which threads can wait for and change on unlocking.
 * Being locked is only a flag: mutex_ guards it and the condition for the moment of a test or
 * change, and is not held while the caller owns the lock.
 */
#include "core/ConditionLock.h"

namespace core {

int ConditionLock::condition() const {
    std::lock_guard lock(mutex_);
    return condition_;
}

void ConditionLock::lock() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !locked_; });
    locked_ = true;
}

bool ConditionLock::tryLock() {
    std::lock_guard lock(mutex_);
    if (locked_)
        return false;
    locked_ = true;
    return true;
}

bool ConditionLock::lockBefore(Deadline deadline) {
    std::unique_lock lock(mutex_);
    // On a timeout the lock is not taken, so the caller must not unlock it.
    if (!changed_.wait_until(lock, deadline, [this] { return !locked_; }))
        return false;
    locked_ = true;
    return true;
}

void ConditionLock::lockWhenCondition(int condition) {
    std::unique_lock lock(mutex_);
    // Both tests and the taking happen under one hold of mutex_, so no other thread can slip in
    // between.
    changed_.wait(lock, [&] { return !locked_ && condition_ == condition; });
    locked_ = true;
}

bool ConditionLock::tryLockWhenCondition(int condition) {
    std::lock_guard lock(mutex_);
    if (locked_ || condition_ != condition)
        return false;
    locked_ = true;
    return true;
}

bool ConditionLock::lockWhenCondition(int condition, Deadline deadline) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [&] { return !locked_ && condition_ == condition; }))
        return false;
    locked_ = true;
    return true;
}

void ConditionLock::unlock() {
    {
        std::lock_guard lock(mutex_);
        locked_ = false;
    }
    // Wakes every waiter, because they may wait for different conditions and a single one woken
    // might not be able to go on.
    changed_.notify_all();
}

void ConditionLock::unlockWithCondition(int condition) {
    {
        std::lock_guard lock(mutex_);
        locked_ = false;
        condition_ = condition;
    }
    changed_.notify_all();
}

}  // namespace core
