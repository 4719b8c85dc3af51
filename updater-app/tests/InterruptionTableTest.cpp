// Every way out, at every step: the real wizard under the application's own delegate (headless, the
// helper process on a private bus in front of a simulated camera, the local update server), brought
// to each page, each dialog of a step and each kind of alert the steps table lists, and interrupted
// there by the window manager's close of the main window, its close of the dialog, Escape, the
// request to end that SIGTERM becomes (ui::Application::requestTermination; the signal's own way
// there is QuitFromOutsideTest's) and a second launch of the updater. Each cell says what the user
// is promised: whether the application ends and when, where the wizard stands, and what the
// camera got (nothing after a cancel; a transfer that began is finished and installed, unless the
// application was told to end).
//
// A step added to the wizard's table, or a kind of alert added to a step, does not compile here
// until the table below has its rows.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "WizardUpdate.h"
#include "ZorDCComLib/testkit/WatchedCamera.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "dev/PtpCodes.h"
#include "ipc/Connection.h"
#include "ui/Window.h"

namespace interruptiontest {
namespace {

using namespace std::chrono_literals;
using update_server::Scenario;
using wizardtest::kFileSize;

// The bound of every wait for an event here: far above what the slowest machine takes, so that it
// only turns a run that would never get there into a failure.
constexpr auto kEventBound = 60s;

// ---- the table ------------------------------------------------------------------------------

enum class Moment {
    OpeningPage,
    CameraSearch,        // the detection's dialog, while the helper reads the camera
    ServerNetworkCheck,  // the network check before the server exchange
    ServerExchange,
    UpdateList,
    NoCameraAlert,       // a question of the detection: retry or cancel
    ServerErrorAlert,    // the server's error answer: OK alone
    Confirmation,        // the licence's question: start the update now?
    LicencePage,
    UpdateNetworkCheck,  // the network check before the download
    Download,
    Transfer,
    InstallPoll,         // the camera checks the data; its status is asked until it is ready
    NoNetworkAlert,      // the updating page's question: retry or cancel
    CameraFailureAlert,  // the camera went away during the transfer: OK alone
    CompletePage,
    CompleteNotice,      // the complete page standing before a close asked for during the transfer
    LanguagePage,
    AlreadyAddedAlert,   // the language page's message: OK alone
};

enum class Interruption { MainWindowClose, DialogClose, Escape, Termination, SecondLaunch };
constexpr std::size_t kInterruptions = 5;
constexpr const char* kInterruptionNames[kInterruptions] = {"MainWindowClose", "DialogClose", "Escape", "Termination",
                                                            "SecondLaunch"};

enum class Ends {
    No,              // the wizard goes on
    AtOnce,          // once the interrupted step has wound down
    AfterTheNotice,  // the complete page first tells the user not to switch the camera off
};
enum class Page { Opening, List, Licence, Updating, Complete, Language };
enum class Camera {
    Untouched,     // nothing of the update reached it
    Installed,     // the whole image arrived and the camera was told to install it
    NotInstalled,  // never told to install (what it got of the image is left to it)
};

struct Outcome {
    Ends ends;
    Page page;  // where the wizard stands at the end, or stood when its window closed
    Camera camera;
};

struct Row {
    Moment moment;
    const char* name;
    ZorDCFWStep step;
    // The kind of the alert that stands at this moment; none for a page or a progress dialog.
    std::optional<ZorDCFWAlertKind> alert;
    // A dialog stands at this moment (a progress dialog or an alert).
    bool dialog;
    // By interruption, in the order of Interruption; none only for the dialog's close where no
    // dialog stands.
    std::optional<Outcome> outcomes[kInterruptions];
};

constexpr Outcome ends(Page p, Camera c = Camera::Untouched) { return {Ends::AtOnce, p, c}; }
constexpr Outcome goesOn(Page p, Camera c = Camera::Untouched) { return {Ends::No, p, c}; }
constexpr Outcome endsAfterTheNotice() { return {Ends::AfterTheNotice, Page::Complete, Camera::Installed}; }
constexpr std::nullopt_t kNoDialog = std::nullopt;

using enum Page;
using K = ZorDCFWAlertKind;
using S = ZorDCFWStep;
constexpr Camera kInstalled = Camera::Installed;
constexpr Camera kNotInstalled = Camera::NotInstalled;

// A page: the window's close and SIGTERM end the application, Escape presses the page's own
// Cancel (the licence's Disagree, the language page's Cancel) and does nothing on the others, and
// a second launch raises the window and leaves the wizard where it is. A step that can be
// cancelled (the network checks, the exchange, the download) is cancelled at once by the window's
// close, which then ends the application; its dialog's close and Escape press its shown Cancel
// (the download's; the others show none). A step that cannot be (the camera search, the transfer,
// the installation) runs to its end first. An alert's close and Escape answer it as its Cancel
// (No) would, or press OK where OK is its one button; the window's close does the same at once
// and then ends the application. A second launch is answered from wherever the wizard waits.
constexpr Row kTable[] = {
    // clang-format off
    {Moment::OpeningPage, "OpeningPage", S::Opening, std::nullopt, false,
     {ends(Opening), kNoDialog, goesOn(Opening), ends(Opening), goesOn(Opening)}},
    {Moment::CameraSearch, "CameraSearch", S::SelectProgram, std::nullopt, true,
     {ends(Opening), goesOn(List), goesOn(List), ends(Opening), goesOn(List)}},
    {Moment::ServerNetworkCheck, "ServerNetworkCheck", S::SelectProgram, std::nullopt, true,
     {ends(Opening), goesOn(List), goesOn(List), ends(Opening), goesOn(List)}},
    {Moment::ServerExchange, "ServerExchange", S::SelectProgram, std::nullopt, true,
     {ends(Opening), goesOn(List), goesOn(List), ends(Opening), goesOn(List)}},
    {Moment::UpdateList, "UpdateList", S::SelectProgram, std::nullopt, false,
     {ends(List), kNoDialog, goesOn(List), ends(List), goesOn(List)}},
    {Moment::NoCameraAlert, "NoCameraAlert", S::SelectProgram, K::RetryCancel, true,
     {ends(Opening), goesOn(Opening), goesOn(Opening), ends(Opening), goesOn(Opening)}},
    {Moment::ServerErrorAlert, "ServerErrorAlert", S::SelectProgram, K::Message, true,
     {ends(Opening), goesOn(Opening), goesOn(Opening), ends(Opening), goesOn(Opening)}},
    {Moment::Confirmation, "Confirmation", S::License, K::YesNo, true,
     {ends(List), goesOn(List), goesOn(List), ends(List), goesOn(List)}},
    {Moment::LicencePage, "LicencePage", S::License, std::nullopt, false,
     {ends(Licence), kNoDialog, goesOn(List), ends(Licence), goesOn(Licence)}},
    {Moment::UpdateNetworkCheck, "UpdateNetworkCheck", S::Updating, std::nullopt, true,
     {ends(Licence), goesOn(Updating, kInstalled), goesOn(Updating, kInstalled), ends(Licence),
      goesOn(Updating, kInstalled)}},
    {Moment::Download, "Download", S::Updating, std::nullopt, true,
     {ends(Licence), goesOn(Licence), goesOn(Licence), ends(Licence), goesOn(Updating, kInstalled)}},
    {Moment::Transfer, "Transfer", S::Updating, std::nullopt, true,
     {endsAfterTheNotice(), goesOn(Updating, kInstalled), goesOn(Updating, kInstalled), ends(Opening, kNotInstalled),
      goesOn(Updating, kInstalled)}},
    {Moment::InstallPoll, "InstallPoll", S::Updating, std::nullopt, true,
     {endsAfterTheNotice(), goesOn(Updating, kInstalled), goesOn(Updating, kInstalled), ends(Opening, kNotInstalled),
      goesOn(Updating, kInstalled)}},
    {Moment::NoNetworkAlert, "NoNetworkAlert", S::Updating, K::RetryCancel, true,
     {ends(Licence), goesOn(Licence), goesOn(Licence), ends(Licence), goesOn(Licence)}},
    {Moment::CameraFailureAlert, "CameraFailureAlert", S::Updating, K::Message, true,
     {ends(Opening, kNotInstalled), goesOn(Opening, kNotInstalled), goesOn(Opening, kNotInstalled),
      ends(Opening, kNotInstalled), goesOn(Opening, kNotInstalled)}},
    {Moment::CompletePage, "CompletePage", S::Complete, std::nullopt, false,
     {ends(Complete, kInstalled), kNoDialog, goesOn(Complete, kInstalled), ends(Complete, kInstalled),
      goesOn(Complete, kInstalled)}},
    // A second close during the notice goes ahead at once.
    {Moment::CompleteNotice, "CompleteNotice", S::Complete, std::nullopt, false,
     {ends(Complete, kInstalled), kNoDialog, endsAfterTheNotice(), ends(Complete, kInstalled), endsAfterTheNotice()}},
    {Moment::LanguagePage, "LanguagePage", S::SelectLang, std::nullopt, false,
     {ends(Language), kNoDialog, goesOn(List), ends(Language), goesOn(Language)}},
    {Moment::AlreadyAddedAlert, "AlreadyAddedAlert", S::SelectLang, K::Message, true,
     {ends(Language), goesOn(Language), goesOn(Language), ends(Language), goesOn(Language)}},
    // clang-format on
};

// Every step of the wizard's table has its moments, and so has every kind of alert a step shows;
// every moment answers every interruption (the dialog's close only where a dialog stands).
consteval bool everyStepAndAlertHasItsRows() {
    for (const ZorDCFWWizardStep& step : ZorDCFWMainWindowController::kSteps) {
        bool page = false;
        for (const Row& r : kTable) page = page || (r.step == step.step && !r.alert);
        if (!page) return false;
        for (const ZorDCFWStepAlert& alert : step.alerts) {
            bool listed = false;
            for (const Row& r : kTable) listed = listed || (r.step == step.step && r.alert == alert.kind);
            if (!listed) return false;
        }
    }
    for (const Row& r : kTable)
        for (std::size_t i = 0; i < kInterruptions; ++i)
            if (!r.outcomes[i] && !(Interruption(i) == Interruption::DialogClose && !r.dialog)) return false;
    return true;
}
static_assert(everyStepAndAlertHasItsRows(),
              "a step of the wizard's table, or a kind of alert one of its rows lists, has no row in the table of "
              "interruptions, or a row leaves an interruption without its outcome");

struct Cell {
    const Row* row;
    Interruption interruption;
};

std::vector<Cell> cells() {
    std::vector<Cell> all;
    for (const Row& r : kTable)
        for (std::size_t i = 0; i < kInterruptions; ++i)
            if (r.outcomes[i]) all.push_back({&r, Interruption(i)});
    return all;
}

void PrintTo(const Cell& c, std::ostream* out) {
    *out << c.row->name << " " << kInterruptionNames[std::size_t(c.interruption)];
}

// ---- the parts of a run ----------------------------------------------------------------------

// A second launch: its request to the running updater, as the program sends it, from a thread of
// its own with a connection of its own.
class SecondLaunch {
public:
    ~SecondLaunch() {
        if (thread_.joinable()) thread_.join();
    }
    void start(const std::string& address) {
        thread_ = std::thread([this, address] { run(address); });
    }
    // From the camera's thread, which holds the camera's answer (and with it the helper, and the
    // updater waiting on the helper) until the launch has its answer.
    void run(const std::string& address) {
        auto connection = ipc::Connection::withAddress(address);
        ipc::Status status = connection ? ZorDCFWUpdaterInstance::raiseRunning(**connection, {})
                                        : ipc::Status(connection.error());
        std::lock_guard lock(mutex_);
        status_ = std::move(status);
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

private:
    std::thread thread_;
    mutable std::mutex mutex_;
    std::optional<ipc::Status> status_;
};

// The network check's fetch held until opened.
struct HeldFetch {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    void letGo() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool hasBegun() {
        std::lock_guard lock(mutex);
        return entered;
    }
};

// Runs `tick` every few milliseconds in every mode until it answers false. The timer runs a copy
// of its callback each time: what `tick` keeps lives elsewhere.
class Ticker {
public:
    explicit Ticker(std::function<bool()> tick) {
        timer_ = core::Timer::withCallback(5ms, true, [tick = std::move(tick)](core::Timer& t) {
            if (!tick()) t.invalidate();
        });
        core::RunLoop::current().addTimer(timer_, core::kCommonModes);
    }
    ~Ticker() { timer_->invalidate(); }

private:
    std::shared_ptr<core::Timer> timer_;
};

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        ui::Application::shared().runOnce(core::RunLoopMode::Default, core::now() + 10ms);
    return done();
}

bool sawOperation(const camsim::CameraSim& camera, std::uint16_t code) {
    for (const auto& op : camera.operations())
        if (op.code == code) return true;
    return false;
}

// ---- the fixture -----------------------------------------------------------------------------

class InterruptionTable : public wizardtest::WizardUpdate, public ::testing::WithParamInterface<Cell> {
protected:
    void SetUp() override {
        WizardUpdate::SetUp();
        if (HasFatalFailure()) return;
        // The running updater's single-instance service, served from the run loop as the program
        // serves it, on a connection of its own.
        auto bus = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(bus);
        instanceBus_ = std::move(*bus);
        instance_ = ZorDCFWUpdaterInstance::acquire(*instanceBus_, [this](const std::string& startupId) {
            ++raised_;
            ui::Application::shared().activate(startupId);
        });
        ASSERT_TRUE(instance_);
        instanceBus_->attach(core::RunLoop::current());
        previousPresenter_ = ZorDCFWAlert::setPresenter([this](const ZorDCFWAlertRequest& r) { return present(r); });
        previousFetcher_ = ZorDCFWMainWindowController::setNetworkCheckFetcher({});
    }

