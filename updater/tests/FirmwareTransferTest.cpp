// The firmware transfer through the helper service, against a scripted helper: the fixed order of
// requests, the payload and its object format, the status polling and every way it fails.

#include <gtest/gtest.h>

#include "FakeHelper.h"
#include "core/Clock.h"
#include "ui/Application.h"

namespace {

using Info = ZorDCComDeviceInfo;

const std::vector<std::string> kFullSequence = {
    "deviceInfoWithCameraNo:requestSize:token:",
    "storageIDsWithCameraNo:requestSize:token:",
    "firmwareUpdateModeWithCameraNo:token:",
    "versionsWithCameraNo:requestSize:token:",
    "languageCodeWithCameraNo:type:requestSize:token:",
    "transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
    "firmwareCheckWithCameraNo:token:",
    "firmwareStatusWithCameraNo:token:",
    "updateInitiateWithCameraNo:token:",
};
const char* const kTransfer =
    "transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:";

class FirmwareTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        helper = std::make_shared<FakeHelper>();
        helper->camera.languages = {{0, {"eng"}}};
        handler = ZorDCComQivHandler::createWithLink(std::make_unique<FakeLink>(helper));
        body = Info::initWithProductID("ZORE0123_abcdefghijkl0100", 1, Info::kDeviceBody);
        body->setCameraNo(2);
        body->setSupportedOperationsArray(ZorDCOperationCodes{0x1001, 0x9125});
        ASSERT_TRUE(handler->openSessionWithCameraNo(2, nullptr));
        helper->sent.clear();
    }

    // When the status was asked, checked against the polling rhythm: 0.5 to 0.6 s apart.
    std::vector<core::TimePoint> statusPolls() const {
        std::vector<core::TimePoint> asked;
        for (const auto& r : helper->sent)
            if (r.selector == "firmwareStatusWithCameraNo:token:") asked.push_back(r.at);
        for (std::size_t i = 1; i < asked.size(); ++i) {
            const double gap = core::toSeconds(asked[i] - asked[i - 1]);
            EXPECT_GE(gap, 0.5);
            EXPECT_LE(gap, 0.65);
        }
        return asked;
    }

    bool transfer(std::optional<core::Data> firmware, std::optional<core::Data> language) {
        error.reset();
        return handler->transferFWData(firmware, language, body, [this] { ++pumps; }, &error);
    }

    core::ScopedClock clock{std::make_shared<core::TestClock>()};
    std::shared_ptr<FakeHelper> helper;
    std::shared_ptr<ZorDCComQivHandler> handler;
    std::shared_ptr<Info> body;
    std::optional<ZorDCError> error;
    int pumps = 0;
};

TEST_F(FirmwareTransfer, PayloadAndObjectFormatFollowTheDataGiven) {
    struct Case {
        std::optional<core::Data> firmware, language;
        core::Data payload;
        std::int64_t format;
    };
    const std::vector<Case> cases = {
        {core::Data{1, 2, 3}, core::Data{9, 8}, {1, 2, 3, 9, 8}, 0xB021},
        {core::Data{1, 2, 3}, std::nullopt, {1, 2, 3}, 0xB001},
        {core::Data{1, 2, 3}, core::Data{}, {1, 2, 3}, 0xB001},
        {core::Data{}, core::Data{9, 8}, {9, 8}, 0xB011},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_TRUE(transfer(c.firmware, c.language));
        EXPECT_FALSE(error);
        EXPECT_EQ(helper->selectors(), kFullSequence);
        const auto& sent = helper->sent[5];
        ASSERT_EQ(sent.args.size(), 5u);
        EXPECT_EQ(sent.args[0], core::Value(2));
        EXPECT_EQ(sent.args[1], core::Value(c.format));
        EXPECT_EQ(sent.args[2], core::Value(c.payload));
        EXPECT_EQ(sent.args[3], core::Value(ZorDCComQivHandlerProgressConnectionName));
        EXPECT_EQ(sent.args[4], core::Value(core::Array{core::Value(0x1001), core::Value(0x9125)}));
        EXPECT_FALSE(handler->isSessionOpened());
    }
}

TEST_F(FirmwareTransfer, RequestsCarryTheirSizes) {
    ASSERT_TRUE(transfer(core::Data{1}, std::nullopt));
    EXPECT_EQ(helper->sent[0].args, (ipc::Arguments{core::Value(2), core::Value(4)}));
    EXPECT_EQ(helper->sent[1].args, (ipc::Arguments{core::Value(2), core::Value(2048)}));
    EXPECT_EQ(helper->sent[3].args, (ipc::Arguments{core::Value(2), core::Value(2048)}));
    EXPECT_EQ(helper->sent[4].args, (ipc::Arguments{core::Value(2), core::Value(0), core::Value(2048)}));
}

