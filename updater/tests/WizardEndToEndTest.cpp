// The wizard from the opening page to the update list, against the real helper, the simulated
// camera and the local update server, driven by clicks; alerts come from the answer queue.

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>

#include "WizardFixture.h"
#include "XKNet/XKNetXMLRequest.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCFWUpdater/ZorDCFWProductLists.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "ui/TableView.h"

namespace wizardtest {
namespace {

using Page = ZorDCFWUpPageSelectProgram;

class WizardEndToEnd : public WizardFixture {
protected:
    std::shared_ptr<Page> listPage() const { return std::dynamic_pointer_cast<Page>(wizard_->currentPage()); }
    std::vector<std::string> row(int r) const {
        std::vector<std::string> cells;
        for (const char* id : {"device", "modelName", "currentVersion", "newVersion", "fileSize"}) {
            core::Value v = listPage()->cellValue(id, r);
            cells.push_back(v.string() ? *v.string() : "(none)");
        }
        return cells;
    }
};

TEST_F(WizardEndToEnd, ScenariosGiveTheirPageTypeAndRows) {
    struct Case {
        update_server::Scenario scenario;
        ZorDCFWPageType type;
        std::vector<std::vector<std::string>> rows;
    };
    const std::vector<Case> cases = {
        {update_server::Scenario::NewFirmware, ZorDCFWPageType::Firmware,
         {{"Camera body", "Model 0123 body", "0.1", "0.2", "1MB"},
          {"Lens", "Model 0456 lens", "0.1", "0.2", "1MB"},
          {"Flash", "---", "0.1", "---", "---"}}},
        {update_server::Scenario::UpToDate, ZorDCFWPageType::Nothing,
         {{"Camera body", "Model 0123 body", "0.1", "---", "---"},
          {"Lens", "Model 0456 lens", "0.1", "---", "---"},
          {"Flash", "---", "0.1", "---", "---"}}},
        {update_server::Scenario::LanguageOnOffer, ZorDCFWPageType::Language, {}},
        {update_server::Scenario::LanguageAndFirmware, ZorDCFWPageType::FirmwareAndLanguage, {}},
    };
    attach(wizardCamera());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(update_server::scenarioName(c.scenario)));
        server_->setScenario(c.scenario);
        openWizard();
        ASSERT_TRUE(std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard_->currentPage()));
        clickNext();
        ASSERT_TRUE(listPage()) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(listPage()->pageType(), c.type);
        EXPECT_TRUE(alerts_->shown().empty()) << ::testing::PrintToString(alerts_->texts());
        ASSERT_EQ(wizard_->firmwareUpdateInfoArray().size(), 3u);
        for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(row(int(r)), c.rows[r]) << r;
        EXPECT_EQ(listPage()->tableView()->numberOfRows(), 3);
        wizard_.reset();
        core::drainOutermostPool();
    }
}

TEST_F(WizardEndToEnd, TheRequestIsTheGoldenOneByteForByte) {
    attach(wizardCamera());
    openWizard();
    clickNext();
    ASSERT_TRUE(listPage());
    // One exchange; a loaded machine may make it take a second attempt, which sends the same bytes.
    const auto posts = exchanges();
    ASSERT_GE(posts.size(), 1u);
    EXPECT_EQ(posts[0].header("Content-type"), "text/xml");
    std::ifstream golden(ZORDC_UPDATER_GOLDEN_DIR "/firmware-request.xml", std::ios::binary);
    ASSERT_TRUE(golden);
    std::stringstream expected;
    expected << golden.rdbuf();
    for (const auto& post : posts) EXPECT_EQ(post.body, expected.str());
}

