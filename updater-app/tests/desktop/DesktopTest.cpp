// The updater on a desktop: the real application under the SDL backend on a private X display
// that a window manager manages (openbox; metacity, whose focus-stealing prevention refuses an
// activation without a real time; xfwm4, which restores a minimized window without the keyboard
// for a request with a time from before the minimize), looked at as the window manager, a task
// bar, a pager and a launcher see it. The demo driver clicks through an update (the program's own launch; its helper
// on a private bus, in front of a simulated camera and the local update server served from this
// process) and holds still at every page, dialog step and alert while the test reads the X server.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopObserver.h"
#include "WindowManager.h"
#include "ZorDCComLib/testkit/SimulatedCameraServer.h"
#include "ZorDCComLib/testkit/SupportedCamera.h"
#include "camsim/CameraSim.h"
#include "display/VirtualDisplay.h"
#include "ipc/TestBus.h"
#include "update-server/UpdateServer.h"

namespace desktoptest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kAppId = "org.zordc.fwupdater";

// A program under test: its standard input and output are pipes of ours, its standard error a
// file.
class Program {
public:
    Program(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& errPath) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) ::dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            ::execve(path.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    ~Program() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (stdin_ >= 0) ::close(stdin_);
        if (stdout_ >= 0) ::close(stdout_);
    }
    pid_t pid() const { return pid_; }

    // The next line of its output, or none when it ended or `limit` passed first.
    std::optional<std::string> readLine(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            if (auto at = buffer_.find('\n'); at != std::string::npos) {
                std::string line = buffer_.substr(0, at);
                buffer_.erase(0, at + 1);
                output_ += line + "\n";
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = ::read(stdout_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, std::size_t(n));
        }
    }
    void writeLine(const std::string& line) {
        const std::string text = line + "\n";
        (void)!::write(stdin_, text.data(), text.size());
    }
    // Its exit status once it ended by itself within `limit`; -1 for a signal.
    std::optional<int> endedWithin(std::chrono::milliseconds limit) {
        if (status_) return status_;
        const auto deadline = Clock::now() + limit;
        for (;;) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return status_;
            }
            if (Clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
    }
    // What it said so far, for failure messages.
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1;
    std::string buffer_, output_;
    std::optional<int> status_;
};

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The one client that is no dialog: the main window.
std::optional<Client> mainWindow(const std::vector<Client>& clients) {
    std::optional<Client> found;
    for (const auto& c : clients)
        if (!c.transientFor) found = c;
    return found;
}

std::size_t nonTransient(const std::vector<Client>& clients) {
    std::size_t n = 0;
    for (const auto& c : clients) n += c.transientFor == 0;
    return n;
}

std::string describe(const std::vector<Client>& clients) {
    std::ostringstream out;
    for (const auto& c : clients)
        out << "  0x" << std::hex << c.id << std::dec << " \"" << c.title << "\" transient for 0x" << std::hex
            << c.transientFor << std::dec << (c.isDialog() ? " dialog" : "") << (c.hidden ? " hidden" : "")
            << (c.skipTaskbar ? " skip-taskbar" : "") << " at " << c.x << "," << c.y << " " << c.width << "x"
            << c.height << " (opened at " << c.mappedX << "," << c.mappedY << ") frame " << c.frame.left << ","
            << c.frame.right << "," << c.frame.top << "," << c.frame.bottom << "\n";
    return out.str();
}

// The application's requests for the keyboard (source 1) that repeat the one just before them:
// the same window, as of the same input.
std::string repeatedRequests(const std::vector<Activation>& all) {
    std::ostringstream out;
    const Activation* last = nullptr;
    for (const auto& a : all) {
        if (a.source != 1) continue;
        if (last && last->window == a.window && last->time == a.time)
            out << "  0x" << std::hex << a.window << std::dec << " as of " << a.time << "\n";
        last = &a;
    }
    return out.str();
}

class Desktop : public ::testing::TestWithParam<WindowManagerKind> {
protected:
    // The display's screen, as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    virtual std::string screen() const { return "1600x1200x24"; }