// The camera checks for a while: the status is asked every 0.5-0.6 s and the dialog pumped
// every 0.1 s meanwhile.
TEST_F(FirmwareTransfer, StatusIsPolledUntilTheCameraAcceptsTheData) {
    helper->camera.statusScript = {1, 1, 1, 2};
    ASSERT_TRUE(transfer(core::Data{1, 2}, core::Data{3}));
    EXPECT_FALSE(error);
    EXPECT_EQ(helper->count("firmwareStatusWithCameraNo:token:"), 4u);
    EXPECT_EQ(helper->count("updateInitiateWithCameraNo:token:"), 1u);
    EXPECT_EQ(statusPolls().size(), 4u);
    EXPECT_GE(pumps, 20);
}

// "Device Busy" to a status poll is asked again on the poll's own rhythm for a bounded time;
// every other failure fails at once (below).
TEST_F(FirmwareTransfer, ABusyStatusIsAskedAgainForAWhile) {
    struct Case {
        const char* name;
        int busyAnswers;
        bool installs;
        std::size_t statusRequests;
    };
    // Over the 0.5-0.6 s rhythm, ten seconds of busy answers are 17 to 20 polls.
    const std::vector<Case> cases = {{"busy twice", 2, true, 3}, {"busy beyond the limit", 40, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        helper->camera.statusScript = {1, 2};
        for (int i = 0; i < c.busyAnswers; ++i) helper->failNext("firmwareStatusWithCameraNo:token:", 0x42019);
        const auto start = core::now();
        EXPECT_EQ(transfer(core::Data{1}, std::nullopt), c.installs);
        EXPECT_EQ(helper->count("updateInitiateWithCameraNo:token:"), c.installs ? 1u : 0u);
        const std::vector<core::TimePoint> asked = statusPolls();
        if (c.installs) {
            EXPECT_FALSE(error);
            EXPECT_EQ(asked.size(), c.statusRequests + 1);  // the camera's 1, then its 2
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, 0x42019);
            const double seconds = core::toSeconds(core::now() - start);
            EXPECT_GE(seconds, ZorDCComQivHandler::kFirmwareStatusBusyTimeLimit);
            EXPECT_LE(seconds, ZorDCComQivHandler::kFirmwareStatusBusyTimeLimit + 1.5);
            EXPECT_LT(asked.size(), 25u);
        }
    }
}

TEST_F(FirmwareTransfer, FailuresStopTheChainWithTheFailedAnswersCode) {
    struct Case {
        const char* name;
        std::function<void(FakeHelper&)> script;
        std::int32_t code;
        std::size_t requests;  // how far the sequence got
    };
    const std::vector<Case> cases = {
        {"probe", [](FakeHelper& h) { h.failNext("deviceInfoWithCameraNo:requestSize:token:", 0x42003); }, 0x42003, 1},
        {"storage ids", [](FakeHelper& h) { h.failNext("storageIDsWithCameraNo:requestSize:token:", 0x42005); }, 0x42005, 2},
        {"language list", [](FakeHelper& h) { h.camera.languages.clear(); }, 0x42005, 5},
        {"transfer", [](FakeHelper& h) { h.failNext(kTransfer, 0x42001); }, 0x42001, 6},
        {"check", [](FakeHelper& h) { h.failNext("firmwareCheckWithCameraNo:token:", 0x42002); }, 0x42002, 7},
        {"status", [](FakeHelper& h) { h.failNext("firmwareStatusWithCameraNo:token:", 0x4201F); }, 0x4201F, 8},
        {"initiate", [](FakeHelper& h) { h.failNext("updateInitiateWithCameraNo:token:", 0x42000); }, 0x42000, 9},
        // The link's own failure has a code of its own: the answer before it was a success (0).
        {"link during transfer", [](FakeHelper& h) { h.linkFailsAt(kTransfer); }, -1, 6},
        {"link while polling", [](FakeHelper& h) { h.linkFailsAt("firmwareStatusWithCameraNo:token:"); }, -1, 8},
        // Checked, but rejected: the camera was never told to install, which is no success.
        {"status neither 1 nor 2", [](FakeHelper& h) { h.camera.statusScript = {1, 3}; }, 3, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.script(*helper);
        EXPECT_FALSE(transfer(core::Data{1}, std::nullopt));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, ZorDCComHandlerErrorDomain);
        EXPECT_EQ(error->code, c.code);
        const std::size_t expected = std::min(c.requests, kFullSequence.size());
        ASSERT_GE(helper->sent.size(), expected);
        EXPECT_EQ(helper->sent[expected - 1].selector, kFullSequence[expected - 1]);
        EXPECT_EQ(helper->count("updateInitiateWithCameraNo:token:"), c.requests == 9 && c.code == 0x42000 ? 1u : 0u);
        EXPECT_FALSE(handler->isSessionOpened());
    }
}

