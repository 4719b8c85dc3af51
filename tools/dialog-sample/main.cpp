// Shows the alert and progress dialogs with a skin, one variant in a real window or every
// variant into PNGs.

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKSkinFramework/XKSkin.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "controls/XKButton.h"
#include "core/Bundle.h"
#include "core/Format.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "views/XKView.h"

namespace {

// Ends in a heading on purpose: --help prints the names from the two variant maps right below it.
constexpr const char* kUsage =
    "usage: zordc-dialog-sample [--png DIR] [--skin FILE] [--variant NAME] [--quit-after SECONDS]\n"
    "  --png DIR      draw every variant into DIR/<variant>.png instead of showing one\n"
    "  --variant NAME the variant to show in a real window (alert-cancel unless told); variants:\n";

// Takes fractions, such as the 0.05 used for snapshots, and converts them to the run loop's own
// duration type.
core::Duration seconds(double s) {
    return std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(s));
}

// Runs `fn` once after `delay`, in every mode, so that it reaches a running modal loop.
std::shared_ptr<core::Timer> later(double delay, std::function<void()> fn) {
    // The callback is moved into the timer, so it may outlive the caller's scope. The timer is
    // handed back so that the caller can cancel it.
    auto t = core::Timer::withCallback(seconds(delay), false, [fn = std::move(fn)](core::Timer&) { fn(); });
    core::RunLoop::current().addTimer(t, core::kCommonModes);
    return t;
}

using AlertVariant = std::function<void(XKAlertDialogController&)>;

// The table is built on first use, which for --help is before any class is registered or skin
// loaded. Entries must therefore do their work, string lookups included, inside the lambda and not
// while the map is being built. Being a std::map, it also sets the order of the help list and of
// the PNGs: by name.
const std::map<std::string, AlertVariant>& alertVariants() {
    static const std::map<std::string, AlertVariant> variants = {
        {"alert-ok", [](auto& d) { d.doAlert("The firmware of the camera body is up to date."); }},
        {"alert-cancel", [](auto& d) {
             // Set before the call that shows the alert, since that call runs the modal loop and
             // returns only after the dialog has ended.
             d.setOKButtonTitle(XKLocalize::getLocalizeObject()->getLocalizedString("IDFS_RETRY"));
             d.doAlertWithCancel(XKLocalize::getLocalizeObject()->getLocalizedString("IDFS_ERR_INTERNET_COMMUNICATION"));
         }},
        {"alert-yesno", [](auto& d) {
             d.doAlertWithYESorNO(XKLocalize::getLocalizeObject()->getLocalizedString("IDFS_MSG_CONFIRM_UPDATE_CAMERA"));
         }},
        {"alert-three", [](auto& d) { d.doAlertThreeButton("Keep the downloaded firmware for the next update?"); }},
        {"alert-check", [](auto& d) {
             // A local is enough for the result, because the alert has ended by the time the call
             // returns; the sample does not use the value.
             int state = 0;
             d.doAlertWithCheck("The lens is updated through the camera body.", &state);
         }},
        {"alert-cancel-check", [](auto& d) {
             int state = 0;
             // The check box gets its state before the alert is shown, so this variant appears
             // with the box set.
             d.setCheckButtonState(1);
             d.doAlertWithCancelAndCheck("Disconnect the camera now?", &state);
         }},
        {"alert-three-check", [](auto& d) {
             int state = 0;
             d.doAlertThreeButtonIsCheckResult("Replace the menu language on the camera?", &state);
         }},
        {"alert-input", [](auto& d) { d.doAlertWithInputText("Name of the proxy server:", std::string("proxy.example.test")); }},
        {"alert-link", [](auto& d) {
             // Like the titles, the link has to be in place before doAlert starts the modal loop.
             d.setLinkViewWithString("Support pages", "https://example.test/support");
             d.doAlert("More about this camera is on the maker's support pages.");
         }},
    };
    return variants;
}

using ProgressVariant = std::function<ui::ModalSessionPtr(XKProgress2DlgController&)>;

