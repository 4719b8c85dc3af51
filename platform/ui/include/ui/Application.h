#pragma once
// ui::Application: the event queue, the windows, modal sessions and the main menu.
//
// One per process, on the main thread. Events wait in a queue in arrival order;
// nextEventMatching(mask, until, mode, dequeue) answers the first queued event of the mask and
// otherwise runs the run loop in `mode` (so only that mode's timers fire) until one arrives or
// `until` passes. Events not matching stay queued in order.
//
// Modal sessions nest; only the window of the topmost session (and windows that work when modal,
// such as its pop-up menus) receives input; every window keeps repainting.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Object.h"
#include "core/RunLoop.h"
#include "gfx/Image.h"
#include "ui/Event.h"
#include "ui/Forward.h"
#include "ui/Responder.h"

namespace ui {

// Answers of runModalSession / runModalForWindow.
constexpr int kRunStoppedResponse = -1000;
constexpr int kRunAbortedResponse = -1001;
constexpr int kRunContinuesResponse = -1002;

extern const char* const kApplicationWillTerminateNotification;

class DisplayBackend;

// An object, so that a session can travel in a core::Value (a progress callback sent by name).
class ModalSession : public core::Object {
public:
    explicit ModalSession(std::shared_ptr<Window> w) : window(std::move(w)) {}
    std::shared_ptr<Window> window;
    int stopCode = kRunContinuesResponse;
    bool ended = false;
};
using ModalSessionPtr = std::shared_ptr<ModalSession>;

class Application : public Responder {
public:
    // The process's application, made on first use with the headless backend unless a backend was
    // installed before.
    static Application& shared();
    // Forgets every window, session and queued event (tests start from a clean application).
    static void resetForTesting();

    Application();
    ~Application() override;

    void setBackend(std::unique_ptr<DisplayBackend> backend);
    DisplayBackend& backend();

    // The event queue.
    void postEvent(const EventPtr& e, bool atStart = false);
    EventPtr nextEventMatching(EventMask mask, core::TimePoint until, core::RunLoopMode mode,
                               bool dequeue);
    void discardEventsMatching(EventMask mask, const Event* beforeEvent);
    std::size_t queuedEventCount() const { return queue_.size(); }
    // Sends one event to its window (or the key window for keys), holding both alive.
    virtual void sendEvent(const EventPtr& e);
    // Periodic events for auto-repeat, posted from the loop in every mode until stopped.
    void startPeriodicEvents(double delay, double period);
    void stopPeriodicEvents();
    // Seconds on the run loop's clock, the time base of event timestamps.
    double currentTime() const;

    // How the application's end reaches the code that runs under a modal session, told apart:
    //
    // - terminationRequested(): the application has been asked to end from outside its own
    //   windows (requestTermination). Set once, never cleared.
    // - abortsModalSessions(): whether a modal session is aborted as it runs and as it begins, so
    //   that a question is answered "no" before anybody sees it: while terminationRequested(),
    //   and while a window's close waits for the sessions to end (windowCloseRequested); no
    //   longer once that close has been carried out.
    // - serveTerminationSignals(): terminationRequested() for a wait that keeps the run loop from
    //   turning, after the signals that arrived meanwhile have become a request (the updater's
    //   camera steps ask it as applicationIsEnding()).
    //
    // terminate() sets neither flag: it is the end itself, once the delegate has wound down.
    // Whichever of these aborts sessions aborts only those that still continue: a session
    // already stopped (its dialog's button pressed in the turn before) answers its own code.

    // Runs the Default mode until stop() or terminate().
    void run();
    void stop();
    // Tells the observers of kApplicationWillTerminateNotification, aborts the sessions that still
    // continue and stops run().
    void terminate();
    bool isRunning() const { return running_; }

    // A request to end that comes from outside the application's own windows: SIGTERM, SIGINT or
    // SIGHUP (once handleTerminationSignals() ran) and the display's quit. Every modal session
    // that continues is aborted, those begun from now on as well (an alert answers "no" at once, a
    // progress dialog's pump answers kRunAbortedResponse), so that the steps under them wind down;
    // then the delegate is sent terminate: when it answers it, to end things in its own order, and
    // terminate() runs otherwise. Later requests only abort sessions again.
    void requestTermination();
    bool terminationRequested() const { return terminationRequested_; }
    // From now on SIGTERM, SIGINT and SIGHUP become requestTermination() on the main thread, in
    // every run-loop mode (modal sessions and tracking loops included). Once per process, before
    // it starts threads of its own (core::SignalSource).
    static void handleTerminationSignals();
    // A wait that polls only a descriptor of its own (a call to another process) keeps the run
    // loop from turning: it asks here, and a termination signal that arrived meanwhile becomes
    // requestTermination() as the loop would have made it. Answers terminationRequested().
    bool serveTerminationSignals();

    // The display connection died: nothing can be drawn or read from it again, and the library
    // behind it may not even be returned into. The handler does what must not be left undone
    // (no window can be shown any more), then the process ends at once with status 1, without
    // the static destructors that would talk to the dead display. Called by the display backend.
    void setDisplayLostHandler(std::function<void()> handler) { displayLostHandler_ = std::move(handler); }
    [[noreturn]] void displayLost();
    // Runs one turn: pending events, due timers, repaint. Answers at the latest at `until`.
    void runOnce(core::RunLoopMode mode, core::TimePoint until);

