#pragma once
// ui::MouseTracking: the one press-drag-release loop of the UI layer. Cells, scrollers, menus and
// link views track through it, and so does every later tracking view (sliders, seek bars,
// steppers, toolbar items, chevrons), so that they all end the same way.
//
// Contract of run():
// - The mouse is captured by the tracked view's window (or the window given) for the whole loop,
//   so drags and the release arrive even outside the window; the capture ends on every way out.
// - Events are taken with Application::nextEventMatching in the EventTracking mode (or the one
//   given with setMode): only timers added for that mode fire while the loop runs (a Default-only
//   timer waits for the loop's end). Events the loop does not ask for stay queued, in order, for
//   whoever runs next.
// - The handler sees every left drag and release, and the periodic and further events asked for
//   with setEventMask(); answering Step::Stop ends the loop (End::Stopped).
// - A left release ends the loop (End::Released) after the handler has seen it, wherever it
//   happened, unless setEndsOnRelease(false): a menu left open by a quick click decides itself.
// - Focus loss ends it (End::FocusLost) without the handler: the display's focus-lost event, or
//   any window resigning key while the loop runs. No event at all ends it (End::NoMoreEvents).
// - The tracked view, its window and whatever keepAlive() names stay alive until the tracking
//   object is destroyed, even when the view's own action removes it from its window.
// - Periodic events (setPeriodic) start when run() starts and stop when it returns.

#include <functional>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "core/RunLoop.h"
#include "ui/Event.h"
#include "ui/Forward.h"

namespace ui {

class MouseTracking {
public:
    enum class Step { Continue, Stop };
    enum class End { Released, FocusLost, Stopped, NoMoreEvents };
    using Handler = std::function<Step(Event&)>;

    // Tracks for `view`; the capture goes to `captureWindow` when given (a pop-up menu's own
    // window), to the view's window otherwise.
    explicit MouseTracking(View& view, Window* captureWindow = nullptr);
    ~MouseTracking();
    MouseTracking(const MouseTracking&) = delete;
    MouseTracking& operator=(const MouseTracking&) = delete;

    // Events beyond the left drag and release that the handler sees (periodic, moves, keys...).
    MouseTracking& setEventMask(EventMask extra) { extraMask_ = extra; return *this; }
    MouseTracking& setEndsOnRelease(bool b) { endsOnRelease_ = b; return *this; }
    // The run-loop mode the loop waits in. A menu that runs as a modal session waits in ModalPanel,
    // so that the timers of modal panels go on firing while it is up.
    MouseTracking& setMode(core::RunLoopMode mode) { mode_ = mode; return *this; }
    // Periodic events for auto-repeat: the first after `delay` seconds, then every `interval`.
    MouseTracking& setPeriodic(double delay, double interval);
    MouseTracking& keepAlive(std::shared_ptr<core::Object> object);

    End run(const Handler& handler);
    // The event that ended the last run (null for End::NoMoreEvents).
    const std::shared_ptr<Event>& endEvent() const { return endEvent_; }

    // The tracked view's coordinates of an event's location.
    gfx::Point locationInView(const Event& e) const;

private:
    std::shared_ptr<View> view_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<Window> captureWindow_;
    std::vector<std::shared_ptr<core::Object>> kept_;
    EventMask extraMask_ = 0;
    bool endsOnRelease_ = true;
    core::RunLoopMode mode_ = core::RunLoopMode::EventTracking;
    bool periodic_ = false;
    double delay_ = 0, interval_ = 0;
    std::shared_ptr<Event> endEvent_;
};

}  // namespace ui
