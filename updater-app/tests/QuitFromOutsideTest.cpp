// The application ended from outside, as the end of a user's session ends it: SIGTERM at every
// step of the wizard, and the X display going away, with SIGTERM or without. The real application
// (the demo driver: the program's own launch, clicked through by event scripts) runs under the SDL
// backend on a private Xvfb display, its helper on a private bus, in front of a simulated camera
// and the local update server served from this process. Whatever the step, the process is gone
// within two seconds (one, once the display is gone), nothing it started is left running, and a
// camera session it held is closed.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "Vsk/VskProtocol.h"
#include "Vsk/VskSettings.h"
#include "Vsk/testkit/VskHarness.h"
#include "ZorDCComLib/testkit/SimulatedCameraServer.h"
#include "ZorDCComLib/testkit/SupportedCamera.h"
#include "ZorDCComLib/testkit/WatchedCamera.h"
#include "camsim/CameraSim.h"
#include "display/VirtualDisplay.h"
#include "ipc/Connection.h"
#include "ipc/TestBus.h"
#include "update-server/UpdateServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Running, as opposed to gone or a zombie that nobody has collected yet.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

std::uint32_t slot(const char* code) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && code[i]; ++i) v |= std::uint32_t(std::uint8_t(code[i])) << (8 * i);
    return v;
}

// The camera the end-to-end tests update: a body with lens and flash, newer firmware on offer.
camsim::CameraConfig camera() {
    camsim::CameraConfig c = camtest::supportedCamera();
    c.deviceProductIds = {"ZORE0123_SIMBODY_00000100_0042", "ZORL0456_SIMLENS_00000110_0043",
                          "ZORF0789_SIMFLSH_00000101_0044"};
    c.firmwareUpdateMode = 1;
    c.languageLists = {{0, {slot("ENU")}}, {1, {slot("ENU"), slot("JPN")}}, {0x8000, {}}};
    c.firmwareStatus = {{0x2001, 1}, {0x2001, 1}, {0x2001, 1}, {0x2001, 2}};
    return c;
}

bool hasOperation(const camsim::CameraSim& sim, std::uint16_t code) {
    for (const auto& op : sim.operations())
        if (op.code == code) return true;
    return false;
}

enum class Moment { PageShown, CameraOperation, ImageChunks, ServerRequest };

struct Case {
    const char* name;
    const char* stayAt;          // the page the driver stops clicking at
    Moment moment;               // when the end comes
    std::uint16_t operation = 0; // Moment::CameraOperation: the first such operation
    const char* requestPath = "";  // Moment::ServerRequest: the first request under this path
    bool sigterm = true;
    bool displayGone = false;
    bool sessionHeld = true;     // the camera's session is open at that moment
    update_server::Scenario scenario = update_server::Scenario::NewFirmware;
    // Whether the application closes it on the way out: not after an update (the camera then
    // restarts by itself, which the simulator does not), nor while the helper is busy with the
    // image when the display goes (the process cannot wait for it to finish), nor through a
    // helper that no longer answers.
    bool sessionClosed = true;
    // The helper stops (SIGSTOP) just before the end: in the middle of its request at a camera
    // moment, as one held in a device that no longer answers would be.
    bool helperStopped = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class QuitFromOutside : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!apptest::VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed: the SDL backend has no display to run on";
        xvfb_ = std::make_unique<apptest::VirtualDisplay>();
        ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
        ASSERT_TRUE(bus_);
        char folder[] = "/tmp/zordc-quit-XXXXXX";
        ASSERT_TRUE(::mkdtemp(folder));
        folder_ = folder;

        sim_ = std::make_shared<camsim::CameraSim>(camera());
        watched_ = std::make_shared<camtest::WatchedCamera>(sim_);
        device_ = std::make_shared<camtest::SwitchableDevice>();
        device_->set(watched_);
        cameraServer_ = std::make_unique<camtest::SimulatedCameraServer>(folder_ + "/camera.sock", device_);
        ASSERT_TRUE(*cameraServer_);

        update_server::Options options;
        options.scenario = GetParam().scenario;
        options.fileSize = 256 * 1024;
        options.slowPiece = 4096;
        options.slowPause = 20ms;
        options.timeLimit = 120'000ms;
        server_ = std::make_unique<update_server::Server>(options);
        ASSERT_TRUE(server_->start());

