#pragma once
// The fixed waits of the camera side. They go by the current core clock, so a test clock runs
// them at once; a real clock really sleeps (the main thread blocks, as the camera steps do), and
// meanwhile only the bus connections attached to the run loop are served (a second launch's
// request among them).

#include <chrono>
#include <functional>

#include "core/Clock.h"
#include "ipc/Connection.h"

namespace zordc {

inline void cameraSleep(double seconds) {
    auto clock = core::Clock::current();
    const core::Duration d = core::durationFromSeconds(seconds);
    if (clock->sleeps())
        ipc::Connection::serveAttachedFor(std::chrono::ceil<std::chrono::milliseconds>(d));
    else
        clock->advanceTo(clock->now() + d);
}

inline double secondsSince(core::TimePoint start) { return core::toSeconds(core::now() - start); }

// The application has been asked to end (ui::Application::requestTermination): a camera step
// then stops at its next boundary instead of starting more camera work or waiting on. A close of
// the window behind a dialog does not count here (ui/Application.h tells the two apart).
bool applicationIsEnding();

// The wait for a camera that changes its connection to come back: found() is asked every 0.1 s
// until it answers true, and the camera then gets two seconds to settle, or until ten seconds have
// passed. afterEachScan() runs after every ask; it answers false to stop waiting at once.
void waitForCameraScan(const std::function<bool()>& found, const std::function<bool()>& afterEachScan);

}  // namespace zordc
