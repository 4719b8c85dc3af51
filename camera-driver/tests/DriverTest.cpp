/*
 * Exercises the driver, its user client and the registry against simulated cameras and a recording
 * transport, with no hardware. Some tests call the driver directly; others open a connection and
 * go through the numbered methods, so argument checks and routing are covered as well. chain()
 * builds the registry entries a driver starts on, and DriverFixture adds a started driver with an
 * open connection. An unplugged simulator is noticed when the next command or registry
 * synchronization reaches it. The registry tests share one process-wide registry and reset it
 * before and after their work.
 */
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorCamSCSIDriver/ZorIORegistry.h"
#include "ZorCamSCSIDriver/com_zorvane_CamBlockCommandsDeviceUP.h"
#include "ZorCamSCSIDriver/com_zorvane_ZorvaneCamSCSIBlockUserClientUP.h"
#include "camsim/CameraSim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using Driver = com_zorvane_CamBlockCommandsDeviceUP;
using UserClient = com_zorvane_ZorvaneCamSCSIBlockUserClientUP;

class Entry : public ZorRegistryEntry {
public:
    explicit Entry(const char* cls) : cls_(cls) {}
    const char* getClassName() const override { return cls_; }

private:
    const char* cls_;
};

// A camera's device chain: USB device (ids), an interface in between, the SCSI nub.
struct Chain {
    std::shared_ptr<ZorRegistryEntry> usb;
    std::shared_ptr<ZorSCSIPeripheralNub> nub;
};

// An id passed as nullopt leaves its property unset. The ids sit two levels above the nub, so
// probe() has to climb past the interface to reach them.
Chain chain(std::optional<std::int64_t> vendor, std::optional<std::int64_t> product, std::shared_ptr<dev::ScsiTransport> transport = {}) {
    Chain c;
    c.usb = std::make_shared<Entry>("IOUSBDevice");
    if (vendor) c.usb->setProperty("idVendor", *vendor);
    if (product) c.usb->setProperty("idProduct", *product);
    auto interface = std::make_shared<Entry>("ZorDeviceTreeNode");
    interface->attachToParent(c.usb);
    c.nub = std::make_shared<ZorSCSIPeripheralNub>();
    c.nub->attachToParent(interface);
    // Set even when the transport is null, because start() refuses a nub without openTransport.
    // Each call hands out the same transport, so a test can watch it from outside.
    c.nub->openTransport = [transport] { return transport; };
    return c;
}

TEST(DriverProbe, AttachesOnlyUnderASupportedCamera) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> vendor, product;
        bool attaches;
    };
    // XOR with 0x0100 flips one vendor bit, enough for a mismatch. In the 16-bit case the added
    // 0x10000 and 0x30000 lie above the bits that probe() keeps, so the ids match.
    const Case cases[] = {
        {"supported", zorcam::kVendorId, zorcam::kProductIds[0], true},
        {"last supported", zorcam::kVendorId, zorcam::kProductIds[10], true},
        {"other product", zorcam::kVendorId, 0x0001, false},
        {"updater mode", zorcam::kVendorId, zorcam::kUpdaterProductId, false},
        {"other vendor", zorcam::kVendorId ^ 0x0100, zorcam::kProductIds[0], false},
        {"no product id", zorcam::kVendorId, std::nullopt, false},
        {"no vendor id", std::nullopt, zorcam::kProductIds[0], false},
        {"ids compared as 16 bits", 0x10000 + zorcam::kVendorId, 0x30000 + zorcam::kProductIds[1], true},
    };
    for (const auto& c : cases) {
        auto ch = chain(c.vendor, c.product);
        auto driver = std::make_shared<Driver>();
        ASSERT_TRUE(driver->init(nullptr));
        std::int32_t score = 0;
        EXPECT_EQ(driver->probe(ch.nub, &score), c.attaches) << c.what;
    }
}

