// A 64x64 half-transparent image composited source-over onto a 256x256 surface, through
// GraphicsContext::compositeToPoint and through cairo directly; our layer should stay within
// about 10 % of cairo. Both draw at a different whole-pixel position each time so neither
// benefits from an unchanged destination.
//
// After the Google Benchmark runs, a direct comparison (after a warm-up, the best of many rounds,
// the two sides taking turns) prints the time of one composite on each side and their ratio.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>

#include "../common/BestOfTurns.h"
#include "gfx/CairoHandles.h"
#include "gfx/Canvas.h"

namespace {

gfx::ImagePtr sourceImage() {
    auto bitmap = gfx::Bitmap::createRGBA(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            auto a = std::uint8_t(64 + (x + y) % 128);
            bitmap->setPixel(x, y, {std::uint8_t(a / 2), std::uint8_t(a / 4), a, a});
        }
    }
    return gfx::Image::fromBitmap(*bitmap);
}

class ThroughGraphicsContext {
public:
    void draw() {
        double x = (i_ * 7) % 192, y = (i_ * 13) % 192;
        canvas_->context().compositeToPoint(image_, {x, y}, gfx::CompositeOp::SourceOver);
        ++i_;
    }
    ~ThroughGraphicsContext() { cairo_surface_flush(cairo_get_target(canvas_->cairoContext().cairo())); }

private:
    gfx::ImagePtr image_ = sourceImage();
    std::unique_ptr<gfx::Canvas> canvas_ = gfx::Canvas::create({256, 256});
    int i_ = 0;
};

class DirectCairo {
public:
    void draw() {
        // The same placement in cairo's own y-down space: lower-left corner at (x, y) from the
        // bottom is top-left at (x, 256 - y - 64).
        double x = (i_ * 7) % 192, y = 256 - 64 - (i_ * 13) % 192;
        cairo_set_source_surface(cr_.get(), image_->surface(), x, y);
        cairo_rectangle(cr_.get(), x, y, 64, 64);
        cairo_fill(cr_.get());
        ++i_;
    }
    ~DirectCairo() { cairo_surface_flush(target_.get()); }

private:
    gfx::ImagePtr image_ = sourceImage();
    gfx::SurfaceHandle target_{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256)};
    gfx::CairoHandle cr_{cairo_create(target_.get())};
    int i_ = 0;
};

template <typename Side>
void BM_Composite(benchmark::State& state) {
    Side side;
    for (auto _ : state) side.draw();
}
BENCHMARK_TEMPLATE(BM_Composite, ThroughGraphicsContext)->Name("ThroughGraphicsContext");
BENCHMARK_TEMPLATE(BM_Composite, DirectCairo)->Name("DirectCairo");

// Seconds per composite over one round of kPerRound of them.
template <typename Side>
double timedRound(Side& side) {
    constexpr int kPerRound = 256;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPerRound; ++i) side.draw();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kPerRound;
}

// Rounds last under a millisecond, so that many of them run undisturbed even on a loaded machine.
std::pair<double, double> bestOfTurns() {
    ThroughGraphicsContext ours;
    DirectCairo cairo;
    return bench::bestOfTurns(50, 2001, [&] { return timedRound(ours); }, [&] { return timedRound(cairo); });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto [ours, cairo] = bestOfTurns();
    std::printf("through the graphics context %.2f us, cairo directly %.2f us a composite: %.2f (goal: at most 1.10)\n",
                ours * 1e6, cairo * 1e6, ours / cairo);
    return 0;
}
