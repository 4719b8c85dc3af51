// A 32 MiB firmware transfer through the library, the user client, the driver and the transport
// to the in-process simulated camera, with every SCSI command taking 0.25 ms in the camera.
// Reported against the latency floor (commands x 0.25 ms): the ratio shows what the host side
// adds; cpu_ms_per_MiB what it costs (the camera's own waiting excluded).

#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCComLib/ZorDCComLib.h"
#include "ZorDCComLib/ZorDCComLibTesting.h"
#include "ZorCamSCSIDriver/ZorIORegistry.h"
#include "camsim/CameraSim.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sys/prctl.h>
#include <vector>

namespace {

constexpr std::chrono::microseconds kLatency{250};
const bool kNoLatency = std::getenv("ZORDC_BENCH_NO_LATENCY") != nullptr;
constexpr std::int32_t kImageSize = 32 << 20;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void FirmwareTransfer32MiB(benchmark::State& state) {
    // The default timer slack (50 us) would dominate a 250 us sleep; the model wants the latency itself.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    camsim::CameraConfig config;
    config.vendorId = zorcam::kVendorId;
    config.productId = zorcam::kProductIds[0];
    config.commandLatency = kNoLatency ? std::chrono::microseconds(0) : kLatency;
    auto sim = std::make_shared<camsim::CameraSim>(config);
    auto& registry = ZorIORegistry::shared();
    registry.reset();
    registry.setUdevEnabled(false);
    registry.addSimulatedDevice(sim);
    ZorQiv* inst = CreateInstance();
    if (InitControl(inst) != 0 || inst->cameraCount != 1 || OpenSession(inst, 0) != 0) {
        state.SkipWithError("no simulated camera");
        return;
    }
    std::vector<std::uint8_t> image(kImageSize);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 31);

    double wall = 0, cpu = 0;
    std::uint64_t commands = 0;
    for (auto _ : state) {
        std::uint64_t before = sim->commandCount();
        double cpu0 = processCpuSeconds();
        auto cameraCpu0 = sim->latencyCpuTime();
        auto t0 = std::chrono::steady_clock::now();
        std::uint32_t r = TransFirmware(inst, 0, 0x3000, image.data(), kImageSize, nullptr, nullptr);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += processCpuSeconds() - cpu0 - std::chrono::duration<double>(sim->latencyCpuTime() - cameraCpu0).count();
        commands += sim->commandCount() - before;
        if (r != 0) state.SkipWithError("transfer failed");
    }
    const double floor = double(commands) * std::chrono::duration<double>(kLatency).count();
    const double iterations = double(state.iterations());
    state.counters["commands"] = double(commands) / iterations;
    state.counters["floor_s"] = floor / iterations;
    state.counters["ratio_to_floor"] = wall / floor;
    state.counters["cpu_ms_per_MiB"] = cpu * 1000 / (iterations * 32);
    state.SetBytesProcessed(std::int64_t(kImageSize) * state.iterations());
    Release(inst);
    registry.reset();
}

BENCHMARK(FirmwareTransfer32MiB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