    void TearDown() override {
        if (heldFetch_) heldFetch_->letGo();
        if (watched_) watched_->watch(nullptr);
        ticker_.reset();
        wizard_.reset();
        app_.reset();
        core::drainOutermostPool();
        ZorDCFWMainWindowController::setNetworkCheckFetcher(previousFetcher_);
        ZorDCFWAlert::setPresenter(std::move(previousPresenter_));
        instance_.reset();
        instanceBus_.reset();
        WizardUpdate::TearDown();
    }

    const Row& row() const { return *GetParam().row; }
    Interruption interruption() const { return GetParam().interruption; }
    const Outcome& expected() const { return *row().outcomes[std::size_t(interruption())]; }

    // The camera, watched; `config` changed for the moment when it needs to.
    void attachCamera(camsim::CameraConfig config, camsim::FaultPlan faults = {}) {
        sim_ = std::make_shared<camsim::CameraSim>(std::move(config), std::move(faults));
        watched_ = std::make_shared<camtest::WatchedCamera>(sim_);
        device_->set(watched_);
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
        closeWatcher_ = core::make<core::Object>();
        core::NotificationCenter::defaultCenter().addObserver(
            closeWatcher_.get(), ui::kWindowWillCloseNotification, [this](const core::Notification& n) {
                if (n.sender.get() != window_.get()) return;
                pageAtClose_ = pageNow();
                closedAt_ = std::chrono::steady_clock::now();
            });
    }

