// A name server that never answers, met by the real wizard under the application's own delegate
// (headless, the helper on a private bus in front of a simulated camera, the local update server).
// Every transfer goes through an HTTP proxy known by name, as behind a company's proxy; the name
// server answers for it until the moment under test, and from then on never: during the network
// check's fetch, during the server exchange, during the download. Whatever the user does there is
// done as promised, with the lookup still held: the window's close and SIGTERM end the application
// within two seconds, a second launch is answered within two seconds, Cancel ends the download
// within half a second, and an exchange left alone gives up with its alert within its own bound.
//
// Those bounds are the product's, held on the real clock: what they cover is done in a few turns
// of the loop, with no wait of its own that a loaded machine would stretch towards them. A step
// that waits for the lookup instead waits until the test lets the lookup go, far later.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "WizardUpdate.h"
#include "XKNet/XKNet.h"
#include "XKNet/XKNetXMLRequest.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "ipc/Connection.h"
#include "net/ProxyPreferences.h"
#include "net/testkit/SilentNameServer.h"
#include "ui/Window.h"

namespace silentnametest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using net::testkit::LookupWatchdog;
using net::testkit::SilentNameServer;
using update_server::Scenario;

// The promises.
constexpr auto kEndsWithin = 2s;        // the window's close, SIGTERM
constexpr auto kAnsweredWithin = 2s;    // a second launch
constexpr auto kCancelledWithin = 500ms;  // Cancel of the download
// How long the test waits for what it waits for before it gives up on it: far above what a loaded
// machine needs, far below a lookup that is never answered.
constexpr auto kGiveUp = 30s;
constexpr const char* kProxyName = "proxy.test";

enum class Moment { NetworkCheck, Exchange, Download };
enum class Interruption { WindowClose, Termination, SecondLaunch, Cancel };

struct Cell {
    const char* name;
    Moment moment;
    Interruption interruption;
};

void PrintTo(const Cell& c, std::ostream* out) { *out << c.name; }

// Runs `tick` every few milliseconds in every mode, so also inside the steps' modal sessions, until
// it answers false.
class Ticker {
public:
    explicit Ticker(std::function<bool()> tick) {
        timer_ = core::Timer::withCallback(5ms, true, [tick = std::move(tick)](core::Timer& t) {
            if (!tick()) t.invalidate();
        });
        core::RunLoop::current().addTimer(timer_, core::kCommonModes);
    }
    ~Ticker() { timer_->invalidate(); }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    std::shared_ptr<core::Timer> timer_;
};

// A second launch's request to the running updater, as the program sends it, from a thread and a
// connection of its own; it notes how long the answer took.
class SecondLaunch {
public:
    ~SecondLaunch() {
        if (thread_.joinable()) thread_.join();
    }
    void start(const std::string& address) {
        thread_ = std::thread([this, address] {
            const auto begun = Clock::now();
            auto connection = ipc::Connection::withAddress(address);
            ipc::Status status = connection ? ZorDCFWUpdaterInstance::raiseRunning(**connection, {})
                                            : ipc::Status(connection.error());
            std::lock_guard lock(mutex_);
            took_ = Clock::now() - begun;
            status_ = std::move(status);
        });
    }
    bool done() const {
        std::lock_guard lock(mutex_);
        return status_.has_value();
    }
    std::optional<ipc::Status> status() {
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        return status_;
    }
    Clock::duration took() {
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        return took_;
    }

private:
    std::thread thread_;
    mutable std::mutex mutex_;
    std::optional<ipc::Status> status_;
    Clock::duration took_{};
};

