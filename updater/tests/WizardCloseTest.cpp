// The window manager's close of the wizard while and after the camera gets the data: it waits for
// the transfer, and the complete page tells the user not to switch the camera off before the
// window goes, unless the user goes on meanwhile. Its close of an alert is the alert's Cancel.

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "WizardUpdate.h"
#include "ZorDCComLib/testkit/WatchedCamera.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "ui/Window.h"

namespace wizardtest {
namespace {

using update_server::Scenario;

// Runs the wizard's loop until done() or `seconds` have passed; answers done().
bool runUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        ui::Application::shared().runOnce(core::RunLoopMode::Default, core::now() + std::chrono::milliseconds(10));
    return done();
}

TEST_F(WizardUpdate, TheWindowManagersCloseDuringTheTransferWaitsForItAndShowsTheCompletePageFirst) {
    auto sim = std::make_shared<camsim::CameraSim>(updatableCamera());
    auto watched = std::make_shared<camtest::WatchedCamera>(sim);
    device_->set(watched);
    std::atomic<bool> transferring{false};
    watched->watch([&](const camsim::CameraSim& camera) {
        if (camera.chunks().size() >= 2) transferring = true;
    });
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    auto window = wizard_->window();
    auto& app = ui::Application::shared();
    // Asked from inside the transfer's session, where the window manager's close arrives.
    bool asked = false, visibleAfterwards = false;
    auto closer = core::Timer::withCallback(std::chrono::milliseconds(5), true, [&](core::Timer& t) {
        if (!transferring || !app.modalWindow()) return;
        app.windowCloseRequested(*window);
        asked = true;
        visibleAfterwards = window->isVisible();
        t.invalidate();
    });
    core::RunLoop::current().addTimer(closer, core::RunLoopMode::ModalPanel);

    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    closer->invalidate();
    watched->watch(nullptr);
    ASSERT_TRUE(asked) << "the transfer ended before the close could be asked for";
    EXPECT_TRUE(visibleAfterwards);
    EXPECT_TRUE(sim->installed()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
    // The close came after the transfer, and found the complete page shown in its place.
    ASSERT_TRUE(page<ZorDCFWUpPageComplete>());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(runUntil([&] { return !window->isVisible(); }, 1.0)) << "the notice went too soon";
    // The window goes once the notice has stood.
    EXPECT_TRUE(runUntil([&] { return !window->isVisible(); }, ZorDCFWMainWindowController::kClosingNoticeSeconds + 2));
    wizard_.reset();
    core::drainOutermostPool();
}

TEST_F(WizardUpdate, ASecondCloseDuringTheNoticeClosesAtOnceAndOnOtherPagesNothingIsShownFirst) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    auto window = wizard_->window();
    auto& app = ui::Application::shared();
    // On the update list the close goes ahead.
    EXPECT_TRUE(wizard_->windowShouldClose(*window));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
    app.windowCloseRequested(*window);
    ASSERT_TRUE(page<ZorDCFWUpPageComplete>());
    EXPECT_TRUE(window->isVisible());
    app.windowCloseRequested(*window);
    EXPECT_FALSE(window->isVisible());
    wizard_.reset();
    core::drainOutermostPool();
}

TEST_F(WizardUpdate, UpdateAnotherDeviceDuringTheNoticeKeepsTheWindowOnTheOpeningPage) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
    auto window = wizard_->window();
    ui::Application::shared().windowCloseRequested(*window);
    auto complete = page<ZorDCFWUpPageComplete>();
    ASSERT_TRUE(complete);
    clickView(complete->updateOtherDeviceButton());
    expectStartedOver();
    EXPECT_FALSE(runUntil([&] { return !window->isVisible(); }, ZorDCFWMainWindowController::kClosingNoticeSeconds + 1))
        << "the close the user went on from took the window all the same";
    EXPECT_TRUE(page<ZorDCFWUpPageOpening>());
    wizard_.reset();
    core::drainOutermostPool();
}

// The window manager's close of an alert (its title-bar button, Alt+F4) is the alert's Cancel and
// nothing more: the wizard, and with it the application, goes on.
TEST_F(WizardUpdate, TheWindowManagersCloseOfTheRetryAlertCancelsItAndKeepsTheWizard) {
    attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    server_->setScenario(Scenario::CheckPageDown);
    auto window = wizard_->window();
    auto& app = ui::Application::shared();
    std::vector<ZorDCFWAlertRequest> shown;
    bool closeAsked = false;
    std::shared_ptr<core::Timer> closer;
    // The real alert, closed from inside its modal loop, where the window manager's close arrives.
    auto previous = ZorDCFWAlert::setPresenter([&](const ZorDCFWAlertRequest& request) {
        shown.push_back(request);
        closer = core::Timer::withCallback(std::chrono::milliseconds(5), true, [&](core::Timer& t) {
            ui::Window* alert = app.modalWindow();
            if (!alert || !alert->isVisible()) return;
            t.invalidate();
            app.windowCloseRequested(*alert);
            closeAsked = true;
        });
        core::RunLoop::current().addTimer(closer, core::RunLoopMode::ModalPanel);
        return ZorDCFWAlert::showDialog(request);
    });
    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    ZorDCFWAlert::setPresenter(previous);
    if (closer) closer->invalidate();
    ASSERT_TRUE(closeAsked);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZorDCFWAlertRequest::Kind::RetryCancel);
    EXPECT_FALSE(app.modalWindow());
    EXPECT_TRUE(page<ZorDCFWUpPageLicense>());
    EXPECT_FALSE(runUntil([&] { return !window->isVisible(); }, 0.5)) << "the close went on to the wizard";
    EXPECT_FALSE(app.hasPendingWindowCloses());
    wizard_.reset();
    core::drainOutermostPool();
}

}  // namespace
}  // namespace wizardtest