    std::optional<Page> pageNow() const {
        auto w = app_ ? app_->mainWindowController() : nullptr;
        if (!w) w = wizard_;
        auto p = w ? w->currentPage() : nullptr;
        if (std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(p)) return Opening;
        if (std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(p)) return List;
        if (std::dynamic_pointer_cast<ZorDCFWUpPageLicense>(p)) return Licence;
        if (std::dynamic_pointer_cast<ZorDCFWUpPageUpdating>(p)) return Updating;
        if (std::dynamic_pointer_cast<ZorDCFWUpPageComplete>(p)) return Complete;
        if (std::dynamic_pointer_cast<ZorDCFWUpPageSelectLang>(p)) return Language;
        return std::nullopt;
    }

    // The interruption itself, as the window manager, the keyboard, the session's end or a second
    // launch bring it.
    void interrupt() {
        auto& app = ui::Application::shared();
        interrupted_ = true;
        switch (interruption()) {
            case Interruption::MainWindowClose: app.windowCloseRequested(*window_); break;
            case Interruption::DialogClose:
                if (ui::Window* dialog = app.modalWindow()) app.windowCloseRequested(*dialog);
                else ADD_FAILURE() << "no dialog stood to close";
                break;
            case Interruption::Escape: {
                ui::Window* key = app.keyWindow() ? app.keyWindow() : window_.get();
                for (auto type : {ui::EventType::KeyDown, ui::EventType::KeyUp})
                    app.postEvent(ui::Event::keyEvent(type, "\x1b", 0, app.currentTime(), key->windowNumber()));
                break;
            }
            case Interruption::Termination: app.requestTermination(); break;
            case Interruption::SecondLaunch: secondLaunch_.start(bus_.address()); break;
        }
    }