TEST(DriverProbe, TheWalkGoesPastEntriesWithoutIds) {
    // A hub without ids sits under the camera: the walk continues upwards and finds the camera.
    auto camera = std::make_shared<Entry>("IOUSBDevice");
    camera->setProperty("idVendor", std::int64_t(zorcam::kVendorId));
    camera->setProperty("idProduct", std::int64_t(zorcam::kProductIds[2]));
    auto middle = std::make_shared<Entry>("ZorDeviceTreeNode");
    middle->setProperty("idVendor", std::int64_t(0x1111));  // only one of the two: skipped
    middle->attachToParent(camera);
    auto nub = std::make_shared<ZorSCSIPeripheralNub>();
    nub->attachToParent(middle);
    Driver driver;
    std::int32_t score = 0;
    EXPECT_TRUE(driver.probe(nub, &score));
}

// init() sets the default timeout, start() binds the nub that supplies the transport, and only
// then is a connection opened, so that commands sent over it find the simulator.
class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_shared<camsim::CameraSim>();
        ch = chain(zorcam::kVendorId, zorcam::kProductIds[0], sim);
        driver = std::make_shared<Driver>();
        ASSERT_TRUE(driver->init(nullptr));
        driver->attachToParent(ch.nub);
        ASSERT_TRUE(driver->start(ch.nub));
        // Type 0 makes the current task the owner; without that, commands with a data phase would
        // be refused for their buffer.
        ASSERT_EQ(ZorServiceOpen(driver, ZorCurrentTask(), 0, &connection), kZorReturnSuccess);
    }
    void TearDown() override {
        // A test may already have lost the client, as when its task is reported dead; then there
        // is nothing to close.
        if (ZorConnectGetUserClient(connection)) ZorServiceClose(connection);
    }
    // Sends a 6-byte INQUIRY through selector 2 and returns its status, leaving the byte count in
    // lastTransferred. The length goes into both the command block and the transfer length, but
    // the block holds it in one byte, so it should stay at or below 255.
    ZorReturn inquiry(std::uint8_t* buf, std::uint32_t length = 36) {
        ZorSCSIIOStruct request{};
        request.direction = 0x80;
        request.cdbLength = 6;
        const std::uint8_t cdb[6] = {0x12, 0, 0, 0, std::uint8_t(length), 0};
        std::memcpy(request.cdb, cdb, 6);
        request.transferLength = length;
        request.buffer = reinterpret_cast<std::uintptr_t>(buf);
        ZorSCSIIOResult result{};
        std::size_t outSize = sizeof result;
        ZorReturn r = ZorConnectCallStructMethod(connection, 2, &request, sizeof request, &result, &outSize);
        lastTransferred = result.transferred;
        return r;
    }
    std::shared_ptr<camsim::CameraSim> sim;
    Chain ch;
    std::shared_ptr<Driver> driver;
    ZorConnect connection = 0;
    std::uint32_t lastTransferred = 0;
};

TEST_F(DriverFixture, MethodTableChecksSelectorsCountsAndSizes) {
    std::uint8_t buf[36];
    EXPECT_EQ(inquiry(buf), kZorReturnSuccess);
    EXPECT_EQ(lastTransferred, 36u);
    // Drops the inquiry from the log; the later emptiness check then speaks only for the refused
    // calls.
    sim->clearLogs();

    std::uint8_t request[56] = {};
    std::uint8_t out[4];
    std::size_t outSize = 4;
    EXPECT_EQ(ZorConnectCallStructMethod(connection, 2, request, 40, out, &outSize), kZorReturnBadArgument);  // a 40-byte layout
    std::size_t wrongOut = 8;
    EXPECT_EQ(ZorConnectCallStructMethod(connection, 2, request, 56, out, &wrongOut), kZorReturnBadArgument);
    // Selector 2 exists but takes structs, so a scalar call is refused by its kind. Selector 6 is
    // one past the last entry, for which the lookup returns null.
    EXPECT_EQ(ZorConnectCallScalarMethod(connection, 2, nullptr, 0, nullptr, nullptr), kZorReturnBadArgument);
    EXPECT_EQ(ZorConnectCallScalarMethod(connection, 6, nullptr, 0, nullptr, nullptr), kZorReturnBadArgument);
    // Selector 5 takes exactly one scalar and selector 0 takes none, so one too many is refused in
    // both calls.
    const std::uint64_t two[2] = {1, 2};
    EXPECT_EQ(ZorConnectCallScalarMethod(connection, 5, two, 2, nullptr, nullptr), kZorReturnBadArgument);
    EXPECT_EQ(ZorConnectCallScalarMethod(connection, 0, two, 1, nullptr, nullptr), kZorReturnBadArgument);
    EXPECT_TRUE(sim->commandBlocks().empty());
    EXPECT_EQ(ZorConnectCallScalarMethod(connection, 0, nullptr, 0, nullptr, nullptr), kZorReturnSuccess);
    // Both polling selectors answer success whatever the switch itself did; this chain sets no
    // polling path.
    EXPECT_EQ(ZorConnectCallScalarMethod(connection, 3, nullptr, 0, nullptr, nullptr), kZorReturnSuccess);
    EXPECT_EQ(ZorConnectCallScalarMethod(connection, 4, nullptr, 0, nullptr, nullptr), kZorReturnSuccess);
    EXPECT_EQ(ZorConnectCallScalarMethod(connection, 1, nullptr, 0, nullptr, nullptr), kZorReturnSuccess);
}

