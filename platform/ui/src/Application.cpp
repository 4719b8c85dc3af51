/*
 * Runs the application's event loop, its window order and its modal sessions on one run loop.
 * Backend events collect in queue_, nextEventMatching() takes them out, sendEvent() routes them to
 * a window, and updateWindows() repaints what they marked. run() is the outer loop; modal sessions
 * run inner loops over the same queue and form a stack in sessions_, whose last entry decides
 * which windows take input. windows_ and order_ hold windows weakly, while key_ and main_ are
 * plain pointers, so a window must go through removeWindow() before it is gone.
 */
#include "ui/Application.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/SignalSource.h"
#include "ui/Backend.h"
#include "ui/Control.h"
#include "ui/Menu.h"
#include "ui/Window.h"

namespace ui {

const char* const kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";

namespace {
// Null until shared() stores an application, which lets the paint observer and resetForTesting()
// look for one without creating it.
std::shared_ptr<Application>& instance() {
    static std::shared_ptr<Application> app;
    return app;
}

core::Duration seconds(double s) {
    return std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(s));
}
}  // namespace

Application& Application::shared() {
    auto& app = instance();
    if (!app) app = core::make<Application>();
    return *app;
}

void Application::resetForTesting() {
    auto& app = instance();
    if (!app) return;
    // Holds the old application past the assignment below, so its destructor cannot run before
    // instance() already answers the new one.
    auto old = app;
    app = core::make<Application>();
    // Windows still alive unregister from the new application when they go; they hold no link to
    // the old one.
    old->queue_.clear();
    old->sessions_.clear();
    old->stopPeriodicEvents();
}

Application::Application() : backend_(std::make_unique<HeadlessBackend>()) {
    // Just before the loop waits, the display is pumped and marked windows repaint. A display
    // without a descriptor to poll (the loop only caps its waits) delivers its events here, so
    // a wait for an event with no deadline and no timer still ends when one arrives.
    paintObserver_ = core::RunLoop::current().addBeforeWaitObserver([]() -> bool {
        // Reads instance() because shared() would build an application when there is none yet.
        Application* application = instance().get();
        if (!application) return false;
        // The size is compared across pumping and painting together, so an event posted while a
        // window paints counts too: 2 before and 3 after answers true.
        std::size_t before = application->queue_.size();
        application->pumpBackend();
        application->updateWindows();
        return application->queue_.size() > before;
    });
}

Application::~Application() {
    stopPeriodicEvents();
    // This must be the loop that was current in the constructor, since paintObserver_ was handed
    // out by that one.
    core::RunLoop::current().removeBeforeWaitObserver(paintObserver_);
}

void Application::setBackend(std::unique_ptr<DisplayBackend> backend) {
    // Null falls back to the headless backend, so backend_ always points at something and
    // backend() can dereference it unchecked.
    if (!backend) backend = std::make_unique<HeadlessBackend>();
    backend_ = std::move(backend);
    double cap = backend_->maximumWaitSeconds();
    // Set even when the backend names no cap, so that the cap of an earlier backend does not stay
    // in force.
    core::RunLoop::current().setMaximumWait(cap > 0 ? seconds(cap) : core::Duration(0));
}

DisplayBackend& Application::backend() { return *backend_; }

gfx::Rect Application::mainScreenFrame() { return backend_->mainScreenFrame(); }

// Seconds since the epoch of the run loop's clock, which need not be wall-clock time; event times
// made here follow that clock.
double Application::currentTime() const {
    auto t = core::RunLoop::current().clock().now().time_since_epoch();
    return std::chrono::duration<double>(t).count();
}

// --- the queue -----------------------------------------------------------------------------------

void Application::postEvent(const EventPtr& e, bool atStart) {
    if (!e) return;
    if (atStart) queue_.push_front(e); else queue_.push_back(e);
    // A wait in progress returns after a turn that did something; this makes that turn happen.
    auto& loop = core::RunLoop::current();
    // With the loop not running there is no wait to end: nextEventMatching() searches the queue
    // before it runs the loop.
    if (loop.isRunning()) loop.performInLoop([] {});
}