    // On a page: the interruption now, and the loop until it has been dealt with (the closes and
    // the request to end act at once).
    void interruptNow() {
        interrupt();
        if (interruption() == Interruption::Escape) {
            EXPECT_TRUE(runUntil([] { return ui::Application::shared().queuedEventCount() == 0; }, kEventBound))
                << "the keys were never handled";
        }
        if (interruption() == Interruption::SecondLaunch) {
            EXPECT_TRUE(runUntil([&] { return secondLaunch_.done(); }, kEventBound)) << "the second launch got no answer";
        }
    }

    // The wizard stands on a page with nothing under way: no dialog, no close that waits for one,
    // no end begun. A close that the complete page's notice holds back leaves it so as well.
    bool standsStill() const {
        const auto& app = ui::Application::shared();
        return window_->isVisible() && !app.modalWindow() && !app.hasPendingWindowCloses() && !app_->isTerminating();
    }

    // Inside a step on the main thread: once `reached` answers true while the step's dialog runs,
    // the interruption; then, once it has been dealt with (a second launch answered), `goOn`
    // lets the step go on where it was held.
    void interruptInStep(std::function<bool()> reached, std::function<void()> goOn = {}) {
        ticker_ = std::make_unique<Ticker>([this, reached = std::move(reached), goOn = std::move(goOn)] {
            if (!interrupted_) {
                if (!ui::Application::shared().modalWindow() || !reached()) return true;
                interrupt();
                return true;
            }
            if (interruption() == Interruption::SecondLaunch && !secondLaunch_.done()) return true;
            if (goOn) goOn();
            return false;
        });
    }

