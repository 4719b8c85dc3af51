// The camera detection as a user meets it behind the opening page's Next: the cameras the two
// handlers find decide which alert shows, whether Retry is offered and whether the list opens.
// The helper side is the real helper in front of the simulated camera; the image-capture side is a
// still-image service of the test's own.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ScriptedStillImage.h"
#include "WizardFixture.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCFWUpdater/ZorDCComPTPHandler.h"
#include "ZorDCFWUpdater/ZorDCFWProductLists.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"

namespace wizardtest {
namespace {

using stillimagetest::ScriptedCamera;
using stillimagetest::ScriptedService;

class WizardDetection : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        previousService_ = ZorDCFWMainWindowController::setStillImageService(bus_);
    }
    void TearDown() override {
        WizardFixture::TearDown();
        ZorDCFWMainWindowController::setStillImageService(previousService_);
        if (previousLaunch_)
            ZorDCFWMainWindowController::setQivLaunchOptions(*previousLaunch_);
    }
    // The helper cannot be started: its program is not where the updater looks for it.
    void withoutHelper() { withHelperFolder(folder_ + "/no-helpers-here"); }
    // The updater looks for its helper in `folder`.
    void withHelperFolder(const std::string& folder) {
        ZorDCComQivLaunchOptions options;
        options.machine = "x86_64";
        options.helperFolder = folder;
        const auto previous = ZorDCFWMainWindowController::setQivLaunchOptions(options);
        if (!previousLaunch_) previousLaunch_ = previous;
    }
    // The queue puts back the presenter it found, so the old one goes before the new one comes.
    void newAlertQueue() {
        alerts_.reset();
        alerts_ = std::make_unique<AlertQueue>();
    }
    bool onOpeningPage() const {
        return std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard_->currentPage()) != nullptr;
    }
    bool onListPage() const {
        return std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(wizard_->currentPage()) !=
               nullptr;
    }
    static std::uint16_t id(std::uint32_t v) { return std::uint16_t(v); }

    // The cameras plugged in on the image-capture side (none to begin with).
    std::shared_ptr<ScriptedCamera> plug(std::uint16_t productId) {
        auto camera = std::make_shared<ScriptedCamera>(zorcam::kVendorId, productId);
        bus_->devices.push_back(camera);
        bus_->tree.emplace_back(zorcam::kVendorId, productId);
        return camera;
    }
    void unplugAll() {
        bus_->devices.clear();
        bus_->tree.clear();
    }

    std::shared_ptr<ScriptedService> bus_ = std::make_shared<ScriptedService>();
    std::shared_ptr<ZorDCStillImageService> previousService_;
    std::optional<ZorDCComQivLaunchOptions> previousLaunch_;
};

TEST_F(WizardDetection, AnotherModelOfTheMakerIsRefusedWithoutRetry) {
    for (const char* side : {"helper", "image capture"}) {
        SCOPED_TRACE(side);
        newAlertQueue();
        unplugAll();
        camsim::CameraConfig other = wizardCamera();
        other.productId = id(ZorDCFWProductLists::build().otherHelper.front());
        if (std::string(side) == "helper")
            attach(other);
        else {
            device_->set(nullptr);
            plug(id(ZorDCFWProductLists::build().otherPTP.front()));
        }
        alerts_->push({true, {}});  // a Retry, were one offered, would only come round again
        openWizard();
        clickNext();
        ASSERT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_DIFFERENT_CAMERA"));
        EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::Message);
        EXPECT_TRUE(onOpeningPage());
        EXPECT_TRUE(wizard_->deviceInfoArray().empty());
        EXPECT_TRUE(exchanges().empty());
    }
}

// One supported camera through the helper and one in PTP mode: the user is asked to leave one.
TEST_F(WizardDetection, TwoSupportedCamerasAskToRetryAndRetryReadsTheOneLeft) {
    for (bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "Retry" : "Cancel");
        newAlertQueue();
        unplugAll();
        attach(wizardCamera());
        auto ptp = plug(id(ZorDCFWProductLists::build().supportedPTP.front()));
        alerts_->push({retry, [this] { unplugAll(); }});
        openWizard();
        clickNext();
        ASSERT_GE(alerts_->shown().size(), 1u);
        EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_FIRMUP_PLURAL_CAM"));
        EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::RetryCancel);
        EXPECT_TRUE(ptp->commands.empty())
            << "neither camera is switched or read while both are there";
        if (retry) {
            EXPECT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
            EXPECT_TRUE(onListPage());
            EXPECT_EQ(wizard_->deviceInfoArray().size(), 3u);
        } else {
            EXPECT_EQ(alerts_->shown().size(), 1u);
            EXPECT_TRUE(onOpeningPage());
            EXPECT_TRUE(wizard_->deviceInfoArray().empty());
        }
    }
}