class SilentNameServerWizard : public wizardtest::WizardUpdate, public ::testing::WithParamInterface<Cell> {
protected:
    void SetUp() override {
        WizardUpdate::SetUp();
        if (HasFatalFailure()) return;
        names_ = std::make_unique<SilentNameServer>(std::vector<std::string>{}, std::vector<std::string>{kProxyName});
        // The local update server serves as the proxy as well.
        net::setProxyPreferenceReader([port = server_->port()] {
            net::ProxyPreferences p;
            p.useHTTPProxy = core::Value(true);
            p.httpProxyHost = core::Value(std::string(kProxyName) + ":" + std::to_string(port));
            return p;
        });
        // The network check as it is, except that it can hand the moment over to the silent name
        // server once it is done.
        previousFetcher_ = ZorDCFWMainWindowController::setNetworkCheckFetcher([this](const ZorDCFWNetworkCheckFetch& f) {
            ++fetchesBegun_;
            const bool reached = ZorDCFWMainWindowController::fetchUpdateCheckPage(f);
            if (fetchesReturned_ + 1 == silenceAfterCheck_) names_->silence(kProxyName);
            ++fetchesReturned_;
            return reached;
        });
        // The single-instance service, served from the run loop as the program serves it.
        auto bus = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(bus);
        instanceBus_ = std::move(*bus);
        instance_ = ZorDCFWUpdaterInstance::acquire(*instanceBus_, [this](const std::string& startupId) {
            ++raised_;
            ui::Application::shared().activate(startupId);
        });
        ASSERT_TRUE(instance_);
        instanceBus_->attach(core::RunLoop::current());
        // SIGTERM reaches the application as it reaches the program: through the main loop.
        ui::Application::handleTerminationSignals();
    }

    void TearDown() override {
        ticker_.reset();
        wizard_.reset();
        app_.reset();
        core::drainOutermostPool();
        instance_.reset();
        instanceBus_.reset();
        ZorDCFWMainWindowController::setNetworkCheckFetcher(previousFetcher_);
        net::setProxyPreferenceReader(nullptr);
        // The lookups left behind give up once the application has gone.
        names_.reset();
        WizardUpdate::TearDown();
    }

    // The application starts as the program starts it: its delegate opens the wizard.
    void launch(Scenario scenario) {
        server_->setScenario(scenario);
        app_ = core::make<ZorDCFWUpdaterAppController>();
        ASSERT_TRUE(app_);
        ui::Application::shared().setDelegate(app_);
        app_->applicationDidFinishLaunching();
        wizard_ = app_->mainWindowController();
        ASSERT_TRUE(wizard_ && wizard_->window());
        window_ = wizard_->window();
        watcher_ = core::make<core::Object>();
        core::NotificationCenter::defaultCenter().addObserver(
            watcher_.get(), ui::kWindowWillCloseNotification, [this](const core::Notification& n) {
                if (n.sender.get() != window_.get() || closedAt_) return;
                closedAt_ = Clock::now();
                fetchesOutAtClose_ = fetchesBegun_ - fetchesReturned_;
            });
        core::NotificationCenter::defaultCenter().addObserver(
            watcher_.get(), XKNetDownloadTerminateNotification, [this](const core::Notification&) {
                if (interruptedAt_ && !transferEndedAt_) transferEndedAt_ = Clock::now();
            });
    }

    void toLicence() {
        ASSERT_NO_FATAL_FAILURE(clickNext());
        ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(alerts_->texts());
        ASSERT_NO_FATAL_FAILURE(clickRow(0));
        alerts_->push({true, {}});  // the confirmation: Yes
        ASSERT_NO_FATAL_FAILURE(clickView(page<ZorDCFWUpPageSelectProgram>()->updateButton()));
        ASSERT_TRUE(page<ZorDCFWUpPageLicense>()) << ::testing::PrintToString(alerts_->texts());
    }

    void interrupt(Interruption i) {
        auto& app = ui::Application::shared();
        interruptedAt_ = Clock::now();
        switch (i) {
            case Interruption::WindowClose: app.windowCloseRequested(*window_); break;
            case Interruption::Termination: ::raise(SIGTERM); break;
            case Interruption::SecondLaunch: secondLaunch_.start(bus_.address()); break;
            case Interruption::Cancel: {
                ui::Window* w = app.modalWindow();
                auto dialog = w ? std::dynamic_pointer_cast<XKProgress2DlgController>(w->delegate()) : nullptr;
                if (dialog) dialog->doCancel();
                else ADD_FAILURE() << "no progress dialog stood to cancel";
                break;
            }
        }
    }