    // Inside a camera step: at the first command after which `reached` answers true. A second
    // launch is made from there, while the camera holds its answer, so that the updater waits on
    // its helper all the while; the other interruptions come at the step's next turn.
    void interruptOnCamera(std::function<bool(const camsim::CameraSim&)> reached) {
        watched_->watch([this, reached = std::move(reached), once = false](const camsim::CameraSim& camera) mutable {
            if (once || !reached(camera)) return;
            once = true;
            if (interruption() == Interruption::SecondLaunch) {
                interrupted_ = true;
                secondLaunch_.run(bus_.address());
            } else {
                cameraReached_ = true;
            }
        });
        if (interruption() != Interruption::SecondLaunch) interruptInStep([this] { return cameraReached_.load(); });
    }

    // The moment's alert: the real dialog, interrupted once it stands. After a second launch has
    // been answered it must still stand, and is left the way its Cancel (or OK) leaves it. An
    // alert that still stands a while after it should have gone is ended from here, so that the
    // run fails instead of waiting for a click that never comes.
    void interruptInAlert() {
        alertMoment_ = true;
        ticker_ = std::make_unique<Ticker>([this] {
            auto& app = ui::Application::shared();
            ui::Window* alert = app.modalWindow();
            const auto now = std::chrono::steady_clock::now();
            if (!interrupted_) {
                if (!alertUp_ || !alert || !alert->isVisible()) return true;
                interrupt();
                interruptedAt_ = now;
                return true;
            }
            if (!alertUp_) return false;
            if (interruption() == Interruption::SecondLaunch && !alertLeft_) {
                if (!secondLaunch_.done()) return true;
                EXPECT_TRUE(alert && alert->isVisible()) << "the second launch took the alert away";
                alertLeft_ = true;
                interruptedAt_ = now;
                if (alert) alert->performCancel();
                return true;
            }
            if (now - interruptedAt_ < kEventBound) return true;
            ADD_FAILURE() << "the alert still stands after the interruption";
            app.abortModal();
            return false;
        });
    }

    bool present(const ZorDCFWAlertRequest& r) {
        // The confirmation on the way to the licence page: Yes.
        const bool confirmation = r.kind == ZorDCFWAlertKind::YesNo;
        if (confirmation && row().moment != Moment::Confirmation) return true;
        shown_.push_back(r);
        if (!alertMoment_ || shown_.size() > 1) return false;
        alertUp_ = true;
        const bool answer = ZorDCFWAlert::showDialog(r);
        alertUp_ = false;
        return answer;
    }

