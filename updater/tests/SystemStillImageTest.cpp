// The system's still-image service on whatever machine runs the tests: the device tree it reads
// agrees with sysfs. The listing of still-image devices is tested on a fake device tree
// (tests/udev), where there is something to list.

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

}  // namespace
