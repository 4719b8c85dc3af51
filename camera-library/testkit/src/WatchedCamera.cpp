/*
 * Runs each command on the simulated camera first, then calls the observer with the lock held, so
 * an observer must not call watch itself.
 */
#include "ZorDCComLib/testkit/WatchedCamera.h"

namespace camtest {

void WatchedCamera::watch(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

dev::ScsiOutcome WatchedCamera::execute(const dev::ScsiCommand& command) {
    dev::ScsiOutcome outcome = sim_->execute(command);
    std::lock_guard lock(mutex_);
    if (observer_) observer_(*sim_);
    return outcome;
}

}  // namespace camtest