TEST_F(WizardEndToEnd, AnErrorAnswerShowsItsCodeAndIsNotRetried) {
    attach(wizardCamera());
    server_->setScenario(update_server::Scenario::ErrorAnswer);
    alerts_->push({true, {}});  // a Retry, were one offered, would repeat the exchange
    openWizard();
    clickNext();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard_->currentPage()));
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::Message);
    EXPECT_NE(alerts_->shown()[0].message.find("E100"), std::string::npos) << alerts_->shown()[0].message;
    // One exchange (its own attempts go on past error answers); no second one from the wizard.
    EXPECT_EQ(exchanges().size(), std::size(XKNetXMLRequest::kAttemptTimeouts));
    // The failed opening dropped what detection found, so the next attempt detects again.
    EXPECT_TRUE(wizard_->deviceInfoArray().empty());
}

TEST_F(WizardEndToEnd, TheCheckPageDownAsksToRetryAndRetrySucceedsOnceItIsBack) {
    attach(wizardCamera());
    server_->setScenario(update_server::Scenario::CheckPageDown);
    std::size_t postsBeforeRetry = 99;
    alerts_->push({true, [&] {
                       postsBeforeRetry = exchanges().size();
                       server_->setScenario(update_server::Scenario::NewFirmware);
                   }});
    openWizard();
    clickNext();
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::RetryCancel);
    EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_INTERNET_COMMUNICATION"));
    EXPECT_EQ(alerts_->shown()[0].rightTitle, localized("IDFS_RETRY"));
    EXPECT_EQ(alerts_->shown()[0].centerTitle, localized("IDFS_CANCEL"));
    ASSERT_TRUE(listPage());
    EXPECT_EQ(listPage()->pageType(), ZorDCFWPageType::Firmware);
    // The check failed before any exchange; the retry made one.
    EXPECT_EQ(postsBeforeRetry, 0u);
    EXPECT_GE(exchanges().size(), 1u);
}

TEST_F(WizardEndToEnd, CancelOnTheRetryAlertKeepsTheOpeningPage) {
    attach(wizardCamera());
    server_->setScenario(update_server::Scenario::CheckPageDown);
    openWizard();
    clickNext();
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard_->currentPage()));
    EXPECT_TRUE(exchanges().empty());
}

TEST_F(WizardEndToEnd, NoCameraAsksToRetryAndFindsTheCameraOnRetry) {
    alerts_->push({true, [this] { attach(wizardCamera()); }});
    openWizard();
    clickNext();
    ASSERT_GE(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_DETECT_CAMERA"));
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::RetryCancel);
    ASSERT_TRUE(listPage()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(wizard_->deviceInfoArray().size(), 3u);
}

}  // namespace
}  // namespace wizardtest

