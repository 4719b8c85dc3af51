#pragma once
// A process-wide value that tests replace (a clock, a factory, a reader, a folder): one mutex and
// one value, read by copy so that a caller never holds the lock while it uses what it read.

#include <mutex>
#include <utility>

namespace core {

template <typename T>
class InjectionSlot {
public:
    InjectionSlot() = default;
    explicit InjectionSlot(T initial) : value_(std::move(initial)) {}
    InjectionSlot(const InjectionSlot&) = delete;
    InjectionSlot& operator=(const InjectionSlot&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

    // Answers the value it replaced, so that a caller can put it back.
    T set(T value) {
        std::lock_guard lock(mutex_);
        std::swap(value_, value);
        return value;
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace core
