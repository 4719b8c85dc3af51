#pragma once
// The simulated body every camera test starts from.

#include "camsim/CameraConfig.h"

namespace camtest {

// A body in normal mode with the build's first product id and its updater-mode id.
camsim::CameraConfig supportedCamera();

}  // namespace camtest
