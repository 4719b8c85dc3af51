// The image-capture handler over a scripted still-image service, and the PTP transaction it
// sends.

#include <gtest/gtest.h>

#include "FakeHelper.h"
#include "ScriptedStillImage.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCFWUpdater/ZorDCComPTPHandler.h"
#include "core/Clock.h"

namespace {

using stillimagetest::ScriptedCamera;
using stillimagetest::ScriptedService;

// The two product ids have to differ: one test scans for kOtherPid while the camera with kPid is
// still listed, and expects to count nothing.
const std::uint16_t kVendor = zorcam::kVendorId;
const std::uint16_t kPid = zorcam::kProductIds[0];
const std::uint16_t kOtherPid = zorcam::kProductIds[1];

class PtpHandler : public ::testing::Test {
protected:
    // One camera is listed and the tree names the same pair, so a plain scan for kPid counts 1.
    // Two tests call this again inside their loops to get a fresh camera, service and handler for
    // each case. It leaves the clock and helperHandler as they are.
    void SetUp() override {
        service = std::make_shared<ScriptedService>();
        camera = std::make_shared<ScriptedCamera>(kVendor, kPid);
        service->devices = {camera};
        service->tree = {{kVendor, kPid}};
        // The lambda reads helperHandler when the handler asks for it, so a test may set it after
        // the handler is built. Left null, it stands for having no helper.
        handler = std::make_unique<ZorDCComPTPHandler>(service, [this] { return helperHandler; });
    }
    // The waits below are measured with core::now() under this clock. The exact comparison in
    // NoHelperHandlerMeansNoWait needs a clock that does not move by itself.
    core::ScopedClock clock{std::make_shared<core::TestClock>()};
    std::shared_ptr<ScriptedService> service;
    std::shared_ptr<ScriptedCamera> camera;
    std::unique_ptr<ZorDCComPTPHandler> handler;
    std::shared_ptr<ZorDCComHandler> helperHandler;
};

// To be counted, a camera must have our vendor id and a product id that was asked for, and the
// tree must hold the same pair. The cases break one of these conditions at a time.
TEST_F(PtpHandler, CountsOnlyCamerasThatTheDeviceTreeAgreesOn) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<ZorDCStillImageDevice>> listed;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> tree;
        std::uint32_t count;
    };
    auto ours = std::make_shared<ScriptedCamera>(kVendor, kPid);
    auto stranger = std::make_shared<ScriptedCamera>(std::uint16_t(0x1234), kPid);
    auto unlisted = std::make_shared<ScriptedCamera>(kVendor, std::uint16_t(0x0001));
    // Only the vendor id is missing; the product id is one that is asked for, so the missing
    // vendor alone has to rule the camera out.
    auto mute = std::make_shared<ScriptedCamera>(std::nullopt, kPid);
    const std::vector<Case> cases = {
        {"listed and in the tree", {ours}, {{kVendor, kPid}}, 1},
        {"not in the tree", {ours}, {}, 0},
        {"in the tree under another vendor", {ours}, {{0x1234, kPid}}, 0},
        {"another vendor listed", {stranger}, {{kVendor, kPid}}, 0},
        {"product not asked for", {unlisted}, {{kVendor, 0x0001}}, 0},
        {"no ids", {mute}, {{kVendor, kPid}}, 0},
        {"only the second matches", {stranger, ours}, {{kVendor, kPid}}, 1},
    };
    // The cases share one handler, so each scan starts with the result of the one before. The last
    // case must stay last, because the switch after the loop uses what it leaves behind.
    for (const auto& c : cases) {
        service->devices = c.listed;
        service->tree = c.tree;
        std::optional<ZorDCError> error;
        EXPECT_EQ(handler->scanDevicesWithPIDs({kPid, kOtherPid}, &error), c.count) << c.name;
        EXPECT_FALSE(error) << c.name;
    }
    // Camera 0 is the second device's object: the switch reaches it.
    ASSERT_TRUE(handler->changeToZRPTPConnectionWithCameraNo(0, false, {}, nullptr));
    // This camera is second in the service's list but number 0 for the handler, because the
    // numbers run over the counted cameras and the stranger was dropped.
    EXPECT_FALSE(ours->commands.empty());
}

TEST_F(PtpHandler, AScanReplacesTheDevicesOfTheLastOne) {
    ASSERT_EQ(handler->scanDevicesWithPIDs({kPid}, nullptr), 1u);
    EXPECT_EQ(handler->scanDevicesWithPIDs({kOtherPid}, nullptr), 0u);
    std::optional<ZorDCError> error;
    // Number 0 was valid after the first scan. The second one counted nothing, so the same number
    // is now out of range and no command may reach the old camera.
    EXPECT_FALSE(handler->changeToZRPTPConnectionWithCameraNo(0, false, {}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ZorDCComPTPHandler::kCameraNumberOutOfRange);
    EXPECT_TRUE(camera->commands.empty());
}

TEST_F(PtpHandler, TheServicesStatusIsTheScansError) {
    // The scripted service still hands out its list along with the status, so the count of 0 below
    // shows that a failed status outweighs a filled list.
    service->status = -3;
    std::optional<ZorDCError> error;
    EXPECT_EQ(handler->scanDevicesWithPIDs({kPid}, &error), 0u);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, ZorDCComHandlerErrorDomain);
    EXPECT_EQ(error->code, -3);
}

