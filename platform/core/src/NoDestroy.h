#pragma once
// Process-wide singletons that must stay usable while other statics are destroyed at exit (an
// object released late may still remove its observers or timers). They are built on first use and
// never destroyed.

#include <new>
#include <utility>

namespace core::detail {

template <typename T>
class NoDestroy {
public:
    template <typename... Args>
    explicit NoDestroy(Args&&... args) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace core::detail
