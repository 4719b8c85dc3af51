#include "CameraWait.h"

#include "core/ReleasePool.h"
#include "ui/Application.h"

namespace zordc {

bool applicationIsEnding() { return ui::Application::shared().terminationRequested(); }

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
