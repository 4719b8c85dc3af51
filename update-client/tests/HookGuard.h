#pragma once
// Installs a process-wide hook (a factory, a clock, a folder) for the guard's scope and puts back
// the one it replaced. Declared after the locals a hook captures, so it goes first.

#include <utility>

template <typename Setter, typename Value>
class HookGuard {
public:
    HookGuard(Setter set, Value value) : set_(set), previous_(set(std::move(value))) {}
    ~HookGuard() { set_(std::move(previous_)); }
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;

private:
    Setter set_;
    Value previous_;
};