// The image-capture side fails to list its devices: the wizard's error alert with that status,
// and no retry.
TEST_F(WizardDetection, AScanThatFailsShowsTheErrorWithItsCode) {
    bus_->status = 0x4201D;
    alerts_->push({true, {}});
    openWizard();
    clickNext();
    ASSERT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown()[0].message,
              "Communication with the camera failed (code 0x0004201D).\nCheck the connection and "
              "start again.");
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::Message);
    EXPECT_TRUE(onOpeningPage());
    EXPECT_TRUE(wizard_->deviceInfoArray().empty());
}

// Without a session bus the helper can be neither started nor reached: that is a missing camera
// link, not a missing camera, and standard error names the bus. Once the bus is there, Next finds
// the camera.
TEST_F(WizardDetection, WithoutASessionBusTheCameraLinkIsMissingNotTheCamera) {
    attach(wizardCamera());
    const std::string nowhere = "unix:path=" + folder_ + "/no-bus";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
    openWizard();
    ::testing::internal::CaptureStderr();
    clickNext();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown()[0].message,
              "Communication with the camera failed (code 0xFFFFFFFF).\nCheck the connection and "
              "start again.");
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::Message);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(nowhere), std::string::npos) << said;
    EXPECT_TRUE(onOpeningPage());

    ::setenv("DBUS_SESSION_BUS_ADDRESS", WizardFixture::bus_.address().c_str(), 1);
    clickNext();
    EXPECT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_TRUE(onListPage());
}

// However the helper fails to come up, the user sees that no camera was found, and standard error
// says which program failed and how, in one line.
TEST_F(WizardDetection, AHelperThatCannotStartFindsNoCameraAndStandardErrorSaysWhy) {
    struct Case {
        const char* what;
        std::optional<std::string> program;  // none: there is no file
        std::filesystem::perms mode;
        const char* said;
    };
    const Case cases[] = {
        {"missing", std::nullopt, {}, "cannot be started: No such file or directory"},
        {"not executable", "#!/bin/sh\nexit 0\n", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
         "cannot be started: Permission denied"},
        {"damaged", std::string("\x7f" "ELF\x02\x01\x01 and then nothing a kernel could load"),
         std::filesystem::perms::owner_all, "cannot be started: Exec format error"},
        {"exiting at once", "#!/bin/sh\nexit 3\n", std::filesystem::perms::owner_all,
         "exited with status 3 before it could be reached"},
        {"crashing at once", "#!/bin/sh\nkill -SEGV $$\n", std::filesystem::perms::owner_all,
         "was ended by signal 11 (Segmentation fault) before it could be reached"},
    };
    attach(wizardCamera());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newAlertQueue();
        const std::string folder = folder_ + "/helpers-" + std::to_string(&c - cases);
        std::filesystem::create_directories(folder);
        const std::string helper = folder + "/Vsk64";
        if (c.program) {
            std::ofstream(helper) << *c.program;
            std::filesystem::permissions(helper, c.mode);
        }
        withHelperFolder(folder);
        openWizard();
        ::testing::internal::CaptureStderr();
        clickNext();
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_DETECT_CAMERA"));
        EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::RetryCancel);
        EXPECT_TRUE(onOpeningPage());
        EXPECT_EQ(said, "zordc-fwupdater: the camera helper " + helper + " " + c.said + "\n");
    }
}

// A helper that cannot be started finds no camera and reports no error: the camera plugged in as a
// disk is not seen, one in PTP mode still is.
TEST_F(WizardDetection, WithoutAHelperOnlyTheImageCaptureSideFindsACamera) {
    withoutHelper();
    attach(wizardCamera());
    openWizard();
    clickNext();
    ASSERT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_DETECT_CAMERA"));
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::RetryCancel);
    EXPECT_TRUE(onOpeningPage());

    auto ptp = plug(id(ZorDCFWProductLists::build().supportedPTP.front()));
    newAlertQueue();
    openWizard();
    clickNext();
    for (const auto& shown : alerts_->shown())
        EXPECT_NE(shown.message, localized("IDFS_ERR_DETECT_CAMERA"));
    EXPECT_TRUE(std::any_of(ptp->commands.begin(), ptp->commands.end(), [](const auto& c) {
        return c.code == dev::ptp::operation::kChangeConnection;
    })) << "the camera found in PTP mode is told to switch";
    EXPECT_FALSE(onListPage()) << "without a helper the switched camera cannot be read";
}

}  // namespace
}  // namespace wizardtest