    // Once the silent name has been asked for `lookups` times while a step's dialog runs, the
    // interruption; a second launch once answered is followed by the window's close.
    void interruptAtTheLookup(Interruption i, std::size_t lookups = 1) {
        ticker_ = std::make_unique<Ticker>([this, i, lookups] {
            auto& app = ui::Application::shared();
            if (!interruptedAt_) {
                if (names_->lookupsBegun() < lookups || !app.modalWindow()) return true;
                interrupt(i);
                return i == Interruption::SecondLaunch;
            }
            if (!secondLaunch_.done()) return true;
            afterTheAnswerAt_ = Clock::now();
            app.windowCloseRequested(*window_);
            return false;
        });
    }

    std::unique_ptr<SilentNameServer> names_;
    std::atomic<int> fetchesBegun_{0};
    std::atomic<int> fetchesReturned_{0};
    std::optional<int> fetchesOutAtClose_;
    std::atomic<int> silenceAfterCheck_{0};
    ZorDCFWNetworkCheckFetcher previousFetcher_;
    std::unique_ptr<ipc::Connection> instanceBus_;
    std::unique_ptr<ZorDCFWUpdaterInstance> instance_;
    std::shared_ptr<ZorDCFWUpdaterAppController> app_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<core::Object> watcher_;
    std::unique_ptr<Ticker> ticker_;
    SecondLaunch secondLaunch_;
    int raised_ = 0;
    std::optional<Clock::time_point> interruptedAt_, afterTheAnswerAt_, closedAt_, transferEndedAt_;
};