    // Windows.
    std::shared_ptr<Window> windowWithNumber(int number) const;
    // Visible windows back to front.
    std::vector<std::shared_ptr<Window>> orderedWindows() const;
    std::vector<std::shared_ptr<Window>> windows() const;
    void orderWindowFront(Window* w);
    void orderWindowOut(Window* w);
    Window* keyWindow() const { return key_; }
    Window* mainWindow() const { return main_; }
    void setKeyWindow(Window* w);
    void setMainWindow(Window* w);
    void updateWindows();
    // Another program asks for the application (its second launch): the main window comes back
    // when minimized and is raised, and the window of the topmost modal session, when one runs,
    // stands above it with the keyboard. `startupId` is the second launch's startup notification
    // id, empty when it had none (DisplayBackend::takeStartupId).
    void activate(const std::string& startupId = {});
    // The window manager asks to close w (its close button, Alt+F4, a task bar). While a modal
    // session runs that w is no part of, the user wants out of what the session waits for: every
    // session that continues is aborted as a progress dialog's Cancel would end it (an alert
    // answers its "no", a progress dialog's pump answers kRunAbortedResponse), and so is every
    // session begun while the close waits; the close is carried out once no session runs any more, after the turn that
    // ended them has redrawn the windows. A step that cannot be cancelled goes on to its end, and
    // the close waits for it. A dialog without a close button of its own (alerts and progress
    // dialogs end through their buttons) is not closed: its Cancel is pressed (see
    // Window::performCancel; nothing happens without one), and the window it serves stays.
    void windowCloseRequested(Window& w);
    bool hasPendingWindowCloses() const { return !pendingCloses_.empty(); }
    // See above: once termination has been asked for, and while a window's close waits.
    bool abortsModalSessions() const { return terminationRequested_ || !pendingCloses_.empty(); }

    // The picture every window shows to the window manager.
    const gfx::ImagePtr& applicationIconImage() const { return icon_; }
    void setApplicationIconImage(gfx::ImagePtr icon);

    // Modal sessions.
    ModalSessionPtr beginModalSession(const std::shared_ptr<Window>& w);
    int runModalSession(const ModalSessionPtr& s);
    // The same turn for a caller that pumps between steps of its own work: with nothing pending it
    // returns at once instead of waiting for more.
    int runModalSession(const ModalSessionPtr& s, bool waitWhenIdle);
    void endModalSession(const ModalSessionPtr& s);
    int runModalForWindow(const std::shared_ptr<Window>& w);
    void stopModal() { stopModalWithCode(kRunStoppedResponse); }
    void stopModalWithCode(int code);
    void abortModal() { stopModalWithCode(kRunAbortedResponse); }
    Window* modalWindow() const;
    // The windows of the running sessions, the first session's first.
    std::vector<Window*> modalWindows() const;
    // Whether the window may receive input now (no session, or it is the topmost session's).
    bool windowAcceptsInput(const Window* w) const;

    std::shared_ptr<Menu> mainMenu() const { return mainMenu_; }
    void setMainMenu(const std::shared_ptr<Menu>& m);
    // Keyboard accelerators of the main menu (there is no global menu bar on Linux; the window
    // that is the application's main window shows the menu as a strip, see Window).
    bool performMenuKeyEquivalent(Event& e);

    std::shared_ptr<core::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<core::Object>& d) { delegate_ = d; }

    // Target/action: sends action to target, or when target is null to the first responder chain
    // of the key window, then the main window, then the application's delegate.
    bool sendAction(core::Selector action, const std::shared_ptr<core::Object>& target,
                    const std::shared_ptr<core::Object>& sender);
    std::shared_ptr<core::Object> targetForAction(core::Selector action) const;

    // Where the mouse was last seen, in screen coordinates.
    gfx::Point mouseLocation() const { return mouseLocation_; }
    gfx::Rect mainScreenFrame();

private:
    // A window registers itself when it is made and leaves when it dies.
    friend class Window;
    void addWindow(const std::shared_ptr<Window>& w);
    void removeWindow(Window* w);
    int allocateWindowNumber() { return nextWindowNumber_++; }

    // The one way the display's input reaches the queue: before every wait of the run loop (the
    // before-wait observer) and every look at the queue (nextEventMatching).
    void pumpBackend();
    // Carries out the close requests that waited for the modal sessions to end.
    void performPendingCloses();
    // The one place that aborts sessions: kRunAbortedResponse for each that still continues.
    void abortContinuingSessions();
    std::uint64_t paintObserver_ = 0;

    std::unique_ptr<DisplayBackend> backend_;
    std::deque<EventPtr> queue_;
    std::vector<std::weak_ptr<Window>> windows_;
    std::vector<std::weak_ptr<Window>> order_;  // visible, back to front
    Window* key_ = nullptr;
    Window* main_ = nullptr;
    int nextWindowNumber_ = 1;
    std::vector<ModalSessionPtr> sessions_;
    std::shared_ptr<Menu> mainMenu_;
    std::weak_ptr<core::Object> delegate_;
    std::shared_ptr<core::Timer> periodic_;
    std::vector<std::weak_ptr<Window>> pendingCloses_;
    gfx::ImagePtr icon_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool terminationRequested_ = false;
    std::function<void()> displayLostHandler_;
    gfx::Point mouseLocation_;
};

}  // namespace ui