        std::filesystem::create_directory(folder_ + "/runtime");
        std::filesystem::permissions(folder_ + "/runtime", std::filesystem::perms::owner_all);

        auto observer = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(observer);
        observer_ = std::move(*observer);
    }

    void TearDown() override {
        driver_ = dev::Process();
        server_.reset();
        cameraServer_.reset();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    void startDriver(const char* stayAt) {
        const std::vector<std::string> env = apptest::applicationEnvironment(xvfb_->display(), bus_.address(), folder_);
        driver_ = vsk::launch(ZORDC_DEMO_DRIVER,
                              {"--shots", folder_ + "/shots", "--stay-at", stayAt, "--test-server", server_->baseURL()},
                              env, folder_ + "/driver.out");
        ASSERT_TRUE(driver_) << std::strerror(driver_.launchError());
    }

    std::string driverOutput() const {
        std::ifstream in(folder_ + "/driver.out");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool serverSaw(const std::string& path) const {
        for (const auto& r : server_->requestLog())
            if (r.path.rfind(path, 0) == 0) return true;
        return false;
    }

    std::optional<pid_t> helperPid() {
        auto pid = observer_->pidOfName(vsk::clientInterfaceName(kVskBundleIdentifier));
        return pid ? std::optional<pid_t>(*pid) : std::nullopt;
    }

    std::unique_ptr<apptest::VirtualDisplay> xvfb_;
    ipc::TestBus bus_;
    std::string folder_;
    std::shared_ptr<camsim::CameraSim> sim_;
    std::shared_ptr<camtest::WatchedCamera> watched_;
    std::shared_ptr<camtest::SwitchableDevice> device_;
    std::unique_ptr<camtest::SimulatedCameraServer> cameraServer_;
    std::unique_ptr<update_server::Server> server_;
    std::unique_ptr<ipc::Connection> observer_;
    dev::Process driver_;
};

TEST_P(QuitFromOutside, TheProcessEndsPromptlyAndLeavesNothingBehind) {
    const Case& c = GetParam();
    std::atomic<bool> reached{false};
    std::atomic<Clock::rep> endedAt{0};
    std::optional<pid_t> helper;
    bool sessionWasOpen = false;
    std::atomic<pid_t> stoppedHelper{0};
    // However the test ends: the camera stops calling into this test's frame, and nothing of a
    // failed run stays stopped on the machine (a stopped helper does not see its bus go).
    struct AtTheEnd {
        std::function<void()> run;
        ~AtTheEnd() { run(); }
    } atTheEnd{[&] {
        watched_->watch(nullptr);
        if (const pid_t stopped = stoppedHelper.load(); stopped && running(stopped)) (void)dev::signalProcess(stopped, SIGKILL);
    }};
    // The end itself: what a session's end does, all at once.
    auto end = [&] {
        if (c.helperStopped && helper && dev::signalProcess(*helper, SIGSTOP)) stoppedHelper = *helper;
        if (c.displayGone) xvfb_->stop();
        // Sent from the camera's thread as well: by the id, which stays the driver's while the
        // main thread waits for it to end.
        if (c.sigterm) (void)dev::signalProcess(driver_.pid(), SIGTERM);
        endedAt = Clock::now().time_since_epoch().count();
    };
    if (c.moment == Moment::CameraOperation || c.moment == Moment::ImageChunks) {
        // On the camera's thread in the middle of the step, before the camera answers on.
        watched_->watch([&](const camsim::CameraSim& sim) {
            if (reached) return;
            if (c.moment == Moment::ImageChunks ? sim.chunks().size() < 4 : !hasOperation(sim, c.operation)) return;
            sessionWasOpen = sim.sessionOpen();
            if (c.helperStopped) {
                // The helper is stopped from the test's thread, which knows it; the camera holds
                // its answer back until then, so the helper stops inside this request.
                reached = true;
                waitUntil([&] { return endedAt.load() != 0; }, 10s);
                return;
            }
            end();
            reached = true;
        });
    }
    ASSERT_NO_FATAL_FAILURE(startDriver(c.stayAt));
    // Whoever owns the helper's name at any moment is a process the application started.
    auto noteHelper = [&] {
        if (!helper) helper = helperPid();
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            noteHelper();
            if (reached && c.helperStopped) {
                end();
                return true;
            }
            if (reached) return true;
            if (c.moment == Moment::PageShown && driverOutput().find(std::string("staying at ") + c.stayAt) != std::string::npos) {
                sessionWasOpen = sim_->sessionOpen();
                end();
                return true;
            }
            if (c.moment == Moment::ServerRequest && serverSaw(c.requestPath)) {
                sessionWasOpen = sim_->sessionOpen();
                end();
                return true;
            }
            return driver_.hasEnded();
        },
        60s))
        << driverOutput();
    ASSERT_NE(endedAt.load(), 0) << "the application ended before the moment came\n" << driverOutput();
    noteHelper();
    EXPECT_EQ(sessionWasOpen, c.sessionHeld);

    const auto status = driver_.waitFor(10s);
    const auto took = Clock::now() - Clock::time_point(Clock::duration(endedAt.load()));
    ASSERT_TRUE(status) << "the application did not end\n" << driverOutput();
    EXPECT_LT(took, c.sigterm ? 2s : 1s) << driverOutput();
    // A signal's default action would show as such: the end went through the application.
    EXPECT_TRUE(WIFEXITED(*status)) << "signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << "\n"
                                    << driverOutput();
    if (helper) {
        EXPECT_TRUE(waitUntil([&] { return !running(*helper); }, 500ms)) << "the helper is left running";
    }
    if (c.helperStopped) {
        EXPECT_NE(stoppedHelper.load(), 0) << "the helper was not stopped";
    }
    // Nothing of a failed run stays stopped on the machine.
    if (const pid_t stopped = stoppedHelper.load(); stopped && running(stopped)) (void)dev::signalProcess(stopped, SIGKILL);
    EXPECT_FALSE(helperPid());
    if (c.sessionHeld && c.sessionClosed) {
        EXPECT_FALSE(sim_->sessionOpen()) << "the camera session was left open";
    }
    EXPECT_FALSE(sim_->installed() && c.moment != Moment::PageShown) << "an update was started while ending";
    watched_->watch(nullptr);
}