void Application::pumpBackend() { backend_->pumpEvents(*this); }

// Scans the queue from the front and only when nothing matches repaints, checks the deadline and
// runs the loop before looking again. Because the scan precedes the deadline check, a past
// deadline such as TimePoint::min() makes this a poll that does not wait. Events outside the mask
// stay queued in their order. With dequeue false the match stays queued too, and the mouse
// location is left alone.
EventPtr Application::nextEventMatching(EventMask mask, core::TimePoint until, core::RunLoopMode mode,
                                        bool dequeue) {
    auto& loop = core::RunLoop::current();
    for (;;) {
        pumpBackend();
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if ((*it)->maskBit() & mask) {
                // Copied before the erase, which destroys the queue's own reference.
                EventPtr e = *it;
                if (dequeue) {
                    queue_.erase(it);
                    // A tracking loop takes its mouse events here rather than through sendEvent;
                    // the mouse location follows them all the same.
                    if (e->isMouse())
                        if (auto w = windowWithNumber(e->windowNumber())) mouseLocation_ = w->convertBaseToScreen(e->locationInWindow());
                }
                return e;
            }
        }
        // Done before the deadline check, so that a poll which finds nothing still draws what
        // earlier events marked.
        updateWindows();
        auto& clock = loop.clock();
        core::TimePoint now = clock.now();
        if (now >= until) return nullptr;
        // With a clock that does not sleep and nothing scheduled, an unbounded wait would never
        // end: nothing can produce an event any more.
        if (!clock.sleeps() && until == core::kDistantFuture &&
            loop.nextTimerDate(mode) == core::kDistantFuture)
            return nullptr;
        // A timer or an event outside the mask may have ended this run, so the loop starts over
        // and searches again.
        loop.runMode(mode, until, true);
    }
}

void Application::discardEventsMatching(EventMask mask, const Event* beforeEvent) {
    for (auto it = queue_.begin(); it != queue_.end();) {
        // Compared by identity: with A, B, C queued and C given, only A and B can go. A null
        // event, or one that is not queued, exposes the whole queue to the mask.
        if (beforeEvent && it->get() == beforeEvent) break;
        if ((*it)->maskBit() & mask) it = queue_.erase(it); else ++it;
    }
}

// Keyboard input goes to the key window whatever window number it carries; the number counts for
// it only while no window is key. The shared pointer keeps the window alive while it handles an
// event that may close it.
void Application::sendEvent(const EventPtr& e) {
    if (!e) return;
    std::shared_ptr<Window> w;
    if (e->isKeyboardInput()) {
        w = key_ ? key_->sharedAs<Window>() : windowWithNumber(e->windowNumber());
    } else {
        w = windowWithNumber(e->windowNumber());
    }
    // Updated before the modal check below, so the location follows the mouse over windows that a
    // session blocks.
    if (e->isMouse() && w) mouseLocation_ = w->convertBaseToScreen(e->locationInWindow());
    // Only input is held back by a modal session; other kinds of event still reach a blocked
    // window.
    bool input = e->isMouse() || e->isKeyboardInput() || e->type() == EventType::MouseExited;
    if (w && (!input || windowAcceptsInput(w.get()))) w->sendEvent(*e);
}

void Application::startPeriodicEvents(double delay, double period) {
    stopPeriodicEvents();
    auto post = [](core::Timer&) {
        auto& app = Application::shared();
        // One periodic event at a time is enough; a slow tracking loop must not fall behind.
        for (auto& q : app.queue_)
            if (q->type() == EventType::Periodic) return;
        app.postEvent(Event::other(EventType::Periodic, app.currentTime()));
    };
    // Weak, because the application owns the timer and the timer owns this callback; a strong
    // pointer would close a cycle.
    std::weak_ptr<Application> weak = sharedAs<Application>();
    periodic_ = core::Timer::withCallback(seconds(delay), false, [weak, period, post](core::Timer& t) {
        post(t);
        auto app = weak.lock();
        if (!app) return;
        app->periodic_ = core::Timer::withCallback(seconds(period), true, post);
        core::RunLoop::current().addTimer(app->periodic_, core::kCommonModes);
    });
    core::RunLoop::current().addTimer(periodic_, core::kCommonModes);
}

