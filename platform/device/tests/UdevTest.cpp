/*
 * Exercises ownership in the two udev wrappers against the running system: a monitor can only be
 * moved, while a device can also be copied. The tests drop the owners one by one and check what
 * the remaining one still holds. They skip where the netlink socket or two memory devices are
 * lacking.
 */
#include "dev/Udev.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace {

// F_GETFD only queries the descriptor, and fails once its number is closed.
bool isOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

static_assert(!std::is_copy_constructible_v<dev::UdevMonitor> && !std::is_copy_assignable_v<dev::UdevMonitor>);
static_assert(std::is_nothrow_move_constructible_v<dev::UdevMonitor>);

TEST(UdevMonitor, AMoveHandsTheDescriptorOverAndItClosesOnceWithItsLastOwner) {
    auto opened = dev::UdevMonitor::open("scsi_generic");
    if (!opened) GTEST_SKIP() << "udev's netlink socket cannot be opened here";
    const int fd = opened->fd();
    ASSERT_TRUE(isOpen(fd));
    {
        dev::UdevMonitor moved = std::move(*opened);
        EXPECT_EQ(moved.fd(), fd);
        EXPECT_EQ(opened->fd(), -1);
        EXPECT_TRUE(opened->drain().empty()) << "a monitor moved from has nothing to read";
        // Destroys the emptied monitor while the new owner lives, so a second close would show in
        // the next check.
        opened.reset();
        EXPECT_TRUE(isOpen(fd)) << "the monitor moved from leaves the descriptor alone";
    }
    EXPECT_FALSE(isOpen(fd));
}

// Devices are references: a copy holds one of its own and outlives the device it was made from.
TEST(UdevDevice, ACopyOutlivesItsOriginal) {
    auto devices = dev::enumerateDevices("mem");
    if (devices.size() < 2) GTEST_SKIP() << "fewer than two memory devices in this sysfs";
    const std::string path = devices.front().syspath();
    std::optional<dev::UdevDevice> copy = devices.front();
    // Starts as a different device, so the assignment below must replace a reference already held.
    dev::UdevDevice assigned = devices.back();
    devices.clear();
    EXPECT_EQ(copy->syspath(), path);
    assigned = *copy;
    copy.reset();
    EXPECT_EQ(assigned.syspath(), path);
    dev::UdevDevice moved = std::move(assigned);
    EXPECT_EQ(moved.syspath(), path);
    EXPECT_EQ(assigned.syspath(), "") << "a device moved from names nothing";
}

}  // namespace