TEST_F(DriverFixture, TimeoutZeroMeansTheDefault) {
    // The value is cut to 32 bits before it is tested for zero: 0x1'0000'0007 leaves 7, while 0
    // selects the default of 10000.
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {{2500, 2500}, {0, 10000}, {0x1'0000'0007, 7}, {1, 1}};
    EXPECT_EQ(driver->timeout(), 10000u);
    for (auto [value, expected] : cases) {
        ASSERT_EQ(ZorConnectCallScalarMethod(connection, 5, &value, 1, nullptr, nullptr), kZorReturnSuccess);
        EXPECT_EQ(driver->timeout(), expected) << value;
    }
}

TEST_F(DriverFixture, RequestsAreCheckedBeforeTheyReachTheCamera) {
    ZorSCSIIOStruct request{};
    request.direction = 0x80;
    // 8 is not an accepted command block length; 6 is, so with it the check moves on to the
    // missing buffer.
    request.cdbLength = 8;
    ZorSCSIIOResult result{};
    EXPECT_EQ(driver->ZorExecuteSCSICommand(&request, &result), kZorReturnBadArgument);
    request.cdbLength = 6;
    request.transferLength = 36;  // but no buffer
    EXPECT_EQ(driver->ZorExecuteSCSICommand(&request, &result), kZorReturnNoMemory);
    EXPECT_TRUE(sim->commandBlocks().empty());
    request.transferLength = 0;  // TEST UNIT READY, no data phase
    EXPECT_EQ(driver->ZorExecuteSCSICommand(&request, &result), kZorReturnSuccess);
    // This one passes the driver's checks and is turned down by the camera, hence an I/O error
    // rather than a bad argument.
    request.cdb[0] = 0x5A;
    EXPECT_EQ(driver->ZorExecuteSCSICommand(&request, &result), kZorReturnIOError);  // check condition
}

// Global because the callback is a plain function and its refcon is itself under test. The tests
// that use it clear it first.
std::vector<std::pair<void*, ZorReturn>> gRemoved;
void onRemoved(void* refcon, ZorReturn result, void**, std::uint32_t) { gRemoved.emplace_back(refcon, result); }

TEST_F(DriverFixture, UnpluggedCameraSendsTheRemoveNotificationOnce) {
    gRemoved.clear();
    ZorNotificationPort port;
    int refcon = 0;
    // First the reference value, then the callback, the order in which referenceFrom() reads them.
    // The address of refcon is only compared.
    const std::uint64_t args[2] = {reinterpret_cast<std::uintptr_t>(&refcon), reinterpret_cast<std::uintptr_t>(&onRemoved)};
    ASSERT_EQ(ZorConnectCallAsyncScalarMethod(connection, 1, port, args, 2), kZorReturnSuccess);
    EXPECT_EQ(ZorConnectCallAsyncScalarMethod(connection, 2, port, args, 2), kZorReturnBadArgument);
    sim->unplug();
    std::uint8_t buf[36];
    EXPECT_EQ(inquiry(buf), kZorReturnIOError);  // the camera answers "gone"
    EXPECT_TRUE(driver->isInactive());
    // The failed command made the driver terminate itself, which ran the remove callback; the
    // result waits in the port until dispatchPending() delivers it.
    EXPECT_EQ(port.dispatchPending(), 1u);
    ASSERT_EQ(gRemoved.size(), 1u);
    EXPECT_EQ(gRemoved[0].first, &refcon);
    EXPECT_EQ(gRemoved[0].second, kZorReturnSuccess);
    sim->replug();
    // The driver is inactive, so it refuses the command without executing it, and no second
    // terminate() can post another notification.
    EXPECT_EQ(inquiry(buf), kZorReturnIOError);  // this driver object stays gone
    EXPECT_EQ(port.dispatchPending(), 0u);
}

