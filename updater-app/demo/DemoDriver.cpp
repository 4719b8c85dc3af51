// zordc-demo-driver: the updater's whole run with nobody at the keyboard. It starts the application
// as the program does (its delegate, menu, wizard and real window on the display backend), then
// clicks through the wizard with timed event scripts, page by page: the opening page's Next; on the
// update list Add Language when a language is on offer (then the last offer of the language page
// and Add), else the first row and Update; the licence's agreement; the updating page's Next; and
// on the complete page it closes the window. Each page is written to the shots folder as it opens,
// and so is every dialog the run meets: each step of a progress dialog (search, server,
// network-check, download, transfer) as it last looked, and each alert as it opened. The alerts are
// the family's real dialogs, clicked like the pages: Yes to the confirmation of the update; any
// other alert is dismissed and ends the run with its text. The run succeeds only when the camera
// simulator's log (--camera-log) says that the camera accepted the image for installation.
//
// With --keys nothing is clicked: every step is a key pressed on the X server through xdotool,
// so it reaches the application as a person's keys do, through the window manager's focus:
// Return on the opening page; on the update list Down and Return, or Tab to Add Language and
// Space; on the language page Tab to the pop-up, Down to open it and to reach the last offer,
// Return to choose it and Return to Add; Return for the confirmation; Tab to I Agree and Space;
// Return for Next and for Close. With --decline-licence the run declines the licence instead
// (Escape) and succeeds once the update list is back with nothing downloaded or sent.

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterLaunch.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterTestServers.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKUtilitiesDialog/XKAlertDialogController.h"
#include "controls/XKButton.h"
#include "core/NotificationCenter.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "core/WholeFile.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/PopUpButton.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testkit/TestKit.h"

