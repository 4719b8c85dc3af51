// zordc-demo-driver: the updater's whole run with nobody at the keyboard. It starts the application
// as the program does (its delegate, menu, wizard and real window on the display backend), then
// clicks through the wizard with timed event scripts, page by page: the opening page's Next; on the
// update list Add Language when a language is on offer (then the last offer of the language page
// and Add), else the first row and Update; the licence's agreement; the updating page's Next; and
// on the complete page it closes the window. Each page is written to the shots folder as it opens. The confirmation of the update is answered Yes;
// any other alert ends the run with its text. The run succeeds only when the camera simulator's log
// (--camera-log) says that the camera accepted the image for installation.

#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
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
#include "controls/XKButton.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/PopUpButton.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testkit/TestKit.h"

namespace {

struct Options {
    std::string shots;
    std::string cameraLog;
    std::string until;  // the last page to reach; empty: the whole update
    double timeLimit = 120;
};

void usage(std::ostream& out) {
    out << "usage: zordc-demo-driver --shots DIR [--camera-log FILE] [--until PAGE] [--time-limit SECONDS]\n"
           "  Runs the updater and clicks through a whole update, writing a PNG of every wizard page\n"
           "  into DIR. Pages: opening, update-list, language, licence, updating, complete. Exits 0 when the\n"
           "  simulator's log FILE reports the firmware installed (or, with --until, when PAGE opened);\n"
           "  otherwise 1, with the alerts that were shown.\n";
}

gfx::Point centreInWindow(const ui::View& view, const gfx::Rect& local) {
    const gfx::Rect r = view.convertRectToView(local, nullptr);
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

cairo_surface_t* surfaceOf(const ui::Window& w) {
    return cairo_image_surface_create_for_data(const_cast<unsigned char*>(w.pixels()), CAIRO_FORMAT_ARGB32,
                                               w.pixelWidth(), w.pixelHeight(), w.stride());
}

// The window as it is on the screen: its backing store with the menu strip, a child window of its
// own, drawn over the top.
bool writeScreenshot(ui::Window& window, const std::string& path) {
    window.display();
    if (!window.pixels()) return false;
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, window.pixelWidth(), window.pixelHeight());
    cairo_t* cr = cairo_create(shot);
    cairo_surface_t* own = surfaceOf(window);
    cairo_set_source_surface(cr, own, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(own);
    if (auto strip = ui::Application::shared().menuStripWindow(); strip && strip->isVisible()) {
        strip->display();
        if (strip->pixels()) {
            const double scale = window.frame().width() > 0 ? window.pixelWidth() / window.frame().width() : 1;
            cairo_surface_t* top = surfaceOf(*strip);
            cairo_set_source_surface(cr, top, (strip->frame().x() - window.frame().x()) * scale,
                                     (window.frame().maxY() - strip->frame().maxY()) * scale);
            cairo_paint(cr);
            cairo_surface_destroy(top);
        }
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(shot);
    return ok;
}

class Pilot {
public:
    Pilot(Options options, std::shared_ptr<ZorDCFWUpdaterAppController> app)
        : options_(std::move(options)), app_(std::move(app)) {
        confirmation_ = XKLocalize::getLocalizeObject()
                            ? XKLocalize::getLocalizeObject()->getLocalizedString("IDFS_MSG_CONFIRM_UPDATE_CAMERA")
                            : std::string();
        ZorDCFWAlert::setPresenter([this](const ZorDCFWAlertRequest& r) { return answer(r); });
    }
    ~Pilot() { ZorDCFWAlert::setPresenter(nullptr); }

    void start() {
        started_ = std::chrono::steady_clock::now();
        // The pages are looked at between events of the default mode, never inside a step's
        // progress session; the time limit is watched in every mode.
        tick_ = core::Timer::withCallback(std::chrono::milliseconds(50), true, [this](core::Timer&) { step(); });
        core::RunLoop::current().addTimer(tick_, core::RunLoopMode::Default);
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
        if (tick_) tick_->invalidate();
        if (watchdog_) watchdog_->invalidate();
        for (const auto& line : alerts_) std::cerr << "zordc-demo-driver: alert: " << line << "\n";
        if (failure_) {
            std::cerr << "zordc-demo-driver: " << *failure_ << "\n";
            return 1;
        }
        if (!options_.until.empty()) return reachedUntil_ ? 0 : 1;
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

    bool answer(const ZorDCFWAlertRequest& r) {
        if (!confirmation_.empty() && r.message == confirmation_) {
            std::cout << "alert answered Yes: " << r.message << "\n";
            return true;
        }
        alerts_.push_back(r.message);
        if (!failure_) failure_ = "the run was stopped by an alert";
        return false;
    }

    void fail(const std::string& why) {
        if (!failure_) failure_ = why;
    }

    void finish() {
        if (finishing_) return;
        finishing_ = true;
        tick_->invalidate();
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
            return Visit{"opening", {view(p->nextButton())}, {}, false};
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(page)) {
            // A language on offer is added (with the body's newer firmware, when there is one);
            // otherwise the first device is updated.
            if (visible(p->addLanguageButton())) return Visit{"update-list", {view(p->addLanguageButton())}, {}, false};
            return Visit{"update-list", {view(p->tableView()), view(p->updateButton())}, {}, false};
        }
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageSelectLang>(page)) {
            // The offer is chosen in the pop-up as the end-to-end test chooses it: the last item.
            auto popup = p->languagePopupButton();
            return Visit{"language", {view(p->addButton())}, [popup] {
                             if (!popup || popup->numberOfItems() == 0) return;
                             popup->selectItemAtIndex(popup->numberOfItems() - 1);
                             popup->sendAction(popup->action(), popup->target());
                         },
                         false};
        }
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageLicense>(page))
            return Visit{"licence", {view(p->agreeButton())}, {}, false};
        if (auto p = std::dynamic_pointer_cast<ZorDCFWUpPageUpdating>(page))
            return Visit{"updating", {view(p->nextPageButton())}, {}, false};
        if (std::dynamic_pointer_cast<ZorDCFWUpPageComplete>(page)) return Visit{"complete", {}, {}, true};
        return std::nullopt;
    }

    void step() {
        if (finishing_) return;
        if (failure_) return finish();
        if (script_ && !script_->done()) return;
        script_.reset();
        if (ui::Application::shared().modalWindow()) return;
        auto wizard = app_->mainWindowController();
        if (!wizard || !wizard->currentPage()) return fail("the wizard has gone");
        auto page = wizard->currentPage();
        if (page == lastPage_) return;  // the clicks are still being handled
        auto v = visit(page);
        if (!v) return;
        lastPage_ = page;
        // The page is shown as the clicks find it (a chosen offer chosen).
        if (v->before) v->before();
        auto window = wizard->window();
        char name[64];
        std::snprintf(name, sizeof name, "%02d-%s.png", ++shots_, v->name.c_str());
        const std::string path = (std::filesystem::path(options_.shots) / name).string();
        if (!writeScreenshot(*window, path)) return fail("cannot write " + path);
        std::cout << "page " << v->name << ": " << path << "\n" << std::flush;
        if (v->name == options_.until) {
            reachedUntil_ = true;
            return finish();
        }
        if (v->last) {
            completed_ = true;
            return finish();
        }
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

    bool installedInLog() const {
        std::ifstream log(options_.cameraLog);
        std::string line;
        while (std::getline(log, line))
            if (line == "installed") return true;
        return false;
    }

    Options options_;
    std::shared_ptr<ZorDCFWUpdaterAppController> app_;
    std::string confirmation_;
    std::shared_ptr<core::Timer> tick_, watchdog_;
    std::unique_ptr<ui::testkit::EventScript> script_;
    std::chrono::steady_clock::time_point started_;
    std::shared_ptr<ZorDCFWUpPage> lastPage_;
    int shots_ = 0;
    bool completed_ = false;
    std::vector<std::string> alerts_;
    std::optional<std::string> failure_;
    bool finishing_ = false;
    bool reachedUntil_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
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
        } else if (a == "--time-limit" && hasValue) {
            options.timeLimit = std::strtod(argv[++i], nullptr);
        } else {
            usage(std::cerr);
            return 2;
        }
    }
    bool knownPage = options.until.empty();
    for (const char* page : {"opening", "update-list", "language", "licence", "updating", "complete"})
        knownPage = knownPage || options.until == page;
    if (options.shots.empty() || !knownPage || (options.until.empty() && options.cameraLog.empty()) ||
        options.timeLimit <= 0) {
        usage(std::cerr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.shots, ec);
    if (ec) {
        std::cerr << "zordc-demo-driver: cannot make " << options.shots << ": " << ec.message() << "\n";
        return 1;
    }

    auto app = ZorDCFWUpdaterLaunch();
    if (!app) return 1;
    Pilot pilot(options, app);
    pilot.start();
    if (!app->isTerminating()) ui::Application::shared().run();
    return pilot.report();
}
