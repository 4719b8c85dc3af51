/*
 * Puts the process-wide registry and the testing switches into a known state around each test, and
 * offers helpers to attach simulated cameras and open a session. Cameras have to be attached
 * before startWithSession, which needs at least one and stops at the first step that fails.
 */
#pragma once
// A library instance over in-process simulated cameras, with the real device tree switched off.

#include "ZorCameraIds.h"
#include "ZorDCComLib.h"
#include "ZorDCComLibTesting.h"
#include "ZorIORegistry.h"
#include "camsim/CameraSim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

inline camsim::CameraConfig supportedCamera() {
    camsim::CameraConfig c;
    c.vendorId = zorcam::kVendorId;
    c.productId = zorcam::kProductIds[0];
    c.updaterProductId = zorcam::kUpdaterProductId;
    return c;
}

class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ZORDC_CAMERA_SIM");
        ZorIORegistry::shared().reset();
        ZorIORegistry::shared().setUdevEnabled(false);
        ZorDCComLibTesting::setEjectSettleTime(std::chrono::milliseconds(0));
        ZorDCComLibTesting::setDriverOpenFails(false);
    }
    void TearDown() override {
        // Released before the registry is emptied, so the instance never outlasts the cameras it
        // was initialised over.
        Release(inst);
        inst = nullptr;
        ZorIORegistry::shared().reset();
    }

    // The camera returned is the one registered, so a test can still change its faults or read its
    // logs after attaching it.
    std::shared_ptr<camsim::CameraSim> attach(camsim::CameraConfig config = supportedCamera(), camsim::FaultPlan faults = {}) {
        auto sim = std::make_shared<camsim::CameraSim>(std::move(config), std::move(faults));
        ZorIORegistry::shared().addSimulatedDevice(sim);
        return sim;
    }

    // An instance initialised over whatever is attached, with camera 0's session open.
    void startWithSession() {
        inst = CreateInstance();
        ASSERT_EQ(InitControl(inst), 0u);
        ASSERT_GE(inst->cameraCount, 1u);
        ASSERT_EQ(OpenSession(inst, 0), 0u);
    }

    // Copies n bytes starting at from; from + n must not exceed the size of cdb. With from 2 and n
    // 4 the result holds bytes 2 to 5.
    static std::vector<std::uint8_t> bytes(const std::vector<std::uint8_t>& cdb, std::size_t from, std::size_t n) {
        return std::vector<std::uint8_t>(cdb.begin() + long(from), cdb.begin() + long(from + n));
    }

    ZorQiv* inst = nullptr;
};