TEST_F(DriverFixture, ClosedOrDeadClientIsNeverCalledBack) {
    gRemoved.clear();
    ZorNotificationPort port;
    const std::uint64_t args[2] = {0, reinterpret_cast<std::uintptr_t>(&onRemoved)};
    ASSERT_EQ(ZorConnectCallAsyncScalarMethod(connection, 1, port, args, 2), kZorReturnSuccess);
    auto client = std::dynamic_pointer_cast<UserClient>(ZorConnectGetUserClient(connection));
    ASSERT_NE(client, nullptr);
    // Reaches clientDied(), which withdraws the remove callback from the driver. The client held
    // here keeps the object alive for the checks that follow.
    ZorTaskDied(ZorCurrentTask());
    EXPECT_TRUE(client->clientHasDied());
    EXPECT_EQ(client->provider(), nullptr);
    EXPECT_EQ(ZorConnectGetUserClient(connection), nullptr);
    driver->terminate(0);
    EXPECT_EQ(port.dispatchPending(), 0u);
    EXPECT_TRUE(gRemoved.empty());
}

TEST(UserClient, WithoutProviderOpenAndCloseAnswerNotAttached) {
    auto client = UserClient::withTask(ZorCurrentTask());
    ASSERT_TRUE(client->initWithTask(ZorCurrentTask(), nullptr, 0));
    EXPECT_EQ(client->open(), kZorReturnNotAttached);
    EXPECT_EQ(client->close(), kZorReturnNotAttached);
    ZorMethodArgs none;
    // Selector 3 has a table entry, but its target is the driver, so the lookup gives a null
    // target.
    EXPECT_EQ(client->externalMethod(3, none), kZorReturnNotAttached);  // no driver to route to
    EXPECT_FALSE(UserClient::withTask(0)->initWithTask(0, nullptr, 0));
    EXPECT_FALSE(client->start(std::make_shared<ZorService>()));
}