namespace wizardtest {
namespace {

class LinkDown : public net::LinkStatus {
public:
    bool hasActiveLink() const override { return false; }
};

TEST_F(WizardFixture, NetworkCheckNeedsALinkAndTheCheckPage) {
    openWizard();
    auto& app = ui::Application::shared();
    auto window = wizard_->window();
    auto session = app.beginModalSession(window);
    EXPECT_TRUE(wizard_->isNetworkConnectedWithModalSession(session));
    server_->setScenario(update_server::Scenario::CheckPageDown);
    EXPECT_FALSE(wizard_->isNetworkConnectedWithModalSession(session));
    server_->clearLog();
    net::LinkStatus::setCurrent(std::make_shared<LinkDown>());
    EXPECT_FALSE(wizard_->isNetworkConnectedWithModalSession(session));
    EXPECT_TRUE(server_->requestLog().empty());  // no link: nothing is fetched
    app.endModalSession(session);
}

// The check asks for the update-check page once, with one minute for the whole fetch, and
// answers what the fetch answers.
TEST_F(WizardFixture, NetworkCheckGivesTheFetchOneMinute) {
    wizard_ = core::make<ZorDCFWMainWindowController>();
    std::mutex mutex;
    std::vector<ZorDCFWNetworkCheckFetch> fetches;
    std::atomic<bool> succeed{true};
    auto previous = ZorDCFWMainWindowController::setNetworkCheckFetcher([&](const ZorDCFWNetworkCheckFetch& f) {
        std::lock_guard lock(mutex);
        fetches.push_back(f);
        return succeed.load();
    });
    EXPECT_TRUE(wizard_->isNetworkConnectedWithModalSession(nullptr));
    succeed = false;
    EXPECT_FALSE(wizard_->isNetworkConnectedWithModalSession(nullptr));
    ZorDCFWMainWindowController::setNetworkCheckFetcher(std::move(previous));
    std::lock_guard lock(mutex);
    ASSERT_EQ(fetches.size(), 2u);
    for (const auto& f : fetches) {
        EXPECT_EQ(f.address, server_->baseURL() + "/soft/pv20/check/index.html");
        EXPECT_EQ(f.timeoutSeconds, 60);
        EXPECT_EQ(f.proxy, net::currentProxy());
    }
}

// The transfer itself: a page that answers, even with an error status, counts; one that stalls
// fails once the fetch's time-out has run out, however much of it came.
TEST_F(WizardFixture, TheCheckFetchEndsAtItsTimeOut) {
    using Fetch = ZorDCFWNetworkCheckFetch;
    EXPECT_TRUE(ZorDCFWMainWindowController::fetchUpdateCheckPage(Fetch{server_->baseURL() + "/soft/pv20/check/index.html", 5, {}, {}}));
    EXPECT_TRUE(ZorDCFWMainWindowController::fetchUpdateCheckPage(Fetch{server_->baseURL() + "/no-such-page", 5, {}, {}}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ZorDCFWMainWindowController::fetchUpdateCheckPage(
        Fetch{server_->baseURL() + "/stall-after-header?length=4000&sent=10", 1, {}, {}}));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::seconds(10)) << "the fetch's own time-out ends it, not the server";
}

// An application asked to end during the check does not wait out the fetch's minute, nor leave the
// fetch behind: the fetch has ended when the check answers, a moment after the request, so nothing
// of it is still at work in the transfer library while the process cleans up.
TEST_F(WizardFixture, AnEndingApplicationStopsTheChecksFetchBeforeTheCheckAnswers) {
    openWizard();
    struct Fetching {
        std::atomic<bool> started{false}, ended{false};
    };
    auto fetching = std::make_shared<Fetching>();
    const std::string stalling = server_->baseURL() + "/stall-after-header?length=4000&sent=10";
    auto previous = ZorDCFWMainWindowController::setNetworkCheckFetcher([fetching, stalling](const ZorDCFWNetworkCheckFetch& f) {
        ZorDCFWNetworkCheckFetch stalled = f;
        stalled.address = stalling;
        fetching->started = true;
        const bool ok = ZorDCFWMainWindowController::fetchUpdateCheckPage(stalled);
        fetching->ended = true;
        return ok;
    });
    auto& app = ui::Application::shared();
    auto session = app.beginModalSession(wizard_->window());
    // The end is asked for once the fetch is under way (as SIGTERM would ask for it).
    auto asker = core::Timer::withCallback(std::chrono::milliseconds(10), true, [&](core::Timer&) {
        if (fetching->started && !app.terminationRequested()) app.requestTermination();
    });
    core::RunLoop::current().addTimer(asker, core::kCommonModes);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(wizard_->isNetworkConnectedWithModalSession(session));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(fetching->ended) << "the fetch is still at work";
    EXPECT_LT(took, std::chrono::seconds(2));
    asker->invalidate();
    app.endModalSession(session);
    ZorDCFWMainWindowController::setNetworkCheckFetcher(std::move(previous));
}

TEST_F(WizardFixture, TwoLensesAskToRetryAndLeaveNoDevices) {
    camsim::CameraConfig c = wizardCamera();
    c.deviceProductIds = {kBodyId, kLensId, "ZORL0457_SIMLENS_00000110_0045"};
    attach(c);
    openWizard();
    clickNext();
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_FIRMUP_PLURAL_LENS"));
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::RetryCancel);
    EXPECT_TRUE(wizard_->deviceInfoArray().empty());
    EXPECT_TRUE(exchanges().empty());
}

// A camera that reads no body, lens or flash has not been read: that is a failure of the camera's
// communication, never a camera whose devices are all up to date.
TEST_F(WizardFixture, ACameraThatListsNoDeviceIsACommunicationFailure) {
    struct Case {
        const char* name;
        std::vector<std::string> productIds;
    };
    const std::vector<Case> cases = {
        {"no entry at all", {}},
        {"entries of no known kind", {"ZORX0100_SIMBODY_00000100_1234", "ZO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camsim::CameraConfig config = wizardCamera();
        config.deviceProductIds = c.productIds;
        auto sim = attach(config);
        openWizard();
        const std::size_t before = alerts_->shown().size();
        clickNext();
        ASSERT_EQ(alerts_->shown().size(), before + 1) << ::testing::PrintToString(alerts_->texts());
        const ZorDCFWAlertRequest& alert = alerts_->shown().back();
        EXPECT_EQ(alert.kind, ZorDCFWAlertRequest::Kind::Message);
        EXPECT_EQ(alert.message.substr(0, 20), localized("IDFS_ERR_CAMERA_COMMUNICATION").substr(0, 20)) << alert.message;
        EXPECT_TRUE(std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard_->currentPage()));
        EXPECT_TRUE(wizard_->deviceInfoArray().empty());
        // Nothing was asked of the update server on the camera's behalf.
        EXPECT_TRUE(exchanges().empty());
        EXPECT_FALSE(sim->operations().empty());
        wizard_.reset();
        core::drainOutermostPool();
    }
}

TEST_F(WizardFixture, ReopeningWithAStoredAnswerSendsNothing) {
    attach(wizardCamera());
    openWizard();
    clickNext();
    ASSERT_TRUE(std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(wizard_->currentPage()));
    const auto devices = wizard_->deviceInfoArray();
    const std::size_t posts = exchanges().size();
    ASSERT_GE(posts, 1u);
    // As the licence or language page's way back does: a new list page over the stored state.
    ASSERT_TRUE(wizard_->goToPage(core::make<ZorDCFWUpPageSelectProgram>()));
    EXPECT_EQ(exchanges().size(), posts);
    EXPECT_EQ(wizard_->deviceInfoArray(), devices);
    EXPECT_EQ(std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(wizard_->currentPage())->pageType(),
              ZorDCFWPageType::Firmware);
}

}  // namespace
}  // namespace wizardtest

