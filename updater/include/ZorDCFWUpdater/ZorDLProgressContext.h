#pragma once
// ZorDLProgressContext: the counters of one download run across its files: how many files the run
// fetches and has finished, the bytes their offers announce and the bytes that really arrived for
// the finished ones, and when the run began.

#include <cstdint>

#include "core/Clock.h"
#include "core/Object.h"

class ZorDLProgressContext : public core::Object {
public:
    std::int32_t totalFileCount() const { return totalFileCount_; }
    void setTotalFileCount(std::int32_t n) { totalFileCount_ = n; }
    std::int32_t transferedFileCount() const { return transferedFileCount_; }
    void setTransferedFileCount(std::int32_t n) { transferedFileCount_ = n; }
    std::int64_t totalBytes() const { return totalBytes_; }
    void setTotalBytes(std::int64_t n) { totalBytes_ = n; }
    std::int64_t transferedBytes() const { return transferedBytes_; }
    void setTransferedBytes(std::int64_t n) { transferedBytes_ = n; }
    core::TimePoint startDate() const { return startDate_; }
    void setStartDate(core::TimePoint t) { startDate_ = t; }

    void incrementTotalFileCount() { ++totalFileCount_; }
    void incrementTransferedFileCount() { ++transferedFileCount_; }
    void incrementTotalBytes(std::int64_t n) { totalBytes_ += n; }
    void incrementTransferedBytes(std::int64_t n) { transferedBytes_ += n; }

    // The finished share in whole percent, 0 to 100; a run that has finished any byte at all
    // shows at least 1.
    std::int32_t percentage() const;

private:
    std::int32_t totalFileCount_ = 0;
    std::int32_t transferedFileCount_ = 0;
    std::int64_t totalBytes_ = 0;
    std::int64_t transferedBytes_ = 0;
    core::TimePoint startDate_{};
};
