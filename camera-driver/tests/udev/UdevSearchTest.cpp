// Runs under umockdev-run with a fake device tree: one supported camera with two logical units
// (one with a disk), and a card reader of another vendor.

#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCComLib/ZorDCComLib.h"
#include "ZorCamSCSIDriver/ZorIORegistry.h"
#include "ZorCamSCSIDriver/ZorSCSIPeripheralDevice.h"
#include "ZorCamSCSIDriver/com_zorvane_CamBlockCommandsDeviceUP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

class UdevSearch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("UMOCKDEV_DIR")) GTEST_SKIP() << "needs umockdev-run";
        ::unsetenv("ZORDC_CAMERA_SIM");
        ZorIORegistry::shared().reset();
    }
    void TearDown() override { ZorIORegistry::shared().reset(); }
};

TEST_F(UdevSearch, EverySgDeviceGetsANubAndTheCameraGetsDrivers) {
    auto& registry = ZorIORegistry::shared();
    registry.synchronize();
    EXPECT_EQ(registry.getMatchingServices("IOSCSIPeripheralDeviceNub").size(), 3u);
    auto drivers = registry.getMatchingServices(com_zorvane_CamBlockCommandsDeviceUP::kClassName);
    ASSERT_EQ(drivers.size(), 2u);
    int withDisk = 0;
    for (const auto& d : drivers) {
        auto nub = std::dynamic_pointer_cast<ZorSCSIPeripheralNub>(d->getProvider());
        ASSERT_NE(nub, nullptr);
        if (nub->diskName.empty()) continue;
        ++withDisk;
        EXPECT_EQ(nub->diskName, "sdc");
        EXPECT_NE(nub->eventsPollPath.find("/block/sdc/events_poll_msecs"), std::string::npos);
        ASSERT_EQ(d->getChildEntries().size(), 1u);
        const core::Value* name = d->getChildEntries()[0]->getProperty("BSD Name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(*name->string(), "sdc");
    }
    EXPECT_EQ(withDisk, 1);
    registry.synchronize();  // nothing changed: the same objects
    EXPECT_EQ(registry.getMatchingServices(com_zorvane_CamBlockCommandsDeviceUP::kClassName), drivers);
}

// A camera whose drivers saw it go (a command answered "no connection", as an unplugged camera's
// does) and that udev lists again at the same place, plugged back in, is counted by the first
// search after it, with fresh drivers.
TEST_F(UdevSearch, ACameraBackAfterAnsweringGoneIsCountedByTheFirstSearch) {
    ZorQiv* inst = CreateInstance();
    ASSERT_EQ(InitControl(inst), 0u);
    ASSERT_EQ(inst->cameraCount, 2u);
    auto& registry = ZorIORegistry::shared();
    const auto spent = registry.getMatchingServices(com_zorvane_CamBlockCommandsDeviceUP::kClassName);
    ASSERT_EQ(spent.size(), 2u);
    for (const auto& d : spent) d->terminate(0);

    std::uint32_t count = 0;
    EXPECT_EQ(GetCameraCount(inst, nullptr, &count), 0u);
    EXPECT_EQ(count, 2u);
    const auto fresh = registry.getMatchingServices(com_zorvane_CamBlockCommandsDeviceUP::kClassName);
    ASSERT_EQ(fresh.size(), 2u);
    for (const auto& d : fresh) {
        EXPECT_FALSE(d->isInactive());
        EXPECT_EQ(std::find(spent.begin(), spent.end(), d), spent.end());
    }
    Release(inst);
}

TEST_F(UdevSearch, LibraryCountsDriversAndNubsUnderListedProducts) {
    ZorQiv* inst = CreateInstance();
    ASSERT_EQ(InitControl(inst), 0u);
    EXPECT_EQ(inst->cameraCount, 2u);
    std::uint32_t count = 0;
    const std::uint32_t listed[] = {2, 0x0129, zorcam::kProductIds[0]};  // 0x0129 is the reader's, of another vendor
    EXPECT_EQ(GetCameraCount(inst, listed, &count), 0u);
    EXPECT_EQ(count, 2u);  // two nubs under the one camera
    const std::uint32_t other[] = {1, zorcam::kProductIds[1]};
    EXPECT_EQ(GetCameraCount(inst, other, &count), 0u);
    EXPECT_EQ(count, 0u);
    // The fake node answers no SG_IO: the request fails, the instance stays usable.
    EXPECT_EQ(OpenSession(inst, 0), 0x42000u);
    Release(inst);
}

}  // namespace