TEST(DriverPolling, SwitchesTheDisksMediaPollingAndPutsItBack) {
    // The process id in the name keeps test runs at the same time from sharing the directory.
    auto dir = std::filesystem::temp_directory_path() / ("zordc-poll-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "events_poll_msecs";
    // The temporary stream is destroyed at the end of the statement, so the text is in the file
    // before the driver reads it.
    std::ofstream(path) << "2000\n";
    auto sim = std::make_shared<camsim::CameraSim>();
    auto ch = chain(zorcam::kVendorId, zorcam::kProductIds[0], sim);
    ch.nub->eventsPollPath = path.string();
    auto driver = std::make_shared<Driver>();
    ASSERT_TRUE(driver->init(nullptr));
    ASSERT_TRUE(driver->start(ch.nub));
    auto read = [&] {
        std::ifstream in(path);
        std::string s;
        std::getline(in, s);
        return s;
    };
    EXPECT_EQ(driver->ZorDisablePolling(), kZorReturnSuccess);
    EXPECT_EQ(read(), "0");
    // The second switch finds 0 in the file. Had it been saved, the restore below would yield 0
    // instead of 2000.
    EXPECT_EQ(driver->ZorDisablePolling(), kZorReturnSuccess);
    EXPECT_EQ(driver->ZorEnablePolling(), kZorReturnSuccess);
    EXPECT_EQ(read(), "2000");
    ch.nub->eventsPollPath = (dir / "missing" / "events_poll_msecs").string();
    EXPECT_EQ(driver->ZorDisablePolling(), kZorReturnSuccess);  // not writable: success all the same
    // A disk without the setting keeps without it: the switches write an attribute, never make one.
    ch.nub->eventsPollPath = (dir / "absent_poll_msecs").string();
    EXPECT_EQ(driver->ZorDisablePolling(), kZorReturnSuccess);
    EXPECT_EQ(driver->ZorEnablePolling(), kZorReturnSuccess);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent_poll_msecs"));
    std::filesystem::remove_all(dir);
}

// The registry with nothing in it, looking at simulated cameras only.
ZorIORegistry& simulatedRegistry() {
    auto& registry = ZorIORegistry::shared();
    // The registry outlives a single test, so cameras left by an earlier one would spoil the
    // counts.
    registry.reset();
    registry.setUdevEnabled(false);
    return registry;
}

camsim::CameraConfig supportedCamera() {
    camsim::CameraConfig c;
    c.vendorId = zorcam::kVendorId;
    c.productId = zorcam::kProductIds[0];
    return c;
}

TEST(Registry, SimulatedCamerasAreMatchedInOrderAndLeaveWhenDetached) {
    auto& registry = simulatedRegistry();
    const camsim::CameraConfig supported = supportedCamera();
    auto unsupported = supported;
    unsupported.productId = 0x0001;
    auto a = std::make_shared<camsim::CameraSim>(supported);
    auto b = std::make_shared<camsim::CameraSim>(unsupported);
    auto c = std::make_shared<camsim::CameraSim>(supported);
    registry.addSimulatedDevice(a);
    registry.addSimulatedDevice(b);
    registry.addSimulatedDevice(c);
    registry.synchronize();
    // Three cameras give three nubs, but only the two with a supported product id get a driver.
    EXPECT_EQ(registry.getMatchingServices(Driver::kClassName).size(), 2u);
    EXPECT_EQ(registry.getMatchingServices("IOSCSIPeripheralDeviceNub").size(), 3u);
    // Holding this reference keeps the driver object alive after the registry drops it, so it can
    // be compared and asked whether it is inactive.
    auto first = registry.getMatchingServices(Driver::kClassName)[0];
    a->unplug();
    registry.synchronize();
    auto left = registry.getMatchingServices(Driver::kClassName);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0], first);
    EXPECT_TRUE(std::static_pointer_cast<Driver>(first)->isInactive());
    registry.reset();
}

// A camera that answered "gone" and is plugged back in under the same name (the same simulator,
// the same socket) is found by the first search after it: a fresh driver, not the spent one.
TEST(Registry, ACameraBackAfterAnsweringGoneIsFoundByTheFirstSearch) {
    auto& registry = simulatedRegistry();
    auto sim = std::make_shared<camsim::CameraSim>(supportedCamera());
    registry.addSimulatedDevice(sim);
    registry.synchronize();
    auto drivers = registry.getMatchingServices(Driver::kClassName);
    ASSERT_EQ(drivers.size(), 1u);
    auto spent = std::static_pointer_cast<Driver>(drivers[0]);

    sim->unplug();
    // A zeroed block of 6 bytes without a data phase. It needs no owning task, so it can be sent
    // with no client open, and the result pointer may be null.
    ZorSCSIIOStruct testUnitReady{};
    testUnitReady.cdbLength = 6;
    // Sending a command is what lets the driver notice: the transport reports no connection and
    // the driver terminates itself before the registry is asked again.
    EXPECT_EQ(spent->ZorExecuteSCSICommand(&testUnitReady, nullptr), kZorReturnIOError);
    ASSERT_TRUE(spent->isInactive());
    sim->replug();

    registry.synchronize();
    drivers = registry.getMatchingServices(Driver::kClassName);
    ASSERT_EQ(drivers.size(), 1u);
    // spent is still held, so its address cannot have been reused and the comparison is
    // meaningful.
    EXPECT_NE(drivers[0], spent);
    auto fresh = std::static_pointer_cast<Driver>(drivers[0]);
    EXPECT_FALSE(fresh->isInactive());
    EXPECT_EQ(fresh->ZorExecuteSCSICommand(&testUnitReady, nullptr), kZorReturnSuccess);
    registry.reset();
}

}  // namespace