    // Holds the network check's fetch until the interruption has been dealt with.
    void holdTheNetworkCheck() {
        auto held = std::make_shared<HeldFetch>();
        heldFetch_ = held;
        ZorDCFWMainWindowController::setNetworkCheckFetcher([held](const ZorDCFWNetworkCheckFetch& fetch) {
            std::unique_lock lock(held->mutex);
            held->entered = true;
            held->changed.notify_all();
            held->changed.wait_for(lock, 60s, [&] { return held->open; });
            lock.unlock();
            return ZorDCFWMainWindowController::fetchUpdateCheckPage(fetch);
        });
        interruptInStep([held] { return held->hasBegun(); }, [held] { held->letGo(); });
    }

    bool serverSaw(const std::string& prefix) const {
        for (const auto& r : server_->requestLog())
            if (r.path.rfind(prefix, 0) == 0) return true;
        return false;
    }

    void toLicence() {
        ASSERT_NO_FATAL_FAILURE(clickNext());
        ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(texts());
        ASSERT_NO_FATAL_FAILURE(clickRow(0));
        ASSERT_NO_FATAL_FAILURE(clickView(page<ZorDCFWUpPageSelectProgram>()->updateButton()));
        ASSERT_TRUE(page<ZorDCFWUpPageLicense>()) << ::testing::PrintToString(texts());
    }
    void agree() { clickView(page<ZorDCFWUpPageLicense>()->agreeButton()); }
    void toLanguagePage() {
        ASSERT_NO_FATAL_FAILURE(clickNext());
        ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(texts());
        ASSERT_NO_FATAL_FAILURE(clickView(page<ZorDCFWUpPageSelectProgram>()->addLanguageButton()));
        ASSERT_TRUE(page<ZorDCFWUpPageSelectLang>());
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& r : shown_) t.push_back(r.message);
        return t;
    }