namespace wizardtest {
namespace {

// A supported camera in PTP mode whose device list fails once the detection asks whether it must
// be switched: it stays in PTP mode, where nothing can read it.
class UnswitchablePtpCamera final : public ZorDCStillImageService {
public:
    class Device final : public ZorDCStillImageDevice {
    public:
        std::optional<std::uint16_t> vendorId() const override { return zorcam::kVendorId; }
        std::optional<std::uint16_t> productId() const override {
            return std::uint16_t(ZorDCFWProductLists::build().supportedPTP.front());
        }
        std::unique_ptr<ZorDCPtpTransport> open() override { return nullptr; }
    };
    std::int32_t deviceList(std::vector<std::shared_ptr<ZorDCStillImageDevice>>& out) override {
        if (++calls_ > 2) return 9;
        out = {std::make_shared<Device>()};
        return 0;
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> usbDevices() override {
        return {{zorcam::kVendorId, std::uint16_t(ZorDCFWProductLists::build().supportedPTP.front())}};
    }

private:
    int calls_ = 0;
};

TEST_F(WizardFixture, ACameraLeftInPtpModeIsReportedNotPassedOverInSilence) {
    auto previous = ZorDCFWMainWindowController::setStillImageService(std::make_shared<UnswitchablePtpCamera>());
    openWizard();
    clickNext();
    ZorDCFWMainWindowController::setStillImageService(previous);
    ASSERT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_CAMERA_COMMUNICATION"));
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::Message);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard_->currentPage()));
}

}  // namespace
}  // namespace wizardtest
