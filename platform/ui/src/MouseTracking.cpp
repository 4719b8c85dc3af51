/*
 * Runs a nested event loop that feeds mouse events to a handler until the handler stops it, the
 * button is released, focus is lost or no event comes. The settings are gathered first and take
 * effect in run, where two scope objects turn on the mouse capture, the periodic events and the
 * watch for a resigning window, and undo them on whichever way the loop returns. The tracker holds
 * shared references to its view and windows, so a handler that closes or removes them cannot leave
 * the loop with dangling pointers.
 */
#include "ui/MouseTracking.h"

#include "core/NotificationCenter.h"
#include "core/RunLoop.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {
// The subtype of the display's focus-lost event, which this loop also posts to wake itself when
// a window resigns key from inside the loop (a timer or an action).
constexpr int kFocusLostSubtype = 1;

// Holds the capture and the periodic events for one run, releasing both on every way out.
class RunScope {
public:
    RunScope(Window* capture, bool periodic, double delay, double interval) : capture_(capture), periodic_(periodic) {
        if (capture_ && capture_->backendWindow()) capture_->backendWindow()->setMouseCapture(true);
        if (periodic_) Application::shared().startPeriodicEvents(delay, interval);
    }
    ~RunScope() {
        if (periodic_) Application::shared().stopPeriodicEvents();
        // The backend window is asked for again rather than remembered, as it may have gone while
        // the loop ran.
        if (capture_ && capture_->backendWindow()) capture_->backendWindow()->setMouseCapture(false);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    // Not owned: the MouseTracking whose run made this scope holds the window.
    Window* capture_;
    bool periodic_;
};

// Turns a window resigning key during the loop into a focus-lost event the loop will take.
class ResignKeyWatch {
public:
    explicit ResignKeyWatch(const std::shared_ptr<View>& owner) {
        id_ = core::NotificationCenter::defaultCenter().addObserver(
            owner.get(), kWindowDidResignKeyNotification, [](const core::Notification& n) {
                auto& app = Application::shared();
                auto w = std::dynamic_pointer_cast<Window>(n.sender);
                // The loop is waiting inside nextEventMatching, so a flag alone would not wake it;
                // a posted event does. The window number is 0 when the sender is not a window.
                app.postEvent(Event::other(EventType::ToolkitDefined, app.currentTime(), w ? w->windowNumber() : 0,
                                           kFocusLostSubtype));
            });
    }
    ~ResignKeyWatch() {
        if (id_) core::NotificationCenter::defaultCenter().removeObservation(id_);
    }
    ResignKeyWatch(const ResignKeyWatch&) = delete;
    ResignKeyWatch& operator=(const ResignKeyWatch&) = delete;

private:
    core::ObservationId id_ = 0;
};
}  // namespace

MouseTracking::MouseTracking(View& view, Window* captureWindow) : view_(view.sharedAs<View>()) {
    // A view outside a window leaves window_ null, and run then captures nothing unless a capture
    // window was given.
    if (view.window()) window_ = view.window()->sharedAs<Window>();
    if (captureWindow) captureWindow_ = captureWindow->sharedAs<Window>();
}

MouseTracking::~MouseTracking() = default;

MouseTracking& MouseTracking::setPeriodic(double delay, double interval) {
    periodic_ = true;
    delay_ = delay;
    interval_ = interval;
    return *this;
}

MouseTracking& MouseTracking::keepAlive(std::shared_ptr<core::Object> object) {
    if (object) kept_.push_back(std::move(object));
    return *this;
}

gfx::Point MouseTracking::locationInView(const Event& e) const {
    return view_->convertPointFromView(e.locationInWindow(), nullptr);
}

MouseTracking::End MouseTracking::run(const Handler& handler) {
    auto& app = Application::shared();
    // Keeps the last event of an earlier run from being taken for one of this run.
    endEvent_.reset();
    Window* capture = captureWindow_ ? captureWindow_.get() : window_.get();
    RunScope scope(capture, periodic_, delay_, interval_);
    ResignKeyWatch watch(view_);
    const EventMask wanted = mask::LeftMouseUp | mask::LeftMouseDragged | maskFor(EventType::ToolkitDefined) | extraMask_;
    for (;;) {
        EventPtr ev = app.nextEventMatching(wanted, core::kDistantFuture, mode_, true);
        if (!ev) return End::NoMoreEvents;
        endEvent_ = ev;
        // Tested before the handler is called, so the handler never gets an event of this type,
        // whatever its subtype.
        if (ev->type() == EventType::ToolkitDefined) return End::FocusLost;
        // The handler sees the release before the loop ends on it, and its Stop wins: a release it
        // stops on is reported as Stopped, not Released.
        if (handler && handler(*ev) == Step::Stop) return End::Stopped;
        if (ev->type() == EventType::LeftMouseUp && endsOnRelease_) return End::Released;
    }
}

}  // namespace ui