namespace {

struct Options {
    std::string shots;
    std::string cameraLog;
    std::string until;   // the last page to reach; empty: the whole update
    std::string stayAt;  // the page to stop clicking at, the application left running
    double timeLimit = 120;
    bool keys = false;            // every step a key through the X server
    bool declineLicence = false;  // decline at the licence page and stop when the list is back
    bool hold = false;            // wait for a line on standard input at each page, dialog step, alert
};

void usage(std::ostream& out) {
    out << "usage: zordc-demo-driver --shots DIR [--camera-log FILE] [--until PAGE | --stay-at PAGE]\n"
           "       [--time-limit SECONDS] [--keys] [--decline-licence] [--hold] [--test-server URL]...\n"
           "  Runs the updater and clicks through a whole update, writing a PNG of every wizard page and\n"
           "  of every dialog and alert it meets into DIR, numbered in order. Pages: opening, update-list,\n"
           "  language, licence, updating, complete. Exits 0 when the simulator's log FILE reports the\n"
           "  firmware installed (or, with --until, when PAGE opened); otherwise 1, with the alerts that\n"
           "  were shown. With --stay-at it stops clicking once PAGE opened and leaves the application\n"
           "  running until it ends by other means (a signal, the display going away); it then exits 0\n"
           "  when PAGE had opened. --test-server as for zordc-fwupdater.\n"
           "  --keys            press keys instead of clicking: Return, arrows, Tab and Space, sent to the\n"
           "                    X server with xdotool (needs an X display and xdotool)\n"
           "  --decline-licence decline the licence; exits 0 once the update list is shown again and\n"
           "                    nothing was downloaded or sent to the camera\n"
           "  --hold            say \"hold page NAME\", \"hold dialog STEP\" or \"hold alert NAME\" on standard\n"
           "                    output as each one shows, and wait for a line on standard input before\n"
           "                    going on, the application standing still meanwhile (for a test that\n"
           "                    looks at the screen); at an alert the line \"live\" keeps the alert up\n"
           "                    with the application running until the next line. \"hold question NAME\"\n"
           "                    comes just before an alert is made, nothing of it on the screen yet\n";
}

// A key pressed on the X server, as a person presses it; xdotool's names ("Tab", "space").
bool pressKeyOnDisplay(const std::string& name) {
    std::string program = "xdotool", key = "key", clear = "--clearmodifiers";
    std::string keyName = name;
    char* argv[] = {program.data(), key.data(), clear.data(), keyName.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One step of a run by keys: Tab until `tabTo` (when given) has the keyboard of the window the
// keys are meant for, then the key.
struct KeyStep {
    std::string key;
    std::shared_ptr<ui::View> tabTo;
};

gfx::Point centreInWindow(const ui::View& view, const gfx::Rect& local) {
    const gfx::Rect r = view.convertRectToView(local, nullptr);
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// The window as it is on the screen, its menu strip included.
bool writeScreenshot(ui::Window& window, const std::string& path) {
    window.display();
    return window.writePNG(path);
}

class Pilot {
public:
    Pilot(Options options, std::shared_ptr<ZorDCFWUpdaterAppController> app)
        : options_(std::move(options)), app_(std::move(app)) {
        if (auto l = XKLocalize::getLocalizeObject()) {
            confirmation_ = l->getLocalizedString("IDFS_MSG_CONFIRM_UPDATE_CAMERA");
            for (const auto& [key, step] : {std::pair{"IDFS_MSG_CONECTTING_TO_CAMERA", "search"},
                                            {"IDFS_MSG_CONECTTING_TO_SERVER", "server"},
                                            {"IDFS_MSG_FIRMUP_PRG_TRANSCAM", "network-check"}})
                progressSteps_.emplace_back(l->getLocalizedString(key), step);
        }
        ZorDCFWAlert::setPresenter([this](const ZorDCFWAlertRequest& r) { return answer(r); });
    }
    // The timers call back into the pilot: they go with it.
    ~Pilot() {
        if (keyWatch_) core::NotificationCenter::defaultCenter().removeObserver(keyWatch_.get());
        if (tick_) tick_->invalidate();
        if (keyTick_) keyTick_->invalidate();
        if (watchdog_) watchdog_->invalidate();
        if (liveHold_) core::RunLoop::current().removeFdSource(liveHold_);
        ZorDCFWAlert::setPresenter(nullptr);
    }
    Pilot(const Pilot&) = delete;
    Pilot& operator=(const Pilot&) = delete;

    void start() {
        started_ = std::chrono::steady_clock::now();
        // The pages are looked at between events of the default mode, never inside a step's
        // progress session; the time limit is watched in every mode.
        tick_ = core::Timer::withCallback(std::chrono::milliseconds(50), true, [this](core::Timer&) { step(); });
        core::RunLoop::current().addTimer(tick_, core::RunLoopMode::Default);
        // Dialogs are looked at from inside their modal loops and sessions, often enough to catch
        // a short step.
        dialogTick_ = core::Timer::withCallback(std::chrono::milliseconds(5), true, [this](core::Timer&) { lookAtDialog(); });
        core::RunLoop::current().addTimer(dialogTick_, core::RunLoopMode::ModalPanel);
        // And the moment one takes the keyboard as its session begins: a step over before the
        // first tick (a fast network check) is seen all the same.
        keyWatch_ = core::make<core::Object>();
        if (keyWatch_)
            core::NotificationCenter::defaultCenter().addObserver(keyWatch_, ui::kWindowDidBecomeKeyNotification,
                                                                  [this](const core::Notification&) {
                                                                      if (!report_) lookAtDialog();
                                                                  });
        // Keys go out one at a time, each once the one before has had time to arrive and be
        // handled, from whichever loop is running (a page's, a dialog's or a menu's).
        if (options_.keys) {
            keyTick_ = core::Timer::withCallback(std::chrono::milliseconds(250), true, [this](core::Timer&) { pressNextKey(); });
            core::RunLoop::current().addTimer(keyTick_, core::kCommonModes);
        }
        watchdog_ = core::Timer::withCallback(std::chrono::milliseconds(250), true, [this](core::Timer&) {
            if (elapsed() > options_.timeLimit) {
                fail("the update did not complete within the time limit");
                // A modal session may be waiting for something that never comes: leave now, without
                // the teardown of objects that are still in use.
                const int code = report();
                std::cout.flush();
                std::_Exit(code);
            }
        });
        core::RunLoop::current().addTimer(watchdog_, core::kCommonModes);
    }

    int report() {
        report_ = true;
        if (keyWatch_) core::NotificationCenter::defaultCenter().removeObserver(keyWatch_.get());
        if (tick_) tick_->invalidate();
        if (dialogTick_) dialogTick_->invalidate();
        if (keyTick_) keyTick_->invalidate();
        if (watchdog_) watchdog_->invalidate();
        for (const auto& line : alerts_) std::cerr << "zordc-demo-driver: alert: " << line << "\n";
        if (failure_) {
            std::cerr << "zordc-demo-driver: " << *failure_ << "\n";
            return 1;
        }
        if (options_.declineLicence) {
            if (!listAgainAfterDeclining_) {
                std::cerr << "zordc-demo-driver: the update list did not come back after the licence was declined\n";
                return 1;
            }
            if (sentSomething_ || installedInLog()) {
                std::cerr << "zordc-demo-driver: the declined update was downloaded or sent to the camera\n";
                return 1;
            }
            std::cout << "the licence was declined; the update list is shown again and nothing was sent\n";
            return 0;
        }
        if (!options_.until.empty() || !options_.stayAt.empty()) return reachedUntil_ ? 0 : 1;
        if (!completed_) {
            std::cerr << "zordc-demo-driver: the complete page never opened\n";
            return 1;
        }
        if (!installedInLog()) {
            std::cerr << "zordc-demo-driver: the camera simulator does not report the firmware installed\n";
            return 1;
        }
        std::cout << "the camera simulator reports the firmware installed\n";
        return 0;
    }

private:
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }

    // The alert is shown as the user gets it; lookAtDialog photographs it and presses its button.
    bool answer(const ZorDCFWAlertRequest& r) {
        const bool confirmation = !confirmation_.empty() && r.message == confirmation_;
        if (!confirmation) {
            alerts_.push_back(r.message);
            fail("the run was stopped by an alert");
        }
        confirming_ = confirmation;
        hold(std::string("question ") + (confirmation ? "confirmation" : "alert"));
        const bool yes = ZorDCFWAlert::showDialog(r);
        if (!confirmation) return false;
        if (!yes) {
            std::cout << "alert answered No: " << r.message << "\n" << std::flush;
            fail("the confirmation of the update was not answered Yes");
            return false;
        }
        std::cout << "alert answered Yes: " << r.message << "\n";
        return true;
    }

    void lookAtDialog() {
        ui::Window* modal = ui::Application::shared().modalWindow();
        const auto owner = modal ? modal->delegate() : nullptr;
        if (auto alert = std::dynamic_pointer_cast<XKAlertDialogController>(owner)) return lookAtAlert(alert);
        if (auto progress = std::dynamic_pointer_cast<XKProgress2DlgController>(owner)) return lookAtProgress(progress);
    }

    // Once per alert: its picture, then a click on Yes for the confirmation, else on the button
    // that leaves it (the centre one where it has one: Cancel, No).
    void lookAtAlert(const std::shared_ptr<XKAlertDialogController>& alert) {
        if (alertShown_.lock() == alert) return;
        alertShown_ = alert;
        auto window = alert->window();
        if (!window) return;
        const std::string name = confirming_ ? "confirmation" : "alert";
        const std::string path = shotPath(name);
        if (!writeScreenshot(*window, path)) fail("cannot write " + path);
        else std::cout << "alert: " << path << "\n" << std::flush;
        if (hold("alert " + name)) return holdLive([this, alert] { answerAlert(alert); });
        answerAlert(alert);
    }

    void answerAlert(const std::shared_ptr<XKAlertDialogController>& alert) {
        auto window = alert->window();
        if (!window) return;
        const auto& centre = alert->centerButton();
        const bool leave = !confirming_ && centre && centre->window();
        if (options_.keys) {
            // Yes (the right button) has Return; the centre button (Cancel, No) has Escape.
            keyPlan_.push_back({leave ? "Escape" : "Return", nullptr});
            keyWindow_ = window;
            return;
        }
        const auto& button = leave ? centre : alert->rightButton();
        if (!button || !button->window()) return fail("the alert has no button to press");
        alertScript_ = std::make_unique<ui::testkit::EventScript>(window);
        alertScript_->at(0.3).click(centreInWindow(*button, button->bounds()));
        alertScript_->start();
    }

    // What a progress dialog shows: the download has the cancel button, and what follows it in
    // the same dialog is the transfer; the other steps are told by their message.
    std::string progressStep(const XKProgress2DlgController& dialog) {
        const auto& cancel = dialog.cancelButton();
        if (cancel && cancel->window() && !cancel->isHiddenOrHasHiddenAncestor()) {
            downloadSeen_ = sentSomething_ = true;
            return "download";
        }
        if (downloadSeen_) return "transfer";
        const std::string message = dialog.message1TField() ? dialog.message1TField()->stringValue() : std::string();
        for (const auto& [text, step] : progressSteps_)
            if (message == text) return step;
        return "progress";
    }

    // Each step of a dialog gets a picture of its own, written again while the step lasts, so
    // that it shows the step as it last looked: at every look during its first second (the
    // download of the demo's files is over in a fraction of one), then four times a second.
    void lookAtProgress(const std::shared_ptr<XKProgress2DlgController>& dialog) {
        const bool newDialog = progressShown_.lock() != dialog;
        if (newDialog) {
            progressShown_ = dialog;
            downloadSeen_ = false;
        }
        const std::string step = progressStep(*dialog);
        const auto now = std::chrono::steady_clock::now();
        const bool newStep = newDialog || step != progressStep_;
        if (!newStep && now - progressStarted_ > std::chrono::seconds(1) &&
            now - progressWritten_ < std::chrono::milliseconds(250))
            return;
        if (newStep) {
            progressStep_ = step;
            progressPath_ = shotPath(step);
            progressStarted_ = now;
        }
        auto window = dialog->window();
        if (!window) return;
        progressWritten_ = now;
        if (!writeScreenshot(*window, progressPath_)) return fail("cannot write " + progressPath_);
        if (!newStep) return;
        std::cout << "dialog " << step << ": " << progressPath_ << "\n" << std::flush;
        hold("dialog " + step);
    }

    // Nothing moves until a line comes (or standard input ends, which ends the holding). Answers
    // whether the line was "live", which an alert takes for holdLive.
    bool hold(const std::string& what) {
        if (!options_.hold) return false;
        std::cout << "hold " << what << "\n" << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) options_.hold = false;
        return options_.hold && line == "live";
    }

    // The run stays where it is while the application runs on (it draws, and handles what the
    // display sends it), until the next line, or the end of standard input; then `then`.
    void holdLive(std::function<void()> then) {
        auto& loop = core::RunLoop::current();
        liveHold_ = loop.addFdSource(0, POLLIN, core::kCommonModes, [this, then = std::move(then)](int, short) {
            core::RunLoop::current().removeFdSource(std::exchange(liveHold_, 0));
            std::string line;
            if (!std::getline(std::cin, line)) options_.hold = false;
            then();
        });
    }

    // The next numbered picture of the shots folder.
    std::string shotPath(const std::string& what) {
        char name[64];
        std::snprintf(name, sizeof name, "%02d-%s.png", ++shots_, what.c_str());
        return (std::filesystem::path(options_.shots) / name).string();
    }

    void fail(const std::string& why) {
        if (!failure_) failure_ = why;
    }

    void finish() {
        if (finishing_) return;
        finishing_ = true;
        tick_->invalidate();
        // Clicks and keys still to come were meant for the page the run leaves.
        script_.reset();
        keyPlan_.clear();
        // Closing the wizard's window ends the application as the user's close does.
        auto wizard = app_->mainWindowController();
        if (wizard && wizard->isWindowLoaded() && wizard->window()) wizard->window()->performClose();
        else app_->terminate(nullptr);
    }

    // The page on display, named for its screenshot, and what the user does there; none while the
    // wizard shows no page the run knows.
    struct Visit {
        std::string name;
        std::vector<std::shared_ptr<ui::View>> clicks;
        std::function<void()> before;  // runs before the page is shot and clicked
        bool last = false;
        std::vector<KeyStep> keys;  // what --keys presses in place of the clicks
    };

    template <typename T>
    static std::shared_ptr<ui::View> view(const std::shared_ptr<T>& v) {
        return std::static_pointer_cast<ui::View>(v);
    }

    static bool visible(const std::shared_ptr<ui::Button>& b) {
        return b && b->window() && !b->isHiddenOrHasHiddenAncestor();
    }

    std::optional<Visit> visit(const std::shared_ptr<ZorDCFWUpPage>& page) {
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(page))
            return Visit{"opening", {view(p->nextButton())}, {}, false, {{"Return", nullptr}}};
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(page)) {
            // A language on offer is added (with the body's newer firmware, when there is one);
            // otherwise the first device is updated. The list has the keyboard when it opens.
            if (visible(p->addLanguageButton()))
                return Visit{"update-list", {view(p->addLanguageButton())}, {}, false,
                             {{"space", view(p->addLanguageButton())}}};
            // A list with nothing to update (the devices are up to date) ends the run, photographed.
            if (!visible(p->updateButton()))
                return Visit{"update-list", {},
                             [this] { fail("the update list offers nothing to update: the camera already has what the server offers"); },
                             false, {}};
            return Visit{"update-list", {view(p->tableView()), view(p->updateButton())}, {}, false,
                         {{"Down", nullptr}, {"Return", nullptr}}};
        }
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageSelectLang>(page)) {
            // The offer is chosen in the pop-up as the end-to-end test chooses it: the last item.
            auto popup = p->languagePopupButton();
            if (options_.keys) {
                // Down opens the list on its selection; as many more as it has items reach the
                // last one; Return chooses it and Return again presses Add.
                std::vector<KeyStep> keys{{"Down", view(popup)}};
                for (int i = 0; popup && i < popup->numberOfItems(); ++i) keys.push_back({"Down", nullptr});
                keys.push_back({"Return", nullptr});
                keys.push_back({"Return", nullptr});
                return Visit{"language", {}, {}, false, keys};
            }
            return Visit{"language", {view(p->addButton())}, [popup] {
                             if (!popup || popup->numberOfItems() == 0) return;
                             popup->selectItemAtIndex(popup->numberOfItems() - 1);
                             popup->sendAction(popup->action(), popup->target());
                         },
                         false, {}};
        }
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageLicense>(page)) {
            if (options_.declineLicence) {
                declined_ = true;
                return Visit{"licence", {view(p->disagreeButton())}, {}, false, {{"Escape", nullptr}}};
            }
            return Visit{"licence", {view(p->agreeButton())}, {}, false, {{"space", view(p->agreeButton())}}};
        }
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageUpdating>(page))
            return Visit{"updating", {view(p->nextPageButton())}, {}, false, {{"Return", nullptr}}};
        // Close has Return: the window closes and the application ends, as the user's close does.
        if (std::dynamic_pointer_cast<ZorDCFWUpPageComplete>(page)) return Visit{"complete", {}, {}, true, {{"Return", nullptr}}};
        return std::nullopt;
    }

    // The next key of the plan; a step that tabs to a view presses Tab until that view has the
    // keyboard, and gives up when Tab goes round the window without reaching it.
    void pressNextKey() {
        if (keyPlan_.empty() || finishing_) return;
        KeyStep& next = keyPlan_.front();
        auto window = keyWindow_.lock();
        std::optional<std::string> failed;
        if (next.tabTo && window && window->keyView() != next.tabTo) {
            if (++tabs_ > 20) failed = "Tab never reaches the control the " + lastVisit_ + " page needs";
            else if (!pressKeyOnDisplay("Tab")) failed = "xdotool could not press Tab";
            else return;
        } else if (!pressKeyOnDisplay(next.key)) {
            failed = "xdotool could not press " + next.key;
        }
        tabs_ = 0;
        if (failed) {
            keyPlan_.clear();
            return fail(*failed);
        }
        keyPlan_.erase(keyPlan_.begin());
    }

    void step() {
        if (finishing_ || staying_) return;
        if (failure_) return finish();
        if (script_ && !script_->done()) return;
        script_.reset();
        if (ui::Application::shared().modalWindow()) return;
        auto wizard = app_->mainWindowController();
        if (!wizard || !wizard->currentPage()) return fail("the wizard has gone");
        auto page = wizard->currentPage();
        if (page == lastPage_) return;  // the clicks are still being handled
        if (!keyPlan_.empty()) return;
        auto v = visit(page);
        if (!v) return;
        lastPage_ = page;
        lastVisit_ = v->name;
        // The page is shown as the clicks find it (a chosen offer chosen).
        if (v->before) v->before();
        auto window = wizard->window();
        const std::string path = shotPath(v->name);
        if (!writeScreenshot(*window, path)) return fail("cannot write " + path);
        std::cout << "page " << v->name << ": " << path << "\n" << std::flush;
        hold("page " + v->name);
        if (v->name == options_.until) {
            reachedUntil_ = true;
            return finish();
        }
        if (v->name == options_.stayAt) {
            reachedUntil_ = true;
            staying_ = true;
            tick_->invalidate();
            std::cout << "staying at " << v->name << "\n" << std::flush;
            return;
        }
        if (declined_ && v->name == "update-list") {
            listAgainAfterDeclining_ = true;
            return finish();
        }
        if (v->last) completed_ = true;
        if (options_.keys) {
            keyPlan_ = v->keys;
            keyWindow_ = window;
            return;
        }
        if (v->last) return finish();
        script_ = std::make_unique<ui::testkit::EventScript>(window);
        script_->at(0.3);  // long enough to be seen in a real window
        for (const auto& target : v->clicks) {
            if (!target || !target->window()) return fail("the " + v->name + " page lacks a control it needs");
            if (auto table = std::dynamic_pointer_cast<ui::TableView>(target)) {
                if (table->numberOfRows() == 0) return fail("the " + v->name + " page lists nothing");
                script_->click(centreInWindow(*table, table->rectOfRow(0))).after(0.3);
                continue;
            }
            script_->click(centreInWindow(*target, target->bounds())).after(0.3);
        }
        script_->start();
    }

    // The simulator's log is a few lines an operation; far more means something else is there.
    bool installedInLog() const {
        const core::FileContents log = core::readWholeFile(options_.cameraLog, 64u << 20);
        std::string_view rest = log.text();
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            if (rest.substr(0, end) == "installed") return true;
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        return false;
    }

    Options options_;
    std::shared_ptr<ZorDCFWUpdaterAppController> app_;
    std::string confirmation_;
    std::shared_ptr<core::Timer> tick_, dialogTick_, keyTick_, watchdog_;
    core::FdSourceId liveHold_ = 0;
    std::shared_ptr<core::Object> keyWatch_;
    bool report_ = false;
    std::vector<KeyStep> keyPlan_;       // the keys still to press, in order
    std::weak_ptr<ui::Window> keyWindow_;  // the window they are meant for
    int tabs_ = 0;                       // Tabs pressed for the step at the front
    std::string lastVisit_;
    bool declined_ = false, listAgainAfterDeclining_ = false;
    bool sentSomething_ = false;         // a download began
    std::unique_ptr<ui::testkit::EventScript> script_, alertScript_;
    std::vector<std::pair<std::string, std::string>> progressSteps_;  // first message -> step
    bool confirming_ = false;  // the alert on display is the confirmation of the update
    std::weak_ptr<XKAlertDialogController> alertShown_;
    std::weak_ptr<XKProgress2DlgController> progressShown_;
    std::string progressStep_, progressPath_;
    std::chrono::steady_clock::time_point progressStarted_, progressWritten_;
    bool downloadSeen_ = false;
    std::chrono::steady_clock::time_point started_;
    std::shared_ptr<ZorDCFWUpPage> lastPage_;
    int shots_ = 0;
    bool completed_ = false;
    std::vector<std::string> alerts_;
    std::optional<std::string> failure_;
    bool finishing_ = false;
    bool staying_ = false;
    bool reachedUntil_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<std::string> servers;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            usage(std::cout);
            return 0;
        } else if (a == "--shots" && hasValue) {
            options.shots = argv[++i];
        } else if (a == "--camera-log" && hasValue) {
            options.cameraLog = argv[++i];
        } else if (a == "--until" && hasValue) {
            options.until = argv[++i];
        } else if (a == "--stay-at" && hasValue) {
            options.stayAt = argv[++i];
        } else if (a == "--hold") {
            options.hold = true;
        } else if (a == "--time-limit" && hasValue) {
            options.timeLimit = std::strtod(argv[++i], nullptr);
        } else if (a == "--keys") {
            options.keys = true;
        } else if (a == "--decline-licence") {
            options.declineLicence = true;
        } else if (a == "--test-server" && hasValue) {
            auto address = ZorDCFWUpdaterTestServerAddress(argv[++i]);
            if (!address) {
                usage(std::cerr);
                return 2;
            }
            servers.push_back(std::move(*address));
        } else {
            usage(std::cerr);
            return 2;
        }
    }
    auto known = [](const std::string& name) {
        if (name.empty()) return true;
        for (const char* page : {"opening", "update-list", "language", "licence", "updating", "complete"})
            if (name == page) return true;
        return false;
    };
    const bool stopsEarly = !options.until.empty() || !options.stayAt.empty();
    if (options.shots.empty() || !known(options.until) || !known(options.stayAt) ||
        (!options.until.empty() && !options.stayAt.empty()) || (!stopsEarly && options.cameraLog.empty()) ||
        options.timeLimit <= 0) {
        usage(std::cerr);
        return 2;
    }
    if (options.keys) {
        const char* display = std::getenv("DISPLAY");
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!display || !*display || (driver && std::string(driver) != "x11")) {
            std::cerr << "zordc-demo-driver: --keys presses keys on an X display: DISPLAY must name one and "
                         "SDL_VIDEODRIVER, when set, be x11\n";
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options.shots, ec);
    if (ec) {
        std::cerr << "zordc-demo-driver: cannot make " << options.shots << ": " << ec.message() << "\n";
        return 1;
    }

    ZorDCFWUpdaterUseTestServers(servers);
    auto app = ZorDCFWUpdaterLaunch();
    if (!app) return 1;
    Pilot pilot(options, app);
    pilot.start();
    if (!app->isTerminating()) ui::Application::shared().run();
    return pilot.report();
}
