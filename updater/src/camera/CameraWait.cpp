#include "CameraWait.h"

#include "core/ReleasePool.h"
#include "ui/Application.h"

namespace zordc {

// The camera steps block the run loop (waits for the helper, the camera's own pauses), so they
// take a termination signal in themselves.
bool applicationIsEnding() { return ui::Application::shared().serveTerminationSignals(); }

void waitForCameraScan(const std::function<bool()>& found, const std::function<bool()>& afterEachScan) {
    const core::TimePoint start = core::now();
    for (;;) {
        core::ReleasePool pool;
        bool done = false;
        if (found()) {
            cameraSleep(2.0);
            done = true;
        } else if (secondsSince(start) > 10.0) {
            done = true;
        } else {
            cameraSleep(0.1);
        }
        const bool goOn = afterEachScan();
        if (done || !goOn) return;
    }
}

}  // namespace zordc
