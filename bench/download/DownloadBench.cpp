// Throughput of XKNet against the curl program on the same 64 MiB file of the local update
// server. After the benchmarks, a direct comparison (best of five each) prints XKNet's share of
// curl's throughput and fails the run below 90 %.
//
// XKNet streams the body through its download file and reads it back into memory when asked;
// curl here writes to /dev/null. On loopback the file's page allocation and the two extra copies
// are most of XKNet's time.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "update-server/UpdateServer.h"
#include "XKNet.h"
#include "core/ReleasePool.h"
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

bool curlOnce() {
    std::string url = fileURL();
    const char* argv[] = {"curl", "-s", "--noproxy", "*", "-o", "/dev/null", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_XKNetDownload(benchmark::State& state) {
    for (auto _ : state)
        if (!xknetOnce()) state.SkipWithError("download failed");
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_XKNetDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlDownload(benchmark::State& state) {
    for (auto _ : state)
        if (!curlOnce()) state.SkipWithError("curl failed");
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    auto folder = std::filesystem::path("/dev/shm") / ("bench-download-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    server();
    curlOnce();  // the server makes the file's bytes at its first request; not part of a timing

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double ours = bestSeconds(xknetOnce), theirs = bestSeconds(curlOnce);
    double share = theirs / ours;
    std::printf("XKNet %.0f MiB/s, curl %.0f MiB/s: %.0f %% of curl's throughput\n", 64 / ours,
                64 / theirs, share * 100);
    std::filesystem::remove_all(folder);
    return share >= 0.9 ? 0 : 1;
}
