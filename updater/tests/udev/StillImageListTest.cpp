// Runs under umockdev-run with a fake device tree (stillimage.umockdev): a camera body with a
// still-image interface, a card reader, and a device whose still-image interface has no bulk
// endpoints. The system's still-image service lists only the body, and its device tree all three.

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ZorDCFWUpdater/ZorDCStillImage.h"

namespace {

class StillImageList : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("UMOCKDEV_DIR")) GTEST_SKIP() << "needs umockdev-run";
        service = ZorDCStillImageService::system();
        ASSERT_TRUE(service);
    }
    std::shared_ptr<ZorDCStillImageService> service;
};

TEST_F(StillImageList, OnlyADeviceWithABulkStillImageInterfaceIsListed) {
    std::vector<std::shared_ptr<ZorDCStillImageDevice>> devices;
    ASSERT_EQ(service->deviceList(devices), 0);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->vendorId(), std::optional<std::uint16_t>(0xFFF2));
    EXPECT_EQ(devices[0]->productId(), std::optional<std::uint16_t>(0x0001));

    // A second listing answers the same: the list is rebuilt, not appended to.
    ASSERT_EQ(service->deviceList(devices), 0);
    EXPECT_EQ(devices.size(), 1u);
}

TEST_F(StillImageList, TheDeviceTreeListsEveryUsbDevice) {
    auto ids = service->usbDevices();
    std::sort(ids.begin(), ids.end());
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> expected{{0xFFF2, 0x0001}, {0xFFF3, 0x0002}, {0xFFF4, 0x0003}};
    EXPECT_EQ(ids, expected);
}

}  // namespace
