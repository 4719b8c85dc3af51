#pragma once
// The deferred-release pool: core::autorelease(object) keeps object alive until the innermost
// ReleasePool of the calling thread ends. Every run-loop turn is a ReleasePool, so an object that
// an action hands to autorelease() outlives the action even when the action drops its last owner
// (a button whose action closes the window that owns the button).
//
// Pools nest with the C++ scopes that make them: an inner pool (a nested, modal run of the loop)
// releases only what was put into it, never what an enclosing action is still relying on. Objects
// put into no pool at all go into the thread's outermost pool, emptied by drainOutermostPool() or
// when the thread ends.
//
// Work that runs outside a run-loop turn (an application dispatching the event it was handed,
// a thread's body) opens a ReleasePool of its own around each unit of work; otherwise what it
// autoreleases waits in the outermost pool. The outermost pool is never emptied behind a caller's
// back: a modal session run from inside an action must not release what the action relies on.

#include <memory>

namespace core {

class Object;

// Answers object, for `return core::autorelease(x);`.
std::shared_ptr<Object> autorelease(std::shared_ptr<Object> object);

template <typename T>
std::shared_ptr<T> autorelease(std::shared_ptr<T> object) {
    autorelease(std::shared_ptr<Object>(object));
    return object;
}

class ReleasePool {
public:
    ReleasePool();
    // Releases everything put into this pool, in the order it was put in; objects autoreleased by
    // those destructors are released too.
    ~ReleasePool();
    ReleasePool(const ReleasePool&) = delete;
    ReleasePool& operator=(const ReleasePool&) = delete;

private:
    std::size_t depth_;
};

// Releases what went into no ReleasePool on this thread.
void drainOutermostPool();
// How many objects the calling thread's pools hold (for tests and diagnostics).
std::size_t pendingReleases();

}  // namespace core
