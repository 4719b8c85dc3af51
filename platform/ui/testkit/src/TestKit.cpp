/*
 * A session swaps the process-wide clock, text measurer and application for test ones and puts the
 * surroundings back when it goes, so everything else here reaches the application through
 * Application::shared(). A script first collects its steps, then start() turns them into timers on
 * the current run loop; the steps post events to the application's queue, which later turns of the
 * loop dispatch. Time is test time throughout. The pixel checks read a window's pixels directly
 * and touch the file system only when they fail.
 */
#include "ui/testkit/TestKit.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "ui/Backend.h"

namespace ui::testkit {

namespace {
core::Duration seconds(double s) {
    return std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(s));
}
}  // namespace

// The application is reset before the backend is set, because the backend belongs to the fresh
// shared instance. The replaced measurer is kept for the destructor to put back.
HeadlessSession::HeadlessSession() : clock_(std::make_shared<core::TestClock>()) {
    scoped_ = std::make_unique<core::ScopedClock>(clock_);
    core::RunLoop::current().setClock(clock_);
    previousMeasurer_ = gfx::setTextMeasurer(std::make_shared<gfx::FixedTextMeasurer>());
    Application::resetForTesting();
    Application::shared().setBackend(std::make_unique<HeadlessBackend>());
}

// The pool is drained while the test measurer and clock are still in place, so objects released
// late still find them. The run loop is given its clock separately from scoped_, so it has to be
// cleared separately too.
HeadlessSession::~HeadlessSession() {
    for (auto& w : Application::shared().windows()) w->orderOut();
    Application::resetForTesting();
    core::drainOutermostPool();
    gfx::setTextMeasurer(previousMeasurer_);
    core::RunLoop::current().setClock(nullptr);
}

std::shared_ptr<Window> HeadlessSession::makeWindow(gfx::Rect r, unsigned style) {
    auto w = core::make<Window>(r, style);
    w->makeKeyAndOrderFront();
    w->displayIfNeeded();
    return w;
}

// Nothing in the loop itself moves the clock: it ends because runOnce brings test time up to the
// limit it is given.
void HeadlessSession::runFor(double s) {
    auto until = clock_->now() + seconds(s);
    while (clock_->now() < until) app().runOnce(core::RunLoopMode::Default, until);
    settle();
}

void HeadlessSession::settle() {
    // A limit already in the past keeps the run loop from waiting for a later timer.
    app().runOnce(core::RunLoopMode::Default, core::TimePoint::min());
    app().updateWindows();
}

void EventScript::postMouse(EventType type, gfx::Point p, int clickCount, unsigned flags, double dx, double dy) {
    // The local copy ties the step to the window current at this point, so a later inWindow()
    // changes only the steps added after it, and the step does not refer to the script.
    auto w = window_;
    add([=] {
        auto& app = Application::shared();
        Event::MouseInit init;
        init.type = type;
        init.location = p;
        init.modifierFlags = flags;
        // Read as the step runs, so the event carries its time of delivery and not the time at
        // which the script was written.
        init.timestamp = app.currentTime();
        init.windowNumber = w ? w->windowNumber() : 0;
        init.clickCount = clickCount;
        init.deltaX = dx;
        init.deltaY = dy;
        app.postEvent(Event::mouse(init));
    });
}

EventScript& EventScript::mouseDown(gfx::Point p, int clickCount, unsigned flags) {
    postMouse(EventType::LeftMouseDown, p, clickCount, flags);
    return *this;
}
EventScript& EventScript::mouseDragged(gfx::Point p) {
    postMouse(EventType::LeftMouseDragged, p, 1, 0);
    return *this;
}
EventScript& EventScript::mouseUp(gfx::Point p) {
    postMouse(EventType::LeftMouseUp, p, 1, 0);
    return *this;
}
EventScript& EventScript::rightMouseDown(gfx::Point p) {
    postMouse(EventType::RightMouseDown, p, 1, 0);
    return *this;
}
EventScript& EventScript::mouseMoved(gfx::Point p) {
    postMouse(EventType::MouseMoved, p, 0, 0);
    return *this;
}
EventScript& EventScript::mouseExitedWindow() {
    postMouse(EventType::MouseExited, {-1, -1}, 0, 0);
    return *this;
}
EventScript& EventScript::scrollWheel(gfx::Point p, double dx, double dy) {
    postMouse(EventType::ScrollWheel, p, 0, 0, dx, dy);
    return *this;
}
// The script's time stays at the release: after at(1).click(p) the press is at 1.0 and the release
// at 1.05, and a step added next without after() runs at 1.051.
EventScript& EventScript::click(gfx::Point p) {
    mouseDown(p);
    after(0.05);
    return mouseUp(p);
}

// Press and release are posted by one step, so no other step of the script can come between them.
EventScript& EventScript::key(const std::string& characters, unsigned flags) {
    auto w = window_;
    add([=] {
        auto& app = Application::shared();
        app.postEvent(Event::keyEvent(EventType::KeyDown, characters, flags, app.currentTime(),
                                      w ? w->windowNumber() : 0));
        app.postEvent(Event::keyEvent(EventType::KeyUp, characters, flags, app.currentTime(),
                                      w ? w->windowNumber() : 0));
    });
    return *this;
}