// Unlike the alerts, these return a modal session while the dialog is still up. The caller has to
// run the session, end it and then call CloseProgress.
const std::map<std::string, ProgressVariant>& progressVariants() {
    static const std::map<std::string, ProgressVariant> variants = {
        {"progress-simple", [](auto& d) {
             d.setMessage1(XKLocalize::getLocalizeObject()->getLocalizedString("IDFS_MSG_CONECTTING_TO_CAMERA"));
             d.setIndeterminate(true);
             return d.showProgressSimple();
         }},
        {"progress-download", [](auto& d) {
             // As the update shows it: the two-line message, the share, and the two-line time line.
             auto l = XKLocalize::getLocalizeObject();
             d.setMessage1(l->getLocalizedString("IDFS_MSG_FIRMUP_PRG_TRANSCAM"));
             d.setMessage3("38%");
             // Builds two lines: the elapsed time, then the translated remaining-time pattern with
             // its one placeholder filled by "1" and the minute unit.
             d.setPastTimeFieldString(l->getLocalizedString("IDFS_ELAPSE_TIME") + ": 00:00:42\n" +
                                      core::format(l->getLocalizedStringWithReplaceEscape("IDFS_REMAINING_TIME"),
                                                   {core::Value("1" + l->getLocalizedString("IDFS_UNIT_MIN"))}));
             // The range and value agree with the "38%" text set above; the two are separate
             // settings and have to be kept in step by hand.
             d.setMaxValue(100.0);
             d.setDoubleValue(38.0);
             return d.showProgressWithCancel();
         }},
        {"progress-transfer", [](auto& d) {
             d.setMessage1(XKLocalize::getLocalizeObject()->getLocalizedString("IDFS_MSG_FIRMUP_PRG_TRANSCAM"));
             d.setIndeterminate(true);
             return d.showProgressSimple();
         }},
        {"progress-all", [](auto& d) {
             d.setMessage1("Sending the firmware to the camera");
             d.setMessage3("3 of 12 MB");
             // Counts in megabytes here, so 3 of 12 fills a quarter of the bar, in line with the
             // text above.
             d.setMaxValue(12);
             d.setDoubleValue(3);
             return d.showProgress();
         }},
    };
    return variants;
}

// Draws the key window into `png` while its modal loop runs, then ends the loop.
void snapshotAndStop(const std::string& png) {
    auto& app = ui::Application::shared();
    if (ui::Window* w = app.modalWindow()) {
        // Drawn explicitly, so that the picture does not depend on whether the loop has already
        // painted the window.
        w->display();
        if (!w->writePNG(png)) std::cerr << "zordc-dialog-sample: cannot write " << png << "\n";
        else std::cout << png << "\n";
    }
    // Outside the condition on purpose: a missing window or a failed write must still end the
    // loop, or the alert would wait for a click that never comes.
    app.stopModalWithCode(1);
}