void Application::stopPeriodicEvents() {
    if (periodic_) periodic_->invalidate();
    periodic_.reset();
    // An event already queued would otherwise still be delivered after the stop.
    std::erase_if(queue_, [](const auto& e) { return e->type() == EventType::Periodic; });
}

// --- running -------------------------------------------------------------------------------------

void Application::runOnce(core::RunLoopMode mode, core::TimePoint until) {
    core::ReleasePool pool;
    EventPtr e = nextEventMatching(mask::Any, until, mode, true);
    while (e) {
        sendEvent(e);
        // Only the first event is waited for; these polls drain what is left, so one repaint
        // serves the whole batch.
        e = nextEventMatching(mask::Any, core::TimePoint::min(), mode, true);
    }
    updateWindows();
    performPendingCloses();
}

void Application::run() {
    running_ = true;
    // Cleared on entry, so only a stop() made from here on ends the loop.
    stopRequested_ = false;
    // Keeps the application alive until the loop returns, even if an event replaces the shared
    // instance.
    auto self = sharedAs<Application>();
    while (!stopRequested_) {
        // One pool for each turn, so that what an event leaves in it is released before the next
        // event rather than when run() returns.
        core::ReleasePool pool;
        EventPtr e = nextEventMatching(mask::Any, core::kDistantFuture, core::RunLoopMode::Default, true);
        if (!e) break;  // nothing can ever arrive
        sendEvent(e);
        updateWindows();
        performPendingCloses();
    }
    running_ = false;
}

void Application::stop() {
    stopRequested_ = true;
    // The flag is read only between events, so a loop waiting for one needs an event to get to it.
    postEvent(Event::other(EventType::ApplicationDefined, currentTime()));
}

void Application::terminate() {
    // Observers hear of the end before the modal sessions are aborted. Those inner loops then have
    // to return before run() can see the stop request.
    core::NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification,
                                                   shared_from_this());
    abortContinuingSessions();
    stop();
}

// Each request aborts the sessions open at that moment, but only the first goes on to the delegate
// or to terminate().
void Application::requestTermination() {
    const bool first = !terminationRequested_;
    terminationRequested_ = true;
    abortContinuingSessions();
    if (!first) return;
    auto self = sharedAs<Application>();
    static const core::Selector kTerminate = core::sel("terminate:");
    auto d = delegate();
    // A delegate that answers "terminate:" takes over the decision: terminate() is then not called
    // from here.
    if (d && d->respondsToSelector(kTerminate)) d->perform(kTerminate, core::Value(std::static_pointer_cast<core::Object>(self)));
    else terminate();
}

namespace {

// The termination signals, once handleTerminationSignals() ran, for the rest of the process (the
// main loop it watches is never destroyed, so it is still there when this goes at exit).
std::unique_ptr<core::SignalSource>& terminationSignals() {
    static std::unique_ptr<core::SignalSource> source;
    return source;
}

}  // namespace

void Application::handleTerminationSignals() {
    auto& source = terminationSignals();
    if (source) return;
    // The handler looks up shared() when a signal arrives, so it still reaches the right
    // application after resetForTesting() has replaced the first one.
    source = core::SignalSource::watch(core::RunLoop::current(), {SIGTERM, SIGINT, SIGHUP}, core::kCommonModes,
                                       [](int) { Application::shared().requestTermination(); });
}

bool Application::serveTerminationSignals() {
    // Dispatching runs the handler, which sets the flag read below, so a signal that came in since
    // the last turn of the loop already counts in the answer.
    if (auto& source = terminationSignals()) source->dispatchPending();
    return terminationRequested_;
}

void Application::displayLost() {
    if (auto handler = std::move(displayLostHandler_)) handler();
    // _Exit() runs no destructors or exit handlers and need not flush streams, so buffered output
    // is written out here.
    std::fflush(nullptr);
    std::_Exit(1);
}

// --- windows -------------------------------------------------------------------------------------

void Application::addWindow(const std::shared_ptr<Window>& w) { windows_.push_back(w); }