TEST_F(PtpHandler, TheSwitchSendsTheConnectionChangeInASessionOfItsOwn) {
    ASSERT_EQ(handler->scanDevicesWithPIDs({kPid}, nullptr), 1u);
    int pumps = 0;
    EXPECT_TRUE(handler->changeToZRPTPConnectionWithCameraNo(0, false, [&] { ++pumps; }, nullptr));
    // Two calls in all, as many as the commands sent.
    EXPECT_EQ(pumps, 2);
    ASSERT_EQ(camera->commands.size(), 2u);
    // PTP opens a session with transaction id 0 and a session id that is not zero, here 1. The
    // operations inside the session then count from 1, which is why the switch carries transaction
    // id 1.
    EXPECT_EQ(camera->commands[0].code, dev::ptp::operation::kOpenSession);
    EXPECT_EQ(camera->commands[0].params, std::vector<std::uint32_t>{1});
    EXPECT_EQ(camera->commands[0].transactionId, 0u);
    EXPECT_EQ(camera->commands[1].code, 0x902F);
    EXPECT_EQ(camera->commands[1].params, std::vector<std::uint32_t>{0});
    EXPECT_EQ(camera->commands[1].transactionId, 1u);
}

TEST_F(PtpHandler, TheSwitchFailsWithTheCamerasOrTheTransportsStatus) {
    struct Case {
        const char* name;
        std::function<void(ScriptedCamera&)> script;
        std::int32_t code;
    };
    // The code is the error expected, with 0 for success. For "transport", the first bulk-out is
    // OpenSession and the second the switch, so failOutAt = 2 lets the session open and gives the
    // switch the transport's -7.
    const std::vector<Case> cases = {
        // The camera's own refusal of the switch is an error with its response code, not only a
        // failure of the transport: a camera that stays where it is must not be waited for.
        {"refused", [](ScriptedCamera& c) { c.responses[0x902F] = 0x2005; }, 0x2005},
        {"session refused", [](ScriptedCamera& c) { c.responses[0x1002] = 0x2019; }, 0x2019},
        {"session already open is fine", [](ScriptedCamera& c) { c.responses[0x1002] = 0x201E; }, 0},
        {"transport", [](ScriptedCamera& c) { c.failOutAt = 2; }, -7},
        {"interface not claimed", [](ScriptedCamera& c) { c.openable = false; }, ZorDCComPTPHandler::kOutOfMemory},
    };
    for (const auto& c : cases) {
        // A new camera for each case keeps the scripted responses of one case out of the next.
        SetUp();
        c.script(*camera);
        ASSERT_EQ(handler->scanDevicesWithPIDs({kPid}, nullptr), 1u);
        std::optional<ZorDCError> error;
        EXPECT_EQ(handler->changeToZRPTPConnectionWithCameraNo(0, false, {}, &error), c.code == 0) << c.name;
        EXPECT_EQ(error ? error->code : 0, c.code) << c.name;
    }
}

TEST_F(PtpHandler, TheWaitCountsThroughTheHelperHandler) {
    struct Case {
        int countedOnScan;  // 0: never
        double minSeconds, maxSeconds;
    };
    // The bounds fit a first scan after 2 s and then one every 0.1 s: counted on the fourth scan,
    // the wait is 2.0 + 3 * 0.1 = 2.3 s. A camera that is never counted ends the wait at about 10
    // s.
    for (const Case& c : std::vector<Case>{{1, 2.0, 2.05}, {4, 2.3, 2.35}, {0, 10.0, 10.2}}) {
        SetUp();
        auto helper = std::make_shared<FakeHelper>();
        int scans = 0;
        // At 0.1 s apart, about 80 scans fit between 2 s and 10 s, so 200 answers are more than
        // the longest wait takes.
        for (int i = 0; i < 200; ++i)
            helper->overrides["cameraCountWithPidArray:token:"].push_back([&scans, c](const ipc::Arguments&) {
                ++scans;
                // The count is 1 on the chosen scan and 0 on the others. The scans are numbered
                // from 1, so a countedOnScan of 0 never matches.
                return FakeHelper::Answer(VskClientResultImp::resultWithCodeIntValue(0, scans == c.countedOnScan));
            });
        helperHandler = ZorDCComQivHandler::createWithLink(std::make_unique<FakeLink>(helper));
        ASSERT_EQ(handler->scanDevicesWithPIDs({kPid}, nullptr), 1u);
        const auto start = core::now();
        // True even when the camera never comes back within the wait: the switch itself was
        // accepted.
        EXPECT_TRUE(handler->changeToZRPTPConnectionWithCameraNo(0, true, {}, nullptr));
        const double waited = core::toSeconds(core::now() - start);
        EXPECT_GE(waited, c.minSeconds) << c.countedOnScan;
        EXPECT_LE(waited, c.maxSeconds) << c.countedOnScan;
        ASSERT_FALSE(helper->sent.empty());
        // The wait looks for the updater's product id, not the one the camera was scanned under,
        // because the camera returns as another USB device.
        EXPECT_EQ(helper->sent[0].args[0],
                  core::Value(ZorDCComQivHandler::productIdentifierList({zorcam::kUpdaterProductId})));
    }
}

TEST_F(PtpHandler, NoHelperHandlerMeansNoWait) {
    ASSERT_EQ(handler->scanDevicesWithPIDs({kPid}, nullptr), 1u);
    const auto start = core::now();
    EXPECT_TRUE(handler->changeToZRPTPConnectionWithCameraNo(0, true, {}, nullptr));
    EXPECT_EQ(core::now(), start);
}

}  // namespace
