// The system's still-image service on whatever machine runs the tests: the device tree it reads
// agrees with sysfs, and listing the still-image devices answers a status without failing.

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "ZorDCFWUpdater/ZorDCStillImage.h"

namespace {

std::set<std::pair<std::uint16_t, std::uint16_t>> usbIdsFromSysfs() {
    std::set<std::pair<std::uint16_t, std::uint16_t>> ids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/bus/usb/devices", ec)) {
        std::ifstream vendor(entry.path() / "idVendor"), product(entry.path() / "idProduct");
        unsigned v = 0, p = 0;
        if (vendor >> std::hex >> v && product >> std::hex >> p) ids.emplace(std::uint16_t(v), std::uint16_t(p));
    }
    return ids;
}

TEST(SystemStillImage, TheDeviceTreeListsTheUsbDevicesSysfsShows) {
    auto service = ZorDCStillImageService::system();
    ASSERT_TRUE(service);
    auto listed = service->usbDevices();
    EXPECT_EQ(std::set(listed.begin(), listed.end()), usbIdsFromSysfs());
}

TEST(SystemStillImage, ListingStillImageDevicesAnswersAStatus) {
    auto service = ZorDCStillImageService::system();
    std::vector<std::shared_ptr<ZorDCStillImageDevice>> devices;
    const std::int32_t status = service->deviceList(devices);
    if (status != 0) {
        EXPECT_LT(status, 0);
        EXPECT_TRUE(devices.empty());
    }
    for (const auto& d : devices) {
        EXPECT_TRUE(d->vendorId());
        EXPECT_TRUE(d->productId());
    }
}

}  // namespace
