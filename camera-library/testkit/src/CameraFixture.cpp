/*
 * Gives each test an empty camera registry and a fresh start, and builds the cameras and the
 * instance it works with. A test calls attach for each camera it needs and then startWithSession,
 * since the instance is initialised over what the registry holds at that moment.
 */
#include "ZorDCComLib/testkit/CameraFixture.h"


namespace camtest {

camsim::CameraConfig supportedCamera() {
    camsim::CameraConfig c;
    c.vendorId = zorcam::kVendorId;
    c.productId = zorcam::kProductIds[0];
    c.updaterProductId = zorcam::kUpdaterProductId;
    return c;
}

}  // namespace camtest

void CameraFixture::SetUp() {
    ::unsetenv("ZORDC_CAMERA_SIM");
    ZorIORegistry::shared().reset();
    ZorIORegistry::shared().setUdevEnabled(false);
    ZorDCComLibTesting::setEjectSettleTime(std::chrono::milliseconds(0));
    ZorDCComLibTesting::setDriverOpenFails(false);
}

// The instance is released while the registry still holds the cameras it was initialised over;
// only then is the registry emptied.
void CameraFixture::TearDown() {
    Release(inst_);
    inst_ = nullptr;
    ZorIORegistry::shared().reset();
}

std::shared_ptr<camsim::CameraSim> CameraFixture::attach(camsim::CameraConfig config, camsim::FaultPlan faults) {
    auto sim = std::make_shared<camsim::CameraSim>(std::move(config), std::move(faults));
    ZorIORegistry::shared().addSimulatedDevice(sim);
    return sim;
}

// A failed ASSERT returns from this function only, so the calling test goes on.
void CameraFixture::startWithSession() {
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    ASSERT_GE(inst_->cameraCount, 1u);
    ASSERT_EQ(OpenSession(inst_, 0), 0u);
}
