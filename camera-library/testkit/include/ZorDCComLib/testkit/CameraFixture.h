#pragma once
// Simulated cameras for the tests of the library and of everything above it: the configuration of
// a supported body, and a library instance over in-process simulated cameras with the real device
// tree switched off.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorCamSCSIDriver/ZorIORegistry.h"
#include "ZorDCComLib/ZorDCComLib.h"
#include "ZorDCComLib/ZorDCComLibTesting.h"
#include "ZorDCComLib/testkit/SupportedCamera.h"
#include "camsim/CameraSim.h"

class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<camsim::CameraSim> attach(camsim::CameraConfig config = camtest::supportedCamera(),
                                              camsim::FaultPlan faults = {});

    // An instance initialised over whatever is attached, with camera 0's session open.
    void startWithSession();

    static std::vector<std::uint8_t> bytes(const std::vector<std::uint8_t>& cdb, std::size_t from, std::size_t n) {
        return std::vector<std::uint8_t>(cdb.begin() + long(from), cdb.begin() + long(from + n));
    }

    ZorQiv* inst_ = nullptr;
};
