// How much the run loop costs per timer firing, and the notification centre per delivery, at the
// sizes the application reaches (a screen with a hundred skinned views all observing skin
// changes; progress timers during an update).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/Object.h"
#include "core/RunLoop.h"
#include "core/Timer.h"

using namespace std::chrono_literals;

namespace {

// One repeating timer; each iteration is one turn of the loop that fires it. The test clock keeps
// the loop from sleeping, so this measures the loop and not the kernel's timer slack.
void BM_TimerDispatch(benchmark::State& state) {
    auto clock = std::make_shared<core::TestClock>();
    core::RunLoop loop;
    loop.setClock(clock);
    std::int64_t fired = 0;
    core::ScopedClock scoped(clock);
    auto timer = core::Timer::withCallback(1ms, true, [&](core::Timer&) { ++fired; });
    loop.addTimer(timer, core::kCommonModes);
    for (auto _ : state) {
        loop.runMode(core::RunLoopMode::Default, clock->now() + 1ms, true);
    }
    timer->invalidate();
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(fired);
}
BENCHMARK(BM_TimerDispatch);

// Many timers of different intervals in the loop: the cost of finding the due ones.
void BM_TimerDispatchAmongMany(benchmark::State& state) {
    auto clock = std::make_shared<core::TestClock>();
    core::ScopedClock scoped(clock);
    core::RunLoop loop;
    loop.setClock(clock);
    std::int64_t fired = 0;
    std::vector<std::shared_ptr<core::Timer>> timers;
    for (int i = 0; i < state.range(0); ++i) {
        auto t = core::Timer::withCallback(std::chrono::milliseconds(1 + i), true,
                                           [&](core::Timer&) { ++fired; });
        loop.addTimer(t);
        timers.push_back(t);
    }
    for (auto _ : state) {
        loop.runMode(core::RunLoopMode::Default, clock->now() + 1ms, true);
    }
    for (auto& t : timers)
        t->invalidate();
    state.SetItemsProcessed(fired);
}
BENCHMARK(BM_TimerDispatchAmongMany)->Arg(10)->Arg(100);

struct Observer : core::Object {
    std::int64_t seen = 0;
};

// One post delivered to 100 observers of that name (plus 100 observing another name).
void BM_PostTo100Observers(benchmark::State& state) {
    core::NotificationCenter center;
    std::vector<std::shared_ptr<Observer>> observers;
    for (int i = 0; i < 200; ++i) {
        auto o = core::make<Observer>();
        Observer* raw = o.get();
        center.addObserver(raw, i % 2 ? "XKSkinChanged" : "Unrelated",
                           [raw](const core::Notification&) { ++raw->seen; });
        observers.push_back(o);
    }
    auto sender = core::make<core::Object>();
    for (auto _ : state) {
        center.post("XKSkinChanged", sender);
    }
    std::int64_t total = 0;
    for (auto& o : observers)
        total += o->seen;
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_PostTo100Observers);

struct SkinnedObserver : core::Object {
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(
            core::Object::selectorTable(), {{core::sel("handleSkinChanged:"),
                                             core::method<&SkinnedObserver::handleSkinChanged>()}});
        return table;
    }
    void handleSkinChanged(std::shared_ptr<core::Notification>) { ++seen; }
    std::int64_t seen = 0;
};

// The skin-change path: 100 observers registered by selector, each answering through its table.
void BM_PostTo100SelectorObservers(benchmark::State& state) {
    core::NotificationCenter center;
    std::vector<std::shared_ptr<SkinnedObserver>> observers;
    for (int i = 0; i < 100; ++i) {
        auto o = core::make<SkinnedObserver>();
        center.addObserver(o.get(), core::sel("handleSkinChanged:"), "XKSkinChangeSkin");
        observers.push_back(o);
    }
    for (auto _ : state) {
        center.post("XKSkinChangeSkin");
    }
    std::int64_t total = 0;
    for (auto& o : observers)
        total += o->seen;
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_PostTo100SelectorObservers);

}  // namespace

BENCHMARK_MAIN();
