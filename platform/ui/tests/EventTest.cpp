#include <gtest/gtest.h>

#include <chrono>

#include "core/Clock.h"
#include "core/ReleasePool.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/testkit/TestKit.h"

using namespace ui;
using std::chrono::milliseconds;

namespace {

EventPtr mouseAt(EventType t, gfx::Point p, int window = 1) {
    Event::MouseInit init;
    init.type = t;
    init.location = p;
    init.windowNumber = window;
    return Event::mouse(init);
}

TEST(EventQueue, UnmatchedEventsStayQueuedInOrder) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto down = mouseAt(EventType::LeftMouseDown, {1, 1});
    auto key = Event::keyEvent(EventType::KeyDown, "a", 0, 0, 1);
    auto up = mouseAt(EventType::LeftMouseUp, {2, 2});
    app.postEvent(down);
    app.postEvent(key);
    app.postEvent(up);
    auto now = core::now();
    EXPECT_EQ(app.nextEventMatching(mask::KeyDown, now, core::RunLoopMode::Default, false), key);
    EXPECT_EQ(app.queuedEventCount(), 3u);  // not dequeued
    EXPECT_EQ(app.nextEventMatching(mask::LeftMouseUp, now, core::RunLoopMode::Default, true), up);
    EXPECT_EQ(app.nextEventMatching(mask::Any, now, core::RunLoopMode::Default, true), down);
    EXPECT_EQ(app.nextEventMatching(mask::Any, now, core::RunLoopMode::Default, true), key);
    EXPECT_EQ(app.nextEventMatching(mask::Any, now, core::RunLoopMode::Default, true), nullptr);
}

TEST(EventQueue, WaitingRunsOnlyTheTimersOfTheWaitMode) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    int defaultFired = 0;
    auto onlyDefault = core::Timer::withCallback(milliseconds(10), false, [&](core::Timer&) { ++defaultFired; });
    core::RunLoop::current().addTimer(onlyDefault, core::RunLoopMode::Default);
    auto poster = core::Timer::withCallback(milliseconds(20), false, [&](core::Timer&) {
        app.postEvent(mouseAt(EventType::LeftMouseUp, {0, 0}));
    });
    core::RunLoop::current().addTimer(poster, core::kCommonModes);
    auto e = app.nextEventMatching(mask::LeftMouseUp, core::now() + std::chrono::seconds(5),
                                   core::RunLoopMode::EventTracking, true);
    ASSERT_TRUE(e);
    EXPECT_EQ(defaultFired, 0);
    onlyDefault->invalidate();
}

// A display that has no descriptor to poll: its events come only from being pumped, as a real
// window system's do while the loop merely caps its waits.
class PumpOnlyBackend : public HeadlessBackend {
public:
    std::string name() const override { return "pump-only"; }
    void pumpEvents(Application& app) override {
        if (++pumps == 3) app.postEvent(mouseAt(EventType::LeftMouseUp, {0, 0}));
    }
    double maximumWaitSeconds() const override { return 0.005; }
    int pumps = 0;
};

TEST(EventQueue, AWaitWithNoTimerStillSeesEventsOfAPolledDisplay) {
    testkit::HeadlessSession session;
    // The real clock: the test clock would end a wait with nothing scheduled at once.
    auto steady = std::make_shared<core::SteadyClock>();
    core::ScopedClock realTime(steady);
    core::RunLoop::current().setClock(steady);
    auto& app = session.app();
    auto backend = std::make_unique<PumpOnlyBackend>();
    PumpOnlyBackend* display = backend.get();
    app.setBackend(std::move(backend));
    auto start = std::chrono::steady_clock::now();
    auto e = app.nextEventMatching(mask::LeftMouseUp, core::now() + std::chrono::seconds(5),
                                   core::RunLoopMode::EventTracking, true);
    ASSERT_TRUE(e);
    EXPECT_GE(display->pumps, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    app.setBackend(nullptr);
}

TEST(EventQueue, DiscardStopsAtTheGivenEvent) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto a = mouseAt(EventType::MouseMoved, {0, 0});
    auto b = mouseAt(EventType::LeftMouseDown, {0, 0});
    auto c = mouseAt(EventType::MouseMoved, {1, 1});
    app.postEvent(a);
    app.postEvent(b);
    app.postEvent(c);
    app.discardEventsMatching(mask::MouseMoved, b.get());
    EXPECT_EQ(app.queuedEventCount(), 2u);
    EXPECT_EQ(app.nextEventMatching(mask::Any, core::now(), core::RunLoopMode::Default, true), b);
}