namespace {

// Records what reaches the transport.
class RecordingTransport : public dev::ScsiTransport {
public:
    // Claims success with all bytes moved, so result.transferred must come back equal to the
    // requested length.
    dev::ScsiOutcome execute(const dev::ScsiCommand& c) override {
        seen.push_back(c);
        return {dev::ScsiStatus::Good, c.length, 0};
    }
    std::vector<dev::ScsiCommand> seen;
};

TEST(DriverRequest, DirectionLengthAndTimeOutReachTheTransport) {
    auto transport = std::make_shared<RecordingTransport>();
    auto ch = chain(zorcam::kVendorId, zorcam::kProductIds[0], transport);
    auto driver = std::make_shared<Driver>();
    ASSERT_TRUE(driver->init(nullptr));
    ASSERT_TRUE(driver->start(ch.nub));
    ZorConnect connection = 0;
    ASSERT_EQ(ZorServiceOpen(driver, ZorCurrentTask(), 0, &connection), kZorReturnSuccess);
    const std::uint64_t timeout = 1500;
    ASSERT_EQ(ZorConnectCallScalarMethod(connection, 5, &timeout, 1, nullptr, nullptr), kZorReturnSuccess);
    std::uint8_t buf[64];
    struct Case {
        std::uint32_t direction, cdbLength, length;
        dev::ScsiDirection expected;
    };
    const Case cases[] = {
        {0x80, 12, 0, dev::ScsiDirection::None},  // no data: no direction, whatever the request says
        {0x00, 12, 64, dev::ScsiDirection::ToDevice},
        {0x80, 12, 64, dev::ScsiDirection::FromDevice},
        {0x01, 16, 8, dev::ScsiDirection::FromDevice},  // anything but 0 is camera to host
        {0x80, 10, 8, dev::ScsiDirection::FromDevice},
    };
    for (const auto& c : cases) {
        ZorSCSIIOStruct request{};
        request.direction = c.direction;
        request.cdbLength = c.cdbLength;
        request.cdb[0] = 0xC3;
        request.transferLength = c.length;
        request.buffer = c.length ? reinterpret_cast<std::uintptr_t>(buf) : 0;
        ZorSCSIIOResult result{};
        std::size_t outSize = sizeof result;
        ASSERT_EQ(ZorConnectCallStructMethod(connection, 2, &request, sizeof request, &result, &outSize), kZorReturnSuccess);
        const auto& seen = transport->seen.back();
        EXPECT_EQ(seen.direction, c.expected);
        EXPECT_EQ(seen.cdb.size(), c.cdbLength);
        EXPECT_EQ(seen.length, c.length);
        EXPECT_EQ(seen.timeoutMs, 1500u);
        EXPECT_EQ(result.transferred, c.length);
    }
    ZorServiceClose(connection);
}

// The data phase is prepared only when it has no bytes or has a buffer; a refused phase leaves the
// task as it was.
TEST(DriverRequest, SetDataTransferControlPreparesOnlyAPhaseItCanCarry) {
    std::uint8_t buf[16];
    struct Case {
        const char* what;
        std::uint8_t direction;
        std::uint8_t* buffer;
        std::uint64_t count;
        bool prepared;
        dev::ScsiDirection expected;
    };
    const Case cases[] = {
        {"no data phase", 0, nullptr, 0, true, dev::ScsiDirection::None},
        {"to the device", 1, buf, 16, true, dev::ScsiDirection::ToDevice},
        {"from the device", 2, buf, 16, true, dev::ScsiDirection::FromDevice},
        {"bytes without a buffer", 2, nullptr, 16, false, dev::ScsiDirection::None},
        {"an unknown direction", 3, buf, 16, false, dev::ScsiDirection::None},
        {"more bytes than a command can carry", 1, buf, std::uint64_t(1) << 32, false, dev::ScsiDirection::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dev::ScsiCommand task;
        // 7 marks the task, so a refused phase shows by leaving it there.
        task.timeoutMs = 7;
        EXPECT_EQ(Driver::SetDataTransferControl(task, 2500, c.direction, c.buffer, c.count), c.prepared);
        EXPECT_EQ(task.timeoutMs, c.prepared ? 2500u : 7u);
        // The refused rows expect None, a null buffer and a length of 0, the state of a new
        // ScsiCommand.
        EXPECT_EQ(task.direction, c.expected);
        EXPECT_EQ(task.data, c.prepared ? c.buffer : nullptr);
        EXPECT_EQ(task.length, c.prepared ? std::uint32_t(c.count) : 0u);
    }
}

}  // namespace