    void SetUp() override {
        if (!apptest::VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed: there is no display to run on";
        if (!WindowManager::installed(GetParam()))
            GTEST_SKIP() << programName(GetParam())
                         << " is not installed (scripts/setup installs it): there is no window manager to run under";
        display_ = std::make_unique<apptest::VirtualDisplay>(screen());
        ASSERT_FALSE(display_->display().empty()) << "Xvfb did not start";
        wm_ = std::make_unique<WindowManager>(GetParam(), display_->display());
        ASSERT_TRUE(wm_->ready()) << programName(GetParam()) << " did not start\n" << wm_->log();
        observer_ = DesktopObserver::open(display_->display());
        ASSERT_TRUE(observer_);
        ASSERT_TRUE(bus_);
        char folder[] = "/tmp/zordc-desktop-XXXXXX";
        ASSERT_TRUE(::mkdtemp(folder));
        folder_ = folder;
        std::filesystem::create_directory(folder_ + "/runtime");
        std::filesystem::permissions(folder_ + "/runtime", std::filesystem::perms::owner_all);
        ASSERT_NO_FATAL_FAILURE(startCameraAndServer());
    }

    void TearDown() override {
        app_.reset();
        // Every activation the application asked for carried a time that focus-stealing prevention
        // takes (metacity says when one did not).
        if (wm_ && GetParam() == WindowManagerKind::Metacity) {
            const std::string log = wm_->log();
            EXPECT_EQ(log.find("timestamp of 0"), std::string::npos) << log;
        }
        server_.reset();
        cameraServer_.reset();
        observer_.reset();
        wm_.reset();
        display_.reset();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // A camera with the old firmware, and an update server that offers newer.
    void startCameraAndServer() {
        server_.reset();
        cameraServer_.reset();
        sim_ = std::make_shared<camsim::CameraSim>(camtest::supportedCamera());
        cameraServer_ = std::make_unique<camtest::SimulatedCameraServer>(folder_ + "/camera.sock", sim_);
        ASSERT_TRUE(*cameraServer_);
        update_server::Options options;
        options.scenario = update_server::Scenario::NewFirmware;
        options.fileSize = 256 * 1024;
        options.timeLimit = 120'000ms;
        server_ = std::make_unique<update_server::Server>(options);
        ASSERT_TRUE(server_->start());
    }

    // The application's whole environment: the private display, bus and camera.
    std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> env = apptest::applicationEnvironment(display_->display(), bus_.address(), folder_);
        env.push_back("PATH=/usr/bin:/bin");
        // A sanitizer build's programs report as the test's own settings say.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }

    // The whole update, held still at each page, dialog step and alert; the application stays
    // at the complete page.
    void startDriver(const std::vector<std::string>& extraEnv = {}) {
        app_ = std::make_unique<Program>(
            ZORDC_DEMO_DRIVER,
            std::vector<std::string>{"--shots", folder_ + "/shots", "--hold", "--stay-at", "complete", "--test-server",
                                     server_->baseURL()},
            environment(extraEnv), folder_ + "/app.err");
        ASSERT_GT(app_->pid(), 0);
    }

    // The real program, as a user starts it.
    std::unique_ptr<Program> startProgram(const std::string& errName, const std::vector<std::string>& extraEnv = {}) {
        return std::make_unique<Program>(ZORDC_UPDATER_PROGRAM,
                                         std::vector<std::string>{"--test-server", server_->baseURL()},
                                         environment(extraEnv), folder_ + "/" + errName);
    }

    // The next thing the driver holds at ("page licence", "dialog transfer", "alert confirmation").
    std::optional<std::string> nextHold() {
        while (auto line = app_->readLine(60s))
            if (line->rfind("hold ", 0) == 0) return line->substr(5);
        return std::nullopt;
    }

    // Goes on through the update until the driver holds at `what`.
    bool holdAt(const std::string& what) {
        while (auto held = nextHold()) {
            if (*held == what) return true;
            app_->writeLine("");
        }
        return false;
    }

    // Lets the update run to the complete page; the window manager's close of the window then
    // ends the application at once, with status 0.
    void finishAndClose() {
        while (auto held = nextHold()) {
            app_->writeLine("");
            if (*held == "page complete") break;
        }
        ASSERT_TRUE(app_->readLine(10s)) << failureContext();  // "staying at complete"
        const auto main = mainWindow(clients());
        ASSERT_TRUE(main) << failureContext();
        observer_->close(main->id);
        const auto status = app_->endedWithin(10s);
        ASSERT_TRUE(status) << "the window manager's close did not end the application\n" << failureContext();
        EXPECT_EQ(*status, 0) << failureContext();
    }

    std::vector<Client> clients() { return observer_->clients(app_->pid()); }

    // Starts the real program and waits until its window is managed and has the keyboard.
    void startProgramUntilItsWindowHasTheKeyboard(Client& window) {
        app_ = startProgram("app.err");
        std::vector<Client> now;
        ASSERT_TRUE(DesktopObserver::waitUntil([&] { return !(now = clients()).empty(); }, 20s)) << failureContext();
        window = now.front();
        ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == window.id; }, 5s))
            << describe(clients());
    }

    // Waits until the application shows this many dialogs, and answers its clients then.
    std::vector<Client> clientsWithDialogs(std::size_t dialogs) {
        std::vector<Client> now;
        DesktopObserver::waitUntil(
            [&] {
                now = clients();
                return !now.empty() && now.size() - nonTransient(now) == dialogs;
            },
            5s);
        return now;
    }

    // xdotool's command on the display, as a person's mouse and keys act; empty when it is not
    // installed (the test skips), else whether it succeeded.
    std::optional<bool> xdotool(const std::vector<std::string>& args) {
        const auto program = apptest::findProgram("xdotool");
        if (!program) return std::nullopt;
        Program run(*program, args, {"DISPLAY=" + display_->display()}, folder_ + "/xdotool.err");
        return run.endedWithin(10s) == 0;
    }

    std::string failureContext() const {
        return (app_ ? app_->output() : std::string()) + fileText(folder_ + "/app.err");
    }

    std::unique_ptr<apptest::VirtualDisplay> display_;
    std::unique_ptr<WindowManager> wm_;
    std::unique_ptr<DesktopObserver> observer_;
    ipc::TestBus bus_;
    std::string folder_;
    std::shared_ptr<camsim::CameraSim> sim_;
    std::unique_ptr<camtest::SimulatedCameraServer> cameraServer_;
    std::unique_ptr<update_server::Server> server_;
    std::unique_ptr<Program> app_;
};