struct Tracker : core::Object, MouseTrackingTarget {
    std::vector<std::string> log;
    void mouseEntered(Event& e) override {
        log.push_back("enter " + std::to_string(e.trackingNumber()) + " " + *e.userData().string());
    }
    void mouseExited(Event& e) override {
        log.push_back("exit " + std::to_string(e.trackingNumber()) + " " + *e.userData().string());
    }
};

TEST(TrackingRects, EnteredAndExitedCarryTagAndUserData) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto v = core::make<View>(gfx::Rect{50, 0, 100, 100});
    w->contentView()->addSubview(v);
    auto owner = std::make_shared<Tracker>();
    int left = v->addTrackingRect({0, 0, 40, 40}, owner, core::Value("left"), false);
    int right = v->addTrackingRect({60, 0, 40, 40}, owner, core::Value("right"), false);
    EXPECT_NE(left, right);
    testkit::EventScript script(w);
    script.mouseMoved({10, 10})    // outside both
        .after(0.1).mouseMoved({60, 10})   // into left (window x 50..90)
        .after(0.1).mouseMoved({120, 10})  // out of left, into right
        .after(0.1).mouseExitedWindow();
    script.run(session);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"enter " + std::to_string(left) + " left",
                                                    "exit " + std::to_string(left) + " left",
                                                    "enter " + std::to_string(right) + " right",
                                                    "exit " + std::to_string(right) + " right"}));
    // Removed rectangles report nothing; an owner that has gone is skipped.
    v->removeTrackingRect(left);
    owner.reset();
    testkit::EventScript again(w);
    again.mouseMoved({60, 10}).after(0.1).mouseMoved({120, 10});
    again.run(session);
    EXPECT_EQ(w->trackingRectCount(), 1u);
}

TEST(ToolTips, ShowAfterTheDelayAndHideWhenTheMouseLeaves) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto v = core::make<View>(gfx::Rect{0, 0, 50, 50});
    v->setToolTip("Help text");
    w->contentView()->addSubview(v);
    std::string seenEarly = "unset", seenLate = "unset";
    testkit::EventScript script(w);
    script.mouseMoved({10, 10})
        .after(Window::toolTipDelay() - 0.1).probe([&] { seenEarly = w->visibleToolTip(); })
        .after(0.2).probe([&] { seenLate = w->visibleToolTip(); })
        .after(0.1).mouseMoved({150, 80});
    script.run(session);
    EXPECT_EQ(seenEarly, "");
    EXPECT_EQ(seenLate, "Help text");
    EXPECT_EQ(w->visibleToolTip(), "");
}

// A cell that logs the tracking protocol.
class LoggingCell : public Cell {
public:
    std::vector<std::string> log;
    bool startTracking(gfx::Point p, View& v) override {
        log.push_back("start " + std::to_string(int(p.x)));
        return Cell::startTracking(p, v);
    }
    bool continueTracking(gfx::Point last, gfx::Point cur, View& v) override {
        log.push_back("continue " + std::to_string(int(last.x)) + "->" + std::to_string(int(cur.x)));
        return Cell::continueTracking(last, cur, v);
    }
    void stopTracking(gfx::Point last, gfx::Point cur, View& v, bool up) override {
        log.push_back(std::string("stop ") + (up ? "up " : "no-up ") + std::to_string(int(cur.x)));
        Cell::stopTracking(last, cur, v, up);
    }
};

