// A whole update of a 32 MiB firmware, against the camera simulator program taking 0.25 ms per SCSI
// command (through the real helper on a private bus) and the local update server, both on this
// machine, as a ratio to the sum of its floors measured in the same run:
//
//   download  curl fetching the same file into /dev/null (the updater holds its downloads in
//             memory, so no file is the fair yardstick)
//   transfer  the same 32 MiB through the helper alone (a session opened beforehand, the client's
//             progress object called after every chunk, as the updater's is), then the camera's
//             check, one status request and the order to install, back to back
//
// The whole run is the updating page's opening, which is what the licence page's agreement starts:
// the network check, the download with its progress dialog, and the transfer. ratio_to_floors is the
// figure to watch (target: at most 1.15); a run above it is marked as an error. Each iteration
// measures the whole and the floors in alternating order, each from no helper running.

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "Vsk/testkit/VskHarness.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "controls/XKButton.h"
#include "core/Bundle.h"
#include "core/ReleasePool.h"
#include "localize/XKLocalize.h"
#include "net/NetworkInterfaces.h"
#include "net/ProxyPreferences.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "update-server/UpdateServer.h"
#include "views/XKView.h"


extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using core::Value;
constexpr double kTarget = 1.15;
constexpr std::uint64_t kFirmwareSize = 32ull << 20;
constexpr const char* kLatencyMicroseconds = "250";
// The camera has checked the data by the first status request.
constexpr const char* kStatusScript = "2";

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

class LinkUp : public net::LinkStatus {
public:
    bool hasActiveLink() const override { return true; }
};

// The address of the body's firmware as the server offers it.
std::string firmwareURL(const update_server::Server& server) { return server.baseURL() + "/firmware/body.bin"; }

