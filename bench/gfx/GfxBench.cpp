// A 64x64 half-transparent image composited source-over onto a 256x256 surface, through
// GraphicsContext::compositeToPoint and through cairo directly; our layer should stay within
// about 10 % of cairo. Both draw at a different whole-pixel position each time so neither
// benefits from an unchanged destination.

#include <benchmark/benchmark.h>
#include <cairo.h>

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

void ThroughGraphicsContext(benchmark::State& state) {
    auto image = sourceImage();
    auto canvas = gfx::Canvas::create({256, 256});
    gfx::GraphicsContext& ctx = canvas->context();
    int i = 0;
    for (auto _ : state) {
        double x = (i * 7) % 192, y = (i * 13) % 192;
        ctx.compositeToPoint(image, {x, y}, gfx::CompositeOp::SourceOver);
        ++i;
    }
    cairo_surface_flush(cairo_get_target(canvas->cairoContext().cairo()));
}
BENCHMARK(ThroughGraphicsContext);

void DirectCairo(benchmark::State& state) {
    auto image = sourceImage();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
    cairo_t* cr = cairo_create(target);
    int i = 0;
    for (auto _ : state) {
        // The same placement in cairo's own y-down space: lower-left corner at (x, y) from the
        // bottom is top-left at (x, 256 - y - 64).
        double x = (i * 7) % 192, y = 256 - 64 - (i * 13) % 192;
        cairo_set_source_surface(cr, image->surface(), x, y);
        cairo_rectangle(cr, x, y, 64, 64);
        cairo_fill(cr);
        ++i;
    }
    cairo_surface_flush(target);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(DirectCairo);

}  // namespace

BENCHMARK_MAIN();