class LoggingControl : public Control {
public:
    using Control::Control;

protected:
    std::shared_ptr<Cell> makeDefaultCell() override { return std::make_shared<LoggingCell>(); }
};

struct ActionCounter : core::Object {
    int count = 0;
    std::vector<double> times;
    void fired() {
        ++count;
        times.push_back(Application::shared().currentTime());
    }
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(core::Object::selectorTable(),
                                               {{core::sel("fired:"), core::method<&ActionCounter::fired>()}});
        return table;
    }
};

TEST(CellTracking, PressDragReleaseRunsStartContinueStopAndSendsOnRelease) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto control = core::make<LoggingControl>(gfx::Rect{0, 0, 100, 40});
    w->contentView()->addSubview(control);
    auto target = std::make_shared<ActionCounter>();
    control->setTarget(target);
    control->setAction(core::sel("fired:"));
    bool highlightedDuring = false;
    testkit::EventScript script(w);
    script.mouseDown({10, 10})
        .after(0.1).mouseDragged({20, 10})
        .after(0.1).probe([&] { highlightedDuring = control->cell()->isHighlighted(); })
        .mouseDragged({150, 10})  // outside: tracking goes on until the release
        .after(0.1).mouseUp({30, 10});
    script.run(session);
    auto cell = control->cellAs<LoggingCell>();
    EXPECT_EQ(cell->log, (std::vector<std::string>{"start 10", "continue 10->20", "continue 20->150", "stop up 30"}));
    EXPECT_TRUE(highlightedDuring);
    EXPECT_FALSE(control->cell()->isHighlighted());
    EXPECT_EQ(target->count, 1);
}

TEST(CellTracking, ReleaseOutsideSendsNothingAndFocusLossEndsTheLoop) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto control = core::make<LoggingControl>(gfx::Rect{0, 0, 100, 40});
    w->contentView()->addSubview(control);
    auto target = std::make_shared<ActionCounter>();
    control->setTarget(target);
    control->setAction(core::sel("fired:"));
    testkit::EventScript script(w);
    script.mouseDown({10, 10}).after(0.1).mouseUp({150, 10})  // released outside the control
        .after(0.1).mouseDown({10, 10}).after(0.1).focusLost();
    script.run(session);
    auto cell = control->cellAs<LoggingCell>();
    EXPECT_EQ(target->count, 0);
    ASSERT_GE(cell->log.size(), 2u);
    EXPECT_EQ(cell->log[1], "stop up 150");
    EXPECT_EQ(cell->log.back(), "stop no-up 10");
    EXPECT_EQ(session.app().queuedEventCount(), 0u);
}

TEST(CellTracking, ContinuousPeriodicCellsRepeatWithDelayAndInterval) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto control = core::make<LoggingControl>(gfx::Rect{0, 0, 100, 40});
    w->contentView()->addSubview(control);
    auto target = std::make_shared<ActionCounter>();
    control->setTarget(target);
    control->setAction(core::sel("fired:"));
    auto cell = control->cell();
    cell->setContinuous(true);
    cell->setSendActionOn(mask::LeftMouseDown | mask::Periodic);
    cell->setPeriodicDelay(0.5, 0.1);
    testkit::EventScript script(w);
    script.mouseDown({10, 10})
        .after(1.0).mouseUp({10, 10});  // held for 1 s: at 0.5, 0.6, ... 1.0 at most
    script.run(session);
    ASSERT_GE(target->times.size(), 5u);
    double pressedAt = target->times[0];  // the press itself sends
    EXPECT_NEAR(target->times[1] - pressedAt, 0.5, 1e-3);  // first repeat after the delay
    EXPECT_NEAR(target->times[2] - target->times[1], 0.1, 1e-3);
    EXPECT_LE(target->times.back() - pressedAt, 1.0 + 1e-3);
    int count = target->count;
    session.runFor(1.0);
    EXPECT_EQ(target->count, count);  // no repeats after the release
}

}  // namespace