TEST_P(SilentNameServerWizard, WhatTheUserDoesIsDoneAsPromisedWithTheLookupStillHeld) {
    const Cell& c = GetParam();
    auto camera = attach(wizardtest::updatableCamera());
    ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
    if (c.moment == Moment::Download) {
        ASSERT_NO_FATAL_FAILURE(toLicence());
    }
    // From the step on: a step that waits for a lookup (before the moment too: the end of an
    // attempt) is let go after this, late.
    LookupWatchdog watchdog(*names_, 2 * kGiveUp);
    switch (c.moment) {
        case Moment::NetworkCheck:
            names_->silence(kProxyName);
            interruptAtTheLookup(c.interruption);
            clickNext();
            break;
        case Moment::Exchange:
            silenceAfterCheck_ = 1;
            // A second launch comes as the exchange goes on to its next attempt: the end of the
            // first, by its idle time-out, has not held the loop.
            interruptAtTheLookup(c.interruption, c.interruption == Interruption::SecondLaunch ? 2 : 1);
            clickNext();
            break;
        case Moment::Download:
            silenceAfterCheck_ = 2;
            interruptAtTheLookup(c.interruption);
            clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
            break;
    }
    ASSERT_TRUE(interruptedAt_) << "the silent name was never asked for";
    const auto end = Clock::now() + kGiveUp;
    const auto settled = [&] { return c.interruption == Interruption::Cancel ? !ui::Application::shared().modalWindow() : closedAt_.has_value(); };
    while (!settled() && Clock::now() < end)
        ui::Application::shared().runOnce(core::RunLoopMode::Default, core::now() + 10ms);
    EXPECT_FALSE(watchdog.stop()) << "something waited for the name lookup";
    EXPECT_GE(names_->lookupsHeld(), 1u) << "the lookup was not left behind";
    // The network check's fetch, stopped, came back: no thread of the check is still in the
    // transfer library as the application ends.
    if (closedAt_) {
        EXPECT_EQ(fetchesOutAtClose_, 0);
    }

    switch (c.interruption) {
        case Interruption::WindowClose:
        case Interruption::Termination:
            ASSERT_TRUE(closedAt_) << "the application did not end";
            EXPECT_LT(*closedAt_ - *interruptedAt_, kEndsWithin);
            EXPECT_TRUE(app_->isTerminating());
            break;
        case Interruption::SecondLaunch: {
            const auto status = secondLaunch_.status();
            ASSERT_TRUE(status);
            EXPECT_TRUE(*status) << "the second launch was not answered: " << status->error().message;
            EXPECT_LT(secondLaunch_.took(), kAnsweredWithin);
            EXPECT_EQ(raised_, 1);
            // And the close after it ends the application as promptly.
            ASSERT_TRUE(afterTheAnswerAt_ && closedAt_) << "the application did not end";
            EXPECT_LT(*closedAt_ - *afterTheAnswerAt_, kEndsWithin);
            EXPECT_TRUE(app_->isTerminating());
            break;
        }
        case Interruption::Cancel:
            ASSERT_TRUE(transferEndedAt_) << "the download's transfer did not end";
            EXPECT_LT(*transferEndedAt_ - *interruptedAt_, kCancelledWithin);
            EXPECT_FALSE(closedAt_);
            EXPECT_TRUE(page<ZorDCFWUpPageLicense>()) << "the licence page is not back";
            break;
    }
    // Only the confirmation on the way to the licence was asked; nothing reached the camera.
    EXPECT_EQ(alerts_->shown().size(), c.moment == Moment::Download ? 1u : 0u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_TRUE(camera->objectInfos().empty());
    EXPECT_TRUE(camera->chunks().empty());
    EXPECT_FALSE(camera->installed());
}

INSTANTIATE_TEST_SUITE_P(
    EveryStepThatLooksANameUp, SilentNameServerWizard,
    ::testing::Values(Cell{"NetworkCheck_WindowClose", Moment::NetworkCheck, Interruption::WindowClose},
                      Cell{"NetworkCheck_Termination", Moment::NetworkCheck, Interruption::Termination},
                      Cell{"NetworkCheck_SecondLaunch", Moment::NetworkCheck, Interruption::SecondLaunch},
                      Cell{"Exchange_WindowClose", Moment::Exchange, Interruption::WindowClose},
                      Cell{"Exchange_Termination", Moment::Exchange, Interruption::Termination},
                      Cell{"Exchange_SecondLaunch", Moment::Exchange, Interruption::SecondLaunch},
                      Cell{"Download_Cancel", Moment::Download, Interruption::Cancel},
                      Cell{"Download_WindowClose", Moment::Download, Interruption::WindowClose},
                      Cell{"Download_Termination", Moment::Download, Interruption::Termination},
                      Cell{"Download_SecondLaunch", Moment::Download, Interruption::SecondLaunch}),
    [](const ::testing::TestParamInfo<Cell>& info) { return std::string(info.param.name); });

// Left alone, an exchange whose every lookup goes unanswered gives up after its four attempts,
// each ended by its own idle time-out, and the retry alert comes within the exchange's bound
// (each attempt at most twice its time-out), not after the resolver's own patience four times.
TEST_F(SilentNameServerWizard, TheExchangesAlertComesWithinItsBound) {
    attach(wizardtest::updatableCamera());
    ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
    silenceAfterCheck_ = 1;
    std::optional<Clock::time_point> firstLookup, alertAt;
    Ticker noteTheFirstLookup([&] {
        if (names_->lookupsBegun() == 0) return true;
        firstLookup = Clock::now();
        return false;
    });
    alerts_->push({false, [&] { alertAt = Clock::now(); }});
    Clock::duration bound{};
    for (int seconds : XKNetXMLRequest::kAttemptTimeouts) bound += 2 * std::chrono::seconds(seconds);
    LookupWatchdog watchdog(*names_, std::chrono::duration_cast<std::chrono::milliseconds>(bound) + kGiveUp);
    clickNext();
    EXPECT_FALSE(watchdog.stop()) << "an attempt waited for its name lookup";
    ASSERT_TRUE(firstLookup) << "the silent name was never asked for";
    ASSERT_TRUE(alertAt) << ::testing::PrintToString(alerts_->texts());
    ASSERT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_ERR_INTERNET_COMMUNICATION"));
    EXPECT_LT(*alertAt - *firstLookup, bound);
    EXPECT_EQ(names_->lookupsBegun(), std::size(XKNetXMLRequest::kAttemptTimeouts));
    EXPECT_TRUE(page<ZorDCFWUpPageOpening>());
    EXPECT_TRUE(window_->isVisible());
}

}  // namespace
}  // namespace silentnametest