    // Brings the wizard to the row's moment, with its interruption in place there.
    void drive() {
        camsim::CameraConfig camera = wizardtest::updatableCamera();
        // The camera's card is ejected before each switch of its mode, and the helper then gives
        // the system a second to let go of it. Only the search's own row meets that on the way;
        // the others reach their moment without the card.
        camera.volumeMounted = row().moment == Moment::CameraSearch;
        switch (row().moment) {
            case Moment::OpeningPage:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                interruptNow();
                return;
            case Moment::CameraSearch:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                interruptOnCamera([](const camsim::CameraSim& c) { return sawOperation(c, dev::ptp::operation::kGetVersions); });
                clickNext();
                return;
            case Moment::ServerNetworkCheck:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                holdTheNetworkCheck();
                clickNext();
                return;
            case Moment::ServerExchange:
                attachCamera(camera);
                // The exchange stalls until interrupted; an exchange that goes on then has its
                // answer at its next attempt.
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::PostStalls));
                interruptInStep([this] { return serverSaw("/ww_inform/"); },
                                [this] { server_->setScenario(Scenario::NewFirmware); });
                clickNext();
                return;
            case Moment::UpdateList:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(clickNext());
                ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>());
                interruptNow();
                return;
            case Moment::NoCameraAlert:
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                interruptInAlert();
                clickNext();
                return;
            case Moment::ServerErrorAlert:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::ErrorAnswer));
                interruptInAlert();
                clickNext();
                return;
            case Moment::Confirmation:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(clickNext());
                ASSERT_NO_FATAL_FAILURE(clickRow(0));
                interruptInAlert();
                clickView(page<ZorDCFWUpPageSelectProgram>()->updateButton());
                return;
            case Moment::LicencePage:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                interruptNow();
                return;
            case Moment::UpdateNetworkCheck:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                holdTheNetworkCheck();
                agree();
                return;
            case Moment::Download:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                server_->setScenario(Scenario::SlowDownload);
                interruptInStep([this] { return serverSaw("/firmware/"); });
                agree();
                return;
            case Moment::Transfer:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                interruptOnCamera([](const camsim::CameraSim& c) { return c.chunks().size() >= 2; });
                agree();
                return;
            case Moment::InstallPoll:
                // The camera checks the data for a while before it accepts it.
                camera.firmwareStatus = {{0x2001, 1}, {0x2001, 1}, {0x2001, 2}};
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                interruptOnCamera(
                    [](const camsim::CameraSim& c) { return sawOperation(c, dev::ptp::operation::kGetFirmwareStatus); });
                agree();
                return;
            case Moment::NoNetworkAlert:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                server_->setScenario(Scenario::CheckPageDown);
                interruptInAlert();
                agree();
                return;
            case Moment::CameraFailureAlert: {
                camsim::FaultPlan faults;
                faults.unplugAfterChunk = 3;
                attachCamera(camera, faults);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                interruptInAlert();
                agree();
                return;
            }
            case Moment::CompletePage:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                ASSERT_NO_FATAL_FAILURE(agree());
                ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(texts());
                ASSERT_NO_FATAL_FAILURE(clickView(page<ZorDCFWUpPageUpdating>()->nextPageButton()));
                ASSERT_TRUE(page<ZorDCFWUpPageComplete>());
                interruptNow();
                return;
            case Moment::CompleteNotice: {
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::NewFirmware));
                ASSERT_NO_FATAL_FAILURE(toLicence());
                std::atomic<bool> transferring{false};
                watched_->watch([&](const camsim::CameraSim& c) { transferring = transferring || c.chunks().size() >= 2; });
                bool closed = false;
                Ticker closer([&] {
                    if (!transferring || !ui::Application::shared().modalWindow()) return true;
                    ui::Application::shared().windowCloseRequested(*window_);
                    closed = true;
                    return false;
                });
                ASSERT_NO_FATAL_FAILURE(agree());
                watched_->watch(nullptr);
                ASSERT_TRUE(closed) << "the transfer ended before the close could be asked for";
                ASSERT_TRUE(page<ZorDCFWUpPageComplete>());
                ASSERT_TRUE(window_->isVisible());
                interruptNow();
                return;
            }
            case Moment::LanguagePage:
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::LanguageOnOffer));
                ASSERT_NO_FATAL_FAILURE(toLanguagePage());
                interruptNow();
                return;
            case Moment::AlreadyAddedAlert: {
                attachCamera(camera);
                ASSERT_NO_FATAL_FAILURE(launch(Scenario::LanguageOnOffer));
                ASSERT_NO_FATAL_FAILURE(clickNext());
                // The answer offers the body a language it has as well (the local server offers
                // only new ones).
                for (const auto& entry : wizard_->firmwareUpdateInfoArray())
                    if (entry->deviceInfo()->deviceType() == ZorDCComDeviceInfo::kDeviceBody) {
                        ZorDCFWOfferList offers = entry->additionalInfoArray().value_or(ZorDCFWOfferList{});
                        offers.push_back(std::make_shared<const core::Dictionary>(core::Dictionary{
                            {"language_code", core::Value("ENU")}, {"comment", core::Value("Menu language ENU")}}));
                        entry->setAdditionalInfoArray(offers);
                    }
                ASSERT_NO_FATAL_FAILURE(clickView(page<ZorDCFWUpPageSelectProgram>()->addLanguageButton()));
                auto lang = page<ZorDCFWUpPageSelectLang>();
                ASSERT_TRUE(lang);
                const auto& popup = lang->languagePopupButton();
                ASSERT_EQ(popup->numberOfItems(), 4);
                popup->selectItemAtIndex(3);
                lang->selectLanguage(popup);
                interruptInAlert();
                clickView(lang->addButton());
                return;
            }
        }
    }

    std::shared_ptr<ZorDCFWUpdaterAppController> app_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<camsim::CameraSim> sim_;
    std::shared_ptr<camtest::WatchedCamera> watched_;
    std::unique_ptr<ipc::Connection> instanceBus_;
    std::unique_ptr<ZorDCFWUpdaterInstance> instance_;
    std::shared_ptr<core::Object> closeWatcher_;
    std::unique_ptr<Ticker> ticker_;
    std::shared_ptr<HeldFetch> heldFetch_;
    SecondLaunch secondLaunch_;
    ZorDCFWAlert::Presenter previousPresenter_;
    ZorDCFWNetworkCheckFetcher previousFetcher_;
    std::vector<ZorDCFWAlertRequest> shown_;
    std::optional<Page> pageAtClose_;
    std::optional<std::chrono::steady_clock::time_point> closedAt_;
    std::atomic<bool> cameraReached_{false};
    std::atomic<bool> interrupted_{false};
    std::chrono::steady_clock::time_point interruptedAt_;
    bool alertMoment_ = false;
    bool alertUp_ = false;
    bool alertLeft_ = false;
    int raised_ = 0;
};

