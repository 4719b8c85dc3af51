#pragma once
// The wizard against real parts: the helper process on a private bus in front of a simulated
// camera served from this process, the local update server on 127.0.0.1, the headless backend,
// and alerts answered from a queue that records their texts.

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZorDCComLib/testkit/SimulatedCameraServer.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "camsim/CameraSim.h"
#include "ipc/TestBus.h"
#include "net/NetworkInterfaces.h"
#include "update-server/UpdateServer.h"

namespace wizardtest {

// Product identifiers as the camera spells them: maker code 0-2, hardware kind 3, model code 4-7,
// full version 21-24.
inline const std::string kBodyId = "ZORE0123_SIMBODY_00000100_0042";
inline const std::string kLensId = "ZORL0456_SIMLENS_00000110_0043";
inline const std::string kFlashId = "ZORF0789_SIMFLSH_00000101_0044";

camsim::CameraConfig wizardCamera();

// The application's string table, read as an English-speaking user gets it.
void useEnglishStringTable();
// The classes the wizard's descriptions and dialogs name, and the English string table.
void useWizardClassesInEnglish();

// For its life, the application's resources with one interface description gone, as in a damaged
// installation: every other resource is a link to the staged one.
class ResourcesWithout {
public:
    explicit ResourcesWithout(const std::string& description);
    ~ResourcesWithout();
    ResourcesWithout(const ResourcesWithout&) = delete;
    ResourcesWithout& operator=(const ResourcesWithout&) = delete;

private:
    std::filesystem::path root_;
};

// A page linked to the wizard as goToPage links it, for calling its steps without a switch.
template <class P>
std::shared_ptr<P> pageFor(const std::shared_ptr<ZorDCFWMainWindowController>& wizard) {
    auto page = core::make<P>();
    if (page) page->setWizard(wizard);
    return page;
}

// Answers alerts in order from a queue (an empty queue answers Cancel) and records each one.
class AlertQueue {
public:
    struct Answer {
        bool retry = false;
        std::function<void()> before;  // runs when the alert shows (switch a scenario, say)
    };
    AlertQueue();
    ~AlertQueue();
    void push(Answer a) { answers_.push_back(std::move(a)); }
    const std::vector<ZorDCFWAlertRequest>& shown() const { return shown_; }
    std::vector<std::string> texts() const;

private:
    std::deque<Answer> answers_;
    std::vector<ZorDCFWAlertRequest> shown_;
    ZorDCFWAlert::Presenter previous_;
};

class LinkUp : public net::LinkStatus {
public:
    bool hasActiveLink() const override { return true; }
};

class WizardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<camsim::CameraSim> attach(camsim::CameraConfig config, camsim::FaultPlan faults = {});
    // Makes the wizard and loads its window (the opening page opens).
    void openWizard();
    // Clicks at a point of the wizard window and runs the loop until the click has been handled.
    void click(gfx::Point p);
    void clickNext() { click({620, 17}); }
    // Clicks the middle of a view of the wizard window (a button of the page on display).
    void clickView(const std::shared_ptr<ui::View>& view);
    std::vector<update_server::LoggedRequest> exchanges() const;
    static std::string localized(const char* key);

    // The local update server's settings; a fixture may change them before SetUp.
    update_server::Options serverOptions_;

    ipc::TestBus bus_;
    std::string folder_, socket_;
    std::shared_ptr<camtest::SwitchableDevice> device_;
    std::unique_ptr<camtest::SimulatedCameraServer> cameraServer_;
    std::unique_ptr<update_server::Server> server_;
    std::unique_ptr<AlertQueue> alerts_;
    std::shared_ptr<ZorDCFWMainWindowController> wizard_;
    ZorDCFWRequestEnvironment previousEnvironment_;
    std::optional<std::string> previousRuntimeDir_;
};

}  // namespace wizardtest
