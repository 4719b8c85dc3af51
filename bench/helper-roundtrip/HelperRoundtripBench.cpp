// What the process boundary costs: small requests per second through the helper process, and a
// 32 MiB firmware transfer through the helper (with and without a progress call after every chunk)
// against the same transfer through the library in this process, all to one simulator program
// that takes 0.25 ms per SCSI command. ratio_to_in_process is the figure to watch (target: at most
// 1.05 with a report after every chunk). The helper relays reports with one in flight while the
// next chunk goes to the camera, so a report's round trip overlaps the camera's command.

#include <stdlib.h>

#include <chrono>

#include <benchmark/benchmark.h>

#include "Vsk/testkit/VskHarness.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorCamSCSIDriver/ZorIORegistry.h"
#include "ZorDCComLib/ZorDCComLib.h"

namespace {

using core::Value;
constexpr std::int32_t kImageSize = 32 << 20;
constexpr int kLatencyMicroseconds = 250;

std::vector<std::uint8_t> image() {
    std::vector<std::uint8_t> bytes(kImageSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 13);
    return bytes;
}

double inProcessSeconds = 0;

void InProcessTransfer32MiB(benchmark::State& state) {
    // The same simulator program the helper talks to, reached through the same socket transport, so
    // the difference between the two runs is the helper's process boundary alone.
    vsk::Harness h({"--latency-us", std::to_string(kLatencyMicroseconds)});
    if (!h.ready()) {
        state.SkipWithError("no camera simulator");
        return;
    }
    ::setenv("ZORDC_CAMERA_SIM", h.cameraSocket().c_str(), 1);
    auto& registry = ZorIORegistry::shared();
    registry.reset();
    registry.setUdevEnabled(false);
    ZorQiv* inst = CreateInstance();
    if (InitControl(inst) != 0 || inst->cameraCount != 1 || OpenSession(inst, 0) != 0) {
        state.SkipWithError("no simulated camera");
        Release(inst);
        return;
    }
    auto bytes = image();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (TransFirmware(inst, 0, 0xB021, bytes.data(), kImageSize, nullptr, nullptr) != 0) {
            state.SkipWithError("transfer failed");
        }
        inProcessSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed(std::int64_t(kImageSize) * state.iterations());
    Release(inst);
    registry.reset();
    ::unsetenv("ZORDC_CAMERA_SIM");
}

void HelperTransfer32MiB(benchmark::State& state) {
    vsk::Harness h({"--latency-us", std::to_string(kLatencyMicroseconds)});
    if (!h.startHelper()) {
        state.SkipWithError("no helper");
        return;
    }
    std::uint64_t reports = 0;
    auto progress = h.vendProgress([&](const ipc::Arguments&) -> ipc::Result<ipc::Arguments> {
        ++reports;
        return ipc::Arguments{Value(0)};
    });
    auto session = vsk::Harness::result(h.send("openSessionWithCameraNo:token:", {Value(0)}));
    if (!session || session->code() != 0) {
        state.SkipWithError("no session");
        return;
    }
    auto bytes = image();
    double seconds = 0;
    for (auto _ : state) {
        auto firmware = vsk::Harness::sealedImage(bytes);
        auto t0 = std::chrono::steady_clock::now();
        auto r = vsk::Harness::result(h.send(
            "transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
            {Value(0), Value(0xB021), firmware,
             Value(state.range(0) ? vsk::Harness::progressName() : std::string()), Value(core::Array{})},
            std::chrono::minutes(5)));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r || r->code() != 0) state.SkipWithError("transfer failed");
    }
    state.counters["progress_calls"] = double(reports) / double(state.iterations());
    if (inProcessSeconds > 0) state.counters["ratio_to_in_process"] = seconds / inProcessSeconds;
    state.SetBytesProcessed(std::int64_t(kImageSize) * state.iterations());
}

void SmallRequests(benchmark::State& state) {
    vsk::Harness h;
    if (!h.startHelper()) {
        state.SkipWithError("no helper");
        return;
    }
    if (auto s = vsk::Harness::result(h.send("openSessionWithCameraNo:token:", {Value(0)})); !s || s->code() != 0) {
        state.SkipWithError("no session");
        return;
    }
    for (auto _ : state) {
        auto r = vsk::Harness::result(h.send("firmwareStatusWithCameraNo:token:", {Value(0)}));
        if (!r) state.SkipWithError("no answer");
    }
    state.counters["requests_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(InProcessTransfer32MiB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument 1: with the client's progress object called after every chunk; 0: without.
BENCHMARK(HelperTransfer32MiB)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SmallRequests)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