void Application::removeWindow(Window* w) {
    // A window in its destructor can no longer be locked, so its own entry is recognized as an
    // expired one; that is why both cases are erased.
    std::erase_if(windows_, [&](const auto& p) { auto s = p.lock(); return !s || s.get() == w; });
    std::erase_if(order_, [&](const auto& p) { auto s = p.lock(); return !s || s.get() == w; });
    // Unlike orderWindowOut(), this sends no resignKeyWindow() and picks no successor.
    if (key_ == w) key_ = nullptr;
    if (main_ == w) main_ = nullptr;
}

std::shared_ptr<Window> Application::windowWithNumber(int number) const {
    for (auto& p : windows_)
        if (auto w = p.lock(); w && w->windowNumber() == number) return w;
    return nullptr;
}

// Runs from back to front, so a search for the frontmost window starts at the end.
std::vector<std::shared_ptr<Window>> Application::orderedWindows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (auto& p : order_)
        if (auto w = p.lock()) out.push_back(w);
    return out;
}

// The strong pointers make a snapshot: callers may loop over it while windows are added, removed
// or released.
std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (auto& p : windows_)
        if (auto w = p.lock()) out.push_back(w);
    return out;
}

void Application::orderWindowFront(Window* w) {
    // Taken out first, so that w is not listed twice and is placed by its present level.
    std::erase_if(order_, [&](const auto& p) { auto s = p.lock(); return !s || s.get() == w; });
    auto pos = order_.end();
    // Above every window of its level or lower, below the higher levels.
    for (auto it = order_.begin(); it != order_.end(); ++it) {
        auto s = it->lock();
        if (s && s->level() > w->level()) {
            pos = it;
            break;
        }
    }
    // For levels 0, 3, 24 a window of level 3 stops at the 24 and goes in before it, giving 0, 3,
    // 3, 24. With no higher level it goes to the end.
    order_.insert(pos, w->sharedAs<Window>());
}

void Application::orderWindowOut(Window* w) {
    std::erase_if(order_, [&](const auto& p) { auto s = p.lock(); return !s || s.get() == w; });
    if (key_ == w) {
        // Cleared before the call, so that code run by resignKeyWindow() no longer finds w as key,
        // and setKeyWindow() below does not make it resign a second time.
        key_ = nullptr;
        w->resignKeyWindow();
        // w has already left order_, so it cannot be chosen as its own successor.
        auto ordered = orderedWindows();
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
            if ((*it)->canBecomeKeyWindow()) {
                setKeyWindow(it->get());
                break;
            }
    }
    if (main_ == w) main_ = nullptr;
}

void Application::setKeyWindow(Window* w) {
    if (key_ == w) return;
    Window* old = key_;
    // Changed before either window is told, so both calls already see the new key window.
    key_ = w;
    if (old) old->resignKeyWindow();
    if (w) w->becomeKeyWindow();
}

void Application::setMainWindow(Window* w) { main_ = w; }

void Application::updateWindows() {
    // A hidden window is passed over with its marks intact and is painted once it is visible.
    for (auto& w : windows())
        if (w->isVisible() && w->viewsNeedDisplay()) w->displayIfNeeded();
}

void Application::setApplicationIconImage(gfx::ImagePtr icon) {
    icon_ = std::move(icon);
    for (auto& w : windows())
        if (auto* b = w->backendWindow()) b->setIcon(icon_);
}

void Application::activate(const std::string& startupId) {
    backend_->takeStartupId(startupId);
    std::shared_ptr<Window> main = main_ ? main_->sharedAs<Window>() : nullptr;
    if (!main) {
        // The frontmost window that is nobody's dialog.
        auto ordered = orderedWindows();
        for (auto it = ordered.rbegin(); it != ordered.rend() && !main; ++it)
            if (!(*it)->isDialog() && (*it)->canBecomeKeyWindow()) main = *it;
    }
    if (main) {
        if (main->isMiniaturized()) main->deminiaturize(nullptr);
        main->orderFront();
        // While a modal session runs, the main window is raised but does not take the keyboard
        // from the session's window.
        if (sessions_.empty()) main->makeKeyWindow();
    }
    // Done last, so that the modal window comes forward after the main one and ends up key. One
    // that is hidden stays hidden.
    if (Window* modal = modalWindow(); modal && modal->isVisible()) modal->sharedAs<Window>()->makeKeyAndOrderFront();
}