// At the desktop's scales 1 and 2 (a 192 dpi screen), the whole update: the window is its size in
// points that many times over; each progress dialog and alert stands above it, transient for it, of
// the dialog type, left out of the task bar, centred on it as the user sees them (frames included)
// and with the keyboard; the application has no other managed window; the window carries its icon
// and the desktop entry's class, and is in the task bar.
TEST_P(Desktop, EveryDialogOfAnUpdateIsCentredOnItsWindowOutOfTheTaskBarWithTheKeyboard) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        if (scale > 1) {
            ASSERT_NO_FATAL_FAILURE(startCameraAndServer());
        }
        ASSERT_NO_FATAL_FAILURE(startDriver({"GDK_SCALE=" + std::to_string(scale)}));
        std::set<std::string> held;
        while (auto what = nextHold()) {
            SCOPED_TRACE(*what);
            held.insert(*what);
            // Before an alert is made the screen still shows the step that ended.
            if (what->rfind("question ", 0) == 0) {
                app_->writeLine("");
                continue;
            }
            const bool dialog = what->rfind("page ", 0) != 0;
            const auto now = clientsWithDialogs(dialog ? 1 : 0);
            const auto main = mainWindow(now);
            ASSERT_TRUE(main) << describe(now) << failureContext();
            EXPECT_EQ(nonTransient(now), 1u) << describe(now);
            EXPECT_EQ(main->instanceName, kAppId);
            EXPECT_EQ(main->className, kAppId);
            EXPECT_GT(main->iconWidth, 0);
            EXPECT_GT(main->iconHeight, 0);
            EXPECT_FALSE(main->skipTaskbar) << describe(now);
            // The wizard's 700 x 480 points and the menu strip's 22 above them.
            EXPECT_EQ(main->width, 700 * scale);
            EXPECT_EQ(main->height, 502 * scale);
            if (dialog) {
                ASSERT_EQ(now.size(), 2u) << describe(now);
                // Bottom to top: the dialog is the last.
                const Client& shown = now.back();
                EXPECT_NE(shown.id, main->id) << "the dialog is not above its window\n" << describe(now);
                EXPECT_EQ(shown.transientFor, main->id) << describe(now);
                EXPECT_TRUE(shown.isDialog()) << describe(now);
                EXPECT_TRUE(shown.skipTaskbar) << describe(now);
                EXPECT_EQ(shown.className, kAppId);
                EXPECT_NEAR(shown.frameCentreX(), main->frameCentreX(), 4) << describe(now);
                EXPECT_NEAR(shown.frameCentreY(), main->frameCentreY(), 4) << describe(now);
                // It opened there: the user never saw it anywhere else first.
                EXPECT_EQ(shown.mappedX, shown.x) << describe(now);
                EXPECT_EQ(shown.mappedY, shown.y) << describe(now);
                EXPECT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == shown.id; }, 2s))
                    << "the dialog does not have the keyboard\n" << describe(now);
            } else {
                EXPECT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == main->id; }, 2s))
                    << describe(now);
            }
            app_->writeLine("");
            if (*what == "page complete") break;
        }
        for (const char* step : {"dialog search", "dialog server", "alert confirmation", "dialog network-check",
                                 "dialog download", "dialog transfer", "page updating", "page complete"})
            EXPECT_TRUE(held.count(step)) << step << " was never shown\n" << failureContext();
        EXPECT_TRUE(sim_->installed()) << failureContext();
        // Each window asks for the keyboard once as of each input. Asked again, a window manager
        // that carries out every request would undo what the user did with it meanwhile (a
        // dialog minimized with its window as it opened came back alone).
        EXPECT_EQ(repeatedRequests(observer_->activations()), "") << "asked again as of the same input";

        // The window manager's close of the window at rest ends the application at once.
        const auto main = mainWindow(clients());
        ASSERT_TRUE(main);
        ASSERT_TRUE(app_->readLine(10s));  // "staying at complete"
        observer_->close(main->id);
        const auto status = app_->endedWithin(10s);
        ASSERT_TRUE(status) << "the window manager's close did not end the application\n" << failureContext();
        EXPECT_EQ(*status, 0) << failureContext();
    }
}

// A click on the window behind the confirmation of the update, and a task bar's activation of that
// window, where the window manager gives it the keyboard: the keyboard comes back to the alert,
// which is still the one to answer.
TEST_P(Desktop, AClickOrATaskBarActivationOfTheWindowBehindTheConfirmationLeavesTheAlertActive) {
    ASSERT_NO_FATAL_FAILURE(startDriver());
    ASSERT_TRUE(holdAt("alert confirmation")) << failureContext();
    // The alert stays up with the application running.
    app_->writeLine("live");
    const auto now = clientsWithDialogs(1);
    ASSERT_EQ(now.size(), 2u) << describe(now) << failureContext();
    const Client main = *mainWindow(now), alert = now.back();
    ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == alert.id; }, 5s)) << describe(now);

    struct Way {
        const char* name;
        std::function<std::optional<bool>()> act;
    };
    const Way ways[] = {
        // Near the window's bottom left corner, well away from the alert in its middle.
        {"a click",
         [&] {
             return xdotool({"mousemove", std::to_string(main.x + 10), std::to_string(main.y + main.height - 10),
                             "click", "1"});
         }},
        {"a task bar's activation",
         [&] {
             observer_->activate(main.id);
             return std::optional<bool>(true);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto acted = way.act();
        if (!acted) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it): no click reaches the X server";
        ASSERT_TRUE(*acted) << fileText(folder_ + "/xdotool.err");
        // The window manager may hand the keyboard to the window behind for a moment.
        DesktopObserver::waitUntil([&] { return observer_->activeWindow() != alert.id; }, 1s);
        EXPECT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == alert.id; }, 5s))
            << "the keyboard stays with the window behind the alert\n" << describe(clients());
    }

    app_->writeLine("");  // Yes
    ASSERT_NO_FATAL_FAILURE(finishAndClose());
    EXPECT_TRUE(sim_->installed()) << failureContext();
}

