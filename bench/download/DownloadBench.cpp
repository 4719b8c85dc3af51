// Throughput of XKNet against the curl program on the same 64 MiB file of the local update
// server. XKNet keeps every body in its download file (and reads it back when asked), so the
// fair yardstick is curl writing the same file into the same folder; curl writing to /dev/null
// is the limit no file can reach. After the benchmarks, a direct comparison (best of five each)
// prints XKNet's throughput as a share of both, and fails the run when XKNet is slower than curl
// writing the file.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "update-server/UpdateServer.h"
#include "XKNet/XKNet.h"
#include "core/ReleasePool.h"
#include "core/TempFiles.h"
#include "net/ProxyPreferences.h"

extern char** environ;

namespace {

constexpr std::uint64_t kFileSize = 64ull << 20;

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

void BM_XKNetDownload(benchmark::State& state) {
    for (auto _ : state)
        if (!xknetOnce()) state.SkipWithError("download failed");
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_XKNetDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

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

double bestSeconds(bool (*once)()) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!once()) return 1e9;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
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
    server();
    curlToNullOnce();  // the server makes the file's bytes at its first request; not part of a timing

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double ours = bestSeconds(xknetOnce), toFile = bestSeconds(curlToFileOnce),
           toNull = bestSeconds(curlToNullOnce);
    double fileRatio = toFile / ours, nullRatio = toNull / ours;
    std::printf("XKNet %.0f MiB/s; curl into a file %.0f MiB/s, into /dev/null %.0f MiB/s\n",
                64 / ours, 64 / toFile, 64 / toNull);
    std::printf("XKNet / curl into a file: %.2f (must be at least 1.00)\n", fileRatio);
    std::printf("XKNet / curl into /dev/null: %.2f (the limit)\n", nullRatio);
    std::filesystem::remove_all(folder);
    return fileRatio >= 1.0 ? 0 : 1;
}
