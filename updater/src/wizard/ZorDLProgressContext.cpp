/*
 * Turns the byte counts of a transfer into a whole percentage, capped at 100.
 */
#include "ZorDCFWUpdater/ZorDLProgressContext.h"

std::int32_t ZorDLProgressContext::percentage() const {
    if (totalBytes_ == 0) return 0;
    const auto p = std::int32_t(transferedBytes_ * 100 / totalBytes_);
    if (p > 100) return 100;
    // A transfer that has begun shows at least 1: 5 of 1000 bytes divides to 0.
    if (p == 0) return transferedBytes_ > 0 ? 1 : 0;
    return p;
}