EventScript& EventScript::focusLost() {
    auto w = window_;
    add([=] {
        auto& app = Application::shared();
        app.postEvent(Event::other(EventType::ToolkitDefined, app.currentTime(), w ? w->windowNumber() : 0, 1));
    });
    return *this;
}

EventScript& EventScript::probe(std::function<void()> fn) {
    add(std::move(fn));
    return *this;
}

EventScript::~EventScript() {
    for (auto& t : timers_) t->invalidate();
}

// Only the steps present now are scheduled and counted; an empty script is done at once.
void EventScript::start() {
    remaining_ = std::make_shared<int>(int(steps_.size()));
    auto& loop = core::RunLoop::current();
    for (auto& step : steps_) {
        // The callback holds the counter and its own copy of the step, not the script, so a step
        // may outlive the script while it runs. The count drops after fn returns: a step that runs
        // a nested loop keeps done() false until that loop ends.
        auto remaining = remaining_;
        auto fn = step.fn;
        auto t = core::Timer::withCallback(seconds(std::max(step.time, 0.0)), false,
                                           [remaining, fn](core::Timer&) {
                                               fn();
                                               --*remaining;
                                           });
        loop.addTimer(t, core::kCommonModes);
        timers_.push_back(t);
    }
}

// Reaching the limit raises no failure here; a test that depends on every step having run checks
// done() afterwards.
void EventScript::run(HeadlessSession& session, double limit) {
    start();
    auto& clock = session.clock();
    auto until = clock.now() + seconds(limit);
    while (!done() && clock.now() < until) session.app().runOnce(core::RunLoopMode::Default, until);
    // The last step may have only queued its events when the count reaches zero.
    session.settle();
}

const core::SelectorTable& TerminationCounter::selectorTable() const {
    static const core::SelectorTable table(core::Object::selectorTable(),
                                           {{core::sel("terminate:"), core::method<&TerminationCounter::terminate>()}});
    return table;
}

const core::SelectorTable& HitCounter::selectorTable() const {
    static const core::SelectorTable table(core::Object::selectorTable(),
                                           {{core::sel("hit:"), core::method<&HitCounter::hit>()}});
    return table;
}

// Colour channels are multiplied by alpha before rounding: white at alpha 0.5 gives 127.5 per
// channel, rounded to 0x80808080.
std::uint32_t argb(const gfx::Color& c) {
    auto ch = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return (ch(c.alpha()) << 24) | (ch(c.red() * c.alpha()) << 16) | (ch(c.green() * c.alpha()) << 8) |
           ch(c.blue() * c.alpha());
}

std::string failurePngPath(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    // One folder a user: a folder another user made first in the shared /tmp takes no files of ours.
    std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                ("ui-test-failures-" + std::to_string(::getuid()));
    // With an error code a folder that cannot be made does not throw, and the check still reports
    // its own failure.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Parameterised test names contain slashes, which would otherwise name subfolders:
    // "Sizes/Menu.opens/0" becomes "Sizes_Menu_opens_0".
    std::string safe = name;
    for (auto& c : safe)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return (dir / (safe + ".png")).string();
}

static std::string testName() {
    // Null when no test is running, as in a suite's shared set-up.
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("ui");
}

// Alpha counts like the other channels. With a tolerance of 2, 0x10 matches 0x12 but not 0x13; the
// channels are signed so that the difference may go below zero.
static bool close(std::uint32_t a, std::uint32_t b, int tol) {
    for (int shift = 0; shift < 32; shift += 8) {
        int ca = int((a >> shift) & 0xff), cb = int((b >> shift) & 0xff);
        if (std::abs(ca - cb) > tol) return false;
    }
    return true;
}

static char hex(unsigned v) { return "0123456789abcdef"[v & 15]; }
static std::string hex32(std::uint32_t v) {
    std::string s = "0x";
    for (int i = 28; i >= 0; i -= 4) s.push_back(hex(v >> i));
    return s;
}

::testing::AssertionResult pixelIs(const Window& w, int x, int y, std::uint32_t expected, int tolerance) {
    std::uint32_t got = w.pixelAt(x, y);
    if (close(got, expected, tolerance)) return ::testing::AssertionSuccess();
    std::string png = failurePngPath(testName());
    w.writePNG(png);
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << hex32(got) << ", expected "
                                         << hex32(expected) << "; window saved as " << png;
}

::testing::AssertionResult areaIs(const Window& w, gfx::Rect r, std::uint32_t expected, int tolerance) {
    // Bounds are truncated and the far edge is left out: x from 1.5 to 4.2 checks columns 1 to 3.
    // An empty rectangle succeeds. The first mismatch ends the scan through pixelIs, so a failing
    // area saves one picture.
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x)
            if (!close(w.pixelAt(x, y), expected, tolerance)) return pixelIs(w, x, y, expected, tolerance);
    return ::testing::AssertionSuccess();
}

}  // namespace ui::testkit
