/*
 * Checks the life of the process-wide library instance: creation, initialisation, the camera
 * search, refused calls, sessions and release, along with the mapping of camera response codes to
 * results. Tests attach their cameras before InitControl, because that call searches what is
 * present and fills the camera count and the reference numbers that later calls index. They then
 * compare result codes with the fields of the instance and, where it matters, with what the
 * simulated camera logged. Outputs are often preset to an odd value, so that an untouched variable
 * can be told from a written one.
 */
#include "ZorDCComLib/testkit/CameraFixture.h"

#include <functional>
#include <vector>

namespace {

using Instance = CameraFixture;

struct NotificationCall {
    bool added;
    void* reference;
    std::uint32_t iterator;
};
// A global log, because the callbacks are plain functions and the reference they are handed
// arrives null, so it can't lead them to a test's own storage.
std::vector<NotificationCall> gNotificationCalls;
void addedCallback(void* reference, std::uint32_t iterator) { gNotificationCalls.push_back({true, reference, iterator}); }
void removedCallback(void* reference, std::uint32_t iterator) { gNotificationCalls.push_back({false, reference, iterator}); }

// Arming the notifications walks what is present at once, once per callback given, with a null
// reference whatever reference was passed; nothing carries the driver's base name, so the walk
// finds nothing even with a camera attached.
TEST_F(Instance, ArmingTheAddRemoveNotificationsCallsEachCallbackOnceWithANullReference) {
    attach();
    // Real addresses are passed as references, so the null seen in the callbacks can't be an echo
    // of what was given.
    int addedRef = 1, removedRef = 2;
    struct Case {
        const char* what;
        ZorAddRemoveCallback added, removed;
        std::vector<bool> calls;
    };
    // The expected calls are in order: with both callbacks given, the added one runs before the
    // removed one.
    const Case cases[] = {
        {"both", addedCallback, removedCallback, {true, false}},
        {"added only", addedCallback, nullptr, {true}},
        {"removed only", nullptr, removedCallback, {false}},
        {"neither", nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gNotificationCalls.clear();
        EXPECT_EQ(SetAddRemoveNotification(c.added, &addedRef, c.removed, &removedRef), 0);
        std::vector<bool> kinds;
        for (const auto& call : gNotificationCalls) {
            kinds.push_back(call.added);
            EXPECT_EQ(call.reference, nullptr);
            EXPECT_EQ(call.iterator, 0u);
        }
        EXPECT_EQ(kinds, c.calls);
        // Stops this case's notifications, so the next case arms its own from a stopped state.
        StopNotification();
    }
}

TEST_F(Instance, CreateInstanceAnswersOneZeroFilledRecordPerProcess) {
    inst_ = CreateInstance();
    ASSERT_NE(inst_, nullptr);
    // A second call answers the same pointer instead of making another record, which is why one
    // Release is enough.
    EXPECT_EQ(CreateInstance(), inst_);
    EXPECT_FALSE(inst_->initialized);
    EXPECT_EQ(inst_->cameraCount, 0u);
    EXPECT_EQ(inst_->deviceRefNums, nullptr);
    EXPECT_EQ(inst_->transactionID, 0u);
}

TEST_F(Instance, SecondInitControlIsRefusedAndChangesNothing) {
    attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    // The 7 and the array address saved below act as markers: a second search that cleared the
    // record or rebuilt the list would change them.
    inst_->transactionID = 7;
    const std::int16_t* refs = inst_->deviceRefNums.get();
    EXPECT_EQ(InitControl(inst_), kZorQivWrongState);
    EXPECT_EQ(inst_->cameraCount, 1u);
    EXPECT_EQ(inst_->deviceRefNums.get(), refs);
    EXPECT_EQ(inst_->transactionID, 7u);
}

TEST_F(Instance, GetCameraCountBeforeInitControlLeavesTheCountAlone) {
    inst_ = CreateInstance();
    std::uint32_t count = 99;
    EXPECT_EQ(GetCameraCount(inst_, nullptr, &count), kZorQivWrongState);
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(GetCameraCount(nullptr, nullptr, &count), kZorQivInvalidArgument);
    // The instance is still uninitialised here, yet the answer is the argument error, so the null
    // check comes before the state check.
    EXPECT_EQ(GetCameraCount(inst_, nullptr, nullptr), kZorQivInvalidArgument);
    EXPECT_EQ(InitControl(nullptr), kZorQivInvalidArgument);
}

TEST_F(Instance, FailingDriverSideLeavesTheInstanceUninitialised) {
    inst_ = CreateInstance();
    ZorDCComLibTesting::setDriverOpenFails(true);
    EXPECT_EQ(InitControl(inst_), kZorQivDriverSearchFailed);
    EXPECT_FALSE(inst_->initialized);
    ZorDCComLibTesting::setDriverOpenFails(false);
    // The same instance is used again without a Release: a failed InitControl leaves it ready for
    // another try.
    EXPECT_EQ(InitControl(inst_), 0u);
}

TEST_F(Instance, ReleaseThenCreateGivesAFreshInstanceThatInitialisesAgain) {
    attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    ZorQiv stranger;
    Release(&stranger);  // not the process's instance: ignored
    EXPECT_EQ(CreateInstance(), inst_);
    Release(inst_);
    // The new record may sit at the old address, so freshness is judged by its fields and by
    // InitControl working again, not by comparing pointers.
    inst_ = CreateInstance();
    ASSERT_NE(inst_, nullptr);
    EXPECT_FALSE(inst_->initialized);
    EXPECT_EQ(inst_->cameraCount, 0u);
    EXPECT_EQ(InitControl(inst_), 0u);
    EXPECT_EQ(inst_->cameraCount, 1u);
}

// Finding no camera is a success with a count of 0, which makes even index 0 out of range for the
// calls below.
TEST_F(Instance, WithoutCameraTheSearchSucceedsAndEveryIndexIsRefused) {
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    std::uint32_t count = 5;
    ASSERT_EQ(GetCameraCount(inst_, nullptr, &count), 0u);
    EXPECT_EQ(count, 0u);
    std::uint8_t buf[64];
    std::uint32_t out = 0;
    std::uint8_t data[16] = {};
    struct Case {
        const char* name;
        std::function<std::uint32_t()> call;
        std::uint32_t expected;
    };
    // The lambdas capture the buffers by reference and run only in the loop below. The last three
    // entries keep result codes of their own, 4 and 1, where the others share the invalid-argument
    // code.
    const Case cases[] = {
        {"GetDeviceInfo", [&] { return GetDeviceInfo(inst_, 0, buf, sizeof buf); }, kZorQivInvalidArgument},
        {"GetModelName", [&] { return GetModelName(inst_, 0, buf, sizeof buf); }, kZorQivInvalidArgument},
        {"OpenSession", [&] { return OpenSession(inst_, 0); }, kZorQivInvalidArgument},
        {"CloseSession", [&] { return CloseSession(inst_, 0); }, kZorQivInvalidArgument},
        {"GetStorageIDs", [&] { return GetStorageIDs(inst_, 0, buf, sizeof buf); }, kZorQivInvalidArgument},
        {"GetFirmwareUpdateMode", [&] { return GetFirmwareUpdateMode(inst_, 0, &out); }, kZorQivInvalidArgument},
        {"GetVersions", [&] { return GetVersions(inst_, 0, buf, sizeof buf); }, kZorQivInvalidArgument},
        {"GetLanguageCode", [&] { return GetLanguageCode(inst_, 0, 1, buf, sizeof buf); }, kZorQivInvalidArgument},
        {"TransFirmware", [&] { return TransFirmware(inst_, 0, 0x3000, data, sizeof data, nullptr, nullptr); }, kZorQivInvalidArgument},
        {"FirmwareCheck", [&] { return FirmwareCheck(inst_, 0); }, kZorQivInvalidArgument},
        {"GetFirmwareStatus", [&] { return GetFirmwareStatus(inst_, 0, &out); }, kZorQivInvalidArgument},
        {"UpdateInitiate", [&] { return UpdateInitiate(inst_, 0); }, kZorQivInvalidArgument},
        {"GetSupportCommand", [&] { return GetSupportCommand(inst_, 0, buf, sizeof buf); }, kZorQivInvalidArgument},
        {"GetDeviceStatus", [&] { return GetDeviceStatus(inst_, 0, buf, sizeof buf); }, kZorQivInvalidArgument},
        {"sendCommand_Inquiry", [&] { return sendCommand_Inquiry(inst_, 0, buf); }, 4},
        {"sendCommand_Inquiry2", [&] { return sendCommand_Inquiry2(inst_, 0, buf, 36); }, 4},
        {"ZorQivStorageChangePID", [&] { return ZorQivStorageChangePID(inst_, 0, 0x102); }, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
    unmountDevice(inst_, 0);  // nothing to do, nothing breaks
}

// Every refused argument answers 0x4201D and sends nothing to the camera.
TEST_F(Instance, RefusedArgumentsSendNothing) {
    auto sim = attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    sim->clearLogs();
    std::uint8_t buf[64];
    std::uint32_t out = 0;
    std::uint8_t data[16] = {};
    core::Array with9125{core::Value(0x9125)};
    // One camera is attached, so count is 1 and serves as the first index past the end.
    const std::int32_t count = std::int32_t(inst_->cameraCount);
    struct Case {
        const char* name;
        std::function<std::uint32_t()> call;
    };
    const Case cases[] = {
        {"null instance", [&] { return OpenSession(nullptr, 0); }},
        {"index -1", [&] { return OpenSession(inst_, -1); }},
        {"index == cameraCount", [&] { return CloseSession(inst_, count); }},
        {"null buffer before the index", [&] { return GetDeviceInfo(inst_, -1, nullptr, 10); }},
        {"size 0", [&] { return GetStorageIDs(inst_, 0, buf, 0); }},
        {"size 0 of versions", [&] { return GetVersions(inst_, 0, buf, 0); }},
        {"negative size of versions", [&] { return GetVersions(inst_, 0, buf, -1); }},
        {"language size 0", [&] { return GetLanguageCode(inst_, 0, 1, buf, 0); }},
        {"status size below 1", [&] { return GetDeviceStatus(inst_, 0, buf, -4); }},
        {"support size below 1", [&] { return GetSupportCommand(inst_, 0, buf, 0); }},
        {"model null buffer", [&] { return GetModelName(inst_, 0, nullptr, 64); }},
        {"model size below 1", [&] { return GetModelName(inst_, 0, buf, -1); }},
        {"null mode out", [&] { return GetFirmwareUpdateMode(inst_, 0, nullptr); }},
        {"null status out", [&] { return GetFirmwareStatus(inst_, 0, nullptr); }},
        {"firmware null data", [&] { return TransFirmware(inst_, 0, 0x3000, nullptr, 16, nullptr, &with9125); }},
        {"firmware length 0", [&] { return TransFirmware(inst_, 0, 0x3000, data, 0, nullptr, &with9125); }},
        {"firmware negative length", [&] { return TransFirmware(inst_, 0, 0x3000, data, -5, nullptr, &with9125); }},
        {"firmware bad index", [&] { return TransFirmware(inst_, count, 0x3000, data, 16, nullptr, &with9125); }},
        {"status bad index", [&] { return GetFirmwareStatus(inst_, 5, &out); }},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a command that slips through is reported under the name of the
        // case that sent it.
        sim->clearLogs();
        EXPECT_EQ(c.call(), kZorQivInvalidArgument) << c.name;
        EXPECT_TRUE(sim->commandBlocks().empty()) << c.name;
    }
}

TEST(ResultCodes, ResponseCodesMapIntoTheResultSpace) {
    // Success 0x2001 becomes 0. The other codes that are recognised gain 0x40000, so 0x2019 gives
    // 0x42019. The rest fall back to 0x42000, among them 0x2000 and 0x2021, which lie just outside
    // the recognised range, and the vendor code 0xA001.
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {
        {0x2001, 0},       {0x2002, 0x42002}, {0x2003, 0x42003}, {0x2019, 0x42019}, {0x201D, 0x4201D},
        {0x201E, 0x4201E}, {0x2020, 0x42020}, {0x2021, 0x42000}, {0x2000, 0x42000}, {0, 0x42000},
        {0xA001, 0x42000}, {0xFFFF, 0x42000},
    };
    for (auto [response, result] : cases) EXPECT_EQ(responseCode2errorCode(response), result) << std::hex << response;
}

TEST_F(Instance, OpenSessionAnswersTheMappedResponse) {
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {
        {0x2001, 0}, {0x201E, 0x4201E}, {0x2019, 0x42019}, {0x2021, 0x42000}, {0x0000, 0x42000}};
    auto sim = attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    for (auto [response, result] : cases) {
        camsim::FaultPlan f;
        // 0x1002 is the PTP operation OpenSession, so the camera answers just that operation with
        // the chosen response. A new plan in each round keeps one override at a time.
        f.responseOverride[0x1002] = response;
        sim->setFaults(f);
        // A leftover value of 41 shows that OpenSession sets the transaction number back to 0 even
        // when the camera refuses the session.
        inst_->transactionID = 41;
        EXPECT_EQ(OpenSession(inst_, 0), result) << std::hex << response;
        EXPECT_EQ(inst_->transactionID, 0u);
    }
}

TEST_F(Instance, AlreadyOpenSessionIsTheCamerasOwnAnswer) {
    attach();
    startWithSession();
    // The library doesn't stop the second request itself: the camera answers 0x201E, which maps to
    // 0x4201E.
    EXPECT_EQ(OpenSession(inst_, 0), 0x4201Eu);
}

TEST_F(Instance, CameraCountWithAProductListCountsAtUsbLevel) {
    attach();
    auto other = camtest::supportedCamera();
    // A second product id lets the lists below select one camera without the other.
    other.productId = zorcam::kProductIds[3];
    attach(other);
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    std::uint32_t count = 0;
    // The first element of a list is the number of product ids after it, so this one names none
    // and matches no camera.
    const std::uint32_t none[] = {0};
    EXPECT_EQ(GetCameraCount(inst_, none, &count), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(inst_->cameraCount, 2u);  // indexes still refer to the driver's list
    const std::uint32_t one[] = {1, zorcam::kProductIds[3]};
    EXPECT_EQ(GetCameraCount(inst_, one, &count), 0u);
    EXPECT_EQ(count, 1u);
    // Three ids follow, but 0x1234 belongs to neither camera, so the count is 2 and not 3.
    const std::uint32_t both[] = {3, zorcam::kProductIds[0], 0x1234, zorcam::kProductIds[3]};
    EXPECT_EQ(GetCameraCount(inst_, both, &count), 0u);
    EXPECT_EQ(count, 2u);
}

TEST_F(Instance, TwoCamerasGetReferencesOneAndTwoAndASearchReopensThem) {
    auto first = attach();
    auto second = attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    ASSERT_EQ(inst_->cameraCount, 2u);
    // Reference numbers start at 1 while indexes start at 0, so the camera at index 1 has
    // reference 2, the one looked up further down.
    EXPECT_EQ(inst_->deviceRefNums[0], 1);
    EXPECT_EQ(inst_->deviceRefNums[1], 2);
    ASSERT_EQ(OpenSession(inst_, 1), 0u);
    EXPECT_TRUE(second->sessionOpen());
    // Only the camera attached second has a session, which ties index 1 to the order of attaching.
    EXPECT_FALSE(first->sessionOpen());
    const ZorUSBMOInfo* before = GetInfoStructByDriveRefNum(2);
    ASSERT_NE(before, nullptr);
    // The connection is copied out because the search below renews it, and the record behind the
    // pointer can't be relied on to keep the old one.
    ZorConnect oldConnection = before->connection;
    std::uint32_t count = 0;
    ASSERT_EQ(GetCameraCount(inst_, nullptr, &count), 0u);
    EXPECT_EQ(count, 2u);
    // Even without a product list, GetCameraCount repeats the search: the old connection no longer
    // leads to a user client, and reference 2 now has a different one.
    EXPECT_EQ(ZorConnectGetUserClient(oldConnection), nullptr);
    EXPECT_NE(GetInfoStructByDriveRefNum(2)->connection, oldConnection);
    // Index 1 still reaches the camera with the open session, although its connection was replaced
    // in between.
    EXPECT_EQ(CloseSession(inst_, 1), 0u);
}

}  // namespace

namespace {

// The machine's own device tree: no camera of the configured ids is attached.
TEST(RealDeviceTree, SearchWithoutCameraAnswersZeroAndSuccess) {
    ::unsetenv("ZORDC_CAMERA_SIM");
    // A plain TEST has no fixture around it, so the registry is emptied here and again at the end,
    // and the instance is released by hand.
    ZorIORegistry::shared().reset();
    ZorQiv* instance = CreateInstance();
    ASSERT_EQ(InitControl(instance), 0u);
    std::uint32_t count = 7;
    EXPECT_EQ(GetCameraCount(instance, nullptr, &count), 0u);
    EXPECT_EQ(count, 0u);
    Release(instance);
    ZorIORegistry::shared().reset();
}

}  // namespace