// A dialog without a close button treats the request as Cancel, or ignores it while a session
// blocks it. Another blocked window has its close put off until the sessions are over; the rest
// close at once, subject to their delegate.
void Application::windowCloseRequested(Window& w) {
    auto keep = w.sharedAs<Window>();
    if (w.isDialog() && !(w.styleMask() & style::Closable)) {
        if (windowAcceptsInput(&w)) w.performCancel();
        return;
    }
    if (!windowAcceptsInput(&w)) {
        bool waiting = false;
        // Asking again while the close still waits must not queue it twice.
        for (const auto& p : pendingCloses_) waiting = waiting || p.lock() == keep;
        if (!waiting) pendingCloses_.push_back(keep);
        abortContinuingSessions();
        return;
    }
    w.performClose();
}

void Application::performPendingCloses() {
    // Closes wait until the last session has ended; endModalSession() then posts the event that
    // brings the loop back here.
    if (pendingCloses_.empty() || !sessions_.empty()) return;
    // Moved to a local list because performClose() may lead to further requests, which then join
    // pendingCloses_ without disturbing this walk.
    auto closes = std::move(pendingCloses_);
    pendingCloses_.clear();
    for (const auto& p : closes)
        if (auto w = p.lock(); w && w->isVisible()) w->performClose();
}

// --- modal sessions ------------------------------------------------------------------------------

ModalSessionPtr Application::beginModalSession(const std::shared_ptr<Window>& w) {
    auto s = std::make_shared<ModalSession>(w);
    // A window run modally serves the window in front of which it runs.
    if (w) w->setDialog(true);
    // Pushed before the window is shown, so that showing it already finds its own session on top.
    sessions_.push_back(s);
    // Once the application is asked to end, or a close waits for the sessions, nothing may wait
    // for an answer any more.
    if (abortsModalSessions()) abortContinuingSessions();
    if (w) w->makeKeyAndOrderFront();
    return s;
}

int Application::runModalSession(const ModalSessionPtr& s) { return runModalSession(s, true); }

int Application::runModalSession(const ModalSessionPtr& s, bool waitWhenIdle) {
    // An ended session or one that has its code is answered before any event is handled, so
    // calling again is harmless to the queue.
    if (!s || s->ended) return kRunAbortedResponse;
    if (s->stopCode != kRunContinuesResponse) return s->stopCode;
    auto self = sharedAs<Application>();
    auto& loop = core::RunLoop::current();
    core::ReleasePool pool;
    bool handled = false;
    for (;;) {
        EventPtr e = nextEventMatching(mask::Any, core::TimePoint::min(), core::RunLoopMode::ModalPanel, true);
        if (!e) break;
        handled = true;
        sendEvent(e);
        // Events behind the one that stopped the session stay queued for whichever loop runs next.
        if (s->stopCode != kRunContinuesResponse) break;
    }
    if (s->stopCode == kRunContinuesResponse) {
        // Due timers of the modal mode; when nothing at all was pending, wait a little for more.
        core::TimePoint until = handled || !waitWhenIdle ? loop.clock().now()
                                                         : loop.clock().now() + std::chrono::milliseconds(10);
        // With until at the present moment this only polls, and due timers get their turn from
        // runMode() below. With the 10 ms wait it runs the loop itself, timers included.
        EventPtr e = nextEventMatching(mask::Any, until, core::RunLoopMode::ModalPanel, true);
        if (e) sendEvent(e);
        else if (handled || !waitWhenIdle) loop.runMode(core::RunLoopMode::ModalPanel, until, true);
    }
    updateWindows();
    return s->stopCode;
}

void Application::endModalSession(const ModalSessionPtr& s) {
    if (!s) return;
    // A caller that still holds the session and runs it again gets the aborted response.
    s->ended = true;
    // Erased by identity, so a session need not be the innermost to be ended. Its window is left
    // on the screen for the caller to close.
    std::erase(sessions_, s);
    // Wakes the main loop, which carries out the closes that waited once it has redrawn.
    if (sessions_.empty() && !pendingCloses_.empty()) postEvent(Event::other(EventType::ApplicationDefined, currentTime()));
}