// Alt+F4 on the transfer's dialog changes nothing: the dialog has no Cancel then. The window
// manager's close of the wizard window while the camera receives the firmware: the window stays,
// the transfer goes through, the complete page tells the user not to switch the camera off, and
// then the close takes effect (the driver itself would stay at that page for good).
TEST_P(Desktop, ClosingTheWizardDuringTheTransferLetsItFinishShowsTheCompletePageAndThenCloses) {
    if (!apptest::findProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it): no key reaches the X server";
    ASSERT_NO_FATAL_FAILURE(startDriver());
    bool pressed = false, completeShown = false;
    while (auto what = nextHold()) {
        SCOPED_TRACE(*what);
        if (*what == "dialog transfer") {
            const auto now = clientsWithDialogs(1);
            ASSERT_EQ(now.size(), 2u) << describe(now) << failureContext();
            const Client& dialog = now.back();
            ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == dialog.id; }, 2s))
                << describe(now);
            // The key goes to the window manager, which closes the window with the keyboard.
            ASSERT_EQ(xdotool({"key", "alt+F4"}), true) << fileText(folder_ + "/xdotool.err");
            EXPECT_FALSE(DesktopObserver::waitUntil([&] { return clients().size() != now.size(); }, 1s))
                << describe(clients());
            const auto main = mainWindow(now);
            ASSERT_TRUE(main) << describe(now);
            observer_->close(main->id);
            pressed = true;
        }
        if (*what == "page complete") {
            ASSERT_TRUE(pressed) << failureContext();
            completeShown = true;
            EXPECT_TRUE(sim_->installed()) << failureContext();
            const auto now = clients();
            ASSERT_TRUE(mainWindow(now)) << "the window went before the complete page\n" << describe(now);
            EXPECT_FALSE(mainWindow(now)->hidden);
        }
        app_->writeLine("");
        if (completeShown) break;
    }
    ASSERT_TRUE(completeShown) << failureContext();
    const auto status = app_->endedWithin(10s);
    ASSERT_TRUE(status) << "the close never took effect\n" << failureContext();
    EXPECT_EQ(*status, 0) << failureContext();
    EXPECT_TRUE(sim_->installed());
}

// The window manager's close of the wizard window while the firmware downloads cancels the
// download as its Cancel would and ends the application: the camera gets nothing, and the
// process is gone within two seconds of the close reaching it.
TEST_P(Desktop, ClosingTheWizardDuringTheDownloadSendsTheCameraNothingAndEndsTheApplication) {
    ASSERT_NO_FATAL_FAILURE(startDriver());
    std::optional<Clock::time_point> released;
    while (auto what = nextHold()) {
        SCOPED_TRACE(*what);
        // The files come slowly enough for the close to find the download running.
        if (*what == "page licence") server_->setScenario(update_server::Scenario::SlowDownload);
        if (*what == "dialog download") {
            const auto now = clientsWithDialogs(1);
            const auto main = mainWindow(now);
            ASSERT_TRUE(main) << describe(now) << failureContext();
            observer_->close(main->id);
            released = Clock::now();
            app_->writeLine("");
            break;
        }
        app_->writeLine("");
    }
    ASSERT_TRUE(released) << "the download never came\n" << failureContext();
    const auto status = app_->endedWithin(10s);
    ASSERT_TRUE(status) << "the close did not end the application\n" << failureContext();
    EXPECT_LT(Clock::now() - *released, 2s) << failureContext();
    // Ended by itself, not by a signal (the driver's status says it never reached the complete page).
    EXPECT_NE(*status, -1) << failureContext();
    EXPECT_TRUE(sim_->objectInfos().empty()) << failureContext();
    EXPECT_TRUE(sim_->chunks().empty());
    EXPECT_FALSE(sim_->installed());
}

// With the pointer resting outside the window, F10 and Return open the About box: F10 opens the
// first menu with its first item, About, highlighted, and what the pointer reports from where it
// rests leaves that highlight alone.
TEST_P(Desktop, F10AndReturnOpenTheAboutBoxWithThePointerOutsideTheWindow) {
    if (!apptest::findProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it): no key reaches the X server";
    Client main;
    ASSERT_NO_FATAL_FAILURE(startProgramUntilItsWindowHasTheKeyboard(main));
    std::vector<Client> now = clients();
    ASSERT_GT(main.x - main.frame.left, 10) << "the window stands where the pointer is to rest\n" << describe(now);
    ASSERT_EQ(xdotool({"mousemove", "5", "5"}), true) << fileText(folder_ + "/xdotool.err");
    ASSERT_EQ(xdotool({"key", "F10"}), true) << fileText(folder_ + "/xdotool.err");
    ASSERT_EQ(xdotool({"key", "Return"}), true) << fileText(folder_ + "/xdotool.err");
    now = clientsWithDialogs(1);
    ASSERT_EQ(now.size(), 2u) << "no About box\n" << describe(now) << failureContext();
    EXPECT_TRUE(now.back().isDialog()) << describe(now);
    ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == now.back().id; }, 5s))
        << describe(clients());
    observer_->close(now.back().id);
    EXPECT_EQ(clientsWithDialogs(0).size(), 1u) << "the About box stays\n" << describe(clients());
    observer_->close(main.id);
    EXPECT_EQ(app_->endedWithin(30s), 0) << failureContext();
}