bool curlToNull(const std::string& url) {
    const std::string size = std::to_string(kFirmwareSize);
    // The size curl reports having received, to tell a whole file from a cut one.
    const char* argv[] = {"curl", "-s", "-f", "--noproxy", "*", "-o", "/dev/null", "-w", "%{size_download}",
                          url.c_str(), nullptr};
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const bool spawned = posix_spawnp(&pid, "curl", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string reported;
    char buffer[64];
    for (ssize_t n; spawned && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        reported.append(buffer, std::size_t(n));
    ::close(out[0]);
    if (!spawned) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && reported == size;
}

std::vector<std::uint8_t> image() {
    std::vector<std::uint8_t> bytes(kFirmwareSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = update_server::fileByte("body.bin", i);
    return bytes;
}

// A camera that has installed an image stays in that state: every measured part gets a fresh one,
// with a bus of its own, both made before its clock starts.
std::unique_ptr<vsk::Harness> freshCamera() {
    auto h = std::make_unique<vsk::Harness>(
        std::vector<std::string>{"--latency-us", kLatencyMicroseconds, "--status-script", kStatusScript});
    if (!h->ready()) return nullptr;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", h->bus().address().c_str(), 1);
    ::setenv("ZORDC_CAMERA_SIM", h->cameraSocket().c_str(), 1);
    return h;
}

// Waits until no helper owns the service name (a quit helper leaves the bus a moment later).
void settle(vsk::Harness& h) {
    auto observer = ipc::Connection::withAddress(h.bus().address());
    for (int i = 0; i < 500 && observer && (*observer)->pidOfName(vsk::Harness::serviceName()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The transfer through the helper alone; negative when it failed.
double transferFloor(vsk::Harness& h, const std::vector<std::uint8_t>& bytes) {
    if (!h.startHelper()) {
        std::fprintf(stderr, "the helper did not start\n");
        return -1;
    }
    auto progress = h.vendProgress([](const ipc::Arguments&) -> ipc::Result<ipc::Arguments> {
        return ipc::Arguments{Value(0)};
    });
    auto session = vsk::Harness::result(h.send("openSessionWithCameraNo:token:", {Value(0)}));
    if (!session || session->code() != 0) {
        std::fprintf(stderr, "no session: %d\n", session ? int(session->code()) : -999);
        return -1;
    }
    auto firmware = vsk::Harness::sealedImage(bytes);
    const auto t0 = Clock::now();
    auto r = vsk::Harness::result(h.send(
        "transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
        {Value(0), Value(0xB001), firmware, Value(vsk::Harness::progressName()), Value(core::Array{})},
        std::chrono::minutes(5)));
    // The camera's check (its status answered at once) and the order to install.
    for (const char* step : {"firmwareCheckWithCameraNo:token:", "firmwareStatusWithCameraNo:token:",
                             "updateInitiateWithCameraNo:token:"})
        if (r && r->code() == 0) r = vsk::Harness::result(h.send(step, {Value(0)}));
    const double seconds = since(t0);
    if (!r || r->code() != 0) std::fprintf(stderr, "transfer step failed: %d\n", r ? int(r->code()) : -999);
    (void)h.send("closeSessionWithCameraNo:closeMode:token:", {Value(0), Value(0)});
    h.stopHelper();
    settle(h);
    return r && r->code() == 0 ? seconds : -1;
}

// The updating page opened over the update list with the body chosen; negative when it did not open.
double wholeRun(vsk::Harness& h) {
    auto wizard = core::make<ZorDCFWMainWindowController>();
    wizard->window()->display();
    double seconds = -1;
    if (wizard->goToPage(core::make<ZorDCFWUpPageSelectProgram>()) && !wizard->firmwareUpdateInfoArray().empty()) {
        wizard->setSelectedUpdateInfoEntry(wizard->firmwareUpdateInfoArray().front());
        wizard->setSelectedAdditionalInfo(nullptr);
        const auto t0 = Clock::now();
        const bool opened = wizard->goToPage(core::make<ZorDCFWUpPageUpdating>());
        wizard->window()->display();
        if (opened && std::dynamic_pointer_cast<ZorDCFWUpPageUpdating>(wizard->currentPage())) seconds = since(t0);
    }
    wizard.reset();
    core::drainOutermostPool();
    settle(h);
    return seconds;
}

void UpdateRun32MiB(benchmark::State& state) {
    // The default timer slack (50 us) would dominate the camera's 250 us per command.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    XKViewRegisterClasses();
    XKCustomControlRegisterClasses();
    XKUtilitiesDialogRegisterClasses();
    XKProgress2DialogRegisterClasses();
    net::LinkStatus::setCurrent(std::make_shared<LinkUp>());
    net::setProxyPreferenceReader([] { return net::ProxyPreferences{}; });
    // Any alert is a failure of the run; none may wait for a click.
    std::vector<std::string> alerts;
    ZorDCFWAlert::setPresenter([&](const ZorDCFWAlertRequest& r) {
        alerts.push_back(r.message);
        return false;
    });

    update_server::Options options;
    options.fileSize = kFirmwareSize;
    options.timeLimit = std::chrono::minutes(30);
    update_server::Server server(options);
    if (!server.start()) {
        state.SkipWithError("no update server");
        return;
    }
    ZorDCFWRequestEnvironment env = ZorDCFWRequestEnvironment::system();
    const std::string address = server.baseURL() + "/ww_inform/fcache.do";
    env.infoDictionary = [address] {
        return core::Dictionary{{"CFBundleVersion", Value("1.0.0")}, {"TestServer", core::Array{Value(address)}}};
    };
    auto previous = ZorDCFWMainWindowController::setRequestEnvironment(env);
    if (auto table = core::Bundle::mainBundle()->pathForResource("localizeStrings", "zlc"))
        XKLocalize::localizeObject(*table);

    const auto bytes = image();
    // The server makes a file's bytes at its first request: not part of any timing.
    if (!curlToNull(firmwareURL(server))) {
        state.SkipWithError("curl cannot fetch the firmware");
        return;
    }
    double whole = 0, download = 0, transfer = 0;
    int round = 0;
    bool failed = false;
    for (auto _ : state) {
        const bool wholeFirst = (round++ % 2) == 0;
        const auto measureWhole = [&] {
            auto h = freshCamera();
            if (!h) return false;
            const double s = wholeRun(*h);
            if (s < 0) return false;
            whole += s;
            return true;
        };
        const auto measureFloors = [&] {
            auto t0 = Clock::now();
            if (!curlToNull(firmwareURL(server))) return false;
            download += since(t0);
            auto h = freshCamera();
            if (!h) return false;
            const double s = transferFloor(*h, bytes);
            if (s < 0) return false;
            transfer += s;
            return true;
        };
        const bool ok = wholeFirst ? measureWhole() && measureFloors() : measureFloors() && measureWhole();
        if (!ok) {
            std::string why = "a part of the run failed";
            for (const auto& a : alerts) why += "; alert: " + a;
            state.SkipWithError(why.c_str());
            failed = true;
            break;
        }
    }
    ZorDCFWMainWindowController::setRequestEnvironment(previous);
    ZorDCFWAlert::setPresenter(nullptr);
    if (failed) return;
    const double n = double(state.iterations());
    whole /= n;
    download /= n;
    transfer /= n;
    const double floors = download + transfer;
    state.counters["download_floor_ms"] = download * 1000;
    state.counters["transfer_floor_ms"] = transfer * 1000;
    state.counters["floors_ms"] = floors * 1000;
    const double ratio = floors > 0 ? whole / floors : 0;
    state.counters["whole_ms"] = whole * 1000;
    state.counters["ratio_to_floors"] = ratio;
    std::fprintf(stderr, "whole %.1f ms; floors %.1f ms (download %.1f, transfer %.1f); ratio %.3f\n", whole * 1000,
                 floors * 1000, download * 1000, transfer * 1000, ratio);
    if (ratio > kTarget) state.SkipWithError("the update adds more than 15 % to its floors");
}

}  // namespace

BENCHMARK(UpdateRun32MiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    // The private folder (the server exchange's answer) lives in memory, as a desktop login's
    // session folder does.
    auto folder = std::filesystem::path("/dev/shm") / ("bench-update-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