// Returns 1 as soon as a dialog does not load. A PNG that cannot be written is reported, and the
// run goes on to the next variant.
int writeAll(const std::string& dir) {
    for (const auto& [name, variant] : alertVariants()) {
        auto d = XKUtilitiesDialog::loadDialogType(XKUtilitiesDialog::kAlertDialogType);
        if (!d) {
            std::cerr << "zordc-dialog-sample: the alert dialog does not load\n";
            return 1;
        }
        // Has to be scheduled before the variant runs, because that call blocks until
        // snapshotAndStop ends its loop. The file name is captured by value.
        auto t = later(0.05, [png = dir + "/" + name + ".png"] { snapshotAndStop(png); });
        variant(*d);
        // If the alert ended before the timer fired, a timer left alive would go off during the
        // next alert and save that one under this name.
        t->invalidate();
        // Releases what the alert left in the pool before the next one starts, so that it does not
        // pile up over the variants.
        core::drainOutermostPool();
    }
    for (const auto& [name, variant] : progressVariants()) {
        auto d = core::make<XKProgress2DlgController>();
        if (!d) {
            std::cerr << "zordc-dialog-sample: the progress dialog does not load\n";
            return 1;
        }
        auto& app = ui::Application::shared();
        auto session = variant(*d);
        // A progress dialog does not block, so no timer is needed: a few turns of its session let
        // pending work run before the window is drawn.
        for (int i = 0; i < 5; ++i) app.runModalSession(session);
        d->window()->display();
        const std::string png = dir + "/" + name + ".png";
        if (!d->window()->writePNG(png)) std::cerr << "zordc-dialog-sample: cannot write " << png << "\n";
        else std::cout << png << "\n";
        // The session ends first and the dialog closes after it, the same order as in the windowed
        // run in main.
        app.endModalSession(session);
        d->CloseProgress();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Empty means show one variant in a window; a directory switches to drawing all of them.
    std::string pngDir;
    // The application's skin, where the stage or the install put it beside the program.
    std::string skinFile = core::Bundle::mainBundle()->resourcePath() + "/ridi.xks";
    std::string variant = "alert-cancel";
    // Zero or less means no time limit.
    double quitAfter = 0;
    for (int i = 1; i < argc; ++i) {
        // Each option takes the next argument as its value. An option that comes last without one
        // fails the i + 1 test and ends up in the usage branch.
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) pngDir = argv[++i];
        else if (std::strcmp(argv[i], "--skin") == 0 && i + 1 < argc) skinFile = argv[++i];
        else if (std::strcmp(argv[i], "--variant") == 0 && i + 1 < argc) variant = argv[++i];
        else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) quitAfter = std::atof(argv[++i]);
        else {
            // Help that was asked for goes to standard output with status 0; a wrong argument gets
            // the usage on standard error and status 2.
            const bool help = std::strcmp(argv[i], "--help") == 0;
            (help ? std::cout : std::cerr) << kUsage;
            if (!help) return 2;
            for (const auto& v : alertVariants()) std::cout << "  " << v.first << "\n";
            for (const auto& v : progressVariants()) std::cout << "  " << v.first << "\n";
            return 0;
        }
    }
    // The custom view, control and dialog classes are registered before any skin or dialog is
    // loaded, so that loading can rely on them.
    XKViewRegisterClasses();
    XKCustomControlRegisterClasses();
    XKProgress2DialogRegisterClasses();
    auto& app = ui::Application::shared();
    // Drawing into PNGs opens no display backend, so --png can run where there is no display.
    if (pngDir.empty()) {
        auto backend = ui::openDisplayBackend();
        if (!backend) return 1;
        app.setBackend(std::move(backend));
    }

    auto skin = core::make<XKSkin>();
    // Every variant is drawn with the skin, so failing to load it ends the program with status 1.
    if (!skin || !skin->loadSkinWithContentsOfFile(skinFile, std::nullopt)) {
        std::cerr << "zordc-dialog-sample: cannot load the skin " << skinFile << "\n";
        return 1;
    }
    // A missing string table is not an error. It has to be loaded before a variant runs, since the
    // variants look up their strings at that moment.
    if (auto table = core::Bundle::mainBundle()->pathForResource("localizeStrings", "zlc"))
        XKLocalize::localizeObject(*table);

    if (!pngDir.empty()) return writeAll(pngDir);

    // Declared out here so that the timer is held for the rest of main and not only inside the if.
    std::shared_ptr<core::Timer> quit;
    // Scheduled before the dialog goes up, because both kinds of variant keep main busy until
    // their modal loop ends. Aborting ends an alert as well as a progress session.
    if (quitAfter > 0) quit = later(quitAfter, [] { ui::Application::shared().abortModal(); });
    if (auto a = alertVariants().find(variant); a != alertVariants().end()) {
        auto d = XKUtilitiesDialog::loadDialogType(XKUtilitiesDialog::kAlertDialogType);
        if (!d) return 1;
        // Blocks until the alert is answered or the quit timer aborts it.
        a->second(*d);
        return 0;
    }
    if (auto p = progressVariants().find(variant); p != progressVariants().end()) {
        auto d = core::make<XKProgress2DlgController>();
        if (!d) return 1;
        auto session = p->second(*d);
        // Each call handles one round of events; any response other than "continues", from a
        // button or the abort, leaves the loop.
        while (app.runModalSession(session) == ui::kRunContinuesResponse) {}
        app.endModalSession(session);
        d->CloseProgress();
        return 0;
    }
    // Reached only when neither map has the name. The status is 2, as for a wrong option, while 1
    // stands for something that could not be loaded or opened.
    std::cerr << "zordc-dialog-sample: no variant named " << variant << "\n";
    return 2;
}