TEST_P(InterruptionTable, DoesWhatTheUserMeantAndTheCameraShowsIt) {
    ASSERT_NO_FATAL_FAILURE(drive());
    ticker_.reset();
    if (watched_) watched_->watch(nullptr);
    ASSERT_TRUE(interrupted_) << "the moment did not come";
    const Outcome& want = expected();

    // The step has wound down by now. What follows is judged by what the wizard does next, each
    // wait bounded only against a run that would never get there.
    const auto notice = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(ZorDCFWMainWindowController::kClosingNoticeSeconds));
    switch (want.ends) {
        case Ends::No:
            // It goes on: it stands still again, on its page, and nothing of an end has begun.
            EXPECT_TRUE(runUntil([&] { return standsStill() || !window_->isVisible() || app_->isTerminating(); },
                                 kEventBound));
            EXPECT_TRUE(window_->isVisible()) << "the application ended";
            EXPECT_FALSE(app_->isTerminating());
            EXPECT_FALSE(ui::Application::shared().hasPendingWindowCloses());
            EXPECT_EQ(pageNow(), want.page);
            break;
        case Ends::AtOnce: {
            // The end is under way from the interruption's own turn on: the wizard never stands
            // still again (a close held back by the notice would), and the window goes.
            bool stoodStill = false;
            runUntil(
                [&] {
                    stoodStill = standsStill();
                    return stoodStill || !window_->isVisible();
                },
                kEventBound);
            EXPECT_FALSE(stoodStill) << "the wizard stood still on its page instead of ending";
            EXPECT_FALSE(window_->isVisible()) << "the application did not end";
            EXPECT_TRUE(app_->isTerminating());
            EXPECT_EQ(pageAtClose_, want.page);
            break;
        }
        case Ends::AfterTheNotice: {
            // The complete page stands still for its notice, then the window goes. Seen from here
            // the notice starts a turn or two late, so it is held to half its length.
            std::optional<std::chrono::steady_clock::time_point> noticeSeen;
            runUntil(
                [&] {
                    if (!noticeSeen && standsStill() && pageNow() == Complete) noticeSeen = std::chrono::steady_clock::now();
                    return !window_->isVisible();
                },
                notice + kEventBound);
            ASSERT_TRUE(closedAt_) << "the close never took effect";
            ASSERT_TRUE(noticeSeen) << "the window went without the notice";
            EXPECT_GE(*closedAt_ - *noticeSeen, notice / 2) << "the window went before the notice had stood";
            EXPECT_TRUE(app_->isTerminating());
            EXPECT_EQ(pageAtClose_, want.page);
            break;
        }
    }
    EXPECT_FALSE(ui::Application::shared().modalWindow());

    // Asked nothing but the moment's own alert.
    if (row().alert) {
        ASSERT_EQ(shown_.size(), 1u) << ::testing::PrintToString(texts());
        EXPECT_EQ(shown_[0].kind, *row().alert);
    } else {
        EXPECT_TRUE(shown_.empty()) << ::testing::PrintToString(texts());
    }
    if (interruption() == Interruption::SecondLaunch) {
        const auto status = secondLaunch_.status();
        ASSERT_TRUE(status);
        EXPECT_TRUE(*status) << "the second launch was not answered: " << status->error().message;
        EXPECT_EQ(raised_, 1);
    }

    // Once the wizard has gone, what the camera got.
    wizard_.reset();
    app_.reset();
    core::drainOutermostPool();
    if (!sim_) return;
    switch (want.camera) {
        case Camera::Untouched:
            EXPECT_TRUE(sim_->objectInfos().empty());
            EXPECT_TRUE(sim_->chunks().empty());
            EXPECT_FALSE(sim_->installed());
            break;
        case Camera::Installed:
            EXPECT_EQ(sim_->receivedImage().size(), kFileSize) << "a transfer that began was not finished";
            EXPECT_TRUE(sim_->installed());
            break;
        case Camera::NotInstalled: EXPECT_FALSE(sim_->installed()); break;
    }
    // Nothing of the update was left half open on the camera.
    if (want.camera != Camera::Installed && row().moment != Moment::CameraFailureAlert) {
        EXPECT_FALSE(sim_->sessionOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStepAndDialog, InterruptionTable, ::testing::ValuesIn(cells()),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                             return std::string(info.param.row->name) + "_" +
                                    kInterruptionNames[std::size_t(info.param.interruption)];
                         });

}  // namespace
}  // namespace interruptiontest