// The window manager's report of an earlier place of a dialog, read only after the dialog was put
// somewhere else (on a loaded machine a dialog shown again came back to the corner of the screen
// where it had stood a moment before): the dialog stays where it was put. The report is the one
// the window manager sends after a move; a task bar's activation of the window behind, which the
// application answers by giving the keyboard back to the alert, shows that it read the report.
TEST_P(Desktop, AReportOfAnEarlierPlaceReadLateMovesNoDialog) {
    ASSERT_NO_FATAL_FAILURE(startDriver());
    ASSERT_TRUE(holdAt("alert confirmation")) << failureContext();
    app_->writeLine("live");
    auto now = clientsWithDialogs(1);
    ASSERT_EQ(now.size(), 2u) << describe(now) << failureContext();
    const Client main = *mainWindow(now), alert = now.back();
    ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == alert.id; }, 5s)) << describe(now);

    const Area screen = observer_->workArea();
    observer_->reportPlace(alert.id, 0, screen.y + screen.height - alert.height);
    observer_->activate(main.id);
    DesktopObserver::waitUntil([&] { return observer_->activeWindow() != alert.id; }, 1s);
    ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == alert.id; }, 5s))
        << describe(clients());
    now = clients();
    ASSERT_EQ(now.size(), 2u) << describe(now);
    EXPECT_EQ(now.back().x, alert.x) << "the alert moved to where the report said\n" << describe(now);
    EXPECT_EQ(now.back().y, alert.y) << "the alert moved to where the report said\n" << describe(now);
}

// Minimized while a step's progress dialog is up, the step ending in an alert (the network check,
// its server gone): the window comes back with the alert in front of
// it, and the progress dialog, closed meanwhile and kept by its page until the alert is answered,
// does not come back with them (it did, unpainted, as a black box behind the alert).
TEST_P(Desktop, MinimizedWhileAStepRunsTheAlertItEndsInComesBackWithItsWindowAndNothingElse) {
    ASSERT_NO_FATAL_FAILURE(startDriver());
    ASSERT_TRUE(holdAt("page licence")) << failureContext();
    server_->setScenario(update_server::Scenario::AllStall);
    app_->writeLine("");
    ASSERT_TRUE(holdAt("dialog network-check")) << failureContext();
    app_->writeLine("");
    auto now = clientsWithDialogs(1);
    ASSERT_EQ(now.size(), 2u) << describe(now) << failureContext();
    const Client main = *mainWindow(now);
    const XWindowId progress = now.back().id;
    observer_->minimize(main.id);
    ASSERT_TRUE(DesktopObserver::waitUntil(
        [&] {
            now = clients();
            return !now.empty() && std::all_of(now.begin(), now.end(), [](const Client& c) { return c.hidden; });
        },
        10s))
        << "the window was not minimized\n" << describe(now);
    // The server goes away, and the check with it.
    server_->stop();

    ASSERT_TRUE(holdAt("alert alert")) << failureContext();
    app_->writeLine("live");
    std::optional<Client> alert;
    ASSERT_TRUE(DesktopObserver::waitUntil(
        [&] {
            now = clients();
            alert.reset();
            for (const auto& c : now)
                if (c.transientFor == main.id && c.id != progress) alert = c;
            return alert && observer_->activeWindow() == alert->id;
        },
        30s))
        << "the alert does not have the keyboard\n" << describe(now) << failureContext();
    // By then the window is back (the alert never stood alone), and the window manager keeps
    // nothing else of the application: a dialog it still kept would come back with the window.
    now = clients();
    const auto back = mainWindow(now);
    ASSERT_TRUE(back) << describe(now);
    EXPECT_FALSE(back->hidden) << "the alert stands alone, its window minimized\n" << describe(now);
    ASSERT_EQ(now.size(), 2u) << "the closed progress dialog is still there\n" << describe(now);
    EXPECT_EQ(now.back().id, alert->id) << describe(now);
    EXPECT_FALSE(now.back().hidden) << describe(now);
}

// A Return pressed before the confirmation of the update is on the screen (here while the
// application is about to make it) answers nothing: the alert shows and waits, and Escape,
// pressed once it has the keyboard, answers it No.
TEST_P(Desktop, AReturnPressedBeforeTheConfirmationIsOnTheScreenDoesNotAnswerIt) {
    if (!apptest::findProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it): no key reaches the X server";
    ASSERT_NO_FATAL_FAILURE(startDriver());
    ASSERT_TRUE(holdAt("question confirmation")) << failureContext();
    const auto main = mainWindow(clients());
    ASSERT_TRUE(main) << failureContext();
    ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == main->id; }, 5s))
        << describe(clients());
    ASSERT_EQ(xdotool({"key", "Return"}), true) << fileText(folder_ + "/xdotool.err");
    app_->writeLine("");

    std::optional<std::string> line;
    while ((line = app_->readLine(60s)) && line->rfind("hold alert", 0) != 0 && line->rfind("alert answered", 0) != 0) {
    }
    ASSERT_TRUE(line) << failureContext();
    ASSERT_EQ(*line, "hold alert confirmation") << "the Return pressed before the alert showed answered it\n"
                                                << failureContext();
    app_->writeLine("live");
    const auto now = clientsWithDialogs(1);
    ASSERT_EQ(now.size(), 2u) << describe(now) << failureContext();
    ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == now.back().id; }, 5s))
        << describe(clients());
    ASSERT_EQ(xdotool({"key", "Escape"}), true) << fileText(folder_ + "/xdotool.err");
    while ((line = app_->readLine(60s)) && line->rfind("alert answered", 0) != 0) {
    }
    ASSERT_TRUE(line) << failureContext();
    EXPECT_EQ(line->rfind("alert answered No", 0), 0u) << *line << "\n" << failureContext();
}

