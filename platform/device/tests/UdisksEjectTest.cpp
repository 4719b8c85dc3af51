// Ejecting a disk through UDisks2, against a stand-in UDisks2 on a private bus daemon of the test's
// own: the stand-in takes UDisks2's well-known name, which no other test may hold at the same time
// (without dbus-daemon this test is skipped).

#include "dev/Volumes.h"
#include "ipc/TestBus.h"

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Serves a partition, its disk and their drive on a connection of its own, and records the calls
// in the order they arrive.
class FakeUdisks {
public:
    explicit FakeUdisks(const std::string& address) : bus_(sdbus::createSessionBusConnectionWithAddress(address)) {
        bus_->requestName("org.freedesktop.UDisks2");
        const std::string base = "/org/freedesktop/UDisks2/block_devices/";
        partition_ = sdbus::createObject(*bus_, base + "sdb1");
        partition_->registerMethod("Unmount").onInterface("org.freedesktop.UDisks2.Filesystem").implementedAs(
            [this](const std::map<std::string, sdbus::Variant>&) { record("unmount sdb1"); });
        partition_->finishRegistration();
        disk_ = sdbus::createObject(*bus_, base + "sdb");
        // Leads from the block device to its drive, so the path must equal the one drive_ is
        // registered under below.
        disk_->registerProperty("Drive").onInterface("org.freedesktop.UDisks2.Block").withGetter([] {
            return sdbus::ObjectPath("/org/freedesktop/UDisks2/drives/Camera_1");
        });
        disk_->finishRegistration();
        drive_ = sdbus::createObject(*bus_, "/org/freedesktop/UDisks2/drives/Camera_1");
        drive_->registerMethod("Eject").onInterface("org.freedesktop.UDisks2.Drive").implementedAs(
            [this](const std::map<std::string, sdbus::Variant>&) { record("eject Camera_1"); });
        drive_->finishRegistration();
        // Started last, so that no call is handled before all three objects are registered.
        bus_->enterEventLoopAsync();
    }
    // Stops the loop before any member goes: the handlers use mutex_ and calls_, which are
    // destroyed before bus_.
    ~FakeUdisks() { bus_->leaveEventLoop(); }
    std::vector<std::string> calls() {
        // Handlers add to the list on the event loop's thread while the test reads it, hence a
        // copy made under the lock.
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Declared before the objects, so that it outlives them: they are registered on this
    // connection.
    std::unique_ptr<sdbus::IConnection> bus_;
    std::unique_ptr<sdbus::IObject> partition_, disk_, drive_;
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

TEST(UdisksEject, UnmountsTheDisksVolumesThenEjectsItsDrive) {
    ipc::TestBus bus;
    if (!bus) GTEST_SKIP() << "needs dbus-daemon for a private bus";
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
    auto root = fs::temp_directory_path() / ("zordc-udisks-" + std::to_string(::getpid()));
    fs::create_directories(root / "block" / "sdb" / "sdb1");
    std::ofstream(root / "block" / "sdb" / "dev") << "8:16\n";
    std::ofstream(root / "block" / "sdb" / "sdb1" / "dev") << "8:17\n";
    std::ofstream(root / "block" / "sdb" / "sdb1" / "partition") << "1\n";
    // The device number ties the two sources together: 8:17 is what sdb1/dev holds, and sdb1 lies
    // in sdb's folder, so this mount belongs to sdb.
    std::ofstream(root / "mountinfo") << "30 1 8:17 / /media/u/CARD rw - vfat /dev/sdb1 rw\n";
    dev::Volumes::shared().setSources((root / "block").string(), (root / "mountinfo").string());
    {
        FakeUdisks udisks(bus.address());
        EXPECT_TRUE(dev::Volumes::shared().ejectDisk("sdb"));
        // Comparing the whole list checks the order as well, and fails on a missing or repeated
        // call.
        EXPECT_EQ(udisks.calls(), (std::vector<std::string>{"unmount sdb1", "eject Camera_1"}));
    }
    // The shared instance outlives this test, and would otherwise keep pointing at the folder
    // removed below.
    dev::Volumes::shared().setSources("/sys/class/block", "/proc/self/mountinfo");
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    fs::remove_all(root);
}

}  // namespace
