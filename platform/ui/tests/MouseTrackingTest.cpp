/*
 * Plays scripted mouse and key input into a headless session and checks how a MouseTracking loop
 * ends, what its handler sees and what it leaves behind. A test schedules its script first and
 * then calls `run`, which blocks while the scripted events arrive and returns the reason it ended.
 * The fixture shares one window, one view and the list of seen events among its helpers. The last
 * test leaves the fixture aside and checks the mouse capture through real controls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/MouseTracking.h"
#include "ui/PopUpButton.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/testkit/TestKit.h"

using namespace ui;
using std::chrono::milliseconds;

namespace {

// A window with one tracked view at its lower left, and the scripted input of one press.
class MouseTrackingTest : public ::testing::Test {
protected:
    // The view sits at the window's origin, so a point has the same coordinates in both. That is
    // why a release at window x 350 is expected as "@350" from `locationInView`.
    void SetUp() override {
        window_ = session_.makeWindow({0, 0, 200, 100});
        view_ = core::make<View>(gfx::Rect{0, 0, 100, 40});
        window_->contentView()->addSubview(view_);
    }

    // A timer whose mode did not run is still pending when a test ends. The run loop is the
    // current one, not one the fixture owns, so the timers are taken out of action here.
    void TearDown() override {
        for (auto& t : timers_) t->invalidate();
    }

    // The cast is to a reference, so a session with another backend throws std::bad_cast here
    // instead of giving a wrong count.
    int captures() { return dynamic_cast<HeadlessBackend&>(session_.app().backend()).captureCount(); }

    // A timer 50 ms from now in `mode` alone; the count answered goes up when it fires.
    std::shared_ptr<int> timerIn(core::RunLoopMode mode) {
        // The count is shared between the timer's callback and the test, so it stays valid
        // whichever of them lets go first.
        auto fired = std::make_shared<int>(0);
        timers_.push_back(core::Timer::withCallback(milliseconds(50), false, [fired](core::Timer&) { ++*fired; }));
        core::RunLoop::current().addTimer(timers_.back(), mode);
        return fired;
    }

    // Runs a tracking loop over view_ while `script` plays; records what the handler saw.
    MouseTracking::End track(testkit::EventScript& script, MouseTracking::Handler extra = nullptr) {
        // The script has to be started before `run`, because `run` does not return until the loop
        // ends and nothing after it could feed the loop.
        script.start();
        MouseTracking tracking(*view_);
        auto end = tracking.run([&](Event& e) {
            gfx::Point p = tracking.locationInView(e);
            // An entry is the event type's number and the x in the view, cut to a whole number.
            // The y is not recorded, so these strings say nothing about it.
            seen_.push_back(std::to_string(int(e.type())) + "@" + std::to_string(int(p.x)));
            // Read inside the handler because the capture is expected to be gone once `run`
            // returns. The value kept is that of the last event handled.
            capturedDuring_ = captures();
            // Without an extra handler the answer is Continue, so the end must come from the loop
            // itself: a release or the loss of focus.
            return extra ? extra(e) : MouseTracking::Step::Continue;
        });
        session_.settle();
        return end;
    }

    testkit::HeadlessSession session_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<View> view_;
    std::vector<std::string> seen_;
    int capturedDuring_ = 0;
    std::vector<std::shared_ptr<core::Timer>> timers_;
};

const std::string kDrag = std::to_string(int(EventType::LeftMouseDragged));
const std::string kUp = std::to_string(int(EventType::LeftMouseUp));

TEST_F(MouseTrackingTest, ReleaseEndsTheLoopInsideOrOutsideTheWindow) {
    struct Case {
        gfx::Point release;
        std::string seenRelease;
    } cases[] = {
        {{50, 10}, kUp + "@50"},
        {{350, -20}, kUp + "@350"},  // beyond the window's right edge and below it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seenRelease);
        // Both cases share the fixture's list, so the first case's entries would otherwise be
        // compared again in the second.
        seen_.clear();
        testkit::EventScript script(window_);
        // The drag comes at 0.1 s and the release at 0.2 s, since `after` counts from the step
        // before it.
        script.at(0.1).mouseDragged({60, 10}).after(0.1).mouseUp(c.release);
        EXPECT_EQ(track(script), MouseTracking::End::Released);
        EXPECT_EQ(seen_, (std::vector<std::string>{kDrag + "@60", c.seenRelease}));
        EXPECT_EQ(capturedDuring_, 1);
        EXPECT_EQ(captures(), 0);
    }
}

TEST_F(MouseTrackingTest, FocusLossEndsTheLoopWithoutTheHandler) {
    // Needed only by the second case, where making this window key takes the focus from the
    // tracked one.
    auto other = session_.makeWindow({300, 300, 100, 100});
    window_->makeKeyWindow();
    struct Case {
        const char* name;
        std::function<void(testkit::EventScript&)> lose;
    } cases[] = {
        {"focus-lost event", [](testkit::EventScript& s) { s.focusLost(); }},
        {"another window made key", [&](testkit::EventScript& s) { s.probe([&] { other->makeKeyWindow(); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen_.clear();
        // The second case leaves `other` key, so each round first gives the key state back to the
        // tracked window.
        window_->makeKeyWindow();
        testkit::EventScript script(window_);
        script.at(0.1).mouseDragged({60, 10}).after(0.1);
        c.lose(script);
        // These two steps come after the focus is lost at 0.2 s, at 0.3 s and 0.4 s. If the loop
        // were still running, they would add entries to `seen_` and end it as Released.
        script.after(0.1).mouseDragged({70, 10}).after(0.1).mouseUp({70, 10});
        EXPECT_EQ(track(script), MouseTracking::End::FocusLost);
        EXPECT_EQ(seen_, (std::vector<std::string>{kDrag + "@60"}));
        EXPECT_EQ(captures(), 0);
        session_.runFor(1);  // the rest of the press goes to the window, not to a loop
    }
}

TEST_F(MouseTrackingTest, HandlerStopEndsTheLoopAndLeavesOtherEventsQueued) {
    testkit::EventScript script(window_);
    // The key comes at 0.1 s, the drag at 0.2 s and the release at 0.3 s. The handler stops at its
    // first call, so the loop ends before the release is due.
    script.at(0.1).key("a").after(0.1).mouseDragged({60, 10}).after(0.1).mouseUp({60, 10});
    script.start();
    MouseTracking tracking(*view_);
    int handled = 0;
    auto end = tracking.run([&](Event&) {
        ++handled;
        return MouseTracking::Step::Stop;
    });
    EXPECT_EQ(end, MouseTracking::End::Stopped);
    // One call, although the key was posted before the drag: key events are passed over, not
    // handed to the handler.
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(tracking.endEvent()->type(), EventType::LeftMouseDragged);
    EXPECT_EQ(session_.app().queuedEventCount(), 2u);  // the key's down and up, for the window
    EXPECT_EQ(captures(), 0);
    // Lets the release at 0.3 s play too, so that the script can report that it is done.
    session_.runFor(1);
    EXPECT_TRUE(script.done());
}

// A menu left open by a quick click: releases go to the handler until it stops the loop.
TEST_F(MouseTrackingTest, WithoutEndOnReleaseTheHandlerDecides) {
    testkit::EventScript script(window_);
    // The first release has no press before it in the script, as when a menu is already open. The
    // handler counts it and goes on, and the second one at x 30 makes the count 2 and stops the
    // loop.
    script.at(0.1).mouseUp({10, 10}).after(0.1).mouseDragged({20, 10}).after(0.1).mouseUp({30, 10});
    script.start();
    MouseTracking tracking(*view_);
    tracking.setEndsOnRelease(false);
    int releases = 0;
    auto end = tracking.run([&](Event& e) {
        if (e.type() != EventType::LeftMouseUp) return MouseTracking::Step::Continue;
        return ++releases == 2 ? MouseTracking::Step::Stop : MouseTracking::Step::Continue;
    });
    EXPECT_EQ(end, MouseTracking::End::Stopped);
    EXPECT_EQ(releases, 2);
    // Both events that could be confused here are releases, so the x tells that the second one,
    // not the one at x 10, is kept as the end event.
    EXPECT_EQ(tracking.endEvent()->locationInWindow().x, 30);
}

TEST_F(MouseTrackingTest, KeepsTheViewAliveWhenItsOwnActionDropsIt) {
    std::weak_ptr<View> weak = view_;
    std::vector<bool> aliveAfterDrop;
    testkit::EventScript script(window_);
    script.at(0.1).mouseDragged({60, 10}).after(0.1).mouseDragged({70, 10}).after(0.1).mouseUp({70, 10});
    script.start();
    {
        auto tracking = std::make_unique<MouseTracking>(*view_);
        // A plain pointer, because another shared one would keep the view alive and hide what is
        // tested.
        View* raw = view_.get();
        view_.reset();  // the window is now the only owner
        tracking->run([&](Event& e) {
            // The first drag finds a superview and removes the view. The second drag finds none
            // and, like the release, takes the other branch, which gives the two entries expected
            // below. Reading `raw` after the removal relies on the tracker's hold on the view.
            if (e.type() == EventType::LeftMouseDragged && raw->superview()) raw->removeFromSuperview();
            else aliveAfterDrop.push_back(!weak.expired());
            return MouseTracking::Step::Continue;
        });
        EXPECT_FALSE(weak.expired());
        // The tracker goes first and the pool is drained after it, so that references of both
        // kinds are gone before the view is expected to have died.
        tracking.reset();
        core::drainOutermostPool();
    }
    EXPECT_EQ(aliveAfterDrop, (std::vector<bool>{true, true}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(MouseTrackingTest, RunsInTheEventTrackingModeAndRepeatsPeriodically) {
    // Both timers are due at 50 ms, well within the 1 s loop, so the mode alone decides which of
    // them fires.
    auto defaultFired = timerIn(core::RunLoopMode::Default), trackingFired = timerIn(core::RunLoopMode::EventTracking);
    testkit::EventScript script(window_);
    script.at(1.0).mouseUp({10, 10});
    script.start();
    MouseTracking tracking(*view_);
    int periodic = 0;
    // The mask names periodic events only, yet the release must still end the loop.
    tracking.setEventMask(mask::Periodic).setPeriodic(0.5, 0.1);
    auto end = tracking.run([&](Event& e) {
        if (e.type() == EventType::Periodic) ++periodic;
        return MouseTracking::Step::Continue;
    });
    EXPECT_EQ(end, MouseTracking::End::Released);
    EXPECT_EQ(*trackingFired, 1);
    EXPECT_EQ(*defaultFired, 0);
    // The periodic events started with the loop: at 0.5 s, then every 0.1 s until the release.
    EXPECT_GE(periodic, 5);
    // Events at 0.5, 0.6, 0.7, 0.8 and 0.9 s make five. A sixth at 1.0 s falls together with the
    // release and may or may not be seen.
    EXPECT_LE(periodic, 6);
    // Running on after the loop lets the overdue default-mode timer fire, which shows it was held
    // back and not lost.
    session_.runFor(0.5);
    EXPECT_EQ(*defaultFired, 1);
    // The deadline is already past, so the call looks at the queue without waiting. Null means
    // that no periodic event outlived the loop.
    EXPECT_EQ(session_.app().nextEventMatching(mask::Periodic, core::TimePoint::min(),
                                               core::RunLoopMode::Default, true),
              nullptr);
}

// A menu that runs as a modal session tracks in the modal mode: the modal panels' timers go on.
TEST_F(MouseTrackingTest, TheModeGivenChoosesWhichTimersFire) {
    auto modalFired = timerIn(core::RunLoopMode::ModalPanel), trackingFired = timerIn(core::RunLoopMode::EventTracking);
    testkit::EventScript release(window_);
    release.at(0.5).mouseUp({10, 10});
    release.start();
    // An empty handler is allowed: the release at 0.5 s ends the loop by itself, long after both
    // timers were due.
    EXPECT_EQ(MouseTracking(*view_).setMode(core::RunLoopMode::ModalPanel).run({}), MouseTracking::End::Released);
    EXPECT_EQ(*modalFired, 1);
    EXPECT_EQ(*trackingFired, 0);
}

// Every press-drag-release of the layer runs the one loop: the mouse is captured while it runs,
// and focus loss ends it.
TEST(TrackingLoops, CellsScrollersAndMenusHoldTheCaptureUntilFocusLoss) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 300, 200});
    auto button = core::make<Button>(gfx::Rect{10, 150, 80, 24});
    auto popUp = core::make<PopUpButton>(gfx::Rect{10, 110, 100, 22});
    popUp->addItemsWithTitles({"One", "Two"});
    auto sv = core::make<ScrollView>(gfx::Rect{200, 0, 100, 100});
    sv->setHasVerticalScroller(true);
    sv->setDocumentView(core::make<View>(gfx::Rect{0, 0, 80, 1000}));
    for (auto v : std::vector<std::shared_ptr<View>>{button, popUp, sv}) w->contentView()->addSubview(v);
    auto captures = [&] { return dynamic_cast<HeadlessBackend&>(session.app().backend()).captureCount(); };
    // The scroll view spans x 200 to 300 and its scroller lies along the right edge, so the
    // scroller's middle is half its width left of 300.
    const double scrollerX = 200 + 100 - Scroller::scrollerWidth() / 2;
    struct Case {
        const char* name;
        gfx::Point press;
    } cases[] = {
        {"button cell", {20, 160}},
        {"pop-up menu", {20, 120}},
        {"scroller arrow", {scrollerX, 5}},
        {"scroller page", {scrollerX, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> seen;
        testkit::EventScript script(w);
        // The first probe runs just before the focus loss at 0.2 s and the second 0.1 s after it,
        // still before the button is released. The capture must therefore end with the focus and
        // not with the release.
        script.at(0.1).mouseDown(c.press).after(0.1).probe([&] { seen.push_back(captures()); })
            .focusLost().after(0.1).probe([&] { seen.push_back(captures()); })
            .after(0.1).mouseUp(c.press);
        script.run(session);
        EXPECT_EQ(seen, (std::vector<int>{1, 0}));
        EXPECT_EQ(captures(), 0);
    }
}

}  // namespace
