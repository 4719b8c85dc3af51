/*
 * Holds colours as components clamped to 0 to 1, or as a pattern image, and derives new ones
 * without changing the original.
 */
#include "gfx/Color.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {
double clamp01(double v) {
    // std::clamp would let NaN through, since comparisons with it are false.
    if (std::isnan(v)) return 0;
    return std::clamp(v, 0.0, 1.0);
}
}  // namespace

Color::Color(ColorSpace s, double r, double g, double b, double a)
    : space_(s), r_(clamp01(r)), g_(clamp01(g)), b_(clamp01(b)), a_(clamp01(a)) {}

Color Color::calibratedRGB(double r, double g, double b, double a) {
    return Color(ColorSpace::CalibratedRGB, r, g, b, a);
}

Color Color::deviceRGB(double r, double g, double b, double a) {
    return Color(ColorSpace::DeviceRGB, r, g, b, a);
}

std::optional<Color> Color::pattern(std::shared_ptr<const Image> image) {
    // CairoContext dereferences the image of a pattern colour, so one without an image must not
    // exist.
    if (!image) return std::nullopt;
    Color c(ColorSpace::Pattern, 0, 0, 0, 1);
    c.pattern_ = std::move(image);
    return c;
}

Color Color::withAlpha(double a) const {
    Color c = *this;
    c.a_ = clamp01(a);
    return c;
}

std::optional<Color> Color::blended(double fraction, const Color& other) const {
    if (isPattern() || other.isPattern()) return std::nullopt;
    double f = clamp01(fraction);
    auto mix = [f](double a, double b) { return a * (1 - f) + b * f; };
    return Color(space_, mix(r_, other.r_), mix(g_, other.g_), mix(b_, other.b_),
                 mix(a_, other.a_));
}

}  // namespace gfx