using update_server::Scenario;

INSTANTIATE_TEST_SUITE_P(
    EveryStep, QuitFromOutside,
    ::testing::Values(
        Case{"OpeningPage", "opening", Moment::PageShown, 0, "", true, false, false},
        Case{"Detection", "complete", Moment::CameraOperation, 0x9120},
        Case{"ServerRequest", "complete", Moment::ServerRequest, 0, "/ww_inform/fcache.do"},
        Case{"UpdateList", "update-list", Moment::PageShown},
        Case{"LanguagePage", "language", Moment::PageShown, 0, "", true, false, true, Scenario::LanguageOnOffer},
        Case{"Licence", "licence", Moment::PageShown},
        Case{"Download", "complete", Moment::ServerRequest, 0, "/firmware/", true, false, true, Scenario::SlowDownload},
        Case{"Transfer", "complete", Moment::ImageChunks},
        Case{"StatusPoll", "complete", Moment::CameraOperation, 0x9122},
        Case{"UpdatingPage", "updating", Moment::PageShown, 0, "", true, false, true, Scenario::NewFirmware, false},
        Case{"CompletePage", "complete", Moment::PageShown, 0, "", true, false, true, Scenario::NewFirmware, false},
        Case{"DisplayGoneWithSigterm", "update-list", Moment::PageShown, 0, "", true, true},
        Case{"DisplayGone", "update-list", Moment::PageShown, 0, "", false, true},
        Case{"DisplayGoneDuringTheTransfer", "complete", Moment::ImageChunks, 0, "", false, true, true,
             Scenario::NewFirmware, false},
        Case{"HelperStoppedOnTheList", "update-list", Moment::PageShown, 0, "", true, false, true,
             Scenario::NewFirmware, false, true},
        Case{"HelperStoppedDuringTheDetection", "complete", Moment::CameraOperation, 0x9120, "", true, false, true,
             Scenario::NewFirmware, false, true},
        Case{"HelperStoppedDuringTheTransfer", "complete", Moment::ImageChunks, 0, "", true, false, true,
             Scenario::NewFirmware, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