// A window manager that lists the request for a window's frame and leaves it unanswered (fluxbox
// does) is asked once: the application waits a moment for each answer, and every dialog of an
// update came that much later.
TEST_P(Desktop, AWindowManagerThatLeavesTheRequestForAFrameUnansweredIsAskedOnce) {
    const bool answers = observer_->windowManagerAnswersFrameRequests(5s);
    const std::size_t before = observer_->frameRequests().size();
    ASSERT_NO_FATAL_FAILURE(startDriver());
    ASSERT_TRUE(holdAt("alert confirmation")) << failureContext();
    app_->writeLine("live");
    ASSERT_EQ(clientsWithDialogs(1).size(), 2u) << describe(clients()) << failureContext();
    const std::size_t asked = observer_->frameRequests().size() - before;
    EXPECT_GT(asked, 0u) << "the application never asked for a frame";
    if (!answers) {
        EXPECT_EQ(asked, 1u) << "asked again after the window manager left the request unanswered";
    }
}

// The requests for the keyboard that the application sent for `window` from the `from`th request
// on the display on.
std::vector<Activation> requestsFor(const std::vector<Activation>& all, std::size_t from, XWindowId window) {
    std::vector<Activation> out;
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].window == window && all[i].source == 1) out.push_back(all[i]);
    return out;
}

// A second launch while the first updater's window is minimized and another application has the
// keyboard (a terminal the user typed in, its time later than anything the updater saw), from a
// terminal (no startup id) and from a launcher (a startup id with the time of the click that
// launched): the second one ends with status 0, the first window comes back on top with the
// keyboard (Return presses its Next), its request for the keyboard carrying the launch's time, and
// a launcher's launch is told complete.
TEST_P(Desktop, ASecondLaunchAfterAMinimizeBringsTheFirstWindowBackOnTopWithTheKeyboard) {
    // The window asks for the keyboard as it opens; minimized before that request arrives, it would
    // come back by itself. Minimized once it has the keyboard, and again should it still come back.
    Client first;
    ASSERT_NO_FATAL_FAILURE(startProgramUntilItsWindowHasTheKeyboard(first));
    std::vector<Client> now;

    for (const bool fromLauncher : {false, true}) {
        SCOPED_TRACE(fromLauncher ? "from a launcher" : "from a terminal");
        int asked = 0;
        ASSERT_TRUE(DesktopObserver::waitUntil(
            [&] {
                if (!clients().empty() && clients().front().hidden) return true;
                if (asked++ % 50 == 0) observer_->minimize(first.id);
                return false;
            },
            5s))
            << describe(clients());
        const XWindowId terminal = observer_->openOwnWindow();
        ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->activeWindow() == terminal; }, 5s))
            << "the other application's window did not get the keyboard";

        const unsigned long launched = observer_->serverTime();
        const std::string startupId =
            fromLauncher ? "zordc-test-launcher-" + std::to_string(::getpid()) + "_TIME" + std::to_string(launched) : "";
        const std::size_t requestsBefore = observer_->activations().size();
        Program second(ZORDC_UPDATER_PROGRAM, {},
                       environment(fromLauncher ? std::vector<std::string>{"DESKTOP_STARTUP_ID=" + startupId}
                                                : std::vector<std::string>{}),
                       folder_ + "/second.err");
        const auto status = second.endedWithin(20s);
        ASSERT_TRUE(status) << "the second launch did not end";
        EXPECT_EQ(*status, 0) << fileText(folder_ + "/second.err");
        EXPECT_TRUE(DesktopObserver::waitUntil(
            [&] {
                now = observer_->clients();
                return !now.empty() && !clients().front().hidden && observer_->topClient() == first.id &&
                       observer_->activeWindow() == first.id;
            },
            5s))
            << "the first window is not back on top with the keyboard\n"
            << describe(now) << failureContext();
        EXPECT_EQ(clients().size(), 1u) << "the second launch opened a window of its own\n"
                                        << describe(observer_->clients());
        // The time of the click that launched, read from the startup id exactly; without one, the
        // moment the running updater heard of the launch.
        std::vector<Activation> requests;
        ASSERT_TRUE(DesktopObserver::waitUntil(
            [&] { return !(requests = requestsFor(observer_->activations(), requestsBefore, first.id)).empty(); }, 5s))
            << "the window did not ask for the keyboard";
        if (fromLauncher) EXPECT_EQ(requests.front().time, launched);
        else EXPECT_GE(requests.front().time, launched);
        if (fromLauncher) {
            std::vector<std::string> messages;
            EXPECT_TRUE(DesktopObserver::waitUntil(
                [&] {
                    messages = observer_->startupMessages();
                    return std::find(messages.begin(), messages.end(), "remove: ID=" + startupId) != messages.end();
                },
                5s))
                << "the launch was not told complete; messages: " << ::testing::PrintToString(messages);
            EXPECT_EQ(clients().front().startupId, startupId);
        }
        observer_->closeOwnWindow(terminal);
    }

    // The keyboard is the window's. Two presses: the later one's time is what the dialog that the
    // second opens (Return presses Next, which looks for the camera) carries as it is mapped and
    // asks for the keyboard with, and what the window carries, for the window manager to weigh
    // later requests against.
    if (apptest::findProgram("xdotool")) {
        ASSERT_EQ(xdotool({"key", "shift"}), true) << fileText(folder_ + "/xdotool.err");
        const unsigned long beforeReturn = observer_->serverTime();
        const std::size_t requestsBefore = observer_->activations().size();
        ASSERT_EQ(xdotool({"key", "Return"}), true) << fileText(folder_ + "/xdotool.err");
        const unsigned long afterReturn = observer_->serverTime();
        now = clientsWithDialogs(1);
        ASSERT_EQ(now.size(), 2u) << "Return did not reach the window\n" << describe(clients());
        const Client dialog = now.back();
        EXPECT_GE(dialog.userTime, beforeReturn) << "the dialog was not mapped with the time of the press";
        EXPECT_LE(dialog.userTime, afterReturn);
        // The dialog asks for the keyboard once it is shown, a moment after the window manager
        // took it in.
        std::vector<Activation> requests;
        ASSERT_TRUE(DesktopObserver::waitUntil(
            [&] { return !(requests = requestsFor(observer_->activations(), requestsBefore, dialog.id)).empty(); }, 5s))
            << "the dialog did not ask for the keyboard";
        EXPECT_GE(requests.front().time, beforeReturn) << "the dialog did not ask with the time of the press";
        EXPECT_LE(requests.front().time, afterReturn);
        const auto main = mainWindow(now);
        ASSERT_TRUE(main);
        EXPECT_GE(main->userTime, beforeReturn) << "the window's user time is not that of the press";
    }
    observer_->close(first.id);
    EXPECT_EQ(app_->endedWithin(30s), 0) << failureContext() << fileText(folder_ + "/second.err");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Desktop,
                         ::testing::Values(WindowManagerKind::Openbox, WindowManagerKind::Metacity, WindowManagerKind::Xfwm4,
                                           WindowManagerKind::Fluxbox),
                         [](const ::testing::TestParamInfo<WindowManagerKind>& info) {
                             return std::string(programName(info.param));
                         });

