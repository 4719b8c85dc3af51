#include "core/ReleasePool.h"

#include <utility>
#include <vector>

#include "core/Object.h"

namespace core {

namespace {
// Frame 0 is the outermost pool; each live ReleasePool owns one frame above it.
struct PoolStack {
    std::vector<std::vector<std::shared_ptr<Object>>> frames{1};

    // At thread exit, release while the stack still works: destructors may autorelease again.
    ~PoolStack() {
        while (!frames.empty()) {
            while (!frames.back().empty()) {
                std::vector<std::shared_ptr<Object>> batch;
                batch.swap(frames.back());
                batch.clear();
            }
            if (frames.size() == 1)
                break;
            frames.pop_back();
        }
    }
};

PoolStack& pools() {
    thread_local PoolStack stack;
    return stack;
}

// Releasing may run destructors that autorelease more into the same frame; keep going until the
// frame stays empty. Objects are released in the order they were put in.
void drainFrame(std::size_t index) {
    auto& stack = pools();
    while (index < stack.frames.size() && !stack.frames[index].empty()) {
        std::vector<std::shared_ptr<Object>> batch;
        batch.swap(stack.frames[index]);
        for (auto& object : batch)
            object.reset();
    }
}
}  // namespace

std::shared_ptr<Object> autorelease(std::shared_ptr<Object> object) {
    if (object)
        pools().frames.back().push_back(object);
    return object;
}

ReleasePool::ReleasePool() : depth_(pools().frames.size()) {
    pools().frames.emplace_back();
}

ReleasePool::~ReleasePool() {
    drainFrame(depth_);
    auto& stack = pools();
    // Pools end in the reverse order of their making; anything left above this frame belongs to
    // pools that ended out of order and is released here too.
    while (stack.frames.size() > depth_) {
        drainFrame(stack.frames.size() - 1);
        stack.frames.pop_back();
    }
}

void drainOutermostPool() {
    drainFrame(0);
}

std::size_t pendingReleases() {
    std::size_t n = 0;
    for (const auto& frame : pools().frames)
        n += frame.size();
    return n;
}

}  // namespace core
