#pragma once
// Test kit of the UI layer: a headless application on the test clock, timed event scripts whose
// steps also run inside tracking loops and modal sessions, and pixel checks that save a PNG of
// the window when they fail.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Text.h"
#include "ui/Application.h"
#include "ui/Event.h"
#include "ui/Window.h"

namespace ui::testkit {

// For the life of the object: a fresh application with the headless backend, a TestClock as the
// current clock, and fixed text metrics (each character 0.5 x the font size wide).
class HeadlessSession {
public:
    HeadlessSession();
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    Application& app() { return Application::shared(); }
    core::TestClock& clock() { return *clock_; }
    // A visible titled window whose content rectangle is r (screen coordinates).
    std::shared_ptr<Window> makeWindow(gfx::Rect r, unsigned style = style::Titled);
    // Runs the run loop for `seconds` of test time, dispatching events and repainting.
    void runFor(double seconds);
    // Dispatches what is queued and repaints, without advancing the clock.
    void settle();

private:
    std::shared_ptr<core::TestClock> clock_;
    std::unique_ptr<core::ScopedClock> scoped_;
    std::shared_ptr<const gfx::TextMeasurer> previousMeasurer_;
};

// Timed synthetic input. Steps are given at offsets (seconds from start()) and run from timers in
// every run-loop mode, so they reach tracking loops and modal sessions too; probes run arbitrary
// checks at their time. Locations are in the window's base coordinates. Steps that have not run
// when the script goes are cancelled with it.
class EventScript {
public:
    explicit EventScript(std::shared_ptr<Window> window) : window_(std::move(window)) {}
    ~EventScript();
    EventScript(const EventScript&) = delete;
    EventScript& operator=(const EventScript&) = delete;

    EventScript& at(double seconds) { time_ = seconds; return *this; }
    EventScript& after(double seconds) { time_ += seconds; return *this; }
    EventScript& mouseDown(gfx::Point p, int clickCount = 1, unsigned flags = 0);
    EventScript& mouseDragged(gfx::Point p);
    EventScript& mouseUp(gfx::Point p);
    EventScript& rightMouseDown(gfx::Point p);
    EventScript& mouseMoved(gfx::Point p);
    EventScript& mouseExitedWindow();
    EventScript& scrollWheel(gfx::Point p, double dx, double dy);
    EventScript& key(const std::string& characters, unsigned flags = 0);
    EventScript& focusLost();
    EventScript& probe(std::function<void()> fn);
    // Press, then release at the same point 0.05 s later.
    EventScript& click(gfx::Point p);
    // Posts to another window from here on.
    EventScript& inWindow(std::shared_ptr<Window> w) { window_ = std::move(w); return *this; }

    // Schedules every step relative to now.
    void start();
    bool done() const { return remaining_ && *remaining_ == 0; }
    // Starts, then runs the Default mode until every step has run (at most `limit` seconds).
    void run(HeadlessSession& session, double limit = 60);

private:
    struct Step {
        double time;
        std::function<void()> fn;
    };
    // Steps given at the same time run a millisecond apart, so that each one finds the events of
    // the one before already handled.
    void add(std::function<void()> fn) {
        if (!steps_.empty() && time_ < steps_.back().time + 0.001) time_ = steps_.back().time + 0.001;
        steps_.push_back({time_, std::move(fn)});
    }
    void postMouse(EventType type, gfx::Point p, int clickCount, unsigned flags, double dx = 0, double dy = 0);

    std::shared_ptr<Window> window_;
    double time_ = 0;
    std::vector<Step> steps_;
    std::vector<std::shared_ptr<core::Timer>> timers_;
    std::shared_ptr<int> remaining_;
};

// An application delegate that ends nothing itself: it counts the terminate: requests that reach
// it, for tests of who asks the application to end.
class TerminationCounter : public core::Object {
public:
    int requests = 0;
    void terminate(const std::shared_ptr<core::Object>&) { ++requests; }
    const core::SelectorTable& selectorTable() const override;
};

// An action target that counts the actions it is sent as "hit:".
class HitCounter : public core::Object {
public:
    int hits = 0;
    void hit() { ++hits; }
    const core::SelectorTable& selectorTable() const override;
};

// 0xAARRGGBB of an opaque colour, as Window::pixelAt answers it.
std::uint32_t argb(const gfx::Color& c);
// Compares one pixel (base coordinates) within a tolerance per channel; on failure writes the
// window's backing store to a PNG in $TMPDIR/ui-test-failures-<uid>/ and names it in the message.
::testing::AssertionResult pixelIs(const Window& w, int x, int y, std::uint32_t expected, int tolerance = 2);
// Every pixel of the rectangle (base coordinates) the same expected colour.
::testing::AssertionResult areaIs(const Window& w, gfx::Rect r, std::uint32_t expected, int tolerance = 2);
// Where a failure's PNG goes.
std::string failurePngPath(const std::string& name);

}  // namespace ui::testkit