TEST_F(FirmwareTransfer, ACameraThatNeverFinishesCheckingIsGivenUp) {
    helper->camera.statusScript = {1};
    const auto start = core::now();
    EXPECT_FALSE(transfer(core::Data{1}, std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 0x42000);
    const double seconds = core::toSeconds(core::now() - start);
    EXPECT_GE(seconds, ZorDCComQivHandler::kFirmwareStatusTimeLimit);
    EXPECT_LE(seconds, ZorDCComQivHandler::kFirmwareStatusTimeLimit + 1);
    EXPECT_EQ(helper->count("updateInitiateWithCameraNo:token:"), 0u);
}

// The application asked to end (the session is going away) while the image travels: no further
// step reaches the camera, least of all the one that starts the update, and the session stays
// marked open so that the handler closes it on its way out.
TEST_F(FirmwareTransfer, AnApplicationAskedToEndSendsNoFurtherStep) {
    for (const char* during : {kTransfer, "firmwareStatusWithCameraNo:token:"}) {
        SCOPED_TRACE(during);
        SetUp();
        ui::Application::resetForTesting();
        helper->camera.statusScript = {1, 1, 2};
        // A success (and, for a status, "still checking"), answered as the request to end comes.
        helper->overrides[during].push_back([](const ipc::Arguments&) {
            ui::Application::shared().requestTermination();
            return FakeHelper::Answer(VskClientResultImp::resultWithCodeIntValue(0, 1));
        });
        EXPECT_FALSE(transfer(core::Data{1}, std::nullopt));
        EXPECT_TRUE(error);
        EXPECT_EQ(helper->sent.back().selector, during);
        EXPECT_EQ(helper->count("updateInitiateWithCameraNo:token:"), 0u);
        EXPECT_TRUE(handler->isSessionOpened());
        handler.reset();
        EXPECT_EQ(helper->sent.back().selector, "closeSessionWithCameraNo:closeMode:token:");
        ui::Application::resetForTesting();
    }
}

// Refusals before any request must not read as success to the updating page.
TEST_F(FirmwareTransfer, MissingDataDeviceOrLinkFailsWithoutARequest) {
    EXPECT_FALSE(transfer(core::Data{}, core::Data{}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 0x4201D);
    EXPECT_FALSE(transfer(std::nullopt, std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 0x4201D);
    EXPECT_FALSE(handler->transferFWData(core::Data{1}, std::nullopt, nullptr, {}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 0x4201D);
    EXPECT_TRUE(helper->sent.empty());

    handler->exitDSCLib();
    EXPECT_FALSE(transfer(core::Data{1}, std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -1);
}

// The helper's progress reports arrive while the transfer request waits; each pumps the
// transfer's session, and only during the transfer.
TEST_F(FirmwareTransfer, ProgressReportsPumpTheTransfersSession) {
    int pumpsAtReport = -1;
    helper->duringTransfer = [&](const ipc::Arguments&) {
        const int before = pumps;
        for (std::uint32_t sent = 0; sent <= 8192; sent += 4096)
            EXPECT_EQ(ZorDCComQivHandlerProgress::doProgressWithCurrentValue(sent, 8192), 0);
        pumpsAtReport = pumps - before;
    };
    ASSERT_TRUE(transfer(core::Data(8192, 7), std::nullopt));
    EXPECT_EQ(pumpsAtReport, 3);
    const int after = pumps;
    ZorDCComQivHandlerProgress::doProgressWithCurrentValue(1, 2);
    EXPECT_EQ(pumps, after);
}

TEST_F(FirmwareTransfer, DestroyingAfterATransferSendsNoCloseSession) {
    ASSERT_TRUE(transfer(core::Data{1}, std::nullopt));
    helper->sent.clear();
    handler.reset();
    EXPECT_TRUE(helper->sent.empty());
    EXPECT_TRUE(helper->quitCalled);
}

}  // namespace
