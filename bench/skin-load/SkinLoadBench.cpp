// Skin loading: the default skin and a package of 2000 images. Each load is set against reading
// the package's bytes from disk (the floor). Peak memory is reported as the process's maximum
// resident set after the case (it only grows, so compare a load with the floor run before it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKUIDataWriter.h"
#include "core/PropertyList.h"

namespace {

namespace fs = std::filesystem;

double peakRSSMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::size_t readAll(const fs::path& folder) {
    std::size_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".xks" && ext != ".dict")) continue;
        std::ifstream in(entry.path(), std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        total += bytes.size();
    }
    return total;
}

// 2000 images of 24 x 24 to 48 x 48 pixels, every one distinct, with a key map naming each twice.
const fs::path& bigPackage() {
    static const fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / ("skin-load-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        XKUIDataWriter w;
        core::Dictionary keys;
        for (std::uint32_t i = 1; i <= 2000; ++i) {
            const int side = 24 + int(i % 25);
            std::vector<std::uint8_t> px(std::size_t(side) * side * 4);
            for (std::size_t k = 0; k < px.size(); k += 4) {
                px[k] = std::uint8_t(i);
                px[k + 1] = std::uint8_t(k);
                px[k + 2] = std::uint8_t(i >> 8);
                px[k + 3] = 255;
            }
            w.addItem(i, std::uint16_t(side), std::uint16_t(side), px);
            keys.set("ZOR_IDC_BENCH_" + std::to_string(i), core::Value(i));
            keys.set("ZOR_IDC_BENCH_ALIAS_" + std::to_string(i), core::Value(i));
        }
        for (std::uint32_t c = 1; c <= 13; ++c) w.addColor(0x10000000 + c, 10, 20, 30);
        w.writeToFile(dir / "ridi.xks");
        core::writePropertyList((dir / "XKSkinRegister.dict").string(), core::Value(keys));
        std::atexit([] { fs::remove_all(folder); });
        return dir;
    }();
    return folder;
}

void readFloor(benchmark::State& state, const fs::path& folder) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = readAll(folder);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["peak_rss_MB"] = peakRSSMegabytes();
}

void load(benchmark::State& state, const fs::path& mainFile) {
    auto skin = core::make<XKSkin>();
    std::size_t images = 0;
    for (auto _ : state) {
        if (!skin->loadSkinWithContentsOfFile(mainFile, std::nullopt)) {
            state.SkipWithError("load failed");
            return;
        }
        images = skin->skinInfo()->size();
    }
    state.counters["images"] = double(images);
    state.counters["peak_rss_MB"] = peakRSSMegabytes();
}

void BM_DefaultSkinReadBytes(benchmark::State& state) { readFloor(state, fs::path(ZORDC_DEFAULT_SKIN).parent_path()); }
void BM_DefaultSkinLoad(benchmark::State& state) { load(state, ZORDC_DEFAULT_SKIN); }
void BM_Skin2000ReadBytes(benchmark::State& state) { readFloor(state, bigPackage()); }
void BM_Skin2000Load(benchmark::State& state) { load(state, bigPackage() / "ridi.xks"); }
// The share of the load that reading its 4000-entry key map takes.
void BM_Skin2000KeyMap(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(XKSkin::keyToIDDictionary(bigPackage()));
}

BENCHMARK(BM_DefaultSkinReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultSkinLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skin2000ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skin2000Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skin2000KeyMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