// A screen lower and narrower than the window at the desktop's scale 2 (1280 x 800 pixels, 640 x
// 400 points for a window of 700 x 502), under a panel along its top.
class SmallScreen : public Desktop {
protected:
    std::string screen() const override { return "1280x800x24"; }
};

// Whole within the work area where it fits (frames included), a dialog over a window that stands
// out of it too; a window that does not fit keeps its top-left corner inside, the title bar and
// the menu strip below the panel. Each opened where it stands.
TEST_P(SmallScreen, AWindowLargerThanTheWorkAreaKeepsItsTopLeftCornerInsideAndItsDialogsStayWhole) {
    constexpr int kPanel = 40;
    observer_->addTopPanel(kPanel);
    ASSERT_TRUE(DesktopObserver::waitUntil([&] { return observer_->workArea().y == kPanel; }, 5s))
        << programName(GetParam()) << " keeps no room for the panel: " << observer_->workArea().x << "," << observer_->workArea().y << " " << observer_->workArea().width << "x" << observer_->workArea().height << " " << display_->display();
    const Area work = observer_->workArea();
    ASSERT_NO_FATAL_FAILURE(startDriver({"GDK_SCALE=2"}));
    auto inside = [&](const Client& c, bool whole) {
        const int left = c.x - c.frame.left, top = c.y - c.frame.top;
        const int right = c.x + c.width + c.frame.right, bottom = c.y + c.height + c.frame.bottom;
        return left >= work.x && top >= work.y &&
               (!whole || (right <= work.x + work.width && bottom <= work.y + work.height));
    };
    for (const char* step : {"page opening", "dialog search"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(holdAt(step)) << failureContext();
        const bool dialog = std::string(step).rfind("dialog ", 0) == 0;
        std::vector<Client> now;
        EXPECT_TRUE(DesktopObserver::waitUntil(
            [&] {
                now = clientsWithDialogs(dialog ? 1 : 0);
                const auto main = mainWindow(now);
                return main && inside(*main, false) && (!dialog || (now.size() == 2 && inside(now.back(), true)));
            },
            5s))
            << "outside the work area " << work.x << "," << work.y << " " << work.width << "x" << work.height << "\n"
            << describe(now);
        ASSERT_FALSE(now.empty());
        EXPECT_GT(mainWindow(now)->width, work.width) << "the window fits the screen\n" << describe(now);
        EXPECT_EQ(now.back().mappedX, now.back().x) << describe(now);
        EXPECT_EQ(now.back().mappedY, now.back().y) << describe(now);
        app_->writeLine("");
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SmallScreen,
                         ::testing::Values(WindowManagerKind::Openbox, WindowManagerKind::Metacity, WindowManagerKind::Xfwm4,
                                           WindowManagerKind::Fluxbox),
                         [](const ::testing::TestParamInfo<WindowManagerKind>& info) {
                             return std::string(programName(info.param));
                         });

// The display outlives its last client. An X server that resets as the last client leaves drops
// the connections still in their handshake then: a window manager started as the probe that saw
// the display answer went away was refused ("cannot open display").
TEST(BareDisplay, KeepsWhatItsLastClientLeftOnIt) {
    if (!apptest::VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed: there is no display to run on";
    apptest::VirtualDisplay display;
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    {
        auto last = DesktopObserver::open(display.display());
        ASSERT_TRUE(last);
        last->markRootWindow("left by the last client");
    }
    // A server that resets refuses this while it does.
    std::unique_ptr<DesktopObserver> next;
    ASSERT_TRUE(DesktopObserver::waitUntil(
        [&] { return (next = DesktopObserver::open(display.display())) != nullptr; }, 30s));
    EXPECT_EQ(next->rootWindowMark(), "left by the last client") << "the display was reset";
}

// The application on a display that no window manager manages: the display, its reader, a bus and
// a home folder of the test's own.
class BareDisplayApplication : public ::testing::Test {
protected:
    void SetUp() override {
        if (!apptest::VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed: there is no display to run on";
        display_ = std::make_unique<apptest::VirtualDisplay>("1280x900x24");
        ASSERT_FALSE(display_->display().empty()) << "Xvfb did not start";
        observer_ = DesktopObserver::open(display_->display());
        ASSERT_TRUE(observer_);
        ASSERT_TRUE(bus_);
        char folder[] = "/tmp/zordc-bare-XXXXXX";
        ASSERT_TRUE(::mkdtemp(folder));
        home_ = folder;
        std::filesystem::create_directory(home_ + "/runtime");
        std::filesystem::permissions(home_ + "/runtime", std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        if (home_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    std::vector<std::string> environment() const {
        return apptest::applicationEnvironment(display_->display(), bus_.address(), home_);
    }

    std::unique_ptr<apptest::VirtualDisplay> display_;
    std::unique_ptr<DesktopObserver> observer_;
    ipc::TestBus bus_;
    std::string home_;
};

// Where SDL hands the keyboard to every window it maps: the first press on the menu strip opens
// its first menu, which Escape closes again (the keyboard stayed with the window), and the next
// press opens it again.
TEST_F(BareDisplayApplication, TheFirstPressOnTheMenuStripOpensItsMenu) {
    const auto xdotoolProgram = apptest::findProgram("xdotool");
    if (!xdotoolProgram) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it): no click reaches the X server";
    auto app = std::make_unique<Program>(ZORDC_UPDATER_PROGRAM, std::vector<std::string>{}, environment(),
                                         home_ + "/app.err");
    auto windows = [&] { return observer_->mappedWindows(app->pid()); };
    std::vector<Client> now;
    ASSERT_TRUE(DesktopObserver::waitUntil([&] { return (now = windows()).size() == 1; }, 20s))
        << describe(now) << fileText(home_ + "/app.err");
    const Client main = now.front();
    auto xdotool = [&](const std::vector<std::string>& args) {
        Program run(*xdotoolProgram, args, {"DISPLAY=" + display_->display()}, home_ + "/xdotool.err");
        return run.endedWithin(10s) == 0;
    };
    // The first title of the strip, 22 points high along the window's top.
    const std::vector<std::string> pressTheFirstTitle{"mousemove", std::to_string(main.x + 40),
                                                      std::to_string(main.y + 10), "click", "1"};
    for (const char* press : {"the first press", "the press after Escape"}) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(xdotool(pressTheFirstTitle)) << fileText(home_ + "/xdotool.err");
        EXPECT_TRUE(DesktopObserver::waitUntil([&] { return (now = windows()).size() == 2; }, 3s))
            << "no menu opened\n" << describe(now);
        ASSERT_TRUE(xdotool({"key", "Escape"})) << fileText(home_ + "/xdotool.err");
        EXPECT_TRUE(DesktopObserver::waitUntil([&] { return (now = windows()).size() == 1; }, 3s))
            << "Escape did not close the menu\n" << describe(now);
    }
}

// The window's title read from WM_NAME, as tools and task bars that read it decode it, is the title
// of _NET_WM_NAME in every language: Latin-1 text (French) and text that Latin-1 lacks (Japanese).
TEST_F(BareDisplayApplication, WmNameReadsAsTheWindowsTitleInEveryLanguage) {
    for (const char* lang : {"fr_FR.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(lang);
        std::vector<std::string> env = environment();
        for (auto& e : env)
            if (e.rfind("LANG=", 0) == 0) e = std::string("LANG=") + lang;
        auto app = std::make_unique<Program>(ZORDC_UPDATER_PROGRAM, std::vector<std::string>{}, env, home_ + "/app.err");
        std::vector<Client> now;
        ASSERT_TRUE(DesktopObserver::waitUntil(
            [&] { return (now = observer_->mappedWindows(app->pid())).size() == 1 && !now.front().title.empty(); }, 20s))
            << describe(now) << fileText(home_ + "/app.err");
        const std::string& title = now.front().title;
        EXPECT_TRUE(std::any_of(title.begin(), title.end(), [](char c) { return (c & 0x80) != 0; }))
            << "an English title: " << title;
        EXPECT_EQ(now.front().legacyTitle, now.front().title);
    }
}

}  // namespace
}  // namespace desktoptest
