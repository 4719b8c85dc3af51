// Throughput of the two download paths against the curl program on the same 64 MiB file of the
// local update server, in the same run:
//
//   XKNet       keeps every body in its download file (and reads it back when asked), so its
//               yardstick is curl writing the same file into the same folder: at least 1.00.
//   the wizard  the updating page's download, which holds the file in memory while its progress
//               dialog runs: its yardstick is curl writing to /dev/null, at least 0.90. The rise
//               of the peak resident set during the download is reported beside it.
//
// After the Google Benchmark runs, a direct comparison (after a warm-up, the best of 41 rounds, the
// contenders taking turns) prints each ratio and fails the run when one is below its floor.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../common/BestOfTurns.h"
#include "XKNet/XKNet.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "ZorDCFWUpdater/ZorDLProgressContext.h"
#include "controls/XKButton.h"
#include "core/Bundle.h"
#include "core/ReleasePool.h"
#include "core/TempFiles.h"
#include "localize/XKLocalize.h"
#include "net/ProxyPreferences.h"
#include "ui/Application.h"
#include "update-server/UpdateServer.h"
#include "views/XKView.h"

extern char** environ;

namespace {

constexpr std::uint64_t kFileSize = 64ull << 20;
constexpr double kMiB = double(1 << 20);

update_server::Server& server() {
    static std::unique_ptr<update_server::Server> s = [] {
        update_server::Options options;
        options.fileSize = kFileSize;
        options.timeLimit = std::chrono::minutes(30);
        auto made = std::make_unique<update_server::Server>(options);
        if (!made->start()) std::abort();
        return made;
    }();
    return *s;
}

std::string fileURL() { return server().baseURL() + "/firmware/bench.bin"; }

bool xknetOnce() {
    core::ReleasePool pool;
    auto net = XKNet::create();
    auto body = net->downloadSync_withoutProgress(fileURL());
    return body && body->size() == kFileSize;
}

// The updating page's download of one file under its progress dialog, as the wizard runs it.
bool wizardOnce() {
    core::ReleasePool pool;
    auto page = core::make<ZorDCFWUpPageUpdating>();
    auto dialog = core::make<XKProgress2DlgController>();
    if (!page || !dialog) return false;
    ui::ModalSessionPtr session = dialog->showProgressSimple();
    auto context = core::make<ZorDLProgressContext>();
    context->setStartDate(core::now());
    context->incrementTotalFileCount();
    context->incrementTotalBytes(std::int64_t(kFileSize));
    std::optional<core::Data> body =
        page->downloadFileFromURL(fileURL(), session, *dialog, *context, std::int64_t(kFileSize));
    ui::Application::shared().endModalSession(session);
    dialog->CloseProgress();
    return body && body->size() == kFileSize;
}

bool curlInto(const std::string& output) {
    std::string url = fileURL();
    const char* argv[] = {"curl", "-s", "--noproxy", "*", "-o", output.c_str(), url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Into the folder where XKNet keeps its download file, removed again like XKNet's.
bool curlToFileOnce() {
    std::optional<std::string> folder = core::privateTempFolder();
    if (!folder) return false;
    std::string path = *folder + "/curl.download";
    bool ok = curlInto(path) && std::filesystem::file_size(path) == kFileSize;
    std::filesystem::remove(path);
    return ok;
}

bool curlToNullOnce() { return curlInto("/dev/null"); }

// Kilobytes of a "VmRSS:" or "VmHWM:" line of /proc/self/status.
long statusKiB(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kib = std::strtol(line + n, nullptr, 10);
    std::fclose(f);
    return kib;
}

// The peak resident set starts again from the present one.
bool resetPeak() {
    int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return ok;
}

void BM_XKNetDownload(benchmark::State& state) {
    for (auto _ : state)
        if (!xknetOnce()) state.SkipWithError("download failed");
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_XKNetDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WizardDownload(benchmark::State& state) {
    for (auto _ : state)
        if (!wizardOnce()) state.SkipWithError("download failed");
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_WizardDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlToFile(benchmark::State& state) {
    for (auto _ : state)
        if (!curlToFileOnce()) state.SkipWithError("curl failed");
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_CurlToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlToNull(benchmark::State& state) {
    for (auto _ : state)
        if (!curlToNullOnce()) state.SkipWithError("curl failed");
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_CurlToNull)->Unit(benchmark::kMillisecond)->UseRealTime();

double seconds(bool (*once)()) {
    auto start = std::chrono::steady_clock::now();
    if (!once()) return 1e9;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One untimed round of each comes first: the first download of a kind pays for fresh pages of its
// buffers and of the folder's files.
std::pair<double, double> bestOfTurns(bool (*ours)(), bool (*yardstick)()) {
    return bench::bestOfTurns(1, 41, [&] { return seconds(ours); }, [&] { return seconds(yardstick); });
}

}  // namespace

int main(int argc, char** argv) {
    // Downloads go straight to the local server and their files into a folder of this run.
    net::setProxyPreferenceReader([] { return net::ProxyPreferences{}; });
    // The private folder lives in memory, as the session folder of a desktop login does.
    auto folder = std::filesystem::path("/dev/shm") / ("download-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // The wizard's dialog draws off the screen.
    ::setenv("ZORDC_UI_BACKEND", "headless", 1);
    XKViewRegisterClasses();
    XKCustomControlRegisterClasses();
    XKProgress2DialogRegisterClasses();
    if (auto table = core::Bundle::mainBundle()->pathForResource("localizeStrings", "zlc"))
        XKLocalize::localizeObject(*table);
    server();
    curlToNullOnce();  // the server makes the file's bytes at its first request; not part of a timing

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto [ours, toFile] = bestOfTurns(xknetOnce, curlToFileOnce);
    const auto [wizard, toNull] = bestOfTurns(wizardOnce, curlToNullOnce);
    const double fileRatio = toFile / ours, nullRatio = toNull / wizard;

    const long before = statusKiB("VmRSS:");
    const bool peakKnown = resetPeak();
    const bool ok = wizardOnce();
    const long peak = statusKiB("VmHWM:");

    std::printf("XKNet %.0f MiB/s, curl into a file %.0f MiB/s: %.2f (must be at least 1.00)\n",
                64 / ours, 64 / toFile, fileRatio);
    std::printf("wizard %.0f MiB/s, curl into /dev/null %.0f MiB/s: %.2f (must be at least 0.90)\n",
                64 / wizard, 64 / toNull, nullRatio);
    if (ok && peakKnown && before > 0 && peak > 0)
        std::printf("wizard's peak resident set: %.1f MiB, %.1f MiB above the %.1f MiB before (a %.0f MiB file)\n",
                    double(peak) / 1024, double(peak - before) / 1024, double(before) / 1024, kFileSize / kMiB);
    else
        std::printf("wizard's peak resident set: not measured\n");
    std::filesystem::remove_all(folder);
    return fileRatio >= 1.0 && nullRatio >= 0.9 && ok ? 0 : 1;
}
