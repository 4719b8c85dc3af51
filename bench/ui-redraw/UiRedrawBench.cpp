// Full redraw of an 800x600 window holding 200 plain controls (headless backend), against the
// floor of one cairo fill of the same surface and its blit to a second one. The redraw
// benchmark reports frames per second; BM_Ratio reports how many floors one redraw costs.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>

#include "gfx/CairoHandles.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ui::Window> makeWindow() {
    auto w = core::make<ui::Window>(gfx::Rect{0, 0, 800, 600});
    auto content = w->contentView();
    // 20 columns x 10 rows of 40 x 60 cells: buttons, check boxes, text fields and sliders.
    for (int i = 0; i < 200; ++i) {
        gfx::Rect r{double(i % 20) * 40 + 2, double(i / 20) * 60 + 18, 36, 24};
        std::shared_ptr<ui::View> v;
        switch (i % 4) {
        case 0: {
            auto b = core::make<ui::Button>(r);
            b->setTitle("OK");
            v = b;
            break;
        }
        case 1: {
            auto b = core::make<ui::Button>(r);
            b->setButtonKind(ui::ButtonType::Switch);
            b->setTitle("x");
            b->setState(ui::CellState::On);
            v = b;
            break;
        }
        case 2: {
            auto f = core::make<ui::TextField>(r);
            f->setStringValue("text");
            v = f;
            break;
        }
        default: {
            auto s = core::make<ui::Slider>(r);
            s->setDoubleValue(0.5);
            v = s;
            break;
        }
        }
        content->addSubview(v);
    }
    w->orderFront();
    w->displayIfNeeded();
    return w;
}

// One fill of the window-sized surface and its copy to a second one: the least a full redraw
// of the same surface can cost.
class Floor {
public:
    void run() {
        {
            gfx::CairoHandle cr(cairo_create(a_.get()));
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr.get(), 0.93, 0.93, 0.93, 1);
            cairo_paint(cr.get());
        }
        {
            gfx::CairoHandle blit(cairo_create(b_.get()));
            cairo_set_operator(blit.get(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(blit.get(), a_.get(), 0, 0);
            cairo_paint(blit.get());
        }
        cairo_surface_flush(b_.get());
    }

private:
    gfx::SurfaceHandle a_{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600)};
    gfx::SurfaceHandle b_{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600)};
};

double floorSeconds(Floor& floor, int iterations) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) floor.run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / iterations;
}

void BM_FullRedraw200Controls(benchmark::State& state) {
    auto w = makeWindow();
    for (auto _ : state) {
        w->display();
        benchmark::DoNotOptimize(w->pixels());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullRedraw200Controls)->Unit(benchmark::kMillisecond);

void BM_CairoFillAndBlit(benchmark::State& state) {
    Floor floor;
    for (auto _ : state) floor.run();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CairoFillAndBlit)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    auto w = makeWindow();
    Floor floor;
    double ratio = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) w->display();
        double redraw = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 10;
        ratio = redraw / floorSeconds(floor, 10);
    }
    state.counters["redraw_over_floor"] = ratio;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