int Application::runModalForWindow(const std::shared_ptr<Window>& w) {
    auto s = beginModalSession(w);
    int code;
    // The body can be empty because an idle pass waits up to 10 ms for an event instead of
    // returning at once.
    while ((code = runModalSession(s)) == kRunContinuesResponse) {
    }
    endModalSession(s);
    return code;
}

// Only sets codes. The sessions stay on the stack, and go on blocking input, until their callers
// see the code and end them.
void Application::abortContinuingSessions() {
    // A session that already has its code (an alert's button pressed in the same turn as the
    // close) keeps it: its caller acts on what the user chose.
    for (auto& s : sessions_)
        if (s->stopCode == kRunContinuesResponse) s->stopCode = kRunAbortedResponse;
}

void Application::stopModalWithCode(int code) {
    if (sessions_.empty()) return;
    auto& s = sessions_.back();
    // The first code wins: stopping with 1 and then 0 before the session's loop returns leaves 1.
    // Outer sessions are not touched.
    if (s->stopCode == kRunContinuesResponse) s->stopCode = code;
}

Window* Application::modalWindow() const {
    return sessions_.empty() ? nullptr : sessions_.back()->window.get();
}

// Listed from the outermost session to the innermost, with null for a session begun without a
// window.
std::vector<Window*> Application::modalWindows() const {
    std::vector<Window*> out;
    for (const auto& s : sessions_) out.push_back(s->window.get());
    return out;
}

bool Application::windowAcceptsInput(const Window* w) const {
    if (sessions_.empty() || !w) return true;
    // Null for a session begun without a window; no window then matches, and all are refused.
    const Window* top = sessions_.back()->window.get();
    // Walks up the parents, so a child of the modal window, at whatever depth, takes input with
    // it. The window of an outer session does not, unless it descends from the innermost one.
    for (const Window* p = w; p; p = p->parentWindow())
        if (p == top) return true;
    return false;
}

// --- menus and actions ---------------------------------------------------------------------------

void Application::setMainMenu(const std::shared_ptr<Menu>& m) {
    // Stored before the windows are told, as they consult the application's menu to decide on the
    // strip.
    mainMenu_ = m;
    // Windows that show the menu as a strip make room for it, or give that room back.
    for (auto& w : windows()) w->mainMenuDidChange();
}

bool Application::performMenuKeyEquivalent(Event& e) {
    // The local copy keeps the menu alive if the command it triggers replaces the main menu.
    auto menu = mainMenu_;
    return menu && menu->performKeyEquivalent(e);
}

// The first object that answers wins: the key window's responder chain, that window's delegate,
// the same two for the main window, then the application's delegate.
std::shared_ptr<core::Object> Application::targetForAction(core::Selector action) const {
    auto chain = [&](Window* w) -> std::shared_ptr<core::Object> {
        if (!w) return nullptr;
        for (auto r = w->firstResponder(); r; r = r->nextResponder())
            if (r->respondsToSelector(action)) return r;
        if (auto d = w->delegate(); d && d->respondsToSelector(action)) return d;
        return nullptr;
    };
    if (auto t = chain(key_)) return t;
    // When one window is both key and main, it has already been asked.
    if (main_ != key_)
        if (auto t = chain(main_)) return t;
    if (auto d = delegate(); d && d->respondsToSelector(action)) return d;
    return nullptr;
}

bool Application::sendAction(core::Selector action, const std::shared_ptr<core::Object>& target,
                             const std::shared_ptr<core::Object>& sender) {
    if (!action) return false;
    // A given target is final: if it does not answer the action, the result is false and no other
    // object is looked for.
    auto t = target ? target : targetForAction(action);
    if (!t || !t->respondsToSelector(action)) return false;
    // sender refers to the caller's own pointer, which the action may clear; this copy keeps the
    // object until the action has returned.
    auto keepSender = sender;
    t->perform(action, core::Value(sender));
    return true;
}

}  // namespace ui
